#include "ulvo95/totals/rq740veldra_rx.h"

#include "rq740ol/rq740totalgrand_88.h"
#include "rq740ol/rq740totalgroup_80.h"
#include "rq740ol/rq740totalhand_96.h"
#include "rq740ol/rq740totaloper_84.h"
#include "ulvo95/totals/receivedtotals.h"
#include "ulvo95/totals/rq740kl_rx.h"

namespace ulvo::Rq740Veldra_Rx {

namespace {

using ReceivedTotals::Job;
using ReceivedTotals::Start;
using ReceivedTotals::Store;
using V = QVariantList;

constexpr int kStrOperators = 15;
constexpr int kStrGroups = 16;
constexpr int kStrGrand = 17;
constexpr int kStrVeldraClosing = 81;
constexpr int kStrHand = 89;
constexpr int kVeldraFamily = 2;

} // namespace

bool ReceiveGrandTotal(const QString &stamp, int key)
{
    rq740ol::Rq740TotalGrand_88 reader;
    Start(Job(kStrGrand), [&] { reader.ReceiveTotalVELDRA(key); });
    return Store(reader, Job(kStrGrand), stamp, QStringLiteral("qryTotal_Grand_Sub_delete"),
                 QStringLiteral("Total_Grand_Sub"), 34, [](const rq740ol::Rq740TotalGrand_88 &r) {
                     V row{r.SalesValue(),        r.ReceiptCount(),     r.ReceiptDiscountValue(), r.VoidValue(),
                           r.VoidCount(),         r.NoSaleCount(),      r.CounterValue(),         r.PrePackValue(),
                           r.ManualPluDiscount(), r.TransactionCount(), r.ReturnValue(),          r.ReturnCount(),
                           r.TaxValue()};
                     row += V{r.Tax0(), r.Tax1(), r.Tax2(), r.Tax3(), r.Tax4(),
                              r.Tax5(), r.Tax6(), r.Tax7(), r.Tax8(), r.Tax9()};
                     row += V{r.SalesValue0(), r.SalesValue1(), r.SalesValue2(), r.SalesValue3(), r.SalesValue4(),
                              r.SalesValue5(), r.SalesValue6(), r.SalesValue7(), r.SalesValue8(), r.SalesValue9()};
                     return row;
                 });
}

bool ReceiveOperatorTotals(const QString &stamp, int key)
{
    rq740ol::Rq740TotalOper_84 reader;
    reader.NewEnquiryVELDRA();
    for (int code : TotalsStore::operators())
        reader.AddOperator(code, key);
    Start(Job(kStrOperators), [&] { reader.ReceiveTotal(); });
    return Store(reader, Job(kStrOperators), stamp, QStringLiteral("qryTotal_Operatore_Sub_delete"),
                 QStringLiteral("Total_Operatore_Sub"), 18, [](const rq740ol::Rq740TotalOper_84 &r) {
                     return V{r.CodOperatore(),  r.SalesValue(),        r.ReceiptCount(),     r.ManualReceiptDiscount(),
                              r.VoidValue(),     r.VoidCount(),         r.NoSaleCount(),      r.CounterValue(),
                              r.PrePackValue(),  r.PrePackWeight(),     r.PrePackItems(),     r.ManualPluDiscount(),
                              r.TransactionCount(), r.ReturnValue(),    r.ReturnCount(),      r.OverrideValue(),
                              r.OverrideCount()};
                 });
}

bool ReceiveGroupTotals(const QString &stamp, int key)
{
    rq740ol::Rq740TotalGroup_80 reader;
    reader.NewEnquiryVELDRA();
    for (int code : TotalsStore::merchandiseGroups())
        reader.AddLocalGroup(code, key);
    Start(Job(kStrGroups), [&] { reader.ReceiveTotal(); });
    return Store(reader, Job(kStrGroups), stamp, QStringLiteral("qryTotal_GruppoMerc_Sub_delete"),
                 QStringLiteral("Total_GruppoMerc_Sub"), 12, [](const rq740ol::Rq740TotalGroup_80 &r) {
                     return V{r.CodGruppoMerc(), r.PrePackItems(), r.PrePackWeight(), r.PrePackValue(),
                              r.CounterItems(),  r.CounterWeight(), r.CounterValue(), r.SalesValue(),
                              r.SalesItem(),     r.ReturnValue(),  r.ReturnCount()};
                 });
}

bool ReceiveHandTotals(int family, const QString &stamp, int key)
{
    rq740ol::Rq740TotalHand_96 reader;
    reader.NewEnquiry();
    for (const UsedDepartment &d : TotalsStore::usedDepartments()) {
        if (d.family == family && d.isSubRep)
            reader.AddDepartment(d.codReparto, key);
    }
    Start(Job(kStrHand), [&] { reader.ReceiveTotal(); });
    return Store(reader, Job(kStrHand), stamp, QStringLiteral("qryTotal_Hand_Sub_delete"),
                 QStringLiteral("Total_Hand_Sub"), 32, [](const rq740ol::Rq740TotalHand_96 &r) {
                     return V{r.CodDepartment(),
                              r.WghdSaleVL(),       r.WghdSaleWI(),       r.WghdCounterVL(),    r.WghdCounterWI(),
                              r.WghdPrepackVL(),    r.WghdPrepackWI(),    r.WghdReturnVL(),     r.WghdReturnWI(),
                              r.WghdTransCN(),      r.WghdReturnCN(),
                              r.PNoWghdSaleVL(),    r.PNoWghdSaleIT(),    r.PNoWghdCounterVL(), r.PNoWghdCounterIT(),
                              r.PNoWghdPrepackVL(), r.PNoWghdPrepackIT(), r.PNoWghdReturnVL(),  r.PNoWghdReturnIT(),
                              r.PNoWghdTransCN(),   r.PNoWghdReturnCN(),
                              r.NNoWghdSaleVL(),    r.NNoWghdSaleIT(),    r.NNoWghdCounterVL(), r.NNoWghdCounterIT(),
                              r.NNoWghdPrepackVL(), r.NNoWghdPrepackIT(), r.NNoWghdReturnVL(),  r.NNoWghdReturnIT(),
                              r.NNoWghdTransCN(),   r.NNoWghdReturnCN()};
                 });
}

int CloseDay()
{
    DayClose::Plan plan;
    plan.family = kVeldraFamily;
    plan.jobString = kStrVeldraClosing;
    plan.failedBit = DayClose::kVeldraFailed;
    plan.readings = {
        [](const QString &s) { return ReceiveGrandTotal(s, 0); },
        [](const QString &s) { return ReceiveOperatorTotals(s, 0); },
        [](const QString &s) { return Rq740Kl_Rx::ReceiveDeptTotals(kVeldraFamily, s, 0); },
        // A failed promotion reading stops the closing too: its totals
        // would be cleared on the scales without ever being stored.
        [](const QString &s) {
            bool promotions = false;
            const bool products = Rq740Kl_Rx::ReceivePluTotals(kVeldraFamily, s, &promotions);
            return products && promotions;
        },
        [](const QString &s) { return ReceiveGroupTotals(s, 0); },
        [](const QString &s) { return ReceiveHandTotals(kVeldraFamily, s, 0); },
        [](const QString &s) { return Rq740Kl_Rx::ReceiveCarcassTotals(kVeldraFamily, s); },
    };
    plan.appends = [](const QString &stamp) {
        DayClose::AppendGrand(stamp);
        DayClose::AppendKinds({"Plu"});
        TotalsStore::run(QStringLiteral("qryTotal_Plu_Sub_AddPromo"));
        DayClose::AppendKinds({"Operatore", "Reparto", "Hand", "GruppoMerc"});
        DayClose::AppendCarcass("R");
    };
    return DayClose::Run(plan);
}

} // namespace ulvo::Rq740Veldra_Rx
