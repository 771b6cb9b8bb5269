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
constexpr int kKlFamily = int(rq740ol::ScaleFamily::KL);

} // namespace

bool ReceivePluTotals(int family, const QString &stamp, bool *promotionsRead)
{
    return ReceivedTotals::Products(family, stamp, promotionsRead);
}

bool ReceiveOperatorTotals(const QString &stamp, int key)
{
    return ReceivedTotals::Operators(stamp, key, false);
}

bool ReceiveGroupTotals(const QString &stamp, int key)
{
    return ReceivedTotals::Groups(stamp, key, false);
}

// The KL enquiry always asks with key 1.
bool ReceiveGrandTotal(const QString &stamp, int /*key*/)
{
    return ReceivedTotals::Grand(stamp, 1, false);
}

bool ReceiveDeptTotals(int family, const QString &stamp, int key)
{
    return ReceivedTotals::Departments(family, stamp, key);
}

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

bool ReceiveCarcassTotals(int family, const QString &stamp)
{
    return ReceivedTotals::Carcasses(family, stamp);
}

bool CheckNetwork(const QString &stamp)
{
    return ReceivedTotals::CheckNetwork(stamp);
}

int CloseDay()
{
    return DayClose::Run(ClosingPlan());
}

DayClose::Plan ClosingPlan()
{
    DayClose::Plan plan;
    plan.family = kKlFamily;
    plan.jobString = kStrKlClosing;
    plan.failedBit = DayClose::kKlFailed;
    plan.readings = {
        [](const QString &s) { return ReceiveGrandTotal(s, 1); },
        [](const QString &s) { return ReceiveGroupTotals(s, 1); },
        [](const QString &s) { return ReceivedTotals::Machines(kKlFamily, s, 1); },
        [](const QString &s) { return ReceiveOperatorTotals(s, 1); },
        [](const QString &s) { return ReceiveHourlyTotals(s, 1); },
        [](const QString &s) { return ReceiveDeptTotals(kKlFamily, s, 1); },
        [](const QString &s) { return ReceivePluTotals(kKlFamily, s); },
        [](const QString &s) { return ReceiveCarcassTotals(kKlFamily, s); },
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
