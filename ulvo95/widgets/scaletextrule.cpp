/*
 * Computes font size steps and decides whether a text may go to a scale. The checks share one
 * convention: an empty string, or 0 from refusal, means the text passes. refusalText chains them
 * and returns the first message found, so a text with several faults is reported one fault at a
 * time.
 */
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
    // Doubling, rounding and halving gives the nearest half point: 12.3 becomes 24.6, 25, then
    // 12.5, and a click up returns 13. A size of 30 is clamped to 22, and a click down returns
    // 21.5.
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

bool ScaleTextRule::isControl(QChar c)
{
    const char16_t u = c.unicode();
    // CR and LF pass here. Codes from 0x80 up are not counted as controls.
    return (u < 0x20 && u != u'\r' && u != u'\n') || u == 0x7F;
}

QString ScaleTextRule::controlName(QChar c)
{
    // A shop worker knows a key by its name, not by its code.
    static const struct
    {
        char16_t code;
        int name;
    } kKeys[] = {{0x00, kStrKeyNull}, {0x07, kStrKeyBell},         {0x08, kStrKeyBackspace},
                 {0x09, kStrKeyTab},  {0x0B, kStrKeyVerticalTab}, {0x0C, kStrKeyFormFeed},
                 {0x1B, kStrKeyEscape}, {0x7F, kStrKeyDelete}};
    // The code is written as two upper-case hex digits, so 0x1B gives 1B and 0x07 gives 07. A
    // control missing from the table gets the general text, without its code.
    for (const auto &key : kKeys) {
        if (key.code == c.unicode())
            return LoadResString(kStrNamedControl)
                .arg(LoadResString(key.name),
                     QStringLiteral("%1").arg(int(key.code), 2, 16, QLatin1Char('0')).toUpper());
    }
    return LoadResString(kStrUnnamedControl);
}

QString ScaleTextRule::controlRefusal(const QString &plain, const QString &field)
{
    // Only the first control character is named; the next one shows up at the following check.
    const auto c = std::find_if(plain.cbegin(), plain.cend(), isControl);
    if (c == plain.cend())
        return {};
    const QString what = controlName(*c);
    return field.isEmpty() ? LoadResString(kStrControl).arg(what) : LoadResString(kStrFieldControl).arg(field, what);
}

QString ScaleTextRule::refusalText(const QString &plain, const QString &field)
{
    if (QString refused = controlRefusal(plain, field); !refused.isEmpty())
        return refused;
    if (const QString c = platform::Cp1252::firstUnencodable(plain); !c.isEmpty()) {
        const QString point = platform::Cp1252::codePoint(c);
        return field.isEmpty() ? LoadResString(kStrNotShown).arg(c, point)
                               : LoadResString(kStrFieldNotShown).arg(field, c, point);
    }
    const int message = refusal(plain);
    return message ? LoadResString(message) : QString();
}

} // namespace ulvo
