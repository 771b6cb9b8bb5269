/*
 * Reads the network, scale and department tables and hands them to the sender's record classes as
 * department names, per-scale digit lists and department parameters. Four of the senders go
 * through walk, which groups the sorted rows by network and calls a start, a row and an end step;
 * the parameters go out as one list for all departments. A scale or department that has no place
 * in its list is logged and left out while the rest is still sent. SendDepartmentConfiguration
 * runs all five between NewCommand and ExecCommand and logs one result.
 */
#include "ulvo95/transmission/departmentconfig.h"

#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/networkparameters_50.h"
#include "rq740ol/rq740assmacdept_71.h"
#include "rq740ol/rq740assscroll_64.h"
#include "rq740ol/rq740asstalon_66.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740macdept_44.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/transmissionlog.h"
#include "ulvo95/transmission/networkrebuild.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <memory>

namespace ulvo::transmission {

namespace {

using rq740ol::ScaleFamily;

// Each job number is also loaded as a string resource to name its log entry, so a string with that
// id must exist.
constexpr int kJobConfiguration = 11;
constexpr int kJobScroll = 38;
constexpr int kJobTalon = 40;
constexpr int kJobAssignMacDept = 41;
constexpr int kJobMacDept = 42;
constexpr int kJobNetworkParams = 86;
using namespace ulvo::strings::transmission;

// Taken when the department's shelf life is null or blank; a stored 0 stays 0.
constexpr int kShelfLifeDefault = 30;

// Every linked scale, with the store department its machine department serves.
const NamedQuery kQueries[] = {
    {"qryTxReparto_Caratteristiche",
     "SELECT s.IdHostRete, r.CodGroupScale, s.IdSlave, s.IdReparto_Scale, rp.CodMesPub, s.IdScale "
     "FROM \"Rete-Scale\" s JOIN Rete r ON r.IdHostRete = s.IdHostRete "
     "JOIN \"Rete-Reparto\" rr ON rr.IdHostrete = s.IdHostRete AND rr.IdReparto_Scale = s.IdReparto_Scale "
     "JOIN Reparto rp ON rp.CodReparto = rr.CodReparto "
     "ORDER BY s.IdHostRete, s.IdSlave, s.IdScale"},
    {"qryTxReparto_Caratteristiche_KL",
     "SELECT s.IdHostRete, r.CodGroupScale, s.IdSlave, rp.TALON, s.IdScale "
     "FROM \"Rete-Scale\" s JOIN Rete r ON r.IdHostRete = s.IdHostRete "
     "JOIN \"Rete-Reparto\" rr ON rr.IdHostrete = s.IdHostRete AND rr.IdReparto_Scale = s.IdReparto_Scale "
     "JOIN Reparto rp ON rp.CodReparto = rr.CodReparto "
     "WHERE r.CodGroupScale = 0 ORDER BY s.IdHostRete, s.IdSlave, s.IdScale"},
    // Machine departments with a number (not -1) of the families that name them.
    {"qryTxReparto_NomeRep",
     "SELECT DISTINCT r.CodGroupScale, rr.IdHostrete AS IdHostRete, rr.IdReparto_Scale, rp.DesReparto "
     "FROM \"Rete-Reparto\" rr JOIN Rete r ON r.IdHostRete = rr.IdHostrete "
     "JOIN Reparto rp ON rp.CodReparto = rr.CodReparto "
     "WHERE r.CodGroupScale IN (0, 1, 2) AND rr.IdReparto_Scale >= 0 "
     "ORDER BY rr.IdHostrete, rr.IdReparto_Scale"},
    {"qryTxReparto_Parameters",
     "SELECT CodReparto, fCarcassaOnLine, fCarcassaReceipt, fCarcassaCounter, CarcassaShelfLife FROM Reparto "
     "WHERE CodReparto IN (SELECT rr.CodReparto FROM \"Rete-Reparto\" rr "
     "JOIN Rete r ON r.IdHostRete = rr.IdHostrete) ORDER BY CodReparto"},
};

// The rows can be read once and only forwards, which is all walk needs. The mode is set before the
// query runs, as Qt requires.
QSqlQuery open(Database &db, const char *query)
{
    const QString name = QString::fromLatin1(query);
    QSqlQuery q = db.prepare(name);
    q.setForwardOnly(true);
    Database::exec(q, name);
    return q;
}

QString now()
{
    return rq740ol::LogStamp();
}

// A scale left out of a list, told in the sender's own log.
void logLeftOut(Database &db, int job, const QString &text)
{
    ulvo::WriteLog(db, true, now(), LoadResString(job), text + QStringLiteral("\r\n"));
}

void logValue(Database &db, int job, int host, int scale, int slot, const QString &value)
{
    logLeftOut(db, job, LoadResString(kStrValueOutOfList).arg(host).arg(scale).arg(slot).arg(value));
}

// Writes text into list at the 1-based position, when it fits whole.
bool place(QString &list, qsizetype position, const QString &text)
{
    // In a list of 32, one digit at position 32 fits and at 33 does not. The replaced stretch is
    // as long as the text, so the list keeps its length; on false it is unchanged.
    if (position < 1 || position - 1 + text.size() > list.size())
        return false;
    list.replace(position - 1, text.size(), text);
    return true;
}

// The family of the row's network.
ScaleFamily familyOf(const QSqlQuery &q)
{
    return rq740ol::scaleFamilyOf(q.value(QStringLiteral("CodGroupScale")).toInt());
}

// The per-network walk: rows of one network are adjacent; start, row and end
// steps as the sender gives them.
void walk(QSqlQuery &q, const std::function<void(int host, ScaleFamily family)> &start,
          const std::function<void()> &row, const std::function<void(int host)> &end)
{
    // The query must have been run but not advanced, as this call moves to the first row. An empty
    // result calls none of the steps. The rows must come sorted by network, or one network would
    // be started and ended twice.
    bool more = q.next();
    while (more) {
        const int host = q.value(QStringLiteral("IdHostRete")).toInt();
        start(host, familyOf(q));
        do {
            row();
            // The query moves on before the networks are compared, so when the end step runs it
            // already stands on the next network's row or past the last. That is why the end step
            // is given the host and must not read the query.
            more = q.next();
        } while (more && q.value(QStringLiteral("IdHostRete")).toInt() == host);
        end(host);
    }
}

// Per network a list of 32 digits, one per scale: the column's value at
// slot + 1 for a KL scale, at slot + 2 for a VELDRA one (withVeldra), "0"
// elsewhere; a value or slot without a place leaves the scale out.
void digitLists(Database &db, QSqlQuery &q, int job, const QString &column, bool withVeldra,
                const std::function<void(int host, const QString &list)> &addLine)
{
    // Refilled with zeros by the start step, so no digit carries over from one network to the
    // next.
    QString list;
    walk(
        q, [&](int, ScaleFamily) { list = QString(32, QLatin1Char('0')); },
        [&] {
            // A scale of another family is passed over without a log entry, yet its network still
            // gets its line from the end step, with zeros in it.
            const ScaleFamily family = familyOf(q);
            if (family != ScaleFamily::KL && !(withVeldra && family == ScaleFamily::VELDRA))
                return;
            const int slot = q.value(QStringLiteral("IdSlave")).toInt();
            const int value = q.value(column).toInt();
            // KL slot 0 fills position 1 and slot 31 position 32; VELDRA slot 0 fills position 2
            // and slot 30 position 32.
            const qsizetype position = family == ScaleFamily::KL ? slot + 1 : slot + 2;
            // The value must be a single digit, since 10 would spill into the next scale's
            // position. A negative slot needs its own test: VELDRA slot -1 would come out at
            // position 1, which place accepts.
            if (value < 0 || value > 9 || slot < 0 || !place(list, position, QString::number(value)))
                logValue(db, job, q.value(QStringLiteral("IdHostRete")).toInt(), q.value(QStringLiteral("IdScale")).toInt(),
                         slot, QString::number(value));
        },
        [&](int host) { addLine(host, list); });
}

// Writes an entry only for iAct 1. With 0, as SendDepartmentConfiguration passes it, the outcome
// is logged once for the whole run.
template <class Record>
void logRun(Database &db, const Record &record, int job, int iAct)
{
    if (iAct == 1)
        ulvo::WriteLog(db, record.IsError(), record.DateLog(), LoadResString(job), record.MessageLog());
}

} // namespace

std::span<const NamedQuery> configurationQueries()
{
    return kQueries;
}

// Each network gets its own list: NewMacDept opens it, AddMacDept fills it and UpdateMacDept
// closes it before the next begins. SendMacDept follows once, after the last network.
void SendMacDept(Database &db, int fMode, int iAct)
{
    QSqlQuery q = open(db, "qryTxReparto_NomeRep");
    rq740ol::Rq740MacDept_44 record;
    record.OpenMacDept(fMode);
    int count = 0;
    walk(
        q,
        [&](int host, ScaleFamily family) {
            // Shared by the steps: the start step sets the highest department number of this
            // network and the row step tests against it.
            count = family == ScaleFamily::VELDRA ? 99 : 9;
            record.NewMacDept(host, 0, count);
        },
        [&] {
            const int department = q.value(QStringLiteral("IdReparto_Scale")).toInt();
            // Only the upper end is tested, because the query selects numbers from 0 up.
            // Department 12 is listed for VELDRA, but logged and left out for the other families,
            // whose list ends at 9.
            if (department > count) {
                logLeftOut(db, kJobMacDept, LoadResString(kStrDepartmentOutOfList)
                                            .arg(q.value(QStringLiteral("IdHostRete")).toInt())
                                            .arg(department)
                                            .arg(count));
                return;
            }
            record.AddMacDept(department, q.value(QStringLiteral("DesReparto")).toString());
        },
        [&](int) { record.UpdateMacDept(); });
    record.SendMacDept(iAct);
    logRun(db, record, kJobMacDept, iAct);
}

// Uses one 64-character buffer for both layouts, one digit per KL scale and two per VELDRA scale;
// the family passed with the list tells which layout it holds.
void SendAssignMacDept(Database &db, int fMode, int iAct)
{
    QSqlQuery q = open(db, "qryTxReparto_Caratteristiche");
    rq740ol::Rq740AssMacDept_71 record;
    record.OpenAssignMacDept(fMode);
    QString list;
    ScaleFamily networkFamily = ScaleFamily::KL;
    walk(
        q,
        [&](int, ScaleFamily family) {
            list = QString(64, QLatin1Char('0'));
            // Kept from the start step because the query has already left this network when the
            // end step needs the family.
            networkFamily = family;
        },
        [&] {
            const ScaleFamily family = familyOf(q);
            if (family != ScaleFamily::KL && family != ScaleFamily::VELDRA)
                return;
            const int slot = q.value(QStringLiteral("IdSlave")).toInt();
            const int department = q.value(QStringLiteral("IdReparto_Scale")).toInt();
            // One digit at slot + 1 for KL (only the first 32 are sent), two at 2 slot + 3 for VELDRA.
            const bool kl = family == ScaleFamily::KL;
            const int highest = kl ? 9 : 99;
            // KL slot 3 with department 5 puts "5" at position 4; VELDRA slot 3 with department 7
            // puts "07" at positions 9 and 10. VELDRA slot 30 takes positions 63 and 64, the last
            // pair.
            const qsizetype position = kl ? slot + 1 : 2 * qsizetype(slot) + 3;
            const QString digits = QStringLiteral("%1").arg(department, kl ? 1 : 2, 10, QLatin1Char('0'));
            // KL needs the slot limit of its own, since slot 40 would still fit the 64 characters.
            // place comes last, so a department or slot already refused writes nothing.
            const bool fits = department >= 0 && department <= highest && slot >= 0 && (!kl || slot < 32)
                              && place(list, position, digits);
            if (!fits)
                logValue(db, kJobAssignMacDept, q.value(QStringLiteral("IdHostRete")).toInt(),
                         q.value(QStringLiteral("IdScale")).toInt(), slot, QString::number(department));
        },
        [&](int host) { record.AddAssignMacDept(host, list, int(networkFamily)); });
    record.SendAssignMacDept(iAct);
    logRun(db, record, kJobAssignMacDept, iAct);
}

// Takes the CodMesPub digit of each scale's department, for KL and VELDRA scales alike.
void SendAssignScroll(Database &db, int fMode, int iAct)
{
    QSqlQuery q = open(db, "qryTxReparto_Caratteristiche");
    rq740ol::Rq740AssScroll_64 record;
    record.OpenAssignScroll(fMode);
    digitLists(db, q, kJobScroll, QStringLiteral("CodMesPub"), true,
               [&](int host, const QString &list) { record.AddAssignScroll(host, list); });
    record.SendAssignScroll(iAct);
    logRun(db, record, kJobScroll, iAct);
}

// Takes the TALON digit for KL scales only: the query selects group 0 and the false argument
// leaves VELDRA out of the list.
void SendAssignTalon(Database &db, int fMode, int iAct)
{
    QSqlQuery q = open(db, "qryTxReparto_Caratteristiche_KL");
    rq740ol::Rq740AssTalon_66 record;
    record.OpenAssignTalon(fMode);
    digitLists(db, q, kJobTalon, QStringLiteral("TALON"), false,
               [&](int host, const QString &list) { record.AddAssignTalon(host, list); });
    record.SendAssignTalon(iAct);
    logRun(db, record, kJobTalon, iAct);
}

void SendNetworkParams(Database &db, int fMode, int iAct)
{
    const QString name = QStringLiteral("qryTxReparto_Parameters");
    QSqlQuery q = db.prepare(name);
    Database::exec(q, name);
    struct Row
    {
        int department;
        bool onLine, receipt, counter;
        int shelfLife;
    };
    // The rows are gathered first because OpenNetworkParam wants the number of departments before
    // the first one is added.
    std::vector<Row> rows;
    while (q.next()) {
        // The values are read by position, so the order here and below must follow the SELECT of
        // qryTxReparto_Parameters.
        const QVariant shelf = q.value(4);
        const bool empty = shelf.isNull() || shelf.toString().trimmed().isEmpty();
        rows.push_back({q.value(0).toInt(), q.value(1).toInt() != 0, q.value(2).toInt() != 0, q.value(3).toInt() != 0,
                        empty ? kShelfLifeDefault : shelf.toInt()});
    }
    // With no department linked to a network, no record is opened, sent or logged.
    if (rows.empty())
        return;
    rq740ol::NetworkParameters_50 record;
    record.OpenNetworkParam(int(rows.size()), fMode);
    for (const Row &r : rows)
        record.AddNetworkParam(r.department, r.onLine, r.receipt, r.counter, r.shelfLife);
    record.SendNetworkParam(iAct);
    logRun(db, record, kJobNetworkParams, iAct);
}

void SendDepartmentConfiguration(Database &db)
{
    // Runs before the senders, so their queries read the tables as this call leaves them.
    BuildDefaults(db);
    // The environment's folders are the process's; a program without its one
    // environment object (a tool run) uses a fresh one.
    const std::shared_ptr<rq740ol::Rq740Environment> own =
        shared().gEnvironment ? shared().gEnvironment : std::make_shared<rq740ol::Rq740Environment>();
    // The local pointer holds a share for the whole call, so this reference stays valid even if
    // the shared environment is replaced meanwhile.
    rq740ol::Rq740Environment &environment = *own;
    // The senders belong between this call and ExecCommand. They get iAct 0 and log no result of
    // their own, though departments and scales they leave out are still logged one by one.
    environment.NewCommand();
    SendMacDept(db, 0, 0);
    SendAssignMacDept(db, 0, 0);
    SendAssignScroll(db, 0, 0);
    SendAssignTalon(db, 0, 0);
    SendNetworkParams(db, 0, 0);
    environment.ExecCommand();
    // Read after ExecCommand, so that the entry tells the state of the environment once the
    // command has run.
    ulvo::WriteLog(db, environment.IsError(), environment.DateLog(), LoadResString(kJobConfiguration),
                        environment.MessageLog());
}

} // namespace ulvo::transmission
