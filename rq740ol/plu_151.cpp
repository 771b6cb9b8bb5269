/*
 * Gives T422Product the code, file and defaults of record 151 and stores customer 42 as 000042 in
 * field 2.
 */
#include "rq740ol/plu_151.h"

namespace rq740ol {

namespace {
constexpr int kCodCustomer = 2;
}

Plu_151::Plu_151()
    : T422Product(QStringLiteral("151"), QStringLiteral("CommT422.151"), {QStringLiteral("1")}, {})
{
}

void Plu_151::CodCustomer(int value)
{
    SetMasked(kCodCustomer, value, u"000000");
}

} // namespace rq740ol
