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

QString dateTime(const QString &text, const QString &format, bool withTime)
{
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
