#include "driver/recordhandlers.h"

#include "rq740ol/recordlayouts.h"

#include <map>

namespace vx {

namespace {

// Command-file names of the families, longest prefix first.
const std::pair<const char *, const char *> kFamilies[] = {
    {"CommandVEL.", "VELDRA"}, {"CommandT422.", "T422"}, {"CommT422.", "T422"},
    {"CommandZT.", "ZT"},      {"Command.", "KL"},
};

// A code table: each send replaces what the department holds of the record,
// keyed by the id in the first field. departmentField: the field that holds
// the department, or -1 for the header's.
ApplyJob ReplaceTable(int departmentField = -1)
{
    return [departmentField](SimulatorStore &store, const ReceivedJob &job) {
        const QString family = FamilyOf(job.fileName);
        const QString code = job.RecordCode();
        if (family.isEmpty())
            throw StoreError(QStringLiteral("%1: file non previsto per il record %2").arg(job.commandPath, code));
        std::map<int, std::vector<HeldRow>> byDepartment;
        if (departmentField < 0)
            byDepartment[job.department.value_or(0)];
        for (const ReceivedRecord &record : job.records) {
            const int department =
                departmentField < 0 ? job.department.value_or(0) : record.fields.at(departmentField).toInt();
            byDepartment[department].push_back(HeldRow{record.fields.first(), record.fields});
        }
        const rq740ol::RecordLayout *layout = rq740ol::RecordLayouts::Find(code);
        QStringList lines;
        for (const auto &[department, rows] : byDepartment) {
            store.ReplaceTable(family, department, code, rows);
            lines.append(QStringLiteral("%1: %2, %3 reparto %4, %5 righe")
                             .arg(job.commandPath, layout ? layout->name : code, family)
                             .arg(department)
                             .arg(rows.size()));
        }
        if (lines.isEmpty())
            lines.append(QStringLiteral("%1: %2, nessuna riga").arg(job.commandPath, family));
        return lines;
    };
}

const std::vector<RecordHandler> &Handlers()
{
    static const std::vector<RecordHandler> handlers = {
        {QStringLiteral("32"), ReplaceTable()},  {QStringLiteral("37"), ReplaceTable()},
        {QStringLiteral("40"), ReplaceTable()},  {QStringLiteral("49"), ReplaceTable()},
        {QStringLiteral("51"), ReplaceTable(2)}, {QStringLiteral("54"), ReplaceTable()},
        {QStringLiteral("55"), ReplaceTable()},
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
