#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/totalsrun.h"

#include "database/schemaupgrade.h"
#include "platform/error.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/driverclaim.h"
#include "rq740ol/error.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/scalefamily.h"
#include "dbaccess/dberror.h"
#include "dbaccess/dbtransaction.h"
#include "platform/locale.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/transmissionlog.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/totals/receivedtotals.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/rq740t422_rx.h"
#include "ulvo95/totals/rq740veldra_rx.h"
#include "ulvo95/totals/clearingruns.h"
#include "ulvo95/totals/closingtables.h"
#include "ulvo95/totals/closingwords.h"
#include "ulvo95/totals/owedonscales.h"
#include "ulvo95/totals/totalsstore.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <set>

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::totals;

struct Family
{
    rq740ol::ScaleFamily family;
    int title;
    Plan (*plan)(Database &db);
    int failedBit;  // as the plan gives it, known without the database
};

// The families in the order they are closed.
const std::array<Family, 3> kFamilies = {{
    {rq740ol::ScaleFamily::KL, 811, &KlClosingPlan, kKlFailed},
    {rq740ol::ScaleFamily::T422, 812, &T422ClosingPlan, kT422Failed},
    {rq740ol::ScaleFamily::VELDRA, 813, &VeldraClosingPlan, kVeldraFailed},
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
    bool spoiled = false;  // the result file, not the link, failed
};

// The day refused before anything is read (see WhatTheClosingLacks).
struct LackingTable
{
};

ClosingProgress g_progress;
ClosingClock g_clock;
std::vector<LogEntry> *g_written = nullptr;
// While a closing clears its scales: its stamp, which its readings' rows
// carry (and which a closing stamped just after another lies ahead of the
// clock); no clearing's row is dated before it.
struct LogFloor
{
    QDateTime moment;
    QString text;
};
std::optional<LogFloor> g_clearedAfter;
GatherMessages *g_gathered = nullptr;
// The stamps this program handed out lately, whether or not their closing
// was kept (one refused or stopped leaves its second unused in the journal).
std::set<QDateTime> g_stampsTaken;

// Who runs the day closing under way (see ClosingBy).
ClosingBy g_closingBy = ClosingBy::Batch;
// The stamps the day closing under way handed out: a latest closing among
// them was made by this very day closing.
std::set<QString> g_stampsOfTheDay;

// What a batch run's texts add on the way out: Scambo's switch.
QString fromScambo()
{
    return g_closingBy == ClosingBy::Batch ? LoadResString(kStrFromScambo) : QString();
}

// Where a batch run's texts send the user to answer the closing's
// questions: the window, which the window's own texts need not name.
QString fromUlvo95()
{
    return g_closingBy == ClosingBy::Batch ? LoadResString(kStrFromUlvo95) : QString();
}

// A closing never stores through an index or trigger the programs did not
// make on the tables it writes (one put there since the start): it could
// refuse, drop or change the day's rows. Throws Error naming it.
void refuseForeignObjects(const Database &db)
{
    if (const QString foreign = ForeignObjectRefusal(db); !foreign.isEmpty())
        throw Error(foreign);
}

// How many times a clearing that reached some SERIE R scales and not others
// is sent again at once.
constexpr int kAskAgain = 2;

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

void setClock(ClosingClock clock)
{
    g_clock = std::move(clock);
}

void setProgress(ClosingProgress progress)
{
    g_progress = std::move(progress);
}

ShowProgress::ShowProgress(ClosingProgress progress)
    : m_outer(g_progress)
{
    setProgress([outer = m_outer, progress = std::move(progress)](const QString &text) {
        if (outer)
            outer(text);
        progress(text);
    });
}

ShowProgress::~ShowProgress()
{
    setProgress(std::move(m_outer));
}

void step(const QString &text)
{
    if (g_progress)
        g_progress(text);
}

void WriteLog(Database &db, bool isError, const QString &stamp, const QString &command, const QString &message)
{
    QString at = stamp;
    if (const std::optional<QDateTime> moment = UlvoConstant::ReadLogDate(stamp);
        moment && g_clearedAfter && *moment < g_clearedAfter->moment)
        at = g_clearedAfter->text;
    ulvo::WriteLog(db, isError, at, command, message);
    if (g_written)
        g_written->push_back({isError, at, command, message});
}

void WriteSpoiledReading(Database &db, const QString &stamp, const QString &command, const QString &message)
{
    ulvo::WriteLog(db, true, stamp, command, message);
    if (g_written)
        g_written->push_back({true, stamp, command, message, true});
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
                 ClearingJournal *journal, bool *databaseFailed)
{
    step(LoadResString(kStrClearing));
    // In the log a clearing's time never runs before the readings it follows.
    struct ClearedAfter
    {
        explicit ClearedAfter(const QString &stamp)
        {
            if (const std::optional<QDateTime> moment = UlvoConstant::ReadLogDate(stamp))
                g_clearedAfter = LogFloor{*moment, stamp};
        }
        ~ClearedAfter() { g_clearedAfter.reset(); }
    } const after(stamp);
    bool totals = false;
    bool carcasses = false;
    try {
        // The clearing is under way before its first run: a stop in the
        // middle leaves runs whose outcome is to be learned.
        if (journal)
            journalSet(db, stamp, {family, ClosingState::Clearing, {}, QString(), QDateTime()});
        totals = ClearTotals(db, family, std::nullopt, products, journal);
        // A SERIE R scale that did not answer while the others were cleared
        // is asked again at once: no figure of one scale could tell later
        // what it still holds.
        for (int again = 0; journal && !totals && family == rq740ol::ScaleFamily::VELDRA && again < kAskAgain
             && !journal->LeftUncleared().empty() && journal->Unknown().empty();
             ++again)
            totals = ClearTotals(db, family, std::nullopt, products, journal);
        carcasses = ClearCarcasses(db, family, stamp, std::nullopt, journal);
    } catch (const OutcomeNotRecorded &) {
        throw;
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        if (journal)
            journal->LeftUndone();
        if (databaseFailed)
            *databaseFailed = dynamic_cast<const DbError *>(&e) != nullptr;
        totals::WriteLog(db, true, stamp, JobOf(TotalsJob::Clear, family), e.message() + QStringLiteral("\r\n"));
    }
    return totals && carcasses && (!journal || journal->ClearedWhole());
}

namespace {

// How far the latest stamp may lie ahead of the clock before it says that
// the clock is behind.
constexpr qint64 kClockSlackSeconds = 10;
// How far a clock put back by a synchronisation may lie behind the latest
// closing: the closings go on, stamped after it, and say so.
constexpr qint64 kCorrectionSeconds = 10 * 60;

const QString kStampFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// Closings this far apart come from day closings of different days, never
// from the families of one.
constexpr qint64 kSeveralDaysSeconds = 6 * 3600;

// No PC that runs this release shows a date before it was made: a clock
// behind it was put back (a flat battery returns it to the board's own
// date), years behind every closing, and is never right.
const QDate kReleaseMade(2026, 12, 1);

// The latest closing's stamp, which the user agreed lies in the future
// while the day closes: the closings go on with the PC's clock.
std::optional<QDateTime> g_aheadConfirmed;

QDateTime Now()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

// The moment a stamp stands for: a wall-clock time that comes twice (the
// night the clocks go back) is taken at its first, so that a closing of the
// repeated hour never looks ahead of the clock.
QDateTime FirstMoment(const QDateTime &wall)
{
    const QDateTime hourBefore = wall.addSecs(-3600);
    return hourBefore.toString(kStampFormat) == wall.toString(kStampFormat) ? hourBefore : wall;
}

// The latest closing stored, unless the user agreed it lies in the future.
std::optional<LastClosing> LatestToFollow(Database &db)
{
    std::optional<LastClosing> last = lastClosing(db);
    if (last && g_aheadConfirmed && *g_aheadConfirmed == last->stamp)
        return std::nullopt;
    return last;
}

// The stamp of a closing: the wall clock, or a second after the latest
// closing stored while the clock is a little behind it (closings faster
// than the clock, a clock put back a few minutes), then the next second no
// closing has and this program did not hand out (one refused or stopped
// leaves its second unused in the journal). A stamp is a label: the order
// of closings is the journal's. A closing is never kept waiting for the clock.
QString NewStamp(Database &db, const QStringList &taken)
{
    const QDateTime clock = Now();
    QDateTime moment = clock;
    moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    if (const std::optional<LastClosing> last = LatestToFollow(db); last && FirstMoment(last->stamp) >= moment)
        moment = last->stamp.addSecs(1);
    const auto used = [&](const QDateTime &at) {
        const QString text = at.toString(kStampFormat);
        return taken.contains(text)
            || std::any_of(g_stampsTaken.begin(), g_stampsTaken.end(),
                           [&](const QDateTime &t) { return t.toString(kStampFormat) == text; })
            || isClosingStamp(db, at);
    };
    while (used(moment))
        moment = moment.addSecs(1);
    const QDateTime longAgo = clock.addSecs(-3600);
    std::erase_if(g_stampsTaken, [&](const QDateTime &stamp) { return stamp < longAgo; });
    g_stampsTaken.insert(moment);
    g_stampsOfTheDay.insert(moment.toString(kStampFormat));
    return moment.toString(kStampFormat);
}

// Whether the PC's clock can stamp the next closing.
struct ClockCheck
{
    enum class Is {
        Right,
        // Put back a few minutes: the closings go on after the latest, told so.
        Corrected,
        // Behind the latest closing: its stamp would lie in the future,
        // under another day, and the day's exports would miss it; or that
        // closing lies in the future. Refused unless the user says the latter.
        Behind,
    };
    Is is = Is::Right;
    QString text;      // Corrected: what to tell; Behind: the refusal
    QString question;  // Behind: the way out offered
    LastClosing latest;
};

// Closings that follow one another faster than the clock take the next
// seconds: a chain of stamps one second apart that reaches down to the
// clock is theirs, not a clock gone back (the seconds this program handed
// out count in the chain, so that a closing refused after taking its stamp
// leaves no gap).
ClockCheck CheckClock(Database &db, const QString &title)
{
    const std::optional<LastClosing> last = LatestToFollow(db);
    const QDateTime now = Now();
    if (!last || now.secsTo(FirstMoment(last->stamp)) <= kClockSlackSeconds)
        return {};
    const QDateTime reach = now.addSecs(kClockSlackSeconds);
    std::set<QDateTime> taken = g_stampsTaken;
    for (const QDateTime &stamp : closingsAfter(db, reach))
        taken.insert(stamp);
    QDateTime second = last->stamp;
    while (second > reach && taken.contains(second))
        second = second.addSecs(-1);
    if (second <= reach)
        return {};
    ClockCheck check;
    check.latest = *last;
    const qint64 behind = now.secsTo(FirstMoment(last->stamp));
    const QString nowText = now.toString(kStampFormat);
    const QString latestText = last->stamp.toString(kStampFormat);
    if (behind <= kCorrectionSeconds) {
        check.is = ClockCheck::Is::Corrected;
        check.text = LoadResString(kStrClockCorrected).arg(nowText).arg(behind).arg(latestText);
        return check;
    }
    check.is = ClockCheck::Is::Behind;
    // Stamped after the latest, a closing of today would still be today's:
    // its time, not its day, would be wrong.
    check.text = LoadResString(last->stamp.date() == now.date() ? kStrClockBehindSameDay : kStrClockBehind)
                     .arg(title, nowText, latestText, titleOf(last->family));
    // No way out where the clock is what is wrong: the latest closing is one
    // this program just made (the clock went back while the day closed), the
    // clock shows a date before this release, or the closings lying over a
    // day ahead of it come from day closings of different days (not one day
    // closed with the clock ahead).
    if (g_stampsOfTheDay.contains(latestText)) {
        check.text += LoadResString(kStrClockPutBack);
        return check;
    }
    if (now.date() < kReleaseMade) {
        check.text += LoadResString(kStrClockBeforeRelease).arg(kReleaseMade.toString(QStringLiteral("dd/MM/yyyy")));
        return check;
    }
    if (const std::vector<QDateTime> ahead = closingsAfter(db, now.addDays(1));
        !ahead.empty()
        && std::min_element(ahead.begin(), ahead.end())->secsTo(*std::max_element(ahead.begin(), ahead.end()))
               >= kSeveralDaysSeconds) {
        check.text += LoadResString(kStrClockSetRight);
        return check;
    }
    check.text += g_closingBy == ClosingBy::Batch ? LoadResString(kStrClockWayOutBatch).arg(latestText)
                                                  : LoadResString(kStrClockWayOutWindow);
    check.question = LoadResString(kStrClockAheadQuestion).arg(titleOf(last->family), latestText, nowText);
    return check;
}

// Scales as the network numbers them ("n. 1, 2, 3"); kUnlistedScales, or
// none, stands for all of the family's.
QStringList scaleIds(Database &db, rq740ol::ScaleFamily family, const std::set<int> &scales)
{
    QStringList ids;
    const bool all = scales.empty() || scales.contains(kUnlistedScales);
    for (const int scale : all ? scalesOf(db, family) : std::vector<int>(scales.begin(), scales.end()))
        ids.append(QString::number(scale));
    return ids;
}

QString scaleList(Database &db, rq740ol::ScaleFamily family, const std::set<int> &scales)
{
    return words::scaleList(scaleIds(db, family, scales));
}

// The text of one (singular) or of several scales (plural), as many as
// scaleList names.
QString scalesText(Database &db, rq740ol::ScaleFamily family, const std::set<int> &scales, int one, int several)
{
    return words::scalesText(scaleIds(db, family, scales), one, several);
}

// The answers of the user to the questions of an owed clearing.
struct Answers
{
    // Whether the scales of each doubt (one scale, or the set of one doubt)
    // whose clearing was stopped unanswered still hold the owed closings'
    // sales.
    std::map<std::set<int>, ClearedAnswer> doubts;
    // Nobody can tell: the way out is offered.
    bool partly = false;
    // Whether the scales still hold only what is left of the owed closings
    // (nothing sold since), when a clearing reached some scales and not
    // others: StillOnScales says so.
    std::optional<ClearedAnswer> split;
    // The user agreed to clear scales whose owed sales cannot be parted from
    // the new ones, storing what they hold apart.
    bool apart = false;
    // The departments no reading reached that the user said the scales hold
    // nothing of any more (as the question named them).
    std::optional<std::set<int>> saidNone;

    // The scales the user said were cleared, or still hold the closings.
    std::set<int> Said(ClearedAnswer answer) const
    {
        std::set<int> scales;
        for (const auto &[doubt, said] : doubts) {
            if (said == answer)
                scales.insert(doubt.begin(), doubt.end());
        }
        return scales;
    }
};

// A question the owed clearing waits for, and what to tell when it is not
// answered.
struct Undecided
{
    enum class To {
        Outcome,      // Answers::doubts, a question a doubt
        Split,        // Answers::split
        Apart,        // Answers::apart, asked through ClearApart
        Departments,  // Answers::saidNone
    };
    // One question a doubt (Outcome), else one.
    struct Asked
    {
        std::set<int> scales;
        ClearedQuestion question;
    };
    std::vector<Asked> questions;
    QString refusal;
    To to = To::Outcome;
    // Apart: what the scales read now, as a batch run writes it to its log.
    QString figures;
    // Departments: those the question names.
    std::set<int> departments;
};

// What the owed closings left on the scales, with the user's answers so
// far; empty *undecided and *refusal when it is settled (owed then tells
// what to take off), else the question to ask or why nothing can be stored.
struct OwedSettled
{
    std::optional<OwedOnScales> owed;
    Undecided undecided;
    QString refusal;
    // Settled by clearing anyway: what cannot be parted is stored apart.
    bool apart = false;
    // What the scales' own figures settled without asking, to be told.
    QString decided;
    // The scales the user's answer settled, as cleared and as still holding.
    std::set<int> answeredCleared;
    std::set<int> answeredHeld;
    // What the figures decided, for the log: a warning where they overruled
    // a person's word, else news.
    QString logged;
    bool wordOverruled = false;
};

// The scales of the parts that are held one way, all together.
std::set<int> scalesWhere(const std::vector<PartScales> &parts, std::set<int> PartScales::*held)
{
    std::set<int> scales;
    for (const PartScales &p : parts)
        scales.insert((p.*held).begin(), (p.*held).end());
    return scales;
}

// Why the figures just read cannot be stored as meant; empty when they can.
// T422 products and machines cleared apart hold different days.
QString distrustOf(Database &db, const Plan &plan, const std::optional<OwedOnScales> &owed, bool partly = false)
{
    QString distrust =
        readingDistrust(db, plan.family,
                        !departmentsRead(db, plan.family, true).empty() && plan.kinds.contains(QStringLiteral("Reparto")),
                        plan.family == rq740ol::ScaleFamily::T422 && (partly || (owed && owed->PartlyCleared())));
    // The family's grand total counts the sales of a department no network
    // leads a reading to: where the figures do not add up, say which may be.
    if (const QStringList off = distrust.isEmpty() ? QStringList() : departmentsOffNetwork(db, plan.family);
        !off.isEmpty())
        distrust += LoadResString(kStrOffNetwork).arg(words::familyName(plan.family), off.join(QStringLiteral(", ")));
    return distrust;
}

// The rollback of a reading took the readers' log rows with it; the
// driver's messages stay.
void writeLogAgain(Database &db, const std::vector<LogEntry> &written)
{
    for (const LogEntry &row : written)
        ulvo::WriteLog(db, row.isError, row.stamp, row.command, row.message);
}

// Why a failed reading failed, as it wrote it in the transmission log: its
// last error row (the driver's answer, or what spoiled its result file).
QString ReadingCause(const std::vector<LogEntry> &written)
{
    for (auto row = written.rbegin(); row != written.rend(); ++row) {
        if (!row->isError)
            continue;
        QStringList lines;
        for (const QString &line : row->message.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        }
        return row->command.trimmed() + QStringLiteral(": ") + lines.join(QStringLiteral("; "));
    }
    return QString();
}

// What the owed closings' clearings left on the scales, as the reading of
// the closing under way tells it: the runs, with what the scales' own
// figures prove of them (OwedOnScales::Judge), and what the judge reads.
struct OwedFacts
{
    OwedOnScales owed;
    ScaleFigures figures;
    // A closing of the chain after its first may have been stored apart, as
    // far as a repair could tell: its rows may hold what the earlier ones
    // left on the scales or not, so no figure compares with what they
    // stored, no answer can be checked, and only the way out is left (the
    // owed closing whose standing is not known).
    std::optional<QString> untoldApart = std::nullopt;
};

// The judge's figures of the reading just made (of the machine totals alone
// with machinesOnly: the rest of the reading is not of now; none but what
// the closings stored without read).
ScaleFigures FiguresOf(Database &db, const Plan &plan, const PendingClearing &pending, bool machinesOnly, bool read)
{
    ScaleFigures figures;
    figures.readsMachines = plan.kinds.contains(QStringLiteral("Macchina"));
    figures.machinesOnly = machinesOnly;
    figures.readNow = read;
    const QStringList kinds = plan.kinds;
    figures.keys = [&db, kinds, pending](const std::vector<StoredPlace> &places) {
        return compareKeys(db, kinds, pending, places);
    };
    figures.totals = [&db, kinds, pending](const std::vector<StoredPlace> &places) {
        return owedFigures(db, kinds, pending, places);
    };
    figures.products = [&db, pending](const std::vector<StoredPlace> &places) {
        return owedProducts(db, pending, places);
    };
    if (figures.readsMachines) {
        figures.stored = storedMachines(db, pending);
        if (read)
            figures.read = receivedMachines(db);
    }
    // Only a reading of products and machines of now compares them.
    if (plan.family == rq740ol::ScaleFamily::T422 && read && !machinesOnly)
        figures.productsMachinesDiffer = !readingDistrust(db, plan.family, false, false).isEmpty()
            && readingDistrust(db, plan.family, false, true).isEmpty();
    return figures;
}

OwedFacts ReadOwed(Database &db, const Plan &plan, const PendingClearing &pending, const std::vector<ClearingRun> &runs,
                   bool machinesOnly = false, bool read = true)
{
    // A closing after the chain's first whose standing apart is not known:
    // every run not known, so that what the scales hold of every place goes
    // apart whole, nothing taken off, and no figure judges.
    const auto untold = pending.untoldApart.upper_bound(0);
    const bool judged = untold == pending.untoldApart.end();
    std::vector<ClearingRun> told = runs;
    if (!judged) {
        for (ClearingRun &run : told) {
            for (auto &[scale, outcome] : run.scales)
                outcome = RunOutcome::Unknown;
        }
    }
    OwedFacts facts{OwedOnScales(pending, std::move(told), storedPlaces(db, plan.kinds, pending)),
                    FiguresOf(db, plan, pending, machinesOnly, read)};
    if (judged)
        facts.owed.Judge(facts.figures);
    else
        facts.untoldApart = pending.stamps.value(*untold);
    return facts;
}

// What the owed closings need before the reading can be stored.
struct OwedVerdict
{
    enum class Is {
        Settled,       // stored as the runs (and the answers) say
        Apart,         // cleared anyway, what cannot be parted stored apart
        OfferApart,    // the way out, to be agreed
        Contradicted,  // an answer the figures contradict: refused
        AskOutcome,    // whether the scales of each doubt still hold the owed sales
        AskSplit,      // whether nothing was sold since a clearing that split them
    };
    Is is = Is::Settled;
    // The parts in doubt (Contradicted, AskOutcome, and the way out of a
    // clearing not known to have reached them), or split.
    std::vector<PartScales> parts;
    bool unknown = false;  // the parts are in doubt, not split
    // AskOutcome: the doubts to ask about; Contradicted: the one whose
    // answer the figures contradict.
    std::vector<Judgement> doubts;
    // Contradicted by the part the answered scales hold with others: the
    // figures, and the scales the answer named.
    std::optional<Judgement> holdContradicted;
    std::set<int> answeredHeld;
    // The way out alone, offered for T422 machines in doubt together.
    std::set<int> onlyWayOut;

    static OwedVerdict Of(Is is, std::vector<PartScales> parts = {}, bool unknown = false)
    {
        OwedVerdict verdict;
        verdict.is = is;
        verdict.parts = std::move(parts);
        verdict.unknown = unknown;
        return verdict;
    }
};

// The decisions on the owed closings, in one place: what the runs, the
// figures (OwedOnScales::Judge) and the user's answers settle, the answers
// applied to owed.
OwedVerdict Decide(const Plan &plan, OwedFacts &facts, const Answers &answers)
{
    using Is = OwedVerdict::Is;
    OwedOnScales &owed = facts.owed;
    // What cannot be parted: the scales may still be cleared, what they
    // hold stored apart, once the user agrees.
    const auto wayOut = [&](std::vector<PartScales> parts, bool unknown) {
        return OwedVerdict::Of(answers.apart ? Is::Apart : Is::OfferApart, std::move(parts), unknown);
    };
    if (facts.untoldApart)
        return wayOut(owed.Unknown(), true);
    if (!owed.Doubts().empty()) {
        std::vector<PartScales> unknown = owed.Unknown();
        if (answers.partly)
            return wayOut(std::move(unknown), true);
        std::vector<Judgement> ask;
        for (const Judgement &doubt : owed.Doubts()) {
            // T422 machines read their own totals, but their department's
            // products together: a word on all of them may be true of none,
            // and a word on one that the products bear out neither way is
            // contradicted whichever it is.
            if (plan.family == rq740ol::ScaleFamily::T422 && !doubt.own && (doubt.scales.size() > 1 || doubt.fitsNone)) {
                OwedVerdict verdict = wayOut(std::move(unknown), true);
                verdict.onlyWayOut = doubt.scales;
                return verdict;
            }
            const auto said = answers.doubts.find(doubt.scales);
            if (said == answers.doubts.end() || said->second == ClearedAnswer::Unknown) {
                ask.push_back(doubt);
                continue;
            }
            if (said->second == ClearedAnswer::Partly)
                return wayOut(std::move(unknown), true);
            // An answer the figures contradict is never stored.
            if (said->second == ClearedAnswer::StillOnScales && doubt.say == FiguresSay::Cleared) {
                OwedVerdict verdict = OwedVerdict::Of(Is::Contradicted, std::move(unknown), true);
                verdict.doubts = {doubt};
                return verdict;
            }
        }
        if (!ask.empty()) {
            OwedVerdict verdict = OwedVerdict::Of(Is::AskOutcome, std::move(unknown), true);
            verdict.doubts = std::move(ask);
            return verdict;
        }
        for (const Judgement &doubt : std::vector<Judgement>(owed.Doubts()))
            owed.Assume(doubt.scales, answers.doubts.at(doubt.scales) == ClearedAnswer::Cleared
                                          ? RunOutcome::SaidCleared
                                          : RunOutcome::SaidNotCleared);
        // Nor one the part they hold with others contradicts.
        const std::set<int> held = answers.Said(ClearedAnswer::StillOnScales);
        if (!held.empty()) {
            if (std::optional<Judgement> contradicted = owed.HoldContradicted(facts.figures, held)) {
                OwedVerdict verdict = OwedVerdict::Of(Is::Contradicted, std::move(unknown), true);
                verdict.holdContradicted = std::move(contradicted);
                verdict.answeredHeld = held;
                return verdict;
            }
        }
    }
    std::vector<PartScales> split = owed.Split();
    if (split.empty())
        return {};
    // Some scales were cleared and others not: what the readings of several
    // scales hold cannot be parted by scale, unless nothing was sold since.
    const std::optional<bool> nothingSold =
        owed.NothingSoldSince(facts.figures.readsMachines, facts.figures.stored, facts.figures.read);
    if (nothingSold ? *nothingSold : answers.split == ClearedAnswer::StillOnScales)
        return {};
    if (!nothingSold && !answers.split)
        return OwedVerdict::Of(Is::AskSplit, std::move(split));
    return wayOut(std::move(split), false);
}

// What the scales hold now of the places that cannot be parted, as the
// user reads it on the scales: the figures of the parts, and each scale's
// own machine totals where the family reads them.
QString FiguresApart(Database &db, const Plan &plan, const PendingClearing &pending, const OwedFacts &facts)
{
    std::vector<StoredPlace> places;
    for (const PlaceHeld &h : facts.owed.PlacesHeldApart()) {
        if (h.held == Held::Apart)
            places.push_back(h.place);
    }
    // The machine totals last read are the family's only when it reads them.
    return words::figuresRead(owedFigures(db, plan.kinds, pending, places),
                              facts.figures.readsMachines ? receivedMachines(db) : std::vector<MachineFigures>());
}

// The stamps of the owed closings (their indices), in order; none: the first.
QStringList StampsOf(const PendingClearing &pending, const std::set<int> &closings)
{
    QStringList stamps;
    for (const int closing : closings)
        stamps.append(pending.stamps.value(closing));
    return stamps.isEmpty() ? QStringList{pending.stamp} : stamps;
}

// The owed closings of the places of scales in doubt that stored some of
// their sales, as the texts name them: a closing that stored nothing of a
// scale is none it could still hold.
QStringList ClosingsOf(const PendingClearing &pending, const OwedOnScales &owed, const std::vector<PartScales> &parts,
                       const std::set<int> &scales)
{
    std::set<int> closings;
    for (const PartScales &p : parts) {
        if (std::any_of(p.unknown.begin(), p.unknown.end(),
                        [&](int s) { return scales.contains(s) && !owed.Empty(p.place.closing, s); }))
            closings.insert(p.place.closing);
    }
    return StampsOf(pending, closings);
}

// The figures overrule what a person said of the scales: a warning, not news.
bool WordOverruled(const Judgement &j)
{
    return j.overruled && WeightOf(*j.overruled) == Weight::Word;
}

// The verdict in words: why nothing is stored yet, and what to ask.
OwedSettled Tell(Database &db, const Plan &plan, const PendingClearing &pending, OwedFacts facts,
                 const OwedVerdict &verdict, const Answers &answers)
{
    using Is = OwedVerdict::Is;
    const QString title = titleOf(plan.family);
    const auto ids = [&](std::set<int> PartScales::*held) {
        return scaleIds(db, plan.family, scalesWhere(verdict.parts, held));
    };
    const auto idsOf = [&](const std::set<int> &scales) { return scaleIds(db, plan.family, scales); };
    // A verdict on no place of its own (the figures left scales in doubt
    // that no stored place still names) speaks of the first owed closing.
    const QString stamp = verdict.parts.empty() ? pending.stamp : verdict.parts.front().stamp;
    // What a doubt's closings stored on its scales and what they read now;
    // of one withdrawn, what its own figures cannot tell and the keys read
    // with others prove.
    const auto known = [&](const Judgement &doubt) {
        const QString text = words::outcomeKnown(
            ClosingsOf(pending, facts.owed, verdict.parts, doubt.scales), idsOf(doubt.scales),
            words::figures(doubt.figures), doubt.comparable, doubt.withdrawn ? FiguresSay::Nothing : doubt.say,
            doubt.keys, doubt.alongside.empty() ? QStringList() : idsOf(doubt.alongside));
        return doubt.withdrawn ? text
                + words::withdrawn(doubt, idsOf, StampsOf(pending, doubt.togetherClosings),
                                   g_closingBy == ClosingBy::Window)
                               : words::withAside(text, words::overruled(doubt, idsOf));
    };
    OwedSettled settled;
    switch (verdict.is) {
    case Is::Settled: break;
    case Is::Apart: settled.apart = true; break;
    case Is::OfferApart: {
        QString situation = facts.untoldApart
            ? words::situationUntoldApart(*facts.untoldApart, pending.stamp, ids(&PartScales::unknown))
            : verdict.unknown ? words::situationPartly(stamp, ids(&PartScales::unknown))
                              : words::situationSplit(stamp, ids(&PartScales::cleared), ids(&PartScales::notCleared));
        if (!verdict.onlyWayOut.empty())
            situation += words::onlyWayOut(idsOf(verdict.onlyWayOut));
        // What the figures said against an earlier word or presumption
        // comes first: the way out follows from it.
        QStringList against;
        for (const Judgement &doubt : facts.owed.Doubts()) {
            if (doubt.withdrawn || doubt.overruled)
                against.append(known(doubt));
        }
        if (!against.isEmpty())
            situation = against.join(QLatin1Char(' ')) + QLatin1Char(' ') + situation;
        settled.refusal = words::apartRefused(title, situation, fromScambo(), fromUlvo95());
        // A scale's own machine totals are exact unless nobody knows whether
        // the clearing reached it: then they mix the owed sales with the new.
        std::set<int> machinesApart;
        for (const PlaceHeld &h : facts.owed.PlacesHeldApart()) {
            if (h.held == Held::Apart && h.place.scale != kTogether)
                machinesApart.insert(h.place.scale);
        }
        const QStringList unknownMachines = machinesApart.empty() ? QStringList() : idsOf(machinesApart);
        const QString figuresRead = FiguresApart(db, plan, pending, facts);
        // What goes apart is what the scales may still hold of the earliest
        // closing in doubt or split: never one their figures proved cleared.
        std::optional<int> earliest;
        for (const PartScales &p : verdict.parts) {
            if (!earliest || p.place.closing < *earliest)
                earliest = p.place.closing;
        }
        const QString apartSince = earliest ? pending.stamps.value(*earliest) : pending.stamp;
        settled.undecided.questions = {{{}, {words::apartQuestion(title, situation, figuresRead, apartSince,
                                                                  words::apartMachines(facts.figures.readsMachines,
                                                                                       unknownMachines))}}};
        settled.undecided.refusal = settled.refusal;
        settled.undecided.to = Undecided::To::Apart;
        settled.undecided.figures = words::apartFigures(title, situation, figuresRead);
        break;
    }
    case Is::Contradicted: {
        if (verdict.holdContradicted) {
            const Judgement &j = *verdict.holdContradicted;
            settled.refusal = words::holdContradicted(title, idsOf(verdict.answeredHeld), idsOf(j.scales), j,
                                                      StampsOf(pending, j.closings));
        } else {
            settled.refusal = words::stillContradicted(title, known(verdict.doubts.front()));
        }
        break;
    }
    case Is::AskOutcome: {
        QStringList knowns;
        std::size_t scales = 0;
        std::set<int> before;
        // Were they cleared, the scales that would still hold the closings
        // beside them, once all of them sold since: "No" then leads to the
        // way out, as no store can part the two.
        const auto holdersBeside = [&](const Judgement &doubt) {
            OwedOnScales ifCleared = facts.owed;
            ifCleared.Assume(doubt.scales, RunOutcome::SaidCleared);
            const std::vector<PartScales> split = ifCleared.Split();
            if (split.empty()
                || ifCleared.NothingSoldSince(facts.figures.readsMachines, facts.figures.stored, facts.figures.read)
                       .value_or(true))
                return QStringList();
            return idsOf(scalesWhere(split, &PartScales::notCleared));
        };
        for (const Judgement &doubt : verdict.doubts) {
            const QString said = known(doubt);
            knowns.append(said);
            scales += doubt.scales.size();
            // A box after others says that Annulla drops their answers.
            QString question = words::outcomeQuestion(title, said, doubt.say, idsOf(doubt.scales),
                                                      !doubt.alongside.empty(), holdersBeside(doubt));
            if (!before.empty())
                question += words::annulDrops(idsOf(before));
            before.insert(doubt.scales.begin(), doubt.scales.end());
            // A presumption withdrawn leaves both answers open.
            settled.undecided.questions.push_back(
                {doubt.scales,
                 {question, doubt.say != FiguresSay::Same || doubt.withdrawn || doubt.onWord,
                  doubt.say != FiguresSay::Cleared}});
        }
        settled.refusal = words::outcomeRefused(title, knowns.join(QLatin1Char(' ')), fromUlvo95(),
                                                scales == 1 && !verdict.doubts.front().scales.contains(kUnlistedScales),
                                                verdict.doubts.size() > 1);
        settled.undecided.refusal = settled.refusal;
        break;
    }
    case Is::AskSplit: {
        const QStringList cleared = ids(&PartScales::cleared);
        const QStringList notCleared = ids(&PartScales::notCleared);
        settled.refusal = words::partlyCleared(title, stamp, cleared, notCleared, fromScambo(), fromUlvo95());
        settled.undecided.questions = {{{}, {words::partlyClearedQuestion(title, stamp, cleared, notCleared)}}};
        settled.undecided.refusal = settled.refusal;
        settled.undecided.to = Undecided::To::Split;
        break;
    }
    }
    // What the figures settled without asking is told with what was stored,
    // and kept in the log.
    QStringList proofs;
    for (const Judgement &j : facts.owed.Judged()) {
        proofs.append(words::judged(j, idsOf, StampsOf(pending, j.closings)));
        settled.wordOverruled = settled.wordOverruled || WordOverruled(j);
    }
    if (!proofs.isEmpty())
        settled.decided = words::decided(title, proofs);
    settled.logged = settled.decided;
    // A refusal says first what the figures decided: the rest follows from it.
    if (!settled.decided.isEmpty() && !settled.refusal.isEmpty()) {
        settled.refusal = settled.decided + QLatin1Char('\n') + settled.refusal;
        settled.undecided.refusal = settled.refusal;
    }
    if (verdict.is == Is::Settled || verdict.is == Is::Apart) {
        settled.answeredCleared = answers.Said(ClearedAnswer::Cleared);
        settled.answeredHeld = answers.Said(ClearedAnswer::StillOnScales);
    }
    settled.owed.emplace(std::move(facts.owed));
    return settled;
}

// The owed closings against the reading just made: read, decided, told.
OwedSettled SettleOwed(Database &db, const Plan &plan, const PendingClearing &pending,
                       const std::vector<ClearingRun> &runs, const Answers &answers)
{
    OwedFacts facts = ReadOwed(db, plan, pending, runs);
    const OwedVerdict verdict = Decide(plan, facts, answers);
    return Tell(db, plan, pending, std::move(facts), verdict, answers);
}

// What a closing did, kept up to date as it goes, so that an error that
// stops it leaves what it had done for its caller.
struct Closed
{
    bool stored = false;   // its totals were stored
    bool cleared = false;  // and the scales cleared
    QString done;          // that it stored and cleared, when it has nothing else to tell
    Undecided undecided;   // of a retry: the question its owed clearing waits for
    // A failed reading or an error stopped it before anything was stored:
    // what to tell where the store asks to be told of a failed closing.
    QString unread;
    // unread names what stopped it (an error, not the scales' answer).
    bool unreadNamed = false;
    // Its scales were left cleared in part with nothing kept to part them,
    // or not known to be cleared (see DayOutcome::leftSplit).
    bool leftSplit = false;
    // Of them, refused because only the way out is left (see DayOutcome::wayOutRefused).
    bool wayOutRefused = false;
    // Refused for a person's answer or the way out, which nobody gave: no
    // fault stopped it.
    bool awaitsAnswer = false;
    bool clockBehind = false;  // refused: the clock is behind the latest closing
    // The figures overruled what a person said (see DayOutcome::wordOverruled).
    bool wordOverruled = false;
};

// Right after a clearing whose answers left scales not known, the machine
// totals read again: the runs of the closing of stamp that a scale's own
// counters prove (they fell below what it held: cleared). None when they
// could not be read. The facts stay for the questions that follow.
std::map<std::pair<QString, int>, RunOutcome> ProvedAtOnce(Database &db, const Plan &plan, const QString &stamp,
                                                           std::optional<PendingClearing> &pending,
                                                           std::optional<OwedFacts> &facts)
{
    std::map<std::pair<QString, int>, RunOutcome> proved;
    bool read = false;
    try {
        read = plan.machines && plan.machines(stamp);
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
    }
    if (!(pending = pendingClearing(db, plan.family)))
        return proved;
    // Unread, they still tell which scales the closings stored nothing of.
    facts.emplace(ReadOwed(db, plan, *pending, clearingRuns(db, pending->stamps), true, read));
    for (const ClearingRun &run : facts->owed.Runs()) {
        for (const auto &[scale, outcome] : run.scales) {
            if (run.stamp == stamp && Settled(outcome) != RunOutcome::Unknown)
                proved[{run.part, scale}] = outcome;
        }
    }
    return proved;
}

// Right after a clearing whose answers left scales not known, under the same
// closing lock: what a scale's own machine totals read now prove of it is
// taken (see OwedOnScales::Judge); the others are the user's word, scale by
// scale, while the scales still hold only the closing just stored beside
// what they sell meanwhile. Unanswered (or in a batch run), they stay
// unknown. proved: what the figures decided; overruled: set when they
// overruled a person's word. Throws OutcomeNotRecorded.
void SettleAtOnce(Database &db, const Plan &plan, const QString &stamp, ClearingJournal &journal, const AskCleared &ask,
                  QString &proved, bool &overruled)
{
    std::optional<PendingClearing> pending;
    std::optional<OwedFacts> facts;
    journal.Settle(ProvedAtOnce(db, plan, stamp, pending, facts));
    if (facts) {
        QStringList proofs;
        bool wordOverruled = false;
        for (const Judgement &j : facts->owed.Judged()) {
            proofs.append(words::judged(j, [&](const std::set<int> &scales) { return scaleIds(db, plan.family, scales); },
                                        StampsOf(*pending, j.closings)));
            wordOverruled = wordOverruled || WordOverruled(j);
        }
        if (!proofs.isEmpty()) {
            proved = words::decided(titleOf(plan.family), proofs);
            ulvo::WriteLog(db, wordOverruled, stamp, LoadResString(plan.jobString), proved + QStringLiteral("\r\n"));
        }
        overruled = overruled || wordOverruled;
    }
    if (!ask)
        return;
    std::map<std::pair<QString, int>, RunOutcome> settled;
    std::set<int> answered;
    for (const int scale : journal.Unknown()) {
        const QString named = scaleList(db, plan.family, {scale});
        // Its own figures, where it reads them.
        Judgement doubt;
        // The closings it may still hold: asked about those alone, never
        // about one that stored nothing on it.
        QStringList holds{stamp};
        if (facts) {
            for (const Judgement &j : facts->owed.Doubts()) {
                if (j.own && j.scales == std::set<int>{scale})
                    doubt = j;
            }
            std::set<int> closings;
            for (const PartScales &p : facts->owed.Unknown()) {
                if (p.unknown.contains(scale) && !facts->owed.Empty(p.place.closing, scale))
                    closings.insert(p.place.closing);
            }
            if (closings.empty())
                continue;
            holds = StampsOf(*pending, closings);
        }
        const QString figures = doubt.comparable
            ? words::scaleFigures(QString::number(scale), words::figures(doubt.figures), doubt.say, doubt.keys)
            : QString();
        // A box after others says that Annulla keeps their answers.
        QString question =
            words::scaleQuestion(titleOf(plan.family), words::closingList(holds), named, figures, doubt.say);
        if (!answered.empty())
            question += words::annulKeeps(scaleIds(db, plan.family, answered));
        const ClearedAnswer answer = ask(plan.family, {question, doubt.say != FiguresSay::Same});
        if (answer != ClearedAnswer::StillOnScales && answer != ClearedAnswer::Cleared)
            break;
        answered.insert(scale);
        // The scale's word holds for every part of it this clearing reached.
        settled[{QString(), scale}] = answer == ClearedAnswer::Cleared ? RunOutcome::SaidCleared : RunOutcome::SaidNotCleared;
    }
    journal.Settle(settled);
}

// Whether what the scales the clearing did not reach hold may be read as
// the remainder of the owed closings: the machine totals tell whether any
// scale sold since; a family without them has the user say so (no ask, or
// any other answer: no). answers receives the user's word.
bool MayKeepRemainder(Database &db, const Plan &plan, const PendingClearing &pending,
                      const std::vector<ClearingRun> &runs, const AskCleared &ask, Answers &answers)
{
    if (plan.kinds.contains(QStringLiteral("Macchina")))
        return true;
    const OwedOnScales owed(pending, runs, storedPlaces(db, plan.kinds, pending));
    const std::vector<PartScales> split = owed.Split();
    if (split.empty() || !owed.Unknown().empty() || !ask)
        return false;
    answers.split = ask(plan.family, {words::remainderQuestion(
                                         titleOf(plan.family), words::closingList(pending.stamps),
                                         scaleIds(db, plan.family, scalesWhere(split, &PartScales::cleared)),
                                         scaleIds(db, plan.family, scalesWhere(split, &PartScales::notCleared)))});
    return answers.split == ClearedAnswer::StillOnScales;
}

// The family read again and what is left of the owed closings kept as their
// remainder, in one transaction, when the owed closings are settled by it;
// the parts kept and the scales holding each (none when nothing was kept).
std::map<QString, std::set<int>> KeepRemainder(Database &db, const Plan &plan, const QString &stamp,
                                               const PendingClearing &pending, const std::vector<ClearingRun> &runs,
                                               const Answers &answers)
{
    std::vector<LogEntry> written;
    std::map<QString, std::set<int>> kept;
    bool committed = false;
    {
        const KeepLogRows keep(written);
        try {
            const PagesInMemory inMemory(db);
            DbTransaction transaction(db);
            refuseForeignObjects(db);
            for (const Reading &reading : plan.readings) {
                if (!reading(stamp))
                    throw Error(LoadResString(kStrFailed));
            }
            const OwedSettled owed = SettleOwed(db, plan, pending, runs, answers);
            const QString distrust = distrustOf(db, plan, owed.owed);
            if (!owed.refusal.isEmpty() || !distrust.isEmpty())
                throw Error(owed.refusal + distrust);
            kept = owed.owed->Remainders();
            for (const auto &[part, scales] : kept)
                keepRemainder(db, plan.kinds, plan.family, stamp, part, scales);
            transaction.commit();
            committed = true;
        } catch (const Error &e) {
            qWarning("%s", qPrintable(e.detail()));
            kept.clear();
        }
    }
    if (!committed)
        writeLogAgain(db, written);
    return kept;
}

// Right after a clearing that reached some of the family's scales and not
// others, under the same closing lock: the family is read again, and when no
// scale has sold since (the machine totals prove it, else the user says so,
// asked before the reading), what is read of the parts the clearing split is
// exactly what the other scales still hold of the owed closings: it is kept
// as their remainder, which the retry of the clearing takes off whatever is
// sold meanwhile. Returns what to tell the user when it was kept; empty when
// nothing could be kept (a retry after more sales then cannot part the
// reading, and says so).
QString TakeRemainder(Database &db, const Plan &plan, const QString &stamp, const AskCleared &ask)
{
    const std::optional<PendingClearing> pending = pendingClearing(db, plan.family);
    if (!pending)
        return {};
    const std::vector<ClearingRun> runs = clearingRuns(db, pending->stamps);
    Answers answers;
    if (!MayKeepRemainder(db, plan, *pending, runs, ask, answers))
        return {};
    const std::map<QString, std::set<int>> kept = KeepRemainder(db, plan, stamp, *pending, runs, answers);
    if (kept.empty())
        return {};
    std::set<int> holding;
    for (const auto &[part, scales] : kept)
        holding.insert(scales.begin(), scales.end());
    return words::remainderKept(scaleIds(db, plan.family, holding), words::closingList(pending->stamps));
}

// A closing under way, phase by phase: what its beginning settled, what its
// store did, what its clearing left; each phase reads what the ones before
// it wrote here.
struct Closing
{
    Closing(const Plan &p, bool r)
        : plan(p)
        , retry(r)
        , job(LoadResString(p.jobString))
        , title(titleOf(p.family))
    {
    }

    const Plan &plan;
    const bool retry;
    const QString job;
    const QString title;

    // Begin: the closing lock, held to the end; the owed chain and what the
    // clearings of its closings did, scale by scale, as the driver answered
    // (a run cut short by a stop learns it from the answer the driver left,
    // before any run of this closing replaces it); the stamp.
    std::optional<rq740ol::ClosingLock> lock;
    std::optional<PendingClearing> pending;
    std::vector<ClearingRun> runs;
    QString stamp;

    // Store: the readers' log rows, written again after a rollback; why
    // nothing was stored; the first closing still owed once this one is
    // stored (its journal row, written with the totals, owes the clearing
    // until the scales confirm it); the T422 products read; cleared anyway,
    // the closing that holds apart what could not be parted.
    std::vector<LogEntry> written;
    QString failure;
    std::exception_ptr busy;
    QString distrust;
    QString undecided;
    QString owedSince;
    std::map<int, std::set<int>> productsRead;
    QString apartStamp;
    std::set<int> apartScales;
    // The closing stores some figure: the reports show it.
    bool sold = true;
    // What the scales' figures settled of the owed closings without asking;
    // the scales the user's answer settled, and whether it said cleared.
    QString decided;
    std::set<int> answeredCleared;
    std::set<int> answeredHeld;
    // The departments no reading reached that the user said the scales hold
    // nothing of: noted with the totals, and told.
    std::set<int> saidNone;

    // Clear: what the scales were left with.
    struct Left
    {
        std::set<int> unknown;     // not known to be cleared
        std::set<int> uncleared;   // not cleared, while others were
        std::set<int> notCleared;  // the clearing refused
        QString kept;              // the remainder kept of the uncleared (what to tell)
        QString unrecorded;        // why the outcome is not on record
        QString proved;            // what the scales' own figures settled at once
        bool databaseFailed = false;
    } left;

    // The closing's failure row and text, its result.
    int Refuse(Database &db, const QString &at, const QString &text) const
    {
        ulvo::WriteLog(db, true, at, job, text + QStringLiteral("\r\n"));
        tell(text);
        return plan.failedBit;
    }
    // The closing whose clearing runs now: the one apart, when there is one,
    // whose clearing takes the closing before it off too.
    const QString &Cleared() const { return apartStamp.isEmpty() ? stamp : apartStamp; }
};

// Begin: the closing lock; a department another family's readings own is
// refused (what a clearing removes must have been read); the owed chain,
// refused to a closing and required by a retry; the clock; the stamp. A
// result when the closing ends here.
std::optional<int> Begin(Database &db, Closing &c, Closed &out)
{
    try {
        c.lock.emplace();
    } catch (const Error &e) {
        return c.Refuse(db, rq740ol::JobStamp(), LoadResString(kStrLockRefused).arg(c.title, e.message()));
    }
    try {
        for (const auto &[department, families] : departmentsOfSeveralFamilies(db, c.plan.family))
            return c.Refuse(db, rq740ol::JobStamp(),
                            LoadResString(kStrSeveralFamilies).arg(c.title).arg(department).arg(families));
        c.pending = pendingClearing(db, c.plan.family);
        if (c.pending) {
            c.runs = clearingRuns(db, c.pending->stamps);
            learnFromDriverFolder(db, c.runs);
        }
        // A stamp after the latest one would lie in the future.
        if (const ClockCheck clock = CheckClock(db, c.title); clock.is == ClockCheck::Is::Behind) {
            out.clockBehind = true;
            return c.Refuse(db, rq740ol::JobStamp(), clock.text);
        }
        c.stamp = NewStamp(db, c.pending ? c.pending->stamps : QStringList());
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        if (DbError::IsBusy(e))
            throw;
        return c.Refuse(db, rq740ol::JobStamp(), LoadResString(kStrLockRefused).arg(c.title, e.message()));
    }
    if (c.pending && !c.retry)
        return c.Refuse(db, c.stamp, LoadResString(kStrRefused).arg(c.title, c.pending->stamp));
    if (!c.pending && c.retry) {
        out.cleared = true;
        return kClosed;
    }
    return std::nullopt;
}

// Store, inside the transaction, once the readings are in: what was stored
// already and the scales still hold is taken off (only the rest is new), or
// what cannot be parted goes whole under a closing of its own marked apart;
// what was settled of the owed closings' clearings is recorded with it.
void StoreReading(Database &db, Closing &c, const OwedSettled &owed, const Answers &answers)
{
    const Plan &plan = c.plan;
    c.owedSince = c.pending ? c.pending->stamp : c.stamp;
    step(LoadResString(kStrStoring));
    if (plan.family == rq740ol::ScaleFamily::T422)
        c.productsRead = totals::productsRead(db);
    if (c.pending && owed.apart) {
        const std::vector<PlaceHeld> held = owed.owed->PlacesHeldApart();
        subtractStored(db, plan.kinds, *c.pending, c.stamp, held);
        c.apartStamp = NewStamp(db, {c.stamp});
        moveApart(db, plan.kinds, plan.family, c.apartStamp, held);
        c.apartScales = owed.owed->ScalesApart();
        markApart(db, c.apartStamp, c.pending->stamps, scaleList(db, plan.family, c.apartScales));
    } else if (c.pending) {
        // A reading that is exactly what is left of the owed closings is
        // kept as their remainder before it goes.
        for (const auto &[part, scales] : owed.owed->Remainders())
            keepRemainder(db, plan.kinds, plan.family, c.stamp, part, scales);
        subtractStored(db, plan.kinds, *c.pending, c.stamp, owed.owed->PlacesHeld());
    }
    if (c.pending) {
        recordRuns(db, owed.owed->Runs());
        // A part recorded as a whole goes by the word on every scale.
        journalSettled(db, *c.pending,
                       !answers.Said(ClearedAnswer::Cleared).empty() && answers.Said(ClearedAnswer::StillOnScales).empty());
    }
    c.sold = readingHoldsFigures(db, plan.kinds, c.stamp);
    noteDepartments(db, plan.family, c.saidNone);
    plan.appends(c.stamp);
    journalStored(db, plan.family, c.stamp);
    if (!c.apartStamp.isEmpty()) {
        storeVatRates(db, c.apartStamp);
        journalStored(db, plan.family, c.apartStamp);
    }
}

// Store: the readings and the appends in one transaction, committed only
// when every reading succeeded, the owed closings are settled (else, of a
// retry, out.undecided says what to ask) and the figures keep what the
// records mean (else the scales keep them).
void Store(Database &db, Closing &c, const Answers &answers, Closed &out)
{
    const KeepLogRows keep(c.written);
    try {
        const PagesInMemory inMemory(db);
        DbTransaction transaction(db);
        // Held for writing from here: no index or trigger can come now that
        // the check does not see.
        refuseForeignObjects(db);
        const bool read = std::all_of(c.plan.readings.begin(), c.plan.readings.end(),
                                      [&](const Reading &reading) { return reading(c.stamp); });
        if (!read)
            return;
        OwedSettled owed;
        if (c.pending)
            owed = SettleOwed(db, c.plan, *c.pending, c.runs, answers);
        c.distrust = distrustOf(db, c.plan, owed.owed);
        // Figures that keep their relations but for what the user's word
        // makes of them (T422: products and machines held alike) refuse the
        // word, not the reading.
        if (const std::set<int> held = answers.Said(ClearedAnswer::StillOnScales);
            !c.distrust.isEmpty() && !held.empty() && distrustOf(db, c.plan, owed.owed, true).isEmpty()) {
            c.undecided = words::answerDistrusted(
                c.title, LoadResString(kStrAnswerYes).arg(words::stillHold(scaleIds(db, c.plan.family, held))),
                c.distrust);
            c.distrust.clear();
            return;
        }
        if (!c.distrust.isEmpty())
            return;
        // A department no reading reached has its sales cleared unread:
        // named before anything is stored or cleared, and the clearing asks.
        if (const std::set<int> unread = departmentsUnread(db, c.plan.family, c.plan.kinds); !unread.empty()) {
            if (answers.saidNone != unread) {
                const QStringList names = departmentNames(db, unread);
                const QString family = words::familyName(c.plan.family);
                c.undecided = words::offNetworkRefused(c.title, names, family, fromUlvo95());
                out.undecided.questions = {{{}, {words::offNetworkQuestion(c.title, names, family)}}};
                out.undecided.refusal = c.undecided;
                out.undecided.to = Undecided::To::Departments;
                out.undecided.departments = unread;
                return;
            }
            c.saidNone = unread;
        }
        if (!owed.refusal.isEmpty()) {
            c.undecided = owed.refusal;
            if (c.retry)
                out.undecided = owed.undecided;
            return;
        }
        StoreReading(db, c, owed, answers);
        transaction.commit();
        out.stored = true;
        c.decided = owed.decided;
        if (!owed.logged.isEmpty())
            ulvo::WriteLog(db, owed.wordOverruled, c.stamp, c.job, owed.logged + QStringLiteral("\r\n"));
        out.wordOverruled = out.wordOverruled || owed.wordOverruled;
        c.answeredCleared = owed.answeredCleared;
        c.answeredHeld = owed.answeredHeld;
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        c.failure = e.message();
        if (DbError::IsBusy(e))
            c.busy = std::current_exception();
    }
}

// Nothing stored: the readers' rows written again, and why it stopped told
// (the reading's own cause, figures not to be trusted, what the owed
// closings need, or a commit the disk refused), beside what the day's other
// closings did. Nothing can be written while another program holds the
// database: that error stops the day.
int NotStored(Database &db, Closing &c, Closed &out)
{
    if (c.busy)
        std::rethrow_exception(c.busy);
    writeLogAgain(db, c.written);
    // The user's answer is awaited: nothing to say yet.
    if (!out.undecided.questions.empty())
        return c.plan.failedBit;
    const QString cause = c.failure.isEmpty() ? ReadingCause(c.written) : c.failure;
    // Figures the closing cannot trust came through the link whole.
    const auto lastError =
        std::find_if(c.written.rbegin(), c.written.rend(), [](const LogEntry &row) { return row.isError; });
    const bool spoiled =
        c.failure.isEmpty() && (!c.distrust.isEmpty() || (lastError != c.written.rend() && lastError->spoiled));
    // A refusal of the owed closings' answers or figures is no fault of
    // the link or of the reading: it is the whole row.
    QString message;
    if (c.undecided.isEmpty() || spoiled || !cause.isEmpty())
        message = LoadResString(spoiled ? kStrReadingSpoiled : kStrFailed);
    if (!cause.isEmpty())
        message += QStringLiteral("\r\n") + cause;
    if (c.distrust.isEmpty() && c.undecided.isEmpty()) {
        out.unread = LoadResString(kStrFamilyNotClosed).arg(c.title, cause.isEmpty() ? LoadResString(kStrFailed) : cause);
        out.unreadNamed = !cause.isEmpty();
    }
    for (const QString &text : {c.distrust.isEmpty() ? QString() : LoadResString(kStrDistrust).arg(c.title, c.distrust),
                                c.undecided}) {
        if (text.isEmpty())
            continue;
        message += (message.isEmpty() ? QString() : QStringLiteral("\r\n")) + text;
        tell(text);
    }
    ulvo::WriteLog(db, true, c.stamp, c.job, message);
    return c.plan.failedBit;
}

// Clear: the scales, with every run on record; what the driver's answer did
// not tell is settled at once, while the scales hold no more than this
// closing beside what they sell meanwhile; scales left uncleared while
// others were have what they hold kept as the remainder, when it can be.
// The outcome goes on the journal row; when the database refuses it, the
// journal of the runs still says what each run cleared, and the next closing
// goes by it. An outcome of a run that cannot be recorded stops the day here
// (see Day::Stopped): nothing more is cleared.
void Clear(Database &db, Closing &c, Closed &out, const AskCleared &ask)
{
    const Plan &plan = c.plan;
    ClearingJournal journal(db, c.Cleared());
    out.cleared = ClearScales(db, plan.family, c.Cleared(), c.productsRead, &journal, &c.left.databaseFailed);
    if (!out.cleared && !journal.Unknown().empty()) {
        SettleAtOnce(db, plan, c.Cleared(), journal, ask, c.left.proved, out.wordOverruled);
        out.cleared = !c.left.databaseFailed && journal.ClearedWhole();
    }
    try {
        journalSet(db, c.Cleared(), {plan.family, out.cleared ? ClosingState::Cleared : ClosingState::ClearingRefused, {},
                                     QString(), QDateTime()});
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        c.left.unrecorded = e.message();
    }
    if (out.cleared)
        return;
    c.left.unknown = journal.Unknown();
    c.left.uncleared = journal.LeftUncleared();
    if (!c.left.unknown.empty())
        return;
    if (!c.left.uncleared.empty()) {
        c.left.kept = TakeRemainder(db, plan, c.Cleared(), ask);
        return;
    }
    // The scales the runs left as they were; none named: all of them.
    for (const ClearingRun &run : journal.Runs()) {
        for (const auto &[scale, outcome] : run.scales) {
            if (Settled(outcome) != RunOutcome::Cleared)
                c.left.notCleared.insert(scale);
        }
    }
}

// Tell: what the closing stored and what its clearing left, in one text (a
// closing that stored nothing is in no report, and is named in none), and
// its log row. Scales left cleared in part, with nothing kept to part them,
// or not known to be cleared, leave the family split (see DayOutcome).
int Tell(Database &db, const Closing &c, Closed &out)
{
    const Plan &plan = c.plan;
    const Closing::Left &left = c.left;
    QString text;
    if (out.cleared && !c.apartStamp.isEmpty()) {
        // A closing that stores nothing is named nowhere.
        text = c.sold ? scalesText(db, plan.family, c.apartScales, kStrApartStoredOne, kStrApartStored)
                            .arg(c.title, c.pending->stamp, c.stamp, scaleList(db, plan.family, c.apartScales),
                                 c.apartStamp)
                      : scalesText(db, plan.family, c.apartScales, kStrApartOnlyOne, kStrApartOnly)
                            .arg(c.title, c.pending->stamp, scaleList(db, plan.family, c.apartScales), c.apartStamp);
    } else if (out.cleared && c.pending && (!c.answeredCleared.empty() || !c.answeredHeld.empty())) {
        // After the user's answers: which scales' whole reading, or which part.
        QStringList said;
        for (const bool cleared : {true, false}) {
            const std::set<int> &scales = cleared ? c.answeredCleared : c.answeredHeld;
            if (!scales.empty())
                said.append(words::answerStored(c.title, c.pending->stamp, c.stamp, scaleIds(db, plan.family, scales),
                                                cleared));
        }
        text = said.join(QLatin1Char('\n'));
    } else if (out.cleared && c.pending) {
        text = c.sold ? LoadResString(kStrDifferenceStored).arg(c.title, c.pending->stamp, c.stamp)
                         : LoadResString(kStrNothingSinceCleared).arg(c.title, c.pending->stamp);
    }
    if (!out.cleared) {
        if (!left.unknown.empty()) {
            out.leftSplit = true;
            text = LoadResString(kStrStoredUnconfirmed).arg(c.title, c.owedSince) + QLatin1Char(' ')
                + words::leftUnknown(scaleIds(db, plan.family, left.unknown), fromUlvo95()) + QLatin1Char('\n')
                + LoadResString(kStrWayOutHint).arg(fromScambo());
        } else if (!left.uncleared.empty()) {
            out.leftSplit = left.kept.isEmpty();
            text = LoadResString(kStrStoredPartly).arg(c.title, c.owedSince) + QLatin1Char(' ')
                + (left.kept.isEmpty()
                       ? scalesText(db, plan.family, left.uncleared, kStrOneNotAnswered, kStrSomeNotAnswered)
                                 .arg(scaleList(db, plan.family, left.uncleared))
                             + QLatin1Char('\n') + LoadResString(kStrWayOutHint).arg(fromScambo())
                       : left.kept);
        } else {
            text = LoadResString(kStrNotCleared)
                       .arg(c.title, c.owedSince, words::named(scaleIds(db, plan.family, left.notCleared)));
        }
        if (!left.unrecorded.isEmpty())
            text += QStringLiteral("\n") + LoadResString(kStrOutcomeLost).arg(left.unrecorded);
    } else if (!left.unrecorded.isEmpty()) {
        text = LoadResString(kStrClearingNotRecorded).arg(c.title, c.owedSince, left.unrecorded);
    }
    // The person's word on the departments no reading reached, told and
    // kept in the log as what the closing went by.
    if (!c.saidNone.empty()) {
        const QString said =
            words::offNetworkSaidNone(c.title, departmentNames(db, c.saidNone), words::familyName(plan.family));
        tell(said);
        ulvo::WriteLog(db, false, c.stamp, c.job, said + QStringLiteral("\r\n"));
    }
    // What the figures decided comes first: the rest follows from it.
    for (const QString &decided : {c.decided, left.proved}) {
        if (!decided.isEmpty())
            text = text.isEmpty() ? decided : decided + QLatin1Char('\n') + text;
    }
    if (!text.isEmpty())
        tell(text);
    else
        out.done = c.sold ? LoadResString(kStrStoredAndCleared).arg(c.title, c.stamp)
                             : LoadResString(kStrNothingSoldCleared).arg(c.title);
    ulvo::WriteLog(db, false, c.stamp, c.job, LoadResString(kStrClosed));
    // A clearing the database stopped (a table missing, a file refusing a
    // write) is a step of the closing that failed, never a closing done.
    return left.databaseFailed ? plan.failedBit : kClosed;
}

// A closing, or with retry the owed clearing of the family, in its phases:
// begin, store, clear, tell; out says what it did, as it goes. What neither
// the driver nor the scales settle of an owed clearing takes answers;
// without them, nothing is stored, and out.undecided receives what to ask
// and what to tell when it is not answered. ask: for what a clearing that
// reached some scales and not others left on them (see TakeRemainder). A
// database that another program holds past the wait stops it with that
// error, nothing stored when it was not.
int Close(Database &db, const Plan &plan, bool retry, Closed &out, const Answers &answers = {},
          const AskCleared &ask = {})
{
    out = Closed();
    Closing closing(plan, retry);
    if (const std::optional<int> ended = Begin(db, closing, out))
        return *ended;
    Store(db, closing, answers, out);
    if (!out.stored)
        return NotStored(db, closing, out);
    Clear(db, closing, out, ask);
    return Tell(db, closing, out);
}

// The closing of the plan's family, or with retry its owed clearing; the
// user settles what neither the driver nor the scales tell, one question at
// a time, says whether the scales still hold what no reading reached, and
// agrees (or not) to the way out of what nobody can part.
int Settle(Database &db, const Plan &plan, bool retry, Closed &out, const AskCleared &ask, const ClearApart &clearApart)
{
    Answers answers;
    for (;;) {
        const int result = Close(db, plan, retry, out, answers, ask);
        const Undecided undecided = out.undecided;
        if (undecided.questions.empty())
            return result;
        const ClearedQuestion &first = undecided.questions.front().question;
        bool answered = true;
        switch (undecided.to) {
        case Undecided::To::Apart:
            answered = clearApart && clearApart(plan.family, {first.text, undecided.figures});
            answers.apart = answered;
            break;
        case Undecided::To::Split:
            answers.split = ask ? ask(plan.family, first) : ClearedAnswer::Unknown;
            answered = answers.split != ClearedAnswer::Unknown;
            // Nobody tells whether they sold: the way out is offered.
            if (!answered && clearApart) {
                answers.split = ClearedAnswer::Cleared;
                continue;
            }
            break;
        case Undecided::To::Departments: {
            // No: the scales hold nothing of them any more.
            answered = ask && ask(plan.family, first) == ClearedAnswer::Cleared;
            if (answered)
                answers.saidNone = undecided.departments;
            break;
        }
        case Undecided::To::Outcome:
            // Each scale that reads its own figures alone, each set of one
            // doubt as one.
            for (const Undecided::Asked &asked : undecided.questions) {
                const ClearedAnswer answer = ask ? ask(plan.family, asked.question) : ClearedAnswer::Unknown;
                answers.doubts[asked.scales] = answer;
                if (answer == ClearedAnswer::Unknown) {
                    answered = false;
                    break;
                }
            }
            // Nobody tells what the scales hold: the way out is offered.
            if (!answered && clearApart) {
                answers.partly = true;
                continue;
            }
            break;
        }
        if (!answered) {
            ulvo::WriteLog(db, true, rq740ol::JobStamp(), LoadResString(plan.jobString),
                           undecided.refusal + QStringLiteral("\r\n"));
            tell(undecided.refusal);
            // Left so, the scales go on mixing what they hold with new sales.
            out.leftSplit = undecided.to == Undecided::To::Apart;
            out.wayOutRefused = out.leftSplit;
            out.awaitsAnswer = true;
            return plan.failedBit;
        }
    }
}

} // namespace

int Run(Database &db, const Plan &plan, const AskCleared &ask)
{
    g_stampsOfTheDay.clear();
    Closed closed;
    return Settle(db, plan, false, closed, ask, {});
}

int CloseDay(Database &db, rq740ol::ScaleFamily family, const AskCleared &ask)
{
    for (const Family &f : kFamilies) {
        if (f.family == family)
            return Run(db, f.plan(db), ask);
    }
    return kClosed;
}

Plan ClosingPlan(Database &db, rq740ol::ScaleFamily family)
{
    for (const Family &f : kFamilies) {
        if (f.family == family)
            return f.plan(db);
    }
    Plan none;
    none.family = family;
    return none;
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
            result += f.failedBit;
    }
    return result;
}

