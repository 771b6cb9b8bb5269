/*
 * Adds a carcass flag to the T422 product record.
 */
#include "rq740ol/plu_101.h"

namespace rq740ol {

namespace {
constexpr int kCarcass = 72;  // after the cells
}

Plu_101::Plu_101()
    : T422Product(QStringLiteral("101"), QStringLiteral("CommT422.101"), {}, {QStringLiteral("0")})
{
}

void Plu_101::CarcassPLU(const QVariant &value)
{
    // A null value counts as false and sets "0".
    SetField(kCarcass, !value.isNull() && value.toBool() ? u"1" : u"0");
}

} // namespace rq740ol
