/*
 * Checks how AppLocale reads and writes numbers and dates in Italian form: decimal comma, dots for
 * thousands, day before month. Three parameterised suites share one row type, whose text goes
 * through a parser and is compared with an expected optional, so refusals are tested as strictly
 * as values. Two plain tests cover writing and installing the default locale.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace platform;

namespace {

template <typename T>
struct ParseCase
{
    const char *text;
    std::optional<T> expected;
};

// GoogleTest finds this by argument-dependent lookup and names a failing row by its quoted text,
// which keeps blanks visible.
template <typename T>
void PrintTo(const ParseCase<T> &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

using DoubleCase = ParseCase<double>;
using LongCase = ParseCase<long long>;
using DateCase = ParseCase<QDate>;

} // namespace

class AppLocaleToDouble : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(AppLocaleToDouble, Parses)
{
    EXPECT_EQ(AppLocale::toDouble(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Dots may only separate groups of three: "1.234.567" is 1234567, while "1.5" and "1234.5" are
// refused.
INSTANTIATE_TEST_SUITE_P(Texts, AppLocaleToDouble, ::testing::Values(
    DoubleCase{"1234,5", 1234.5},
    DoubleCase{"1.234,5", 1234.5},
    DoubleCase{"1.234.567", 1234567.0},
    DoubleCase{"  12,25 ", 12.25},
    DoubleCase{"-0,5", -0.5},
    DoubleCase{"7", 7.0},
    DoubleCase{"", std::nullopt},
    DoubleCase{"   ", std::nullopt},
    DoubleCase{"1.5", std::nullopt},       // a dot is never the decimal separator
    DoubleCase{"1234.5", std::nullopt},
    DoubleCase{"12,5,1", std::nullopt},
    DoubleCase{"abc", std::nullopt},
    DoubleCase{"inf", std::nullopt},
    DoubleCase{"nan", std::nullopt}));


class AppLocaleToLongLong : public ::testing::TestWithParam<LongCase> {};

TEST_P(AppLocaleToLongLong, Parses)
{
    EXPECT_EQ(AppLocale::toLongLong(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, AppLocaleToLongLong, ::testing::Values(
    LongCase{"42", 42},
    LongCase{" 1.234 ", 1234},
    LongCase{"-7", -7},
    LongCase{"", std::nullopt},
    LongCase{"1,5", std::nullopt},
    LongCase{"12a", std::nullopt}));


class AppLocaleToDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(AppLocaleToDate, Parses)
{
    EXPECT_EQ(AppLocale::toDate(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Two-digit years can fall in either century: 26 gives 2026, 99 gives 1999.
INSTANTIATE_TEST_SUITE_P(Texts, AppLocaleToDate, ::testing::Values(
    DateCase{"05/03/2026", QDate(2026, 3, 5)},   // day first
    DateCase{"5/3/2026", QDate(2026, 3, 5)},
    DateCase{" 05/03/26 ", QDate(2026, 3, 5)},
    DateCase{"31/12/99", QDate(1999, 12, 31)},
    DateCase{"29/02/2024", QDate(2024, 2, 29)},
    DateCase{"29/02/2023", std::nullopt},
    DateCase{"13/13/2026", std::nullopt},
    DateCase{"2026-03-05", std::nullopt},
    DateCase{"05/03/026", std::nullopt},
    DateCase{"", std::nullopt}));

TEST(AppLocale, ToStringWritesADecimalCommaWithoutThousandsDots)
{
    EXPECT_EQ(AppLocale::toString(1234.5, 2), QStringLiteral("1234,50"));
    EXPECT_EQ(AppLocale::toString(-0.125, 1), QStringLiteral("-0,1"));
    EXPECT_EQ(AppLocale::toString(3.0, 0), QStringLiteral("3"));
    // Four decimals keep the whole value, so "98765,4321" must parse back to the same double.
    EXPECT_EQ(AppLocale::toDouble(AppLocale::toString(98765.4321, 4)), 98765.4321);
}

TEST(AppLocale, InstallMakesItTheDefault)
{
    const QLocale before;
    // Starting from the C locale, whose decimal point is a dot, proves that the comma comes from
    // install().
    QLocale::setDefault(QLocale::c());
    AppLocale::install();
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
    // The default locale is process-wide, so later tests would inherit it.
    QLocale::setDefault(before);
}
