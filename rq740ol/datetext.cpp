/*
 * Reads a day-first date with optional time, giving nullopt for a wrong shape or an impossible
 * date or time.
 */
#include "rq740ol/datetext.h"

#include <QRegularExpression>

namespace rq740ol::DateText {

std::optional<QDateTime> Parse(QStringView text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})(?: (\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed().toString());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.capturedView(3).toInt(), m.capturedView(2).toInt(), m.capturedView(1).toInt());
    // Groups left out convert to 0: "5/3/2024 14:30" gives 14:30:00, a bare date midnight.
    const QTime time(m.capturedView(4).toInt(), m.capturedView(5).toInt(), m.capturedView(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace rq740ol::DateText
