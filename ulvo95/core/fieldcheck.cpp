/*
 * Checks typed values and builds the refusal text when one fails; an empty result means the value
 * passed. The numeric checks share one range message, filled with the field, the text as typed and
 * both bounds. Nothing here changes or stores the value, so a caller converts it again after the
 * check.
 */
#include "ulvo95/core/fieldcheck.h"

#include "resources/strings/ids/fieldchecks.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QRegularExpression>

#include <algorithm>

namespace ulvo::FieldCheck {

namespace {
using namespace ulvo::strings::fieldchecks;

QString range(const QString &field, const QString &text, const QString &min, const QString &max)
{
    return LoadResString(kStrRange).arg(field, text, min, max);
}
} // namespace

QString rangeRefusal(const QString &field, const QString &text, double min, double max)
{
    // Blanks around the number are ignored, but a blank text is refused because IsInRange rejects
    // an empty one.
    if (UlvoConstant::IsInRange(text.trimmed(), min, max))
        return {};
    return range(field, text, QString::number(min), QString::number(max));
}

QString wholeRangeRefusal(const QString &field, const QString &text, qint64 min, qint64 max)
{
    // Only an optional sign and ASCII digits pass, so "12.0" is refused even where 12 is in range.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    // Digits too long for 64 bits match the pattern but convert to 0, so without ok they would
    // pass a range that includes 0.
    if (whole.match(t).hasMatch() && ok && min <= value && value <= max)
        return {};
    return range(field, text, QString::number(min), QString::number(max));
}

QString legendRefusal(const QString &field, const QString &text, const QString &allowed, const QString &legend)
{
    for (const QChar c : text) {
        // Case counts, and the message names only the first character that is not allowed.
        if (!allowed.contains(c))
            return LoadResString(kStrLegend).arg(field, QString(c), legend);
    }
    return {};
}

bool allDigits(QStringView text)
{
    // Compared with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString digitsRefusal(const QString &field, const QString &text, int digits)
{
    // The text is not trimmed: with digits 4, "123 " is refused for its blank.
    if (text.isEmpty() || (text.size() == digits && allDigits(text)))
        return {};
    return LoadResString(kStrDigits).arg(field, text, QString::number(digits));
}

QString withRange(const QString &message, qint64 min, qint64 max)
{
    return LoadResString(kStrWithRange).arg(message, QString::number(min), QString::number(max));
}

} // namespace ulvo::FieldCheck
