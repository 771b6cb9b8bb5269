/*
 * Builds the three coded fields of a T422 sub-product line, padded with zeros, so that label 7 is
 * stored as 007. The enum starts at 1 because SetMasked numbers fields from 1.
 */
#include "rq740ol/plu_181.h"

namespace rq740ol {

namespace {
enum Field { FCodPlu = 1, FCodLabel, FCodLabelSub };
}

Plu_181::Plu_181()
    : T422Record(QStringLiteral("181"), QStringLiteral("CommT422.181"),
                 {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}, 3, 1)
{
}

void Plu_181::CodPlu(int value)
{
    SetMasked(FCodPlu, value, u"000000");
}

void Plu_181::CodLabel(int value)
{
    SetMasked(FCodLabel, value, u"000");
}

void Plu_181::CodLabelSub(int value)
{
    SetMasked(FCodLabelSub, value, u"000");
}

} // namespace rq740ol
