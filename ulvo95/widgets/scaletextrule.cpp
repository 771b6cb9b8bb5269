#include "ulvo95/widgets/scaletextrule.h"

#include "platform/cp1252.h"
#include "resources/strings/ids/fieldchecks.h"
#include "resources/strings/ids/products.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/scaletext/scaletext.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

namespace {
using namespace ulvo::strings::fieldchecks;
using namespace ulvo::strings::products;
using namespace ulvo::strings::shell;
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
    return pointSize ? scaletext::FontCodeLetter(float(*pointSize)) : QString();
}

int ScaleTextRule::refusal(const QString &plain)
{
    return plain.contains(QLatin1Char('|')) ? kStrBar : 0;
}

QString ScaleTextRule::refusalText(const QString &plain, const QString &field)
{
    if (const QString c = platform::Cp1252::firstUnencodable(plain); !c.isEmpty()) {
        const QString point = platform::Cp1252::codePoint(c);
        return field.isEmpty() ? LoadResString(kStrNotShown).arg(c, point)
                               : LoadResString(kStrFieldNotShown).arg(field, c, point);
    }
    const int message = refusal(plain);
    return message ? LoadResString(message) : QString();
}

} // namespace ulvo
