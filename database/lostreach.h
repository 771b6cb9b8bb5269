#pragma once
// The tables the day closing reaches the scales through (the departments,
// the networks, which departments each serves, their scales) whose rows a
// repair of the data file could not all read. The repair keeps them in the
// file's own header, as its application id: the record goes wherever the
// file goes (a copy, a store switch, a compaction) and is no object of the
// schema. The day closing refuses a family it closed before that reaches no
// scale through a table the record names, and forgets the record once no
// family is refused. The record names too the machine totals (Total_Macchina)
// that lost rows: the closing tells by them a scale that an owed closing
// stored nothing of, and does not while a family owes a clearing of
// closings stored before the repair.
#include <QString>
#include <QStringList>

namespace ulvo {

// The tables, in the order each stands on the one before.
QStringList ReachTables();

// The machine totals' table, as the record names it.
inline constexpr const char *kMachineTotalsTable = "Total_Macchina";

// Every table the record may name: ReachTables and the machine totals.
QStringList RecordedTables();

// The header's value that names the tables of lost (those of
// RecordedTables); 0 for none.
qint32 LostReachMark(const QStringList &lost);

// The tables a header's value names; none for a value LostReachMark did
// not make (0, or a file's own mark).
QStringList LostReachTables(qint64 applicationId);

} // namespace ulvo
