#pragma once
#include "rq740ol/departmentcode.h"
#include "rq740ol/singleorder.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rq740ol {

// Record 41: the promotional time periods of the KL and VELDRA families.
// "Com-File\Command.041" (KL), "Com-File\CommandVEL.041" (VELDRA); format "CSV LEADING CMDinHEADER 1 2".
// Header: |41|,|department|   (-1: 900 KL, 898 VELDRA)
// One line per period number iDef + 1 to iMax:
// | #     | field                     | written                                    | no period |
// |-------|---------------------------|--------------------------------------------|-----------|
// | 1     | period number             | decimal                                    |           |
// | 2     | text                      | as given                                   | " "       |
// | 3-7   | start day, month, year, hour, minute | decimal; the year's last two digits | 1, 1, 95, 0, 0 |
// | 8-12  | end day, month, year, hour, minute   | the same                            | 2, 1, 95, 0, 0 |
// | 13-19 | Monday to Sunday          | the flags in decimal                       | 0 each    |
// The number iDef is never stored nor written.
class TimePeriod_41 : public SingleOrder
{
public:
    TimePeriod_41();

    void AddTimePeriod(int IdTP, const QString &sMsgTP, const QDateTime &dStart, const QDateTime &dEnd, int lun,
                       int Mar, int Mer, int Gio, int Ven, int Sab, int Dom);
    // The same with the dates as text, "dd/mm/yyyy hh:mm" (seconds optional),
    // whatever the machine's locale.
    void AddTimePeriod(int IdTP, const QString &sMsgTP, const QString &dStart, const QString &dEnd, int lun,
                       int Mar, int Mer, int Gio, int Ven, int Sab, int Dom);
    void NewTimePeriod(int iDef, int iMax);
    void SendTimePeriod(int iRep = -1);
    void SendTimePeriodVELDRA(int iRep = -1);

private:
    void Send(const QString &fileName, ScaleFamily family, int iRep);

    std::optional<QList<QStringList>> m_periods;
    int m_iDef = 0;
};

} // namespace rq740ol
