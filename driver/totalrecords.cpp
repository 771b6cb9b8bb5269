/*
 * Sums the open sales of the simulated scales into the answer lines of total enquiries, and closes
 * those sales when a clearing job covers them. An enquiry walks the sales book once, adds each
 * sale to the sums of the requests it fits, formats one record a group and appends the records to
 * the result file; what it returns is a status line. A clearing collects the ids of the sales
 * first, closes them after the walk, and then names each scale reached. The product search is the
 * exception: it reads the product rows a scale holds, not sales. Fields are positional, so their
 * order is part of the format.
 */
#include "driver/totalrecords.h"

#include "driver/networkdescription.h"
#include "driver/resultfile.h"
#include "driver/salesbook.h"
#include "rq740ol/clearinganswer.h"
#include "rq740ol/recordlayouts.h"

#include <array>
#include <functional>
#include <map>
#include <set>

namespace vx::TotalRecords {

namespace {

// In the enquiries by department both all-departments codes lead to department 0, and the family
// tells the two apart.
constexpr int kAll = 900;
constexpr int kAllVeldra = 898;
// Same number as kAll but another meaning: added to a host's number in the machine totals, so 903
// is host 3. Changing one constant must not change the other.
constexpr int kHostBase = 900;
const QString kKL = QStringLiteral("KL");
const QString kVELDRA = QStringLiteral("VELDRA");
const QString kT422 = QStringLiteral("T422");

using Fields = QStringList;

// Takes qint64 so that codes, counters and sums all go through one conversion without being
// narrowed.
QString N(qint64 value)
{
    return QString::number(value);
}

// The store department a request code asks for: all departments mean the
// common products, department 0.
int DepartmentOf(int code)
{
    return code == kAll || code == kAllVeldra ? 0 : code;
}

// The record must hold the field, since at() does not return a default. Text that is not a number
// reads as 0, which the enquiries by department take for the common products.
int Code(const ReceivedRecord &record, int field = 0)
{
    return record.fields.at(field).toInt();
}

// A code without a layout is shown as it stands, so a status line has something to name the record
// by.
QString RecordName(const ReceivedJob &job)
{
    const rq740ol::RecordLayout *layout = rq740ol::RecordLayouts::Find(job.RecordCode());
    return layout ? layout->name : job.RecordCode();
}

// The records go to the result file; the caller gets only the status line with their number. An
// enquiry that found nothing is appended too, as 0 lines.
QStringList Answered(SimulatorStore &store, const ReceivedJob &job, const QStringList &lines)
{
    ResultFile::Append(store, job, lines);
    return {QStringLiteral("%1: %2, %3 righe").arg(job.commandPath, RecordName(job)).arg(lines.size())};
}

// Value and quantity (weight or pieces) of a group of sales, and what each
// kind of line counts of them (see the events of salesbook.h).
struct Amount
{
    qint64 value = 0;
    qint64 quantity = 0;
    // Weight and items are summed apart from quantity, which holds one or the other depending on
    // the sale, so that a group mixing weighed and piece sales can still give each in its own
    // field.
    qint64 weight = 0;
    qint64 items = 0;
    qint64 events = 0;        // every row booked
    qint64 count = 0;         // transactions of the product and department lines
    qint64 transactions = 0;  // of the grand, operator, hourly and manual-operation lines
    qint64 receipts = 0;
    qint64 machine = 0;       // of the machine totals

    // Every row raises events, but the other counters only when the sale's own test says so; the
    // counters of one group may therefore differ. Only events tells an empty group from one whose
    // values cancel out.
    void Add(const Sale &sale)
    {
        value += sale.value;
        quantity += sale.Quantity();
        weight += sale.weight;
        items += sale.items;
        ++events;
        count += sale.OnProductLines() ? 1 : 0;
        transactions += sale.Transaction() ? 1 : 0;
        receipts += sale.Receipt() ? 1 : 0;
        machine += sale.MachineTransaction() ? 1 : 0;
    }
};

// What the total lines say of a group of sales.
struct Sums
{
    // Each sale is added to all and to exactly one of counter and prepacked, so those two add up
    // to all in every figure. The remaining groups overlap with them and must not be added on top.
    Amount all, counter, prepacked;
    Amount returned;  // the returns among all: value and quantity below 0
    Amount voids;
    qint64 pluDiscount = 0;      // the discounts, as amounts above 0
    qint64 receiptDiscount = 0;
    std::array<Amount, 4> byPrice;  // PriceKind
    qint64 tax = 0;
    qint64 promoReduction = 0;
    std::array<qint64, 10> taxByVat = {};
    std::array<qint64, 10> valueByVat = {};

