/*
 * Applies the records of one received job to the simulated scales: rows held per scale, clocks, or
 * lines for the result file. The per-host handlers go through KeepPerHost, which finds the scales
 * of each host line and asks the handler's callback for one row per scale. Input that cannot be
 * applied is thrown as StoreError with the job's path, and the caller is expected to run the
 * handlers inside a transaction it can roll back. Each handler returns one message line.
 */
#include "driver/scalerecords.h"

#include "driver/networkdescription.h"
#include "driver/resultfile.h"
#include "rq740ol/recordlayouts.h"

#include <QDateTime>

#include <algorithm>
#include <functional>
#include <map>

namespace vx::ScaleRecords {

namespace {

// Host fields carry the host number plus this base: "905" is host 5.
constexpr int kHostBase = 900;

const NetworkDescription &Network(const SimulatorStore &store, const ReceivedJob &job)
{
    if (!store.Network())
        throw StoreError(QStringLiteral("%1: manca la descrizione della rete \"Network.ctl\"").arg(job.commandPath));
    return *store.Network();
}

QString RecordName(const ReceivedJob &job)
{
    // A code without a layout is shown as the bare code, so that a message can still be built.
    const rq740ol::RecordLayout *layout = rq740ol::RecordLayouts::Find(job.RecordCode());
    return layout ? layout->name : job.RecordCode();
}

[[noreturn]] void Refuse(const ReceivedJob &job, int line, const QString &what)
{
    throw StoreError(QStringLiteral("%1, riga %2: %3").arg(job.commandPath).arg(line).arg(what));
}

// A host line of a per-host record gives each of the host's scales one row.
using ScaleRow = std::function<HeldRow(const ReceivedRecord &, const SimulatedScale &)>;

// Works in two passes, so that a line refused halfway leaves every table as it was. A scale
// reached by several lines gets a single replacement with all its rows; a scale no line reaches
// keeps the table it had.
QStringList KeepPerHost(SimulatorStore &store, const ReceivedJob &job, const ScaleRow &row)
{
    const NetworkDescription &network = Network(store, job);
    std::map<int, std::map<QString, QStringList>> byScale;
    for (const ReceivedRecord &record : job.Records()) {
        for (const int id : ScalesOfHostLine(network, job, record)) {
            const HeldRow held = row(record, *network.Scale(id));
            // A later line with the same key on the same scale takes the place of the earlier one.
            byScale[id][held.key] = held.fields;
        }
    }
    std::vector<int> scales;
    for (const auto &[id, rows] : byScale) {
        std::vector<HeldRow> held;
        // The map hands the rows over in text order of their keys, "10" before "2".
        for (const auto &[key, fields] : rows)
            held.push_back(HeldRow{key, fields});
        store.ReplaceScaleTable(id, job.RecordCode(), held);
        scales.push_back(id);
    }
    return {QStringLiteral("%1: %2, %3").arg(job.commandPath, RecordName(job), ScaleList(scales))};
}

// The characters of an assignment text that belong to a scale's slot.
QString AtSlot(const ReceivedJob &job, const ReceivedRecord &record, const SimulatedScale &scale, int field,
               qsizetype at, qsizetype length)
{
    const QString &text = record.fields.at(field);
    // QString::mid would quietly return a short or empty text past the end, so the range is
    // checked first. With one character a slot, a text of 8 serves slots 0 to 7 and slot 8 is
    // refused.
    if (at < 0 || at + length > text.size())
        Refuse(job, record.line,
               QStringLiteral("nessun valore per la bilancia %1 (posizione %2)").arg(scale.id).arg(scale.slot));
    return text.mid(at, length);
}

bool IsVeldra(const SimulatedScale &scale)
{
    return scale.family == QLatin1String("VELDRA");
}

} // namespace

std::vector<int> ScalesOfHostLine(const NetworkDescription &network, const ReceivedJob &job,
                                  const ReceivedRecord &record)
{
    const int host = record.fields.first().toInt() - kHostBase;
    std::vector<int> scales = network.ScalesOfHost(host);
    // An empty list would make the line vanish without a trace, so an unknown host stops the job
    // here and callers can count on at least one scale.
    if (scales.empty())
        Refuse(job, record.line, QStringLiteral("host %1 non presente in Network.ctl").arg(host));
    return scales;
}

QString ScaleList(const std::vector<int> &scales)
{
    QStringList ids;
    for (const int id : scales)
        ids.append(QString::number(id));
    return QStringLiteral("bilance ") + ids.join(QStringLiteral(", "));
}

QStringList SetClock(SimulatorStore &store, const ReceivedJob &job)
{
    const NetworkDescription &network = Network(store, job);
    // A header without a department addresses group 0.
    const int group = job.department.value_or(0);
    const std::vector<int> scales = network.ScalesOfGroup(QString(), group);
    if (scales.empty())
        throw StoreError(QStringLiteral("%1: nessuna bilancia nel gruppo %2").arg(job.commandPath).arg(group));
    QString clock;
    for (const ReceivedRecord &record : job.Records()) {
        const QStringList &f = record.fields;
        // The fields are day, month, two-digit year, hour and minute: 5, 3, 24, 14, 30 become
        // 2024-03-05 14:30. A 31 February is refused.
        const QDateTime at(QDate(2000 + f[2].toInt(), f[1].toInt(), f[0].toInt()), QTime(f[3].toInt(), f[4].toInt()));
        if (!at.isValid())
            Refuse(job, record.line, QStringLiteral("data e ora non valide"));
        // With several records the last one stands, on the scales and in the message. Earlier ones
        // are already set when a later one is refused; undoing them is left to the caller's
        // rollback.
        clock = at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        for (const int id : scales)
            store.SetClock(id, clock);
    }
    return {QStringLiteral("%1: %2 %3, %4").arg(job.commandPath, RecordName(job), clock, ScaleList(scales))};
}

// Gathers the failures of all hosts instead of stopping at the first, so that one message names
// them all.
QStringList CheckNetwork(SimulatorStore &store, const ReceivedJob &job)
{
    QStringList results;
    QStringList failures;
    std::vector<int> asked;
    for (const ReceivedRecord &record : job.Records()) {
        const int host = record.fields.first().toInt() - kHostBase;
        // A host named on several lines is checked once, and its scales are listed once.
        if (std::find(asked.begin(), asked.end(), host) != asked.end())
            continue;
        asked.push_back(host);
        // Without a network every host counts as unknown and the check fails in its own words.
        const std::vector<int> scales = store.Network() ? store.Network()->ScalesOfHost(host) : std::vector<int>();
        if (scales.empty()) {
            failures.append(QStringLiteral("host %1 non presente in Network.ctl").arg(host));
            continue;
        }
        std::vector<int> silent;
        for (const int id : scales) {
            // The host goes back as it was received, base included: record 99 for "903" with scale
            // 7 answering gives the fields 99, 903, 7.
            if (store.Answers(id))
                results.append(rq740ol::RecordSyntax::Join({job.RecordCode(), record.fields.first(), QString::number(id)}));
            else
                silent.push_back(id);
        }
        if (!silent.empty())
            failures.append(QStringLiteral("host %1: non rispondono le %2").arg(host).arg(ScaleList(silent)));
    }
    // Done before the throw below, so that the scales that did answer are passed on even when the
    // check fails.
    ResultFile::Append(store, job, results);
    if (!failures.isEmpty())
        throw StoreError(QStringLiteral("%1: controllo rete fallito: %2")
                             .arg(job.commandPath, failures.join(QStringLiteral("; "))));
    return {QStringLiteral("%1: %2, %3 host rispondono").arg(job.commandPath, RecordName(job)).arg(asked.size())};
}

QStringList KeepNetworkParameters(SimulatorStore &store, const ReceivedJob &job)
{
    const NetworkDescription &network = Network(store, job);
    // A scale may serve several departments, so its rows are collected over all lines first;
    // replacing the table line by line would keep only the last department.
    std::map<int, std::vector<HeldRow>> byScale;
    QStringList unserved;
    for (const ReceivedRecord &record : job.Records()) {
        const std::vector<int> scales = network.ScalesOfGroup(QString(), record.fields.first().toInt());
        // A department without scales does not fail the job; it is named at the end of the
        // message.
        if (scales.empty())
            unserved.append(record.fields.first());
        for (const int id : scales)
            byScale[id].push_back(HeldRow{record.fields.first(), record.fields});
    }
    std::vector<int> scales;
    for (const auto &[id, rows] : byScale) {
        store.ReplaceScaleTable(id, job.RecordCode(), rows);
        scales.push_back(id);
    }
    QString line = QStringLiteral("%1: %2, %3").arg(job.commandPath, RecordName(job), ScaleList(scales));
    if (!unserved.isEmpty())
        line += QStringLiteral("; reparti senza bilance: ") + unserved.join(QStringLiteral(", "));
    return {line};
}

QStringList KeepMachineDepartmentNames(SimulatorStore &store, const ReceivedJob &job)
{
    // Keyed by the second field, so a scale holds many names; the whole line is kept, host field
    // included.
    return KeepPerHost(store, job, [](const ReceivedRecord &record, const SimulatedScale &) {
        return HeldRow{record.fields.at(1), record.fields};
    });
}

QStringList KeepMachineDepartment(SimulatorStore &store, const ReceivedJob &job)
{
    return KeepPerHost(store, job, [&job](const ReceivedRecord &record, const SimulatedScale &scale) {
        // The last field says where the departments stand: "0" one digit a
        // slot in the first text, "1" two digits a slot in the second.
        const bool twoDigits = record.fields.at(3) == QLatin1String("1");
        // For slot 3 the two-digit form reads characters 8 and 9 (2 * 3 + 2), the other form
        // character 3. Slot 0 of the two-digit form starts at character 2, not 0.
        const QString department = twoDigits ? AtSlot(job, record, scale, 2, 2 * qsizetype(scale.slot) + 2, 2)
                                             : AtSlot(job, record, scale, 1, scale.slot, 1);
        // The fixed key leaves one row a scale: the last line for its host wins.
        return HeldRow{QStringLiteral("0"), {department}};
    });
}

QStringList KeepScrollMessage(SimulatorStore &store, const ReceivedJob &job)
{
    return KeepPerHost(store, job, [&job](const ReceivedRecord &record, const SimulatedScale &scale) {
        // On VELDRA scales the text is read one character further on: slot 0 reads character 1, on
        // the other families character 0.
        const qsizetype at = IsVeldra(scale) ? scale.slot + 1 : scale.slot;
        return HeldRow{QStringLiteral("0"), {AtSlot(job, record, scale, 1, at, 1)}};
    });
}

QStringList KeepTalon(SimulatorStore &store, const ReceivedJob &job)
{
    // No shift by family here: slot 4 reads character 4 on every scale.
    return KeepPerHost(store, job, [&job](const ReceivedRecord &record, const SimulatedScale &scale) {
        return HeldRow{QStringLiteral("0"), {AtSlot(job, record, scale, 1, scale.slot, 1)}};
    });
}

} // namespace vx::ScaleRecords
