#pragma once
// What the clearing and the bulk change windows share: the departments in
// use and the scale family that serves a department.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include <QString>

#include <span>
#include <vector>

namespace ulvo::scambo::maintenance {

struct DepartmentEntry
{
    int code = 0;
    QString text;  // DesCodRep: the name with the code
};

std::span<const NamedQuery> departmentQueries();

// serRepartiUsatiNomeCod, by code. Throws DbError.
std::vector<DepartmentEntry> DepartmentsInUse(Database &db);
// DesGroupScale of the family that serves the department, "Non Installato"
// when none does. Throws DbError.
QString GetDesGroupScale(Database &db, int department);

} // namespace ulvo::scambo::maintenance
