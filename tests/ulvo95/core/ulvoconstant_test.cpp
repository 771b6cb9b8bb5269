// Store options, currency conversion, field readers and the editors' checks,
// with the Italian locale pinned.
#include "dbfixture.h"

#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace ulvo::test {
namespace {

using namespace UlvoConstant;

struct RangeCase
{
    const char *text;
    double min;
    double max;
    bool expected;
};

class IsInRangeTest : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(IsInRangeTest, ReadsTheTextInTheItalianFormat)
{
    const RangeCase &c = GetParam();
    EXPECT_EQ(IsInRange(QString::fromUtf8(c.text), c.min, c.max), c.expected) << c.text;
}

// Both limits belong to the range, and blanks around the number are ignored. The comma is the
// decimal sign, so 1,5 lies between 1 and 2. Empty text and letters give false, not an error.
INSTANTIATE_TEST_SUITE_P(Cases, IsInRangeTest,
                         ::testing::Values(RangeCase{"", 1, 5, false}, RangeCase{"abc", 1, 5, false},
                                           RangeCase{"5", 1, 5, true}, RangeCase{"1", 1, 5, true},
                                           RangeCase{"0", 1, 99, false}, RangeCase{"1,5", 1, 2, true},
                                           RangeCase{"5,01", 1, 5, false}, RangeCase{" 3 ", 1, 5, true},
                                           RangeCase{"-2", -5, 0, true}));

struct FormatCase
{
    const char *value;
    const char *mask;
    int length;
    const char *expected;
};

class FormatCodeTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatCodeTest, BuildsTheCode)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(FormatCode(QString::fromUtf8(c.value), QString::fromUtf8(c.mask), c.length),
              QString::fromUtf8(c.expected));
}

// Each A takes a digit of the value from the right, with zeros in front: 7 in 2AA gives 207, and
// 123 keeps only 23 and gives 223. Digits of the mask stay, X and Y become 0: 123456 in XAAAY
// gives 04560. In the rows without an A the value is filled with zeros on the right up to the
// length, so 12 at length 3 gives 120. A zero or blank value gives plain 0 whatever the mask.
INSTANTIATE_TEST_SUITE_P(Cases, FormatCodeTest,
                         ::testing::Values(FormatCase{"7", "2AA", 0, "207"}, FormatCase{"123", "2AA", 0, "223"},
                                           FormatCase{"4", "AX", 0, "40"}, FormatCase{"12", "999", 3, "120"},
                                           FormatCase{"123456", "XAAAY", 0, "04560"},
                                           FormatCase{"5", "12A4", 0, "1254"}, FormatCase{"0", "2AA", 5, "0"},
                                           FormatCase{"0", "", 3, "0"}, FormatCase{"  ", "2AA", 3, "0"},
                                           FormatCase{" 12 ", "", 5, "12000"}, FormatCase{"12", "", 0, ""}));

struct ConversionCase
{
    CurrencyCode reference;
    double rate;
    double price;
    double expected;
};

class ConvertiValutaTest : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(ConvertiValutaTest, ConvertsToTheSecondCurrency)
{
    const ConversionCase &c = GetParam();
    // The conversion reads its currency and rate from the shared state, so each case sets both and
    // does not depend on the one before.
    shared().gValutaRif = c.reference;
    shared().gValEuro = c.rate;
    EXPECT_DOUBLE_EQ(ConvertiValuta(c.price), c.expected);
}

// From euro the price is multiplied and rounded to whole lire: 2.5 at 1936.27 is 4840.675, so
// 4841. From lire it is divided and rounded to cents: 10000 gives 5.1645, so 5.16.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertiValutaTest,
    ::testing::Values(ConversionCase{CurrencyCode::Euro, 1936.27, 1, 1936},
                      ConversionCase{CurrencyCode::Euro, 1936.27, 2.5, 4841},
                      // Halves go to the even neighbour.
                      ConversionCase{CurrencyCode::Euro, 2, 1.25, 2}, ConversionCase{CurrencyCode::Euro, 2, 1.75, 4},
                      ConversionCase{CurrencyCode::Lire, 1936.27, 10000, 5.16},
                      ConversionCase{CurrencyCode::Lire, 1, 10000, 10000},
                      // Cents through three decimals: 1,4995 shows as 1,5, which goes to 2.
                      ConversionCase{CurrencyCode::Lire, 100, 1.4995, 0.02},
                      // Without a rate nothing is divided by zero.
                      ConversionCase{CurrencyCode::Lire, 0, 10000, 10000},
                      ConversionCase{CurrencyCode::Euro, 0, 3, 3}));

TEST(PriceToUnitsTest, MultipliesByThePriceFactorWithoutRounding)
{
    shared().gPriceFactor = 100;
    // 12.34 has no exact binary form, so the product is compared with a small tolerance.
    EXPECT_NEAR(PriceToUnits(12.34), 1234.0, 1e-9);
    shared().gPriceFactor = 1;
    EXPECT_DOUBLE_EQ(PriceToUnits(1500.5), 1500.5);
}

