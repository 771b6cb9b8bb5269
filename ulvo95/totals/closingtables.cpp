#include "ulvo95/totals/closingtables.h"

#include "database/lostreach.h"
#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/totals/closingwords.h"
#include "ulvo95/totals/totalsstore.h"

#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::totals;

// The networks of the families asked: :Family, or every family whose scales
// keep totals (-1).
#define ULVO_FAMILY_NETWORK "(n.CodGroupScale = :Family OR (:Family = -1 AND n.CodGroupScale IN (0, 1, 2)))"

// What the closing reaches, table by table: the networks, the departments
// they serve, the scales of those that serve one; whether a department the
// family's last closing sold is gone; whether the family stored closings
// (the shop, with its products, for every family). A few rows of small
// tables, and the family's last closing through the index of its journal.
const NamedQuery kQueries[] = {
    {"qryClosingTables",
     "SELECT (SELECT COUNT(*) FROM Rete n WHERE " ULVO_FAMILY_NETWORK "), "
     "(SELECT COUNT(*) FROM \"Rete-Reparto\" rr JOIN Rete n ON n.IdHostRete = rr.IdHostrete "
     "JOIN Reparto r ON r.CodReparto = rr.CodReparto WHERE " ULVO_FAMILY_NETWORK "), "
     "(SELECT COUNT(*) FROM \"Rete-Scale\" s JOIN Rete n ON n.IdHostRete = s.IdHostRete WHERE " ULVO_FAMILY_NETWORK " "
     "AND EXISTS (SELECT 1 FROM \"Rete-Reparto\" rr JOIN Reparto r ON r.CodReparto = rr.CodReparto "
     "WHERE rr.IdHostrete = n.IdHostRete)), "
     "EXISTS (SELECT 1 FROM Total_Plu t WHERE t.IdData = (SELECT j.IdData FROM Total_Chiusura j "
     "WHERE j.CodGroupScale = :Family ORDER BY j.rowid DESC LIMIT 1) "
     "AND NOT EXISTS (SELECT 1 FROM Reparto r WHERE r.CodReparto = t.CodReparto)), "
     "CASE WHEN :Family = -1 THEN EXISTS (SELECT 1 FROM Plu) AND EXISTS (SELECT 1 FROM Total_Grand) "
     "ELSE EXISTS (SELECT 1 FROM Total_Chiusura j WHERE j.CodGroupScale = :Family) END"},
};

#undef ULVO_FAMILY_NETWORK

struct Table
{
    const char *name;
    int what;   // what it holds, in words
    int where;  // the window that makes it again
};

const Table kDepartments{"Reparto", kStrLacksDepartments, kStrWindowDepartments};
// In the order each stands on the one before; a count of the query each.
const std::array<Table, 3> kReach = {{
    {"Rete", kStrLacksNetworks, kStrWindowNetworks},
    {"Rete-Reparto", kStrLacksLinks, kStrWindowLinks},
    {"Rete-Scale", kStrLacksScales, kStrWindowNetworks},
}};

// The families whose scales keep totals, in the order they are closed.
constexpr std::array kFamilies = {rq740ol::ScaleFamily::KL, rq740ol::ScaleFamily::T422, rq740ol::ScaleFamily::VELDRA};

ClosingLack lackOf(const Table &table, const QString &scales)
{
    return {QString::fromLatin1(table.name),
            LoadResString(kStrClosingLacksTable)
                .arg(scales, QString::fromLatin1(table.name), LoadResString(table.what), LoadResString(table.where))};
}

// What the closing lacks to reach the scales of family (All: of any), named
// scales: the first table it lacks of those lost (every table for any family).
ClosingLack lackFor(Database &db, rq740ol::ScaleFamily family, const QString &scales, const QStringList &lost)
{
    const bool any = family == rq740ol::ScaleFamily::All;
    QSqlQuery q = db.prepare(QStringLiteral("qryClosingTables"));
    q.bindValue(QStringLiteral(":Family"), int(family));
    Database::exec(q, QStringLiteral("qryClosingTables"));
    // Nothing to close yet, or a scale reached.
    if (!q.next() || !q.value(4).toBool() || q.value(2).toLongLong() > 0)
        return {};
    const auto named = [&](const Table &table) { return any || lost.contains(QLatin1String(table.name)); };
    if (q.value(3).toBool() && named(kDepartments))
        return lackOf(kDepartments, scales);
    for (std::size_t i = 0; i < kReach.size(); ++i) {
        if (q.value(int(i)).toLongLong() == 0 && named(kReach[i]))
            return lackOf(kReach[i], scales);
    }
    return {};
}

QString headerPragma()
{
    return QStringLiteral("PRAGMA %1.application_id").arg(QLatin1String(Database::kDataSchema));
}

// Whether a family owes a clearing.
bool anyOwed(Database &db)
{
    return std::any_of(kFamilies.begin(), kFamilies.end(),
                       [&](rq740ol::ScaleFamily family) { return pendingClearing(db, family).has_value(); });
}

} // namespace

QStringList RecordedLostTables(Database &db)
{
    QSqlQuery mark = db.execSql(headerPragma());
    const QStringList lost = mark.next() ? LostReachTables(mark.value(0).toLongLong()) : QStringList();
    mark.finish();
    return lost;
}

ClosingLack WhatTheClosingLacks(Database &db)
{
    const QStringList lost = RecordedLostTables(db);
    QStringList kept = lost;
    // A family closed before that reaches no scale through a table a repair
    // lost; where none is left, the record of those tables is done with.
    const QStringList reach = ReachTables();
    if (std::any_of(lost.begin(), lost.end(), [&](const QString &t) { return reach.contains(t); })) {
        for (const rq740ol::ScaleFamily family : kFamilies) {
            if (ClosingLack lack = lackFor(db, family, words::familyName(family), lost); !lack.table.isEmpty())
                return lack;
        }
        kept.removeIf([&](const QString &t) { return reach.contains(t); });
    }
    // The machine totals lost matter while a family owes a clearing of
    // closings stored before the repair; once none does, no later closing
    // rests on them.
    if (kept.contains(QLatin1String(kMachineTotalsTable)) && !anyOwed(db))
        kept.removeAll(QLatin1String(kMachineTotalsTable));
    if (kept != lost)
        db.execSql(headerPragma() + QStringLiteral(" = %1").arg(LostReachMark(kept)));
    // Whatever a repair said: no scale at all, where the shop has products
    // and stored closings.
    return lackFor(db, rq740ol::ScaleFamily::All, LoadResString(kStrLacksAnyScales), lost);
}

std::span<const NamedQuery> closingTableQueries()
{
    return kQueries;
}

} // namespace ulvo::totals
