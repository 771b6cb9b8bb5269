#pragma once
// The tables the day closing reaches the scales through (the departments,
// the networks, which departments each serves, their scales) whose rows a
// repair of the data file could not all read. The repair keeps them in the
// file's own header, as its application id: the record goes wherever the
// file goes (a copy, a store switch, a compaction) and is no object of the
// schema. The day closing refuses a family it closed before that reaches no
// scale through a table the record names, and forgets the record once no
// family is refused.
#include <QString>
#include <QStringList>

namespace ulvo {

// The tables, in the order each stands on the one before.
QStringList ReachTables();

// The header's value that names the tables of lost (those of ReachTables);
// 0 for none.
qint32 LostReachMark(const QStringList &lost);

// The tables a header's value names; none for a value LostReachMark did
// not make (0, or a file's own mark).
QStringList LostReachTables(qint64 applicationId);

} // namespace ulvo
