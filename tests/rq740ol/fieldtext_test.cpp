// Numbers as they become field texts, and the department codes.
#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"
#include "rq740ol/fieldtext.h"

#include <gtest/gtest.h>

#include <limits>

namespace rq740ol {
namespace {

// Pins down how numbers become field texts and department numbers become codes, comparing the
// results of static FieldText and DepartmentCode functions with literal values. The scaling cases
// form a table whose rows each run the suite's one assertion. The other tests stand alone and
// share no state.
struct FloorCase
{
    double value;
    int decimals;
    qint64 expected;
};

// Must stay in the namespace of FloorCase: googletest finds it by argument-dependent lookup and
// would otherwise print the raw bytes of a failing row.
void PrintTo(const FloorCase &c, std::ostream *os)
{
    *os << c.value << " x 10^" << c.decimals;
}

class ScaledFloor : public ::testing::TestWithParam<FloorCase>
{
};

// A binary product would send 409 for 4.1 x 100 and 28 for 0.29 x 100.
TEST_P(ScaledFloor, IsTheFloorOfTheExactDecimalProduct)
{
    EXPECT_EQ(FieldText::ScaledFloor(GetParam().value, GetParam().decimals), GetParam().expected);
}

// The floor goes down, not toward zero: -12.345 with 2 decimals is -1234.5 and gives -1235, while
// 12.345 gives 1234.
INSTANTIATE_TEST_SUITE_P(Values, ScaledFloor,
                         ::testing::Values(FloorCase{4.1, 2, 410}, FloorCase{0.29, 2, 29}, FloorCase{22, 2, 2200},
                                           FloorCase{-1.5, 2, -150}, FloorCase{10, 2, 1000},
                                           FloorCase{1.15, 1, 11}, FloorCase{250.9, 0, 250},
                                           FloorCase{-0.5, 0, -1}, FloorCase{-0.0, 2, 0}, FloorCase{0.001, 2, 0},
                                           FloorCase{-0.001, 2, -1}, FloorCase{12.345, 2, 1234},
                                           FloorCase{-12.345, 2, -1235},
                                           FloorCase{1e10, 2, 1000000000000}));

TEST(ScaledFloorLimits, AValueWithoutA64BitResultIsAnError)
{
    // 1e300 x 100 is far above the qint64 limit of about 9.2e18; infinity and NaN have no integer
    // at all.
    EXPECT_THROW(FieldText::ScaledFloor(1e300, 2), Error);
    EXPECT_THROW(FieldText::ScaledFloor(std::numeric_limits<double>::infinity(), 2), Error);
    EXPECT_THROW(FieldText::ScaledFloor(std::numeric_limits<double>::quiet_NaN(), 0), Error);
}

TEST(FieldText, MaskedKeepsTheSignInFrontAndLongValuesWhole)
{
    EXPECT_EQ(FieldText::Masked(123, u"000000"), QStringLiteral("000123"));
    // The mask length counts digits only, so two zeros turn -5 into -05.
    EXPECT_EQ(FieldText::Masked(-5, u"00"), QStringLiteral("-05"));
    EXPECT_EQ(FieldText::Masked(1234567, u"000000"), QStringLiteral("1234567"));
    EXPECT_EQ(FieldText::Masked(7, u""), QStringLiteral("7"));
}

TEST(FieldText, SingleTextWritesTheItalianDecimalComma)
{
    EXPECT_EQ(FieldText::SingleText(12.0f), QStringLiteral("12"));
    EXPECT_EQ(FieldText::SingleText(12.5f), QStringLiteral("12,5"));
    // 0.1f widened to double is about 0.1000000015, so the text has to come from the float's own
    // short form.
    EXPECT_EQ(FieldText::SingleText(0.1f), QStringLiteral("0,1"));
    EXPECT_EQ(FieldText::SingleText(-3.25f), QStringLiteral("-3,25"));
    EXPECT_EQ(FieldText::SingleText(123456.0f), QStringLiteral("123456"));
}

// All departments is -1 for a table send but 0 for a stream open; each function passes the other's
// marker through unchanged.
TEST(DepartmentCode, EachShapeHasItsAllDepartmentsValue)
{
    EXPECT_EQ(DepartmentCode::ForTableSend(-1, ScaleFamily::KL), 900);
    EXPECT_EQ(DepartmentCode::ForTableSend(-1, ScaleFamily::VELDRA), 898);
    EXPECT_EQ(DepartmentCode::ForTableSend(0, ScaleFamily::KL), 0);
    EXPECT_EQ(DepartmentCode::ForTableSend(-7, ScaleFamily::KL), -7);
    EXPECT_EQ(DepartmentCode::ForStreamOpen(0, ScaleFamily::KL), 900);
    EXPECT_EQ(DepartmentCode::ForStreamOpen(0, ScaleFamily::VELDRA), 898);
    EXPECT_EQ(DepartmentCode::ForStreamOpen(-1, ScaleFamily::KL), -1);
    EXPECT_EQ(DepartmentCode::ForRequest(0), 900);
    EXPECT_EQ(DepartmentCode::FromResult(900), 0);
    EXPECT_EQ(DepartmentCode::FromResult(5), 5);
    EXPECT_EQ(DepartmentCode::ForMachine(3), 903);
}

} // namespace
} // namespace rq740ol
