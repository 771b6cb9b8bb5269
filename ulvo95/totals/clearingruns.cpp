/*
 * Keeps on record which scales each clearing run reached and what became of them. A run is stored
 * as Running before the driver starts and gets its outcome from the driver's answer when it ends;
 * one cut short is resolved later from what lies in the driver folder. Both ways read the answer
 * through OutcomeOf, so they judge it by the same rules. ClearingJournal expects Starting and
 * Ended in pairs, and Settle afterwards fills in what stayed unknown. StateOf then folds several
 * runs into one picture by part and scale.
 */
#include "ulvo95/totals/clearingruns.h"

#include "platform/error.h"
#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/clearinganswer.h"
#include "rq740ol/commandfile.h"
#include "rq740ol/driversettings.h"
#include "rq740ol/rq740object.h"
#include "rq740ol/rq740olconstant.h"
#include "rq740ol/rq740olmain.h"
#include "dbaccess/dberror.h"
#include "dbaccess/dbjoinedtransaction.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/totals/totalsstore.h"

#include <QSqlQuery>

#include <algorithm>

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::totals;

// Runs are numbered within a closing: the first gets 1, and after 3 comes 4. The 0 stored at the
// start is RunOutcome::Running; since Esito holds the enum's numbers, renumbering the enum would
// change the meaning of stored rows. The order by Corsa keeps the rows of a run together, which
// clearingRuns needs to group them.
const NamedQuery kQueries[] = {
    {"qryTotal_Run_Next", "SELECT COALESCE(MAX(Corsa), 0) + 1 FROM Total_Azzeramento WHERE IdData = :IdData"},
    {"qryTotal_Run_Start",
     "INSERT INTO Total_Azzeramento (IdData, Corsa, Parte, Ordine, IdScale, Esito) "
     "VALUES (:IdData, :Corsa, :Parte, :Ordine, :IdScale, 0)"},
    {"qryTotal_Run_Outcome",
     "UPDATE Total_Azzeramento SET Esito = :Esito, Risposta = :Risposta "
     "WHERE IdData = :IdData AND Corsa = :Corsa AND IdScale = :IdScale"},
    {"qryTotal_Run_OfClosing",
     "SELECT Corsa, Parte, Ordine, IdScale, Esito, Risposta FROM Total_Azzeramento WHERE IdData = :IdData "
     "ORDER BY Corsa, IdScale"},
};

// The run's job as the job list and the driver's status name it.
QString JobPath(const ClearingRun &run)
{
    return rq740ol::CommandFile::JobLine(rq740ol::Job{run.commandFile, rq740ol::FormatLine::CmdInHeader1, QString()});
}

// True for Running as well as Unknown, because Settled turns both into Unknown.
bool Open(RunOutcome outcome)
{
    return Settled(outcome) == RunOutcome::Unknown;
}

// Only updates, one statement for each scale: the rows must exist from Starting, and an update
// that matches none changes nothing without an error.
void RecordOutcome(Database &db, const ClearingRun &run)
{
    const QString name = QStringLiteral("qryTotal_Run_Outcome");
    QSqlQuery q = db.prepare(name);
    for (const auto &[scale, outcome] : run.scales) {
        q.bindValue(QStringLiteral(":Esito"), int(outcome));
        // The box a word came from, kept while the word stands.
        QStringList box;
        if (const auto found = run.boxes.find(scale);
            found != run.boxes.end() && (outcome == RunOutcome::SaidCleared || outcome == RunOutcome::SaidNotCleared)) {
            for (const int other : found->second)
                box.append(QString::number(other));
        }
        // Scales 3, 4 and 7 answered together are stored as "3,4,7". Without a box the column
        // becomes null, which also removes the list of a word that a proof has since replaced.
        q.bindValue(QStringLiteral(":Risposta"), box.isEmpty() ? QVariant() : QVariant(box.join(QLatin1Char(','))));
        q.bindValue(QStringLiteral(":IdData"), dbStamp(run.stamp));
        q.bindValue(QStringLiteral(":Corsa"), run.order);
        q.bindValue(QStringLiteral(":IdScale"), scale);
        Database::exec(q, name);
    }
}

// A clearing whose outcome cannot be recorded goes no further.
void RecordOrStop(Database &db, const ClearingRun &run)
{
    try {
        RecordOutcome(db, run);
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        // Gives every failure to record one type that callers can tell apart, and carries the
        // outcomes along, since the database does not hold all of them.
        throw OutcomeNotRecorded(e.message(), e.detail(), DbError::IsBusy(e), run.scales);
    }
}

} // namespace

