/*
 * Keeps a table of time periods, each stored as ready-made text fields, and sends it as one
 * command file for either of two scale families. NewTimePeriod must come first, AddTimePeriod then
 * replaces entries, and both sends go through Send. The first id of the table is special
 * throughout: adding to it does nothing and it is not written.
 */
#include "rq740ol/timeperiod_41.h"

#include "rq740ol/datetext.h"
#include "rq740ol/error.h"

namespace rq740ol {

namespace {

// A period on no weekday from 1 January 1995 00:00 to 2 January 1995 00:00.
const QStringList kNoPeriod = {
    QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("95"), QStringLiteral("0"),
    QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("95"), QStringLiteral("0"),
    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};

// Five fields without leading zeros, except that the year is its last two digits: 5 March 2005
// 07:09 gives 5, 3, 05, 7 and 9. Seconds are dropped.
QStringList DateFields(const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    return {QString::number(date.day()), QString::number(date.month()), QString::number(date.year()).right(2),
            QString::number(time.hour()), QString::number(time.minute())};
}

QDateTime ParsedOrError(const QString &text)
{
    const std::optional<QDateTime> moment = DateText::Parse(text);
    if (!moment)
        throw Error(QStringLiteral("Record 41: data \"%1\" non valida").arg(text));
    return *moment;
}

} // namespace

TimePeriod_41::TimePeriod_41()
    : SingleOrder(QStringLiteral("41"))
{
}

void TimePeriod_41::NewTimePeriod(int iDef, int iMax)
{
    if (iDef < 0 || iMax < 0)
        throw Error(QStringLiteral("Record 41: tabella da %1 a %2").arg(iDef).arg(iMax));
    // An id is its own index, hence iMax + 1 entries. Those below iDef stay empty lists, which
    // does no harm because Send starts above iDef.
    m_periods = QList<QStringList>(iMax + 1);
    for (int id = iDef; id <= iMax; ++id)
        (*m_periods)[id] = kNoPeriod;
    m_iDef = iDef;
}

void TimePeriod_41::AddTimePeriod(int IdTP, const QString &sMsgTP, const QDateTime &dStart, const QDateTime &dEnd,
                                  int lun, int Mar, int Mer, int Gio, int Ven, int Sab, int Dom)
{
    // Tested before the range and the dates, so a call for the first number returns quietly even
    // when its dates are invalid.
    if (IdTP == m_iDef)
        return;  // the first number carries no period on the scales
    if (!m_periods || IdTP < 0 || IdTP >= m_periods->size())
        throw Error(QStringLiteral("Record 41: periodo %1 fuori tabella").arg(IdTP));
    if (!dStart.isValid() || !dEnd.isValid())
        throw Error(QStringLiteral("Record 41: periodo %1 senza date valide").arg(IdTP));
    // One text, twice five date fields and seven flags from Monday to Sunday make 18 fields, the
    // same number as in kNoPeriod, so that every line has the same length.
    QStringList entry{sMsgTP};
    entry += DateFields(dStart);
    entry += DateFields(dEnd);
    for (const int flag : {lun, Mar, Mer, Gio, Ven, Sab, Dom})
        entry.append(QString::number(flag));
    (*m_periods)[IdTP] = entry;
}

void TimePeriod_41::AddTimePeriod(int IdTP, const QString &sMsgTP, const QString &dStart, const QString &dEnd,
                                  int lun, int Mar, int Mer, int Gio, int Ven, int Sab, int Dom)
{
    // Both texts are parsed before the other overload runs, so an unreadable date throws here even
    // for the first number.
    AddTimePeriod(IdTP, sMsgTP, ParsedOrError(dStart), ParsedOrError(dEnd), lun, Mar, Mer, Gio, Ven, Sab, Dom);
}

void TimePeriod_41::SendTimePeriod(int iRep)
{
    Send(QStringLiteral("Command.041"), ScaleFamily::KL, iRep);
}

void TimePeriod_41::SendTimePeriodVELDRA(int iRep)
{
    Send(QStringLiteral("CommandVEL.041"), ScaleFamily::VELDRA, iRep);
}

void TimePeriod_41::Send(const QString &fileName, ScaleFamily family, int iRep)
{
    if (!m_periods)
        throw Error(QStringLiteral("Record 41: tabella non aperta"));
    // With iDef 0 and iMax 3 the lines are those of ids 1, 2 and 3, each the id followed by its 18
    // fields. Ids without a period of their own go out as kNoPeriod.
    QList<QStringList> records;
    for (int id = m_iDef + 1; id < m_periods->size(); ++id)
        records.append(QStringList{QString::number(id)} + m_periods->at(id));
    SendOrder(fileName, DepartmentCode::ForTableSend(iRep, family), records);
}

} // namespace rq740ol
