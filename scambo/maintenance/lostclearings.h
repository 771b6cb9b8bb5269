#pragma once
// After a repair that lost rows of the closings' journal (Total_Chiusura),
// of their clearing runs (Total_Azzeramento) or of what a clearing that
// reached some scales left on the others (the remainders), the next closing
// must not take a scale as cleared that was not: it would store again the
// sales of the closings still on it. So every closing whose clearing the
// lost rows may have told is put back in the journal, after the family's
// last clearing the journal still proves, with a run of every part it
// stored of whose outcome is not known; the closing that retries the
// clearing then lets the scales' figures decide, or asks, as after a
// clearing cut short. A remainder with lost rows is dropped: the scales it
// stood for are judged again.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace ulvo::scambo::maintenance {

struct LostClearings
{
    // Closings whose clearing is now not known, stamped from `from` to `to`
    // ("yyyy-MM-dd hh:mm:ss").
    qint64 reopened = 0;
    QString from;
    QString to;
    // Closings stored after some family's last proved clearing that the
    // journal lost and whose rows tell no family.
    qint64 untold = 0;
    QString untoldFrom;
    QString untoldTo;
    bool remaindersDropped = false;
};

// On the rebuilt data file db: journalLost and runsLost say which of those
// tables lost rows; remainders, the remainder tables to empty (every one,
// where one lost rows; none else). Throws Error naming path.
LostClearings ReopenLostClearings(const QSqlDatabase &db, bool journalLost, bool runsLost,
                                  const QStringList &remainders, const QString &path);

} // namespace ulvo::scambo::maintenance
