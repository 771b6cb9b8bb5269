/*
 * Converts lengths between twips and pixels, both directions taking the DPI from the same fallback
 * chain.
 */
#include "platform/units.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kDefaultDpi = 96.0;

double effectiveDpi(double logicalDpi)
{
    // Zero, a negative value and NaN all fail this test and fall through.
    if (logicalDpi > 0.0)
        return logicalDpi;
    // The cast gives null without an application or under a plain QCoreApplication, where there is
    // no screen to ask.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return screen->logicalDotsPerInch();
    }
    return kDefaultDpi;
}

} // namespace

int twipsToPixels(int twips, double logicalDpi)
{
    // At 96 DPI 100 twips give 6.67, so 7 pixels; converted back they are 105, so a round trip can
    // shift a length.
    return static_cast<int>(std::lround(twips * effectiveDpi(logicalDpi) / kTwipsPerInch));
}

int pixelsToTwips(int pixels, double logicalDpi)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / effectiveDpi(logicalDpi)));
}

} // namespace platform