// What a day closing did, family by family, so that when it stops its
// message says what was stored and cleared and what was not.
struct Day
{
    int result = kClosed;
    // The families whose owed clearing was retried and left owed or refused:
    // the retry was their closing.
    std::set<rq740ol::ScaleFamily> retried;
    std::set<rq740ol::ScaleFamily> done;
    QStringList closed;  // the closings stored and cleared
    QStringList errors;  // the closings an error stopped
    QStringList unread;  // the closings a failed reading or an error stopped before storing
    QStringList named;   // those of them an error stopped, naming it
    bool stored = false;  // some closing or retry stored its totals
    bool busy = false;    // another program held the database: the day stopped
    bool notRecorded = false;  // a clearing's outcome could not be recorded: the day stopped
    bool leftSplit = false;    // see DayOutcome::leftSplit
    bool wayOutRefused = false;  // see DayOutcome::wayOutRefused
    bool clockBehind = false;  // see DayOutcome::clockBehind
    bool notCleared = false;   // see DayOutcome::notCleared
    ClosingLack lack;          // see DayOutcome::tableLacking
    bool wordOverruled = false;  // see DayOutcome::wordOverruled
    // The families that stored their totals, and whether their scales were
    // then cleared whole (a retry followed by the closing: the closing's).
    std::map<rq740ol::ScaleFamily, bool> storedFamilies;
    // The families refused for an answer nobody gave (see Closed::awaitsAnswer).
    std::set<rq740ol::ScaleFamily> awaiting;
    // The family under way and what its closing or retry did so far.
    QString under;
    rq740ol::ScaleFamily family = rq740ol::ScaleFamily::KL;
    Closed current;

