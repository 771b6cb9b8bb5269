/*
 * Sends the same lines as a deletion list; code 106 makes them clear totals instead.
 */
#include "rq740ol/plutotalclear_106.h"

namespace rq740ol {

PluTotalClear_106::PluTotalClear_106()
    : PluDeleteList(QStringLiteral("106"), QStringLiteral("CommT422.106"), DepartmentZero::Kept)
{
}

} // namespace rq740ol
