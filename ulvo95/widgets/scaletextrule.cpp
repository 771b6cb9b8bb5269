#include "ulvo95/widgets/scaletextrule.h"

#include "ulvo95/scaletext/scaletext.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

namespace {
constexpr int kStrPipe = 65526;
} // namespace

double ScaleTextRule::stepSize(double current, bool up)
{
    const double size = std::clamp(std::round(current * 2) / 2, kMinSize, kMaxSize);
    if (up)
        return size < kMaxSize ? size + 0.5 : size;
    return size > kMinSize ? size - 0.5 : size;
}

QString ScaleTextRule::letterOf(std::optional<double> pointSize)
{
    return pointSize ? Rq740Main::FontCodeLetter(float(*pointSize)) : QString();
}

int ScaleTextRule::refusal(const QString &plain)
{
    return plain.contains(QLatin1Char('|')) ? kStrPipe : 0;
}

} // namespace ulvo
