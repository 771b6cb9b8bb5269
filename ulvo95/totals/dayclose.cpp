#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/totalsrun.h"

#include "platform/error.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/dbtransaction.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/rq740t422_rx.h"
#include "ulvo95/totals/rq740veldra_rx.h"
#include "ulvo95/totals/totalsstore.h"
#include "ulvo95/transmission/transmissionlog.h"

#include <QDateTime>

#include <array>

namespace ulvo::DayClose {

namespace {

constexpr int kStrClear = 10;
constexpr int kStrRefused = 4500;
constexpr int kStrNotCleared = 4504;
constexpr int kStrStoring = 4507;
constexpr int kStrClearing = 4508;
constexpr int kStrFailed = 65335;
constexpr int kStrClosed = 65336;
constexpr int kStrAttention = 65523;

struct Family
{
    int family;
    int title;
    int (*closeDay)();
};

// The families in the order they are closed.
const std::array<Family, 3> kFamilies = {{
    {0, 811, &Rq740Kl_Rx::CloseDay},
    {1, 812, &Rq740T422_Rx::CloseDay},
    {2, 813, &Rq740Veldra_Rx::CloseDay},
}};

QString titleOf(int family)
{
    for (const Family &f : kFamilies) {
        if (f.family == family)
            return LoadResString(f.title);
    }
    return QString::number(family);
}

struct LogEntry
{
    bool isError;
    QString stamp;
    QString command;
    QString message;
};

Progress g_progress;
std::vector<LogEntry> *g_written = nullptr;

// Keeps the log rows written while it lives.
class KeepLogRows
{
public:
    explicit KeepLogRows(std::vector<LogEntry> &rows) { g_written = &rows; }
    ~KeepLogRows() { g_written = nullptr; }
    KeepLogRows(const KeepLogRows &) = delete;
    KeepLogRows &operator=(const KeepLogRows &) = delete;
};

} // namespace

void setProgress(Progress progress)
{
    g_progress = std::move(progress);
}

void step(const QString &text)
{
    if (g_progress)
        g_progress(text);
}

void WriteLog(bool isError, const QString &stamp, const QString &command, const QString &message)
{
    Rq740Main::WriteLog(isError, stamp, command, message);
    if (g_written)
        g_written->push_back({isError, stamp, command, message});
}

QString Stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void AppendGrand(const QString &stamp)
{
    TotalsStore::append(QStringLiteral("qryTotal_Grand_Sub_group"),
                        TotalsStore::rowCount(QStringLiteral("Total_Grand_Sub")));
    Rq740Kl_Rx::StoreVatRates(stamp);
}

void AppendKinds(std::initializer_list<const char *> kinds)
{
    for (const char *kind : kinds) {
        const QString k = QString::fromLatin1(kind);
        TotalsStore::append(QStringLiteral("qryTotal_%1_Sub_group").arg(k),
                            TotalsStore::rowCount(QStringLiteral("Total_%1_Sub").arg(k)));
    }
}

void AppendCarcass(const char *family)
{
    TotalsStore::append(QStringLiteral("qryTotal_Carcassa_Sub_group_%1").arg(QLatin1String(family)),
                        TotalsStore::rowCount(QStringLiteral("Total_Carcassa_Sub")));
}

bool ClearScales(int family, const QString &stamp)
{
    step(LoadResString(kStrClearing));
    bool totals = false;
    bool carcasses = false;
    try {
        totals = Rq740T422_Rx::ClearTotals(family, std::nullopt);
        carcasses = Rq740Kl_Rx::ClearCarcassTotals(family, stamp, std::nullopt);
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        WriteLog(true, stamp, LoadResString(kStrClear), e.message() + QStringLiteral("\r\n"));
    }
    return totals && carcasses;
}

int Run(const Plan &plan)
{
    const QString stamp = Stamp();
    const QString job = LoadResString(plan.jobString);
    if (const std::optional<PendingClearing> pending = TotalsStore::pendingClearing(plan.family)) {
        const QString text = LoadResString(kStrRefused).arg(titleOf(plan.family), pending->stamp);
        Rq740Main::WriteLog(true, stamp, job, text + QStringLiteral("\r\n"));
        Notifier::current().message(Notifier::Kind::Warning, text, LoadResString(kStrAttention));
        return plan.failedBit;
    }

    std::vector<LogEntry> written;
    QString failure;
    bool committed = false;
    {
        const KeepLogRows keep(written);
        try {
            DbTransaction transaction(shared().gDatabase);
            bool read = true;
            for (const Reading &reading : plan.readings) {
                if (!reading(stamp)) {
                    read = false;
                    break;
                }
            }
            if (read) {
                step(LoadResString(kStrStoring));
                plan.appends(stamp);
                // Committed with the totals: a stop before the clearing
                // leaves the day stored and the clearing owed.
                TotalsStore::setPendingClearing({plan.family, stamp});
                transaction.commit();
                committed = true;
            }
        } catch (const Error &e) {
            qWarning("%s", qPrintable(e.detail()));
            failure = e.message();
        }
    }
    if (!committed) {
        // The rollback took the readers' rows with it; the driver's messages stay.
        for (const LogEntry &row : written)
            Rq740Main::WriteLog(row.isError, row.stamp, row.command, row.message);
        QString message = LoadResString(kStrFailed);
        if (!failure.isEmpty())
            message += QStringLiteral("\r\n") + failure;
        Rq740Main::WriteLog(true, stamp, job, message);
        return plan.failedBit;
    }

    bool cleared = ClearScales(plan.family, stamp);
    if (cleared) {
        try {
            TotalsStore::clearPendingClearing(plan.family);
        } catch (const Error &e) {
            qWarning("%s", qPrintable(e.detail()));
            cleared = false;
        }
    }
    if (!cleared) {
        Notifier::current().message(Notifier::Kind::Warning,
                                    LoadResString(kStrNotCleared).arg(titleOf(plan.family), stamp),
                                    LoadResString(kStrAttention));
    }
    Rq740Main::WriteLog(false, stamp, job, LoadResString(kStrClosed));
    return kClosed;
}

std::vector<int> PendingFamilies()
{
    std::vector<int> families;
    for (const Family &f : kFamilies) {
        if (TotalsStore::pendingClearing(f.family))
            families.push_back(f.family);
    }
    return families;
}

bool RetryClearing(int family)
{
    const TotalsRun exclusive;
    const std::optional<PendingClearing> pending = TotalsStore::pendingClearing(family);
    if (!pending)
        return true;
    if (!ClearScales(family, pending->stamp))
        return false;
    TotalsStore::clearPendingClearing(family);
    return true;
}

int CloseAllFamilies(const std::function<void(const QString &title)> &titleShown)
{
    const TotalsRun exclusive;
    int result = kClosed;
    for (const Family &f : kFamilies) {
        titleShown(LoadResString(f.title));
        if (TotalsStore::isGroupUsed(f.family))
            result += f.closeDay();
    }
    return result;
}

} // namespace ulvo::DayClose