// The one rounding of stored amounts: a half as written in decimals goes
// away from zero, whatever the binary form of the number.
TEST(RoundAmountTest, RoundsAHalfAsWrittenAwayFromZero)
{
    struct Case
    {
        double value;
        int decimals;
        double rounded;
    };
    // 2.675 and 1.005 are held in binary slightly below the written half, so rounding the bare
    // double would give 2.67 and 1.00. Here 2.5 goes to 3, whereas the currency conversion takes
    // its halves to the even neighbour.
    for (const Case &c : {Case{12.345, 2, 12.35}, Case{2.675, 2, 2.68}, Case{22.555, 2, 22.56}, Case{1.005, 2, 1.01},
                          Case{12.344, 2, 12.34}, Case{-12.345, 2, -12.35}, Case{9999.994, 2, 9999.99},
                          Case{9999.995, 2, 10000.0}, Case{2.5, 0, 3.0}, Case{2.4999, 0, 2.0}, Case{0.0, 2, 0.0},
                          Case{123456.785, 2, 123456.79}, Case{2.57, 1, 2.6}}) {
        // Exact equality is meant: the result must be the very double that the decimal literal
        // gives.
        EXPECT_EQ(RoundAmount(c.value, c.decimals), c.rounded) << c.value << " " << c.decimals;
    }
}

// The limit keeps six digits in all: 9999.99 with two decimals, 999999 with none.
TEST(RoundAmountTest, PricesGoToTheCurrencysDecimalsAndTheirLimit)
{
    shared().gPriceFactor = 100;
    EXPECT_EQ(PriceDecimals(), 2);
    EXPECT_EQ(RoundPrice(12.345), 12.35);
    EXPECT_DOUBLE_EQ(PriceLimit(), 9999.99);
    // What is stored goes to the scales as the same units.
    EXPECT_EQ(*WholeOf(PriceToUnits(RoundPrice(12.345))), 1235);
    shared().gPriceFactor = 1;
    EXPECT_EQ(PriceDecimals(), 0);
    EXPECT_EQ(RoundPrice(1500.5), 1501.0);
    EXPECT_DOUBLE_EQ(PriceLimit(), 999999.0);
    // Before the options are read, the limit follows the decimals a price is
    // rounded to: the price format's.
    shared().gPriceFactor = 0;
    shared().gPriceFormat = QStringLiteral("###,###,##0.00");
    EXPECT_EQ(PriceDecimals(), 2);
    EXPECT_DOUBLE_EQ(PriceLimit(), 9999.99);
    // The format is shared state and would otherwise stay set for later tests in this program.
    shared().gPriceFormat.clear();
}

TEST(FieldReadersTest, NullAndConversion)
{
    EXPECT_EQ(IsNullStr(QVariant()), QString());
    // The decimal comma comes from the default locale that the test main sets to Italian.
    EXPECT_EQ(IsNullStr(QVariant(12.5)), QStringLiteral("12,5"));
    EXPECT_EQ(IsNullStr(QVariant(7)), QStringLiteral("7"));
    EXPECT_EQ(IsNullLng(QVariant()), 0);
    EXPECT_EQ(IsNullLng(QVariant(QString())), 0);
    EXPECT_EQ(IsNullLng(QVariant(QStringLiteral("12"))), 12);
    // Halves go to the even neighbour, also below zero: 2.5 gives 2, 3.5 gives 4 and -2.5 gives
    // -2.
    EXPECT_EQ(IsNullLng(QVariant(2.5)), 2);
    EXPECT_EQ(IsNullLng(QVariant(3.5)), 4);
    EXPECT_EQ(IsNullLng(QVariant(-2.5)), -2);
    // Null and empty text read as 0, but a text that is no number throws, so bad data is not taken
    // for a zero.
    EXPECT_THROW(IsNullLng(QVariant(QStringLiteral("abc"))), std::invalid_argument);
    // 3e9 is past the largest signed 32-bit number, 2147483647, and must throw instead of
    // wrapping.
    EXPECT_THROW(IsNullLng(QVariant(3e9)), std::out_of_range);
    EXPECT_DOUBLE_EQ(IsNullDbl(QVariant()), 0);
    EXPECT_DOUBLE_EQ(IsNullDbl(QVariant(QStringLiteral("1,5"))), 1.5);
    EXPECT_THROW(IsNullDbl(QVariant(QStringLiteral("x"))), std::invalid_argument);
}

