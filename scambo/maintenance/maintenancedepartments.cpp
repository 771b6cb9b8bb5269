/*
 * Serves two named queries, the departments in use and the scale family of one department, to
 * functions that prepare them by the same names as in the table.
 */
#include "scambo/maintenance/maintenancedepartments.h"

#include "resources/strings/ids/maintenance.h"
#include "resources/strings/stringtable.h"

#include <QSqlQuery>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::maintenance;

// Results are read by position, so the order of the selected columns matters.
const NamedQuery kQueries[] = {
    {"qryMaint_Departments", "SELECT CodReparto, DesCodRep FROM serRepartiUsatiNomeCod ORDER BY CodReparto"},
    {"qryMaint_DepartmentGroup", "SELECT DesGroupScale FROM serRepartiGroup WHERE CodReparto = :CodReparto"},
};

} // namespace

std::span<const NamedQuery> departmentQueries()
{
    return kQueries;
}

std::vector<DepartmentEntry> DepartmentsInUse(Database &db)
{
    const QString name = QStringLiteral("qryMaint_Departments");
    QSqlQuery q = db.prepare(name);
    // The rows are walked once, so Qt need not cache them.
    q.setForwardOnly(true);
    Database::exec(q, name);
    std::vector<DepartmentEntry> list;
    while (q.next())
        list.push_back({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

QString GetDesGroupScale(Database &db, int department)
{
    const QString name = QStringLiteral("qryMaint_DepartmentGroup");
    QSqlQuery q = db.prepare(name);
    q.bindValue(QStringLiteral(":CodReparto"), department);
    Database::exec(q, name);
    // Only the first row counts; a row whose DesGroupScale is Null gives an empty string, not the
    // fallback text.
    return q.next() ? q.value(0).toString() : LoadResString(kStrNotInstalled);
}

} // namespace ulvo::scambo::maintenance
