#pragma once
// The rows of the transmission log as a test reads them back.
#include "ulvo95/core/sharedstate.h"

#include <QSqlQuery>
#include <QString>

#include <vector>

namespace ulvo::test {

struct LogRow
{
    int error;
    QString command;
    QString message;
};

inline std::vector<LogRow> logRows()
{
    QSqlQuery q =
        shared().gDatabase.execSql(QStringLiteral("SELECT Error, Command, Message FROM ErrorLog ORDER BY IdErrorLog"));
    std::vector<LogRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

} // namespace ulvo::test