    // A closing or retry of the family under way ended.
    int Ended(int result)
    {
        stored = stored || current.stored;
        leftSplit = leftSplit || current.leftSplit;
        wayOutRefused = wayOutRefused || current.wayOutRefused;
        clockBehind = clockBehind || current.clockBehind;
        notCleared = notCleared || (current.stored && !current.cleared);
        wordOverruled = wordOverruled || current.wordOverruled;
        if (current.stored)
            storedFamilies[family] = current.cleared && result == kClosed;
        if (current.awaitsAnswer)
            awaiting.insert(family);
        if (!current.done.isEmpty())
            closed.append(current.done);
        if (!current.unread.isEmpty())
            unread.append(current.unread);
        if (current.unreadNamed)
            named.append(current.unread);
        return result;
    }

    // The day stops at e: the family under way is told with what it did,
    // and every family not done counts as failed.
    void Stopped(Database &db, const Error &e)
    {
        qWarning("%s", qPrintable(e.detail()));
        stored = stored || current.stored;
        if (current.stored)
            storedFamilies[family] = false;
        if (const auto *unrecorded = dynamic_cast<const OutcomeNotRecorded *>(&e)) {
            notRecorded = true;
            // Another program held the database, or the disk refused the write.
            // What the run did is said all the same: the scales it did not
            // reach still hold the closing.
            std::set<int> notReached;
            std::set<int> unknown;
            for (const auto &[scale, outcome] : unrecorded->scales()) {
                if (scale != kUnlistedScales && Settled(outcome) == RunOutcome::NotCleared)
                    notReached.insert(scale);
                else if (scale != kUnlistedScales && Settled(outcome) != RunOutcome::Cleared)
                    unknown.insert(scale);
            }
            QString text = LoadResString(unrecorded->busy() ? kStrStoppedUnrecorded : kStrStoppedUnrecordedRefused)
                               .arg(under, e.message());
            if (!notReached.empty())
                text += scalesText(db, family, notReached, kStrNotReachedOne, kStrNotReached)
                            .arg(scaleList(db, family, notReached));
            if (!unknown.empty())
                text += scalesText(db, family, unknown, kStrReachedUnknownOne, kStrReachedUnknown)
                            .arg(scaleList(db, family, unknown));
            errors.append(text);
        } else if (DbError::IsBusy(e)) {
            busy = true;
            errors.append(LoadResString(current.stored ? kStrBusyAfterStoring : kStrBusyNothingStored).arg(under));
        } else {
            errors.append(LoadResString(kStrDayStopped).arg(e.message()));
        }
        for (const Family &f : kFamilies) {
            if (!done.contains(f.family) && !retried.contains(f.family))
                result += f.failedBit;
        }
    }