    // Sorts one sale into every group it belongs to. The tests are independent, not alternatives:
    // a pre-packed return, for instance, counts in all, prepacked and returned, and in its price
    // kind.
    void Add(const Sale &sale)
    {
        all.Add(sale);
        (sale.prepacked ? prepacked : counter).Add(sale);
        if (sale.Returned())
            returned.Add(sale);
        if (sale.event == Event::Void)
            voids.Add(sale);
        // A discount row carries a value below 0, so subtracting it makes the total positive: a
        // row of -50 adds 50.
        if (sale.PluDiscount())
            pluDiscount -= sale.value;
        if (sale.ReceiptDiscount())
            receiptDiscount -= sale.value;
        // The price kind is used directly as an index without a range check: its values must stay
        // within 0 to 3, and byPrice must grow with the enumeration.
        byPrice[std::size_t(sale.price)].Add(sale);
        tax += sale.tax;
        promoReduction += sale.promoReduction;
        // The VAT number indexes both arrays unchecked, so a sale must carry one from 0 to 9.
        taxByVat[std::size_t(sale.vat)] += sale.tax;
        valueByVat[std::size_t(sale.vat)] += sale.value;
    }
    // The reference points into this object and lasts no longer than it does.
    const Amount &Price(PriceKind kind) const { return byPrice[std::size_t(kind)]; }
};

// Counter and pre-packed sales split again into weighed and pieces.
struct Split
{
    // The same sale is held under weighed or pieces, not both, so within one half quantity keeps a
    // single unit.
    Amount weighed, pieces;
    void Add(const Sale &sale) { (sale.weighed ? weighed : pieces).Add(sale); }
};

// An ordered map, so the lines written from it come in ascending key order, by the first part and
// then the second where the key is a pair. A key without sales has no entry at all.
template <class Key>
using Grouped = std::map<Key, Sums>;

// The request lines of an enquiry: a few, a line a department or code.
std::vector<ReceivedRecord> Requests(const ReceivedJob &job)
{
    // Copied into a vector so that results can be matched to requests by index.
    std::vector<ReceivedRecord> requests;
    for (const ReceivedRecord &request : job.Records())
        requests.push_back(request);
    return requests;
}

using Keep = std::function<bool(const ReceivedRecord &, const Sale &)>;

// The open sales of kind that each request keeps, grouped by key. The sales
// are read once for all the requests, one at a time, and added up as they
// come: a book of any size is summed without being held.
template <class Key>
std::vector<Grouped<Key>> GroupByRequest(SimulatorStore &store, OpenTotals kind,
                                         const std::vector<ReceivedRecord> &requests, const Keep &keep,
                                         const std::function<Key(const Sale &)> &key)
{
    // One map a request at the same index: groups[i] belongs to requests[i], and stays empty if no
    // sale was kept for it.
    std::vector<Grouped<Key>> groups(requests.size());
    SalesBook(store).ForEachOpen(kind, [&](const Sale &sale) {
        // No stop at the first match: a sale counts for every request that keeps it, so two
        // requests with the same code both get the full sums.
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (keep(requests[i], sale))
                groups[i][key(sale)].Add(sale);
        }
    });
    return groups;
}

// The open sales of kind that keep keeps, grouped by key.
template <class Key>
Grouped<Key> GroupBy(SimulatorStore &store, OpenTotals kind, const std::function<bool(const Sale &)> &keep,
                     const std::function<Key(const Sale &)> &key)
{
    // A blank record stands in as the single request, which makes the result exactly one group
    // map. The wrapped test ignores it, so its missing fields are not read.
    const ReceivedRecord everything;
    // front() refers into a temporary vector; returning by value copies the map out before that
    // vector is destroyed.
    return GroupByRequest<Key>(
        store, kind, {everything}, [&](const ReceivedRecord &, const Sale &s) { return keep(s); }, key)
        .front();
}

// The sums of the open sales of kind that keep keeps, for each request.
std::vector<Sums> TotalByRequest(SimulatorStore &store, OpenTotals kind, const std::vector<ReceivedRecord> &requests,
                                 const Keep &keep)
{
    // The constant key 0 gathers all the kept sales of a request in one group. A request without
    // any still gets empty sums, which keeps the totals in step with the requests.
    std::vector<Sums> totals;
    for (const Grouped<int> &group : GroupByRequest<int>(store, kind, requests, keep, [](const Sale &) { return 0; }))
        totals.push_back(group.empty() ? Sums() : group.begin()->second);
    return totals;
}

// The ids of the open sales of kind that keep keeps.
std::vector<qint64> OpenIds(const SalesBook &book, OpenTotals kind, const std::function<bool(const Sale &)> &keep)
{
    // Ids are only gathered here; the callers close them once the walk is over, so the open sales
    // do not change while they are being read.
    std::vector<qint64> ids;
    book.ForEachOpen(kind, [&](const Sale &sale) {
        if (keep(sale))
            ids.push_back(sale.id);
    });
    return ids;
}

// The totals of a product that records 12 and 112 carry alike: the Z group
// by price kind, the count, valid, a field passed over, and the B group.
Fields ZAndB(const Sums &sums)
{
    // Gives 17 fields. Records 12 and 112 put their own keys in front, and record 12 adds six more
    // behind, so a field inserted here shifts both.
    Fields fields;
    for (const PriceKind kind : {PriceKind::Normal, PriceKind::Override})
        fields << N(sums.Price(kind).value) << N(sums.Price(kind).quantity);
    fields << N(sums.all.count) << N(1) << N(0);
    for (const PriceKind kind : {PriceKind::Second, PriceKind::Third})
        fields << N(sums.Price(kind).value) << N(sums.Price(kind).quantity);
    return fields << N(0) << N(0) << N(sums.all.weight) << N(sums.all.value) << N(sums.all.count) << N(0);
}

// The scales a request naming a department code reaches: every one (no
// restriction) for the all-departments codes, without a network, or where
// the driver reaches every scale that holds the department; else those of
// the network's groups of the department, none when no group names it.
std::optional<std::set<int>> Reached(const SimulatorStore &store, int code)
{
    const NetworkDescription *network = store.Network();
    // No value and an empty set are opposites: the first lets every scale through, the second
    // none. Callers have to test for the value before looking into the set.
    if (code == kAll || code == kAllVeldra || !network || !store.Behaves(Behaviour::Routed))
        return std::nullopt;
    const std::vector<int> scales = network->ScalesOfGroup(QString(), code);
    return std::set<int>(scales.begin(), scales.end());
}

// The scales each request of an enquiry reaches (see Reached), by its line.
class ReachedOf
{
public:
    // Works the scales out once a request, before the sales are walked, so the test for each sale
    // is a mere lookup. Requests are told apart by their line number; emplace keeps the first
    // entry if a number came twice.
    ReachedOf(const SimulatorStore &store, const std::vector<ReceivedRecord> &requests)
    {
        for (const ReceivedRecord &request : requests)
            m_reached.emplace(request.line, Reached(store, Code(request)));
    }
    // Whether the request reaches any scale.
    bool ReachesAny(const ReceivedRecord &request) const
    {
        // Asked where a zero line may be written: a request whose set is empty gets none, while an
        // unrestricted one counts as reaching scales.
        const auto found = m_reached.find(request.line);
        return found == m_reached.end() || !found->second || !found->second->empty();
    }
    // Whether the sale lies on a scale the request reaches.
    bool Reaches(const ReceivedRecord &request, const Sale &sale) const
    {
        // A missing entry or a missing set means no restriction; otherwise the scale of the sale
        // has to be in the set.
        const auto found = m_reached.find(request.line);
        return found == m_reached.end() || !found->second || found->second->contains(sale.scale);
    }

private:
    // By request line; an entry without a set stands for every scale.
    std::map<qint64, std::optional<std::set<int>>> m_reached;
};

// The family a header's group code names: 898 VELDRA, else KL.
QString FamilyOfGroup(int code)
{
    return code == kAllVeldra ? kVELDRA : kKL;
}

// Day, month and year in that order, followed by hour and minute if asked for; seconds are left
// out.
QString DateParts(const QDateTime &at, bool withTime)
{
    Fields parts{N(at.date().day()), N(at.date().month()), N(at.date().year())};
    if (withTime)
        parts << N(at.time().hour()) << N(at.time().minute());
    return rq740ol::RecordSyntax::Join(parts);
}

} // namespace

