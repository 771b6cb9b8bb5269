#include "scambo/maintenance/lostclearings.h"

#include "platform/error.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/totals/clearingruns.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::scambo;
using totals::RunOutcome;

constexpr int kFamilies[] = {int(rq740ol::ScaleFamily::KL), int(rq740ol::ScaleFamily::T422),
                             int(rq740ol::ScaleFamily::VELDRA)};
// A closing whose clearing was started and never answered, as the journal
// keeps it.
constexpr int kClearingUnderWay = 2;
constexpr int kCleared = 3;
constexpr int kRefused = 4;

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QString &path, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw Error(LoadResString(kStrNotRebuilt).arg(path, q.lastError().text()), sql);
    return q;
}

std::vector<int> ints(QSqlQuery q)
{
    std::vector<int> values;
    while (q.next())
        values.push_back(q.value(0).toInt());
    return values;
}

struct Row
{
    QString idData;
    int state = kClearingUnderWay;
    QVariant parts, inProgress, started;
    bool untold = false;
};

// The family's last clearing the journal proves: its rowid and stamp.
std::map<int, std::pair<qint64, QString>> lastCleared(const QSqlDatabase &db, const QString &path)
{
    std::map<int, std::pair<qint64, QString>> cleared;
    QSqlQuery q = run(db,
                      QStringLiteral("SELECT j.CodGroupScale, j.rowid, j.IdData FROM main.Total_Chiusura j "
                                     "WHERE j.rowid = (SELECT MAX(k.rowid) FROM main.Total_Chiusura k "
                                     "WHERE k.CodGroupScale = j.CodGroupScale AND k.Stato = ?)"),
                      path, {kCleared});
    while (q.next())
        cleared[q.value(0).toInt()] = {q.value(1).toLongLong(), q.value(2).toString()};
    return cleared;
}

// The closings the totals hold that the journal lost, stamped after from,
// in stamp order (the only order their rows keep), each with the family its
// rows tell: the carcass rows name it; the hourly totals are KL's alone, the
// manual operations VELDRA's, machine totals with no grand total T422's;
// else the one family of the networks of the machines it read, or whose
// networks link every department it sold.
std::vector<std::pair<QString, std::optional<int>>> untoldClosings(const QSqlDatabase &db, const QString &from,
                                                                   const QString &path)
{
    QSqlQuery q = run(
        db,
        QStringLiteral(
            "SELECT u.IdData, COALESCE("
            "(SELECT CASE WHEN COUNT(DISTINCT c.CodGroupScale) = 1 THEN MIN(c.CodGroupScale) END "
            "FROM main.Total_Carcassa c WHERE c.IdData = u.IdData), "
            "CASE WHEN EXISTS (SELECT 1 FROM main.Total_Orario o WHERE o.IdData = u.IdData) THEN %1 "
            "WHEN EXISTS (SELECT 1 FROM main.Total_Hand h WHERE h.IdData = u.IdData) THEN %3 "
            "WHEN EXISTS (SELECT 1 FROM main.Total_Macchina m WHERE m.IdData = u.IdData) "
            "AND NOT EXISTS (SELECT 1 FROM main.Total_Grand g WHERE g.IdData = u.IdData) THEN %2 END, "
            "(SELECT CASE WHEN COUNT(DISTINCT n.CodGroupScale) = 1 THEN MIN(n.CodGroupScale) END "
            "FROM main.Total_Macchina m JOIN main.\"Rete-Scale\" s ON s.IdScale = m.IdScale "
            "JOIN main.Rete n ON n.IdHostRete = s.IdHostRete WHERE m.IdData = u.IdData), "
            "(SELECT CASE WHEN COUNT(DISTINCT f.fam) = 1 THEN MIN(f.fam) END FROM "
            "(SELECT DISTINCT p.CodReparto FROM main.Total_Plu p WHERE p.IdData = u.IdData) d JOIN "
            "(SELECT rr.CodReparto, MIN(n.CodGroupScale) AS fam FROM main.\"Rete-Reparto\" rr JOIN main.Rete n "
            "ON n.IdHostRete = rr.IdHostrete GROUP BY rr.CodReparto HAVING COUNT(DISTINCT n.CodGroupScale) = 1) f "
            "ON f.CodReparto = d.CodReparto)) "
            "FROM (SELECT IdData FROM main.Total_Grand UNION SELECT IdData FROM main.Total_Plu "
            "UNION SELECT IdData FROM main.Total_Carcassa UNION SELECT IdData FROM main.Total_Macchina) u "
            "WHERE u.IdData > ? AND NOT EXISTS (SELECT 1 FROM main.Total_Chiusura j WHERE j.IdData = u.IdData) "
            "ORDER BY u.IdData")
            .arg(int(rq740ol::ScaleFamily::KL))
            .arg(int(rq740ol::ScaleFamily::T422))
            .arg(int(rq740ol::ScaleFamily::VELDRA)),
        path, {from});
    std::vector<std::pair<QString, std::optional<int>>> closings;
    while (q.next()) {
        std::optional<int> family;
        if (!q.value(1).isNull())
            family = q.value(1).toInt();
        closings.emplace_back(q.value(0).toString(), family);
    }
    return closings;
}

