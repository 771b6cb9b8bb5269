#pragma once
// What the T422 editor windows browse: the base products of a department
// (sub-products of the weight ranges are not among them), the customer
// variants of one base product, the summary-tree rows of both, the customer
// list and the ranges of a weight table.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/products/plulist.h"
#include "ulvo95/products/plulookups.h"

#include <QString>

#include <functional>
#include <span>

namespace ulvo::t422::T422Lists {

// The saved queries, registered under their names.
std::span<const NamedQuery> queries();

// The base products of the department, by code.
products::PluList::Source baseSource(int codReparto);
// The customer variants of a base product, by customer.
products::PluList::Source variantSource(int codReparto, int codPlu);

struct T422TreeRow
{
    int key;             // the product code; a variant's customer
    QString desCliente;  // variants only
    QString desPlu;
    double pzUnita;
    int fAttivo;
};
// The tree rows in the list's order; a Null reads as 0 or empty. Throws DbError.
void readBaseTree(Database &db, int codReparto, const std::function<void(const T422TreeRow &)> &each);
void readVariantTree(Database &db, int codReparto, int codPlu, const std::function<void(const T422TreeRow &)> &each);

// The customers a variant may be made for, by name. Throws DbError.
QList<products::LookupRow> customers(Database &db);

// The name of the saved query of a weight table's ranges (:P_CodTabPeso),
// joined with their sub-products, by range number.
inline constexpr const char *kRangeRows = "qryFrmPluIn_T422_Peso";
inline constexpr const char *kRangeMax = "qryFrmPluMax_T422_Peso";

} // namespace ulvo::t422::T422Lists
