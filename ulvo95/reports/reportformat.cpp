#include "ulvo95/reports/reportformat.h"

#include "platform/locale.h"

#include <QDateTime>

#include <cmath>

namespace ulvo::reports {

int moneyDecimals(int currency)
{
    return currency == 1 ? 2 : 0;
}

int unitsPerCurrency(int currency, int priceFactor)
{
    if (priceFactor > 0)
        return priceFactor;
    return currency == 1 ? 100 : 1;
}

QString currencyText(const QString &text, int currency)
{
    if (currency != 1)
        return text;
    QString out = text;
    out.replace(u'\u00A3', u'\u20AC');
    return out;
}

QString captionText(const QString &caption)
{
    const QString name = caption.trimmed();
    const qsizetype gap = name.lastIndexOf(QStringLiteral("  "));
    if (gap < 0)
        return caption;
    QString unit = name.mid(gap).trimmed();
    unit.replace(u' ', QChar::Nbsp);
    return name.left(gap).trimmed() + u'\n' + unit;
}

namespace {

// Rounded half away from zero, as money is rounded everywhere else.
double roundHalfAway(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    return std::round(value * factor) / factor;
}

// A figure's value and decimals as a numeric column shows it; false for a
// value that is no number.
bool shownNumber(const QVariant &value, const ReportColumn &column, int currency, int priceFactor, double &shown,
                 int &decimals)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return false;
    switch (column.format) {
    case ColumnFormat::Kilograms:
        shown = v / 1000.0;
        decimals = 3;
        return true;
    case ColumnFormat::Amount: {
        const int units = unitsPerCurrency(currency, priceFactor);
        decimals = 0;
        for (int f = units; f >= 10; f /= 10)
            ++decimals;
        shown = v / units;
        return true;
    }
    case ColumnFormat::Money:
        decimals = moneyDecimals(currency);
        break;
    default:
        decimals = column.decimals;
        break;
    }
    shown = v;
    return true;
}

QString number(double value, int decimals)
{
    const double rounded = roundHalfAway(value, decimals);
    static const QLocale italian = platform::AppLocale::locale();
    QString text = italian.toString(rounded, 'f', decimals);
    if (text.startsWith(u'-') && rounded == 0)
        text.remove(0, 1);
    return text;
}

// A day and a time as the database stores them.
struct StoredMoment
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The number of the size digits at text[at], -1 when one is no digit.
int digitsAt(QStringView text, qsizetype at, qsizetype size)
{
    int value = 0;
    for (qsizetype i = at; i < at + size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// text as the database stores a day ("2026-03-05") or a day and its time
// ("2026-03-05 09:07:30", or with "T"), read digit by digit; false for any
// other text and for a day or a time that does not exist. A stored time is
// the time on the shop's clock: it is shown as stored, never moved by a
// time zone, and read without asking the system for one (which looks at
// the zone's file, a row at a time).
bool readStored(QStringView text, StoredMoment &m)
{
    if (text.size() != 10 && text.size() != 19)
        return false;
    if (text[4] != u'-' || text[7] != u'-')
        return false;
    m.year = digitsAt(text, 0, 4);
    m.month = digitsAt(text, 5, 2);
    m.day = digitsAt(text, 8, 2);
    if (text.size() == 19) {
        if ((text[10] != u' ' && text[10] != u'T') || text[13] != u':' || text[16] != u':')
            return false;
        m.hour = digitsAt(text, 11, 2);
        m.minute = digitsAt(text, 14, 2);
        m.second = digitsAt(text, 17, 2);
    }
    return m.year > 0 && QDate::isValid(m.year, m.month, m.day) && QTime::isValid(m.hour, m.minute, m.second);
}

// value in size digits, zeros in front, at out.
void putDigits(QChar *out, int value, int size)
{
    for (int i = size - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(u'0' + value % 10);
}

// Three numbers of two digits, but the last of lastSize, separator between
// them, at out; where they end.
QChar *putThree(QChar *out, int first, int second, int last, int lastSize, char16_t separator)
{
    putDigits(out, first, 2);
    out[2] = separator;
    putDigits(out + 3, second, 2);
    out[5] = separator;
    putDigits(out + 6, last, lastSize);
    return out + 6 + lastSize;
}

// m as "dd/MM/yyyy", "hh:mm:ss" or both, a blank between.
QString shownMoment(const StoredMoment &m, bool day, bool time)
{
    QString out((day ? 10 : 0) + (day && time ? 1 : 0) + (time ? 8 : 0), Qt::Uninitialized);
    QChar *at = out.data();
    if (day)
        at = putThree(at, m.day, m.month, m.year, 4, u'/');
    if (day && time)
        *at++ = u' ';
    if (time)
        putThree(at, m.hour, m.minute, m.second, 2, u':');
    return out;
}

QString dateTime(const QString &text, const QString &format, bool withTime)
{
    if (StoredMoment m; readStored(text, m))
        return shownMoment(m, true, withTime);
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (!d.isValid() || withTime)
            return text;
        dt = d.startOfDay();
    }
    return dt.toString(format);
}

} // namespace

QString formatValue(const QVariant &value, const ReportColumn &column, int currency, int priceFactor)
{
    if (value.isNull())
        return QString();
    switch (column.format) {
    case ColumnFormat::Text:
        return value.toString();
    case ColumnFormat::Integer: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? QString::number(static_cast<long long>(std::llround(v))) : value.toString();
    }
    case ColumnFormat::Number:
    case ColumnFormat::Money:
    case ColumnFormat::Amount:
    case ColumnFormat::Kilograms: {
        double shown = 0;
        int decimals = 0;
        if (!shownNumber(value, column, currency, priceFactor, shown, decimals))
            return value.toString();
        return number(shown, decimals);
    }
    case ColumnFormat::Date:
        return dateTime(value.toString(), QStringLiteral("dd/MM/yyyy"), false);
    case ColumnFormat::DateTime:
        return dateTime(value.toString(), QStringLiteral("dd/MM/yyyy hh:mm:ss"), true);
    case ColumnFormat::Time: {
        const QString text = value.toString();
        if (StoredMoment m; text.size() == 19 && readStored(text, m))
            return shownMoment(m, false, true);
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (dt.isValid())
            return dt.toString(QStringLiteral("hh:mm:ss"));
        const QTime t = QTime::fromString(text, Qt::ISODate);
        return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : text;
    }
    }
    return value.toString();
}

std::optional<int> figureShape(const QVariant &value, const ReportColumn &column, int currency, int priceFactor)
{
    if (value.isNull() || value.typeId() == QMetaType::QString)
        return std::nullopt;
    double shown = 0;
    int decimals = 0;
    switch (column.format) {
    case ColumnFormat::Integer: {
        bool ok = false;
        shown = double(std::llround(value.toDouble(&ok)));
        if (!ok)
            return std::nullopt;
        break;
    }
    case ColumnFormat::Number:
    case ColumnFormat::Money:
    case ColumnFormat::Amount:
    case ColumnFormat::Kilograms:
        if (!shownNumber(value, column, currency, priceFactor, shown, decimals))
            return std::nullopt;
        shown = roundHalfAway(shown, decimals);
        break;
    default:
        return std::nullopt;
    }
    // A zero keeps no sign, as number() shows it.
    const double magnitude = std::abs(shown);
    if (!std::isfinite(magnitude))
        return std::nullopt;
    int digits = 1;
    for (double power = 10; digits < 308 && magnitude >= power; power *= 10)
        ++digits;
    return shown < 0 ? -digits : digits;
}

} // namespace ulvo::reports
