#include "driver/recordhandlers.h"

#include "driver/networkdescription.h"
#include "driver/productrecords.h"
#include "driver/scalerecords.h"
#include "driver/totalrecords.h"
#include "rq740ol/recordlayouts.h"

#include <map>

namespace vx {

namespace {

// Command-file names of the families, longest prefix first.
const std::pair<const char *, const char *> kFamilies[] = {
    {"CommandVEL.", "VELDRA"}, {"CommandT422.", "T422"}, {"CommT422.", "T422"},
    {"CommandZT.", "ZT"},      {"Command.", "KL"},
};

// A family as the programs' windows and log name it.
QString ShownFamily(const QString &family)
{
    return family == QLatin1String("VELDRA") ? QStringLiteral("SERIE R") : family;
}

// How a held row is told from the others of its table.
using RowKey = QString (*)(const ReceivedRecord &);

QString FirstField(const ReceivedRecord &record)
{
    return record.fields.first();
}

// Tables whose rows may repeat a code keep them in the order sent.
QString LineOrder(const ReceivedRecord &record)
{
    return QString::number(record.line);
}

QString SecondField(const ReceivedRecord &record)
{
    return record.fields.at(1);
}

// Whom a job reaches when the scales of "Network.ctl" are simulated.
enum class Address {
    Group,  // the department (the header's, or departmentField's) is a group code
    Host,   // every line's first field is its host + 900
    Scale,  // every line's first field is its scale
};

// With a network every scale reached keeps, of the record, the rows that
// reach it; a group or scale that has none is refused.
QStringList ReplaceOnScales(SimulatorStore &store, const ReceivedJob &job, const QString &family,
                            const std::map<int, std::vector<HeldRow>> &byDepartment, Address address,
                            bool departmentInRecords, RowKey key)
{
    const NetworkDescription &network = *store.Network();
    std::map<int, std::vector<HeldRow>> byScale;
    if (address == Address::Group) {
        for (const auto &[department, rows] : byDepartment) {
            const std::vector<int> scales = network.ScalesOfGroup(family, department);
            if (scales.empty())
                throw StoreError(QStringLiteral("%1: nessuna bilancia %2 nel gruppo %3")
                                     .arg(job.commandPath, ShownFamily(family), QString::number(department)));
            for (const int id : scales) {
                std::vector<HeldRow> &held = byScale[id];
                for (const HeldRow &row : rows) {
                    // Departments sharing a scale keep their own rows.
                    held.push_back(departmentInRecords
                                       ? HeldRow{row.key + QLatin1Char('@') + QString::number(department), row.fields}
                                       : row);
                }
            }
        }
    } else {
        for (const ReceivedRecord &record : job.Records()) {
            const int scale = record.fields.first().toInt();
            if (address == Address::Scale && !network.Scale(scale))
                throw StoreError(QStringLiteral("%1, riga %2: bilancia %3 non presente in Network.ctl")
                                     .arg(job.commandPath, QString::number(record.line), record.fields.first()));
            const std::vector<int> scales = address == Address::Host
                ? ScaleRecords::ScalesOfHostLine(network, job, record)
                : std::vector<int>{scale};
            for (const int id : scales)
                byScale[id].push_back(HeldRow{key(record), record.fields});
        }
    }
    // A record addressed to scales names each scale's own family, whatever
    // family's file carried it (a keyboard goes in the KL file to every scale).
    std::map<QString, std::vector<int>> scalesOf;
    for (const auto &[id, rows] : byScale) {
        store.ReplaceScaleTable(id, job.RecordCode(), rows);
        const SimulatedScale *scale = network.Scale(id);
        scalesOf[address == Address::Group || !scale ? family : scale->family].push_back(id);
    }
    const rq740ol::RecordLayout *layout = rq740ol::RecordLayouts::Find(job.RecordCode());
    const QString name = layout ? layout->name : job.RecordCode();
    if (scalesOf.empty())
        return {QStringLiteral("%1: %2, nessuna riga").arg(job.commandPath, name)};
    QStringList reached;
    for (const auto &[held, scales] : scalesOf)
        reached.append(ShownFamily(held) + QLatin1Char(' ') + ScaleRecords::ScaleList(scales));
    return {QStringLiteral("%1: %2, %3").arg(job.commandPath, name, reached.join(QStringLiteral("; ")))};
}

// A code table: each send replaces what the department holds of the record,
// keyed by the id in the first field (or by key). departmentField: the field
// that holds the department, or -1 for the header's. With a network, address
// says which scales keep it instead.
ApplyJob ReplaceTable(int departmentField = -1, RowKey key = FirstField, Address address = Address::Group)
{
    return [departmentField, key, address](SimulatorStore &store, const ReceivedJob &job) {
        const QString family = FamilyOf(job.fileName);
        const QString code = job.RecordCode();
        if (family.isEmpty())
            throw StoreError(QStringLiteral("%1: file non previsto per il record %2").arg(job.commandPath, code));
        std::map<int, std::vector<HeldRow>> byDepartment;
        if (departmentField < 0)
            byDepartment[job.department.value_or(0)];
        for (const ReceivedRecord &record : job.Records()) {
            const int department =
                departmentField < 0 ? job.department.value_or(0) : record.fields.at(departmentField).toInt();
            byDepartment[department].push_back(HeldRow{key(record), record.fields});
        }
        if (store.Network())
            return ReplaceOnScales(store, job, family, byDepartment, address, departmentField >= 0, key);
        const rq740ol::RecordLayout *layout = rq740ol::RecordLayouts::Find(code);
        QStringList lines;
        for (const auto &[department, rows] : byDepartment) {
            store.ReplaceTable(family, department, code, rows);
            lines.append(QStringLiteral("%1: %2, %3 reparto %4, %5 righe")
                             .arg(job.commandPath, layout ? layout->name : code, ShownFamily(family))
                             .arg(department)
                             .arg(rows.size()));
        }
        if (lines.isEmpty())
            lines.append(QStringLiteral("%1: %2, nessuna riga").arg(job.commandPath, ShownFamily(family)));
        return lines;
    };
}

// The records that need the network's scales; fallback keeps them per
// department when there is no "Network.ctl".
ApplyJob OnScales(const ApplyJob &onScales, const ApplyJob &fallback)
{
    return [onScales, fallback](SimulatorStore &store, const ReceivedJob &job) {
        return store.Network() ? onScales(store, job) : fallback(store, job);
    };
}

const std::vector<RecordHandler> &Handlers()
{
    static const std::vector<RecordHandler> handlers = {
        {QStringLiteral("32"), ReplaceTable()},  {QStringLiteral("37"), ReplaceTable()},
        {QStringLiteral("40"), ReplaceTable()},  {QStringLiteral("49"), ReplaceTable()},
        {QStringLiteral("51"), ReplaceTable(2)}, {QStringLiteral("54"), ReplaceTable()},
        {QStringLiteral("55"), ReplaceTable()},
        // Receipt header and trailer: the department is each line's second field.
        {QStringLiteral("33"), ReplaceTable(1)}, {QStringLiteral("34"), ReplaceTable(1)},
        {QStringLiteral("K36"), ReplaceTable()}, {QStringLiteral("T36"), ReplaceTable()},
        {QStringLiteral("41"), ReplaceTable()},  {QStringLiteral("43"), ReplaceTable()},
        {QStringLiteral("45"), ReplaceTable(-1, LineOrder)},
        {QStringLiteral("53"), ReplaceTable()},  {QStringLiteral("56"), ReplaceTable()},
        {QStringLiteral("T56"), ReplaceTable()}, {QStringLiteral("65"), ReplaceTable(-1, FirstField, Address::Host)},
        // A keyboard layout replaces the keys of its scale, the first field.
        {QStringLiteral("124"), ReplaceTable(0, LineOrder, Address::Scale)},
        // The set-up of a scale network: clock, network check, machine departments.
        {QStringLiteral("48"), OnScales(ScaleRecords::SetClock, ReplaceTable())},
        {QStringLiteral("99"), ScaleRecords::CheckNetwork},
        {QStringLiteral("50"), OnScales(ScaleRecords::KeepNetworkParameters, ReplaceTable(0))},
        {QStringLiteral("44"), OnScales(ScaleRecords::KeepMachineDepartmentNames, ReplaceTable(0, SecondField))},
        {QStringLiteral("71"), OnScales(ScaleRecords::KeepMachineDepartment, ReplaceTable(0))},
        {QStringLiteral("64"), OnScales(ScaleRecords::KeepScrollMessage, ReplaceTable(0))},
        {QStringLiteral("66"), OnScales(ScaleRecords::KeepTalon, ReplaceTable(0))},
        // Products, price lists, delete lists and clear-all, per family layout.
        {QStringLiteral("01"), ProductRecords::KeepProducts},   {QStringLiteral("01Z"), ProductRecords::KeepProducts},
        {QStringLiteral("101"), ProductRecords::KeepProducts},  {QStringLiteral("151"), ProductRecords::KeepProducts},
        {QStringLiteral("181"), ProductRecords::KeepProducts},  {QStringLiteral("191"), ProductRecords::KeepProducts},
        {QStringLiteral("03"), ProductRecords::ApplyPrices},    {QStringLiteral("04"), ProductRecords::DeleteListed},
        {QStringLiteral("104"), ProductRecords::DeleteListed},  {QStringLiteral("154"), ProductRecords::DeleteListed},
        {QStringLiteral("184"), ProductRecords::DeleteListed},  {QStringLiteral("194"), ProductRecords::DeleteListed},
        {QStringLiteral("05"), ProductRecords::ClearProducts},
        // Total enquiries, answered from the sales booked, and the clearings.
        {QStringLiteral("12"), TotalRecords::AnswerPlu},          {QStringLiteral("13"), TotalRecords::AnswerPromo},
        {QStringLiteral("112"), TotalRecords::AnswerPluCustomer}, {QStringLiteral("88"), TotalRecords::AnswerGrand},
        {QStringLiteral("80"), TotalRecords::AnswerGroup},        {QStringLiteral("84"), TotalRecords::AnswerOperator},
        {QStringLiteral("82"), TotalRecords::AnswerHourly},       {QStringLiteral("78"), TotalRecords::AnswerDepartment},
        {QStringLiteral("K86"), TotalRecords::AnswerMachine},     {QStringLiteral("T86"), TotalRecords::AnswerMachine},
        {QStringLiteral("96"), TotalRecords::AnswerHand},         {QStringLiteral("107"), TotalRecords::AnswerCarcass},
        {QStringLiteral("09"), TotalRecords::AnswerSearch},       {QStringLiteral("09R"), TotalRecords::AnswerSearch},
        {QString(), TotalRecords::AnswerNothing},
        {QStringLiteral("90"), TotalRecords::ClearTotals},        {QStringLiteral("T87"), TotalRecords::ClearMachine},
        {QStringLiteral("106"), TotalRecords::ClearPluTotals},
    };
    return handlers;
}

} // namespace

const RecordHandler *FindHandler(QStringView code)
{
    for (const RecordHandler &handler : Handlers()) {
        if (handler.code == code)
            return &handler;
    }
    return nullptr;
}

QString FamilyOf(const QString &fileName)
{
    for (const auto &[prefix, family] : kFamilies) {
        if (fileName.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return QString::fromLatin1(family);
    }
    return QString();
}

} // namespace vx
