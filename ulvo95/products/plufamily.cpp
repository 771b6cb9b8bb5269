/*
 * Holds the one table of differences between the product editors and pads short EANs to the length
 * they share. Callers get a reference to a row through PluFamily::of, so the rows are shared and
 * constant. The QList members are built at run time, so of must not be called while another file's
 * static objects are being initialised.
 */
#include "ulvo95/products/plufamily.h"

#include "ulvo95/products/pluinputs.h"

#include <stdexcept>

namespace ulvo::products {

namespace {

// family, EAN zeros, discount, fixed weight, second promo price, second
// thresholds, free options, article EAN, change mark, text, lines,
// unavailable options, extra zero boxes
const PluFamily kFamilies[] = {
    {ScaleFamily::KL, EanPadding::Front, DiscountInput::Lists, FixedWeightInput::List, true, true, true, false,
     ChangeMarkRule::PricesOnly, TextForm::Rich, 3, {Option::NotActive, Option::PerHg}, {}},
    {ScaleFamily::VELDRA, EanPadding::Back, DiscountInput::Percent, FixedWeightInput::Grams, false, false, false,
     true, ChangeMarkRule::PricesOnly, TextForm::Rich, 3,
     {Option::NotActive, Option::PerHg, Option::PromoFreeWeight, Option::PromoFreePieces},
     {Box::ArticleEan, Box::FixedWeight}},
    {ScaleFamily::ZT, EanPadding::Back, DiscountInput::Lists, FixedWeightInput::Grams, false, false, false, false,
     ChangeMarkRule::AlwaysWhole, TextForm::Wrapped, 2,
     {Option::NotActive, Option::PerHg, Option::PromoDiscount, Option::PromoFreeWeight, Option::PromoFreePieces},
     {Box::FixedWeight}},
};

constexpr int kEanLength = 13;

} // namespace

QString paddedEan(const QString &text, EanPadding padding)
{
    const QString zeros(kEanLength, QLatin1Char('0'));
    const QString t = text.trimmed();
    // Thirteen zeros are enough for any length: "123" gives "0000000000123" with Front and
    // "1230000000000" with Back, and an empty text gives thirteen zeros.
    return padding == EanPadding::Front ? (zeros + t).right(kEanLength) : (t + zeros).left(kEanLength);
}

const PluFamily &PluFamily::of(ScaleFamily family)
{
    for (const PluFamily &f : kFamilies) {
        if (f.family == family)
            return f;
    }
    throw std::invalid_argument("no product editor for this scale family");
}

} // namespace ulvo::products
