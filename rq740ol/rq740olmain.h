#pragma once
// Reading what the driver leaves behind: its status file and the fields of
// its result lines.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace rq740ol::Rq740olMain {

// The files of the driver folder are read no further than these, far beyond
// what a run writes (a status line and a line per scale, a control file of a
// few thousand lines; a network's totals of a day, some thousand lines of a
// few hundred bytes, where 32 MiB of the shortest lines a reading takes cost
// it a minute and 150 MB): a larger file, or a pipe or device in its place,
// is refused at once, never waited on or read into memory.
inline constexpr qint64 kMaxControlBytes = qint64(16) << 20;
inline constexpr qint64 kMaxResultBytes = qint64(32) << 20;
inline constexpr qsizetype kMaxResultLineBytes = qsizetype(1) << 20;

// Reads "Status.Log" of the driver folder. IsError: the first field,
// upper-cased, does not contain "OK". The second field is skipped. DateLog:
// the time of reading. MessageLog: every further line, each ended by CR LF.
// Throws Error when the file is missing, unreadable, empty, no regular file
// or over kMaxControlBytes; a file of one field sets IsError first and then
// throws.
void ReadStatusLog(bool &IsError, QString &DateLog, QString &MessageLog);

// Takes the first field off a result line |a|,|b|,...: returns the text
// between its bars and leaves what follows the comma. No comma: "" and the
// line unchanged. A comma at the first or second position throws Error.
QString NextField(QString &line);
// The same on a view of a text or of the bytes of a line: std::nullopt, and
// the line unchanged, where NextField throws.
template <class View>
std::optional<View> TakeField(View &line)
{
    qsizetype comma = 0;
    while (comma < line.size() && line[comma] != u',')
        ++comma;
    if (comma == line.size())
        return View();
    if (comma < 2)
        return std::nullopt;
    const View field = line.sliced(1, comma - 2);
    line = line.sliced(comma + 1);
    return field;
}

// The leading number of a text, as a total field is converted: blanks are
// ignored wherever they stand (" 1 500" is 1500); an optional sign, digits,
// a decimal point "." whatever the locale, an optional exponent, read up to
// the first character that cannot continue it.
struct LeadingNumber
{
    double value = 0;    // 0 when the text does not begin with a number
    bool whole = false;  // the text is that number and nothing else
};
LeadingNumber ReadNumber(QStringView text);
LeadingNumber ReadNumber(QByteArrayView text);  // a Windows-1252 field
double Val(QStringView text);
// A Long field's value: rounded to the nearest whole number, halves to the
// even neighbour (2.5 -> 2, 3.5 -> 4); std::nullopt outside 32 bits.
std::optional<qint32> RoundToLong(double value);

// Kept inline, as every field of a total file goes through them: the usual
// field (a sign and up to 15 digits, nothing else) and the usual Long.
namespace Inline {

LeadingNumber ReadAnyNumber(QStringView text);
LeadingNumber ReadAnyNumber(QByteArrayView text);
std::optional<qint32> RoundAnyToLong(double value);

inline char16_t Unit(QChar c)
{
    return c.unicode();
}

inline char16_t Unit(char c)
{
    return static_cast<unsigned char>(c);
}

template <class View>
LeadingNumber ReadNumber(View text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    const bool negative = size > 0 && Unit(text[0]) == u'-';
    if (negative || (size > 0 && Unit(text[0]) == u'+'))
        ++i;
    const qsizetype first = i;
    qint64 whole = 0;
    for (; i < size && i - first < 15; ++i) {
        const char16_t digit = Unit(text[i]) - u'0';
        if (digit > 9)
            break;
        whole = whole * 10 + digit;
    }
    if (i == size && i > first)
        return {negative ? -double(whole) : double(whole), true};
    return ReadAnyNumber(text);
}

inline std::optional<qint32> RoundToLong(double value)
{
    if (value >= -2147483648.0 && value <= 2147483647.0 && value == double(qint32(value)))
        return qint32(value);
    return RoundAnyToLong(value);
}

} // namespace Inline

} // namespace rq740ol::Rq740olMain
