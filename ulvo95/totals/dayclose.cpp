#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/totalsrun.h"

#include "platform/error.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/driverclaim.h"
#include "rq740ol/error.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/core/dbtransaction.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/transmissionlog.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/totals/receivedtotals.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/rq740t422_rx.h"
#include "ulvo95/totals/rq740veldra_rx.h"
#include "ulvo95/totals/totalsstore.h"

#include <QDateTime>
#include <QThread>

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
constexpr int kStrClearingNotRecorded = 4511;
constexpr int kStrLockRefused = 4512;
constexpr int kStrDifferenceStored = 4513;
constexpr int kStrOutcomeLost = 4514;
constexpr int kT422Family = int(rq740ol::ScaleFamily::T422);
constexpr int kStrDayClosing = 4515;
constexpr int kStrRetryClearing = 4505;
constexpr int kStrClosingFailed = 4509;

struct Family
{
    int family;
    int title;
    int (*closeDay)();
    Plan (*plan)();
};

// The families in the order they are closed.
const std::array<Family, 3> kFamilies = {{
    {0, 811, &Rq740Kl_Rx::CloseDay, &Rq740Kl_Rx::ClosingPlan},
    {1, 812, &Rq740T422_Rx::CloseDay, &Rq740T422_Rx::ClosingPlan},
    {2, 813, &Rq740Veldra_Rx::CloseDay, &Rq740Veldra_Rx::ClosingPlan},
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
GatherMessages *g_gathered = nullptr;
QString g_lastStamp;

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

GatherMessages::GatherMessages()
    : m_outer(g_gathered)
{
    g_gathered = this;
}

GatherMessages::~GatherMessages()
{
    g_gathered = m_outer;
}

void tell(const QString &text)
{
    if (g_gathered)
        g_gathered->m_texts.append(text);
    else
        Notifier::current().message(Notifier::Kind::Warning, text, LoadResString(kStrAttention));
}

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

void AppendGrand(const QString &stamp)
{
    TotalsStore::append(QStringLiteral("qryTotal_Grand_Sub_group"),
                        TotalsStore::rowCount(QStringLiteral("Total_Grand_Sub")));
    TotalsStore::storeVatRates(stamp);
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

bool ClearScales(int family, const QString &stamp, const std::map<int, std::set<int>> &products,
                 QStringList *cleared)
{
    step(LoadResString(kStrClearing));
    QStringList parts;
    bool totals = false;
    bool carcasses = false;
    try {
        totals = Rq740T422_Rx::ClearTotals(family, std::nullopt, products, &parts);
        carcasses = ReceivedTotals::ClearCarcasses(family, stamp, std::nullopt);
        if (carcasses)
            parts.append(QStringLiteral("carcassa"));
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        WriteLog(true, stamp, LoadResString(kStrClear), e.message() + QStringLiteral("\r\n"));
    }
    if (cleared)
        *cleared = parts;
    return totals && carcasses;
}

namespace {

// The stamp of a closing differs from the last one taken and from those of
// the owed closings, which the stored rows are told apart by.
QString NewStamp(const QStringList &taken)
{
    QString stamp = rq740ol::JobStamp();
    while (stamp == g_lastStamp || taken.contains(stamp)) {
        QThread::msleep(100);
        stamp = rq740ol::JobStamp();
    }
    g_lastStamp = stamp;
    return stamp;
}

// A closing, or with retry the owed clearing of the family; *cleared tells
// whether the scales were cleared.
int Close(const Plan &plan, bool retry, bool *cleared)
{
    const QString job = LoadResString(plan.jobString);
    const QString title = titleOf(plan.family);
    *cleared = false;
    std::optional<rq740ol::ClosingLock> closing;
    try {
        closing.emplace();
    } catch (const Error &e) {
        const QString text = LoadResString(kStrLockRefused).arg(title, e.message());
        Rq740Main::WriteLog(true, rq740ol::JobStamp(), job, text + QStringLiteral("\r\n"));
        tell(text);
        return plan.failedBit;
    }
    const std::optional<PendingClearing> pending = TotalsStore::pendingClearing(plan.family);
    const QString stamp = NewStamp(pending ? pending->stamps : QStringList());
    if (pending && !retry) {
        const QString text = LoadResString(kStrRefused).arg(title, pending->stamp);
        Rq740Main::WriteLog(true, stamp, job, text + QStringLiteral("\r\n"));
        tell(text);
        return plan.failedBit;
    }
    if (!pending && retry) {
        *cleared = true;
        return kClosed;
    }

    // Stored with the totals: a stop before the clearing leaves the day
    // stored and the clearing owed, with every closing since on the scales.
    PendingClearing owed = pending ? *pending : PendingClearing{plan.family, stamp, {}, {}};
    owed.stamps.append(stamp);
    std::map<int, std::set<int>> productsRead;
    std::vector<LogEntry> written;
    QString failure;
    bool committed = false;
    {
        const KeepLogRows keep(written);
        try {
            const TotalsStore::PagesInMemory inMemory;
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
                if (plan.family == kT422Family)
                    productsRead = TotalsStore::productsRead();
                // What was stored already is still on the scales: only the rest is new.
                if (pending)
                    TotalsStore::subtractStored(plan.kinds, *pending);
                plan.appends(stamp);
                TotalsStore::setPendingClearing(owed);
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

    QStringList parts;
    *cleared = ClearScales(plan.family, stamp, productsRead, &parts);
    // The owed state follows what the scales answered.
    std::optional<PendingClearing> outcome;
    if (!*cleared) {
        outcome = owed;
        for (const QString &part : parts)
            outcome->cleared[part] = int(owed.stamps.size());
    }
    QString text = *cleared ? QString() : LoadResString(kStrNotCleared).arg(title, owed.stamp);
    if (*cleared && pending)
        text = LoadResString(kStrDifferenceStored).arg(title, pending->stamp, stamp);
    try {
        if (outcome)
            TotalsStore::setPendingClearing(*outcome);
        else
            TotalsStore::clearPendingClearing(plan.family);
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        try {
            TotalsStore::keepClearingOutcome(plan.family, owed.stamp, outcome);
            if (*cleared)
                text = LoadResString(kStrClearingNotRecorded).arg(title, owed.stamp, e.message());
        } catch (const Error &lost) {
            text += QStringLiteral("\n") + LoadResString(kStrOutcomeLost).arg(lost.message());
        }
    }
    if (!text.isEmpty())
        tell(text);
    Rq740Main::WriteLog(false, stamp, job, LoadResString(kStrClosed));
    return kClosed;
}

} // namespace

int Run(const Plan &plan)
{
    bool cleared = false;
    return Close(plan, false, &cleared);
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

namespace {

// The result of a day whose families in use all failed.
int FailedBitsInUse()
{
    int result = kClosed;
    for (const Family &f : kFamilies) {
        if (TotalsStore::isGroupUsed(f.family))
            result += f.plan().failedBit;
    }
    return result;
}

} // namespace

bool RetryClearing(int family)
{
    const TotalsRun exclusive;
    for (const Family &f : kFamilies) {
        if (f.family == family) {
            bool cleared = false;
            Close(f.plan(), true, &cleared);
            return cleared;
        }
    }
    return true;
}

int CloseAllFamilies(const std::function<void(const QString &title)> &titleShown)
{
    const TotalsRun exclusive;
    // One check and one run for every family: no other program's closing or
    // send comes in between.
    std::optional<rq740ol::ClosingLock> closing;
    try {
        closing.emplace();
    } catch (const Error &e) {
        tell(LoadResString(kStrLockRefused).arg(LoadResString(kStrDayClosing), e.message()));
        return FailedBitsInUse();
    }
    int result = kClosed;
    for (const Family &f : kFamilies) {
        titleShown(LoadResString(f.title));
        if (TotalsStore::isGroupUsed(f.family))
            result += f.closeDay();
    }
    return result;
}

DayOutcome CloseDayOfEveryFamily(const std::function<bool(int family, const QString &question)> &retry,
                                 const std::function<void(const QString &title)> &titleShown,
                                 bool announceFailure)
{
    QDateTime start = QDateTime::currentDateTime();
    start.setTime(QTime(start.time().hour(), start.time().minute(), start.time().second()));
    DayOutcome outcome;
    QStringList texts;
    bool refused = false;
    {
        const GatherMessages gathered;
        try {
            const rq740ol::ClosingLock closing;
            for (int family : PendingFamilies()) {
                const std::optional<PendingClearing> pending = TotalsStore::pendingClearing(family);
                if (!pending)
                    continue;
                const QString title = titleOf(family);
                titleShown(title);
                if (retry(family, LoadResString(kStrRetryClearing).arg(title, pending->stamp)))
                    RetryClearing(family);
            }
            outcome.result = CloseAllFamilies(titleShown);
        } catch (const rq740ol::Error &e) {
            tell(LoadResString(kStrLockRefused).arg(LoadResString(kStrDayClosing), e.message()));
            refused = true;
            outcome.result = FailedBitsInUse();
        }
        texts = gathered.texts();
    }
    // A clearing that failed is told by its own text; the failure text is
    // for totals that were not read.
    if (announceFailure && !refused && UlvoConstant::IsErrorNow(start)
        && (outcome.result != kClosed || texts.isEmpty()))
        texts.append(LoadResString(kStrClosingFailed));
    outcome.message = texts.join(QStringLiteral("\n\n"));
    return outcome;
}

} // namespace ulvo::DayClose
