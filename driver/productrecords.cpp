/*
 * Applies the product files of a job to what the simulated scales hold: full records, price lists,
 * delete lists and clear-alls. Keeping, pricing and deleting find the record's entry in Targets,
 * ask Reach for the holders a department stands for, then write or remove rows in the store and
 * return report lines. ClearProducts works without the table. The first three meet only through
 * the text KeyOf builds, so a change to it must fit all of them and the rows already in the store.
 */
#include "driver/productrecords.h"

#include "driver/networkdescription.h"
#include "driver/scalerecords.h"
#include "rq740ol/recordlayouts.h"

#include <map>
#include <set>

namespace vx::ProductRecords {

namespace {

const QString kKL = QStringLiteral("KL");
const QString kVELDRA = QStringLiteral("VELDRA");
const QString kZT = QStringLiteral("ZT");
const QString kT422 = QStringLiteral("T422");

constexpr int kProductDepartment = 38;  // field 39 of records 01 and 01Z
// Where the prices of a price-list entry go in a held product.
constexpr int kPriceFields[] = {7, 20, 21};

// Which families a record reaches, where its department is, and how its rows
// are told apart. fallback: the families that keep it without a network.
struct Target
{
    const char *code;
    QStringList families;
    QStringList fallback;
    bool departmentInLine = false;
    bool customerKey = false;
    QStringList removes;  // the held records a delete list removes
};

// ApplyPrices takes its key rule from the first entry, so 01 must stay in front. A delete entry
// needs the same customerKey as the records it removes, as 154 and 151 have, or its keys would
// match no row.
const std::vector<Target> &Targets()
{
    static const std::vector<Target> targets = {
        {"01", {kKL, kVELDRA}, {kKL}, true, false, {}},
        {"01Z", {kZT}, {kZT}, true, false, {}},
        {"101", {kT422}, {kT422}, false, false, {}},
        {"151", {kT422}, {kT422}, false, true, {}},
        {"181", {kT422}, {kT422}, false, false, {}},
        {"191", {kT422}, {kT422}, false, false, {}},
        {"03", {kKL, kVELDRA}, {kKL}, false, false, {}},
        {"04", {kKL, kVELDRA, kZT}, {kKL, kZT}, false, false, {QStringLiteral("01"), QStringLiteral("01Z")}},
        {"104", {kT422}, {kT422}, false, false, {QStringLiteral("101")}},
        {"154", {kT422}, {kT422}, false, true, {QStringLiteral("151")}},
        {"184", {kT422}, {kT422}, false, false, {QStringLiteral("181")}},
        {"194", {kT422}, {kT422}, false, false, {QStringLiteral("191")}},
    };
    return targets;
}

// What a clear-all removes. A product record added to Targets must be added here too, or
// ClearProducts would leave its rows behind.
const QStringList kProductRecords = {QStringLiteral("01"),  QStringLiteral("01Z"), QStringLiteral("101"),
                                     QStringLiteral("151"), QStringLiteral("181"), QStringLiteral("191")};

// A record code outside the table throws; 05 is not in it, and ClearProducts does not call this.
const Target &TargetOf(const ReceivedJob &job)
{
    for (const Target &target : Targets()) {
        if (job.RecordCode() == QLatin1String(target.code))
            return target;
    }
    throw StoreError(QStringLiteral("%1: record %2 senza prodotti").arg(job.commandPath, job.RecordCode()));
}

// Drops leading zeros, so that "000123" in one record and "123" in another make the same key.
QString Number(const QString &field)
{
    return QString::number(field.toLongLong());
}

// A scale keeps a product by department and code, as every product, price
// and delete record names both: a common product (written as 900, or 898 by
// a VELDRA list) and a department's product of the same code are two rows.
// The code leads, so that rows keep their order by code.
QString KeyOf(const Target &target, const QStringList &fields, int department)
{
    // Code "0012" for department 5 gives "12@5", and for 898 or 900 it gives "12@900"; with
    // customerKey and a customer code "0007" the first becomes "12/7@5".
    const QString code =
        target.customerKey ? Number(fields.at(0)) + QLatin1Char('/') + Number(fields.at(1)) : Number(fields.at(0));
    const int common = AllDepartmentsCode(kKL);
    return code + QLatin1Char('@') + QString::number(department == AllDepartmentsCode(kVELDRA) ? common : department);
}

QString RecordName(const QString &code)
{
    const rq740ol::RecordLayout *layout = rq740ol::RecordLayouts::Find(code);
    return layout ? layout->name : code;
}

struct Reached
{
    std::vector<Holder> holders;
    QString where;  // "bilance 1, 2" or "KL reparto 5"
};

// The holders a department code reaches in families; with a network, a code
// that reaches no scale is refused.
Reached Reach(const SimulatorStore &store, const ReceivedJob &job, const QStringList &families,
              const QStringList &fallback, int department)
{
    Reached reached;
    if (const NetworkDescription *network = store.Network()) {
        std::set<int> scales;
        // Department 900 is turned into each family's own number: for KL and VELDRA it asks for
        // 900 and then 898. An empty family, as ClearProducts passes, leaves 900 as it is.
        for (const QString &family : families) {
            // Product files write 900 for all departments whatever the family.
            const int code = department == AllDepartmentsCode(kKL) ? AllDepartmentsCode(family) : department;
            for (const int id : network->ScalesOfGroup(family, code))
                scales.insert(id);
        }
        if (scales.empty())
            throw StoreError(QStringLiteral("%1: nessuna bilancia nel gruppo %2").arg(job.commandPath).arg(department));
        for (const int id : scales)
            reached.holders.push_back(Holder{id, QString(), 0});
        reached.where = ScaleRecords::ScaleList({scales.begin(), scales.end()});
        return reached;
    }
    // Without a network there is no scale to hold rows, so a holder is a family and department
    // with the id -1, and no department is refused.
    for (const QString &family : fallback)
        reached.holders.push_back(Holder{-1, family, department});
    reached.where = QStringLiteral("%1 reparto %2").arg(fallback.join(QLatin1Char('/'))).arg(department);
    return reached;
}

} // namespace

QStringList KeepProducts(SimulatorStore &store, const ReceivedJob &job)
{
    const Target &target = TargetOf(job);
    // A send may hold a million products: they wait in the store, not in memory.
    SimulatorStore::Staging staged(store);
    // Rows are gathered by department first, because the lines of one 01 file may name different
    // departments and each reaches its own scales. The whole file is read before the first Put, so
    // a line that throws does so before anything is put to a holder.
    for (const ReceivedRecord &record : job.Records()) {
        const int department =
            target.departmentInLine ? record.fields.at(kProductDepartment).toInt() : job.department.value_or(0);
        staged.Add(department, KeyOf(target, record.fields, department), record.fields);
    }
    QStringList lines;
    for (const auto &[department, rows] : staged.Groups()) {
        const Reached reached = Reach(store, job, target.families, target.fallback, department);
        for (const Holder &holder : reached.holders)
            staged.Put(holder, job.RecordCode(), department);
        lines.append(QStringLiteral("%1: %2 del reparto %3, %4 righe, %5")
                         .arg(job.commandPath, RecordName(job.RecordCode()))
                         .arg(department)
                         .arg(rows)
                         .arg(reached.where));
    }
    if (lines.isEmpty())
        lines.append(QStringLiteral("%1: %2, nessuna riga").arg(job.commandPath, RecordName(job.RecordCode())));
    return lines;
}

QStringList ApplyPrices(SimulatorStore &store, const ReceivedJob &job)
{
    const Target &target = TargetOf(job);
    const int department = job.department.value_or(0);
    const Reached reached = Reach(store, job, target.families, target.fallback, department);
    const QString products = QStringLiteral("01");
    int changed = 0;
    QStringList missing;
    for (const ReceivedRecord &record : job.Records()) {
        const QString code = Number(record.fields.at(0));
        // Uses the key rule of record 01, since the rows to be changed were stored under it. A
        // list for department 5 finds 15@5 but not the common product 15@900.
        const QString key = KeyOf(Targets().front(), record.fields, department);
        bool held = false;
        for (const Holder &holder : reached.holders) {
            // The row is read, changed in its three price fields and put back whole, so its other
            // fields stay as they were.
            std::optional<QStringList> fields = store.Row(holder, products, key);
            if (!fields)
                continue;
            for (int price = 0; price < 3; ++price)
                (*fields)[kPriceFields[price]] = record.fields.at(price + 1);
            store.PutRows(holder, products, {HeldRow{key, *fields}});
            held = true;
            // Counts held rows, not products: one product on two scales adds 2. A product is
            // reported as missing only when none of the holders has it.
            ++changed;
        }
        if (!held)
            missing.append(code);
    }
    QString line = QStringLiteral("%1: prezzi del reparto %2, %3 prodotti aggiornati, %4")
                       .arg(job.commandPath)
                       .arg(department)
                       .arg(changed)
                       .arg(reached.where);
    if (!missing.isEmpty())
        line += QStringLiteral("; prodotti non presenti: ") + missing.join(QStringLiteral(", "));
    return {line};
}

QStringList DeleteListed(SimulatorStore &store, const ReceivedJob &job)
{
    const Target &target = TargetOf(job);
    const int department = job.department.value_or(0);
    const Reached reached = Reach(store, job, target.families, target.fallback, department);
    int removed = 0;
    // A 04 list tries both 01 and 01Z on every holder, whatever the family of the scale, and
    // removed adds up the results over all holders and records.
    for (const ReceivedRecord &line : job.Records()) {
        const QStringList keys{KeyOf(target, line.fields, department)};
        for (const Holder &holder : reached.holders) {
            for (const QString &record : target.removes)
                removed += store.RemoveRows(holder, record, keys);
        }
    }
    return {QStringLiteral("%1: %2 del reparto %3, %4 righe cancellate, %5")
                .arg(job.commandPath, RecordName(job.RecordCode()))
                .arg(department)
                .arg(removed)
                .arg(reached.where)};
}

QStringList ClearProducts(SimulatorStore &store, const ReceivedJob &job)
{
    QStringList lines;
    for (const ReceivedRecord &line : job.Records()) {
        // Goes by the group code alone and builds no keys: with a network, the scales reached lose
        // their product records whatever department the rows belong to, common products included.
        // Without one, the code picks the holders of exactly that department.
        const int code = line.fields.at(0).toInt();
        // The file names no family: the code reaches its groups in every one.
        const Reached reached = Reach(store, job, {QString()}, {kKL, kZT, kT422}, code);
        int removed = 0;
        for (const Holder &holder : reached.holders) {
            for (const QString &record : kProductRecords)
                removed += store.RemoveRecord(holder, record);
        }
        lines.append(QStringLiteral("%1: %2 %3, %4 righe cancellate, %5")
                         .arg(job.commandPath, RecordName(job.RecordCode()))
                         .arg(code)
                         .arg(removed)
                         .arg(reached.where));
    }
    return lines;
}

} // namespace vx::ProductRecords
