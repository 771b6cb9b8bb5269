#pragma once
// The journal of the clearing runs (Total_Azzeramento): each driver run of a
// closing's clearing is recorded before it starts, with every scale it
// reaches, and given its outcome, scale by scale, from the driver's own
// answer for that run as soon as the run ends. A run that a stop cut short is
// given its outcome from the answer the driver left in its folder, found by
// what it says (the run's job and scales), never by file times.
#include "rq740ol/rq740object.h"
#include "ulvo95/core/database.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace ulvo {
struct NamedQuery;
}

namespace ulvo::totals {

enum class RunOutcome {
    Running = 0,     // started, no answer read yet
    Cleared = 1,
    NotCleared = 2,
    Unknown = 3,     // the run ended without an answer: what it did is not known
};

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
};

std::span<const NamedQuery> clearingRunQueries();

// The runs of one closing's clearing, recorded as they start and end.
class ClearingJournal
{
public:
    ClearingJournal(Database &db, const QString &stamp);

    // Before a run: the driver's old status is removed (a status found after
    // a stop is then this run's or a later one's), and the run is recorded
    // with every scale it reaches. Throws Error: the run must not start.
    void Starting(const QString &part, const QString &commandFile, std::vector<int> scales);
    // Once the run ended, or raised an error: its outcome from the answer of
    // the object that ran it. A failure to record is warned of; the run then
    // stays started, and its outcome is learned later from the driver's files.
    void Ended(const rq740ol::Rq740Object &run);
    // Every run of the clearing cleared every scale it reached.
    bool ClearedWhole() const { return m_whole; }
    // The scales a run left uncleared while it cleared others.
    const std::set<int> &LeftUncleared() const { return m_leftUncleared; }

private:
    Database &m_db;
    QString m_stamp;
    int m_order = 0;
    std::optional<ClearingRun> m_running;
    bool m_whole = true;
    std::set<int> m_leftUncleared;
};

// Runs run (the driver run of order) as a run of the journal's clearing,
// recorded before it starts and given its outcome after, even when it
// raises an error; without a journal, only runs it.
template <class Run>
void Journalled(ClearingJournal *journal, const rq740ol::Rq740Object &order, const QString &part,
                const QString &commandFile, std::vector<int> scales, Run run)
{
    if (!journal) {
        run();
        return;
    }
    journal->Starting(part, commandFile, std::move(scales));
    try {
        run();
    } catch (...) {
        journal->Ended(order);
        throw;
    }
    journal->Ended(order);
}

// What the driver's answer says of a run, scale by scale: an error status
// that names no scale applied nothing; a scale it names not answering was
// not cleared; otherwise a good status cleared every scale, and an error
// status those it names cleared (a scale it does not name is not known).
std::map<int, RunOutcome> OutcomeOf(const ClearingRun &run, bool isError, const QString &messageLog);

// The runs of the closings of stamps, in order.
std::vector<ClearingRun> clearingRuns(Database &db, const QStringList &stamps);
// Records the outcome of every scale of the runs.
void recordRuns(Database &db, const std::vector<ClearingRun> &runs);
// The runs still started, cut short by a stop, are given what the status
// left in the driver folder says of them (nothing known when it does not
// name the run's job), and it is recorded. Call before any driver run.
void learnFromDriverFolder(Database &db, std::vector<ClearingRun> &runs);

} // namespace ulvo::totals
