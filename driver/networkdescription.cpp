/*
 * Turns the network file into simulated scales, groups and hosts, and answers which scales a group
 * code or a host reaches. Read splits the lines into groups with their machines, builds the map
 * from scale to host out of the groups coded above 900, then walks all groups again to make the
 * scales; the second walk needs that map complete, because a host group may stand anywhere in the
 * file. Scales are unique by number and kept in rising order, groups stay in file order.
 * ReadDefaults then spreads the default rows over each group's scales.
 */
#include "driver/networkdescription.h"

#include "driver/jobreader.h"
#include "platform/cp1252.h"
#include "platform/filenames.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace vx {

namespace {

const QString kNetworkFile = QStringLiteral("Network.ctl");
const QString kDefaultFile = QStringLiteral("Default.ctl");
constexpr int kHostGroupBase = 900;

const std::pair<const char *, const char *> kKeywords[] = {
    {"NRX314", "KL"}, {"NRT422", "T422"}, {"VEL", "VELDRA"}, {"ZT", "ZT"}};

QStringList Words(const QString &line)
{
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Being [[noreturn]], it lets callers go on without an else, as NumberAt does when it dereferences
// its value.
[[noreturn]] void Fail(const QString &file, int line, const QString &what)
{
    throw StoreError(QStringLiteral("%1, riga %2: %3").arg(file).arg(line).arg(what));
}

std::optional<int> Number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int NumberAt(const QString &file, int line, const QString &text)
{
    const auto value = Number(text);
    if (!value)
        Fail(file, line, QStringLiteral("\"%1\" non è un numero").arg(text));
    return *value;
}

// Keeps two cases apart: a missing file gives std::nullopt, which callers pass on as a normal
// answer, while a file that is there but fails in the reader throws the reader's message.
std::optional<QStringList> Lines(const QString &folder, const QString &name)
{
    if (!QFile::exists(platform::FileNames::resolve(folder, name)))
        return std::nullopt;
    JobReader reader(folder);
    auto lines = reader.ReadLines(name);
    if (!lines)
        throw StoreError(reader.Error());
    return lines;
}

// Model name -> family, from the keywords and the models of "drivers.def".
class Models
{
public:
    explicit Models(const QString &folder)
    {
        QFile file(platform::FileNames::resolve(folder, QStringLiteral("drivers.def")));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QString text = platform::Cp1252::decode(file.readAll());
        for (QString line : text.split(QLatin1Char('\n'))) {
            // Tabs become spaces because Words splits at spaces only; trimming also drops the CR
            // left by the split at LF.
            line = line.replace(QLatin1Char('\t'), QLatin1Char(' ')).trimmed();
            const QStringList words = Words(line);
            if (words.size() < 2 || line.startsWith(QLatin1Char('#')))
                continue;
            // Keeps a model only when its second word is a driver keyword: "ABC VEL" gives ABC the
            // family VELDRA. insert does not overwrite, so the first line for a model wins.
            if (const QString family = FromKeyword(words[1]); !family.isEmpty())
                m_models.insert({words[0].toUpper(), family});
        }
    }

    // Models from the file come before the keywords, and both are matched without regard to case.
    // An empty result means an unknown type, which ReadGroups refuses.
    QString FamilyOf(const QString &type) const
    {
        const auto model = m_models.find(type.toUpper());
        return model != m_models.end() ? model->second : FromKeyword(type);
    }

private:
    static QString FromKeyword(const QString &keyword)
    {
        for (const auto &[word, family] : kKeywords) {
            if (keyword.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(family);
        }
        return QString();
    }

    std::map<QString, QString> m_models;
};

struct MachineLine
{
    int lineNumber = 0;
    int scale = 0;
    bool host = false;
    int slave = 0;  // the slave line's last number
    QString link;
    QString address;
};

struct ReadGroup
{
    ScaleGroup group;
    std::vector<MachineLine> machines;
};

MachineLine HostLine(const QString &line, int number)
{
    const QStringList words = Words(line);
    if (words.size() < 8 || (words.last() != QLatin1String("ON") && words.last() != QLatin1String("OFF"))
        || (words[words.size() - 2] != QLatin1String("YES") && words[words.size() - 2] != QLatin1String("NO")))
        Fail(kNetworkFile, number, QStringLiteral("riga host senza le due parole finali"));
    MachineLine machine{number, NumberAt(kNetworkFile, number, words[0]), true, 0, QString(), QString()};
    const QString &link = words[4];
    // The words of each link before the two closing ones.
    const qsizetype needed = link == QLatin1String("SER") ? 8 : link == QLatin1String("MODEM") ? 6 : 7;
    // DUNTCP is left out of the count because its quoted name may hold spaces, and so any number
    // of words; for the same reason the name is matched on the whole line below. For links with
    // two address words the count, 7 + 2 = 9, also guarantees that words[6] exists.
    if (link != QLatin1String("DUNTCP") && words.size() != needed + 2)
        Fail(kNetworkFile, number, QStringLiteral("collegamento %1 di %2 parole").arg(link).arg(words.size()));
    if (link == QLatin1String("SER") || link == QLatin1String("MODEM")) {
        machine.link = link == QLatin1String("SER") ? link : QStringLiteral("MDM");
        machine.address = words[5];
    } else if (link == QLatin1String("DUNTCP")) {
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
        const QRegularExpressionMatch match = quoted.match(line);
        if (!match.hasMatch())
            Fail(kNetworkFile, number, QStringLiteral("manca il nome della connessione tra virgolette"));
        machine.link = QStringLiteral("MDM");
        machine.address = match.captured(1);
    } else {
        machine.link = link;
        machine.address = words[5] + QLatin1Char(':') + words[6];
    }
    return machine;
}

std::vector<ReadGroup> ReadGroups(const QStringList &lines, const Models &models)
{
    std::vector<ReadGroup> groups;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i) + 1;
        const QString &line = lines[i];
        const QStringList words = Words(line);
        if (words.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            // The # must touch the number: "#3 VEL 12 0" has four words, "# 3 VEL 12 0" has five
            // and is refused.
            if (words.size() != 4)
                Fail(kNetworkFile, number, QStringLiteral("intestazione di gruppo di %1 parole invece di 4").arg(words.size()));
            ScaleGroup group;
            group.number = NumberAt(kNetworkFile, number, words[0].mid(1));
            group.family = models.FamilyOf(words[1]);
            if (group.family.isEmpty())
                Fail(kNetworkFile, number, QStringLiteral("modello di bilancia \"%1\" sconosciuto").arg(words[1]));
            group.code = NumberAt(kNetworkFile, number, words[2]);
            group.second = NumberAt(kNetworkFile, number, words[3]);
            groups.push_back(ReadGroup{group, {}});
            continue;
        }
        if (groups.empty())
            Fail(kNetworkFile, number, QStringLiteral("riga fuori da un gruppo"));
        if (words.size() > 1 && words[1] == QLatin1String("HOST")) {
            groups.back().machines.push_back(HostLine(line, number));
        } else if (words.size() == 4 && words[1] == QLatin1String("SLAVE")) {
            // The third word of a slave line is not read; Read finds the host through the group's
            // lead machine.
            groups.back().machines.push_back(MachineLine{number, NumberAt(kNetworkFile, number, words[0]), false,
                                                         NumberAt(kNetworkFile, number, words[3]), QString(),
                                                         QString()});
        } else {
            Fail(kNetworkFile, number, QStringLiteral("riga non riconosciuta"));
        }
    }
    return groups;
}

} // namespace

