#pragma once
#include <QString>

namespace lotrix {

// One field of an EAN-128 record layout: an AI code, the 1-based position of
// its field and the field's length (the input layout gives them its own
// meaning, see TabFormatIn).
struct LayoutEntry
{
    QString Code;
    qint32 Start = 0;
    qint32 Len = 0;
};

} // namespace lotrix