    // Tells the closings done beside the errors, when there are errors
    // (with announceFailure, failed readings count as such).
    void Tell(bool announceFailure) const
    {
        const QStringList failures = announceFailure ? errors + unread : errors;
        // A family refused for the clock after others closed: those are told.
        if (failures.isEmpty() && !(clockBehind && !closed.isEmpty()))
            return;
        for (const QString &text : closed + failures)
            tell(text);
    }

    // The day's last word once some family was stored and another failed
    // (result: their bits): which were stored and cleared, which stored and
    // not cleared whole, which stored nothing, and what to do for those.
    QString InPart() const
    {
        QStringList cleared;
        QStringList notCleared;
        QStringList notStored;
        QStringList waiting;
        for (const Family &f : kFamilies) {
            const auto storedHere = storedFamilies.find(f.family);
            const bool failed = (result & f.failedBit) != 0;
            if (storedHere == storedFamilies.end()) {
                if (failed)
                    (awaiting.contains(f.family) ? waiting : notStored).append(words::familyName(f.family));
            } else {
                (storedHere->second && !failed ? cleared : notCleared).append(words::familyName(f.family));
            }
        }
        QString text = LoadResString(kStrDayInPart);
        const QString comma = QStringLiteral(", ");
        if (!cleared.isEmpty())
            text += LoadResString(kStrInPartClosed).arg(cleared.join(comma));
        if (!notCleared.isEmpty())
            text += LoadResString(kStrInPartNotCleared).arg(notCleared.join(comma));
        if (!waiting.isEmpty())
            text += LoadResString(kStrInPartAwaiting).arg(waiting.join(comma));
        if (!notStored.isEmpty())
            text += LoadResString(kStrInPartNotStored).arg(notStored.join(comma));
        return text;
    }
};

