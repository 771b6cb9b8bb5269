#pragma once
// The product sends of one store department: the changed products (or one
// product) and every product, for the KL and VELDRA families (the same
// records) and the ZT family. A send tracks the ended promotions and the
// expired products, builds one driver batch of a delete list, a price list
// (KL and VELDRA incremental sends only) and the product records, runs the
// driver once, writes one log row and, after a run without error, marks as
// sent exactly the products of the batch that nobody saved again meanwhile.
//
// One send at a time: the batch takes the driver claim before anything is
// changed, so a second send (of this program or another) is refused with
// the claim's message. A send that stops on an error before its log row
// writes that row with Error set, and then passes the error on.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/transmission/plusendprogress.h"

#include <QString>

#include <span>

namespace ulvo::transmission {

// The saved queries of the product sends.
std::span<const NamedQuery> pluSendQueries();


// The sends themselves: errors of the database and of the scale link reach
// the caller. True when the driver ran without error.
bool SendChangedPlu(Database &db, int department, bool showMessage, const QString &numPlu, const PluSendProgressFn &progress = {});
bool SendAllPlu(Database &db, int department, bool showMessage, const PluSendProgressFn &progress = {});
bool SendChangedPluZT(Database &db, int department, bool showMessage, const QString &numPlu,
                      const PluSendProgressFn &progress = {});
bool SendAllPluZT(Database &db, int department, bool showMessage, const PluSendProgressFn &progress = {});

} // namespace ulvo::transmission
