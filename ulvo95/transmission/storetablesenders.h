#pragma once
// The senders of the store tables that the KL and VELDRA scales keep, and of
// the date and time. Each reads its whole table afresh, fills one record of
// the scale link and sends it to the KL family, then to the VELDRA family;
// every send is a driver run of its own with one row in the transmission log.
//
// department: a store department, or -1 for every department of the family
// (the record writes 900 for KL, 898 for VELDRA). family: the family
// selector: All each of KL and VELDRA that has a department in use; KL or
// VELDRA alone, once either of the two has one; any other family nothing.
//
// Every sender's result is true when it ran to its end, whatever the driver
// said, and says in allRunsOk whether the driver did every run (each verdict
// is also in the log rows); false when an error stopped it (the database,
// the scale link, or another send holding the driver): the job under way
// then has a log row with Error true, and the error was told through the
// Notifier. progress receives each job's name before its run.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/transmission/senderrun.h"

#include "rq740ol/scalefamily.h"

#include <span>

namespace ulvo::transmission {

std::span<const NamedQuery> storeTableQueries();

// A table sender, as the editors and the table update call it.
using TableSender = SendResult (*)(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress);

// The layout columns of table Etichetta (its positions 7 to 30), in the
// order a label format's record joins them.
extern const char *const kLabelLayoutColumns[24];

// Label messages of the family (KL, T422 or VELDRA; KL and VELDRA share the
// messages stored under KL), ids 0 to 39; department -1 is the family's group
// number.
SendResult SendSalesMessages(Database &db, rq740ol::ScaleFamily family, int department, const Progress &progress = {});
// Fixed weights 0 to 39, KL only: nothing unless a KL department is in use.
SendResult SendNetWeights(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// Receipt header and trailer; no receipt row, nothing sent.
SendResult SendSignMsg(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// Advertising messages 0 to 9.
SendResult SendScrollMsg(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// Operators 0 to 99 with their PINs; the command files do not outlive the run.
SendResult SendOperators(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// Discount rates 0 to 9; the VELDRA send runs whenever a VELDRA department
// is in use, for every VELDRA department.
SendResult SendDiscountRates(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// Stored tares 0 to 39.
SendResult SendStoredTares(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// VAT rates 0 to 9.
SendResult SendTaxRates(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// Merchandise groups 0 to 99.
SendResult SendLocalGroups(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// Barcode formats 0 to 9; each family's part reads the table itself, and an
// empty table sends nothing. Runs with selector KL or VELDRA even when no
// department of KL or VELDRA is in use.
SendResult SendBarCodes(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// Label formats; no format, nothing sent.
SendResult SendLabelForms(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// The clock of the KL, T422 and VELDRA families in use, each with the time
// read just before its own send; a family whose group number an earlier
// family's send already reached is not sent (nor logged) again.
SendResult SendDateTime(Database &db, const Progress &progress = {});

} // namespace ulvo::transmission
