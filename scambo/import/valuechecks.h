#pragma once
// What an imported value may be, so that nothing the scales or the database
// cannot take as meant is stored: the range of each number column (no
// product or carcass field carries a sign; a scale field holds so many
// digits; a flag has its values), and the character check of a text the
// scales show, the one the product editor applies.
#include "ulvo95/products/plufamily.h"

#include <QString>

namespace ulvo::scambo::import {

struct ValueLimit
{
    double max;          // the least is 0
    bool price = false;  // max in the scales' price units, the column in currency
};

// The limit of a column of Plu or CarcassaOnLine, named in any letter case;
// a column not listed takes 0 to the largest 32-bit number.
ValueLimit PluLimit(const QString &column);
ValueLimit CarcassLimit(const QString &column);

// Why stored, read from text for column, cannot be stored: not finite,
// negative, or past its limit (a price by its units with priceFactor);
// empty when it can.
QString NumberRefusal(const QString &column, const QString &text, double stored, const ValueLimit &limit,
                      int priceFactor);

// Why a text for the scales is refused, naming the column: the product
// editor's check (a character the scales cannot show, "|", too many lines);
// empty when it passes.
QString ScaleTextRefusal(const QString &column, const QString &text, products::TextForm form);

} // namespace ulvo::scambo::import
