#pragma once
// The senders of the bovine traceability data (Non-Preset texts, the carcass
// label format, Preset carcasses) and of the promotional periods. Each send
// is a driver run of its own with one row in the transmission log.
//
// The carcass senders walk the departments in use that take their data (one
// department, or every one for -1), in code order, and send to each by its
// own family; their family argument has no effect. A department whose family
// takes no such data is left out, with no run and no row.
//
// Result and progress as the store-table senders: true when the call ran to
// its end, with allRunsOk when the driver did every run; false when an error
// stopped it (its row written with Error true and told through the
// Notifier).
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"
#include "ulvo95/transmission/senderrun.h"

#include "rq740ol/scalefamily.h"

#include <QString>

#include <map>
#include <span>
#include <utility>

namespace ulvo::transmission {

std::span<const NamedQuery> traceabilityQueries();

// The Non-Preset texts of one kind ("1" origin, "2" cutting, "3" slaughter,
// "7" category, "8" breed, "9" sex) or of every kind ("*"): KL and VELDRA.
SendResult SendCarcassMessages(Database &db, const QString &kind, int department, rq740ol::ScaleFamily family,
                         const Progress &progress = {});
// The carcass label format with its two barcodes: KL and VELDRA.
SendResult SendCarcassFormats(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// The Preset carcasses 1 to 99: T422 and VELDRA.
SendResult SendCarcassOnLine(Database &db, int department, rq740ol::ScaleFamily family, const Progress &progress = {});
// The promotional periods 1 to 99 to the KL or VELDRA family, when it is in
// use; department -1 is every department of the family, any other code goes
// as it is.
SendResult SendTimePeriods(Database &db, rq740ol::ScaleFamily family, int department, const Progress &progress = {});

// The entries of the dynamic lists of the Preset text lines: (line, code) to text.
using CarcassLineLookup = std::map<std::pair<int, int>, QString>;
// Throws DbError.
CarcassLineLookup LoadCarcassLineLookup(Database &db);
// A Preset text line completed by the entry of its list: the text followed
// by the entry's text, or the text alone when there is no such entry (code
// 0 has none); at most 40 characters.
QString CarcassLineText(const QString &text, const CarcassLineLookup &lookup, int line, int code);

} // namespace ulvo::transmission
