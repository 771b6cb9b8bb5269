#include "rq740ol/plu_101.h"

namespace rq740ol {

namespace {
constexpr int kCarcass = 32;  // among the fields, after the cells on the line
}

Plu_101::Plu_101()
    : T422Product(QStringLiteral("101"), QStringLiteral("CommT422.101"), {}, {QStringLiteral("0")})
{
}

void Plu_101::CarcassPLU(const QVariant &value)
{
    SetField(kCarcass, !value.isNull() && value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace rq740ol
