/*
 * Turns the outcome of a day closing into a yes or no, a tone for the message and a line of text.
 * DayEndLine asks DayCompleteWords, which asks DayComplete, so the three agree on what a complete
 * day is. Nothing is kept between calls, and the database is asked only which families are in use.
 */
#include "ulvo95/totals/closingend.h"

#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/totals/closingwords.h"
#include "ulvo95/totals/totalsstore.h"

#include <QStringList>

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::totals;

QString when(const QDateTime &end)
{
    return end.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

bool DayComplete(const DayOutcome &outcome)
{
    return outcome.result == kClosed && outcome.stored && !outcome.notCleared && !outcome.leftSplit
        && !outcome.wayOutRefused && !outcome.busy && !outcome.outcomeNotRecorded && !outcome.clockBehind;
}

DayNote DayNoteOf(const DayOutcome &outcome)
{
    // A day that did not close is a failure whatever the other flags say, so the result is tested
    // first.
    if (outcome.result != kClosed)
        return DayNote::Failure;
    // wordOverruled counts here but not in DayComplete: such a day can be complete and still be
    // shown as a warning.
    return outcome.notCleared || outcome.leftSplit || outcome.wordOverruled ? DayNote::Warning : DayNote::News;
}

QString DayCompleteWords(Database &db, const DayOutcome &outcome, const QDateTime &end)
{
    if (!DayComplete(outcome))
        return QString();
    // Every family in use was closed: a day closed whole reaches them all.
    QStringList families;
    for (const rq740ol::ScaleFamily family :
         {rq740ol::ScaleFamily::KL, rq740ol::ScaleFamily::T422, rq740ol::ScaleFamily::VELDRA}) {
        if (isGroupUsed(db, family))
            families << words::familyName(family);
    }
    return LoadResString(kStrDayComplete).arg(when(end), families.join(QStringLiteral(", ")));
}

QString DayEndLine(Database &db, const DayOutcome &outcome, const QDateTime &end)
{
    const QString complete = DayCompleteWords(db, outcome, end);
    return complete.isEmpty() ? LoadResString(kStrDayNotComplete).arg(when(end)) : complete;
}

} // namespace ulvo::totals
