/*
 * Translates between callers' department numbers and command-file codes; the caller's value for
 * all departments depends on the operation, -1 or 0.
 */
#include "rq740ol/departmentcode.h"

namespace rq740ol::DepartmentCode {

namespace {
constexpr int kAll = 900;
constexpr int kAllVeldra = 898;
}

int AllDepartments(ScaleFamily family)
{
    return family == ScaleFamily::VELDRA ? kAllVeldra : kAll;
}

int ForTableSend(int iRep, ScaleFamily family)
{
    return iRep == -1 ? AllDepartments(family) : iRep;
}

int ForStreamOpen(int iRep, ScaleFamily family)
{
    return iRep == 0 ? AllDepartments(family) : iRep;
}

int ForRequest(int department)
{
    return department == 0 ? kAll : department;
}

// Undoes ForRequest for 900 only; 898 comes back unchanged.
int FromResult(int code)
{
    return code == kAll ? 0 : code;
}

int ForMachine(int number)
{
    return number + kAll;
}

} // namespace rq740ol::DepartmentCode
