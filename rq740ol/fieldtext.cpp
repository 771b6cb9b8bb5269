#include "rq740ol/fieldtext.h"

#include "platform/locale.h"
#include "rq740ol/error.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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
    return WriteMasked(out, value, mask.size());
}

qsizetype WriteMaskedAny(char *out, qint64 value, qsizetype leastDigits)
{
    // Written two digits at a time, without library calls.
    constexpr const char *kPairs = kDigitPairs;
    if (value >= 0 && value < 100 && leastDigits <= 2) {
        if (value < 10 && leastDigits < 2) {
            *out = char('0' + value);
            return 1;
        }
        std::memcpy(out, kPairs + 2 * value, 2);
        return 2;
    }
    if (value >= 0 && value < 100000000 && leastDigits <= 8) {
        // Eight digits, then as many of the last ones as the value or the mask needs.
        // Built in a register: bytes stored one pair at a time and read back
        // as one word would wait for the stores.
        auto rest = static_cast<std::uint32_t>(value);
        std::uint64_t word = 0;
        for (int at = 6; at >= 0; at -= 2, rest /= 100) {
            std::uint16_t pair = 0;
            std::memcpy(&pair, kPairs + 2 * (rest % 100), 2);
            word |= std::uint64_t(pair) << (8 * at);
        }
        // Leading zeros are the low bytes that equal '0'.
        const std::uint64_t differs = word ^ 0x3030303030303030ULL;
        const int zeros = differs == 0 ? 7 : std::min(7, std::countr_zero(differs) / 8);
        const qsizetype count = std::max<qsizetype>(8 - zeros, leastDigits);
        word >>= 8 * (8 - count);
        std::memcpy(out, &word, 8);  // out holds MaskedSize bytes, more than eight
        return count;
    }
    quint64 magnitude = value < 0 ? -static_cast<quint64>(value) : static_cast<quint64>(value);
    qsizetype count = 1;
    for (quint64 limit = 10; count < 20 && magnitude >= limit; limit *= 10)
        ++count;
    char *const start = out;
    if (value < 0)
        *out++ = '-';
    for (qsizetype zeros = leastDigits - count; zeros > 0; --zeros)
        *out++ = '0';
    char *const end = out + count;
    char *digit = end;
    for (; magnitude >= 100; magnitude /= 100) {
        digit -= 2;
        std::memcpy(digit, kPairs + 2 * (magnitude % 100), 2);
    }
    if (magnitude >= 10)
        std::memcpy(digit - 2, kPairs + 2 * magnitude, 2);
    else
        digit[-1] = char('0' + magnitude);
    return end - start;
}

QString SingleText(float value)
{
    QLocale locale = platform::AppLocale::locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(value), 'G', 7);
}

} // namespace rq740ol::FieldText
