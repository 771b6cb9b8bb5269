#pragma once
// Product rows written column by column, for the imports: the columns a row
// takes are those of Plu, named in any letter case; the statements are
// prepared once per set of columns and reused, and the values bound straight
// through SQLite's own interface (RowInserter, SqliteStatement), so that a
// file of many products runs at the pace of the database. The caller holds
// the transaction.
#include "dbaccess/database.h"
#include "dbaccess/rowinserter.h"
#include "dbaccess/sqlitestatement.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ulvo::products {

struct PluKey
{
    qint32 codReparto = 0;
    qint32 codPlu = 0;
    qint32 codCustomer = 0;
};

// A stored row, by column name without case.
class PluColumnRow
{
public:
    QVariant value(const QString &column) const { return m_values.value(column.toLower()); }
    void set(const QString &column, const QVariant &value) { m_values.insert(column.toLower(), value); }

private:
    QHash<QString, QVariant> m_values;
};

using PluColumnValues = QList<std::pair<QString, QVariant>>;

class PluColumns
{
public:
    explicit PluColumns(Database &db);

    // The column of Plu named so, whatever its case; empty when none.
    QString column(const QString &name) const;
    // The longest text the column holds, 0 when it has no limit.
    static int textWidth(const QString &column);
    // The values but those a new row holds anyway: a number its column
    // declares as its default, or Null where the column declares none.
    PluColumnValues withoutDefaults(const PluColumnValues &values) const;

    // The columns named (as column() gives them) of the stored row, read
    // through one statement per set of columns; none when the key has no
    // row. Throws DbError.
    std::optional<PluColumnRow> read(const PluKey &key, const QStringList &columns);
    // What every row inserted from now on holds in the columns its own
    // values leave out, the same for every row (a new product's editor
    // values): bound once per statement, not row after row. Throws DbError
    // for a text longer than its column.
    void setNewRowValues(const PluColumnValues &values);
    // The value setNewRowValues gives the column, if it gives one.
    const QVariant *newRowValue(const QString &column) const;

    // Adds the row with these columns (the others take the new row's values,
    // or their defaults), or changes these columns of the stored row.
    // Columns are those column() gives. Throws DbError; a text longer than
    // its column throws too.
    void insert(const PluKey &key, const PluColumnValues &values);
    // Adds the row unless the key has one; false, with nothing written, when
    // it has.
    bool insertIfNew(const PluKey &key, const PluColumnValues &values);
    void update(const PluKey &key, const PluColumnValues &values);

private:
    // The statement for one set of columns (an insert or an update), with
    // the width of each.
    struct Statement
    {
        std::optional<RowInserter> insert;
        std::optional<SqliteStatement> update;
        QList<int> widths;
        // By parameter, the text bound last and its bytes in UTF-8, which the
        // statement reads where they are: a text the next row brings again
        // (the moment of the run, a new T422 product's editor values) stays bound
        // as it is, neither converted nor bound again.
        std::vector<QString> texts;
        std::vector<QByteArray> utf8;
        // By parameter, the whole number bound last, kept bound alike.
        std::vector<std::optional<qint64>> numbers;
    };
    enum class Kind { Insert, InsertIfNew, Update };
    Statement &statement(Kind kind, const PluColumnValues &values);
    Statement &lookup(Kind kind, const PluColumnValues &values);
    // False when an insert left the row out, its key being stored.
    bool run(Statement &s, const PluKey &key, const PluColumnValues &values);

    Database &m_db;
    PluColumnValues m_newRow;
    QHash<QString, qsizetype> m_newRowPositions;  // by column, in m_newRow
    QHash<QString, QString> m_columns;  // lower case -> name
    QHash<QString, QVariant> m_defaults;  // name -> declared default, where it declares one
    QHash<QString, std::shared_ptr<SqliteStatement>> m_reads;  // by the columns, joined
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    // The statement of the last call and its columns: a file's rows mostly
    // set the same columns.
    Kind m_lastKind = Kind::Update;
    QStringList m_lastColumns;
    Statement *m_last = nullptr;
};

} // namespace ulvo::products