std::optional<NetworkDescription> NetworkDescription::Read(const QString &folder)
{
    const auto lines = Lines(folder, kNetworkFile);
    if (!lines)
        return std::nullopt;
    const std::vector<ReadGroup> groups = ReadGroups(*lines, Models(folder));

    // The hosts: a host group names the host machine, or every T422 machine.
    std::map<int, int> hostOf;  // scale -> host
    std::map<int, int> slotOf;  // T422 machine -> its place in the host group
    // First pass, host groups only. With code 903, host lines for scales 11 and 12 give both the
    // host 3 and the places 0 and 1. Slave lines are passed over, since they take the host of
    // their lead machine. A machine listed in two host groups keeps the later one.
    for (const ReadGroup &read : groups) {
        if (read.group.code <= kHostGroupBase)
            continue;
        const int host = read.group.code - kHostGroupBase;
        int place = 0;
        for (const MachineLine &machine : read.machines) {
            if (!machine.host)
                continue;
            hostOf[machine.scale] = host;
            slotOf[machine.scale] = place++;
        }
    }

    NetworkDescription network;
    std::map<int, SimulatedScale> scales;
    // Counts per host across all groups, so ZT slaves of one host get 1, 2, 3 in the order they
    // first appear, even when they stand in different groups.
    std::map<int, int> ztSlaves;  // host -> slaves met so far
    for (const ReadGroup &read : groups) {
        ScaleGroup group = read.group;
        const bool t422 = group.family == QLatin1String("T422");
        std::optional<int> lead;  // the host machine the group's slaves stand behind
        for (const MachineLine &machine : read.machines) {
            // In a T422 group every host line becomes the new lead; in the other families the
            // first one stays lead for the whole group.
            if (machine.host && (t422 || !lead))
                lead = machine.scale;
            // A host machine is looked up by its own number, a slave by its lead's. A slave line
            // before any host line has no lead and fails like a machine missing from the host
            // groups.
            const auto host = lead ? hostOf.find(machine.host ? machine.scale : *lead) : hostOf.end();
            if (host == hostOf.end())
                Fail(kNetworkFile, machine.lineNumber,
                     QStringLiteral("la bilancia %1 non appartiene a nessun gruppo host").arg(machine.scale));
            SimulatedScale scale{machine.scale, group.family, host->second, 0, machine.link, machine.address};
            if (machine.host && t422)
                scale.slot = slotOf[machine.scale];
            if (!machine.host) {
                // at() finds the lead, because it was inserted when its own host line passed
                // through this loop. The slave copies link and address from it, as slave lines
                // carry none.
                const SimulatedScale &hostMachine = scales.at(*lead);
                scale.link = hostMachine.link;
                scale.address = hostMachine.address;
                // The same slave can be listed in several groups. KL and VELDRA take the slot from
                // the slave number on the line; the counted families must reuse the known slot, or
                // the counter would move on and leave a gap.
                if (group.family == QLatin1String("KL"))
                    scale.slot = machine.slave;
                else if (group.family == QLatin1String("VELDRA"))
                    scale.slot = machine.slave - 1;
                else if (const auto known = scales.find(machine.scale); known != scales.end())
                    scale.slot = known->second.slot;
                else
                    scale.slot = ++ztSlaves[scale.host];
            }
            // insert keeps the first entry of a scale, with its slot, link and address; later
            // lines may repeat the scale but must agree on family and host.
            const auto [at, added] = scales.insert({scale.id, scale});
            if (!added && (at->second.family != scale.family || at->second.host != scale.host))
                Fail(kNetworkFile, machine.lineNumber,
                     QStringLiteral("la bilancia %1 compare in due host").arg(machine.scale));
            if (std::find(group.scales.begin(), group.scales.end(), scale.id) == group.scales.end())
                group.scales.push_back(scale.id);
        }
        network.m_groups.push_back(group);
    }
    for (const auto &[id, scale] : scales)
        network.m_scales.push_back(scale);
    return network;
}