// These texts are stored in Parte and compared as keys by StateOf and Settle. A changed wording
// would no longer match the rows already recorded.
QString totalsPart()
{
    return QStringLiteral("totali");
}

QString departmentPart(int department)
{
    return QStringLiteral("reparto %1").arg(department);
}

QString machinePart(int scale)
{
    return QStringLiteral("macchina %1").arg(scale);
}

QString carcassPart()
{
    return QStringLiteral("carcassa");
}

std::span<const NamedQuery> clearingRunQueries()
{
    return kQueries;
}

// Starting leaves this text and learnFromDriverFolder compares it whole, so both must build it
// here.
QString RunMarkOf(const ClearingRun &run)
{
    return QStringLiteral("azzeramento %1 %2").arg(dbStamp(run.stamp)).arg(run.order);
}

RunOutcome Settled(RunOutcome outcome)
{
    // A number read from the database that matches no enumerator also falls through to Unknown, so
    // it never counts as cleared.
    switch (outcome) {
    case RunOutcome::Cleared:
    case RunOutcome::SaidCleared: return RunOutcome::Cleared;
    case RunOutcome::NotCleared:
    case RunOutcome::SaidNotCleared:
    case RunOutcome::PresumedNotCleared: return RunOutcome::NotCleared;
    case RunOutcome::Running:
    case RunOutcome::Unknown: break;
    }
    return RunOutcome::Unknown;
}

bool Tentative(RunOutcome outcome)
{
    return outcome == RunOutcome::SaidCleared || outcome == RunOutcome::SaidNotCleared
        || outcome == RunOutcome::PresumedNotCleared;
}

// Has to agree with Tentative: the outcomes weighed as Word or Presumption are exactly those it
// accepts.
Weight WeightOf(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::Cleared:
    case RunOutcome::NotCleared: return Weight::Proof;
    case RunOutcome::SaidCleared:
    case RunOutcome::SaidNotCleared: return Weight::Word;
    case RunOutcome::PresumedNotCleared: return Weight::Presumption;
    case RunOutcome::Running:
    case RunOutcome::Unknown: break;
    }
    return Weight::Nothing;
}

ClearingState StateOf(const std::vector<ClearingRun> &runs)
{
    // Part by part, scale by scale: cleared by one run, else not cleared or
    // not known, whether proved, said or presumed.
    std::map<QString, std::map<int, RunOutcome>> parts;
    for (const ClearingRun &run : runs) {
        for (const auto &[scale, recorded] : run.scales) {
            const RunOutcome outcome = Settled(recorded);
            auto [at, added] = parts[run.part].try_emplace(scale, outcome);
            if (added || at->second == RunOutcome::Cleared)
                continue;
            // Not cleared gives way to unknown, and both give way to cleared. A scale not cleared
            // by run 1 and unknown after run 2 is unknown, because run 2 may have cleared it. The
            // result does not depend on the order of the runs.
            if (outcome == RunOutcome::Cleared || (at->second == RunOutcome::NotCleared && Open(outcome)))
                at->second = outcome;
        }
    }
    // Without any run, whole stays true and both sets stay empty.
    ClearingState state;
    for (const auto &[part, scales] : parts) {
        // A part where no scale was cleared adds nothing to leftUncleared. With scale 1 cleared, 2
        // not cleared and 3 unknown, whole is false, leftUncleared holds 2 and unknown holds 3.
        const bool some = std::any_of(scales.begin(), scales.end(),
                                      [](const auto &s) { return s.second == RunOutcome::Cleared; });
        for (const auto &[scale, outcome] : scales) {
            state.whole = state.whole && outcome == RunOutcome::Cleared;
            if (Open(outcome))
                state.unknown.insert(scale);
            else if (some && outcome == RunOutcome::NotCleared)
                state.leftUncleared.insert(scale);
        }
    }
    return state;
}

ClearingJournal::ClearingJournal(Database &db, const QString &stamp)
    : m_db(db)
    , m_stamp(stamp)
{
}

