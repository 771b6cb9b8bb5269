#pragma once
// What an imported value may be, so that nothing the scales or the database
// cannot take as meant is stored: the range of each number column (no
// product or carcass field carries a sign; a scale field holds so many
// digits; a flag has its values), how it is stored (rounded once, as the
// editors store it), and the character check of a text the scales show, the
// one the product editor applies.
#include "ulvo95/products/plufamily.h"

#include <QString>

namespace ulvo::scambo::import {

// How a number column stores what is read.
enum class Stored {
    Any,       // as read
    Whole,     // a code, a flag, a count: a fraction is refused
    Price,     // an amount the scales receive: max in the scales' price units
    Amount,    // an amount kept in the store (a cost): max in the currency
    Percent,   // two decimals
    Grams,     // whole grams, as the editors keep them
};

struct ValueLimit
{
    double max;  // the least is 0
    Stored stored = Stored::Any;
};

// The limit of a column of Plu or CarcassaOnLine, named in any letter case;
// a column not listed takes 0 to the largest 32-bit number, as read.
ValueLimit PluLimit(const QString &column);
ValueLimit CarcassLimit(const QString &column);

// The number a column stores for read: an amount rounded once to the
// currency's decimals (those of priceFactor), a percent to two, grams to
// whole ones; any other as read.
double StoredNumber(const ValueLimit &limit, double read, int priceFactor);

// Why stored (StoredNumber of what text reads as) cannot be stored in
// column: not finite, negative, a fraction in a whole-number column, or
// past its limit (a price by its units with priceFactor); empty when it can.
QString NumberRefusal(const QString &column, const QString &text, double stored, const ValueLimit &limit,
                      int priceFactor);

// Why a text for the scales is refused, naming the column: the product
// editor's check (a control character, a character the scales cannot show,
// "|", too many lines); empty when it passes.
QString ScaleTextRefusal(const QString &column, const QString &text, products::TextForm form);

} // namespace ulvo::scambo::import