// Answers each request with one line a product, in ascending product number. Products without open
// sales give no line, whatever the store does about zero lines elsewhere.
QStringList AnswerPlu(SimulatorStore &store, const ReceivedJob &job)
{
    const std::vector<ReceivedRecord> requests = Requests(job);
    const ReachedOf reached(store, requests);
    const auto byRequest = GroupByRequest<int>(
        store, OpenTotals::Sales, requests,
        [&reached](const ReceivedRecord &request, const Sale &s) {
            // Code 900 takes department 0 of every family but VELDRA, 898 department 0 of VELDRA
            // alone. Any other code, say 5, takes department 5 of all families, so one product
            // sold by two families is summed on a single line.
            const int code = Code(request);
            return s.department == DepartmentOf(code) && (code != kAll || s.family != kVELDRA)
                && (code != kAllVeldra || s.family == kVELDRA) && reached.Reaches(request, s);
        },
        [](const Sale &s) { return s.plu; });
    QStringList lines;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const int code = Code(requests[i]);
        for (const auto &[plu, sums] : byRequest[i]) {
            // The normal and overridden figures already stand in the fields from ZAndB; the record
            // carries them a second time at its end.
            const Amount &normal = sums.Price(PriceKind::Normal);
            const Amount &overridden = sums.Price(PriceKind::Override);
            lines.append(rq740ol::RecordSyntax::Join(Fields{job.RecordCode(), N(code), N(plu)} + ZAndB(sums)
                                                     + Fields{N(normal.value), N(normal.quantity), N(sums.all.count),
                                                              N(0), N(overridden.value), N(overridden.quantity)}));
        }
    }
    return Answered(store, job, lines);
}

// Answers with one line for each pair of product and promotion among the VELDRA sales. Sales with
// promotion 0 are left out, so the figures here can be lower than the product's own totals.
QStringList AnswerPromo(SimulatorStore &store, const ReceivedJob &job)
{
    const std::vector<ReceivedRecord> requests = Requests(job);
    const ReachedOf reached(store, requests);
    const auto byRequest = GroupByRequest<std::pair<int, int>>(
        store, OpenTotals::Sales, requests,
        [&reached](const ReceivedRecord &request, const Sale &s) {
            return s.family == kVELDRA && s.promo != 0 && s.department == DepartmentOf(Code(request))
                && reached.Reaches(request, s);
        },
        [](const Sale &s) { return std::pair(s.plu, s.promo); });
    QStringList lines;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const int code = Code(requests[i]);
        // The key is product then promotion, which sets the order of the lines, while the record
        // prints the promotion first.
        for (const auto &[key, sums] : byRequest[i]) {
            lines.append(rq740ol::RecordSyntax::Join({job.RecordCode(), N(code), N(0), N(key.second), N(key.first),
                                                      N(sums.all.value), N(sums.promoReduction), N(sums.all.weight),
                                                      N(sums.all.items)}));
        }
    }
    return Answered(store, job, lines);
}

