#pragma once
// What differs between the KL, VELDRA and ZT product editors, as one row per
// family: the rules, the store and the windows read their differences here
// instead of keeping a copy each. Department 0 (common products) uses KL.
#include "ulvo95/core/enums.h"

#include <QList>
#include <QString>

namespace ulvo::products {

// Where a short EAN gets its zeros.
enum class EanPadding { Front, Back };
// The EAN of 13 digits from a shorter one: trimmed, zeros added on the side
// padding says; a longer one keeps its last (Front) or first (Back) 13.
QString paddedEan(const QString &text, EanPadding padding);
// The input of a discount promotion: two discount lists, or a percent box
// stored times 100 in Totale1.
enum class DiscountInput { Lists, Percent };
// The fixed weight of a packaged product: a list of fixed weights
// (CodPesoFix), or grams typed into a box (PesoFissoVal).
enum class FixedWeightInput { List, Grams };
// The change mark a save leaves: 2 when only prices changed, or always 1.
enum class ChangeMarkRule { PricesOnly, AlwaysWhole };
// How the scale text is built: converted rich text, or wrapped plain text.
enum class TextForm { Rich, Wrapped };

struct PluFamily
{
    ScaleFamily family;
    EanPadding eanPadding;
    DiscountInput discount;
    FixedWeightInput fixedWeight;
    bool secondPromoPrice;      // "Prezzo" opens the second promotion price
    bool secondThresholds;      // second thresholds and free weight follow the sale unit
    bool freeOptions;           // "Peso gratis"/"Pezzi gratis" follow the sale unit
    bool articleEan;            // the article EAN box is saved (EANArticle)
    ChangeMarkRule changeMark;
    TextForm textForm;
    int textLines;              // line boxes the user edits
    QList<int> unavailableOptions;  // never available in the window
    QList<int> zeroBoxes;           // extra boxes a new product starts at "0"

    // The row of a family; T422 and All have none (std::invalid_argument).
    static const PluFamily &of(ScaleFamily family);
};

} // namespace ulvo::products
