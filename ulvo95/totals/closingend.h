#pragma once
// The day closing's last word, in the window and in a batch run: a closing
// that read, stored and cleared every family in use says so, so that a
// worker can tell a closing that finished from one that never started.
#include "ulvo95/totals/dayclose.h"

#include <QDateTime>
#include <QString>

namespace ulvo {
class Database;
}

namespace ulvo::totals {

// Every family in use stored its totals and had its scales cleared whole,
// and nothing stopped or refused the day.
bool DayComplete(const DayOutcome &outcome);

// How the window tells the closing's message: news for a day closed whole;
// a warning for one that left a clearing owed or a closing split, or whose
// figures overruled what a person said (the log's row is a warning then
// too); a failure for one that did not close.
enum class DayNote { News, Warning, Failure };
DayNote DayNoteOf(const DayOutcome &outcome);

// The word for a complete day: the moment it ended and the families stored
// and cleared; empty when the day was not complete.
QString DayCompleteWords(Database &db, const DayOutcome &outcome, const QDateTime &end);

// The line the main window keeps after a closing: the complete word, or
// that the closing did not complete and where to read what it did.
QString DayEndLine(Database &db, const DayOutcome &outcome, const QDateTime &end);

} // namespace ulvo::totals
