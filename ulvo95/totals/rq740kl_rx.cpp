/*
 * Reads the hourly totals of the scales into their table and describes the KL closing as a Plan.
 * The hourly reading fills its enquiry, makes the driver run inside Start and hands the reader to
 * Store, which logs the run, replaces the table's rows and tells whether every line could be read.
 * Building the plan reads nothing: its callables do the work when called, each with the stamp
 * passed then. They hold the database by reference, so it must outlive the plan.
 */
#include "ulvo95/totals/rq740kl_rx.h"

#include "resources/strings/ids/shell.h"
#include "rq740ol/rq740totalhourly_82.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/totals/receivedtotals.h"

#include <numeric>

namespace ulvo::totals {

namespace {


using namespace ulvo::strings::shell;

// Every hour of the day is asked, sold in or not.
constexpr int kHours = 24;

} // namespace

bool ReceiveHourlyTotals(Database &db, const QString &stamp, int key)
{
    rq740ol::Rq740TotalHourly_82 reader;
    reader.NewEnquiry();
    for (int hour = 0; hour < kHours; ++hour)
        reader.AddHour(hour, key);
    Start(StepOf(TotalsJob::Hours), [&] { reader.ReceiveTotal(); });
    const bool ok = Store(db, reader, JobOf(TotalsJob::Hours, rq740ol::ScaleFamily::KL), stamp, QStringLiteral("qryTotal_Orario_Sub_delete"),
                          QStringLiteral("Total_Orario_Sub"), 14, [](const rq740ol::Rq740TotalHourly_82 &r) {
                              // The 14 columns are IdData and these 13 values, in table order; a
                              // value added or dropped here changes that count too.
                              return Row(r.CodHour(), r.SalesValue(), r.ReceiptCount(), r.ManualReceiptDiscount(),
                                         r.VoidValue(), r.VoidCount(), r.NoSaleCount(), r.CounterValue(),
                                         r.PrePackValue(), r.ManualPluDiscount(), r.TransactionCount(),
                                         r.ReturnValue(), r.ReturnCount());
                          });
    std::vector<int> hours(kHours);
    std::iota(hours.begin(), hours.end(), 0);
    // Comes after Store, which forgets what the table was last asked: noted earlier, hours 0 to 23
    // would be lost again.
    noteAnswered(db, QStringLiteral("Total_Orario_Sub"), hours);
    return ok;
}

Plan KlClosingPlan(Database &db)
{
    Plan plan;
    plan.family = rq740ol::ScaleFamily::KL;
    plan.jobString = kStrKlClosing;
    plan.failedBit = kKlFailed;
    plan.readings = {
        // The KL enquiry of the grand total always asks with key 1.
        [&db](const QString &s) { return Grand(db, s, 1, false); },
        [&db](const QString &s) { return Groups(db, s, 1, false); },
        [&db](const QString &s) { return Machines(db, rq740ol::ScaleFamily::KL, s, 1); },
        [&db](const QString &s) { return Operators(db, s, 1, false); },
        [&db](const QString &s) { return ReceiveHourlyTotals(db, s, 1); },
        [&db](const QString &s) { return Departments(db, rq740ol::ScaleFamily::KL, s, 1); },
        [&db](const QString &s) { return Products(db, rq740ol::ScaleFamily::KL, s); },
        [&db](const QString &s) { return Carcasses(db, rq740ol::ScaleFamily::KL, s); },
    };
    // Taken by position: index 2 is the Machines reading, and a reading put in before it would
    // shift this.
    plan.machines = plan.readings[2];
    plan.appends = [&db](const QString &stamp) {
        AppendGrand(db, stamp);
        AppendKinds(db, {"Plu", "GruppoMerc", "Macchina", "Operatore", "Orario", "Reparto"});
        AppendCarcass(db, "KL");
    };
    // The six kinds given to AppendKinds, plus Grand and Carcassa, which have append calls of
    // their own.
    plan.kinds = {QStringLiteral("Grand"),     QStringLiteral("GruppoMerc"), QStringLiteral("Macchina"),
                  QStringLiteral("Operatore"), QStringLiteral("Orario"),     QStringLiteral("Reparto"),
                  QStringLiteral("Plu"),       QStringLiteral("Carcassa")};
    return plan;
}

} // namespace ulvo::totals
