/*
 * Decides whether a value read for a product or carcass column may be taken over, and gives the
 * text of the refusal if not. PluLimit() or CarcassLimit() finds the column's limit,
 * StoredNumber() rounds the number read according to that limit, and NumberRefusal() checks the
 * rounded result. Texts go through ScaleTextRefusal() instead. An empty string means the value is
 * accepted.
 */
#include "scambo/import/valuechecks.h"

#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/import/conversions.h"
#include "ulvo95/core/ulvoconstant.h"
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

constexpr ValueLimit whole(double max)
{
    return {max, Stored::Whole};
}

constexpr ValueLimit grams(double max)
{
    return {max, Stored::Grams};
}

// The masks of the product record, the product editors' ranges and the
// values of each flag.
constexpr Limit kPlu[] = {
    {"quantita", whole(99)},           {"pzunita", {kPriceUnits, Stored::Price}},
    {"pzprimopromo", {kPriceUnits, Stored::Price}}, {"pzsecondopromo", {kPriceUnits, Stored::Price}},
    {"costoiniziale", {999999, Stored::Amount}},    {"pcmargine", {999, Stored::Percent}},
    {"pesolibero", grams(99999)},      {"pezziliberi", whole(999)},     {"sogliapeso1", grams(99999)},
    {"sogliapeso2", grams(99999)},     {"sogliapezzi1", whole(999)},    {"sogliapezzi2", whole(999)},
    {"duratadata1", whole(999)},       {"duratadata2", whole(999)},     {"codsubrep", whole(9)},
    {"codgruppo", whole(99)},          {"codiva1", whole(99)},          {"codiva2", whole(99)},
    {"codmespromo", whole(99)},        {"codetich-p", whole(99)},       {"codmsg1", whole(99)},
    {"codmsg2", whole(99)},            {"codpromotimeperiod", whole(99)}, {"codbarcode", whole(9)},
    {"codtara", whole(99)},            {"codpesofix", whole(99)},       {"codsconto1", whole(99)},
    {"codsconto2", whole(99)},         {"pesofissoval", grams(999999)}, {"totale1", whole(10000)},
    {"banco-prepak", whole(1)},        {"open-close", whole(1)},        {"fmsgpromo", whole(1)},
    {"fbarcode", whole(1)},            {"peso-confezione", whole(1)},   {"pzkgpos", whole(1)},
    {"fattivo", whole(2)},             {"tipopromo", whole(6)},         {"tipodata1", whole(3)},
    {"tipodata2", whole(3)},           {"fcarcassplu", whole(1)},       {"printconvspeed", whole(2)},
    {"pesocheckmode", whole(4)},       {"fedit", whole(2)},             {"fsubplu", whole(1)},
    {"feditsubplu", whole(3)},
};

// As negative numbers and fractions are refused for whole columns, a maximum of 1 leaves just 0
// and 1.
constexpr Limit kCarcass[] = {
    {"apeso", whole(1)},
    {"aperiodo", whole(1)},
};

template <std::size_t N>
ValueLimit find(const Limit (&table)[N], const QString &column)
{
    // Only the name asked for is lowered, so the table entries must be in lower case to match: "
    // FAttivo " finds "fattivo" with its maximum of 2.
    const QString c = column.trimmed().toLower();
    for (const Limit &l : table) {
        if (c == QLatin1String(l.column))
            return l.limit;
    }
    // A column missing from the table is bounded only by the largest 32-bit number, 2147483647.
    return {kAnyWhole};
}

QString shown(double value)
{
    // Whole numbers appear without decimals, others with two and a decimal comma: 99 gives "99",
    // 9999.99 gives "9999,99".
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

double StoredNumber(const ValueLimit &limit, double read, int priceFactor)
{
    int currency = 0;
    // Counts the decimals of the currency from the factor: 100 goes to 10 and then 1, giving 2; a
    // factor of 1 gives 0.
    for (int factor = priceFactor; factor >= 10; factor /= 10)
        ++currency;
    switch (limit.stored) {
    case Stored::Price:
    case Stored::Amount:
        return UlvoConstant::RoundAmount(read, currency);
    case Stored::Percent:
        return UlvoConstant::RoundAmount(read, 2);
    case Stored::Grams:
        return UlvoConstant::RoundAmount(read, 0);
    case Stored::Any:
    // Whole numbers are left unrounded, so that NumberRefusal() can still see a fraction and
    // refuse it.
    case Stored::Whole:
        break;
    }
    return read;
}

QString NumberRefusal(const QString &column, const QString &text, double stored, const ValueLimit &limit,
                      int priceFactor)
{
    // Must come first: comparisons with NaN are false, so a NaN price would otherwise pass the
    // range check.
    if (!std::isfinite(stored))
        return LoadResString(kStrNotFinite).arg(column, text.trimmed());
    if (limit.stored == Stored::Whole && stored != std::floor(stored))
        return LoadResString(kStrNotWhole).arg(column, text.trimmed());
    const bool price = limit.stored == Stored::Price;
    // A factor of zero or less counts as 1, which keeps the division for the message valid.
    const double factor = price && priceFactor > 0 ? priceFactor : 1;
    // A price crosses as its rounded units.
    const double compared = price ? RoundEven(stored * factor) : stored;
    if (compared < 0 || compared > limit.max)
        return LoadResString(kStrOutOfRange).arg(column, text.trimmed(), shown(0), shown(limit.max / factor));
    return {};
}

QString ScaleTextRefusal(const QString &column, const QString &text, products::TextForm form)
{
    const QString why = products::PluText::refusalText(text, form);
    // The column name is put in front only when there is a reason, so an accepted text still
    // returns an empty string.
    return why.isEmpty() ? why : column + QStringLiteral(": ") + why;
}

} // namespace ulvo::scambo::import
