#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/totalsrun.h"

#include "platform/error.h"
#include "platform/filenames.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/driverclaim.h"
#include "rq740ol/error.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/core/dbtransaction.h"
#include "platform/locale.h"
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
#include <QFile>
#include <QFileInfo>

#include <array>

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::totals;
const QString kPartTotals = QStringLiteral("totali");
const QString kPartCarcasses = QStringLiteral("carcassa");

struct Family
{
    rq740ol::ScaleFamily family;
    int title;
    Plan (*plan)(Database &db);
};

// The families in the order they are closed.
const std::array<Family, 3> kFamilies = {{
    {rq740ol::ScaleFamily::KL, 811, &KlClosingPlan},
    {rq740ol::ScaleFamily::T422, 812, &T422ClosingPlan},
    {rq740ol::ScaleFamily::VELDRA, 813, &VeldraClosingPlan},
}};

QString titleOf(rq740ol::ScaleFamily family)
{
    for (const Family &f : kFamilies) {
        if (f.family == family)
            return LoadResString(f.title);
    }
    return QString::number(int(family));
}

struct LogEntry
{
    bool isError;
    QString stamp;
    QString command;
    QString message;
};

ClosingProgress g_progress;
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

void setProgress(ClosingProgress progress)
{
    g_progress = std::move(progress);
}

void step(const QString &text)
{
    if (g_progress)
        g_progress(text);
}

void WriteLog(Database &db, bool isError, const QString &stamp, const QString &command, const QString &message)
{
    ulvo::WriteLog(db, isError, stamp, command, message);
    if (g_written)
        g_written->push_back({isError, stamp, command, message});
}

void AppendGrand(Database &db, const QString &stamp)
{
    append(db, QStringLiteral("qryTotal_Grand_Sub_group"),
                        rowCount(db, QStringLiteral("Total_Grand_Sub")));
    storeVatRates(db, stamp);
}

void AppendKinds(Database &db, std::initializer_list<const char *> kinds)
{
    for (const char *kind : kinds) {
        const QString k = QString::fromLatin1(kind);
        append(db, QStringLiteral("qryTotal_%1_Sub_group").arg(k),
                            rowCount(db, QStringLiteral("Total_%1_Sub").arg(k)));
    }
}

void AppendCarcass(Database &db, const char *family)
{
    append(db, QStringLiteral("qryTotal_Carcassa_Sub_group_%1").arg(QLatin1String(family)),
                        rowCount(db, QStringLiteral("Total_Carcassa_Sub")));
}

bool ClearScales(Database &db, rq740ol::ScaleFamily family, const QString &stamp, const std::map<int, std::set<int>> &products,
                 QStringList *cleared, bool journal)
{
    step(LoadResString(kStrClearing));
    QStringList parts;
    bool totals = false;
    bool carcasses = false;
    JournalEntry entry;
    entry.family = family;
    entry.state = ClosingState::Clearing;
    // Each part's start is on record before its driver run: a stop in the
    // middle leaves the part whose outcome is to be learned.
    auto starting = [&](const QString &part) {
        if (!journal)
            return;
        entry.inProgress = part;
        entry.started = QDateTime::currentDateTime();
        journalSet(db, stamp, entry);
    };
    try {
        starting(kPartTotals);
        totals = ClearTotals(db, family, std::nullopt, products, &parts);
        entry.parts = parts;
        starting(kPartCarcasses);
        carcasses = ClearCarcasses(db, family, stamp, std::nullopt);
        if (carcasses)
            parts.append(kPartCarcasses);
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        totals::WriteLog(db, true, stamp, LoadResString(kStrClear), e.message() + QStringLiteral("\r\n"));
    }
    if (cleared)
        *cleared = parts;
    return totals && carcasses;
}

