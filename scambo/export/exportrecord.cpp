/*
 * Turns one totals row into one fixed-width line of the export file. BuildRecord lays out a blank
 * line, walks the layout, fetches the column a field reads and hands its value to FieldText, which
 * picks the format from the field's type keyword. Helpers that cannot write a value throw
 * FieldError saying only why; BuildRecord catches it and adds the row, the column and the
 * position. Nothing is kept between calls: formats, currency and sequence number arrive in
 * RecordContext.
 */
#include "scambo/export/exportrecord.h"

#include "resources/strings/ids/exporting.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QDateTime>

#include <cmath>

namespace ulvo::scambo::exporting {

namespace {

using namespace ulvo::strings::exporting;

// A "text" field with this code keeps the last characters of its value, where other text fields
// keep the first; products only.
constexpr int kLastDigitsCode = 57;

// The type keywords of a layout field, matched exactly and with case. FieldText leaves a field
// with any other keyword blank, or fails on it when its value is null.
const QString kInt = QStringLiteral("int");
const QString kFloat = QStringLiteral("float");
const QString kData = QStringLiteral("data");
const QString kText = QStringLiteral("text");
const QString kEuro = QStringLiteral("euro");
const QString kFlr = QStringLiteral("flr");
const QString kLire = QStringLiteral("lire");
const QString kNrec = QStringLiteral("nrec");

// n written with at least digits digits, "-" in front when negative.
QString zeroFilled(qint64 n, int digits)
{
    // Padding never cuts, so a number with more digits comes out longer and fitted has to catch
    // it. The max covers a width of 0, which signedField lowers to -1 for a negative number.
    const QString text = QString::number(n < 0 ? -n : n).rightJustified(std::max(digits, 0), QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + text : text;
}

// n zero-filled to width characters, a negative one with its sign inside
// them ("-0005" in 5): longer only when its digits do not fit.
QString signedField(qint64 n, int width)
{
    return zeroFilled(n, n < 0 ? width - 1 : width);
}

// Rounded half away from zero, as the export has always rounded.
qint64 rounded(double v)
{
    return std::llround(v);
}

// Numbers are refused rather than cut, because a shortened number would still read as a valid one:
// 12345 in a field of 4 must not become 1234.
QString fitted(const QString &text, const ExportField &field)
{
    if (text.size() > field.len)
        throw FieldError(LoadResString(kStrNoFit).arg(text).arg(field.len));
    return text;
}

// NaN and infinity convert without an error, so they are refused here: llround has no defined
// result for them.
double number(const QVariant &value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw FieldError(LoadResString(kStrNotNumber).arg(value.toString()));
    return v;
}

// Unlike fitted, this drops whatever exceeds len without an error.
QString padded(const QString &text, int len)
{
    return text.left(len).leftJustified(len, QLatin1Char(' '));
}

QString floatText(double v, const ExportField &field, const ExportFormats &formats)
{
    const int d = formats.decimals;
    if (d < 1)
        throw FieldError(LoadResString(kStrNoDecimals));
    // Rounding the scaled value first lets a carry reach the integer part: with 3 decimals 1.9996
    // becomes 2000, hence whole 2 and fraction 000. Splitting before rounding would give 1 and
    // 1000.
    const qint64 scale = static_cast<qint64>(std::pow(10.0, d));
    const qint64 n = std::llround(v * static_cast<double>(scale));
    const qint64 whole = (n < 0 ? -n : n) / scale;
    const qint64 fraction = (n < 0 ? -n : n) % scale;
    const QString decimals = QString::number(fraction).rightJustified(d, QLatin1Char('0'));
    // The integer digits fill what the separator and the decimals leave; a
    // negative value's sign stands first, inside the field.
    const int width = field.len - d - 1;
    const QString digits = QString::number(whole);
    // An empty or blank separator selects implied decimals. With length 8 and 3 decimals, width is
    // 4: -2.5 gives "-002.500" with a point and "-0002500" without one.
    if (!formats.separator.trimmed().isEmpty()) {
        const QString sign = n < 0 ? QStringLiteral("-") : QString();
        return fitted(sign + digits.rightJustified(width - int(sign.size()), QLatin1Char('0')) + formats.separator.at(0)
                          + decimals,
                      field);
    }
    // Implied decimals: a "0" (or the sign) takes the separator's place in front.
    return fitted(QLatin1Char(n < 0 ? '-' : '0') + digits.rightJustified(width, QLatin1Char('0')) + decimals, field);
}

// Tries the whole text as an ISO date and time, then its first ten characters as an ISO date, then
// as dd/MM/yyyy. Text that fits none of them is returned as it is, and FieldText pads or cuts it
// like any other.
QString dateText(const QVariant &value, const QString &pattern)
{
    const QString text = value.toString();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    QDate date = dt.isValid() ? dt.date() : QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? FormatExportDate(date, pattern) : text;
}

// The default decides the filler: nothing gives blanks, one character is repeated over the field,
// a keyword gives a line end and longer text is taken literally. BuildRecord still cuts the result
// to the field, so <CRLF> needs a length of 2.
QString fillerText(const ExportField &field)
{
    const QString &v = field.valDefault;
    if (v.isEmpty())
        return QString(field.len, QLatin1Char(' '));
    if (v.size() == 1)
        return QString(field.len, v.at(0));
    const QString keyword = v.trimmed();
    if (keyword == QLatin1String("<CR>"))
        return QStringLiteral("\r");
    if (keyword == QLatin1String("<LF>"))
        return QStringLiteral("\n");
    if (keyword == QLatin1String("<CRLF>"))
        return QStringLiteral("\r\n");
    return v;
}

// Here the default holds how many characters to keep, from 1 to 12; anything else means 6. With 4,
// "123456789" yields "6789".
QString lastDigits(const QVariant &value, const ExportField &field)
{
    bool ok = false;
    const int wanted = field.valDefault.trimmed().toInt(&ok);
    const int n = ok && wanted >= 1 && wanted <= 12 ? wanted : 6;
    return value.toString().trimmed().right(n).leftJustified(field.len, QLatin1Char('0'));
}

} // namespace

// The pattern is not a Qt format, where mm means minutes: here it is the month. With "ddmmyy", 5
// March 2024 gives "050324".
QString FormatExportDate(const QDate &date, const QString &pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QStringView rest = QStringView(pattern).mid(i);
        // Four letters are tried before two, or "yyyy" would print the two-digit year twice.
        if (rest.startsWith(QLatin1String("yyyy"))) {
            out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(QLatin1String("yy"))) {
            out += QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (rest.startsWith(QLatin1String("dd"))) {
            out += QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (rest.startsWith(QLatin1String("mm"))) {
            out += QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else {
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

// The order of the tests matters: fillers and sequence numbers read no column and arrive with a
// null value, so they must be answered before the null check.
QString FieldText(const ExportField &field, const QVariant &value, const RecordContext &context)
{
    const bool carcass = context.kind == kCarcasses;
    if (field.type == kFlr)
        return fillerText(field);
    if (field.type == kNrec)
        return carcass ? QString() : fitted(zeroFilled(context.number, field.len), field);
    if (carcass && field.type == kLire)
        return QString();
    // For products a null is an error. For carcasses the four types below stay blank, but a null
    // "euro" still fails.
    if (value.isNull()) {
        // A carcass reading leaves some columns empty: they come out blank.
        if (carcass && (field.type == kInt || field.type == kFloat || field.type == kData || field.type == kText))
            return QString();
        throw FieldError(LoadResString(kStrEmpty));
    }
    if (field.type == kInt)
        return fitted(signedField(rounded(number(value)), field.len), field);
    if (field.type == kFloat)
        return floatText(number(value), field, context.formats);
    if (field.type == kData)
        return padded(dateText(value, context.formats.dateFormat), field.len);
    if (field.type == kText) {
        if (!carcass && field.code == kLastDigitsCode)
            return lastDigits(value, field);
        return padded(value.toString(), field.len);
    }
    // Amounts are written in cents without a separator: 12.34 in a field of 8 gives "00001234".
    // The value is converted first unless the reference currency is already the euro.
    if (field.type == kEuro) {
        const double v = number(value);
        const qint64 cents = rounded((context.currency == 1 ? v : UlvoConstant::ConvertiValuta(v)) * 100.0);
        return fitted(signedField(cents, field.len), field);
    }
    // Whole units here, with no cents, and the conversion is skipped when the reference currency
    // is the lira.
    if (field.type == kLire) {
        const double v = number(value);
        return fitted(signedField(rounded(context.currency == 0 ? v : UlvoConstant::ConvertiValuta(v)), field.len),
                      field);
    }
    // A keyword the export does not know writes nothing: the field stays blank.
    return QString();
}

QString BuildRecord(const QList<ExportField> &layout, const QSqlRecord &row, const RecordContext &context)
{
    if (layout.isEmpty())
        return QString();
    // The last entry alone sets the length: start 11 and len 5 give 15 characters. A field
    // reaching beyond that is cut, so the layout's order counts.
    const ExportField &last = layout.last();
    QString record(last.start + last.len - 1, QLatin1Char(' '));
    for (const ExportField &field : layout) {
        QVariant value;
        const bool readsColumn = field.type != kFlr && field.type != kNrec;
        try {
            if (readsColumn) {
                const int index = row.indexOf(field.column);
                if (index < 0)
                    throw FieldError(LoadResString(kStrNoColumn));
                value = row.value(index);
            }
            const QString text = FieldText(field, value, context);
            const qsizetype at = field.start - 1;
            // The smallest of text, field and remaining room: a longer replacement would lengthen
            // the record and break its fixed width. A field starting past the end gives zero or
            // less and is skipped.
            const qsizetype n = std::min<qsizetype>({text.size(), field.len, record.size() - at});
            if (n > 0)
                record.replace(at, n, text.left(n));
        } catch (const FieldError &e) {
            // A filler or sequence number may have no column, so its type keyword names it
            // instead. Other exceptions pass through without this detail.
            throw FieldError(LoadResString(kStrField)
                                 .arg(context.row)
                                 .arg(field.column.isEmpty() ? field.type : field.column)
                                 .arg(field.start)
                                 .arg(e.message()));
        }
    }
    return record;
}

} // namespace ulvo::scambo::exporting
