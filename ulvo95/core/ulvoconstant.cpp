#include "ulvo95/core/ulvoconstant.h"

#include "platform/locale.h"
#include "rq740ol/datetext.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/optionsstore.h"
#include "ulvo95/core/sharedstate.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ulvo {

namespace {

// The saved queries this store runs.
const NamedQuery kQueries[] = {
    // Transmission-log rows with an error written since a moment.
    {"_ErrorNow", "SELECT IdDate FROM ErrorLog WHERE Error <> 0 AND IdDate >= :P_Moment"},
};

using namespace ulvo::strings::database;
using namespace ulvo::strings::transmission;

const QString kDefaultPriceFormat = QStringLiteral("###,###,##0.00");
constexpr int kMaxPriceDecimals = 5;

// Whole-number conversions round a half to the even neighbour.
double roundHalfEven(double x)
{
    const double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

// Rounds as a number format does, on the decimal digits of the value: a half
// goes away from zero.
double roundDecimals(double x, int decimals)
{
    const QString text = QString::number(std::fabs(x), 'f', decimals + 6);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString digits = text.left(point) + text.mid(point + 1, decimals);
    const bool up = text.mid(point + 1 + decimals) >= QLatin1String("500000");
    double value = digits.toDouble();
    if (up)
        value += 1;
    return std::copysign(value / std::pow(10.0, decimals), x);
}

// 10 to the number of digits after the point; nullopt when that number is
// not 0 to 5.
std::optional<int> priceFactorOf(const QString &priceFormat)
{
    const qsizetype point = priceFormat.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 1;
    const qsizetype decimals = priceFormat.mid(point + 1).trimmed().size();
    if (decimals < 1 || decimals > kMaxPriceDecimals)
        return std::nullopt;
    return static_cast<int>(std::lround(std::pow(10.0, double(decimals))));
}

std::optional<double> numberOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return platform::AppLocale::toDouble(value.toString());
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

double requireNumber(const QVariant &value)
{
    const std::optional<double> d = numberOf(value);
    if (!d)
        throw std::invalid_argument("not a number: " + value.toString().toStdString());
    return *d;
}

} // namespace

namespace UlvoConstant {

QString LoadOpzioni(Database &db)
{
    SharedState &s = shared();
    const std::optional<Opzioni> options = OptionsStore::load(db);
    if (!options)
        throw OpzioniError(LoadResString(kStrNoOptionsRowWayOut));

    const double euro = options->valEuro;
    // A zero rate would divide every conversion to euro by zero.
    if (euro == 0.0 || !std::isfinite(euro))
        throw OpzioniError(LoadResString(kStrBadEuroRate).arg(QVariant(euro).toString()));
    const QString format = options->priceFormat.value_or(kDefaultPriceFormat);
    const std::optional<int> factor = priceFactorOf(format);
    // Without a factor every price would reach the scales as 0.
    if (!factor)
        throw OpzioniError(LoadResString(kStrBadPriceFormat).arg(format));

    s.gValutaRif = options->valutaRif == 0 ? CurrencyCode::Lire : CurrencyCode::Euro;
    s.gValEuro = euro;
    s.gPriceFormat = format;
    s.gPriceFormat_Sec = options->priceFormatSec.value_or(kDefaultPriceFormat);
    s.gPriceFactor = *factor;
    const QString desNegozio = options->desNegozio;
    return desNegozio;
}

double ConvertiValuta(double price)
{
    const SharedState &s = shared();
    if (s.gValEuro == 0.0 || !std::isfinite(s.gValEuro))
        return price;
    if (s.gValutaRif != CurrencyCode::Lire)
        return roundHalfEven(price * s.gValEuro);
    // Euro cents through a text of at most three decimals, as the display does.
    return roundHalfEven(roundDecimals(price / s.gValEuro * 100.0, 3)) / 100.0;
}

double PriceToUnits(double price)
{
    return price * shared().gPriceFactor;
}

double RoundAmount(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::fabs(value) * scale;
    double whole = std::floor(scaled);
    // A half written in decimals may stand a few units of the last binary
    // place below it once scaled: it still rounds up.
    const double slack = 8 * std::numeric_limits<double>::epsilon() * std::max(1.0, scaled);
    if (scaled - whole >= 0.5 - slack)
        whole += 1;
    return std::copysign(whole / scale, value);
}

int PriceDecimals()
{
    const SharedState &s = shared();
    if (s.gPriceFactor <= 0) {
        // The options not loaded yet: the price format's own, or the default's two.
        const qsizetype point = s.gPriceFormat.indexOf(QLatin1Char('.'));
        return s.gPriceFormat.isEmpty() ? 2 : point < 0 ? 0 : int(s.gPriceFormat.size() - point - 1);
    }
    int decimals = 0;
    for (int factor = s.gPriceFactor; factor >= 10; factor /= 10)
        ++decimals;
    return decimals;
}

double RoundPrice(double price)
{
    return RoundAmount(price, PriceDecimals());
}

double PriceLimit(double maxUnits)
{
    // The same decimals a price is rounded to, options loaded or not.
    return maxUnits / std::pow(10.0, PriceDecimals());
}

bool IsInRange(const QString &text, double min, double max)
{
    if (text.isEmpty())
        return false;
    const std::optional<double> v = platform::AppLocale::toDouble(text);
    return v && min <= *v && *v <= max;
}

QString IsNullStr(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double) {
        QLocale locale = platform::AppLocale::locale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return value.toString();
}

qint32 IsNullLng(const QVariant &value)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return 0;
    const std::optional<qint32> n = WholeOf(requireNumber(value));
    if (!n)
        throw std::out_of_range("beyond 32 bits: " + value.toString().toStdString());
    return *n;
}

std::optional<qint32> WholeOf(double value)
{
    const double r = roundHalfEven(value);
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return static_cast<qint32>(r);
}

double IsNullDbl(const QVariant &value)
{
    if (value.isNull())
        return 0;
    return requireNumber(value);
}

QString FirstLine(const QString &text, int length)
{
    if (length < 0)
        throw std::invalid_argument("negative length");
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    return (cr < 0 ? text : text.left(cr)).left(length);
}

QString DbDateTime(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> ReadLogDate(QStringView text)
{
    // The scale link writes two-digit years; the library's reader wants four.
    static const QRegularExpression shortYear(QStringLiteral(R"(^\s*\d{1,2}/\d{1,2}/(?=\d{2}(?:\s|$)))"));
    QString full = text.toString();
    const QRegularExpressionMatch m = shortYear.match(full);
    if (m.hasMatch())
        full.insert(m.capturedEnd(), QStringLiteral("20"));
    return rq740ol::DateText::Parse(full);
}

bool IsErrorNow(Database &db, const QDateTime &moment)
{
    QSqlQuery q = db.prepare(QStringLiteral("_ErrorNow"));
    q.bindValue(QStringLiteral(":P_Moment"), DbDateTime(moment));
    Database::exec(q, QStringLiteral("_ErrorNow"));
    return q.next();
}

bool IsErrorNow(Database &db, const QString &dateText)
{
    const std::optional<QDateTime> moment = ReadLogDate(dateText);
    if (!moment)
        throw Error(LoadResString(kStrUnreadableLogDate).arg(dateText));
    return IsErrorNow(db, *moment);
}

QString FormatCode(const QString &value, const QString &mask, int length)
{
    if (length < 0)
        throw std::invalid_argument("negative length");
    if (value.trimmed().isEmpty() || value == QLatin1String("0"))
        return QStringLiteral("0");

    const qsizetype first = mask.indexOf(QLatin1Char('A'));
    if (first < 0)
        return (value.trimmed() + QString(length, QLatin1Char('0'))).left(length);

    qsizetype n = 0;
    while (first + n < mask.size() && mask.at(first + n) == QLatin1Char('A'))
        ++n;
    // A number is written with n digits at least; any other text as it is.
    QString formatted = value;
    if (const std::optional<double> v = platform::AppLocale::toDouble(value)) {
        const double whole = roundDecimals(*v, 0);
        formatted = QString::number(std::fabs(whole), 'f', 0).rightJustified(n, QLatin1Char('0'));
        if (whole < 0)
            formatted.prepend(QLatin1Char('-'));
    }
    QString code = mask;
    code.replace(first, n, formatted.right(n));
    for (QChar &c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            c = QLatin1Char('0');
    }
    return code;
}

} // namespace UlvoConstant

} // namespace ulvo

std::span<const ulvo::NamedQuery> ulvo::UlvoConstant::queries()
{
    return kQueries;
}
