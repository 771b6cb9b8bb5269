#include "ulvo95/totals/rq740veldra_rx.h"

#include "resources/strings/ids/shell.h"
#include "rq740ol/rq740totalhand_96.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/totals/receivedtotals.h"

namespace ulvo::Rq740Veldra_Rx {

namespace {

using ReceivedTotals::Job;
using ReceivedTotals::Start;
using ReceivedTotals::Store;
using ReceivedTotals::Row;

using namespace ulvo::strings::shell;

} // namespace

bool ReceiveHandTotals(rq740ol::ScaleFamily family, const QString &stamp, int key)
{
    rq740ol::Rq740TotalHand_96 reader;
    reader.NewEnquiry();
    for (int department : TotalsStore::departmentsRead(family, true))
        reader.AddDepartment(department, key);
    Start(Job(kStrHand), [&] { reader.ReceiveTotal(); });
    return Store(reader, Job(kStrHand), stamp, QStringLiteral("qryTotal_Hand_Sub_delete"),
                 QStringLiteral("Total_Hand_Sub"), 32, [](const rq740ol::Rq740TotalHand_96 &r) {
                     return Row(r.CodDepartment(),
                              r.WghdSaleVL(),       r.WghdSaleWI(),       r.WghdCounterVL(),    r.WghdCounterWI(),
                              r.WghdPrepackVL(),    r.WghdPrepackWI(),    r.WghdReturnVL(),     r.WghdReturnWI(),
                              r.WghdTransCN(),      r.WghdReturnCN(),
                              r.PNoWghdSaleVL(),    r.PNoWghdSaleIT(),    r.PNoWghdCounterVL(), r.PNoWghdCounterIT(),
                              r.PNoWghdPrepackVL(), r.PNoWghdPrepackIT(), r.PNoWghdReturnVL(),  r.PNoWghdReturnIT(),
                              r.PNoWghdTransCN(),   r.PNoWghdReturnCN(),
                              r.NNoWghdSaleVL(),    r.NNoWghdSaleIT(),    r.NNoWghdCounterVL(), r.NNoWghdCounterIT(),
                              r.NNoWghdPrepackVL(), r.NNoWghdPrepackIT(), r.NNoWghdReturnVL(),  r.NNoWghdReturnIT(),
                              r.NNoWghdTransCN(),   r.NNoWghdReturnCN());
                 });
}

int CloseDay()
{
    return DayClose::Run(ClosingPlan());
}

DayClose::Plan ClosingPlan()
{
    DayClose::Plan plan;
    plan.family = rq740ol::ScaleFamily::VELDRA;
    plan.jobString = kStrVeldraClosing;
    plan.failedBit = DayClose::kVeldraFailed;
    plan.readings = {
        [](const QString &s) { return ReceivedTotals::Grand(s, 0, true); },
        [](const QString &s) { return ReceivedTotals::Operators(s, 0, true); },
        [](const QString &s) { return ReceivedTotals::Departments(rq740ol::ScaleFamily::VELDRA, s, 0); },
        // A failed promotion reading stops the closing too: its totals
        // would be cleared on the scales without ever being stored.
        [](const QString &s) {
            bool promotions = false;
            const bool products = ReceivedTotals::Products(rq740ol::ScaleFamily::VELDRA, s, &promotions);
            return products && promotions;
        },
        [](const QString &s) { return ReceivedTotals::Groups(s, 0, true); },
        [](const QString &s) { return ReceiveHandTotals(rq740ol::ScaleFamily::VELDRA, s, 0); },
        [](const QString &s) { return ReceivedTotals::Carcasses(rq740ol::ScaleFamily::VELDRA, s); },
    };
    plan.appends = [](const QString &stamp) {
        DayClose::AppendGrand(stamp);
        DayClose::AppendKinds({"Plu"});
        TotalsStore::run(QStringLiteral("qryTotal_Plu_Sub_AddPromo"));
        DayClose::AppendKinds({"Operatore", "Reparto", "Hand", "GruppoMerc"});
        DayClose::AppendCarcass("R");
    };
    plan.kinds = {QStringLiteral("Grand"),     QStringLiteral("Operatore"), QStringLiteral("Reparto"),
                  QStringLiteral("Plu"),       QStringLiteral("Plu_Promo"), QStringLiteral("GruppoMerc"),
                  QStringLiteral("Hand"),      QStringLiteral("Carcassa")};
    return plan;
}

} // namespace ulvo::Rq740Veldra_Rx
