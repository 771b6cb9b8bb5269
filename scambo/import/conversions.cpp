/*
 * Turns the texts of import files and configurations into numbers, dates, flag values, barcode
 * masks and scale texts. Numeric readings rest on one reader, readNumber: ReadWhole rounds its
 * value and checks the 32-bit range, and a flag value without a transcoding row falls back on
 * ReadWhole. ConvertImportDate and ReadImportDate both test their parts with makeMoment, so they
 * agree on which dates exist. The flag and barcode tables answer from memory and must be loaded
 * before a run asks them anything. Text lines arrive as a document or as plain lines with a font,
 * and ComposeDesPlu joins them by configuration type.
 */
#include "scambo/import/conversions.h"

#include "platform/richtext.h"
#include "ulvo95/scaletext/scaletext.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ulvo::scambo::import {

namespace {

// ASCII digits only: QChar::isDigit also accepts the digits of other scripts, which the arithmetic
// on '0' in readNumber would turn into wrong values.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Two-digit years as the date reading of the system takes them.
int fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    // 29 gives 2029 and 30 gives 1930.
    return year < 30 ? 2000 + year : 1900 + year;
}

// None when the calendar lacks the day (31/02) or the clock the time (24:00). The count of year
// digits is passed along because the number alone cannot tell "10" from "0010".
std::optional<QDateTime> makeMoment(int day, int month, int year, int yearDigits, int hour, int minute)
{
    const QDate date(fullYear(year, yearDigits), month, day);
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace

namespace {

// The numeric reading and how much of the text it took.
struct Reading
{
    double value = 0;
    bool number = false;  // the text begins with a number
    bool whole = false;   // and holds nothing else but blanks
};

Reading readNumber(const QString &text)
{
    // Most values of a file are plain whole numbers.
    qint64 plain = 0;
    int plainDigits = 0;
    bool other = false;
    for (QChar c : text) {
        // Eighteen digits stay below the limit of qint64; a nineteenth counts as "other" and sends
        // the text to the general route, which reads it as a double.
        if (isDigit(c) && plainDigits < 18) {
            plain = plain * 10 + (c.unicode() - '0');
            ++plainDigits;
        } else if (c != QLatin1Char(' ')) {
            other = true;
            break;
        }
    }
    // An empty or blank text ends here as well: value 0, neither a number nor whole.
    if (!other)
        return {double(plain), plainDigits > 0, plainDigits > 0};

    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            t += c;
    }
    // "&H1F" reads 31 and "&O17" reads 15. "&H1G" reads 1 but is not whole, and "&HZ" has no digit
    // after the prefix and is no number. Any other letter after "&" falls through to the decimal
    // reading, which finds no digit.
    if (t.size() > 2 && t[0] == QLatin1Char('&')) {
        const QChar base = t[1].toUpper();
        if (base == QLatin1Char('H') || base == QLatin1Char('O')) {
            const bool hex = base == QLatin1Char('H');
            qsizetype j = 2;
            while (j < t.size()
                   && (hex ? (isDigit(t[j]) || (t[j].toUpper() >= QLatin1Char('A') && t[j].toUpper() <= QLatin1Char('F')))
                           : (t[j] >= QLatin1Char('0') && t[j] <= QLatin1Char('7'))))
                ++j;
            return {double(t.mid(2, j - 2).toLongLong(nullptr, hex ? 16 : 8)), j > 2, j > 2 && j == t.size()};
        }
    }
    qsizetype i = 0;
    QString number;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        number += t[i++];
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i])) {
            digits = true;
            number += t[i];
        } else if (t[i] == QLatin1Char('.') && !point) {
            point = true;
            number += t[i];
        } else {
            break;
        }
    }
    // A sign or a point alone ends here with the defaults: 0 and both marks false.
    if (!digits)
        return {};
    if (i < t.size() && (t[i].toUpper() == QLatin1Char('E') || t[i].toUpper() == QLatin1Char('D'))) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            exponent += t[j++];
        bool expDigits = false;
        for (; j < t.size() && isDigit(t[j]); ++j) {
            exponent += t[j];
            expDigits = true;
        }
        if (expDigits) {
            number += exponent;
            i = j;
        }
    }
    bool ok = false;
    double value = number.toDouble(&ok);
    if (!ok) {
        // Past what a double holds: the reading overflows to infinity (or to 0 below it).
        const bool negative = number.startsWith(QLatin1Char('-'));
        // The exponent was written with a lower-case "e" above, whatever the text had, so this
        // search finds "1E-400" too.
        const bool tiny = number.contains(QLatin1String("e-"));
        value = tiny ? 0.0 : (negative ? -std::numeric_limits<double>::infinity()
                                       : std::numeric_limits<double>::infinity());
    }
    return {value, true, i == t.size()};
}

} // namespace

