/*
 * Supplies PluDeleteList with code 184, its file and Kept, which leaves department 0 unchanged.
 */
#include "rq740ol/pludeletesub_184.h"

namespace rq740ol {

PluDeleteSub_184::PluDeleteSub_184()
    : PluDeleteList(QStringLiteral("184"), QStringLiteral("CommT422.184"), DepartmentZero::Kept)
{
}

} // namespace rq740ol
