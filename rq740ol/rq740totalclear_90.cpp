/*
 * Turns a date text into five two-digit fields and sends them as one order for the given group.
 */
#include "rq740ol/rq740totalclear_90.h"

#include "rq740ol/datetext.h"
#include "rq740ol/error.h"

namespace rq740ol {

Rq740TotalClear_90::Rq740TotalClear_90()
    : SingleOrder(QStringLiteral("90"))
{
}

bool Rq740TotalClear_90::TotalClear(int lGS, const QString &sDate)
{
    const auto at = DateText::Parse(sDate);
    if (!at)
        throw Error(QStringLiteral("Totalcom.090: \"%1\" non è una data").arg(sDate));
    QStringList fields;
    // Case matters: MM is the month and mm the minute. HH counts 24 hours, so 9:07 in the evening
    // gives 21 and 07.
    for (const char *format : {"dd", "MM", "yy", "HH", "mm"})
        fields.append(at->toString(QLatin1String(format)));
    return SendOrder(QStringLiteral("Totalcom.090"), lGS, {fields});
}

} // namespace rq740ol