// A text without a number gives 0, the same as "0"; where the difference matters,
// ReadsWhollyAsNumber tells them apart.
double ReadNumber(const QString &text)
{
    return readNumber(text).value;
}

// The prefixed forms count too: "&H1F" is wholly a number here, while IsWholeNumberText refuses
// it.
bool ReadsWhollyAsNumber(const QString &text)
{
    return readNumber(text).whole;
}

// Checks the characters without converting them, so the length of the number does not matter. One
// sign is allowed and only before the first digit: "+7" passes, "7-" and "+-7" do not.
bool IsWholeNumberText(const QString &text)
{
    bool digits = false;
    bool sign = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            continue;
        if (isDigit(c)) {
            digits = true;
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && !digits && !sign) {
            sign = true;
        } else {
            return false;
        }
    }
    return digits;
}

// 2.5 gives 2 and 3.5 gives 4.
double RoundEven(double value)
{
    return std::nearbyint(value);  // the default rounding mode: halves to even
}

std::optional<qint32> ReadWhole(const QString &text)
{
    // Rounded before the range check: "2147483647.4" still fits, "2147483647.5" becomes 2147483648
    // and gives none. The check must precede the cast, since converting a double outside the range
    // to an integer is undefined. A text without a number gives 0, not none.
    const double value = RoundEven(ReadNumber(text));
    if (!std::isfinite(value) || value < std::numeric_limits<qint32>::min()
        || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

ConfigTypeCode ImportConfigType(const QString &type)
{
    // Only the all-families code is replaced here; other texts are resolved by configTypeOrKl.
    const ConfigTypeCode code = configTypeOrKl(type.trimmed());
    return code == ConfigTypeCode::All ? ConfigTypeCode::KL : code;
}

int TipoConfIndex(const QString &type)
{
    return stored(ImportConfigType(type));
}

// Only the digits count, whatever stands between them. Their number fixes the shape: 6 or 8 are a
// date with a short or long year, 10 or 12 the same followed by hhmm. "2024-01-31" in format 1
// leaves "20240131", split into 2024, 01 and 31, and gives "31/01/2024".
QString ConvertImportDate(const QString &text, int format, const QDateTime &now)
{
    QString d;
    for (QChar c : text) {
        if (isDigit(c))
            d += c;
    }
    const int n = int(d.size());
    // Positions count from 1, as in the calls below.
    const auto part = [&](int from, int length) { return d.mid(from - 1, length); };
    QString day, month, year, hour, minute;
    const bool longYear = n == 8 || n == 12;
    const int yearLength = longYear ? 4 : 2;
    if (n == 6 || n == 8 || n == 10 || n == 12) {
        switch (format) {
        case 0:
            day = part(1, 2), month = part(3, 2), year = part(5, yearLength);
            break;
        case 1:
            year = part(1, yearLength), month = part(yearLength + 1, 2), day = part(yearLength + 3, 2);
            break;
        case 2:
            month = part(1, 2), day = part(3, 2), year = part(5, yearLength);
            break;
        // An unknown format leaves day empty, which leads to the current moment at the end.
        default:
            break;
        }
        // The date takes 4 + yearLength digits, so the hour starts at position 7 after a short
        // year and at 9 after a long one.
        if (n >= 10 && !day.isEmpty()) {
            hour = part(yearLength + 5, 2);
            minute = part(yearLength + 7, 2);
        }
    }
    if (!day.isEmpty()) {
        const bool timed = !hour.isEmpty();
        // The moment only proves that the date exists. The result is built from the digits
        // themselves, so a two-digit year stays two digits.
        if (makeMoment(day.toInt(), month.toInt(), year.toInt(), int(year.size()), timed ? hour.toInt() : 0,
                       timed ? minute.toInt() : 0)) {
            QString built = day + QLatin1Char('/') + month + QLatin1Char('/') + year;
            if (timed)
                built += QLatin1Char(' ') + hour + QLatin1Char(':') + minute;
            return built;
        }
    }
    return now.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// Day first, with "/", "." or "-" between the parts, and a year of two or four digits. A text of
// the right form still gives none when the date does not exist.
std::optional<QDateTime> ReadImportDate(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Groups that did not take part in the match are empty and read 0, so a date without a time is
    // midnight.
    std::optional<QDateTime> moment = makeMoment(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                                 int(m.captured(3).size()), m.captured(4).toInt(),
                                                 m.captured(5).toInt());
    if (moment && !m.captured(6).isEmpty()) {
        const int seconds = m.captured(6).toInt();
        // addSecs would carry 60 seconds into the next minute instead of refusing them.
        if (seconds > 59)
            return std::nullopt;
        moment = moment->addSecs(seconds);
    }
    return moment;
}

bool IsSystemDate(const QString &text)
{
    return ReadImportDate(text).has_value();
}

// 1250 units with factor 100 give 12.5. A factor of 0 or less leaves the units as they are, which
// also avoids a division by zero.
double PriceFromUnits(double units, int priceFactor)
{
    return priceFactor > 0 ? units / priceFactor : units;
}

QString StripLeadingZeros(const QString &text)
{
    QString t = text.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t[i] == QLatin1Char('0'))
        ++i;
    return t.mid(i);
}

// Sets separators by length alone and does not check the calendar: "311299" gives "31/12/99" and
// "991399" gives "99/13/99". The text is not trimmed, so a blank at either end returns it
// unchanged.
QString CompactDate(const QString &text)
{
    // Only digits make a compact date: "1.1.2010" has a digit third too.
    if (text.size() < 3 || !std::all_of(text.begin(), text.end(), isDigit))
        return text;
    const auto p = [&](int from, int length) { return text.mid(from - 1, length); };
    switch (text.size()) {
    case 6:
        return p(1, 2) + QLatin1Char('/') + p(3, 2) + QLatin1Char('/') + p(5, 2);
    case 8:
        return p(1, 2) + QLatin1Char('/') + p(3, 2) + QLatin1Char('/') + p(5, 4);
    case 10:
        return p(1, 2) + QLatin1Char('/') + p(3, 2) + QLatin1Char('/') + p(5, 2) + QLatin1Char(' ') + p(7, 2)
            + QLatin1Char(':') + p(9, 2);
    case 12:
        return p(1, 2) + QLatin1Char('/') + p(3, 2) + QLatin1Char('/') + p(5, 4) + QLatin1Char(' ') + p(9, 2)
            + QLatin1Char(':') + p(11, 2);
    default:
        return text;  // no rule for other lengths: kept as it is
    }
}

// ---- Flag transcoding ---------------------------------------------------------

namespace {

// text trimmed and in lower case at the end of key. Every flag of every line
// is looked up: an ASCII text, nearly every one, is lowered as it is copied.
void appendKeyPart(QString &key, QStringView text)
{
    text = text.trimmed();
    const qsizetype start = key.size();
    // Grown to the full length first so that the loop writes in place. A character beyond ASCII
    // cuts the key back to start, and the whole part is appended again, since its lowered form may
    // differ in length.
    key.resize(start + text.size());
    QChar *out = key.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            // Beyond ASCII: lowered as Qt lowers any text.
            key.resize(start);
            key += text.toString().toLower();
            return;
        }
        *out++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
    }
}

// The line feed keeps the two parts apart: field "ab" with value "c" and field "a" with value "bc"
// get different keys.
QString flagKey(const QString &field, const QString &value)
{
    QString key;
    key.reserve(field.size() + 1 + value.size());
    appendKeyPart(key, field);
    key += QLatin1Char('\n');
    appendKeyPart(key, value);
    return key;
}

// A customer value that is a number is looked up as its plain decimal form.
QString lookupForm(const QString &value)
{
    // Most values are a few plain digits: their form without the pattern.
    constexpr qsizetype kPlainDigits = 15;  // below 1e15, as the general form
    // "007" becomes "7", so both spellings find the same row.
    if (!value.isEmpty() && value.size() <= kPlainDigits) {
        qint64 plain = 0;
        bool digits = true;
        for (QChar c : value) {
            digits = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (!digits)
                break;
            plain = plain * 10 + (c.unicode() - '0');
        }
        if (digits)
            return QString::number(plain);
    }
    // Exponents and inner blanks do not match: "1E3" is looked up as the text it is.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!number.match(value).hasMatch())
        return value;
    const double v = value.trimmed().toDouble();
    // "2.0" gives "2" and "+1.50" gives "1.5".
    return v == std::floor(v) && std::abs(v) < 1e15 ? QString::number(qint64(v)) : QString::number(v, 'g', 15);
}

} // namespace

