#pragma once
// The department and group codes written in command files.
#include "rq740ol/scalefamily.h"

namespace rq740ol {

namespace DepartmentCode {
// All departments of a family: 898 for VELDRA, else 900.
int AllDepartments(ScaleFamily family);
// Table sends: -1 stands for all departments; every other code unchanged.
int ForTableSend(int iRep, ScaleFamily family);
// Stream and property-record opens: 0 stands for all departments.
int ForStreamOpen(int iRep, ScaleFamily family);
// Enquiry request lines write 900 for department 0; readers give 0 back for 900.
int ForRequest(int department);
int FromResult(int code);
// A machine department or a host travels as its number plus 900.
int ForMachine(int number);
}

} // namespace rq740ol
