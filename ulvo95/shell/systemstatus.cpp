#include "ulvo95/shell/systemstatus.h"

#include "resources/strings/stringtable.h"
#include "ulvo95/shell/notifier.h"
#include "ulvo95/shell/sharedstate.h"

namespace ulvo {

namespace {
constexpr int kStrAttention = 65523;
constexpr int kStrReassign = 65514;
constexpr int kStrAllAssigned = 65515;
constexpr int kStrAdjust = 65516;
constexpr int kStrDefineDepartment = 65513;

void show(Notifier::Kind kind, int text)
{
    Notifier::current().message(kind, LoadResString(text), LoadResString(kStrAttention));
}
} // namespace

bool SystemStatus::RebuildNet() const
{
    const QString query = QStringLiteral("qrySystemStatus_RebuildNet");
    QSqlQuery q = shared().gDatabase.prepare(query);
    return Database::scalar(q, query).toInt() != 0;
}

void SystemStatus::RebuildNet_Msg1() const { show(Notifier::Kind::Information, kStrReassign); }
void SystemStatus::RebuildNet_Msg2() const { show(Notifier::Kind::Critical, kStrAllAssigned); }
void SystemStatus::RebuildNet_Msg3() const { show(Notifier::Kind::Information, kStrAdjust); }
void SystemStatus::RebuildNet_Msg4() const { show(Notifier::Kind::Information, kStrDefineDepartment); }

SystemStatus &gSystemStatus()
{
    static SystemStatus status;
    return status;
}

} // namespace ulvo
