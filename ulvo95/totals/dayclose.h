#pragma once
// The frame every family's day closing shares: one transaction around the
// readings and the appends, the clearing of the scales only after the
// commit, the log rows that outlive a rollback, and the progress shown while
// it runs.
#include "rq740ol/scalefamily.h"
#include "dbaccess/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace ulvo::totals {

// DayCloseResult bits.
constexpr int kClosed = 0;
constexpr int kKlFailed = 1;
constexpr int kT422Failed = 2;
constexpr int kVeldraFailed = 4;

// Receives the step under way ("RICEZIONE GRAN TOTALE", a machine cleared);
// also called before every driver run of a reading or a clearing.
using ClosingProgress = std::function<void(const QString &step)>;
void setProgress(ClosingProgress progress);
void step(const QString &text);

// The clock the closings stamp with and check against; none: the PC's.
// A test sets its own.
using ClosingClock = std::function<QDateTime()>;
void setClock(ClosingClock clock);

// Sets the progress hook for its lifetime, however the work ends; a hook
// set before it hears every step too, and is set back after.
class ShowProgress
{
public:
    explicit ShowProgress(ClosingProgress progress);
    ~ShowProgress();
    ShowProgress(const ShowProgress &) = delete;
    ShowProgress &operator=(const ShowProgress &) = delete;

private:
    ClosingProgress m_outer;
};

// The transmission log as the totals write it: while a closing's transaction
// is open the rows are also kept, and written again after a rollback.
void WriteLog(Database &db, bool isError, const QString &stamp, const QString &command, const QString &message);
// The error row of a reading whose result file the driver wrote but that
// holds what no scale writes: a fault of the file, not of the link to the
// scales, which the closing's own row then tells apart.
void WriteSpoiledReading(Database &db, const QString &stamp, const QString &command, const QString &message);

// A reading of one closing: runs with the stamp, true when it succeeded.
using Reading = std::function<bool(const QString &stamp)>;

struct Plan
{
    rq740ol::ScaleFamily family = rq740ol::ScaleFamily::KL;
    int jobString = 0;   // the closing's log job name
    int failedBit = 0;   // its DayCloseResult on failure
    std::vector<Reading> readings;
    std::function<void(const QString &stamp)> appends;
    // The kinds the readings fill, as subtractStored names them.
    QStringList kinds;
    // The reading of the machine totals, one line a scale (empty: the family
    // reads none): read again right after a clearing, it proves which
    // scales the clearing reached.
    Reading machines;
};

// What the user says of an owed clearing that the driver's answers and the
// scales' own machine totals do not settle: of a clearing stopped with no
// word from the driver, whether the scales still hold the owed sales; of a
// clearing that reached some scales and not others, whether the scales still
// hold only what is left of the owed closings, nothing sold since (the
// question says which it asks).
enum class ClearedAnswer {
    Unknown,        // not known yet: nothing is stored or cleared
    StillOnScales,  // the scales still hold the owed closings' sales (and, asked so, nothing else)
    Cleared,        // the scales were cleared (asked whether nothing else: they sold since)
    // Some of the scales still hold them and others not: what they hold
    // cannot be parted (asked whether they still hold the owed sales).
    Partly,
};
// A question of what the scales hold (which names the family, the scales and
// what to check) and the answers it offers: never one the scales' own
// figures contradict. Cleared is not offered where the scales in doubt read
// exactly what the closing stored on them; StillOnScales not where a key
// proves a clearing (fewer transactions than stored, or as many with another
// figure: see OwedOnScales::Judge). It reads as its text, and a text alone
// is a question that offers every answer.
struct ClearedQuestion
{
    ClearedQuestion(QString question, bool offers = true, bool offersStill = true)
        : text(std::move(question))
        , offersCleared(offers)
        , offersStillOnScales(offersStill)
    {
    }
    QString text;
    bool offersCleared = true;
    bool offersStillOnScales = true;
    operator const QString &() const { return text; }
};
// Asks the question; an answer it does not offer is refused all the same.
using AskCleared = std::function<ClearedAnswer(rq740ol::ScaleFamily family, const ClearedQuestion &question)>;

