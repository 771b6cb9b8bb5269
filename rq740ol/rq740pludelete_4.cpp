/*
 * Binds the shared product deletion list to record 04 and Command.004.
 */
#include "rq740ol/rq740pludelete_4.h"

namespace rq740ol {

Rq740PluDelete_4::Rq740PluDelete_4()
    : PluDeleteList(QStringLiteral("04"), QStringLiteral("Command.004"), DepartmentZero::AllDepartments)
{
}

} // namespace rq740ol
