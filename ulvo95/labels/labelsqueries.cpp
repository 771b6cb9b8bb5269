// The saved queries of the labels concern, registered at start.
#include "ulvo95/core/namedqueries.h"
#include "ulvo95/labels/barcodestore.h"
#include "ulvo95/labels/etichettastore.h"

namespace ulvo::labels {

void registerQueries(NamedQueries &registry);

void registerQueries(NamedQueries &registry)
{
    registry.add(BarCodeStore::queries());
    registry.add(EtichettaStore::queries());
}

} // namespace ulvo::labels
