/*
 * Builds the INSERT text once, then runs it for row after row. Values stay bound between runs, so
 * a row overwrites those of the row before.
 */
#include "dbaccess/rowinserter.h"

namespace ulvo {

namespace {

QString marks(qsizetype count)
{
    // marks(3) gives "?, ?, ?".
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

QString quoted(const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns)
        names << QLatin1Char('"') + column + QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

QString insertSql(const QString &table, const QStringList &columns, const QStringList &skipKey)
{
    // For table T, columns A and B and skipKey A: INSERT INTO T ("A", "B") VALUES (?, ?) ON
    // CONFLICT ("A") DO NOTHING. SQLite accepts the clause only when a unique index or primary key
    // covers exactly the key's columns.
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, quoted(columns), marks(columns.size()));
    if (!skipKey.isEmpty())
        sql += QStringLiteral(" ON CONFLICT (%1) DO NOTHING").arg(quoted(skipKey));
    return sql;
}

} // namespace

RowInserter::RowInserter(const Database &db, const QString &table, int columns, const QString &operation)
    : m_statement(db, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks(columns)), operation)
    , m_columns(columns)
{
}

RowInserter::RowInserter(const Database &db, const QString &table, const QStringList &columns,
                         const QString &operation, const QStringList &skipKey)
    : m_statement(db, insertSql(table, columns, skipKey), operation)
    , m_columns(int(columns.size()))
{
}

bool RowInserter::insert()
{
    m_statement.run();
    // Zero means that DO NOTHING skipped the row; a refused row has thrown in run().
    if (m_statement.changes() == 0)
        return false;
    ++m_inserted;
    return true;
}

bool RowInserter::insert(const QVariantList &row)
{
    Q_ASSERT(row.size() == m_columns);
    // The list counts from 0, SQLite's parameters from 1.
    for (int i = 0; i < row.size(); ++i)
        m_statement.bind(i + 1, row.at(i));
    return insert();
}

} // namespace ulvo
