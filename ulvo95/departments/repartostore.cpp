/*
 * Reads the lists around a store department: sectors, messages, the tree rows and the scale group
 * description. Each method prepares a named query, executes it and copies the columns by position,
 * so the SELECT order of those queries must match the row types. The single-record work is left to
 * the ArchiveStore base, which gets the key column and the query set.
 */
#include "ulvo95/departments/repartostore.h"

#include "resources/strings/ids/departments.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/database.h"
#include "ulvo95/departments/departmentqueries.h"

namespace ulvo::departments {

namespace {
using namespace ulvo::strings::departments;
}

RepartoStore::RepartoStore(Database &db)
    : ArchiveStore(db, QStringLiteral("CodReparto"), kRepartoQueries)
{
}

// Binds nothing, so it suits only queries without parameters that return a code and then a name.
std::vector<CodeAndName> RepartoStore::list(const char *query) const
{
    QSqlQuery q = database().prepare(QString::fromLatin1(query));
    Database::exec(q, QString::fromLatin1(query));
    std::vector<CodeAndName> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

std::vector<CodeAndName> RepartoStore::sectors() const
{
    return list(kQrySectorList);
}

std::vector<CodeAndName> RepartoStore::messages() const
{
    return list(kQryMessageList);
}

std::vector<DepartmentTreeRow> RepartoStore::treeRows() const
{
    QSqlQuery q = database().prepare(QString::fromLatin1(kQryTree));
    Database::exec(q, QString::fromLatin1(kQryTree));
    std::vector<DepartmentTreeRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString()});
    return rows;
}

// Only the first row counts. No row gives the not-installed text, whereas a row with a null
// description gives an empty string.
QString RepartoStore::GetDesGroupScale(qint64 department) const
{
    QSqlQuery q = database().prepare(QString::fromLatin1(kQryGroupOfDepartment));
    q.bindValue(QStringLiteral(":CodReparto"), department);
    Database::exec(q, QString::fromLatin1(kQryGroupOfDepartment));
    return q.next() ? q.value(0).toString() : LoadResString(kStrNotInstalled);
}

} // namespace ulvo::departments
