/*
 * Reads the hand totals of the scales and describes the VELDRA day closing as data. The plan holds
 * callbacks: readings that take the closing's stamp and return success or failure, and appends
 * that run over the totals they stored. The hand reading is one of those callbacks, and the live
 * subtotal report calls it too.
 */
#include "ulvo95/totals/rq740veldra_rx.h"

#include "resources/strings/ids/shell.h"
#include "rq740ol/rq740totalhand_96.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/totals/receivedtotals.h"

namespace ulvo::totals {

namespace {


using namespace ulvo::strings::shell;

} // namespace

// All departments are queued in one enquiry before ReceiveTotal runs, so a single exchange serves
// them all and its result is stored under one stamp.
bool ReceiveHandTotals(Database &db, rq740ol::ScaleFamily family, const QString &stamp, int key)
{
    rq740ol::Rq740TotalHand_96 reader;
    reader.NewEnquiry();
    for (int department : departmentsRead(db, family, true))
        reader.AddDepartment(department, key);
    Start(StepOf(TotalsJob::Hand), [&] { reader.ReceiveTotal(); });
    const bool ok = Store(db, reader, JobOf(TotalsJob::Hand, family), stamp, QStringLiteral("qryTotal_Hand_Sub_delete"),
                 QStringLiteral("Total_Hand_Sub"), 32, [](const rq740ol::Rq740TotalHand_96 &r) {
                     // The values carry no column names, so their order is what ties each figure
                     // to its place in the row: the department first, then ten figures for each of
                     // the three groups.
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
    // Runs after a failed store as well, and leaves the result already held in ok unchanged.
    noteAnswered(db, QStringLiteral("Total_Hand_Sub"), departmentsRead(db, family, true, true));
    return ok;
}

Plan VeldraClosingPlan(Database &db)
{
    Plan plan;
    plan.family = rq740ol::ScaleFamily::VELDRA;
    plan.jobString = kStrVeldraClosing;
    plan.failedBit = kVeldraFailed;
    // The callbacks keep a reference to db, so the plan must not outlive it.
    plan.readings = {
        [&db](const QString &s) { return Grand(db, s, 0, true); },
        [&db](const QString &s) { return Operators(db, s, 0, true); },
        [&db](const QString &s) { return Departments(db, rq740ol::ScaleFamily::VELDRA, s, 0); },
        // A failed promotion reading stops the closing too: its totals
        // would be cleared on the scales without ever being stored.
        [&db](const QString &s) {
            // Starts false, so a product reading that ends without setting it counts as failed:
            // products true with promotions false gives false.
            bool promotions = false;
            const bool products = Products(db, rq740ol::ScaleFamily::VELDRA, s, &promotions);
            return products && promotions;
        },
        [&db](const QString &s) { return Groups(db, s, 0, true); },
        [&db](const QString &s) { return ReceiveHandTotals(db, rq740ol::ScaleFamily::VELDRA, s, 0); },
        [&db](const QString &s) { return Carcasses(db, rq740ol::ScaleFamily::VELDRA, s); },
    };
    plan.appends = [&db](const QString &stamp) {
        AppendGrand(db, stamp);
        AppendKinds(db, {"Plu"});
        run(db, QStringLiteral("qryTotal_Plu_Sub_AddPromo"));
        AppendKinds(db, {"Operatore", "Reparto", "Hand", "GruppoMerc"});
        AppendCarcass(db, "R");
    };
    // Eight kinds come from seven readings, because the product reading yields both Plu and
    // Plu_Promo.
    plan.kinds = {QStringLiteral("Grand"),     QStringLiteral("Operatore"), QStringLiteral("Reparto"),
                  QStringLiteral("Plu"),       QStringLiteral("Plu_Promo"), QStringLiteral("GruppoMerc"),
                  QStringLiteral("Hand"),      QStringLiteral("Carcassa")};
    return plan;
}

} // namespace ulvo::totals
