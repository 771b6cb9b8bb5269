/*
 * Writes a date and time as one record of five fields; the job entry is written on construction,
 * so SendDateTime only builds the fields and hands them to SendOrder.
 */
#include "rq740ol/rq740datetime_48.h"

#include "rq740ol/error.h"

namespace rq740ol {

namespace {
const QString kFile = QStringLiteral("Command.048");
}

Rq740DateTime_48::Rq740DateTime_48()
    : SingleOrder(QStringLiteral("48"))
{
    WriteJobNow(kFile);
}

void Rq740DateTime_48::SendDateTime(int lGR, const QDateTime &sDate)
{
    if (!sDate.isValid())
        throw Error(QStringLiteral("Record 48: data e ora non valide"));
    const QDate date = sDate.date();
    const QTime time = sDate.time();
    // Padding to four digits comes first because the cut works by position: 2005 becomes "2005",
    // then "05".
    const QString year = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')).mid(2, 2);
    SendOrder(kFile, lGR,
              {{QString::number(date.day()), QString::number(date.month()), year, QString::number(time.hour()),
                QString::number(time.minute())}},
              false);
}

} // namespace rq740ol
