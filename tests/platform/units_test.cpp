/*
 * Checks the conversions between twips and pixels both ways, with the dpi given and then with no
 * screen to take it from.
 */
#include "platform/units.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace platform;

struct TwipsCase
{
    int twips;
    double dpi;
    int pixels;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in TwipsCase's namespace;
// without it a failed case prints as raw bytes.
void PrintTo(const TwipsCase &c, std::ostream *out)
{
    auto &os = *out;
    os << c.twips << " twips at " << c.dpi << " dpi";
}

class Twips : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(Twips, ToPixels)
{
    EXPECT_EQ(twipsToPixels(GetParam().twips, GetParam().dpi), GetParam().pixels);
}

// At 96 dpi a pixel is 1440 / 96 = 15 twips, so 7 and 8 lie on either side of the rounding point.
INSTANTIATE_TEST_SUITE_P(Cases, Twips, ::testing::Values(
    TwipsCase{1440, 96.0, 96},
    TwipsCase{15, 96.0, 1},
    TwipsCase{9600, 96.0, 640},
    TwipsCase{1440, 120.0, 120},
    TwipsCase{7, 96.0, 0},      // 0.47 pixel
    TwipsCase{8, 96.0, 1},      // 0.53 pixel
    TwipsCase{-15, 96.0, -1},
    TwipsCase{0, 144.0, 0}));

TEST(Twips, FromPixels)
{
    EXPECT_EQ(pixelsToTwips(96, 96.0), 1440);
    EXPECT_EQ(pixelsToTwips(1, 96.0), 15);
    EXPECT_EQ(pixelsToTwips(120, 120.0), 1440);
    EXPECT_EQ(pixelsToTwips(-2, 96.0), -30);
}

TEST(Twips, WithoutAScreenTheDpiIs96)
{
    // This test program runs without a GUI application.
    EXPECT_EQ(twipsToPixels(1440), 96);
    EXPECT_EQ(pixelsToTwips(96), 1440);
}