// Works like AnswerPlu, but for T422 sales only and with a line for each customer of a product.
// The scales a request reaches are not looked at here: the department alone decides.
QStringList AnswerPluCustomer(SimulatorStore &store, const ReceivedJob &job)
{
    const std::vector<ReceivedRecord> requests = Requests(job);
    const auto byRequest = GroupByRequest<std::pair<int, int>>(
        store, OpenTotals::Sales, requests,
        [](const ReceivedRecord &request, const Sale &s) {
            return s.family == kT422 && s.department == DepartmentOf(Code(request));
        },
        [](const Sale &s) { return std::pair(s.plu, s.customer); });
    QStringList lines;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const int code = Code(requests[i]);
        for (const auto &[key, sums] : byRequest[i])
            lines.append(rq740ol::RecordSyntax::Join(Fields{job.RecordCode(), N(code), N(key.first), N(key.second)}
                                                     + ZAndB(sums)));
    }
    return Answered(store, job, lines);
}

// Only the group code of the job's header matters, the request lines are not read. Exactly one
// line is written, full of zeros if the family has no open sales.
QStringList AnswerGrand(SimulatorStore &store, const ReceivedJob &job)
{
    const int group = job.department.value_or(kAll);
    const QString family = FamilyOfGroup(group);
    const Grouped<int> grand = GroupBy<int>(
        store, OpenTotals::Sales, [&](const Sale &s) { return s.family == family; }, [](const Sale &) { return 0; });
    const Sums sums = grand.empty() ? Sums() : grand.begin()->second;
    // Voids and returns are negated: returns adding up to -300 are printed as 300. The discounts
    // are already positive in the sums and go out as they are.
    Fields fields{job.RecordCode(),        N(group),
                  N(sums.all.value),       N(sums.all.receipts),
                  N(sums.receiptDiscount), N(-sums.voids.value),
                  N(sums.voids.events),    N(0),
                  N(sums.counter.value),   N(sums.prepacked.value),
                  N(sums.pluDiscount),     N(sums.all.transactions),
                  N(-sums.returned.value), N(sums.returned.events),
                  N(sums.tax)};
    // Ten taxes, then ten values, in order of VAT number and with the zeros included, so the
    // record has 35 fields whatever was sold.
    for (const qint64 tax : sums.taxByVat)
        fields.append(N(tax));
    for (const qint64 value : sums.valueByVat)
        fields.append(N(value));
    return Answered(store, job, {rq740ol::RecordSyntax::Join(fields)});
}

namespace {

// The requests of a header-grouped enquiry, each answered with the sums of
// the header family's sales whose key is the request's first field.
QStringList AnswerByCode(SimulatorStore &store, const ReceivedJob &job, int (*key)(const Sale &),
                         const std::function<Fields(int, const Sums &)> &line)
{
    // The header chooses the family for the whole job; without a department in it the enquiry is
    // for KL. A request line adds only the code to look up.
    const int group = job.department.value_or(kAll);
    const QString family = FamilyOfGroup(group);
    // All codes of the family are summed in one walk, and the requests then pick from the result.
    const auto sums = GroupBy<int>(store, OpenTotals::Sales, [&](const Sale &s) { return s.family == family; }, key);
    QStringList lines;
    // Lines follow the order of the requests, not of the codes, and a code asked for twice is
    // answered twice.
    for (const ReceivedRecord &request : job.Records()) {
        const auto found = sums.find(Code(request));
        // A code without open sales has no group: it is passed over, or answered with zeros if the
        // store behaves that way.
        if (found != sums.end())
            lines.append(rq740ol::RecordSyntax::Join(Fields{job.RecordCode(), N(group)} + line(found->first, found->second)));
        else if (store.Behaves(Behaviour::ZeroLines))
            lines.append(rq740ol::RecordSyntax::Join(Fields{job.RecordCode(), N(group)} + line(Code(request), Sums())));
    }
    return Answered(store, job, lines);
}

} // namespace

// Pieces, weight and value are given for pre-packed sales before counter sales, the reverse of the
// order in the other totals. The local group of the sale is matched against the request's first
// field.
QStringList AnswerGroup(SimulatorStore &store, const ReceivedJob &job)
{
    return AnswerByCode(store, job, [](const Sale &s) { return s.localGroup; }, [](int group, const Sums &s) {
        return Fields{N(group),           N(s.prepacked.items), N(s.prepacked.weight), N(s.prepacked.value),
                      N(s.counter.items), N(s.counter.weight),  N(s.counter.value),    N(s.all.value),
                      N(s.all.items),     N(-s.returned.value), N(s.returned.events)};
    });
}