// An error that stops the day, not only the closing under way.
bool StopsTheDay(const Error &e)
{
    return DbError::IsBusy(e) || dynamic_cast<const OutcomeNotRecorded *>(&e);
}

// Before any run of the day: the runs of owed clearings that a stop cut
// short learn their outcome from the answer the driver left, while it is
// still provably theirs (no other run has started since).
void LearnCutShortRuns(Database &db)
{
    for (const Family &f : kFamilies) {
        if (const std::optional<PendingClearing> pending = pendingClearing(db, f.family)) {
            std::vector<ClearingRun> runs = clearingRuns(db, pending->stamps);
            learnFromDriverFolder(db, runs);
        }
    }
}

// Whether to retry the owed clearing, naming the scales that its runs left
// uncleared or not known, when they were some of the family's.
QString RetryQuestion(Database &db, const QString &title, const PendingClearing &pending)
{
    const ClearingState state = StateOf(clearingRuns(db, pending.stamps));
    std::set<int> scales = state.leftUncleared;
    scales.insert(state.unknown.begin(), state.unknown.end());
    const std::vector<int> all = scalesOf(db, pending.family);
    if (scales.empty() || scales.contains(kUnlistedScales) || scales.size() >= all.size())
        return LoadResString(kStrRetryClearing).arg(title, pending.stamp);
    return LoadResString(scales.size() == 1 ? kStrRetryClearingScale : kStrRetryClearingScales)
        .arg(title, pending.stamp, scaleList(db, pending.family, scales));
}

