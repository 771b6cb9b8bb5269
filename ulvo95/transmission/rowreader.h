#pragma once
// The columns of a product send's current row as the records take them,
// read straight from SQLite's statement: integers and reals as stored, any
// other value the way of a QVariant, as the editors read it. An empty or
// non-numeric column refuses that row (rq740ol::RefusedRecord), naming the
// product, the department and what the column holds in the user's words.
#include "platform/error.h"
#include "resources/strings/textid.h"
#include "dbaccess/sqlitestatement.h"

#include <QString>
#include <QVariant>

#include <span>

namespace ulvo::transmission {

// What a column of a send's rows holds, as a refusal names it ("il prezzo").
struct ColumnName
{
    const char *column;
    TextId name;
};

// The columns of the product sends of the KL, VELDRA and ZT families, and of
// the T422 family.
std::span<const ColumnName> ProductColumnNames();
std::span<const ColumnName> T422ColumnNames();

class RowReader
{
public:
    // codeColumn: the column of the product code the messages name; -1 when
    // the query has none. names: what the columns hold; a column without
    // one is "un dato del prodotto".
    RowReader(const SqliteStatement &q, int department, int codeColumn = 0,
              std::span<const ColumnName> names = ProductColumnNames())
        : m_q(q)
        , m_department(department)
        , m_codeColumn(codeColumn)
        , m_names(names)
    {
    }

    QVariant value(int column) const { return m_q.value(column); }

    // A whole number, rounded half to even; Null refused.
    int whole(int column) const;
    int wholeOrZero(int column) const { return m_q.isNull(column) ? 0 : whole(column); }
    int times10(int column) const { return rounded(column, decimal(column) * 10); }
    int price(int column) const;
    QString text(int column) const
    {
        if (m_q.kind(column) == SqliteStatement::Kind::Text)
            return m_q.text(column);
        return required(column).toString();
    }
    // A flag or code read as a whole number, Null as 0.
    qint64 flag(int column) const
    {
        if (m_q.kind(column) == SqliteStatement::Kind::Integer)
            return m_q.integer(column);
        return value(column).toLongLong();
    }

    // A yes/no column: Null is no, a stored integer is yes unless 0, any
    // other value as a QVariant takes it.
    bool truth(int column) const
    {
        if (m_q.kind(column) == SqliteStatement::Kind::Integer)
            return m_q.integer(column) != 0;
        const QVariant v = value(column);
        return !v.isNull() && v.toBool();
    }

private:
    QVariant required(int column) const;
    QString code() const;
    QString nameOf(int column) const;
    [[noreturn]] void refuse(const QString &reason) const;
    [[noreturn]] void notANumber(int column, const QVariant &v) const;
    int number(int column, const QVariant &v) const;
    double decimal(int column) const;
    int rounded(int column, double value) const;

    const SqliteStatement &m_q;
    int m_department;
    int m_codeColumn;
    std::span<const ColumnName> m_names;
};

} // namespace ulvo::transmission