namespace {

// What operator and hourly totals carry alike: the receipt figures (each sale
// its own receipt; no discounts, voids or no-sales) and the discount,
// transaction and return figures.
Fields ReceiptFields(const Sums &s)
{
    // These eight figures have the same order as the ones after the group code in the grand total
    // line; a change of order there belongs here too.
    return {N(s.all.value),       N(s.all.receipts), N(s.receiptDiscount),  N(-s.voids.value),
            N(s.voids.events),    N(0),              N(s.counter.value),    N(s.prepacked.value)};
}

// The next four figures of the grand total line. They are kept apart from ReceiptFields because
// the operator line puts the pre-packed weight and pieces between the two.
Fields ReturnFields(const Sums &s)
{
    return {N(s.pluDiscount), N(s.all.transactions), N(-s.returned.value), N(s.returned.events)};
}

} // namespace

// Shares the lookup by code with the group and hourly totals and differs in its key and its
// figures. The line ends with the value and number of the sales at an overridden price.
QStringList AnswerOperator(SimulatorStore &store, const ReceivedJob &job)
{
    return AnswerByCode(store, job, [](const Sale &s) { return s.operatorCode; }, [](int op, const Sums &s) {
        const Amount &overridden = s.Price(PriceKind::Override);
        return Fields{N(op)} + ReceiptFields(s) + Fields{N(s.prepacked.weight), N(s.prepacked.items)} + ReturnFields(s)
            + Fields{N(overridden.value), N(overridden.transactions)};
    });
}

// The request's first field is compared with the hour of the sale as a number, so each hour wanted
// needs a request line of its own.
QStringList AnswerHourly(SimulatorStore &store, const ReceivedJob &job)
{
    return AnswerByCode(store, job, [](const Sale &s) { return s.hour; },
                        [](int hour, const Sums &s) { return Fields{N(hour)} + ReceiptFields(s) + ReturnFields(s); });
}

// Writes at most one line a request, with sales of the KL and VELDRA families only; T422 sales do
// not count here.
QStringList AnswerDepartment(SimulatorStore &store, const ReceivedJob &job)
{
    const std::vector<ReceivedRecord> requests = Requests(job);
    const ReachedOf reached(store, requests);
    const std::vector<Sums> totals =
        TotalByRequest(store, OpenTotals::Sales, requests, [&reached](const ReceivedRecord &request, const Sale &s) {
            // Examples: 898, or 900 with a second field of 0, takes department 0 of VELDRA; 900
            // with any other second field takes department 0 of KL; 5 takes department 5 of both
            // families together.
            const int code = Code(request);
            // Both families ask for their common products as 900: the key tells them apart.
            const QString &common = code == kAllVeldra || Code(request, 1) == 0 ? kVELDRA : kKL;
            return s.department == DepartmentOf(code) && (s.family == kKL || s.family == kVELDRA)
                && (DepartmentOf(code) != 0 || s.family == common) && reached.Reaches(request, s);
        });
    QStringList lines;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const int code = Code(requests[i]);
        const Sums &sums = totals[i];
        // Tests the number of rows and not the value: a sale of 300 and a return of -300 come to 0
        // but still deserve a line. With no rows at all, a zero line needs both the store's
        // behaviour and a scale that the request reaches.
        if (sums.all.events > 0 || (store.Behaves(Behaviour::ZeroLines) && reached.ReachesAny(requests[i])))
            lines.append(rq740ol::RecordSyntax::Join({job.RecordCode(), N(code), N(0), N(sums.counter.value),
                                                      N(sums.prepacked.value), N(sums.all.value),
                                                      N(sums.all.count)}));
    }
    return Answered(store, job, lines);
}

// Reads the machine totals, which are opened and closed apart from the sales totals, so a sale
// already cleared from one may still count in the other. Without a network no line is written.
QStringList AnswerMachine(SimulatorStore &store, const ReceivedJob &job)
{
    const bool t422 = job.RecordCode() == QLatin1String("T86");
    // Every line asks for one scale's sums.
    const Grouped<int> byScale = GroupBy<int>(
        store, OpenTotals::Machine, [](const Sale &) { return true; }, [](const Sale &s) { return s.scale; });
    QStringList lines;
    const NetworkDescription *network = store.Network();
    std::set<int> t422Hosts;  // a T422 request names the host alone, once a machine
    for (const ReceivedRecord &request : job.Records()) {
        // Brings the request's code down to the host number; the same base is added again when the
        // line is written.
        const int host = Code(request) - kHostBase;
        // insert reports whether the host was new. A later T422 request for the same host is
        // skipped, as the first one has already answered for all its machines.
        if (t422 && !t422Hosts.insert(host).second)
            continue;
        for (const int id : network ? network->ScalesOfHost(host) : std::vector<int>()) {
            const SimulatedScale *scale = network->Scale(id);
            // The record code decides the family side: T86 takes every T422 scale of the host, any
            // other record only the scale of another family whose slot is the request's second
            // field.
            if ((scale->family == kT422) != t422 || (!t422 && scale->slot != Code(request, 1)))
                continue;
            const auto found = byScale.find(id);
            // A scale in the network without open sales is still answered, with zeros, whether or
            // not the store writes zero lines for other enquiries.
            const Sums sums = found == byScale.end() ? Sums() : found->second;
            lines.append(rq740ol::RecordSyntax::Join({job.RecordCode(), N(host + kHostBase), N(scale->slot),
                                                      N(sums.all.value), N(sums.all.transactions), N(sums.counter.value),
                                                      N(sums.prepacked.value), N(sums.all.machine), N(sums.all.weight)}));
        }
    }
    return Answered(store, job, lines);
}

