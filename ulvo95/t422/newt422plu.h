#pragma once
// A new T422 product as its editors store it when the user changes none of
// the inputs it starts with: what a product that an import creates holds in
// every column its file does not bring. A base product as the base window
// starts it; a customer variant as the variant window starts it from its
// stored base product, or as a new base product when none is stored.
#include "dbaccess/database.h"
#include "ulvo95/products/plucolumns.h"
#include "ulvo95/products/pluvalues.h"
#include "ulvo95/t422/t422rules.h"

namespace ulvo::t422 {

class NewT422Plu
{
public:
    explicit NewT422Plu(Database &db);

    // What the editor's save writes for a new product of the key, as
    // T422Store::addedCodeColumns and addedOtherColumns give it.
    products::PluColumnValues columns(const products::PluKey &key);

private:
    Database &m_db;
    products::PluColumns m_columns;
    products::PluValues m_inputs;
    T422Rules m_rules;
    // The new base product's row, read once: only what the code gives changes.
    T422Plu m_record;
    products::PluColumnValues m_others;
};

} // namespace ulvo::t422
