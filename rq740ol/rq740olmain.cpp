/*
 * Reads the driver's status file and converts the numbers found in its texts. ReadStatusLog
 * decodes the file, takes two leading fields through StatusFields and passes on the remaining
 * lines as the message. Number reading goes through one template for both text and raw bytes, so
 * both follow the same rules on blanks, signs and exponents. Unreadable files and broken fields
 * throw Error, whereas number and rounding functions report failure through their result.
 */
#include "rq740ol/rq740olmain.h"

#include "platform/cp1252.h"
#include "platform/regularfile.h"
#include "rq740ol/commandfile.h"
#include "rq740ol/error.h"
#include "rq740ol/logstamp.h"

#include <QFile>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rq740ol::Rq740olMain {

namespace {

const QString kStatusFile = QStringLiteral("Status.Log");

// Reads the status file's leading comma-delimited fields: a field ends at a
// comma or at the end of its line, and the delimiter is taken with it.
class StatusFields
{
public:
    explicit StatusFields(QString text)
        : m_text(std::move(text))
    {
    }

    QString Next()
    {
        // Nothing left is an error, but an empty field before a comma or line end is valid and
        // comes back as empty text.
        if (m_pos >= m_text.size())
            throw Error(QStringLiteral("\"%1\": il file di stato del driver è incompleto").arg(kStatusFile));
        qsizetype end = m_pos;
        while (end < m_text.size() && !IsDelimiter(m_text[end]))
            ++end;
        const QString field = m_text.mid(m_pos, end - m_pos).trimmed();
        m_pos = end;
        // Takes just one delimiter: for "OK,x" CR LF "Done", the first call returns "OK" and stops
        // after the comma, the second returns "x" and stops before "Done".
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(','))
            ++m_pos;
        else
            SkipLineEnd();
        return field;
    }

    // The lines after the fields, each ended by CR LF.
    QString Rest()
    {
        QString lines;
        while (m_pos < m_text.size()) {
            qsizetype end = m_pos;
            while (end < m_text.size() && m_text[end] != QLatin1Char('\r') && m_text[end] != QLatin1Char('\n'))
                ++end;
            // Each line gets the same ending whatever it had in the file; an empty line is kept as
            // a bare CR LF.
            lines += m_text.mid(m_pos, end - m_pos) + QStringLiteral("\r\n");
            m_pos = end;
            SkipLineEnd();
        }
        return lines;
    }

private:
    static bool IsDelimiter(QChar c) { return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

    void SkipLineEnd()
    {
        // Takes CR LF, a lone CR or a lone LF as one line end, so that following empty lines are
        // not swallowed.
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\r'))
            ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\n'))
            ++m_pos;
    }

    QString m_text;
    qsizetype m_pos = 0;
};

} // namespace

void ReadStatusLog(bool &IsError, QString &DateLog, QString &MessageLog)
{
    const QString path = CommandFile::LocalPath(kStatusFile);
    QString why;
    const std::optional<QByteArray> bytes = platform::RegularFile::read(path, kMaxControlBytes, &why);
    if (!bytes)
        throw Error(QStringLiteral("Impossibile leggere \"%1\": %2").arg(path, why));
    StatusFields fields(platform::Cp1252::decode(*bytes));
    // Without "OK" somewhere in the first field, in any letter case, the run counts as an error.
    IsError = !fields.Next().toUpper().contains(QLatin1String("OK"));
    // Read only to move past it: the time reported is that of reading, not the one in the file. A
    // file that ends before this field throws.
    fields.Next();
    DateLog = LogStamp();
    MessageLog = fields.Rest();
}

QString NextField(QString &line)
{
    QStringView rest(line);
    const auto field = TakeField(rest);
    if (!field)
        throw Error(QStringLiteral("Campo non valido nella riga \"%1\"").arg(line));
    // Copied out before line is overwritten, because the view rest points into line. On a bad
    // field line is left unchanged.
    QString text = field->toString();
    line = rest.toString();
    return text;
}

