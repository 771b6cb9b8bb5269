#include "ulvo95/totals/rq740veldra_rx.h"

#include "resources/strings/ids/shell.h"
#include "rq740ol/rq740totalhand_96.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/totals/receivedtotals.h"

namespace ulvo::totals {

namespace {


using namespace ulvo::strings::shell;

} // namespace

bool ReceiveHandTotals(rq740ol::ScaleFamily family, const QString &stamp, int key)
{
    rq740ol::Rq740TotalHand_96 reader;
    reader.NewEnquiry();
    for (int department : departmentsRead(family, true))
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

Plan VeldraClosingPlan()
{
    Plan plan;
    plan.family = rq740ol::ScaleFamily::VELDRA;
    plan.jobString = kStrVeldraClosing;
    plan.failedBit = kVeldraFailed;
    plan.readings = {
        [](const QString &s) { return Grand(s, 0, true); },
        [](const QString &s) { return Operators(s, 0, true); },
        [](const QString &s) { return Departments(rq740ol::ScaleFamily::VELDRA, s, 0); },
        // A failed promotion reading stops the closing too: its totals
        // would be cleared on the scales without ever being stored.
        [](const QString &s) {
            bool promotions = false;
            const bool products = Products(rq740ol::ScaleFamily::VELDRA, s, &promotions);
            return products && promotions;
        },
        [](const QString &s) { return Groups(s, 0, true); },
        [](const QString &s) { return ReceiveHandTotals(rq740ol::ScaleFamily::VELDRA, s, 0); },
        [](const QString &s) { return Carcasses(rq740ol::ScaleFamily::VELDRA, s); },
    };
    plan.appends = [](const QString &stamp) {
        AppendGrand(stamp);
        AppendKinds({"Plu"});
        run(QStringLiteral("qryTotal_Plu_Sub_AddPromo"));
        AppendKinds({"Operatore", "Reparto", "Hand", "GruppoMerc"});
        AppendCarcass("R");
    };
    plan.kinds = {QStringLiteral("Grand"),     QStringLiteral("Operatore"), QStringLiteral("Reparto"),
                  QStringLiteral("Plu"),       QStringLiteral("Plu_Promo"), QStringLiteral("GruppoMerc"),
                  QStringLiteral("Hand"),      QStringLiteral("Carcassa")};
    return plan;
}

} // namespace ulvo::totals