void FlagTranscoder::load(Database &db, int kind)
{
    // Emptied first, so that a second load replaces the tables instead of adding to them.
    m_fields.clear();
    m_values.clear();
    QSqlQuery fields = db.prepareSql(QStringLiteral(
        "SELECT DesFieldPluDb FROM TabImportPluTrascFlag WHERE TipoTot = :P_TipoTot "
        "GROUP BY DesFieldPluDb ORDER BY MIN(rowid)"));
    fields.bindValue(QStringLiteral(":P_TipoTot"), kind);
    Database::exec(fields, QStringLiteral("qryTabImportPluTransFlag_Field"));
    while (fields.next())
        m_fields << fields.value(0).toString();
    // The values are looked up without the kind, as every flag field has them.
    QSqlQuery values = db.execSql(QStringLiteral(
        "SELECT DesFieldPluDb, ValFlagUte, ValFlagUlvo FROM TabImportPluTrascFlag ORDER BY rowid DESC"));
    while (values.next()) {
        // A row without a shop value is left out; its customer value then counts as having no row
        // and stands for its own number.
        if (!values.value(2).isNull())
            addValue(values.value(0).toString(), values.value(1).toString(), values.value(2).toInt());
    }
}

void FlagTranscoder::addValue(const QString &field, const QString &value, qint32 shop)
{
    // Loaded last row first, so that the first row of a pair wins.
    m_values.insert(flagKey(field, lookupForm(value)), shop);
}