// The owed clearing of the family (see RetryClearing); its result.
int RetryFamily(Database &db, rq740ol::ScaleFamily family, const AskCleared &ask, const ClearApart &clearApart, Closed &out)
{
    for (const Family &f : kFamilies) {
        if (f.family == family)
            return Settle(db, f.plan(db), true, out, ask, clearApart);
    }
    out = Closed();
    out.cleared = true;
    return kClosed;
}

// The closings of every family in use, KL, T422, VELDRA, but those the day
// retried; a closing that an error stops is told and counts as failed, and
// the others go on, unless another program holds the database: that error
// stops the day (see Day::Stopped).
void CloseFamilies(Database &db, const AskCleared &ask, const std::function<void(const QString &title)> &titleShown,
                   Day &day)
{
    for (const Family &f : kFamilies) {
        if (day.retried.contains(f.family))
            continue;
        const QString title = LoadResString(f.title);
        titleShown(title);
        day.under = title;
        day.family = f.family;
        day.current = Closed();
        try {
            if (isGroupUsed(db, f.family))
                day.result += day.Ended(Settle(db, f.plan(db), false, day.current, ask, {}));
            day.done.insert(f.family);
        } catch (const Error &e) {
            if (StopsTheDay(e))
                throw;
            qWarning("%s", qPrintable(e.detail()));
            day.errors.append(LoadResString(kStrFamilyNotClosed).arg(title, e.message()));
            day.result += f.failedBit;
            day.done.insert(f.family);
        }
    }
}

} // namespace

