/*
 * Collects what the concerns register, for the database to use when it opens. Queries and views
 * share one hash, so a name can stand for one of them only. Views, work tables and open steps are
 * also kept in lists, because their order counts and a hash has none.
 */
#include "dbaccess/namedqueries.h"

#include <stdexcept>

namespace ulvo {

void NamedQueries::addDataOpenStep(DataOpenStep step)
{
    m_dataOpenSteps.append(step);
}

void NamedQueries::insert(const QString &name, const QString &sql)
{
    if (m_sql.contains(name))
        throw std::logic_error("saved query registered twice: " + name.toStdString());
    m_sql.insert(name, sql);
}

void NamedQueries::add(const QString &name, const QString &sql)
{
    insert(name, sql);
}

void NamedQueries::add(std::span<const NamedQuery> queries)
{
    for (const NamedQuery &q : queries)
        insert(QString::fromUtf8(q.name), QString::fromUtf8(q.sql));
}

void NamedQueries::addView(const QString &name, const QString &select)
{
    // Goes first: a name already taken throws here, before the list of views gets a second entry.
    insert(name, select);
    m_views.append(name);
}

void NamedQueries::addViews(std::span<const NamedQuery> views)
{
    for (const NamedQuery &v : views)
        addView(QString::fromUtf8(v.name), QString::fromUtf8(v.sql));
}

void NamedQueries::addWorkTables(std::span<const NamedQuery> tables)
{
    // Copies two pointers, not the texts, which must outlive the registry.
    for (const NamedQuery &t : tables)
        m_workTables.append(t);
}

bool NamedQueries::contains(const QString &name) const
{
    return m_sql.contains(name);
}

QStringList NamedQueries::names() const
{
    QStringList all = m_sql.keys();
    all.sort();
    return all;
}

QString NamedQueries::sql(const QString &name) const
{
    return m_sql.value(name);
}

} // namespace ulvo