bool FlagTranscoder::hasRow(const QString &field, const QString &value) const
{
    return m_values.contains(flagKey(field, lookupForm(value)));
}

// A row wins even over a value that is a number itself. Without a row "12.5" gives 12, and a text
// such as "abc" gives 0.
std::optional<qint32> FlagTranscoder::transcode(const QString &field, const QString &value) const
{
    const auto it = m_values.constFind(flagKey(field, lookupForm(value)));
    if (it != m_values.constEnd())
        return *it;
    return ReadWhole(value);
}

// ---- Barcode formats ------------------------------------------------------------

void BarcodeFormats::load(Database &db)
{
    m_entries.clear();
    QSqlQuery q = db.execSql(
        QStringLiteral("SELECT CodBarCode, TipoBarCode, ValBarCode FROM BarCode ORDER BY CodBarCode"));
    while (q.next())
        add(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString());
}

// The first entry with the code wins. An unknown code gets a mask of thirteen zeros, which agrees
// with the 13 that length returns for it.
QString BarcodeFormats::format(qint32 code) const
{
    for (const Entry &e : m_entries) {
        if (e.code == code)
            return e.mask;
    }
    return QStringLiteral("0000000000000");
}

// Taken from the entry's type, not from the size of its mask.
int BarcodeFormats::length(qint32 code) const
{
    for (const Entry &e : m_entries) {
        if (e.code == code)
            return e.type == 2 ? 12 : e.type == 3 ? 8 : 13;
    }
    return 13;
}

