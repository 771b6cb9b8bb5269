#pragma once
// The saved queries of the programs: each concern registers its statements
// under the system's names, with their parameters as ":Name" placeholders (or
// "?" where the callers set them by position), and the callers prepare them by
// name on the open database and bind the values.
//
// A parameterless row source that other statements select from ("SELECT *
// FROM serRepartiUsati WHERE ...") is registered as a view: the database
// creates it as a temporary view when it opens, since a view stored in one
// database file cannot read the tables of the other.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

namespace ulvo {

class Database;

struct NamedQuery
{
    const char *name;
    const char *sql;
};

class NamedQueries
{
public:
    // The registry of the process, filled on first use with the queries of
    // the core and of every concern the build holds. Defined by the build's
    // list of concerns (see ulvo95/CMakeLists.txt), so that no central file
    // names them.
    static NamedQueries &global();

    // A name registered twice is a programming error (std::logic_error).
    void add(const QString &name, const QString &sql);
    void add(std::span<const NamedQuery> queries);
    void addView(const QString &name, const QString &select);
    void addViews(std::span<const NamedQuery> views);

    bool contains(const QString &name) const;
    // The statement of a query or the SELECT of a view; empty when unknown.
    QString sql(const QString &name) const;
    // The names of the views, in the order they were registered.
    const QStringList &views() const { return m_views; }

    // A table of one connection alone, where an operation notes rows between
    // its steps: the database creates it empty, as a temporary table, when
    // it opens, so nothing of it outlives the program. sql: its column list
    // and constraints, as CREATE TABLE takes them.
    void addWorkTables(std::span<const NamedQuery> tables);
    const QList<NamedQuery> &workTables() const { return m_workTables; }
    // Every name, views included, sorted.
    QStringList names() const;

    // Work a concern must do each time a data database is attached, before
    // anyone reads it (settling what a stopped program left half done).
    // Runs in the order registered; throws DbError.
    using DataOpenStep = void (*)(Database &db);
    void addDataOpenStep(DataOpenStep step);
    const QList<DataOpenStep> &dataOpenSteps() const { return m_dataOpenSteps; }

private:
    void insert(const QString &name, const QString &sql);

    QHash<QString, QString> m_sql;
    QStringList m_views;
    QList<NamedQuery> m_workTables;
    QList<DataOpenStep> m_dataOpenSteps;
};

} // namespace ulvo
