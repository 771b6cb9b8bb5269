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

    // What the editor's save writes for a new product of the code, as
    // PluStore::addedColumns gives it: the same columns in the same order
    // for every code, only the values the code gives changing.
    const PluColumnValues &columns(qint32 codPlu);
    // Where each column lies in columns(), by its name.
    const QHash<QString, qsizetype> &positions() const { return m_positions; }

private:
    PluValues m_inputs;
    PluRules m_rules;
    // The row of the inputs, read once: only what the code gives changes.
    PluRecord m_record;
    PluColumnValues m_columns;
    qsizetype m_codeColumns = 0;  // the first columns, those the code gives
    QHash<QString, qsizetype> m_positions;
};

} // namespace ulvo::products
