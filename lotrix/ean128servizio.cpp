/*
 * Stateless helpers that turn file text into lines and numbers. ReadLines decodes and splits a
 * whole file, NormalizeLine brings a profile line into one comparable form, and ReadNumber rounds
 * what ReadValue reads. ReadValue reports no failure: text without a number gives 0 and a huge one
 * infinity, so range checks fall to ReadNumber or the caller.
 */
#include "lotrix/ean128servizio.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lotrix::Ean128Servizio {

namespace {

bool isSkipped(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Digits of base 8 or 16; a value past any 32-bit one only needs to stay
// past it, so the sum stops growing there.
double readRadix(QStringView digits, int base)
{
    constexpr double kCap = 1e12;
    double value = 0;
    for (const QChar c : digits) {
        const int digit = digitValue(c);
        // The first character outside the base ends the number: "&O178" stops at the 8 and reads
        // octal 17, which is 15.
        if (digit < 0 || digit >= base)
            break;
        value = std::min(value * base + digit, kCap);
    }
    return value;
}

} // namespace

QString FileExists(const QString &path)
{
    // isFile keeps folders out. The file is then really opened, because one that exists may still
    // not be readable.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return path;
}

std::optional<QStringList> ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // split returns at least one element, so constLast below is valid even for an empty file,
    // which ends as an empty list. Only one empty text is removed: "A", LF, LF keeps its blank
    // second line.
    QStringList lines = platform::Cp1252::decode(bytes).split(QLatin1Char('\n'));
    // The end of the last line leaves an empty text behind it.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QString TrimSpaces(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first).toString();
}

QString NormalizeLine(const QString &line)
{
    // The slash is cut before "=" is looked for, so a "=" behind it does not count: " format = Ab
    // / note" becomes "FORMAT=Ab".
    const qsizetype slash = line.indexOf(QLatin1Char('/'));
    const QString text = TrimSpaces(slash >= 0 ? QStringView(line).left(slash) : QStringView(line));
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return text;
    return TrimSpaces(QStringView(text).left(equals)).toUpper() + QLatin1Char('=')
        + TrimSpaces(QStringView(text).mid(equals + 1));
}

double ReadValue(QStringView text)
{
    QString s;
    s.reserve(text.size());
    // Blanks go before the parsing starts, so "1 250" reads 1250.
    for (const QChar c : text) {
        if (!isSkipped(c))
            s.append(c);
    }
    if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
        const QChar radix = s[1].toUpper();
        if (radix == QLatin1Char('H'))
            return readRadix(QStringView(s).mid(2), 16);
        if (radix == QLatin1Char('O'))
            return readRadix(QStringView(s).mid(2), 8);
    }
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    // Counts the digits on both sides of the point, so ".5" reads 0.5 while a lone sign or point
    // reads 0.
    qsizetype digits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        for (++i; i < s.size() && isDigit(s[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < s.size() && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        const qsizetype exponentStart = j;
        while (j < s.size() && isDigit(s[j]))
            ++j;
        if (j > exponentStart)
            end = j;
    }
    // Only ASCII digits, point and exponent are left: the C reading applies.
    // An exponent too large for a double gives an infinite value, one too
    // small gives 0.
    return QStringView(s).left(end).toDouble();
}

std::optional<qint32> ReadNumber(QStringView text)
{
    const double value = ReadValue(text);
    if (!std::isfinite(value))
        return std::nullopt;
    double rounded = std::round(value);
    // std::round moves halves away from zero, so an exact half is done again: 2.5 is halved to
    // 1.25, rounds to 1 and gives 2, while 3.5 goes over 1.75 and 2 to 4.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        rounded = 2.0 * std::round(value / 2.0);
    // Compared while still a double, because casting a value outside the range of qint32 is
    // undefined.
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

} // namespace lotrix::Ean128Servizio
