#include "scambo/import/valuechecks.h"

#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/import/conversions.h"
#include "ulvo95/products/plutext.h"

#include <cmath>
#include <limits>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::scambo;

constexpr double kAnyWhole = std::numeric_limits<qint32>::max();
// A price field of the scales: six digits of price units.
constexpr double kPriceUnits = 999999;

struct Limit
{
    const char *column;  // lower case
    ValueLimit limit;
};

// The masks of the product record, the product editors' ranges and the
// values of each flag.
constexpr Limit kPlu[] = {
    {"quantita", {99}},        {"pzunita", {kPriceUnits, true}},  {"pzprimopromo", {kPriceUnits, true}},
    {"pzsecondopromo", {kPriceUnits, true}}, {"costoiniziale", {999999}}, {"pcmargine", {999}},
    {"pesolibero", {99999}},   {"pezziliberi", {999}},          {"sogliapeso1", {99999}},
    {"sogliapeso2", {99999}},  {"sogliapezzi1", {999}},         {"sogliapezzi2", {999}},
    {"duratadata1", {999}},    {"duratadata2", {999}},          {"codsubrep", {9}},
    {"codgruppo", {99}},       {"codiva1", {99}},               {"codiva2", {99}},
    {"codmespromo", {99}},     {"codetich-p", {99}},            {"codmsg1", {99}},
    {"codmsg2", {99}},         {"codpromotimeperiod", {99}},    {"codbarcode", {9}},
    {"codtara", {99}},         {"codpesofix", {99}},            {"codsconto1", {99}},
    {"codsconto2", {99}},      {"pesofissoval", {999999}},      {"totale1", {10000}},
    {"banco-prepak", {1}},     {"open-close", {1}},             {"fmsgpromo", {1}},
    {"fbarcode", {1}},         {"peso-confezione", {1}},        {"pzkgpos", {1}},
    {"fattivo", {2}},          {"tipopromo", {6}},              {"tipodata1", {3}},
    {"tipodata2", {3}},        {"fcarcassplu", {1}},            {"printconvspeed", {2}},
    {"pesocheckmode", {4}},    {"fedit", {2}},                  {"fsubplu", {1}},
    {"feditsubplu", {3}},
};

constexpr Limit kCarcass[] = {
    {"apeso", {1}},
    {"aperiodo", {1}},
};

template <std::size_t N>
ValueLimit find(const Limit (&table)[N], const QString &column)
{
    const QString c = column.trimmed().toLower();
    for (const Limit &l : table) {
        if (c == QLatin1String(l.column))
            return l.limit;
    }
    return {kAnyWhole};
}

QString shown(double value)
{
    return QString::number(value, 'f', value == std::floor(value) ? 0 : 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

ValueLimit PluLimit(const QString &column)
{
    return find(kPlu, column);
}

ValueLimit CarcassLimit(const QString &column)
{
    return find(kCarcass, column);
}

QString NumberRefusal(const QString &column, const QString &text, double stored, const ValueLimit &limit,
                      int priceFactor)
{
    if (!std::isfinite(stored))
        return LoadResString(kStrNotFinite).arg(column, text.trimmed());
    const double factor = limit.price && priceFactor > 0 ? priceFactor : 1;
    // A price crosses as its rounded units.
    const double compared = limit.price ? RoundEven(stored * factor) : stored;
    if (compared < 0 || compared > limit.max)
        return LoadResString(kStrOutOfRange).arg(column, text.trimmed(), shown(0), shown(limit.max / factor));
    return {};
}

QString ScaleTextRefusal(const QString &column, const QString &text, products::TextForm form)
{
    const QString why = products::PluText::refusalText(text, form);
    return why.isEmpty() ? why : column + QStringLiteral(": ") + why;
}

} // namespace ulvo::scambo::import
