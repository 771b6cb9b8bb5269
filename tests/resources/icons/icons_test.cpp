/*
 * Checks that each number from kFirstResIcon to kLastResIcon loads a 32 by 32 picture and gives an
 * icon, that 0 and the numbers just outside that range give null ones, and that the application
 * icon exists.
 */
#include "resources/icons/icons.h"

#include <gtest/gtest.h>

namespace {

class ResIconTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ResIconTest, LoadsA32PixelPicture)
{
    const QPixmap picture = ulvo::LoadResPicture(GetParam());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(32, 32));
    EXPECT_FALSE(ulvo::ResIcon(GetParam()).isNull());
}

// Range leaves out its end, so the + 1 brings kLastResIcon into the run.
INSTANTIATE_TEST_SUITE_P(EveryNumber, ResIconTest,
                         ::testing::Range(ulvo::kFirstResIcon, ulvo::kLastResIcon + 1));

TEST(ResIcon, NumberOutsideTheSetIsNull)
{
    for (const int number : {0, ulvo::kFirstResIcon - 1, ulvo::kLastResIcon + 1}) {
        EXPECT_TRUE(ulvo::LoadResPicture(number).isNull()) << number;
        EXPECT_TRUE(ulvo::ResIcon(number).isNull()) << number;
    }
}

TEST(AppIcon, IsThere)
{
    const QIcon icon = ulvo::AppIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

} // namespace
