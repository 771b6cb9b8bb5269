/*
 * Turns the network and department tables into the driver's two descriptions through writer
 * objects that collect entries and take effect at Commit. BuildNetwork walks the scale families,
 * lists each family's linked scales sorted by network, and brackets the scales of one network
 * between an open and a close call. The link data in the open call comes from readMaster, which
 * refuses a network whose model name or port cannot be used. BuildDefaults walks the departments
 * and passes twelve texts for each. Errors are thrown before Commit is reached, so a half
 * collected description is not committed. Two small lookups answer whether a family is in use and
 * under which number.
 */
#include "ulvo95/transmission/networkrebuild.h"

#include "resources/strings/ids/fieldchecks.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740default.h"
#include "rq740ol/rq740network.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/transmission/networkstore.h"

#include <QSqlQuery>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>

namespace ulvo::transmission {

namespace {

using namespace ulvo::strings::fieldchecks;
using namespace ulvo::strings::transmission;

// The scales of every network with the store department their machine
// department is linked to; unlinked scales are not described.
const NamedQuery kViews[] = {
    {"qryNetwork_Machines",
     "SELECT s.IdHostRete, s.IdScale, s.IdSlave, rr.CodReparto, s.IdReparto_Scale, r.CodGroupScale "
     "FROM \"Rete-Scale\" s "
     "JOIN Rete r ON r.IdHostRete = s.IdHostRete "
     "JOIN \"Rete-Reparto\" rr ON rr.IdHostrete = s.IdHostRete AND rr.IdReparto_Scale = s.IdReparto_Scale"},
};

// BuildNetwork and readMaster read their columns by position, so a change in those SELECT lists
// has to be made in the value() calls too. BuildDefaults reads by column name, through kDefaults.
// The ORDER BY of the first query is a precondition of BuildNetwork, which detects a new network
// by a change of host number between neighbouring rows.
const NamedQuery kQueries[] = {
    // One network after the other; within one, a machine department's scales together.
    {"qryNetwork_MachinesOfFamily",
     "SELECT IdHostRete, IdScale, IdSlave, CodReparto, IdReparto_Scale FROM qryNetwork_Machines "
     "WHERE CodGroupScale = :CodGroupScale ORDER BY IdHostRete, IdReparto_Scale, IdSlave, IdScale"},
    // The master: the scale of slot 0, else the first with the master role, else the first.
    {"qryNetwork_Master",
     "SELECT r.IdHostRete, s.IdScale, r.TypeRete, r.Com, r.BAUD, r.ECHO, r.IPAdd, r.IDPort, "
     "sv.DesTipoScale, r.\"Transaction\", r.DataSecurity "
     "FROM Rete r JOIN \"Rete-Scale\" s ON s.IdHostRete = r.IdHostRete "
     "LEFT JOIN Services sv ON sv.CodTipoScale = r.CodTipoScale "
     "WHERE r.IdHostRete = :IdHostRete "
     "ORDER BY CASE WHEN s.IdSlave = 0 THEN 0 WHEN s.\"master-slave\" = 0 THEN 1 ELSE 2 END, s.IdSlave LIMIT 1"},
    {"qryNetwork_GroupScale", "SELECT NumGroupScale FROM GroupScale WHERE CodGroupScale = :CodGroupScale"},
    // The departments linked to some network, with their twelve defaults.
    {"serRepartiPerDefault",
     "SELECT CodReparto, fFormEtich, CodFormEtich, fCliche, CodCliche, fSecMes, CodSecMes, "
     "fMesPromo, CodMesPromo, fTabIva1, CodTabIva1, fTabIva2, CodTabIva2, fTabBarCode, CodTabBarCode, "
     "fTabTara, CodTabTara, fTipoData1, CodTipoData1, fDurata1, CodDurata1, fTipoData2, CodTipoData2, "
     "fDurata2, CodDurata2 FROM Reparto "
     "WHERE CodReparto IN (SELECT rr.CodReparto FROM \"Rete-Reparto\" rr "
     "JOIN Rete r ON r.IdHostRete = rr.IdHostrete) ORDER BY CodReparto"},
    // A family in use and its number, over the links of its networks.
    {"qryIsGroupUsed",
     "SELECT COUNT(*) AS IsGroup FROM \"Rete-Reparto\" rr JOIN Rete r ON r.IdHostRete = rr.IdHostrete "
     "JOIN Reparto rp ON rp.CodReparto = rr.CodReparto WHERE r.CodGroupScale = :CodGroupScale"},
    {"qryGetNumGroupScale",
     "SELECT g.NumGroupScale FROM GroupScale g WHERE g.CodGroupScale = :CodGroupScale "
     "AND EXISTS (SELECT 1 FROM \"Rete-Reparto\" rr JOIN Rete r ON r.IdHostRete = rr.IdHostrete "
     "JOIN Reparto rp ON rp.CodReparto = rr.CodReparto WHERE r.CodGroupScale = g.CodGroupScale)"},
};

// Hands back the query executed but not yet on a row: the caller has to call next() before reading
// a value. It fits statements whose one placeholder is :CodGroupScale.
QSqlQuery runFamilyQuery(Database &db, const QString &name, rq740ol::ScaleFamily family)
{
    QSqlQuery q = db.prepare(name);
    q.bindValue(QStringLiteral(":CodGroupScale"), stored(family));
    Database::exec(q, name);
    return q;
}

// One network's row joined with its master scale, in the form the open calls take. The link fields
// stay text, as they are stored.
struct MasterLink
{
    int host = 0;
    int scale = 0;
    QString typeRete, com, baud, echo, ipAdd, idPort, model;
    bool transaction = false;
    bool dataSecurity = false;
};

// Fetches the single row that the LIMIT 1 of the query leaves after ranking the network's scales.
// The ranking looks at all scales of the network, linked to a department or not, so the master
// named in the open call need not be among the machines added later.
MasterLink readMaster(Database &db, int host)
{
    const QString name = QStringLiteral("qryNetwork_Master");
    QSqlQuery q = db.prepare(name);
    q.bindValue(QStringLiteral(":IdHostRete"), host);
    Database::exec(q, name);
    if (!q.next())
        throw Error(LoadResString(kStrNoMaster).arg(host));
    MasterLink m;
    m.host = q.value(0).toInt();
    m.scale = q.value(1).toInt();
    m.typeRete = q.value(2).toString();
    m.com = q.value(3).toString();
    m.baud = q.value(4).toString();
    m.echo = q.value(5).toString();
    m.ipAdd = q.value(6).toString();
    m.idPort = q.value(7).toString();
    m.model = q.value(8).toString();
    m.transaction = q.value(9).toInt() != 0;
    m.dataSecurity = q.value(10).toInt() != 0;
    // The model name comes through a LEFT JOIN, so a type code without a Services row arrives here
    // as NULL, which reads as empty text and is refused along with a blank name.
    if (m.model.trimmed().isEmpty())
        throw Error(LoadResString(kStrNoModelName).arg(host));
    // A port the driver cannot dial is not written: the user mends it first.
    if (const QString refused = NetworkStore::PortRefusal(m.typeRete, m.idPort); !refused.isEmpty())
        throw Error(LoadResString(kStrNetworkRefused).arg(QString::number(host), refused));
    return m;
}

// One linked scale. BuildNetwork fills it by brace list, so the order of the members has to stay
// that of the columns selected by qryNetwork_MachinesOfFamily.
struct Machine
{
    int host, scale, slave, department, machineDepartment;
};

// The writer's three calls of one family; the table of the rebuild in code.
void open(rq740ol::Rq740NetWork &w, rq740ol::ScaleFamily family, const MasterLink &m, int numGroup, int firstDepartment)
{
    // The T422 call takes the department of the network's first machine, because add() passes no
    // department for that family. The families that take departments per machine get them there
    // instead. ZT goes through the default branch.
    switch (family) {
    case rq740ol::ScaleFamily::KL:
        w.OpenNetworkKl(m.host, m.scale, m.typeRete, m.com, m.baud, m.echo, m.ipAdd, m.idPort, m.model, numGroup,
                        m.transaction, m.dataSecurity);
        break;
    case rq740ol::ScaleFamily::T422:
        w.OpenNetworkT422(m.host, m.scale, m.typeRete, m.com, m.baud, m.echo, m.ipAdd, m.idPort, m.model, numGroup,
                          firstDepartment, m.transaction, m.dataSecurity);
        break;
    case rq740ol::ScaleFamily::VELDRA:
        w.OpenNetworkVELDRA(m.host, m.scale, m.typeRete, m.com, m.baud, m.echo, m.ipAdd, m.idPort, m.model,
                            numGroup, 0, 0, m.transaction, m.dataSecurity);
        break;
    default:
        w.OpenNetworkZT(m.host, m.scale, m.typeRete, m.com, m.baud, m.echo, m.ipAdd, m.idPort, m.model, numGroup, 0,
                        0, m.transaction, m.dataSecurity);
        break;
    }
}

// Has to run between open() and close() of the same family, since the writer has a separate set of
// calls for each.
void add(rq740ol::Rq740NetWork &w, rq740ol::ScaleFamily family, const Machine &m)
{
    switch (family) {
    case rq740ol::ScaleFamily::KL: w.AddMachineKl(m.scale, m.slave, m.department, m.machineDepartment); break;
    case rq740ol::ScaleFamily::T422: w.AddMachineT422(m.scale, m.slave); break;
    case rq740ol::ScaleFamily::VELDRA: w.AddMachineVELDRA2(m.scale, m.slave, m.department, m.machineDepartment); break;
    default: w.AddMachineZT(m.scale, m.slave, m.department, m.machineDepartment); break;
    }
}

void close(rq740ol::Rq740NetWork &w, rq740ol::ScaleFamily family)
{
    switch (family) {
    case rq740ol::ScaleFamily::KL: w.CloseNetworkKl(); break;
    case rq740ol::ScaleFamily::T422: w.CloseNetworkT422(); break;
    case rq740ol::ScaleFamily::VELDRA: w.CloseNetworkVELDRA(); break;
    default: w.CloseNetworkZT(); break;
    }
}

// A missing row and a NULL number are both refused, because toInt() would turn either into 0 and
// the open call would carry that as a real group number.
int groupNumber(Database &db, rq740ol::ScaleFamily family)
{
    const QString name = QStringLiteral("qryNetwork_GroupScale");
    QSqlQuery q = runFamilyQuery(db, name, family);
    if (!q.next() || q.value(0).isNull())
        throw Error(LoadResString(kStrNoGroupNumber).arg(stored(family)));
    return q.value(0).toInt();
}

// The twelve default pairs in the order AddDefault takes them: flag column, code column.
constexpr std::array<std::pair<const char *, const char *>, 12> kDefaults{{
    {"fFormEtich", "CodFormEtich"}, {"fCliche", "CodCliche"},     {"fSecMes", "CodSecMes"},
    {"fMesPromo", "CodMesPromo"},   {"fTabIva1", "CodTabIva1"},   {"fTabIva2", "CodTabIva2"},
    {"fTabBarCode", "CodTabBarCode"}, {"fTabTara", "CodTabTara"}, {"fTipoData1", "CodTipoData1"},
    {"fDurata1", "CodDurata1"},     {"fTipoData2", "CodTipoData2"}, {"fDurata2", "CodDurata2"},
}};

} // namespace

std::span<const NamedQuery> networkQueries()
{
    return kQueries;
}

std::span<const NamedQuery> networkViews()
{
    return kViews;
}

// Makes one pass per family with a control break on the host number. Hosts 3, 3, 7 give open 3,
// add, add, close, open 7, add, close. The single writer is shared by the families and committed
// once at the end, so an error in a later family also holds back what the earlier ones collected.
void BuildNetwork(Database &db)
{
    std::unique_ptr<rq740ol::Rq740NetWork> writer;  // created at the first network: nothing to write, nothing touched
    using rq740ol::ScaleFamily;
    for (ScaleFamily family : {ScaleFamily::KL, ScaleFamily::T422, ScaleFamily::VELDRA, ScaleFamily::ZT}) {
        QSqlQuery q = runFamilyQuery(db, QStringLiteral("qryNetwork_MachinesOfFamily"), family);
        // The rows are copied out first, so the result is read to its end before the group number
        // and master queries run on the same database.
        std::vector<Machine> machines;
        while (q.next())
            machines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                                q.value(4).toInt()});
        // A family without linked scales is passed over before its group number is asked for, so a
        // missing GroupScale row matters just for families that have something to write.
        if (machines.empty())
            continue;
        const int numGroup = groupNumber(db, family);
        if (!writer)
            writer = std::make_unique<rq740ol::Rq740NetWork>();
        std::optional<int> previous;
        for (const Machine &m : machines) {
            // An empty optional differs from every host number, so the first machine opens its
            // network without a close before it.
            if (previous != m.host) {
                if (previous)
                    close(*writer, family);
                open(*writer, family, readMaster(db, m.host), numGroup, m.department);
                previous = m.host;
            }
            add(*writer, family, m);
        }
        // The loop closes a network when the next one begins, which leaves the last one open. The
        // list is not empty here, so there is one to close.
        close(*writer, family);
    }
    if (writer)
        writer->Commit();
}