TEST(FirstLineTest, CutsAtTheFirstCarriageReturn)
{
    EXPECT_EQ(FirstLine(QStringLiteral("abc\r\ndef"), 10), QStringLiteral("abc"));
    EXPECT_EQ(FirstLine(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    // A line feed alone does not end the line; the cut is made at a carriage return or at the
    // length, whichever comes first.
    EXPECT_EQ(FirstLine(QStringLiteral("ab\ncd"), 10), QStringLiteral("ab\ncd"));
    EXPECT_EQ(FirstLine(QStringLiteral("abc"), 0), QString());
}

class LoadOpzioniTest : public SharedDbTest
{
protected:
    // Changes an option in the test's copy before it is loaded; a null QVariant stores NULL.
    void setOption(const char *column, const QVariant &value)
    {
        // A placeholder can stand for a value but not for a column, so the name is put into the
        // statement and must be a literal of the test. There is no WHERE, so every row of Opzioni
        // is changed.
        QSqlQuery q = db().prepareSql(QStringLiteral("UPDATE Opzioni SET %1 = :Value").arg(QLatin1String(column)));
        q.bindValue(QStringLiteral(":Value"), value);
        Database::exec(q, QStringLiteral("test"));
    }
};

TEST_F(LoadOpzioniTest, LoadsTheDeliveredOptions)
{
    setOption("DesNegozio", QStringLiteral("12 - Bottega"));
    // The shop description is the return value; the other options go into the shared state.
    EXPECT_EQ(LoadOpzioni(shared().gDatabase), QStringLiteral("12 - Bottega"));
    EXPECT_EQ(shared().gValutaRif, CurrencyCode::Euro);
    EXPECT_DOUBLE_EQ(shared().gValEuro, 1936.27);
    EXPECT_EQ(shared().gPriceFormat, QStringLiteral("###,###,##0.00"));
    EXPECT_EQ(shared().gPriceFormat_Sec, QStringLiteral("###,###,##0"));
    EXPECT_EQ(shared().gPriceFactor, 100);
}

TEST_F(LoadOpzioniTest, NullFieldsTakeTheirDefaults)
{
    for (const char *column : {"DesNegozio", "ValutaRif", "ValEuro", "PriceFormat", "PriceFormat_Sec"})
        setOption(column, QVariant());
    EXPECT_EQ(LoadOpzioni(shared().gDatabase), QString());
    EXPECT_EQ(shared().gValutaRif, CurrencyCode::Lire);
    EXPECT_DOUBLE_EQ(shared().gValEuro, 1);
    EXPECT_EQ(shared().gPriceFormat, QStringLiteral("###,###,##0.00"));
    EXPECT_EQ(shared().gPriceFormat_Sec, QStringLiteral("###,###,##0.00"));
    EXPECT_EQ(shared().gPriceFactor, 100);
    // The default rate of 1 leaves a price in lire as it is.
    EXPECT_DOUBLE_EQ(ConvertiValuta(10000), 10000);
}

TEST_F(LoadOpzioniTest, PriceFactorFollowsTheDecimalsOfThePriceFormat)
{
    // The factor is ten to the number of decimals, from none up to five: 0.0 gives 10 and 0.00000
    // gives 100000. Blanks among the zeros do not count. A point with no decimals and six decimals
    // are refused, marked here by an empty optional.
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"###,###,##0", 1}, {"###,###,##0.00", 100}, {"0.0", 10}, {"0.00000", 100000},
        {"0. 00 ", 100}, {"0.", std::nullopt}, {"0.000000", std::nullopt},
    };
    for (const auto &[format, factor] : cases) {
        setOption("PriceFormat", QString::fromLatin1(format));
        if (factor) {
            LoadOpzioni(shared().gDatabase);
            EXPECT_EQ(shared().gPriceFactor, *factor) << format;
        } else {
            EXPECT_THROW(LoadOpzioni(shared().gDatabase), OpzioniError) << format;
        }
    }
}

// Only a null rate takes the default of 1; a stored 0 is an error.
TEST_F(LoadOpzioniTest, AZeroEuroRateIsRefused)
{
    setOption("ValEuro", 0);
    EXPECT_THROW(LoadOpzioni(shared().gDatabase), OpzioniError);
}

TEST_F(LoadOpzioniTest, AMissingOptionsRowIsRefused)
{
    run(QStringLiteral("DELETE FROM Opzioni"));
    try {
        LoadOpzioni(shared().gDatabase);
        FAIL() << "loaded options without a row";
    } catch (const OpzioniError &e) {
        // The wording is left open; it is enough that the error says something.
        EXPECT_FALSE(e.message().isEmpty());
    }
}

class IsErrorNowTest : public SharedDbTest
{
};

TEST_F(IsErrorNowTest, FindsErrorRowsWrittenSinceTheMoment)
{
    // Rows are inserted directly, without the log writer, so the dates must be in the database
    // form for the comparison with the moment to work.
    run(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command) VALUES ('2026-03-05 10:00:00', 1, 'A')"));
    run(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command) VALUES ('2026-03-05 11:00:00', 0, 'B')"));
    const QDate day(2026, 3, 5);
    EXPECT_TRUE(IsErrorNow(shared().gDatabase, QDateTime(day, QTime(9, 0))));
    EXPECT_TRUE(IsErrorNow(shared().gDatabase, QDateTime(day, QTime(10, 0))));
    // One second after the error only the 11:00 row remains, and its Error is 0.
    EXPECT_FALSE(IsErrorNow(shared().gDatabase, QDateTime(day, QTime(10, 0, 1))));
}

} // namespace
} // namespace ulvo::test
