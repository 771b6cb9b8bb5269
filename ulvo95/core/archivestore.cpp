/*
 * Runs the five saved statements of an archive table for the editors. Reads and writes alike pass
 * through bound(), which prepares the text and binds what it names; Database::exec or
 * Database::scalar then runs it. The scope is read at each binding, so setScope() affects only
 * later calls.
 */
#include "ulvo95/core/archivestore.h"

#include "dbaccess/database.h"
#include "dbaccess/dberror.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace ulvo {

namespace {

// The placeholders of a statement, so that only those are bound (a value the
// statement does not name would make the driver refuse the call).
QStringList placeholders(const QString &sql)
{
    static const QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QStringList found;
    for (auto it = name.globalMatch(sql); it.hasNext();)
        found.append(it.next().captured(1));
    return found;
}

} // namespace

ArchiveStore::ArchiveStore(Database &db, const QString &keyField, const ArchiveQueries &queries)
    : m_db(db)
    , m_key(keyField)
    , m_queries(queries)
{
}

QSqlQuery ArchiveStore::openRows() const
{
    QSqlQuery q = bound(m_queries.rows, QVariant(), {});
    // Has to precede exec: the mode must not change on an executed query. Callers can then only
    // step onward with next().
    q.setForwardOnly(true);
    Database::exec(q, QString::fromLatin1(m_queries.rows));
    return q;
}

ArchiveRecord ArchiveStore::recordOf(const QSqlQuery &query)
{
    const QSqlRecord r = query.record();
    ArchiveRecord row;
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i), r.value(i));
    return row;
}

std::vector<ArchiveRecord> ArchiveStore::rows() const
{
    QSqlQuery q = openRows();
    std::vector<ArchiveRecord> result;
    while (q.next())
        result.push_back(recordOf(q));
    return result;
}

qint64 ArchiveStore::nextCode() const
{
    QSqlQuery q = bound(m_queries.max, QVariant(), {});
    const QVariant max = Database::scalar(q, QString::fromLatin1(m_queries.max));
    // A largest code of 41 gives 42; Null, from an empty table, gives 1.
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

void ArchiveStore::insert(const ArchiveRecord &record) const
{
    // The key is taken from the record itself, so an insert may name it either as ":Key" or by its
    // field name.
    write(m_queries.insert, record.value(m_key), record);
}

void ArchiveStore::update(const QVariant &key, const ArchiveRecord &record) const
{
    write(m_queries.update, key, record);
}

void ArchiveStore::remove(const QVariant &key) const
{
    write(m_queries.remove, key, {});
}

QSqlQuery ArchiveStore::bound(const char *query, const QVariant &key, const ArchiveRecord &record) const
{
    QSqlQuery q = m_db.prepare(QString::fromLatin1(query));
    // "Key" always takes the key argument. For other names the scope wins over the record, so a
    // record can't move a row to another owner. A name found in neither binds an invalid QVariant,
    // which is stored as NULL.
    for (const QString &field : placeholders(q.lastQuery())) {
        const QString placeholder = QLatin1Char(':') + field;
        if (field == QLatin1String("Key"))
            q.bindValue(placeholder, key);
        else
            q.bindValue(placeholder, m_scope.contains(field) ? m_scope.value(field) : record.value(field));
    }
    return q;
}

void ArchiveStore::write(const char *query, const QVariant &key, const ArchiveRecord &record) const
{
    QSqlQuery q = bound(query, key, record);
    Database::exec(q, QString::fromLatin1(query));
}

bool ArchiveStore::isIntegrityRefusal(const DbError &error)
{
    // Told by the driver's wording, such as SQLite's "FOREIGN KEY constraint failed"; other
    // refusals, a duplicate code for one, return false.
    return error.driverText().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive);
}

} // namespace ulvo
