/*
 * Checks that twipsToPixels takes the primary screen's logical dpi when given none, and that a dpi
 * passed in overrides it.
 */
#include "platform/units.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

using namespace platform;

TEST(TwipsOnScreen, UseTheScreensLogicalDpi)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const double dpi = screen->logicalDotsPerInch();
    // 14400 twips are ten inches, at 1440 to the inch.
    EXPECT_EQ(twipsToPixels(14400), int(std::lround(10 * dpi)));
    EXPECT_EQ(twipsToPixels(14400, 48.0), 480);
}
