#pragma once
// The one path of the bulk inserts (a reading's totals, a closing's, an
// import's products and carcasses): one INSERT prepared once through
// SQLite's own interface (SqliteStatement) and run row after row, each value
// bound straight with its own type. It runs inside the transaction the
// caller holds.
#include "dbaccess/sqlitestatement.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace ulvo {

class RowInserter
{
public:
    // Rows of every column of table, by position; operation names the
    // inserter in a DbError.
    RowInserter(const Database &db, const QString &table, int columns, const QString &operation);
    // Rows of the named columns (the others take their defaults). With a
    // skipKey, a row whose key is stored already is left out, unchanged.
    RowInserter(const Database &db, const QString &table, const QStringList &columns, const QString &operation,
                const QStringList &skipKey = {});

    int columns() const { return m_columns; }

    // The values of the next row, by parameter: 1 for the first column.
    // Every one is bound before each insert.
    template <class Value>
    void bind(int parameter, const Value &value)
    {
        m_statement.bind(parameter, value);
    }
    void bindNull(int parameter) { m_statement.bindNull(parameter); }
    void bindUtf8(int parameter, QByteArrayView value, bool kept = false)
    {
        m_statement.bindUtf8(parameter, value, kept);
    }

    // Inserts the row bound: false when its key was stored and it was left
    // out. Throws DbError when the row is refused.
    bool insert();
    // The values of a whole row in column order, each bound as QSqlQuery
    // binds it.
    bool insert(const QVariantList &row);
    // The rows inserted so far.
    qint64 inserted() const { return m_inserted; }

private:
    SqliteStatement m_statement;
    int m_columns;
    qint64 m_inserted = 0;
};

} // namespace ulvo
