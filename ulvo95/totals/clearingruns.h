#pragma once
// The journal of the clearing runs (Total_Azzeramento): each driver run of a
// closing's clearing is recorded before it starts, with every scale it
// reaches, and given its outcome, scale by scale, from the driver's own
// answer for that run as soon as the run ends. A run that a stop cut short is
// given its outcome from the answer the driver left in its folder only when
// that answer is provably its own: the run's mark still lies beside it (see
// rq740ol::Rq740olConstant::RunMark), so no later run has started since.
#include "platform/error.h"
#include "rq740ol/rq740object.h"
#include "rq740ol/rq740olconstant.h"
#include "dbaccess/database.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace ulvo {
struct NamedQuery;
}

namespace ulvo::totals {

// What a run did to a scale, and on whose word: the driver's answer or the
// scales' own figures prove it (Cleared, NotCleared); a person said it, or
// the closing presumes it (a scale reading exactly what was stored), and
// then every later reading checks it again (see OwedOnScales::Judge).
enum class RunOutcome {
    Running = 0,     // started, no answer read yet
    Cleared = 1,
    NotCleared = 2,
    Unknown = 3,     // the run ended without an answer: what it did is not known
    SaidCleared = 4,
    SaidNotCleared = 5,
    PresumedNotCleared = 6,
};
// The outcome as it counts, cleared or not, whatever it rests on; Unknown
// for a run not answered.
RunOutcome Settled(RunOutcome outcome);
// A person's word or the closing's presumption, not a proof.
bool Tentative(RunOutcome outcome);
// What an outcome rests on, in order of weight: a proof outweighs a
// person's word, a word the closing's presumption, a presumption nothing
// (an outcome not known). Only what outweighs an outcome replaces it; a
// proof replaces a proof only of the same outcome (the runs' journal never
// holds two).
enum class Weight { Nothing, Presumption, Word, Proof };
Weight WeightOf(RunOutcome outcome);

// The scale of a run whose scales the network did not list: every scale
// the order reaches.
inline constexpr int kUnlistedScales = 0;

// The parts of the scales a run clears, as the journal of the runs and the
// stored rows name them: a KL or VELDRA group's totals, a T422 department's
// products, a T422 machine, the carcass totals.
QString totalsPart();
QString departmentPart(int department);
QString machinePart(int scale);
QString carcassPart();

struct ClearingRun
{
    QString stamp;        // the closing whose clearing made it, "dd/mm/yyyy hh:mm:ss"
    int order = 0;        // within that clearing
    QString part;         // "totali", "reparto 8", "macchina 20", "carcassa"
    QString commandFile;  // "Totalcom.090"
    std::map<int, RunOutcome> scales;
    // Of a scale whose outcome is a person's word: the scales that one
    // question answered together (none: it was answered alone), so that the
    // word is quoted as it was given.
    std::map<int, std::set<int>> boxes = {};
};

// The mark a run's driver run leaves beside its status: the run's closing
// and order, which no other run has.
QString RunMarkOf(const ClearingRun &run);

// What runs of one clearing did, scale by scale: a scale of a part is
// cleared when one of the part's runs cleared it.
struct ClearingState
{
    bool whole = true;              // every scale of every part was cleared
    std::set<int> leftUncleared;    // not cleared, in a part some of whose scales were
    std::set<int> unknown;          // neither cleared nor known not to be
};
ClearingState StateOf(const std::vector<ClearingRun> &runs);

// The outcome of a clearing run could not be recorded (another program held
// the database past the wait): nothing more may be cleared, and the day
// stops there. The run's answer stays in the driver folder for the next
// closing, as long as no other run replaces it.
class OutcomeNotRecorded : public Error
{
public:
    // busy: another program held the database; else the database refused
    // the write for another cause (a full disk), which message names.
    // scales: the outcome of the run, scale by scale, that was not recorded.
    OutcomeNotRecorded(const QString &message, const QString &detail, bool busy,
                       std::map<int, RunOutcome> scales = {})
        : Error(message, detail)
        , m_busy(busy)
        , m_scales(std::move(scales))
    {
    }
    bool busy() const { return m_busy; }
    const std::map<int, RunOutcome> &scales() const { return m_scales; }

private:
    bool m_busy = false;
    std::map<int, RunOutcome> m_scales;
};

std::span<const NamedQuery> clearingRunQueries();

// The runs of one closing's clearing, recorded as they start and end.
class ClearingJournal
{
public:
    ClearingJournal(Database &db, const QString &stamp);