// The family's closings after its last proved clearing, in the journal's
// order, with those it lost put back among them by their stamps.
std::vector<Row> chainOf(const QSqlDatabase &db, int family, qint64 after, const std::vector<QString> &untold,
                         const QString &path)
{
    std::vector<Row> survivors;
    QSqlQuery q = run(db,
                      QStringLiteral("SELECT IdData, Stato, Parti, InCorso, AvvioAzzeramento FROM main.Total_Chiusura "
                                     "WHERE CodGroupScale = ? AND rowid > ? ORDER BY rowid"),
                      path, {family, after});
    while (q.next())
        survivors.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2), q.value(3), q.value(4), false});
    if (untold.empty())
        return survivors;
    std::vector<Row> merged;
    auto next = untold.begin();
    for (const Row &row : survivors) {
        for (; next != untold.end() && *next < row.idData; ++next)
            merged.push_back({*next, kClearingUnderWay, {}, {}, {}, true});
        merged.push_back(row);
    }
    for (; next != untold.end(); ++next)
        merged.push_back({*next, kClearingUnderWay, {}, {}, {}, true});
    // Written again in that order: the journal's order is its rows'.
    run(db, QStringLiteral("DELETE FROM main.Total_Chiusura WHERE CodGroupScale = ? AND rowid > ?"), path,
        {family, after});
    for (const Row &row : merged)
        run(db,
            QStringLiteral("INSERT INTO main.Total_Chiusura (IdData, CodGroupScale, Stato, Parti, InCorso, "
                           "AvvioAzzeramento) VALUES (?, ?, ?, ?, ?, ?)"),
            path, {row.idData, family, row.state, row.parts, row.inProgress, row.started});
    return merged;
}

// The scales of the family's networks; of T422 with department, those whose
// machines serve it (every T422 scale where none does). None: the network
// lists none, and the run reaches every scale.
std::vector<int> scalesOf(const QSqlDatabase &db, int family, std::optional<int> department, const QString &path)
{
    if (department) {
        std::vector<int> serving = ints(run(
            db,
            QStringLiteral("SELECT DISTINCT s.IdScale FROM main.\"Rete-Scale\" s JOIN main.Rete n ON n.IdHostRete = "
                           "s.IdHostRete JOIN main.\"Rete-Reparto\" rr ON rr.IdHostrete = s.IdHostRete AND "
                           "rr.IdReparto_Scale = s.IdReparto_Scale WHERE n.CodGroupScale = ? AND rr.CodReparto = ? "
                           "ORDER BY s.IdScale"),
            path, {family, *department}));
        if (!serving.empty())
            return serving;
    }
    return ints(run(db,
                    QStringLiteral("SELECT DISTINCT s.IdScale FROM main.\"Rete-Scale\" s JOIN main.Rete n "
                                   "ON n.IdHostRete = s.IdHostRete WHERE n.CodGroupScale = ? ORDER BY s.IdScale"),
                    path, {family}));
}

