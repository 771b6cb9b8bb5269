/*
 * Turns product text and product state into what the editors show: a refusal message, a line
 * caption, a tree picture or a tree text. Refusals travel as string-table ids, 0 meaning accepted,
 * and become words only in refusalText. Node texts take currency and price format from the shared
 * state when they are built, so a finished text does not follow a later change of either.
 */
#include "ulvo95/products/plutext.h"

#include "resources/strings/ids/products.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/products/plurules.h"
#include "ulvo95/scaletext/scaletext.h"
#include "ulvo95/widgets/scaletextrule.h"


namespace ulvo::products {

namespace {
using namespace ulvo::strings::products;
using namespace ulvo::strings::shell;
constexpr int kTreeTextLength = 20;
constexpr int kPictureActive = 30014;
constexpr int kPictureNotActive = 30015;
constexpr int kPictureToDelete = 30016;
} // namespace

int PluText::refusal(const QString &text, TextForm form)
{
    if (const int pipe = ScaleTextRule::refusal(text))
        return pipe;
    // The text is wrapped before it is counted, since one long paragraph can fill several lines;
    // 200 lines pass, 201 are refused.
    if (form == TextForm::Wrapped && scaletext::CountLines(scaletext::WrapLines(text, kZtWidth)) > kZtMaxLines)
        return kStrTooManyLines;
    return 0;
}

QString PluText::refusalText(const QString &text, TextForm form, const QString &field)
{
    if (QString refused = ScaleTextRule::refusalText(text, field); !refused.isEmpty())
        return refused;
    const int message = refusal(text, form);
    return message ? LoadResString(message) : QString();
}

QString PluText::caption(int line)
{
    return LoadResString(kStrText1 + line);
}

int PluTree::pictureOf(int fAttivo)
{
    if (fAttivo == stored(PluState::Active))
        return kPictureActive;
    return fAttivo == stored(PluState::ToDelete) ? kPictureToDelete : kPictureNotActive;
}

QString PluTree::nodeText(int codPlu, const QString &desPlu, double pzUnita, int fAttivo)
{
    const SharedState &s = shared();
    QString text = QString::number(codPlu) + QStringLiteral(" - ") + desPlu.left(kTreeTextLength) + QLatin1Char(' ')
                   + LoadResString(s.gValutaRif == CurrencyCode::Lire ? kStrLire : kStrEuro)
                   + PluRules::format(pzUnita, s.gPriceFormat);
    if (fAttivo == stored(PluState::ToDelete))
        text += QStringLiteral(" : ") + LoadResString(kStrToDelete);
    else if (fAttivo != stored(PluState::Active))
        text += QStringLiteral(" : ") + LoadResString(kStrNotActive);
    return text;
}

} // namespace ulvo::products
