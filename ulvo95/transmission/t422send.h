#pragma once
// The product send of a T422 department: the base products, their customer
// variants, the sub-products of the weight ranges and the weight tables, in
// one driver batch of delete lists (104, 154, 184, 194) then records (101,
// 151, 181, 191), each present only when it has rows. One log row per send;
// after a run without error the closing queries mark as sent exactly the rows
// of the batch that nobody changed meanwhile.
//
// The base products and variants to send are read straight by their marks,
// and marked as the other families mark theirs: only while they are as the
// batch read them (SentProducts). The rows to delete, the sub-products and
// the weight tables, few, are noted in a work table of the connection
// (T422Batch) by the phases and read back by the selections and the closing
// queries: a range edit leaves LastEdit alone, so a sub-product is marked
// only while its band and the columns its record carries are as noted. The
// last closing query empties the table whatever happened, so a failed send
// leaves every change pending. What a send does with a row sent as deleted: a
// base product or a variant stays with fAttivo 2 and fEdit 0, as the other
// families keep theirs; a sub-product stays too (fAttivo 2, fEdit 0) with its
// deletion mark, so that its band keeps its place in its table as a band of
// zeros and still counts toward the table's 20 ranges.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/transmission/plusendprogress.h"

#include <QString>

#include <span>

namespace ulvo::transmission::t422send {

// The saved queries of the T422 send, and the table of its batch.
std::span<const NamedQuery> queries();
std::span<const NamedQuery> workTables();

// The changed rows of the department ("*") or those of the one product whose
// code numPlu holds (its variants, its sub-products and its table with it).
// Errors of the database and of the scale link write the log row with Error
// set and reach the caller. True when the driver ran without error; a failed
// run shows the transmission-failure message only with showMessage.
bool SendChangedPlu(Database &db, int department, bool showMessage, const QString &numPlu, const PluSendProgressFn &progress = {});
// Marks every live row of the department changed, then sends them all; a
// failed run shows the transmission-failure message.
bool SendAllPlu(Database &db, int department, const PluSendProgressFn &progress = {});

} // namespace ulvo::transmission::t422send