void ClearingJournal::Starting(const QString &part, const QString &commandFile, std::vector<int> scales)
{
    // An empty list still leaves one row, under code 0, so that the run itself is on record.
    if (scales.empty())
        scales.push_back(kUnlistedScales);
    // Must come before the run: a status left by an earlier one could otherwise be read as this
    // run's answer.
    if (!rq740ol::Rq740olConstant::RemoveStatusFiles(rq740ol::DriverSettings::DriverFolder()))
        throw Error(LoadResString(kStrStatusNotRemoved));
    const QString next = QStringLiteral("qryTotal_Run_Next");
    QSqlQuery order = m_db.prepare(next);
    order.bindValue(QStringLiteral(":IdData"), dbStamp(m_stamp));
    m_order = Database::scalar(order, next).toInt();
    ClearingRun run{m_stamp, m_order, part, commandFile, {}, {}};
    // Every scale the run reaches is on record, or none is: a stop between
    // its rows would leave the others unnamed, as if it did not reach them.
    DbJoinedTransaction rows(m_db);
    const QString name = QStringLiteral("qryTotal_Run_Start");
    QSqlQuery q = m_db.prepare(name);
    for (const int scale : scales) {
        q.bindValue(QStringLiteral(":IdData"), dbStamp(m_stamp));
        q.bindValue(QStringLiteral(":Corsa"), m_order);
        q.bindValue(QStringLiteral(":Parte"), part);
        q.bindValue(QStringLiteral(":Ordine"), commandFile);
        q.bindValue(QStringLiteral(":IdScale"), scale);
        Database::exec(q, name);
        run.scales[scale] = RunOutcome::Running;
    }
    rows.commit();
    // Set only after the commit, so that Ended never works on a run whose rows were not stored.
    m_running = run;
    m_mark.emplace(RunMarkOf(run));
}

void ClearingJournal::Ended(const rq740ol::Rq740Object &object)
{
    // Without a started run there is nothing to close, so a second call does nothing.
    if (!m_running)
        return;
    m_mark.reset();
    ClearingRun run = *m_running;
    // Emptied before the outcome is written: if recording throws, the run's rows keep their
    // Running state and the journal no longer treats it as under way.
    m_running.reset();
    switch (object.LastRunEnd()) {
    // A driver that did not run cleared nothing, which is a proof. A run without a verdict stays
    // Unknown and is left for Settle.
    case rq740ol::Rq740Object::RunEnd::NotRun:
        for (auto &[scale, outcome] : run.scales)
            outcome = RunOutcome::NotCleared;
        break;
    case rq740ol::Rq740Object::RunEnd::NoVerdict:
        for (auto &[scale, outcome] : run.scales)
            outcome = RunOutcome::Unknown;
        break;
    case rq740ol::Rq740Object::RunEnd::Verdict:
        run.scales = OutcomeOf(run, object.IsError(), object.MessageLog(), StatusFrom::TheRun);
        break;
    }
    RecordOrStop(m_db, run);
    // Reached only when the outcome was recorded, so Runs() lists no run whose result the database
    // refused.
    m_ended.push_back(run);
}

void ClearingJournal::Settle(const std::map<std::pair<QString, int>, RunOutcome> &settled)
{
    for (ClearingRun &run : m_ended) {
        bool changed = false;
        for (auto &[scale, outcome] : run.scales) {
            // The entry for the exact part comes first, the one with an empty part second. With
            // ("carcassa", 4) not cleared and ("", 4) cleared, scale 4 is not cleared in the
            // carcass run and cleared in the others.
            auto found = settled.find({run.part, scale});
            if (found == settled.end())
                found = settled.find({QString(), scale});
            // Only an outcome still open is replaced, and only by one that is not, so a known
            // outcome is never overwritten here.
            if (Open(outcome) && found != settled.end() && !Open(found->second)) {
                outcome = found->second;
                changed = true;
            }
        }
        if (changed)
            RecordOrStop(m_db, run);
    }
}

std::map<int, RunOutcome> OutcomeOf(const ClearingRun &run, bool isError, const QString &messageLog, StatusFrom from)
{
    const rq740ol::ClearingAnswer::Scales answer = rq740ol::ClearingAnswer::Read(messageLog, JobPath(run));
    // A good status with no line of the job speaks for every scale only when
    // the run itself read it: one found in the folder may be anybody's.
    const bool wholeRun = !isError && !answer.namesJob && from == StatusFrom::TheRun;
    std::map<int, RunOutcome> outcomes;
    for (const auto &[scale, was] : run.scales) {
        RunOutcome outcome = RunOutcome::Unknown;
        // The order of the tests matters: a scale listed both as silent and as cleared counts as
        // not cleared. If a good status names the job, clears 1 and finds 2 silent, a run over 1,
        // 2 and 3 gives cleared, not cleared and unknown. Code 0 stands for scales nobody listed,
        // so a single silent one is enough to keep it unknown.
        if (answer.silent.contains(scale))
            outcome = RunOutcome::NotCleared;
        else if (answer.cleared.contains(scale))
            outcome = RunOutcome::Cleared;
        else if (scale == kUnlistedScales)
            outcome = !isError && answer.silent.empty() && (wholeRun || answer.namesJob) ? RunOutcome::Cleared
                                                                                        : RunOutcome::Unknown;
        else if (wholeRun)
            outcome = RunOutcome::Cleared;
        outcomes[scale] = outcome;
    }
    return outcomes;
}

