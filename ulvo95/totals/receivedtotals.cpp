/*
 * Reads the sales totals off the scales, one kind at a time, into the Total_..._Sub tables, and
 * also clears the carcass totals and checks the network. A reading loads a reader with the codes
 * to ask for, runs it under Start with the step's text, and hands it to Store with a function that
 * turns a result into a row. Every kind but the grand total then notes what answered. Products
 * must store its rows before the promotions are read, because the departments noted for both come
 * from those rows. Readings return Store's result; the network check returns true on error.
 */
#include "ulvo95/totals/receivedtotals.h"

#include "resources/strings/ids/shell.h"
#include "rq740ol/departmentcode.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/networkstatus_99.h"
#include "rq740ol/rq740carcasstot_107.h"
#include "rq740ol/rq740totaldept_78.h"
#include "rq740ol/rq740totalgrand_88.h"
#include "rq740ol/rq740totalgroup_80.h"
#include "rq740ol/rq740totalmachine_86.h"
#include "rq740ol/rq740totaloper_84.h"
#include "rq740ol/rq740totalplu_12.h"
#include "rq740ol/rq740totalpromo_13.h"
#include "rq740ol/scalefamily.h"

#include <set>

namespace ulvo::totals {

namespace {


using namespace ulvo::strings::shell;
using namespace ulvo::strings::totals;

// Serves as both the wait window's text and the log's job name, so the network check needs no row
// in kJobNames.
const QString kNetworkJob = QStringLiteral("STATO DELLA RETE");

// Each kind's text in the wait window, and its job name for each family it
// is run on (0: none).
struct JobNames
{
    TotalsJob job;
    // Also the job name for a family whose own id is 0 (see JobOf).
    int step;
    int kl;
    int t422;
    int veldra;
};
// Each job passed to StepOf or JobOf needs a row here, as namesOf dereferences what it finds
// without a test. The first row with the job is the one used.
constexpr JobNames kJobNames[] = {
    {TotalsJob::Grand, kStrGrand, kStrJobGrandKl, 0, kStrJobGrandVeldra},
    {TotalsJob::Operators, kStrOperators, kStrJobOperatorsKl, 0, kStrJobOperatorsVeldra},
    {TotalsJob::Groups, kStrGroups, kStrJobGroupsKl, 0, kStrJobGroupsVeldra},
    {TotalsJob::Departments, kStrDepartments, kStrJobDepartmentsKl, 0, kStrJobDepartmentsVeldra},
    {TotalsJob::Hours, kStrHours, kStrJobHoursKl, 0, 0},
    {TotalsJob::Machines, kStrMachines, kStrJobMachinesKl, kStrJobMachinesT422, 0},
    {TotalsJob::Products, kStrPlu, kStrJobProductsKl, 0, kStrJobProductsVeldra},
    {TotalsJob::Promotions, kStrPromotions, 0, 0, kStrPromotions},
    {TotalsJob::Hand, kStrHand, 0, 0, kStrJobHandVeldra},
    {TotalsJob::PluCustomer, kStrPluCustomer, 0, kStrJobPluCustomerT422, 0},
    {TotalsJob::Carcasses, kStrCarcassesStep, kStrJobCarcassesKl, kStrJobCarcassesT422, kStrJobCarcassesVeldra},
    {TotalsJob::Clear, kStrClear, kStrJobClearKl, kStrJobClearT422, kStrJobClearVeldra},
    {TotalsJob::ClearProducts, kStrClear, 0, kStrJobClearProductsT422, 0},
    {TotalsJob::ClearMachine, kStrClear, 0, kStrJobClearMachineT422, 0},
    {TotalsJob::ClearCarcasses, kStrClearCarcassesStep, kStrJobClearCarcassesKl, kStrJobClearCarcassesT422,
     kStrJobClearCarcassesVeldra},
};

// The family of a reader shared by KL and VELDRA.
rq740ol::ScaleFamily familyOf(bool veldra)
{
    return veldra ? rq740ol::ScaleFamily::VELDRA : rq740ol::ScaleFamily::KL;
}

const JobNames &namesOf(TotalsJob job)
{
    return *std::find_if(std::begin(kJobNames), std::end(kJobNames), [job](const JobNames &n) { return n.job == job; });
}

// Builds a Total_Plu_Sub row from one result. VELDRA's figures come from the X fields, those of
// the other families from the Z fields, yet both fill the same columns, so what reads the table
// need not know the family.
auto PluRow(const rq740ol::Rq740TotalPlu_12 &r, rq740ol::ScaleFamily family)
{
    const bool veldra = family == rq740ol::ScaleFamily::VELDRA;
    // The values go by position, so the order must stay as it is; the four 0.0 keep places for
    // which the reader gives no figure. The tenth value and the last are sums: normal and override
    // for VELDRA, with second and third added for the others, and the free figures left out. There
    // are 25 values here and Products gives Store 26: in each reading that number is one more than
    // the values in its row, so change both together.
    return Row(r.CodReparto(),
             r.CodPlu(),
             r.BCodCustomer(),
             veldra ? r.XNormalValue() : r.ZNormalValue(),
             veldra ? r.XNormalWI() : r.ZNormalWI(),
             veldra ? r.XOverrideValue() : r.ZOverrideValue(),
             veldra ? r.XOverrideWI() : r.ZOverrideWI(),
             veldra ? r.XTransactionCount() : r.ZTransactionCount(),
             r.SalesValuesValid(),
             veldra ? r.XOverrideValue() + r.XNormalValue()
                    : r.ZSecondValue() + r.ZNormalValue() + r.ZThirdValue() + r.ZOverrideValue(),
             r.ZSecondValue(),
             r.ZSecondWI(),
             r.ZThirdValue(),
             r.ZThirdWI(),
             r.ZFreeValue(),
             r.ZFreeWI(),
             r.BTotalWeight(),
             r.BSalesValue(),
             r.BTransactionCount(),
             r.BTotalTareValue(),
             0.0,
             0.0,
             0.0,
             0.0,
             veldra ? r.XOverrideWI() + r.XNormalWI() : r.ZSecondWI() + r.ZNormalWI() + r.ZThirdWI() + r.ZOverrideWI());
}

// The departments whose every product the product reading just made (of
// Total_Plu_Sub) read: those the network leads the reading to, and those
// it read some product of (a department asked beyond the network that
// answered).
std::vector<int> DepartmentsAnswered(Database &db, rq740ol::ScaleFamily family)
{
    // The fourth argument asks for the departments the network leads to, where the calls that fill
    // the products reader leave it out.
    const std::vector<int> linked = departmentsRead(db, family, false, true);
    std::set<int> answered(linked.begin(), linked.end());
    // Looks at the products stored, so it must run after Store has written Total_Plu_Sub; called
    // earlier, it would go by the rows of an earlier reading. The set keeps a department found
    // both ways from being listed twice.
    for (const auto &[department, plus] : productsRead(db))
        answered.insert(department);
    return {answered.begin(), answered.end()};
}

// Called by Products for VELDRA alone, once the products are stored.
bool Promotions(Database &db, const QString &stamp)
{
    rq740ol::Rq740TotalPromo_13 reader;
    reader.NewEnquiry();
    for (int department : departmentsRead(db, rq740ol::ScaleFamily::VELDRA, false))
        reader.AddDepartment(department, 0);
    Start(StepOf(TotalsJob::Promotions), [&] { reader.ReceiveTotal(); });
    // The delete on the grouped promotions comes before Store and the query that groups them after
    // it, so that the grouping works on the rows just read and not on top of the old groups.
    run(db, QStringLiteral("qryTotal_Plu_Promo_Sub_Group_delete"));
    const bool ok = Store(db, reader, JobOf(TotalsJob::Promotions, rq740ol::ScaleFamily::VELDRA), stamp,
                          QStringLiteral("qryTotal_Plu_Promo_Sub_delete"), QStringLiteral("Total_Plu_Promo_Sub"), 8, [](const rq740ol::Rq740TotalPromo_13 &r) {
                              return Row(r.CodDepartment(), r.CodPlu(), 0, r.PromoVL(), r.PromoReductionVL(),
                                       r.PromoWI(), r.PromoIT());
                          });
    run(db, QStringLiteral("qryTotal_Plu_Promo_Sub_group"));
    // The departments noted are those of the products reading, not those that sent a promotion: a
    // department with no promotion at all still counts as answered.
    noteAnswered(db, QStringLiteral("Total_Plu_Promo_Sub_Group"), DepartmentsAnswered(db, rq740ol::ScaleFamily::VELDRA));
    return ok;
}

// The first of keys (in reading order) that an earlier one equals. Sorted, a
// copy shows at once whether any key came twice, as it does not in a sound
// reading; only then is the reading order walked.
template <class Value>
std::optional<Value> FirstRepeat(const std::vector<Value> &keys)
{
    std::vector<Value> sorted(keys);
    std::sort(sorted.begin(), sorted.end());
    std::set<Value> repeated;
    // Equal keys are neighbours once sorted. The search resumes one place further on, so a key
    // that came three times is found twice, and the set keeps it once.
    for (auto at = std::adjacent_find(sorted.begin(), sorted.end()); at != sorted.end();
         at = std::adjacent_find(at + 1, sorted.end()))
        repeated.insert(*at);
    std::set<Value> seen;
    for (const Value &key : keys) {
        // Only keys known to repeat enter seen, and the first whose insertion fails is the answer.
        // With 5, 3, 7, 3, 5 the repeated keys are 3 and 5; 5 and 3 go in, 7 is passed over, and
        // the second 3 is returned, since its repeat comes before that of 5. When nothing repeats,
        // seen stays empty.
        if (repeated.count(key) != 0 && !seen.insert(key).second)
            return key;
    }
    return std::nullopt;
}

} // namespace

QString StepOf(TotalsJob job)
{
    return LoadResString(namesOf(job).step);
}

QString JobOf(TotalsJob job, rq740ol::ScaleFamily family)
{
    const JobNames &names = namesOf(job);
    // A family other than these three gives 0, and so do the zeros of the table; both fall back to
    // the step's text. Hours on VELDRA, for example, is named by kStrHours.
    const int id = family == rq740ol::ScaleFamily::KL       ? names.kl
                   : family == rq740ol::ScaleFamily::T422   ? names.t422
                   : family == rq740ol::ScaleFamily::VELDRA ? names.veldra
                                                            : 0;
    return LoadResString(id != 0 ? id : names.step);
}

// Gives back the numbers of a packed key. The last one lies in the lowest kPackedBits bits, so the
// key is filled from its end, shifting the next number down after each turn; the mask holds only
// if kPackedLimit - 1 is exactly that many one bits.
Key ReadKeys::Unpacked(std::uint64_t packed)
{
    Key key{};
    for (auto v = key.rbegin(); v != key.rend(); ++v, packed >>= kPackedBits)
        *v = qint64(packed & std::uint64_t(kPackedLimit - 1));
    return key;
}

// Takes a key as it is, not packed. The first one moves the whole reading to this form, so that
// the keys are held in one form at a time.
void ReadKeys::addWhole(const Key &key)
{
    // The packed keys are unpacked in the order they were read, ahead of the new one:
    // firstReadTwice reports the first repeat in reading order, and can compare keys only within
    // one form.
    if (m_keys.empty()) {
        m_keys.reserve(m_packed.size() + 1);
        for (const std::uint64_t packed : m_packed)
            m_keys.push_back(Unpacked(packed));
        // From here on m_keys alone holds the reading; firstReadTwice looks there first and would
        // not see a key left in m_packed.
        m_packed = {};
    }
    m_keys.push_back(key);
}

// Names the first key that came twice, or gives an empty string when none did. With the names
// "reparto" and "plu" and a key starting 8, 120 the text is "reparto 8, plu 120".
QString ReadKeys::firstReadTwice(const QStringList &names) const
{
    std::optional<Key> first;
    if (!m_keys.empty())
        first = FirstRepeat(m_keys);
    else if (const std::optional<std::uint64_t> packed = FirstRepeat(m_packed))
        first = Unpacked(*packed);
    if (!first)
        return QString();
    QStringList named;
    // Numbers beyond the names given are left out of the text, though they counted when the keys
    // were compared.
    for (qsizetype i = 0; i < names.size() && i < kMaxKeys; ++i)
        named.append(names[i] + QLatin1Char(' ') + QString::number((*first)[std::size_t(i)]));
    return named.join(QStringLiteral(", "));
}

// The result speaks for the products only. How the promotions went is told through promotionsRead,
// which may be null and is written for VELDRA alone, so the caller must set it beforehand for the
// other families.
bool Products(Database &db, rq740ol::ScaleFamily family, const QString &stamp, bool *promotionsRead)
{
    rq740ol::Rq740TotalPlu_12 reader;
    reader.NewEnquiry(int(family), numGroupScale(db, family));
    for (int department : departmentsRead(db, family, false))
        reader.AddDept(department);
    Start(StepOf(TotalsJob::Products), [&] { reader.ReceiveTotal(); });
    const bool ok = Store(db, reader, JobOf(TotalsJob::Products, family), stamp, QStringLiteral("qryTotal_Plu_Sub_delete"),
                          QStringLiteral("Total_Plu_Sub"), 26,
                          [family](const rq740ol::Rq740TotalPlu_12 &r) { return PluRow(r, family); });
    // After Store, because DepartmentsAnswered looks at the rows it wrote.
    noteAnswered(db, QStringLiteral("Total_Plu_Sub"), DepartmentsAnswered(db, family));
    if (family == rq740ol::ScaleFamily::VELDRA) {
        const bool promotions = Promotions(db, stamp);
        if (promotionsRead)
            *promotionsRead = promotions;
    }
    return ok;
}

bool Operators(Database &db, const QString &stamp, int key, bool veldra)
{
    rq740ol::Rq740TotalOper_84 reader;
    if (veldra)
        reader.NewEnquiryVELDRA();
    else
        reader.NewEnquiry();
    // Two lists are in play: the codes asked of the scales, which are also those noted as answered
    // below, and the archive's codes, which only serve the filter that decides which rows are
    // kept.
    const std::vector<int> asked = operatorsRead(db, familyOf(veldra));
    for (int code : asked)
        reader.AddOperator(code, key);
    Start(StepOf(TotalsJob::Operators), [&] { reader.ReceiveTotal(); });
    const std::vector<int> archive = operators(db);
    const std::set<int> listed(archive.begin(), archive.end());
    const bool ok = Store(
        db, reader, JobOf(TotalsJob::Operators, familyOf(veldra)), stamp, QStringLiteral("qryTotal_Operatore_Sub_delete"),
        QStringLiteral("Total_Operatore_Sub"), 18,
        [](const rq740ol::Rq740TotalOper_84 &r) {
            return Row(r.CodOperatore(),  r.SalesValue(),        r.ReceiptCount(),     r.ManualReceiptDiscount(),
                       r.VoidValue(),     r.VoidCount(),         r.NoSaleCount(),      r.CounterValue(),
                       r.PrePackValue(),  r.PrePackWeight(),     r.PrePackItems(),     r.ManualPluDiscount(),
                       r.TransactionCount(), r.ReturnValue(),    r.ReturnCount(),      r.OverrideValue(),
                       r.OverrideCount());
        },
        [&listed](const auto &row) { return HoldsFigureOrListed(row, listed); });
    // Every operator asked is noted, even one whose row the filter dropped, so that a missing row
    // can be told from an operator never asked.
    noteAnswered(db, QStringLiteral("Total_Operatore_Sub"), asked);
    return ok;
}

bool Groups(Database &db, const QString &stamp, int key, bool veldra)
{
    rq740ol::Rq740TotalGroup_80 reader;
    if (veldra)
        reader.NewEnquiryVELDRA();
    else
        reader.NewEnquiry();
    // As with the operators, the groups asked are the ones noted as answered, while the archive's
    // list goes to the row filter.
    const std::vector<int> asked = groupsRead(db, familyOf(veldra));
    for (int code : asked)
        reader.AddLocalGroup(code, key);
    Start(StepOf(TotalsJob::Groups), [&] { reader.ReceiveTotal(); });
    const std::vector<int> archive = merchandiseGroups(db);
    const std::set<int> listed(archive.begin(), archive.end());
    const bool ok = Store(
        db, reader, JobOf(TotalsJob::Groups, familyOf(veldra)), stamp, QStringLiteral("qryTotal_GruppoMerc_Sub_delete"),
        QStringLiteral("Total_GruppoMerc_Sub"), 12,
        [](const rq740ol::Rq740TotalGroup_80 &r) {
            return Row(r.CodGruppoMerc(), r.PrePackItems(), r.PrePackWeight(), r.PrePackValue(),
                       r.CounterItems(),  r.CounterWeight(), r.CounterValue(), r.SalesValue(),
                       r.SalesItem(),     r.ReturnValue(),  r.ReturnCount());
        },
        [&listed](const auto &row) { return HoldsFigureOrListed(row, listed); });
    noteAnswered(db, QStringLiteral("Total_GruppoMerc_Sub"), asked);
    return ok;
}

// There is no list of codes to ask for, hence no enquiry to fill and nothing to note afterwards;
// only the receiving call differs for VELDRA.
bool Grand(Database &db, const QString &stamp, int key, bool veldra)
{
    rq740ol::Rq740TotalGrand_88 reader;
    Start(StepOf(TotalsJob::Grand), [&] {
        if (veldra)
            reader.ReceiveTotalVELDRA(key);
        else
            reader.ReceiveTotal(key);
    });
    return Store(db, reader, JobOf(TotalsJob::Grand, familyOf(veldra)), stamp, QStringLiteral("qryTotal_Grand_Sub_delete"),
                 QStringLiteral("Total_Grand_Sub"), 34, [](const rq740ol::Rq740TotalGrand_88 &r) {
                     return Row(r.SalesValue(),     r.ReceiptCount(),  r.ReceiptDiscountValue(), r.VoidValue(),
                              r.VoidCount(),      r.NoSaleCount(),   r.CounterValue(),         r.PrePackValue(),
                              r.ManualPluDiscount(), r.TransactionCount(), r.ReturnValue(),    r.ReturnCount(),
                              r.TaxValue(),       r.Tax0(),          r.Tax1(),                 r.Tax2(),
                              r.Tax3(),           r.Tax4(),          r.Tax5(),                 r.Tax6(),
                              r.Tax7(),           r.Tax8(),          r.Tax9(),                 r.SalesValue0(),
                              r.SalesValue1(),    r.SalesValue2(),   r.SalesValue3(),          r.SalesValue4(),
                              r.SalesValue5(),    r.SalesValue6(),   r.SalesValue7(),          r.SalesValue8(),
                              r.SalesValue9());
                 });
}

bool Departments(Database &db, rq740ol::ScaleFamily family, const QString &stamp, int key)
{
    rq740ol::Rq740TotalDept_78 reader;
    reader.NewEnquiry();
    for (int department : departmentsRead(db, family, true))
        reader.AddDepartment(department, key);
    Start(StepOf(TotalsJob::Departments), [&] { reader.ReceiveTotal(); });
    const bool ok = Store(db, reader, JobOf(TotalsJob::Departments, family), stamp, QStringLiteral("qryTotal_Reparto_Sub_delete"),
                          QStringLiteral("Total_Reparto_Sub"), 6, [](const rq740ol::Rq740TotalDept_78 &r) {
                              return Row(r.CodDepartment(), r.CounterValue(), r.PrePackValue(), r.SalesValue(),
                                         r.TransactionCount());
                          });
    // This is the list by the network, as in DepartmentsAnswered, and it may differ from the one
    // asked above. Unlike for the products, the rows read add no department to it.
    noteAnswered(db, QStringLiteral("Total_Reparto_Sub"), departmentsRead(db, family, true, true));
    return ok;
}

bool Machines(Database &db, rq740ol::ScaleFamily family, const QString &stamp, int key)
{
    // The qualifier is needed: inside its own initializer the plain name would already mean the
    // local variable, not the function.
    const std::vector<NetworkMachine> machines = totals::machines(db);
    rq740ol::Rq740TotalMachine_86 reader;
    // The reader is given the number of all machines on the network, while only those of the
    // family are added: with five machines, three of them of this family, it gets 5 and then three
    // scales.
    reader.NewEnquiry(int(family), int(machines.size()));
    std::vector<int> asked;
    for (const NetworkMachine &m : machines) {
        if (m.family == family) {
            reader.AddScale(m.idScale, m.idHostRete, m.idSlave, key);
            asked.push_back(m.idScale);
        }
    }
    Start(StepOf(TotalsJob::Machines), [&] { reader.ReceiveTotal(); });
    const bool ok = Store(db, reader, JobOf(TotalsJob::Machines, family), stamp, QStringLiteral("qryTotal_Macchina_Sub_delete"),
                          QStringLiteral("Total_Macchina_Sub"), 8, [](const rq740ol::Rq740TotalMachine_86 &r) {
                              return Row(r.IdScale(), r.SalesValue(), r.SalesTransactionCount(), r.CounterValue(),
                                         r.PrePackValue(), r.TransactionCount(), r.TotalWeight());
                          });
    noteAnswered(db, QStringLiteral("Total_Macchina_Sub"), asked);
    return ok;
}

bool Carcasses(Database &db, rq740ol::ScaleFamily family, const QString &stamp)
{
    rq740ol::Rq740CarcassTot_107 reader;
    reader.NewEnquiry(int(family), stamp);
    for (int department : carcassDepartments(db, family, false, std::nullopt))
        reader.AddDept(department);
    Start(StepOf(TotalsJob::Carcasses), [&] { reader.ReceiveTotal(); });
    // Which departments answered: a carcass row stores none.
    std::set<int> answered;
    const bool ok = Store(db, reader, JobOf(TotalsJob::Carcasses, family), stamp, QStringLiteral("qryTotal_Carcassa_Sub_delete"),
                          QStringLiteral("Total_Carcassa_Sub"), 10, [&answered](const rq740ol::Rq740CarcassTot_107 &r) {
                              // The departments are gathered as a side effect of building the
                              // rows, so answered is complete only once Store has returned, and
                              // noteCarcassLines must stay after it. The code is converted by
                              // FromResult first, to be noted as a department and not as the
                              // result gives it.
                              answered.insert(rq740ol::DepartmentCode::FromResult(r.CodReparto()));
                              return Row(r.CarcassNumber(),    r.TotalValue(),           r.TotalWeight(),
                                         r.TotalItem(),        r.TransactionCount(),     r.LastPackDate(),
                                         r.PreWeightModeWeight(), r.WeightLimit(),       r.ExpiryDate());
                          });
    noteCarcassLines(db, answered);
    return ok;
}

// Clears the carcass totals of one department, or of those carcassDepartments gives when none is
// named. With nothing to clear it returns true at once, and neither the journal nor the log gets
// an entry.
bool ClearCarcasses(Database &db, rq740ol::ScaleFamily family, const QString &stamp, std::optional<int> department,
                    ClearingJournal *journal)
{
    const std::vector<int> departments = carcassDepartments(db, family, true, department);
    if (departments.empty())
        return true;
    rq740ol::Rq740CarcassTot_107 clearing;
    // The scales of the departments cleared (the common products': all of them).
    std::vector<int> scales;
    for (const NetworkMachine &m : machines(db)) {
        // Department 0 matches every scale of the family, any other only the scales set to it: for
        // departments 3 and 5, a scale of department 4 is left out.
        if (m.family == family
            && std::any_of(departments.begin(), departments.end(), [&](int d) { return d == 0 || d == m.codReparto; }))
            scales.push_back(m.idScale);
    }
    // The whole exchange, from the enquiry to the clearing, runs inside Journalled, which is
    // handed the scales it concerns; they must therefore be worked out beforehand.
    Journalled(journal, clearing, carcassPart(), QStringLiteral("Totalcom.107"), scales, [&] {
        clearing.NewEnquiry(int(family), stamp);
        for (int code : departments)
            clearing.AddDeptClearTotal(code);
        Start(StepOf(TotalsJob::ClearCarcasses), [&] { clearing.ClearTotal(); });
    });
    // The moment the clearing ended, as every other clearing's row gives it:
    // the closing's stamp is older than the rows it follows.
    totals::WriteLog(db, clearing.IsError(), rq740ol::JobStamp(), JobOf(TotalsJob::ClearCarcasses, family),
                     clearing.MessageLog());
    // Closed only after the log row has taken the error and the message from this object.
    clearing.CloseTotal();
    return !clearing.IsError();
}

// Asks every machine of the network, whatever its family, and logs the outcome under the stamp it
// was given.
bool CheckNetwork(Database &db, const QString &stamp)
{
    const std::vector<NetworkMachine> machines = totals::machines(db);
    rq740ol::NetworkStatus_99 check;
    check.NewEnquiry(int(machines.size()));
    for (const NetworkMachine &m : machines)
        check.AddScale(m.idScale, m.idHostRete, m.idSlave, 0);
    Start(kNetworkJob, [&] { check.CheckNetwork(); });
    totals::WriteLog(db, check.IsError(), stamp, kNetworkJob, check.MessageLog());
    // True means the check failed, the reverse of what ClearCarcasses returns.
    return check.IsError();
}

} // namespace ulvo::totals
