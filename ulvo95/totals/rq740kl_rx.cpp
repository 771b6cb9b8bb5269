#include "ulvo95/totals/rq740kl_rx.h"

#include "resources/strings/ids/shell.h"
#include "rq740ol/rq740totalhourly_82.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/totals/receivedtotals.h"

namespace ulvo::Rq740Kl_Rx {

namespace {

using ReceivedTotals::Job;
using ReceivedTotals::Start;
using ReceivedTotals::Store;
using ReceivedTotals::Row;

using namespace ulvo::strings::shell;

} // namespace

bool ReceiveHourlyTotals(const QString &stamp, int key)
{
    rq740ol::Rq740TotalHourly_82 reader;
    reader.NewEnquiry();
    for (int hour = 0; hour < 24; ++hour)
        reader.AddHour(hour, key);
    Start(Job(kStrHours), [&] { reader.ReceiveTotal(); });
    return Store(reader, Job(kStrHours), stamp, QStringLiteral("qryTotal_Orario_Sub_delete"),
                 QStringLiteral("Total_Orario_Sub"), 14, [](const rq740ol::Rq740TotalHourly_82 &r) {
                     return Row(r.CodHour(),      r.SalesValue(),   r.ReceiptCount(),      r.ManualReceiptDiscount(),
                              r.VoidValue(),    r.VoidCount(),    r.NoSaleCount(),       r.CounterValue(),
                              r.PrePackValue(), r.ManualPluDiscount(), r.TransactionCount(), r.ReturnValue(),
                              r.ReturnCount());
                 });
}

int CloseDay()
{
    return DayClose::Run(ClosingPlan());
}

DayClose::Plan ClosingPlan()
{
    DayClose::Plan plan;
    plan.family = rq740ol::ScaleFamily::KL;
    plan.jobString = kStrKlClosing;
    plan.failedBit = DayClose::kKlFailed;
    plan.readings = {
        // The KL enquiry of the grand total always asks with key 1.
        [](const QString &s) { return ReceivedTotals::Grand(s, 1, false); },
        [](const QString &s) { return ReceivedTotals::Groups(s, 1, false); },
        [](const QString &s) { return ReceivedTotals::Machines(rq740ol::ScaleFamily::KL, s, 1); },
        [](const QString &s) { return ReceivedTotals::Operators(s, 1, false); },
        [](const QString &s) { return ReceiveHourlyTotals(s, 1); },
        [](const QString &s) { return ReceivedTotals::Departments(rq740ol::ScaleFamily::KL, s, 1); },
        [](const QString &s) { return ReceivedTotals::Products(rq740ol::ScaleFamily::KL, s); },
        [](const QString &s) { return ReceivedTotals::Carcasses(rq740ol::ScaleFamily::KL, s); },
    };
    plan.appends = [](const QString &stamp) {
        DayClose::AppendGrand(stamp);
        DayClose::AppendKinds({"Plu", "GruppoMerc", "Macchina", "Operatore", "Orario", "Reparto"});
        DayClose::AppendCarcass("KL");
    };
    plan.kinds = {QStringLiteral("Grand"),     QStringLiteral("GruppoMerc"), QStringLiteral("Macchina"),
                  QStringLiteral("Operatore"), QStringLiteral("Orario"),     QStringLiteral("Reparto"),
                  QStringLiteral("Plu"),       QStringLiteral("Carcassa")};
    return plan;
}

} // namespace ulvo::Rq740Kl_Rx