// Builds one entry per row in the order of the query. The writer is created at the first
// department that passes its checks and committed after the last, so a refused department leaves
// the entries before it uncommitted.
void BuildDefaults(Database &db)
{
    const QString name = QStringLiteral("serRepartiPerDefault");
    QSqlQuery q = db.prepare(name);
    Database::exec(q, name);
    std::unique_ptr<rq740ol::Rq740Default> writer;
    while (q.next()) {
        const int department = q.value(QStringLiteral("CodReparto")).toInt();
        // Declared inside the loop so that each department starts with twelve empty texts; a
        // default with its flag off then stays empty instead of keeping the code of the department
        // before.
        std::array<QString, 12> texts;
        for (std::size_t i = 0; i < kDefaults.size(); ++i) {
            // A NULL flag converts to 0 and counts as off. The code column is not looked at in
            // that case, so a leftover code there does no harm.
            if (q.value(QString::fromLatin1(kDefaults[i].first)).toInt() == 0)
                continue;
            const QVariant code = q.value(QString::fromLatin1(kDefaults[i].second));
            texts[i] = code.toString().trimmed();
            if (code.isNull() || texts[i].isEmpty())
                throw Error(LoadResString(kStrDefaultWithoutCode)
                                .arg(department)
                                .arg(QString::fromLatin1(kDefaults[i].second)));
        }
        if (!writer)
            writer = std::make_unique<rq740ol::Rq740Default>();
        // The index in texts is the index in kDefaults, so texts[2] is CodSecMes. Reordering that
        // table would silently move codes to other arguments.
        writer->AddDefault(department, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6],
                           texts[7], texts[8], texts[9], texts[10], texts[11]);
    }
    if (writer)
        writer->Commit();
}

// The COUNT yields a row even when nothing matches, so an unused family gives 0 and false.
bool IsGroupUsed(Database &db, rq740ol::ScaleFamily family)
{
    const QString name = QStringLiteral("qryIsGroupUsed");
    QSqlQuery q = db.prepare(name);
    q.bindValue(QStringLiteral(":CodGroupScale"), stored(family));
    return Database::scalar(q, name).toInt() > 0;
}

// The EXISTS in the query drops the row of a family that is not in use; the result then has no
// number, and the conversion to int makes that 0.
int GetNumGroupScale(Database &db, rq740ol::ScaleFamily family)
{
    const QString name = QStringLiteral("qryGetNumGroupScale");
    QSqlQuery q = db.prepare(name);
    q.bindValue(QStringLiteral(":CodGroupScale"), stored(family));
    return Database::scalar(q, name).toInt();
}

} // namespace ulvo::transmission