// ---- Scale text -----------------------------------------------------------------

LineFont FontOfLetter(const QString &letter)
{
    // An empty letter is kept away from indexOf, which would find it at position 0.
    const qsizetype at = letter.isEmpty() ? -1 : scaletext::FontCodeTable().indexOf(letter);
    // Each place in the table adds half a point: position 23 gives 12 points, normal weight. An
    // unknown letter gives 0, and like the first two positions it falls under the limit and gets
    // 12 points bold.
    const double half = (at + 1) / 2.0;
    if (half <= 1)
        return {12, true};
    return {half, false};
}

namespace {

const QString kLineFamily = QStringLiteral("Courier New");

QString withoutCrLf(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

// The text goes in first because setPlainText replaces the content the font is then merged into.
// The block format is set as well, so that an empty box, which has no characters to carry a font,
// still has one.
void FillLineBox(QTextDocument &box, const QString &text, const LineFont &font)
{
    box.setPlainText(withoutCrLf(text));
    QTextCharFormat format;
    format.setFontFamilies({kLineFamily});
    format.setFontPointSize(font.points);
    format.setFontWeight(font.bold ? QFont::Bold : QFont::Normal);
    QTextCursor cursor(&box);
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    QTextCursor(&box).mergeBlockCharFormat(format);
}

// Keeps a pointer, not a copy: the document must outlive this line.
TextLine::TextLine(const QTextDocument &box)
    : m_box(&box)
{
}

// The null box pointer is what sends the other methods to the plain route. The text is not checked
// here; the caller asks PlainLines first.
TextLine::TextLine(const QString &lines, const LineFont &font)
    : m_lines(withoutCrLf(lines))
    , m_font(font)
{
}

bool TextLine::PlainLines(const QString &text)
{
    return platform::RichText::isPlainLines(withoutCrLf(text));
}

QString TextLine::plainText() const
{
    if (m_box)
        return m_box->toPlainText();
    // toPlainText turns no-break spaces into ordinary ones, so the plain route does the same to
    // give equal texts.
    if (!m_lines.contains(QChar(QChar::Nbsp)))
        return m_lines;
    return QString(m_lines).replace(QChar(QChar::Nbsp), QLatin1Char(' '));
}

QString TextLine::scaleText(bool withVCode) const
{
    if (m_box)
        return scaletext::RichTextToScale(*m_box, withVCode);
    return scaletext::PlainLinesToScale(m_lines, float(m_font.points), m_font.bold, withVCode);
}

QString TextLine::rtf() const
{
    if (m_box)
        return platform::RichText::toRtf(*m_box);
    return platform::RichText::plainToRtf(m_lines, kLineFamily, m_font.points, m_font.bold);
}

QString ComposeDesPlu(const QString &type, const std::array<TextLine, 4> &lines)
{
    const QString separator = scaletext::ScaleCode::rowSeparator();
    const QString t = type.trimmed();
    if (t == QLatin1String("T422") || t == QLatin1String("ZT")) {
        const bool t422 = t == QLatin1String("T422");
        QString text;
        // Each line is followed by a separator, the last and empty ones included, so a line keeps
        // its place on the receiving side.
        for (int i = 0; i < (t422 ? 4 : 2); ++i)
            text += scaletext::WrapLines(lines[i].plainText(), t422 ? 100 : 200) + separator;
        return text;
    }
    QString text = lines[0].scaleText(true);
    for (int i = 1; i < 3; ++i) {
        if (!lines[i].plainText().isEmpty())
            text += separator + lines[i].scaleText(false);
    }
    return text.left(1500);
}

// The pointers are dereferenced at once, so none may be null.
QString ComposeDesPlu(const QString &type, const std::array<const QTextDocument *, 4> &lines)
{
    return ComposeDesPlu(type, {TextLine(*lines[0]), TextLine(*lines[1]), TextLine(*lines[2]), TextLine(*lines[3])});
}

} // namespace ulvo::scambo::import
