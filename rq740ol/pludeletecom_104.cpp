/*
 * Configures PluDeleteList for record 104; opening, adding and sending are inherited.
 */
#include "rq740ol/pludeletecom_104.h"

namespace rq740ol {

PluDeleteCom_104::PluDeleteCom_104()
    : PluDeleteList(QStringLiteral("104"), QStringLiteral("CommT422.104"), DepartmentZero::Kept)
{
}

} // namespace rq740ol
