#pragma once
// What the simulated scales do with products: they keep the products sent to
// them (a product replaces the held one of the same code), apply price lists,
// remove what delete lists name, and drop every product at a clear-all.
// A department reaches the scales of its groups in "Network.ctl"; without the
// file the products are kept per family and department.
//
// | record   | reaches                          | held as, keyed by                 |
// |----------|----------------------------------|-----------------------------------|
// | 01       | KL, VELDRA: department field 39  | 01, product code                  |
// | 01Z      | ZT: department field 39          | 01Z, product code                 |
// | 03       | KL, VELDRA: header               | prices 1-3 into fields 8, 21, 22 of 01 |
// | 04       | KL, VELDRA, ZT: header           | removes 01 and 01Z by product code |
// | 05       | every family: the group code     | removes every product record      |
// | 101      | T422: header                     | 101, product code                 |
// | 151      | T422: header                     | 151, product code/customer code   |
// | 181      | T422: header                     | 181, sub-product code             |
// | 191      | T422: header                     | 191, table number                 |
// | 104 ... 194 | T422: header                  | removes 101, 151, 181, 191 by key |
// Department 900 (all departments) reaches every scale of KL and ZT, and of
// VELDRA, whose product lines write 900 for all departments too.
#include "driver/jobreader.h"
#include "driver/simulatorstore.h"

#include <QStringList>

namespace vx::ProductRecords {

QStringList KeepProducts(SimulatorStore &store, const ReceivedJob &job);
QStringList ApplyPrices(SimulatorStore &store, const ReceivedJob &job);
QStringList DeleteListed(SimulatorStore &store, const ReceivedJob &job);
QStringList ClearProducts(SimulatorStore &store, const ReceivedJob &job);

} // namespace vx::ProductRecords
