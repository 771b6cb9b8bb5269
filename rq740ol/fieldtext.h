#pragma once
// How numbers become field texts in the command files.
#include <QString>
#include <QStringView>

#include <bit>
#include <cstdint>
#include <cstring>

namespace rq740ol::FieldText {

// floor(value x 10^decimals) of the decimal the value stands for (its
// shortest round-trip form), so that 4.1 x 100 is 410 and not 409. Throws
// Error for a value that is not finite or whose result has no 64-bit form.
qint64 ScaledFloor(double value, int decimals);

// The value under a mask of zeros: the mask's length is the least number of
// digits; a longer value is written whole; "-" stays in front ("00": -5 -> -05).
QString Masked(qint64 value, QStringView mask);
// Masked written into text, whose storage serves again when large enough.
void WriteMasked(QString &text, qint64 value, QStringView mask);
// The same as bytes at out, which holds MaskedSize(mask) bytes; returns how many were written.
qsizetype WriteMasked(char *out, qint64 value, QStringView mask);
// The same for a mask of leastDigits zeros.
inline qsizetype WriteMasked(char *out, qint64 value, qsizetype leastDigits);
constexpr qsizetype MaskedSize(QStringView mask) { return mask.size() + 21; }

// "00" to "99", for writing two digits at a time.
inline constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                      "8081828384858687888990919293949596979899";
// 10^n for the masks written digit for digit.
inline constexpr qsizetype kLongestExact = 18;
inline constexpr std::uint64_t kPowersOfTen[kLongestExact + 1] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
    1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL};

// WriteMasked for any value and mask, the long way.
qsizetype WriteMaskedAny(char *out, qint64 value, qsizetype leastDigits);

// Exactly count digits of value, which has no more, zeros in front; the
// last ones first, two at a time.
template <typename Unsigned>
inline void WriteExactDigits(char *out, Unsigned value, qsizetype count)
{
    char *digit = out + count;
    for (; count >= 2; count -= 2, value /= 100) {
        digit -= 2;
        std::memcpy(digit, kDigitPairs + 2 * (value % 100), 2);
    }
    if (count == 1)
        *out = char('0' + value);
}

// The eight digits of value (below 10^8), zeros in front, as the bytes of
// one word in their written order: split into halves, quarters and single
// digits all at once, with no division in a loop.
inline std::uint64_t EightDigits(std::uint32_t value)
{
    static_assert(std::endian::native == std::endian::little, "the first digit is the word's lowest byte");
    // Four digits a 32-bit half, the first four in the low half.
    const std::uint64_t halves = (value / 10000) | (std::uint64_t(value % 10000) << 32);
    // x * 10486 >> 20 is x / 100 below 10,000; x * 103 >> 10 is x / 10 below 100.
    const std::uint64_t high = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;
    const std::uint64_t pairs = ((halves - 100 * high) << 16) | high;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
    return (tens | ((pairs - 10 * tens) << 8)) | 0x3030303030303030ULL;
}

inline qsizetype WriteMasked(char *out, qint64 value, qsizetype leastDigits)
{
    // Inline for what nearly every field holds, a flag or a value within its
    // mask, so that a field set with a constant mask is a few stores.
    if (value >= 0 && value < 10 && leastDigits <= 1) {
        *out = char('0' + value);
        return 1;
    }
    if (leastDigits >= 2 && leastDigits <= kLongestExact && value >= 0
        && static_cast<std::uint64_t>(value) < kPowersOfTen[leastDigits]) {
        // Codes and amounts in 32 bits, whose division is the cheaper.
        if (leastDigits <= 9)
            WriteExactDigits(out, static_cast<std::uint32_t>(value), leastDigits);
        else
            WriteExactDigits(out, static_cast<std::uint64_t>(value), leastDigits);
        return leastDigits;
    }
    return WriteMaskedAny(out, value, leastDigits);
}

// A single-precision number as the application's locale writes it: at most
// seven significant digits, decimal comma, no grouping (12 -> 12, 12.5 -> 12,5).
QString SingleText(float value);

} // namespace rq740ol::FieldText
