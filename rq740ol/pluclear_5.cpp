/*
 * Builds one row with one field, RepHome in plain decimal, and returns SendOrder's result
 * unchanged.
 */
#include "rq740ol/pluclear_5.h"

namespace rq740ol {

PluClear_5::PluClear_5()
    : SingleOrder(QStringLiteral("05"))
{
}

bool PluClear_5::PluClear(int RepHome)
{
    return SendOrder(QStringLiteral("Command.005"), std::nullopt, {{QString::number(RepHome)}});
}

} // namespace rq740ol