namespace {

// The stamp of a closing: now, or a second after the latest stamp of any
// closing (of any family, by any program: the journal holds them all, and
// the closing lock keeps the check and the writing of the row together)
// and of those taken here. A closing is never kept waiting for the clock.
QString NewStamp(Database &db, const QStringList &taken)
{
    QDateTime moment = QDateTime::currentDateTime();
    moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    std::optional<QDateTime> latest = lastClosing(db);
    QStringList earlier = taken;
    earlier.append(g_lastStamp);
    for (const QString &stamp : earlier) {
        const std::optional<QDateTime> at = stamp.isEmpty() ? std::nullopt : UlvoConstant::ReadLogDate(stamp);
        if (at && (!latest || *at > *latest))
            latest = at;
    }
    if (latest && moment <= *latest)
        moment = latest->addSecs(1);
    g_lastStamp = moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return g_lastStamp;
}

// What the driver left says of the part of a closing's clearing that was
// started at started and never answered: true cleared, false not cleared,
// std::nullopt when it cannot be told. The library removes the driver's
// status before every run, so a status older than the start means that no
// run came after it; the totals of a KL or VELDRA family are cleared by one
// run of their own order, whose status is read when the last run was that
// order, written after the start.
std::optional<bool> PartOutcome(rq740ol::ScaleFamily family, const QString &part, const QDateTime &started)
{
    QString folder;
    try {
        folder = rq740ol::Rq740Environment::DriverFolder();
    } catch (const Error &) {
        return std::nullopt;
    }
    const QFileInfo status(platform::FileNames::resolve(folder, QStringLiteral("Status.Log")));
    if (!status.exists() || !started.isValid())
        return std::nullopt;
    if (status.lastModified() < started)
        return false;
    if (part != kPartTotals || family == rq740ol::ScaleFamily::T422)
        return std::nullopt;
    const QFileInfo jobList(platform::FileNames::resolve(folder, QStringLiteral("Filedef.ctl")));
    const QFileInfo order(platform::FileNames::resolve(
        folder, platform::FileNames::driverJoin(rq740ol::Rq740Environment::CommandFolderName(),
                                                QStringLiteral("Totalcom.090"))));
    if (!jobList.exists() || !order.exists() || jobList.lastModified() < started || order.lastModified() < started
        || status.lastModified() < order.lastModified())
        return std::nullopt;
    QFile jobs(jobList.filePath());
    QFile verdict(status.filePath());
    if (!jobs.open(QIODevice::ReadOnly) || !verdict.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One job (its line and its format line), the clearing order.
    const QList<QByteArray> lines = jobs.readAll().trimmed().split('\n');
    if (lines.size() != 2 || !lines.front().toLower().contains("totalcom.090"))
        return std::nullopt;
    const QByteArray first = verdict.readLine().split(',').value(0).trimmed().toUpper();
    if (first.isEmpty())
        return std::nullopt;
    return first.contains("OK");
}

// Price units as the user reads them on the scales.
QString money(double units)
{
    const int factor = shared().gPriceFactor;
    if (factor <= 1)
        return platform::AppLocale::toString(units, 0);
    return platform::AppLocale::toString(units / factor, int(QString::number(factor).size()) - 1);
}

// The scales of the family, as the network numbers them ("n. 1, 2, 3").
QString scalesOf(Database &db, rq740ol::ScaleFamily family)
{
    QStringList ids;
    for (const NetworkMachine &m : machines(db)) {
        if (m.family == family)
            ids.append(QString::number(m.idScale));
    }
    return QStringLiteral("n. ") + ids.join(QStringLiteral(", "));
}

// A closing, or with retry the owed clearing of the family; *cleared tells
// whether the scales were cleared. A stopped clearing that neither the
// driver nor the reading settles takes answer; without one, nothing is
// stored, *question receives what to ask and *refusal what to tell when the
// answer is not known either.
struct Undecided
{
    QString question;
    QString refusal;
};
int Close(Database &db, const Plan &plan, bool retry, bool *cleared, std::optional<ClearedAnswer> answer = std::nullopt,
          Undecided *undecidedOut = nullptr)
{
    const QString job = LoadResString(plan.jobString);
    const QString title = titleOf(plan.family);
    *cleared = false;
    auto refuse = [&](const QString &stamp, const QString &text) {
        ulvo::WriteLog(db, true, stamp, job, text + QStringLiteral("\r\n"));
        tell(text);
        return plan.failedBit;
    };
    std::optional<rq740ol::ClosingLock> closing;
    try {
        closing.emplace();
    } catch (const Error &e) {
        return refuse(rq740ol::JobStamp(), LoadResString(kStrLockRefused).arg(title, e.message()));
    }
    std::optional<PendingClearing> pending;
    QString stamp;
    std::optional<JournalEntry> last;
    try {
        // What a clearing removes must have been read: a department that the
        // family's clearing reaches but that another family's readings own is refused.
        for (const auto &[department, families] : departmentsOfSeveralFamilies(db, plan.family))
            return refuse(rq740ol::JobStamp(),
                          LoadResString(kStrSeveralFamilies).arg(title).arg(department).arg(families));
        pending = pendingClearing(db, plan.family);
        stamp = NewStamp(db, pending ? pending->stamps : QStringList());
        if (pending)
            last = journalEntry(db, pending->stamps.back());
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        return refuse(rq740ol::JobStamp(), LoadResString(kStrLockRefused).arg(title, e.message()));
    }
    if (pending && !retry)
        return refuse(stamp, LoadResString(kStrRefused).arg(title, pending->stamp));
    if (!pending && retry) {
        *cleared = true;
        return kClosed;
    }

    // The last clearing was stopped dead: what it did is learned from what
    // the driver left, never assumed.
    std::optional<PendingClearing> owedBefore = pending;
    const bool learned = last && last->state == ClosingState::Clearing;
    QStringList learnedParts;
    // The part stopped in the middle whose outcome the driver did not leave:
    // the fresh reading, or else the user, tells it.
    QString unknownPart;
    // The parts cleared since are off the scales with every closing of the chain.
    auto clearedSince = [&](const QString &part) {
        owedBefore->cleared[part] = int(owedBefore->stamps.size());
        if (!learnedParts.contains(part))
            learnedParts.append(part);
    };
    if (learned) {
        for (const QString &part : last->parts)
            clearedSince(part);
        if (!last->inProgress.isEmpty()) {
            const std::optional<bool> outcome = PartOutcome(plan.family, last->inProgress, last->started);
            if (!outcome)
                unknownPart = last->inProgress;
            else if (*outcome)
                clearedSince(last->inProgress);
        }
    }

    // The first closing still owed once this one is stored: its journal row,
    // written with the totals, owes the clearing until the scales confirm it.
    QString owedSince;
    std::map<int, std::set<int>> productsRead;
    std::vector<LogEntry> written;
    QString failure;
    QString distrust;
    QString undecided;
    bool committed = false;
    {
        const KeepLogRows keep(written);
        try {
            const PagesInMemory inMemory(db);
            DbTransaction transaction(db);
            bool read = true;
            for (const Reading &reading : plan.readings) {
                if (!reading(stamp)) {
                    read = false;
                    break;
                }
            }
            // What the scales hold now may settle the stopped clearing.
            ClearingEvidence evidence;
            if (read && !unknownPart.isEmpty()) {
                evidence = clearingEvidence(db, plan.kinds, *owedBefore, unknownPart == kPartCarcasses);
                for (const QString &part : evidence.proven)
                    clearedSince(part);
                if (!evidence.unknown.isEmpty() && answer == ClearedAnswer::Cleared) {
                    for (const QString &part : evidence.unknown)
                        clearedSince(part);
                }
            }
            // Figures that break what the records mean are not stored, and
            // the scales keep them.
            if (read) {
                // A T422 clearing stopped in the middle may have cleared some
                // products or machines and not the others.
                bool partlyCleared = plan.family == rq740ol::ScaleFamily::T422 && unknownPart == kPartTotals
                                     && !evidence.unknown.isEmpty();
                for (const auto &[part, count] : owedBefore ? owedBefore->cleared : std::map<QString, int>())
                    partlyCleared = partlyCleared || part != kPartCarcasses;
                distrust = readingDistrust(db,
                    plan.family,
                    !departmentsRead(db, plan.family, true).empty()
                        && plan.kinds.contains(QStringLiteral("Reparto")),
                    partlyCleared);
                read = distrust.isEmpty();
            }
            if (read && !evidence.unknown.isEmpty() && (!answer || *answer == ClearedAnswer::Unknown)) {
                const QString known = LoadResString(kStrOutcomeKnown)
                                          .arg(pending->stamps.back(),
                                               last->started.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                                          .arg(evidence.storedCount)
                                          .arg(money(evidence.storedValue), scalesOf(db, plan.family))
                                          .arg(evidence.readCount)
                                          .arg(money(evidence.readValue));
                undecided = LoadResString(kStrOutcomeUnknown).arg(title, known);
                if (undecidedOut && !answer)
                    *undecidedOut = {LoadResString(kStrOutcomeQuestion).arg(title, known), undecided};
                read = false;
            }
            if (read) {
                owedSince = owedBefore ? owedBefore->stamp : stamp;
                step(LoadResString(kStrStoring));
                if (plan.family == rq740ol::ScaleFamily::T422)
                    productsRead = totals::productsRead(db);
                // What was stored already is still on the scales: only the rest is new.
                if (owedBefore)
                    subtractStored(db, plan.kinds, *owedBefore);
                plan.appends(stamp);
                journalStored(db, plan.family, stamp);
                if (learned)
                    journalSet(db, pending->stamps.back(), {plan.family, ClosingState::ClearingRefused,
                                                                     learnedParts, QString(), QDateTime()});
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
            ulvo::WriteLog(db, row.isError, row.stamp, row.command, row.message);
        // The user's answer is awaited: nothing to say yet.
        if (undecidedOut && !undecidedOut->question.isEmpty())
            return plan.failedBit;
        QString message = LoadResString(kStrFailed);
        if (!failure.isEmpty())
            message += QStringLiteral("\r\n") + failure;
        if (!distrust.isEmpty()) {
            const QString text = LoadResString(kStrDistrust).arg(title, distrust);
            message += QStringLiteral("\r\n") + text;
            tell(text);
        }
        if (!undecided.isEmpty()) {
            message += QStringLiteral("\r\n") + undecided;
            tell(undecided);
        }
        ulvo::WriteLog(db, true, stamp, job, message);
        return plan.failedBit;
    }

    QStringList parts;
    *cleared = ClearScales(db, plan.family, stamp, productsRead, &parts, true);
    QString text = *cleared ? QString() : LoadResString(kStrNotCleared).arg(title, owedSince);
    if (*cleared && pending)
        text = LoadResString(kStrDifferenceStored).arg(title, pending->stamp, stamp);
    // One row says it all; when the database refuses it, the row still says
    // the clearing was under way, and the next closing learns its outcome.
    try {
        journalSet(db, stamp, {plan.family, *cleared ? ClosingState::Cleared : ClosingState::ClearingRefused,
                                        parts, QString(), QDateTime()});
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        if (*cleared)
            text = LoadResString(kStrClearingNotRecorded).arg(title, owedSince, e.message());
        else
            text += QStringLiteral("\n") + LoadResString(kStrOutcomeLost).arg(e.message());
    }
    if (!text.isEmpty())
        tell(text);
    ulvo::WriteLog(db, false, stamp, job, LoadResString(kStrClosed));
    return kClosed;
}

// The owed clearing of the plan's family; the user settles what neither the
// driver nor the scales tell.
int Retry(Database &db, const Plan &plan, bool *cleared, const AskCleared &ask)
{
    Undecided undecided;
    const int result = Close(db, plan, true, cleared, std::nullopt, &undecided);
    if (undecided.question.isEmpty())
        return result;
    const ClearedAnswer answer = ask ? ask(plan.family, undecided.question) : ClearedAnswer::Unknown;
    if (answer != ClearedAnswer::Unknown)
        return Close(db, plan, true, cleared, answer);
    ulvo::WriteLog(db, true, rq740ol::JobStamp(), LoadResString(plan.jobString),
                        undecided.refusal + QStringLiteral("\r\n"));
    tell(undecided.refusal);
    return plan.failedBit;
}

} // namespace

int Run(Database &db, const Plan &plan)
{
    bool cleared = false;
    return Close(db, plan, false, &cleared);
}

int CloseDay(Database &db, rq740ol::ScaleFamily family)
{
    for (const Family &f : kFamilies) {
        if (f.family == family)
            return Run(db, f.plan(db));
    }
    return kClosed;
}

Plan ClosingPlan(Database &db, rq740ol::ScaleFamily family)
{
    for (const Family &f : kFamilies) {
        if (f.family == family)
            return f.plan(db);
    }
    return Plan{family, 0, 0, {}, {}, {}};
}

std::vector<rq740ol::ScaleFamily> PendingFamilies(Database &db)
{
    std::vector<rq740ol::ScaleFamily> families;
    for (const Family &f : kFamilies) {
        if (pendingClearing(db, f.family))
            families.push_back(f.family);
    }
    return families;
}

namespace {

// The result of a day whose families in use all failed.
int FailedBitsInUse(Database &db)
{
    int result = kClosed;
    for (const Family &f : kFamilies) {
        if (isGroupUsed(db, f.family))
            result += f.plan(db).failedBit;
    }
    return result;
}

} // namespace

bool RetryClearing(Database &db, rq740ol::ScaleFamily family, const AskCleared &ask)
{
    const TotalsRun exclusive;
    for (const Family &f : kFamilies) {
        if (f.family == family) {
            bool cleared = false;
            Retry(db, f.plan(db), &cleared, ask);
            return cleared;
        }
    }
    return true;
}

int CloseAllFamilies(Database &db, const std::function<void(const QString &title)> &titleShown)
{
    const TotalsRun exclusive;
    // One check and one run for every family: no other program's closing or
    // send comes in between.
    std::optional<rq740ol::ClosingLock> closing;
    try {
        closing.emplace();
    } catch (const Error &e) {
        tell(LoadResString(kStrLockRefused).arg(LoadResString(kStrDayClosing), e.message()));
        return FailedBitsInUse(db);
    }
    int result = kClosed;
    for (const Family &f : kFamilies) {
        titleShown(LoadResString(f.title));
        if (isGroupUsed(db, f.family))
            result += Run(db, f.plan(db));
    }
    return result;
}

DayOutcome CloseDayOfEveryFamily(Database &db, const std::function<bool(rq740ol::ScaleFamily family, const QString &question)> &retry,
                                 const AskCleared &askCleared,
                                 const std::function<void(const QString &title)> &titleShown,
                                 bool announceFailure)
{
    DayOutcome outcome;
    QStringList texts;
    bool refused = false;
    {
        const GatherMessages gathered;
        try {
            const rq740ol::ClosingLock closing;
            for (rq740ol::ScaleFamily family : PendingFamilies(db)) {
                const std::optional<PendingClearing> pending = pendingClearing(db, family);
                if (!pending)
                    continue;
                const QString title = titleOf(family);
                titleShown(title);
                if (retry(family, LoadResString(kStrRetryClearing).arg(title, pending->stamp)))
                    RetryClearing(db, family, askCleared);
            }
            outcome.result = CloseAllFamilies(db, titleShown);
        } catch (const rq740ol::Error &e) {
            tell(LoadResString(kStrLockRefused).arg(LoadResString(kStrDayClosing), e.message()));
            refused = true;
            outcome.result = FailedBitsInUse(db);
        }
        texts = gathered.texts();
    }
    // The failure text is for this closing's totals that were not read (a
    // family that failed); a clearing that failed is told by its own text,
    // and other programs' errors meanwhile are theirs.
    if (announceFailure && !refused && outcome.result != kClosed)
        texts.append(LoadResString(kStrClosingFailed));
    outcome.message = texts.join(QStringLiteral("\n\n"));
    return outcome;
}

} // namespace ulvo::totals