    // Before a run: the driver's old status is removed, and the run is
    // recorded with every scale it reaches; the driver run that follows
    // leaves the run's mark. Throws Error: the run must not start.
    void Starting(const QString &part, const QString &commandFile, std::vector<int> scales);
    // Once the run ended, or raised an error: its outcome from the answer of
    // the object that ran it. Throws OutcomeNotRecorded when the database
    // refuses it: the run then stays started, and the clearing must stop.
    void Ended(const rq740ol::Rq740Object &run);
    // The clearing stopped before its last run: what it did not start stays
    // on the scales.
    void LeftUndone() { m_undone = true; }
    // Every run of the clearing was started and, with what was settled
    // since, cleared every scale it reached.
    bool ClearedWhole() const { return !m_undone && StateOf(m_ended).whole; }
    // The scales a run left uncleared while others of its part were.
    std::set<int> LeftUncleared() const { return StateOf(m_ended).leftUncleared; }
    // The scales whose outcome the answers did not tell.
    std::set<int> Unknown() const { return StateOf(m_ended).unknown; }
    // The runs ended so far, as recorded.
    const std::vector<ClearingRun> &Runs() const { return m_ended; }
    // Records the outcomes not known of the runs ended so far as settled
    // now, by part and scale (an empty part: every part of the scale);
    // throws OutcomeNotRecorded when the database refuses it.
    void Settle(const std::map<std::pair<QString, int>, RunOutcome> &settled);

private:
    Database &m_db;
    QString m_stamp;
    int m_order = 0;
    std::optional<ClearingRun> m_running;
    std::optional<rq740ol::Rq740olConstant::RunMark> m_mark;
    std::vector<ClearingRun> m_ended;
    bool m_undone = false;
};

// Runs run (the driver run of order) as a run of the journal's clearing,
// recorded before it starts and given its outcome after, even when it
// raises an error; without a journal, only runs it. An outcome that cannot
// be recorded stops the clearing (OutcomeNotRecorded) before anything else.
template <class Run>
void Journalled(ClearingJournal *journal, const rq740ol::Rq740Object &order, const QString &part,
                const QString &commandFile, std::vector<int> scales, Run run)
{
    if (!journal) {
        run();
        return;
    }
    journal->Starting(part, commandFile, std::move(scales));
    std::exception_ptr failure;
    try {
        run();
    } catch (...) {
        failure = std::current_exception();
    }
    journal->Ended(order);
    if (failure)
        std::rethrow_exception(failure);
}

// Where a status was read: by the run that the driver just ended, or in the
// driver folder, after a stop, beside the run's mark.
enum class StatusFrom { TheRun, TheFolder };
// What the driver's answer says of a run, scale by scale: a scale named
// cleared was cleared, one named not answering was not. A status that names
// the job's scales proves nothing of a scale it leaves out, good or not. A
// good status with no line of the job (a driver that tells only whether the
// run succeeded) cleared every scale when the run read it itself; found in
// the folder it is not provably the run's, and proves nothing. An error
// status says nothing of a scale it does not name (a driver may answer with
// its error alone, in words of its own).
std::map<int, RunOutcome> OutcomeOf(const ClearingRun &run, bool isError, const QString &messageLog,
                                    StatusFrom from = StatusFrom::TheRun);

// The runs of the closings of stamps, in order.
std::vector<ClearingRun> clearingRuns(Database &db, const QStringList &stamps);
// Records the outcome of every scale of the runs.
void recordRuns(Database &db, const std::vector<ClearingRun> &runs);
// The runs still started, cut short by a stop, are given what the status
// left in the driver folder says of them when the run's mark lies beside it
// (no run started since); otherwise nothing is known of them. It is
// recorded. Call before any driver run.
void learnFromDriverFolder(Database &db, std::vector<ClearingRun> &runs);

} // namespace ulvo::totals
