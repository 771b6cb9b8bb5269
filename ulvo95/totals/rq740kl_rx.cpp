#include "ulvo95/totals/rq740kl_rx.h"

#include "resources/strings/ids/shell.h"
#include "rq740ol/rq740totalhourly_82.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/totals/receivedtotals.h"

namespace ulvo::totals {

namespace {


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

Plan KlClosingPlan()
{
    Plan plan;
    plan.family = rq740ol::ScaleFamily::KL;
    plan.jobString = kStrKlClosing;
    plan.failedBit = kKlFailed;
    plan.readings = {
        // The KL enquiry of the grand total always asks with key 1.
        [](const QString &s) { return Grand(s, 1, false); },
        [](const QString &s) { return Groups(s, 1, false); },
        [](const QString &s) { return Machines(rq740ol::ScaleFamily::KL, s, 1); },
        [](const QString &s) { return Operators(s, 1, false); },
        [](const QString &s) { return ReceiveHourlyTotals(s, 1); },
        [](const QString &s) { return Departments(rq740ol::ScaleFamily::KL, s, 1); },
        [](const QString &s) { return Products(rq740ol::ScaleFamily::KL, s); },
        [](const QString &s) { return Carcasses(rq740ol::ScaleFamily::KL, s); },
    };
    plan.appends = [](const QString &stamp) {
        AppendGrand(stamp);
        AppendKinds({"Plu", "GruppoMerc", "Macchina", "Operatore", "Orario", "Reparto"});
        AppendCarcass("KL");
    };
    plan.kinds = {QStringLiteral("Grand"),     QStringLiteral("GruppoMerc"), QStringLiteral("Macchina"),
                  QStringLiteral("Operatore"), QStringLiteral("Orario"),     QStringLiteral("Reparto"),
                  QStringLiteral("Plu"),       QStringLiteral("Carcassa")};
    return plan;
}

} // namespace ulvo::totals