// A run of every part of the scales the closing's clearing took, as the
// clearing goes (each department and machine of T422 the networks link, and
// those the closing stored; the carcasses where it stored some or a
// department of the family keeps them), on every scale it may reach, whose
// outcome is not known: the retry of the clearing judges them by the
// figures the scales read, or asks. Where the runs came back whole
// (runsKnown), a part a run of the closing took keeps what it told.
void notKnown(const QSqlDatabase &db, int family, const QString &idData, bool runsKnown, const QString &path)
{
    std::vector<std::pair<QString, std::vector<int>>> parts;
    if (family == int(rq740ol::ScaleFamily::T422)) {
        for (const int department : ints(run(
                 db,
                 QStringLiteral("SELECT CodReparto FROM main.Total_Plu WHERE IdData = ? UNION SELECT rr.CodReparto "
                                "FROM main.\"Rete-Reparto\" rr JOIN main.Rete n ON n.IdHostRete = rr.IdHostrete "
                                "WHERE n.CodGroupScale = ? AND rr.CodReparto > 0 ORDER BY 1"),
                 path, {idData, family})))
            parts.emplace_back(totals::departmentPart(department), scalesOf(db, family, department, path));
        for (const int machine : ints(run(
                 db,
                 QStringLiteral("SELECT IdScale FROM main.Total_Macchina WHERE IdData = ? UNION SELECT s.IdScale "
                                "FROM main.\"Rete-Scale\" s JOIN main.Rete n ON n.IdHostRete = s.IdHostRete "
                                "WHERE n.CodGroupScale = ? ORDER BY 1"),
                 path, {idData, family})))
            parts.emplace_back(totals::machinePart(machine), std::vector<int>{machine});
    } else {
        parts.emplace_back(totals::totalsPart(), scalesOf(db, family, std::nullopt, path));
    }
    QSqlQuery carcass = run(
        db,
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.Total_Carcassa WHERE IdData = ?) OR EXISTS (SELECT 1 FROM "
                       "main.Reparto r JOIN main.\"Rete-Reparto\" rr ON rr.CodReparto = r.CodReparto JOIN main.Rete n "
                       "ON n.IdHostRete = rr.IdHostrete WHERE n.CodGroupScale = ? AND r.fCarcassa <> 0)"),
        path, {idData, family});
    if (carcass.next() && carcass.value(0).toBool())
        parts.emplace_back(totals::carcassPart(), scalesOf(db, family, std::nullopt, path));
    QSqlQuery last = run(db, QStringLiteral("SELECT COALESCE(MAX(Corsa), 0) FROM main.Total_Azzeramento WHERE IdData = ?"),
                         path, {idData});
    int order = last.next() ? last.value(0).toInt() : 0;
    for (auto &[part, scales] : parts) {
        if (runsKnown
            && run(db, QStringLiteral("SELECT 1 FROM main.Total_Azzeramento WHERE IdData = ? AND Parte = ?"), path,
                   {idData, part})
                   .next())
            continue;
        ++order;
        if (scales.empty())
            scales.push_back(totals::kUnlistedScales);
        for (const int scale : scales)
            run(db,
                QStringLiteral("INSERT INTO main.Total_Azzeramento (IdData, Corsa, Parte, Ordine, IdScale, Esito) "
                               "VALUES (?, ?, ?, '', ?, ?)"),
                path, {idData, order, part, scale, int(RunOutcome::Unknown)});
    }
}

} // namespace

LostClearings ReopenLostClearings(const QSqlDatabase &db, bool journalLost, bool runsLost,
                                  const QStringList &remainders, const QString &path)
{
    LostClearings lost;
    for (const QString &table : remainders)
        run(db, QStringLiteral("DELETE FROM main.%1").arg(db.driver()->escapeIdentifier(table, QSqlDriver::TableName)),
            path);
    lost.remaindersDropped = !remainders.isEmpty();
    if (!journalLost && !runsLost)
        return lost;
    const std::map<int, std::pair<qint64, QString>> cleared = lastCleared(db, path);
    // The closings lost from the journal after the earliest of the families'
    // last proved clearings (every one, where a family has none).
    std::map<int, std::vector<QString>> untold;
    if (journalLost) {
        // Not null: a null binds as NULL, before which nothing is.
        QString from = QStringLiteral("");
        if (cleared.size() == std::size(kFamilies)) {
            from = std::min_element(cleared.begin(), cleared.end(), [](const auto &a, const auto &b) {
                       return a.second.second < b.second.second;
                   })->second.second;
        }
        for (const auto &[idData, family] : untoldClosings(db, from, path)) {
            const auto found = family ? cleared.find(*family) : cleared.end();
            if (family && found != cleared.end() && idData <= found->second.second)
                continue;
            if (family) {
                untold[*family].push_back(idData);
                continue;
            }
            ++lost.untold;
            if (lost.untoldFrom.isEmpty())
                lost.untoldFrom = idData;
            lost.untoldTo = idData;
        }
    }
    std::set<QString> reopened;
    for (const int family : kFamilies) {
        const auto found = cleared.find(family);
        const qint64 after = found == cleared.end() ? 0 : found->second.first;
        for (const Row &row : chainOf(db, family, after, untold[family], path)) {
            // A closing put back, or one whose clearing the lost runs told.
            if (!row.untold && !(runsLost && (row.state == kClearingUnderWay || row.state == kRefused)))
                continue;
            notKnown(db, family, row.idData, !runsLost, path);
            reopened.insert(row.idData);
        }
    }
    lost.reopened = qint64(reopened.size());
    if (!reopened.empty()) {
        lost.from = *reopened.begin();
        lost.to = *reopened.rbegin();
    }
    return lost;
}

} // namespace ulvo::scambo::maintenance
