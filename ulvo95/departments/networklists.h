#pragma once
// The rows the two network windows list: the stored networks, the families
// and their models, the store departments, and the scales of the network
// trees. Read anew on every call.
#include "ulvo95/core/enums.h"
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include <QString>

#include <span>
#include <vector>

namespace ulvo::departments::NetworkLists {

struct Choice
{
    int code = 0;
    QString text;
    bool subDepartments = false;  // a family's fSubReparto
};

// One scale with its network, in network and machine-department order.
struct ScaleRow
{
    int host = 0;
    QString network;
    int machineDepartment = -1;
    int role = 0;
    int scale = 0;
    QString description;
    int department = 0;       // the linked store department (summary only)
    QString departmentText;
};

std::span<const NamedQuery> queries();

// Host numbers in order.
std::vector<int> Hosts(Database &db);
std::vector<Choice> Families(Database &db);
// The models of one family.
std::vector<Choice> Models(Database &db, ScaleFamily family);
// Store departments other than 0, in code order.
std::vector<Choice> StoreDepartments(Database &db);
// Every row of Reparto, department 0 included.
int CountStoreDepartments(Database &db);

// Every scale of every network (the editor's summary).
std::vector<ScaleRow> NetworkTree(Database &db);
// The scales whose machine department is not linked yet.
std::vector<ScaleRow> UnassignedScales(Database &db);
// The scales of the machine departments linked to that store department.
std::vector<ScaleRow> LinkedScales(Database &db, int department);
// Every scale of a linked machine department, by store department.
std::vector<ScaleRow> LinkedSummary(Database &db);

} // namespace ulvo::departments::NetworkLists
