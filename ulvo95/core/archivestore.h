#pragma once
// The rows of one archive table (a code and its values), read and written
// through the saved queries of the editor that owns the table. Each editor's
// store gives the names of its five statements; the values of a record are
// bound to the placeholders of the same name (":CodIva"), and ":Key" is the
// code of the row an update or a delete works on.
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace ulvo {

class Database;
class DbError;

// One row as the editors see it: field name to value.
using ArchiveRecord = QVariantMap;

struct ArchiveQueries
{
    const char *rows;   // every row, in the window's order
    const char *max;    // one value: the largest code, Null when empty
    const char *insert; // a new row, key included
    const char *update; // the values of row :Key (never the key)
    const char *remove; // row :Key
};

class ArchiveStore
{
public:
    ArchiveStore(Database &db, const QString &keyField, const ArchiveQueries &queries);
    virtual ~ArchiveStore() = default;

    const QString &keyField() const { return m_key; }
    const ArchiveQueries &queries() const { return m_queries; }
    Database &database() const { return m_db; }

    // Values bound to the placeholders of their name in every statement,
    // rows and largest code included: a store over the rows of one owner
    // (":CodPlu" of the product whose ranges an editor shows).
    void setScope(const ArchiveRecord &values) { m_scope = values; }
    const ArchiveRecord &scope() const { return m_scope; }

    // The rows query run and positioned before its first row, for readers
    // that take the rows a few at a time. Throws DbError.
    QSqlQuery openRows() const;
    static ArchiveRecord recordOf(const QSqlQuery &query);
    // Every row of the rows query. Throws DbError.
    std::vector<ArchiveRecord> rows() const;
    // The largest code plus one; 1 for an empty table. Throws DbError.
    qint64 nextCode() const;
    // Throws DbError (a duplicate code, a refused value).
    void insert(const ArchiveRecord &record) const;
    void update(const QVariant &key, const ArchiveRecord &record) const;
    // Throws DbError; a row still used elsewhere is refused by the database.
    void remove(const QVariant &key) const;

    // True when error is the database's refusal of a row that other rows use.
    static bool isIntegrityRefusal(const DbError &error);

private:
    QSqlQuery bound(const char *query, const QVariant &key, const ArchiveRecord &record) const;
    void write(const char *query, const QVariant &key, const ArchiveRecord &record) const;

    Database &m_db;
    QString m_key;
    ArchiveQueries m_queries;
    ArchiveRecord m_scope;
};

} // namespace ulvo