// Walks the book itself instead of using the grouping helpers, because it needs every figure split
// into weighed and pieces, which Sums does not hold.
QStringList AnswerHand(SimulatorStore &store, const ReceivedJob &job)
{
    const std::vector<ReceivedRecord> requests = Requests(job);
    struct HandSums
    {
        Split all, counter, prepacked, returned;
    };
    std::vector<HandSums> totals(requests.size());
    const ReachedOf reached(store, requests);
    SalesBook(store).ForEachOpen(OpenTotals::Sales, [&](const Sale &s) {
        for (std::size_t i = 0; i < requests.size(); ++i) {
            // VELDRA sales only, so 900 and 898 ask for the same thing here: department 0 of that
            // family.
            if (s.family != kVELDRA || s.department != DepartmentOf(Code(requests[i])) || !reached.Reaches(requests[i], s))
                continue;
            totals[i].all.Add(s);
            (s.prepacked ? totals[i].prepacked : totals[i].counter).Add(s);
            if (s.Returned())
                totals[i].returned.Add(s);
        }
    });
    QStringList lines;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const int code = Code(requests[i]);
        const auto &[all, counter, prepacked, returned] = totals[i];
        // Both halves have to be empty before a request counts as unsold. It is then skipped
        // unless zero lines are wanted and it reaches a scale.
        if (all.weighed.events + all.pieces.events == 0
            && !(store.Behaves(Behaviour::ZeroLines) && reached.ReachesAny(requests[i])))
            continue;
        Fields fields{job.RecordCode(), N(code)};
        // The pointer to member runs the same ten fields twice, first for weighed sales and then
        // for pieces. Value and quantity of the returns are negated to print as positive amounts.
        for (Amount Split::*kind : {&Split::weighed, &Split::pieces}) {
            fields << N((all.*kind).value) << N((all.*kind).quantity) << N((counter.*kind).value)
                   << N((counter.*kind).quantity) << N((prepacked.*kind).value) << N((prepacked.*kind).quantity)
                   << N(-(returned.*kind).value) << N(-(returned.*kind).quantity) << N((all.*kind).transactions)
                   << N((returned.*kind).events);
        }
        // Ten closing fields that are written as 0; with the two codes and twice ten figures the
        // record has 32 fields.
        for (int zero = 0; zero < 10; ++zero)
            fields << N(0);
        lines.append(rq740ol::RecordSyntax::Join(fields));
    }
    return Answered(store, job, lines);
}

namespace {

// The scales a clearing job reaches, each cleared unless it does not answer:
// one status line a scale after the job's own line (see clearinganswer.h).
// Without a network no scale is named.
QStringList ScaleLines(SimulatorStore &store, const ReceivedJob &job, const std::set<int> &reached)
{
    // The callers leave the sales of a scale that does not answer open, using the same test as
    // here, so the lines match what was really closed. Each silent scale is also reported to the
    // store.
    QStringList lines;
    for (const int scale : reached) {
        if (store.Answers(scale)) {
            lines.append(rq740ol::ClearingAnswer::ClearedLine(job.commandPath, scale));
        } else {
            lines.append(rq740ol::ClearingAnswer::SilentLine(job.commandPath, scale));
            store.ReportUnanswered();
        }
    }
    return lines;
}

// The scales of a family's group code (a department, or all of the family).
std::set<int> GroupScales(const SimulatorStore &store, const QStringList &families, int code)
{
    // A set, so a scale found in several groups or under several families is named once. It stays
    // empty without a network.
    std::set<int> scales;
    if (const NetworkDescription *network = store.Network()) {
        for (const QString &family : families) {
            for (const int id : network->ScalesOfGroup(family, code))
                scales.insert(id);
        }
    }
    return scales;
}

} // namespace

