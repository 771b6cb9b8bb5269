#pragma once

namespace platform {

// Twips are 1/1440 inch; the logical DPI is the screen's (96 when there is no screen).
int twipsToPixels(int twips, double logicalDpi = 0.0);
int pixelsToTwips(int pixels, double logicalDpi = 0.0);

} // namespace platform
