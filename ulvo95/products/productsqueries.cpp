/*
 * Gathers the saved queries of four product classes, and the views of PluChoice alone, into the
 * one registry the caller passes in, keeping nothing itself.
 */
#include "ulvo95/products/productsqueries.h"

#include "dbaccess/namedqueries.h"
#include "ulvo95/products/pluchoice.h"
#include "ulvo95/products/plulist.h"
#include "ulvo95/products/plulookups.h"
#include "ulvo95/products/plustore.h"

namespace ulvo::products {

void registerQueries(NamedQueries &registry)
{
    registry.add(PluStore::queries());
    registry.add(PluList::queries());
    registry.add(PluLookups::queries());
    registry.add(PluChoice::queries());
    registry.addViews(PluChoice::views());
}

} // namespace ulvo::products