// A job may mix requests that read with requests that clear. Both are served in one walk over the
// open carcass sales; the clearing takes effect only after it, so a request that reads still
// counts sales that another one clears.
QStringList AnswerCarcass(SimulatorStore &store, const ReceivedJob &job)
{
    // The operation: reading KL 1, T422 and VELDRA 0; clearing KL 7, T422 2, VELDRA 6.
    const std::map<int, QStringList> kFamilies = {{1, {kKL}},   {0, {kT422, kVELDRA}}, {7, {kKL}},
                                                  {2, {kT422}}, {6, {kVELDRA}}};
    struct Request
    {
        int code = 0;
        // Points into kFamilies, which has to outlive the requests.
        const QStringList *families = nullptr;
        bool clear = false;
        // The sums of each carcass with the time of its latest sale; filled only for requests that
        // read.
        std::map<QString, std::pair<Sums, QDateTime>> carcasses;
    };
    std::vector<Request> requests;
    for (const ReceivedRecord &request : Requests(job)) {
        const int operation = Code(request, 6);
        const auto found = kFamilies.find(operation);
        // All requests are checked before the book is read, so one unknown operation stops the job
        // with nothing closed or written.
        if (found == kFamilies.end())
            throw StoreError(QStringLiteral("%1, riga %2: operazione %3 sconosciuta")
                                 .arg(job.commandPath)
                                 .arg(request.line)
                                 .arg(operation));
        // The clearing operations are listed here as well as in kFamilies; a new one has to be
        // added in both places, or it would be treated as a reading.
        requests.push_back(Request{Code(request), &found->second, operation == 7 || operation == 2 || operation == 6, {}});
    }
    SalesBook book(store);
    std::vector<qint64> cleared;
    book.ForEachOpen(OpenTotals::Carcass, [&](const Sale &s) {
        for (Request &request : requests) {
            if (s.department != DepartmentOf(request.code) || !request.families->contains(s.family))
                continue;
            // A clearing request only notes the ids and adds nothing to the sums. Sales of a scale
            // that does not answer stay open.
            if (request.clear) {
                if (store.Answers(s.scale))
                    cleared.push_back(s.id);
                continue;
            }
            // The first sale of a carcass creates its entry, with empty sums and a time that is
            // not yet valid.
            auto &[sums, last] = request.carcasses[s.carcass];
            sums.Add(s);
            // Keeps the latest time whatever order the sales come in; the invalid starting time
            // gives way to the first sale.
            if (!last.isValid() || s.at > last)
                last = s.at;
        }
    });
    QStringList lines;
    for (const Request &request : requests) {
        for (const auto &[carcass, entry] : request.carcasses) {
            const auto &[sums, last] = entry;
            // Ends with two dates taken from the latest sale: its own with hour and minute, and
            // the day seven days later without a time. A last sale on 28 March gives 4 April.
            lines.append(rq740ol::RecordSyntax::Join({job.RecordCode(), N(request.code), carcass, N(sums.all.value),
                                                      N(sums.all.weight), N(sums.all.items), N(sums.all.count)})
                         + QLatin1Char(',') + DateParts(last, true) + QStringLiteral(",|0|,|0|,")
                         + DateParts(last.addDays(7), false));
        }
    }
    // Has to wait until the walk is over. The list is empty if the job only reads.
    book.Close(cleared, OpenTotals::Carcass);
    // A clearing names the scales of the departments it cleared.
    std::set<int> reached;
    for (const Request &request : requests) {
        if (!request.clear)
            continue;
        for (const QString &family : *request.families) {
            // For all departments the network is asked with the family's own code, as that code
            // differs between families; a single department is passed on unchanged.
            const int code = request.code == kAll ? AllDepartmentsCode(family) : request.code;
            for (const int scale : GroupScales(store, {family}, code))
                reached.insert(scale);
        }
    }
    // The records of the reading requests go to the result file, and a job that only clears
    // appends 0 lines. The scales follow in the status lines.
    return Answered(store, job, lines) + ScaleLines(store, job, reached);
}

// Lists the products in a range of numbers that a scale holds, each rearranged from the held line
// into the search line.
QStringList AnswerSearch(SimulatorStore &store, const ReceivedJob &job)
{
    // Where each field of the search line comes from in the held product
    // line (0-based; -1: nothing held), fields 2 to 39.
    static constexpr std::array<int, 38> kFrom = {38, 0,  -1, 1,  2,  3,  8,  5,  6,  7,  20, 21, 11,
                                                  13, 18, 19, 14, 15, 24, 25, 16, 17, 22, 23, 26, 27,
                                                  28, 4,  30, 31, 33, 32, 35, 34, 36, 29, 39, 40};
    const NetworkDescription *network = store.Network();
    QStringList lines;
    // Kept from one request to the next: a 09R line names no scale and uses that of the line
    // before it. With none before it the value is still -1 and the job fails.
    int scale = -1;
    for (const ReceivedRecord &request : job.Records()) {
        const bool common = request.code == QLatin1String("09R");
        if (!common)
            scale = Code(request);
        // A failure here ends the job before anything is appended, even if earlier requests had
        // already found products.
        const SimulatedScale *held = network && scale >= 0 ? network->Scale(scale) : nullptr;
        if (!held)
            throw StoreError(QStringLiteral("%1, riga %2: bilancia %3 non presente in Network.ctl")
                                 .arg(job.commandPath)
                                 .arg(request.line)
                                 .arg(scale));
        // ZT products are held under their own record code and have five more fields to hand over.
        const bool zt = held->family == QLatin1String("ZT");
        // Only KL asks for the products of all departments on a line of their
        // own; a search of any other family answers every product the scale holds.
        const bool apart = held->family == kKL;
        const int first = Code(request, 1);
        const int last = Code(request, 2);
        const Holder holder{held->id, QString(), 0};
        store.ForEachRow(holder, zt ? QStringLiteral("01Z") : QStringLiteral("01"), [&](const HeldRow &row) {
            const QStringList &p = row.fields;
            const int plu = p.value(0).toInt();
            const bool allDepartments = p.value(38).toInt() == kAll;
            // An ordinary KL search skips the products of department 900; a 09R line keeps only
            // those, whatever the family. An ordinary search of another family passes both.
            if ((apart || common) && allDepartments != common)
                return;
            // Both ends belong to the range, so equal limits find a single product.
            if (plu < first || plu > last)
                return;
            Fields fields{request.code};
            // value() gives an empty text where the held line is too short, so the search line
            // keeps its length in any case.
            for (const int from : kFrom)
                fields.append(from < 0 ? QString() : p.value(from));
            // Thirty closing cells, empty unless filled below. With the record code and the 38
            // mapped fields the line has 69 fields.
            std::array<QString, 30> cells;
            cells[0] = p.value(37);
            cells[10] = p.value(41);
            // For ZT only, held fields 46 to 50 go to cells 11 to 15.
            for (int i = 0; zt && i < 5; ++i)
                cells[std::size_t(11 + i)] = p.value(46 + i);
            for (const QString &cell : cells)
                fields.append(cell);
            lines.append(rq740ol::RecordSyntax::Join(fields));
        });
    }
    return Answered(store, job, lines);
}

