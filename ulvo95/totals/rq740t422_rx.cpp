/*
 * Reads the product totals per customer, clears the totals of a family on its scales and describes
 * the T422 closing as a Plan. ClearTotals picks the route by family: one group run for KL and
 * VELDRA, and for T422 a run per department that has products, followed by a run per machine.
 * Every clearing run goes through Journalled with the caller's journal and is logged afterwards.
 * The T422 route ends at the first run that fails, so its later runs are not made. The plan's
 * callables hold the database by reference, so it must outlive them.
 */
#include "ulvo95/totals/rq740t422_rx.h"

#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/totals.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/machinetotalclear_87.h"
#include "rq740ol/plutotalclear_106.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740totalclear_90.h"
#include "rq740ol/scalefamily.h"
#include "rq740ol/totalplucustomer_112.h"
#include "ulvo95/totals/clearingruns.h"
#include "ulvo95/totals/receivedtotals.h"

#include <algorithm>
#include <vector>

namespace ulvo::totals {

namespace {


using namespace ulvo::strings::shell;
using namespace ulvo::strings::totals;

// A log row's message led by a line of the clearing's own.
QString Led(const QString &lead, const QString &message)
{
    return lead + QStringLiteral("\r\n") + message;
}

bool ClearGroup(Database &db, rq740ol::ScaleFamily family, std::optional<int> department, ClearingJournal *journal)
{
    rq740ol::Rq740TotalClear_90 clearing;
    // A given department serves as the group number itself, so department 3 clears group 3;
    // without one the number is looked up for the family.
    const int group = department ? *department : numGroupScale(db, family);
    const QString now = rq740ol::JobStamp();
    // Set only by the run itself, so a run that never gets as far as TotalClear counts as failed.
    bool ok = false;
    Journalled(journal, clearing, totalsPart(), QStringLiteral("Totalcom.090"), scalesOf(db, family, department),
               [&] { Start(StepOf(TotalsJob::Clear), [&] { ok = clearing.TotalClear(group, now); }); });
    totals::WriteLog(db, clearing.IsError(), clearing.DateLog(), JobOf(TotalsJob::Clear, family), clearing.MessageLog());
    return ok;
}

// Clears the products of each department first, then the machines. read holds, by department, the
// product codes to clear besides those of the archive. True when no run failed, which includes the
// case where nothing was there to run.
bool ClearT422(Database &db, std::optional<int> department, const std::map<int, std::set<int>> &read, ClearingJournal *journal)
{
    // A clearing that stops before its last run leaves the rest on the scales.
    auto stopped = [journal] {
        if (journal)
            journal->LeftUndone();
        return false;
    };
    rq740ol::Rq740Environment().NewCommand();
    std::vector<UsedDepartment> departments;
    // A given department is matched by its code alone; without one, every used department of the
    // T422 family is taken. The machines below are chosen by the same rule.
    for (const UsedDepartment &d : usedDepartments(db)) {
        if (department ? d.codReparto == *department : d.family == rq740ol::ScaleFamily::T422)
            departments.push_back(d);
    }
    std::vector<NetworkMachine> clearedMachines;
    for (const NetworkMachine &m : machines(db)) {
        if (department ? m.codReparto == *department : m.family == rq740ol::ScaleFamily::T422)
            clearedMachines.push_back(m);
    }
    for (const UsedDepartment &d : departments) {
        std::vector<int> products = baseProducts(db, d.codReparto);
        // What the scales reported is cleared too, listed in the archive or not.
        if (const auto found = read.find(d.codReparto); found != read.end()) {
            // Adds only codes not yet in the list, so none is sent twice: with 1 and 2 in the
            // archive and 2 and 5 read, the run clears 1, 2 and 5.
            for (int plu : found->second) {
                if (std::find(products.begin(), products.end(), plu) == products.end())
                    products.push_back(plu);
            }
        }
        // A department without products gets neither a run nor a log row.
        if (products.empty())
            continue;
        rq740ol::PluTotalClear_106 clearing;
        Journalled(journal, clearing, departmentPart(d.codReparto), QStringLiteral("CommT422.106"),
                   scalesOf(db, rq740ol::ScaleFamily::T422, d.codReparto), [&] {
                       // The number of products is announced on opening, before they are added, so
                       // the list must be complete by now and every code in it must be added
                       // before sending.
                       clearing.OpenPluDelete(d.codReparto, int(products.size()), -1);
                       for (int plu : products)
                           clearing.AddPluDelete(plu);
                       Start(StepOf(TotalsJob::ClearProducts), [&] { clearing.SendPluDelete(1); });
                   });
        // One row a department, led by it: the driver's lines name nothing for sure.
        totals::WriteLog(db, clearing.IsError(), clearing.DateLog(), JobOf(TotalsJob::ClearProducts, rq740ol::ScaleFamily::T422),
                         Led(LoadResString(kStrClearedDepartment).arg(d.codReparto), clearing.MessageLog()));
        // The journal is told of work left undone only if something follows this department. With
        // two departments and one machine, a failure at the second department still counts as
        // stopped, because the machine remains. The address comparison works because d refers into
        // departments itself.
        if (clearing.IsError())
            return &d != &departments.back() || !clearedMachines.empty() ? stopped() : false;
    }
    rq740ol::MachineTotalClear_87 machine;
    // Counted by index so that a failure can tell whether machines remain: of three, a refusal at
    // index 0 or 1 marks the rest as left undone, one at index 2 just returns false.
    for (std::size_t i = 0; i < clearedMachines.size(); ++i) {
        const NetworkMachine &m = clearedMachines[i];
        bool ok = false;
        Journalled(journal, machine, machinePart(m.idScale), QStringLiteral("Totalcom.T87"),
                   {m.idScale}, [&] {
                       // The wait window names the machine here instead of the kind of run, since
                       // the same step repeats for each one.
                       Start(LoadResString(kStrMachineCleared).arg(m.idScale),
                             [&] { ok = machine.TotalClear(int(rq740ol::ScaleFamily::T422), m.idScale); });
                   });
        // A machine that refuses is logged too: its totals stay on it.
        totals::WriteLog(db, !ok, machine.DateLog(), JobOf(TotalsJob::ClearMachine, rq740ol::ScaleFamily::T422),
                         Led(LoadResString(kStrClearedMachine).arg(m.idScale), machine.MessageLog()));
        if (!ok)
            return i + 1 < clearedMachines.size() ? stopped() : false;
    }
    return true;
}

} // namespace

// Asks for every used department of the family in a single enquiry, makes one driver run and
// stores the answer in Total_Plu_Sub. True only if the run succeeded, every line could be read and
// no key came twice.
bool ReceivePluTotals(Database &db, rq740ol::ScaleFamily family, const QString &stamp)
{
    rq740ol::TotalPluCustomer_112 reader;
    reader.NewEnquiry();
    for (const UsedDepartment &d : usedDepartments(db)) {
        if (d.family == family)
            reader.AddDept(d.codReparto);
    }
    Start(StepOf(TotalsJob::PluCustomer), [&] { reader.ReceiveTotal(); });
    // For this table Store also passes each stored row's figures to its product checks, by
    // position, so the order below matters beyond the insert.
    return Store(db,
        reader, JobOf(TotalsJob::PluCustomer, family), stamp, QStringLiteral("qryTotal_Plu_Sub_delete"), QStringLiteral("Total_Plu_Sub"),
        26, [](const rq740ol::TotalPluCustomer_112 &r) {
            // These 25 values and IdData make the 26 columns. The key values lead, as Store takes
            // the key from the front of the row. The tenth value is the sum of the normal, second
            // and third values, without the override value; the last adds the override and normal
            // WI.
            return Row(r.CodReparto(),        r.CodPlu(),           r.BCodCustomer(),   r.ZNormalValue(),
                     r.ZNormalWI(),         r.ZOverrideValue(),   r.ZOverrideWI(),    r.ZTransactionCount(),
                     r.SalesValuesValid(),  r.ZSecondValue() + r.ZNormalValue() + r.ZThirdValue(),
                     r.ZSecondValue(),      r.ZSecondWI(),        r.ZThirdValue(),    r.ZThirdWI(),
                     r.ZFreeValue(),        r.ZFreeWI(),          r.BTotalWeight(),   r.BSalesValue(),
                     r.BTransactionCount(), r.BTotalTareValue(),  0.0,                0.0,
                     0.0,                   0.0,                  r.ZOverrideWI() + r.ZNormalWI());
        });
}

bool ClearTotals(Database &db, rq740ol::ScaleFamily family, std::optional<int> department, const std::map<int, std::set<int>> &products,
                 ClearingJournal *journal)
{
    // Only the T422 route uses products. A family not named here has nothing cleared and returns
    // true, with the journal untouched.
    switch (family) {
    case rq740ol::ScaleFamily::KL:
    case rq740ol::ScaleFamily::VELDRA:
        return ClearGroup(db, family, department, journal);
    case rq740ol::ScaleFamily::T422:
        return ClearT422(db, department, products, journal);
    default:
        return true;
    }
}

Plan T422ClosingPlan(Database &db)
{
    Plan plan;
    plan.family = rq740ol::ScaleFamily::T422;
    plan.jobString = kStrT422Closing;
    plan.failedBit = kT422Failed;
    plan.readings = {
        [&db](const QString &s) { return ReceivePluTotals(db, rq740ol::ScaleFamily::T422, s); },
        [&db](const QString &s) { return Machines(db, rq740ol::ScaleFamily::T422, s, 1); },
        [&db](const QString &s) { return Carcasses(db, rq740ol::ScaleFamily::T422, s); },
    };
    // Index 1 is the Machines reading above, so the two must move together.
    plan.machines = plan.readings[1];
    // The stamp is ignored: this closing reads no grand total, the one append that takes it in the
    // KL plan.
    plan.appends = [&db](const QString &) {
        AppendKinds(db, {"Plu", "Macchina"});
        AppendCarcass(db, "T422");
    };
    plan.kinds = {QStringLiteral("Plu"), QStringLiteral("Macchina"), QStringLiteral("Carcassa")};
    return plan;
}

} // namespace ulvo::totals
