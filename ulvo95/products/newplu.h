#pragma once
// A new product as the KL, VELDRA and ZT editors store it when the user
// changes none of the inputs it starts with: what a product that an import
// creates holds in every column its file does not bring.
#include "dbaccess/database.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/products/plucolumns.h"
#include "ulvo95/products/plurecord.h"
#include "ulvo95/products/plurules.h"
#include "ulvo95/products/pluvalues.h"

namespace ulvo::products {

class NewPlu
{
public:
    // family: KL, VELDRA or ZT; std::invalid_argument for another.
    NewPlu(Database &db, ScaleFamily family);

    // What the editor's save writes for every new product alike, as
    // PluStore::addedOtherColumns gives it.
    const PluColumnValues &otherColumns() const { return m_others; }
    // What it writes from the code, as PluStore::addedCodeColumns gives it:
    // the same columns for every code.
    const PluColumnValues &codeColumns(qint32 codPlu);

private:
    PluValues m_inputs;
    PluRules m_rules;
    // The row of the inputs, read once: only what the code gives changes.
    PluRecord m_record;
    PluColumnValues m_others;
    PluColumnValues m_code;
};

} // namespace ulvo::products