bool RetryClearing(Database &db, rq740ol::ScaleFamily family, const AskCleared &ask, const ClearApart &clearApart)
{
    const TotalsRun exclusive;
    g_stampsOfTheDay.clear();
    Closed closed;
    RetryFamily(db, family, ask, clearApart, closed);
    return closed.cleared;
}

int CloseAllFamilies(Database &db, const std::function<void(const QString &title)> &titleShown)
{
    const TotalsRun exclusive;
    g_stampsOfTheDay.clear();
    // One check and one run for every family: no other program's closing or
    // send comes in between.
    std::optional<rq740ol::ClosingLock> closing;
    try {
        closing.emplace();
    } catch (const Error &e) {
        tell(LoadResString(kStrLockRefused).arg(LoadResString(kStrDayClosing), e.message()));
        return FailedBitsInUse(db);
    }
    Day day;
    try {
        LearnCutShortRuns(db);
        CloseFamilies(db, {}, titleShown, day);
    } catch (const Error &e) {
        if (!StopsTheDay(e))
            throw;
        day.Stopped(db, e);
    }
    day.Tell(false);
    return day.result;
}

DayOutcome CloseDayOfEveryFamily(Database &db, const std::function<bool(rq740ol::ScaleFamily family, const QString &question)> &retry,
                                 const AskCleared &askCleared,
                                 const std::function<void(const QString &title)> &titleShown,
                                 bool announceFailure, const ClearApart &clearApart, ClosingBy by,
                                 const PassFuture &passFuture)
{
    const TotalsRun exclusive;
    // Told in the texts while the day runs; the batch wording again after.
    struct By
    {
        explicit By(ClosingBy how) { g_closingBy = how; }
        ~By() { g_closingBy = ClosingBy::Batch; }
    } const closingBy(by);
    DayOutcome outcome;
    QStringList texts;
    QStringList named;
    bool refused = false;
    // The way out of a closing in the future holds for this day only, and
    // so do the stamps it hands out.
    g_stampsOfTheDay.clear();
    struct Forget
    {
        ~Forget()
        {
            g_aheadConfirmed.reset();
            g_stampsOfTheDay.clear();
        }
    } forget;
    {
        const GatherMessages gathered;
        Day day;
        try {
            const rq740ol::ClosingLock closing;
            // A day that would read no scale is no day closed: refused
            // before anything is read, naming what to put back.
            day.lack = WhatTheClosingLacks(db);
            if (!day.lack.table.isEmpty())
                throw LackingTable();
            LearnCutShortRuns(db);
            // The same clock for every family: told once. Behind the latest
            // closing, nothing is closed unless the user says that closing
            // lies in the future (the way out): the closings then go on with
            // the PC's clock, and that closing keeps its stamp.
            const ClockCheck clock = CheckClock(db, LoadResString(kStrDayClosing));
            bool behind = clock.is == ClockCheck::Is::Behind;
            QString told = clock.is == ClockCheck::Is::Corrected ? clock.text : QString();
            if (behind && passFuture && !clock.question.isEmpty()
                && passFuture(clock.latest.stamp.toString(kStampFormat), clock.question)) {
                behind = false;
                g_aheadConfirmed = clock.latest.stamp;
                told = LoadResString(kStrClockAheadTaken)
                           .arg(titleOf(clock.latest.family), clock.latest.stamp.toString(kStampFormat),
                                Now().toString(kStampFormat));
            }
            if (!told.isEmpty()) {
                tell(told);
                ulvo::WriteLog(db, false, rq740ol::JobStamp(), LoadResString(kStrDayClosing), told + QStringLiteral("\r\n"));
            }
            if (behind) {
                tell(clock.text);
                ulvo::WriteLog(db, true, rq740ol::JobStamp(), LoadResString(kStrDayClosing), clock.text + QStringLiteral("\r\n"));
                refused = true;
                day.clockBehind = true;
                day.result = FailedBitsInUse(db);
            } else {
                for (rq740ol::ScaleFamily family : PendingFamilies(db)) {
                    const std::optional<PendingClearing> pending = pendingClearing(db, family);
                    if (!pending)
                        continue;
                    const QString title = titleOf(family);
                    titleShown(title);
                    if (!retry(family, RetryQuestion(db, title, *pending)))
                        continue;
                    day.under = title;
                    day.family = family;
                    day.current = Closed();
                    const int result = day.Ended(RetryFamily(db, family, askCleared, clearApart, day.current));
                    // The retry read, stored and told what it did: the family's
                    // closing would only be refused after it.
                    if (!day.current.cleared) {
                        day.retried.insert(family);
                        day.result += result;
                    }
                }
                CloseFamilies(db, askCleared, titleShown, day);
            }
        } catch (const LackingTable &) {
            tell(day.lack.refusal);
            ulvo::WriteLog(db, true, rq740ol::JobStamp(), LoadResString(kStrDayClosing),
                           day.lack.refusal + QStringLiteral("\r\n"));
            refused = true;
        } catch (const rq740ol::Error &e) {
            tell(LoadResString(kStrLockRefused).arg(LoadResString(kStrDayClosing), e.message()));
            refused = true;
            day.result = FailedBitsInUse(db);
        } catch (const Error &e) {
            // The database stopped the day: what was done is told with it.
            day.Stopped(db, e);
        }
        // A day stored in part is told whatever the store asks: a family
        // left on the scales unseen would look closed.
        day.Tell(day.stored);
        texts = gathered.texts();
        if (!refused && day.stored && day.result != kClosed)
            outcome.inPart = day.InPart();
        named = day.named;
        outcome.result = day.result;
        outcome.busy = day.busy;
        outcome.stored = day.stored;
        outcome.outcomeNotRecorded = day.notRecorded;
        // Behind the clock closed nothing only when nothing was stored.
        outcome.clockBehind = day.clockBehind && !day.stored;
        outcome.leftSplit = day.leftSplit;
        outcome.wayOutRefused = day.wayOutRefused;
        outcome.notCleared = day.notCleared;
        outcome.tableLacking = day.lack.table;
        outcome.wordOverruled = day.wordOverruled;
    }
    // The failure text is for a day whose totals were not read at all (a
    // family that failed while none stored); once a family was stored, the
    // texts above say which were and which were not. A clearing that failed
    // is told by its own text, and other programs' errors meanwhile are theirs.
    // An error that stopped a family (a file of the driver's folder that
    // cannot be written) is named after it.
    if (announceFailure && !refused && outcome.result != kClosed && !outcome.stored) {
        texts.append(LoadResString(kStrClosingFailed));
        texts += named;
    }
    if (!outcome.inPart.isEmpty())
        texts.append(outcome.inPart);
    outcome.message = texts.join(QStringLiteral("\n\n"));
    return outcome;
}

} // namespace ulvo::totals