// The way out of an owed clearing that cannot be settled: some scales were
// cleared and others not and they sold since, or nobody can tell which were
// cleared. Asks whether to clear them anyway (the question shows what they
// hold now), storing what cannot be parted apart, marked, under a closing of
// its own that the reports and exports keep out of the closings' figures;
// what can be parted (each scale's own machine totals, but for a scale whose
// clearing is not known) is stored as always.
// True to clear them. The question reads as its text; figures says the
// situation and what the scales read now, as a batch run writes it, with
// nobody there to answer.
struct ApartQuestion
{
    QString text;
    QString figures;
    operator const QString &() const { return text; }
};
using ClearApart = std::function<bool(rq740ol::ScaleFamily family, const ApartQuestion &question)>;

// Runs a closing under the closing lock (rq740ol::ClosingLock): refused
// while a clearing of the family is owed; the readings and appends in one
// transaction with the owed clearing recorded, commit, then the clearing. A
// clearing that fails is told to the user and stays owed. One that reached
// some scales and not others is followed at once by a reading of the family:
// when no scale sold since (the machine totals tell it, else ask does, with
// the question of what it is asked), what the others still hold of the owed
// closings is kept as their remainder, so that the retry of the clearing
// stays exact after more sales; the user is told which scales hold which
// closings. Returns kClosed or the plan's bit. Throws DbError when another
// program holds the database past the wait.
int Run(Database &db, const Plan &plan, const AskCleared &ask = {});

// The closing of the family, as Run of its plan: kClosed or its bit (a
// family with no closing: kClosed).
int CloseDay(Database &db, rq740ol::ScaleFamily family, const AskCleared &ask = {});
// What the family's closing reads, stores and clears (also for the retry of
// its clearing); KlClosingPlan, T422ClosingPlan and VeldraClosingPlan.
Plan ClosingPlan(Database &db, rq740ol::ScaleFamily family);

// While it lives, what the closings have to tell the user is gathered
// instead of shown, so that the caller tells it in one message.
class GatherMessages
{
public:
    GatherMessages();
    ~GatherMessages();
    GatherMessages(const GatherMessages &) = delete;
    GatherMessages &operator=(const GatherMessages &) = delete;
    const QStringList &texts() const { return m_texts; }

private:
    friend void tell(const QString &text);
    QStringList m_texts;
    GatherMessages *m_outer;
};
// Shows text as a warning, or gathers it while a GatherMessages lives.
void tell(const QString &text);

// The appends of a closing: the grand totals with the VAT rates in force,
// each kind of "Total_<kind>_Sub" into its permanent table, the carcass
// totals with the family's query ("KL", "T422", "R"). Every row read is
// appended or the closing fails.
void AppendGrand(Database &db, const QString &stamp);
void AppendKinds(Database &db, std::initializer_list<const char *> kinds);
void AppendCarcass(Database &db, const char *family);


class ClearingJournal;

// Clears totals and carcass totals of the family on the scales; true when
// both cleared every scale. products: the T422 products read at the
// closing, cleared with the archive's; journal: the journal of the runs of
// the closing of stamp, whose row then says the clearing is under way
// before the first run (a refusal to record clears nothing). databaseFailed,
// when given, says whether a step of the database stopped the clearing.
bool ClearScales(Database &db, rq740ol::ScaleFamily family, const QString &stamp, const std::map<int, std::set<int>> &products = {},
                 ClearingJournal *journal = nullptr, bool *databaseFailed = nullptr);

// Families whose last closing still owes its clearing.
std::vector<rq740ol::ScaleFamily> PendingFamilies(Database &db);
// The owed clearing of the family, under the closing lock: reads the
// totals again, stores what the scales hold beyond the closings already
// stored (the sales made since) as a closing of its own, then clears. What
// the scales still hold of the owed closings goes by what the driver
// answered for each run of their clearings, scale by scale (see
// OwedOnScales). True when the scales were cleared; the family's closings
// are then allowed again. What neither the driver nor the scales' own
// machine totals tell is asked (no ask: Unknown); an Unknown answer stores
// and clears nothing and tells the user what to check, unless clearApart
// takes the way out. Throws Error while a subtotal report reads (see
// TotalsRun), as CloseAllFamilies; OutcomeNotRecorded (see clearingruns.h).
bool RetryClearing(Database &db, rq740ol::ScaleFamily family, const AskCleared &ask = {},
                   const ClearApart &clearApart = {});

