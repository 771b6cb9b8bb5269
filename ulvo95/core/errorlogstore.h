#pragma once
// The transmission log, table ErrorLog of the data database: one row per
// driver job, only ever appended, removed all at once.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include <QDateTime>
#include <QString>

#include <span>

namespace ulvo {

struct ErrorLogRow
{
    QDateTime idDate;  // when the job ended
    bool error = false;
    QString command;   // the job name, trailing blanks kept
    QString message;   // the driver's lines, each ended by CR LF
};

namespace ErrorLogStore {

std::span<const NamedQuery> queries();

// One statement writes the whole row. Throws DbError.
void append(Database &db, const ErrorLogRow &row);
// Throws DbError.
qint64 count(Database &db);
// Removes every row. Throws DbError.
void clear(Database &db);

} // namespace ErrorLogStore

} // namespace ulvo