// A job without requests still reaches the result file, with no lines.
QStringList AnswerNothing(SimulatorStore &store, const ReceivedJob &job)
{
    ResultFile::Append(store, job, {});
    return {QStringLiteral("%1: nessuna richiesta").arg(job.commandPath)};
}

// Closes the sales totals and the machine totals of the group in the header. T422 sales are left
// alone; ClearMachine and ClearPluTotals deal with those.
QStringList ClearTotals(SimulatorStore &store, const ReceivedJob &job)
{
    const int group = job.department.value_or(kAll);
    SalesBook book(store);
    // A scale that does not answer keeps its sales open, so a later clearing can still take them.
    auto covered = [&](const Sale &s) {
        if (!store.Answers(s.scale))
            return false;
        // Here 900 means the KL sales of every department, whereas the enquiries take it for
        // department 0.
        if (group == kAll)
            return s.family == kKL;
        if (group == kAllVeldra)
            return s.family == kVELDRA;
        return s.department == group && (s.family == kKL || s.family == kVELDRA);
    };
    // The sales whose sales totals it closed are told: their machine totals go with them.
    std::size_t sales = 0;
    // Each kind gets its own list of ids, since a sale may be open in one and already closed in
    // the other.
    for (const OpenTotals kind : {OpenTotals::Sales, OpenTotals::Machine}) {
        const std::vector<qint64> open = OpenIds(book, kind, covered);
        book.Close(open, kind);
        if (kind == OpenTotals::Sales)
            sales = open.size();
    }
    // Has to name the same families as the test above, or the status lines would not fit the sales
    // that were closed.
    const QStringList families = group == kAll ? QStringList{kKL}
        : group == kAllVeldra                  ? QStringList{kVELDRA}
                                               : QStringList{kKL, kVELDRA};
    return QStringList{QStringLiteral("%1: %2 del gruppo %3, %4 vendite")
                           .arg(job.commandPath, RecordName(job))
                           .arg(group)
                           .arg(sales)}
        + ScaleLines(store, job, GroupScales(store, families, group));
}

// Closes only the machine totals of T422 scales; their sales totals stay open. An empty job closes
// nothing.
QStringList ClearMachine(SimulatorStore &store, const ReceivedJob &job)
{
    SalesBook book(store);
    std::set<int> machines;
    for (const ReceivedRecord &record : job.Records())
        machines.insert(Code(record));
    // The request's first field is compared with the scale's id as it stands, without the host
    // base that AnswerMachine takes off.
    const std::vector<qint64> open = OpenIds(book, OpenTotals::Machine, [&](const Sale &s) {
        return s.family == kT422 && machines.contains(s.scale) && store.Answers(s.scale);
    });
    book.Close(open, OpenTotals::Machine);
    std::set<int> reached;
    if (const NetworkDescription *network = store.Network()) {
        for (const int machine : machines) {
            // Only machines the network knows get a status line.
            if (network->Scale(machine))
                reached.insert(machine);
        }
    }
    return QStringList{QStringLiteral("%1: %2, %3 vendite").arg(job.commandPath, RecordName(job)).arg(open.size())}
        + ScaleLines(store, job, reached);
}

// Closes the sales totals of the listed products in one department of the T422 family; their
// machine totals stay open.
QStringList ClearPluTotals(SimulatorStore &store, const ReceivedJob &job)
{
    SalesBook book(store);
    // Without a department in the header this is department 0, not the all-departments code that
    // the other clearings by group assume.
    const int department = job.department.value_or(0);
    std::set<int> products;
    for (const ReceivedRecord &record : job.Records())
        products.insert(Code(record));
    const std::vector<qint64> open = OpenIds(book, OpenTotals::Sales, [&](const Sale &s) {
        return s.family == kT422 && s.department == department && products.contains(s.plu) && store.Answers(s.scale);
    });
    book.Close(open, OpenTotals::Sales);
    // The count covers the closed sales, but the status lines name every T422 scale of the
    // department, even one that had sold none of the products.
    return QStringList{QStringLiteral("%1: %2 reparto %3, %4 vendite")
                           .arg(job.commandPath, RecordName(job))
                           .arg(department)
                           .arg(open.size())}
        + ScaleLines(store, job, GroupScales(store, {kT422}, department));
}

} // namespace vx::TotalRecords