// The closings of every family in use, KL, T422, VELDRA, each under its
// title (titleShown gets it before the family runs). Returns the sum of
// the results. A closing that an error stops counts as failed and the
// others go on; the user is then told which were stored and cleared.
int CloseAllFamilies(Database &db, const std::function<void(const QString &title)> &titleShown);

// The day closing of the main window's "Chiusura giornata" (and of a batch
// closing), under one closing lock from the first check to the last
// clearing: each owed clearing is offered first (retry gets the question and
// says whether to go on), then CloseAllFamilies. message receives what to
// tell the user in one message, empty when nothing: the stores and clearings
// that went wrong, and with announceFailure the failure text when totals
// were not read (or another error was logged meanwhile). askCleared: see
// RetryClearing and Run; clearApart: the way out of an owed clearing that
// cannot be settled (see ClearApart; none: refused, and told what to do).
// A database that another program holds past the wait stops the day at the
// family under way (busy), which the message names; so does the outcome of
// a clearing run that cannot be recorded (outcomeNotRecorded). A PC clock
// behind the latest closing closes nothing (clockBehind), unless passFuture
// agrees, asked which closing lies in the future, that the closings go on
// with the PC's clock (that closing keeps its stamp); one put back a few
// minutes closes, stamped after the latest, and the message says so.
// Who runs the day closing, as its texts on the way out tell the user: a
// batch run's log names Scambo's switch, the window speaks of the window.
enum class ClosingBy { Batch, Window };

struct DayOutcome
{
    int result = kClosed;
    QString message;
    // Another program held the database past the wait: the day stopped at
    // the family the message names.
    bool busy = false;
    bool stored = false;  // some closing or retry of the day stored its totals
    // The outcome of a clearing run could not be recorded: the day stopped
    // there (see OutcomeNotRecorded).
    bool outcomeNotRecorded = false;
    // The PC's clock is behind the latest closing: nothing was closed.
    bool clockBehind = false;
    // A family's scales were left cleared in part, with nothing kept to
    // part what the others still hold from what they sell next (or not
    // known which were cleared): the message says what to do before they sell.
    bool leftSplit = false;
    // Of them, a family refused because only the way out is left: its
    // scales sold since, and only clearing them anyway, what cannot be
    // parted stored apart, settles it (a batch run's /Z SI).
    bool wayOutRefused = false;
    // A family's totals were stored and its scales not cleared (the driver
    // refused the clearing): the clearing is owed to the next closing.
    bool notCleared = false;
    // A table the closing reaches the scales through lacks the rows to
    // reach those of a family it closed before (a repair could not read
    // them): nothing was read, the message names the table
    // (see WhatTheClosingLacks).
    QString tableLacking;
    // The scales' figures overruled what a person said of a clearing: the
    // message says which answer, to be checked (a warning, not news), as the
    // transmission log's row does.
    bool wordOverruled = false;
    // Some family was stored and another failed: the day's last word, which
    // names the families stored and cleared, those stored and not cleared
    // whole, and those that stored nothing, with what to do (in place of
    // the failure text, which says that no totals were read). Empty
    // otherwise. It ends message too, with what stopped each family not
    // stored, whether or not announceFailure asks to be told of failures.
    QString inPart;
};
// Whether the latest closing, dated after the PC's clock, lies in the future
// and the closings go on with the PC's clock: a person's word, never a
// switch a batch passes every night. stamp: that closing's, as the texts
// show it ("dd/mm/yyyy hh:mm:ss"); question: what to ask, with the PC's clock.
using PassFuture = std::function<bool(const QString &stamp, const QString &question)>;
DayOutcome CloseDayOfEveryFamily(Database &db, const std::function<bool(rq740ol::ScaleFamily family, const QString &question)> &retry,
                                 const AskCleared &askCleared,
                                 const std::function<void(const QString &title)> &titleShown,
                                 bool announceFailure, const ClearApart &clearApart = {},
                                 ClosingBy by = ClosingBy::Batch, const PassFuture &passFuture = {});

} // namespace ulvo::totals