std::vector<ClearingRun> clearingRuns(Database &db, const QStringList &stamps)
{
    std::vector<ClearingRun> runs;
    const QString name = QStringLiteral("qryTotal_Run_OfClosing");
    QSqlQuery q = db.prepare(name);
    for (const QString &stamp : stamps) {
        q.bindValue(QStringLiteral(":IdData"), dbStamp(stamp));
        Database::exec(q, name);
        while (q.next()) {
            const int order = q.value(0).toInt();
            // A new run starts where the stamp or the number changes. Rows (1, scale 3), (1, scale
            // 4) and (2, scale 3) make two runs, the first with two scales.
            if (runs.empty() || runs.back().stamp != stamp || runs.back().order != order)
                runs.push_back(ClearingRun{stamp, order, q.value(1).toString(), q.value(2).toString(), {}, {}});
            runs.back().scales[q.value(3).toInt()] = RunOutcome(q.value(4).toInt());
            // Read as a list of codes alone: anything else in it is no box.
            std::set<int> box;
            for (const QString &code : q.value(5).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                if (const int scale = code.trimmed().toInt(&ok); ok)
                    box.insert(scale);
            }
            // A single code means the scale was answered alone, which is expressed by having no
            // box.
            if (box.size() > 1)
                runs.back().boxes[q.value(3).toInt()] = std::move(box);
        }
    }
    return runs;
}

// Database errors pass through as they are, not turned into OutcomeNotRecorded as the journal
// does.
void recordRuns(Database &db, const std::vector<ClearingRun> &runs)
{
    for (const ClearingRun &run : runs)
        RecordOutcome(db, run);
}

void learnFromDriverFolder(Database &db, std::vector<ClearingRun> &runs)
{
    const QString folder = rq740ol::DriverSettings::DriverFolder();
    const QString mark = rq740ol::Rq740olConstant::LastRunMark(folder);
    for (ClearingRun &run : runs) {
        // Runs with no scale still Running are passed over and not written again.
        if (std::none_of(run.scales.begin(), run.scales.end(), [](const auto &s) { return s.second == RunOutcome::Running; }))
            continue;
        std::map<int, RunOutcome> learned;
        for (const auto &[scale, outcome] : run.scales)
            learned[scale] = outcome == RunOutcome::Running ? RunOutcome::Unknown : outcome;
        // Every run leaves its own mark: the status beside this run's mark
        // is its answer; beside another's, or none, it is not.
        if (!mark.isEmpty() && mark == RunMarkOf(run)) {
            // An unreadable status costs only the answer: the error is logged, the scales keep
            // Unknown, and the run is still recorded below.
            try {
                // With several status files it cannot be told which one belongs to the run, so
                // only a single one is read.
                if (rq740ol::Rq740olConstant::StatusFiles(folder).size() != 1)
                    throw Error(LoadResString(kStrNoStatusLeft));
                bool isError = true;
                QString dateLog;
                QString messageLog;
                rq740ol::Rq740olMain::ReadStatusLog(isError, dateLog, messageLog);
                for (const auto &[scale, outcome] : OutcomeOf(run, isError, messageLog, StatusFrom::TheFolder)) {
                    // Outcomes already known are kept; the answer fills in only the scales the
                    // stop left open.
                    if (run.scales.at(scale) == RunOutcome::Running)
                        learned[scale] = outcome;
                }
            } catch (const Error &e) {
                qWarning("%s", qPrintable(e.detail()));
            }
        }
        // Replaced only now, because the test above needs the old states to see which scales were
        // Running. Once this is recorded, none is, and a further call skips the run.
        run.scales = learned;
        RecordOutcome(db, run);
    }
}

} // namespace ulvo::totals
