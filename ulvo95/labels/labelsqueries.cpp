// The saved queries of the labels concern, registered at start.
#include "dbaccess/namedqueries.h"
#include "ulvo95/labels/barcodestore.h"
#include "ulvo95/labels/etichettastore.h"
#include "ulvo95/labels/textstores.h"

namespace ulvo::labels {

void registerQueries(NamedQueries &registry);

void registerQueries(NamedQueries &registry)
{
    registry.add(BarCodeStore::queries());
    registry.add(TimePeriodStore::queries());
    registry.add(ReceiptStore::queries());
    registry.add(LabelMessageStore::queries());
    registry.add(EtichettaStore::queries());
}

} // namespace ulvo::labels