namespace {

// The characters of a text or of the bytes of a Windows-1252 line: the
// blanks, signs, digits and letters of a number are the same in both.
using Inline::Unit;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Walks a text with its blanks left out.
template <class View>
class NumberScanner
{
public:
    explicit NumberScanner(View text)
        : m_text(text)
    {
        SkipBlanks();
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // At the end this gives a NUL, which is no digit, sign, point or letter, so the callers' loops
    // stop without a test of their own.
    char16_t Peek() const { return AtEnd() ? u'\0' : Unit(m_text[m_pos]); }
    void Take(std::string &out)
    {
        // The cast loses nothing, since callers take a character only after recognising it as an
        // ASCII part of a number.
        out += char(Peek());
        ++m_pos;
        SkipBlanks();
    }
    qsizetype Digits(std::string &out)
    {
        qsizetype count = 0;
        for (; IsDigit(Peek()); ++count)
            Take(out);
        return count;
    }
    // An exponent counts only when digits follow it.
    bool ExponentFollows() const
    {
        // Looks ahead without moving m_pos: for "5E+" the answer is no, and the number ends before
        // the E.
        qsizetype at = m_pos + 1;
        auto next = [&] {
            while (at < m_text.size() && IsBlank(Unit(m_text[at])))
                ++at;
            return at < m_text.size() ? Unit(m_text[at]) : u'\0';
        };
        char16_t c = next();
        if (c == u'+' || c == u'-') {
            ++at;
            c = next();
        }
        return IsDigit(c);
    }

private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlank(Unit(m_text[m_pos])))
            ++m_pos;
    }

    View m_text;
    qsizetype m_pos = 0;
};

// Reads the number at the start of a text and tells whether the text ends with it. Blanks may
// stand anywhere inside: "1 2.5E 2x" is collected as "12.5E2", giving 1250, with the x left over.
template <class View>
LeadingNumber ReadNumberIn(View text)
{
    NumberScanner<View> scan(text);
    std::string number;  // the characters of the number, blanks left out
    bool negative = false;
    if (scan.Peek() == u'+' || scan.Peek() == u'-') {
        negative = scan.Peek() == u'-';
        // The sign is dropped from the collected characters and applied at the end, because
        // std::from_chars does not accept a leading plus.
        std::string sign;
        scan.Take(sign);
    }
    qsizetype digits = scan.Digits(number);
    bool plain = true;
    if (scan.Peek() == u'.') {
        plain = false;
        scan.Take(number);
        digits += scan.Digits(number);
    }
    // A sign or point alone is no number; digits on either side of the point are enough, as in
    // ".5" or "5.".
    if (digits == 0)
        return {};
    if ((scan.Peek() == u'E' || scan.Peek() == u'e') && scan.ExponentFollows()) {
        plain = false;
        scan.Take(number);
        if (scan.Peek() == u'+' || scan.Peek() == u'-')
            scan.Take(number);
        scan.Digits(number);
    }
    double value = 0;
    // The largest such number, 999999999999999, is below 2^53, so the integer loop gives the same
    // value without a general conversion. Leading zeros count as digits too.
    if (plain && digits <= 15) {
        // Whole numbers of up to 15 digits are exact in a double.
        qint64 whole = 0;
        for (const char c : number)
            whole = whole * 10 + (c - '0');
        value = double(whole);
    } else {
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        // A value out of range, such as 1E999, gives the empty result, like a text without a
        // number.
        if (error != std::errc() || end != number.data() + number.size())
            return {};
    }
    return {negative ? -value : value, scan.AtEnd()};
}

} // namespace

LeadingNumber ReadNumber(QStringView text)
{
    return Inline::ReadNumber(text);
}

LeadingNumber ReadNumber(QByteArrayView text)
{
    return Inline::ReadNumber(text);
}

LeadingNumber Inline::ReadAnyNumber(QStringView text)
{
    return ReadNumberIn(text);
}

LeadingNumber Inline::ReadAnyNumber(QByteArrayView text)
{
    return ReadNumberIn(text);
}

double Val(QStringView text)
{
    // Drops the information whether text was left over; callers that need it use ReadNumber.
    return ReadNumber(text).value;
}

std::optional<qint32> RoundToLong(double value)
{
    return Inline::RoundToLong(value);
}

std::optional<qint32> Inline::RoundAnyToLong(double value)
{
    double whole = std::floor(value);
    const double rest = value - whole;
    // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Below zero, -2.5 has
    // floor -3 and rest 0.5; -3 is odd, so the result is -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0))
        whole += 1;
    // Checked after rounding, since rounding can cross the limit: 2147483647.5 becomes 2147483648
    // and is refused, while 2147483647.4 still fits.
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(whole);
}

} // namespace rq740ol::Rq740olMain
