#include "rq740ol/fieldtext.h"

#include "platform/locale.h"
#include "rq740ol/error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rq740ol::FieldText {

qint64 ScaledFloor(double value, int decimals)
{
    if (!std::isfinite(value))
        throw Error(QStringLiteral("Valore numerico non valido"));
    // The shortest decimal that reads back as this double: what was typed.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc())
        throw Error(QStringLiteral("Valore numerico non valido"));
    const std::string text(buffer, end);
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    // value = digits x 10^shift
    const long long shift = std::stoll(text.substr(e + 1)) - static_cast<long long>(digits.size() - 1) + decimals;
    const long long whole = static_cast<long long>(digits.size()) + shift;
    std::string integral;
    bool fraction = false;
    if (shift >= 0) {
        integral = digits + std::string(static_cast<std::size_t>(std::min(shift, 40LL)), '0');
    } else if (whole > 0) {
        integral = digits.substr(0, static_cast<std::size_t>(whole));
        fraction = digits.find_first_not_of('0', static_cast<std::size_t>(whole)) != std::string::npos;
    } else {
        integral = "0";
        fraction = digits.find_first_not_of('0') != std::string::npos;
    }
    unsigned long long magnitude = 0;
    const auto parsed = std::from_chars(integral.data(), integral.data() + integral.size(), magnitude);
    const unsigned long long limit =
        static_cast<unsigned long long>(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    // Towards minus infinity: a negative value with a fraction goes one lower.
    const bool oneLower = negative && fraction;
    if (parsed.ec != std::errc() || magnitude > limit || (oneLower && magnitude == limit))
        throw Error(QStringLiteral("Valore numerico fuori misura"));
    if (oneLower)
        ++magnitude;
    if (!negative)
        return static_cast<qint64>(magnitude);
    return magnitude == limit ? std::numeric_limits<qint64>::min() : -static_cast<qint64>(magnitude);
}

QString Masked(qint64 value, QStringView mask)
{
    QString text;
    WriteMasked(text, value, mask);
    return text;
}

void WriteMasked(QString &text, qint64 value, QStringView mask)
{
    char bytes[64];
    const qsizetype size = mask.size() + 21 <= qsizetype(sizeof bytes) ? WriteMasked(bytes, value, mask) : -1;
    if (size < 0) {
        // A mask this long is no field's: written the long way.
        std::string digits(std::size_t(MaskedSize(mask)), '\0');
        digits.resize(std::size_t(WriteMasked(digits.data(), value, mask)));
        text = QString::fromLatin1(digits.data(), qsizetype(digits.size()));
        return;
    }
    // Built in place: every masked field of every record comes here.
    text.resize(size);
    std::copy(bytes, bytes + size, text.data());
}

qsizetype WriteMasked(char *out, qint64 value, QStringView mask)
{
    char digits[24];
    const quint64 magnitude = value < 0 ? -static_cast<quint64>(value) : static_cast<quint64>(value);
    const char *const end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const qsizetype count = end - digits;
    char *const start = out;
    if (value < 0)
        *out++ = '-';
    out = std::fill_n(out, std::max(mask.size(), count) - count, '0');
    out = std::copy(static_cast<const char *>(digits), end, out);
    return out - start;
}

QString SingleText(float value)
{
    QLocale locale = platform::AppLocale::locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(value), 'G', 7);
}

} // namespace rq740ol::FieldText
