#pragma once
// The numbered pictures of the programs (window icons, window pictures and
// the images of the summary trees), 30000 to 30036, and the application icon.
#include <QIcon>
#include <QPixmap>

namespace ulvo {

inline constexpr int kFirstResIcon = 30000;
inline constexpr int kLastResIcon = 30036;

QIcon AppIcon();
// A number outside 30000-30036 is a programming error: the result is null and
// a warning is logged.
QIcon ResIcon(int number);
QPixmap LoadResPicture(int number);

} // namespace ulvo
