/*
 * Counts the scales without a machine department and shows the guiding messages through the
 * current notifier. RebuildNet prepares its query by name, so the table that queries() gives must
 * be registered before the first call.
 */
#include "ulvo95/shell/systemstatus.h"

#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/notifier.h"

namespace ulvo::shell {

namespace {

// The saved queries this store runs.
const NamedQuery kQueries[] = {
    // Scales whose machine department is not assigned yet.
    {"qrySystemStatus_RebuildNet", "SELECT COUNT(*) AS Unassigned FROM \"Rete-Scale\" WHERE fReparto = 0"},
};
using namespace ulvo::strings::shell;

void show(Notifier::Kind kind, int text)
{
    Notifier::current().message(kind, LoadResString(text), LoadResString(kStrAttention));
}
} // namespace

bool SystemStatus::RebuildNet(Database &db) const
{
    const QString query = QStringLiteral("qrySystemStatus_RebuildNet");
    QSqlQuery q = db.prepare(query);
    // Three scales with fReparto 0 give 3 and so true; none gives 0 and so false. A NULL fReparto
    // is not equal to 0 in SQL and is not counted.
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

} // namespace ulvo::shell

std::span<const ulvo::NamedQuery> ulvo::shell::SystemStatusQueries::queries()
{
    return kQueries;
}