const SimulatedScale *NetworkDescription::Scale(int id) const
{
    for (const SimulatedScale &scale : m_scales) {
        if (scale.id == id)
            return &scale;
    }
    return nullptr;
}

int AllDepartmentsCode(const QString &family)
{
    return family == QLatin1String("VELDRA") ? 898 : 900;
}

// The set removes duplicates between the two loops and sorts the numbers. With an empty family
// each scale is tested against its own family's number, so 898 takes the VELDRA scales and 900
// those of the other families; groups that carry the same code are added in either case.
std::vector<int> NetworkDescription::ScalesOfGroup(const QString &family, int code) const
{
    std::set<int> ids;
    for (const SimulatedScale &scale : m_scales) {
        if ((family.isEmpty() || scale.family == family) && code == AllDepartmentsCode(scale.family))
            ids.insert(scale.id);
    }
    for (const ScaleGroup &group : m_groups) {
        if ((family.isEmpty() || group.family == family) && group.code == code)
            ids.insert(group.scales.begin(), group.scales.end());
    }
    return {ids.begin(), ids.end()};
}

std::vector<int> NetworkDescription::ScalesOfHost(int host) const
{
    std::vector<int> ids;
    for (const SimulatedScale &scale : m_scales) {
        if (scale.host == host)
            ids.push_back(scale.id);
    }
    return ids;
}

const ScaleGroup *NetworkDescription::Group(int number) const
{
    for (const ScaleGroup &group : m_groups) {
        if (group.number == number)
            return &group;
    }
    return nullptr;
}

std::optional<std::map<int, std::vector<HeldRow>>> NetworkDescription::ReadDefaults(const QString &folder) const
{
    const auto lines = Lines(folder, kDefaultFile);
    if (!lines)
        return std::nullopt;
    std::map<int, std::map<QString, QStringList>> byScale;
    // Gives every scale an entry, so one without defaults appears in the result with an empty list
    // rather than not at all.
    for (const SimulatedScale &scale : m_scales)
        byScale[scale.id];
    const ScaleGroup *group = nullptr;
    bool inBlock = false;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const int number = int(i) + 1;
        const QString &line = lines->at(i);
        if (line.isEmpty()) {
            inBlock = false;
            continue;
        }
        // The first line after an empty one, or at the top, must be "#" and a number alone. Unlike
        // in the network file, a "#" line inside a block opens no group and fails as a row.
        if (!inBlock) {
            if (!line.startsWith(QLatin1Char('#')))
                Fail(kDefaultFile, number, QStringLiteral("manca il nome del gruppo"));
            group = Group(NumberAt(kDefaultFile, number, line.mid(1)));
            inBlock = true;
            continue;
        }
        const QStringList words = Words(line);
        if (words.size() != 3 || !Number(words[0])
            || (words[1] != QLatin1String("NUMERIC") && words[1] != QLatin1String("FLAG")))
            Fail(kDefaultFile, number, QStringLiteral("riga \"%1\" non valida").arg(line));
        // Rows of an unknown group are still checked for form before they are dropped.
        if (!group)
            continue;
        for (const int scale : group->scales)
            byScale[scale][words[0]] = words;
    }
    std::map<int, std::vector<HeldRow>> rows;
    // Both maps are ordered, scales by number but keywords as text, so keyword 10 comes before 9.
    for (const auto &[scale, defaults] : byScale) {
        std::vector<HeldRow> &held = rows[scale];
        for (const auto &[keyword, fields] : defaults)
            held.push_back(HeldRow{keyword, fields});
    }
    return rows;
}

} // namespace vx
