#include "ulvo95/totals/totalsstore.h"

#include "platform/error.h"
#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/tables/tablestores.h"
#include "database/lostreach.h"
#include "ulvo95/totals/closingtables.h"
#include "ulvo95/totals/closingwords.h"
#include "dbaccess/dbjoinedtransaction.h"
#include "dbaccess/sqlitestatement.h"

#include <QFile>
#include <QSqlError>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <sqlite3.h>

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::totals;

const NamedQuery kViews[] = {
    // Every machine of every network, in network order.
    {"serTotalMacchine",
     "SELECT s.IdScale AS IdScale, s.IdHostRete AS IdHostRete, s.IdSlave AS IdSlave, "
     "COALESCE((SELECT MIN(rr.CodReparto) FROM \"Rete-Reparto\" rr WHERE rr.IdHostrete = s.IdHostRete "
     "AND rr.IdReparto_Scale = s.IdReparto_Scale), 0) AS CodReparto, r.CodGroupScale AS CodGroupScale "
     "FROM \"Rete-Scale\" s JOIN Rete r ON r.IdHostRete = s.IdHostRete ORDER BY s.IdHostRete, s.IdSlave"},
};

#define ULVO_GRAND_COLUMNS                                                                                        \
    "IdData, SalesValue, ReceiptCount, ReceiptDiscountValue, VoidValue, VoidCount, NoSaleCount, CounterValue, "   \
    "PrePackValue, ManualPluDiscount, TransactionCount, ReturnValue, ReturnCount, TaxValue, Tax0, Tax1, Tax2, "    \
    "Tax3, Tax4, Tax5, Tax6, Tax7, Tax8, Tax9, SalesValue0, SalesValue1, SalesValue2, SalesValue3, SalesValue4, " \
    "SalesValue5, SalesValue6, SalesValue7, SalesValue8, SalesValue9"
#define ULVO_CARCASS_COLUMNS                                                                                      \
    "IdData, CarcassNumber, TotalValue, TotalWeight, TotalItem, TransactionCount, LastPackDate, "                 \
    "PreWeightModeWeight, WeightLimit, ExpiryDate"
#define ULVO_CARCASS_APPEND(family)                                                                               \
    "INSERT INTO Total_Carcassa (" ULVO_CARCASS_COLUMNS ", CodGroupScale) SELECT " ULVO_CARCASS_COLUMNS          \
    ", " family " FROM Total_Carcassa_Sub"

const NamedQuery kQueries[] = {
    {"qryTotal_Plu_Sub_delete", "DELETE FROM Total_Plu_Sub"},
    {"qryTotal_Operatore_Sub_delete", "DELETE FROM Total_Operatore_Sub"},
    {"qryTotal_GruppoMerc_Sub_delete", "DELETE FROM Total_GruppoMerc_Sub"},
    {"qryTotal_Grand_Sub_delete", "DELETE FROM Total_Grand_Sub"},
    {"qryTotal_Reparto_Sub_delete", "DELETE FROM Total_Reparto_Sub"},
    {"qryTotal_Orario_Sub_delete", "DELETE FROM Total_Orario_Sub"},
    {"qryTotal_Macchina_Sub_delete", "DELETE FROM Total_Macchina_Sub"},
    {"qryTotal_Carcassa_Sub_delete", "DELETE FROM Total_Carcassa_Sub"},
    {"qryTotal_Hand_Sub_delete", "DELETE FROM Total_Hand_Sub"},
    {"qryTotal_Plu_Promo_Sub_delete", "DELETE FROM Total_Plu_Promo_Sub"},
    {"qryTotal_Plu_Promo_Sub_Group_delete", "DELETE FROM Total_Plu_Promo_Sub_Group"},
    {"qryTotal_Plu_Promo_Sub_group",
     "INSERT INTO Total_Plu_Promo_Sub_Group (IdData, CodDepartment, CodPlu, PromoVL, PromoReductionVL, PromoWI, "
     "PromoIT) SELECT IdData, CodDepartment, CodPlu, SUM(PromoVL), SUM(PromoReductionVL), SUM(PromoWI), "
     "SUM(PromoIT) FROM Total_Plu_Promo_Sub GROUP BY IdData, CodDepartment, CodPlu"},
    // One append stores each received grand row once; a second append of
    // the same rows would count the day twice.
    {"qryTotal_Grand_Sub_group",
     "INSERT INTO Total_Grand (" ULVO_GRAND_COLUMNS ") SELECT " ULVO_GRAND_COLUMNS " FROM Total_Grand_Sub"},
    {"qryTotal_Plu_Sub_group", "INSERT INTO Total_Plu SELECT * FROM Total_Plu_Sub"},
    // The promotion figures go into the spare columns of the first product
    // row of their department and product.
    {"qryTotal_Plu_Sub_AddPromo",
     "UPDATE Total_Plu SET Spare1 = Spare1 + g.PromoVL, Spare2 = Spare2 + g.PromoReductionVL, "
     "Spare3 = Spare3 + g.PromoWI, Spare4 = Spare4 + g.PromoIT FROM Total_Plu_Promo_Sub_Group g "
     "WHERE Total_Plu.rowid = (SELECT MIN(p.rowid) FROM Total_Plu p WHERE p.IdData = g.IdData "
     "AND p.CodReparto = g.CodDepartment AND p.CodPlu = g.CodPlu)"},
    {"qryTotal_GruppoMerc_Sub_group", "INSERT INTO Total_GruppoMerc SELECT * FROM Total_GruppoMerc_Sub"},
    {"qryTotal_Macchina_Sub_group", "INSERT INTO Total_Macchina SELECT * FROM Total_Macchina_Sub"},
    {"qryTotal_Operatore_Sub_group", "INSERT INTO Total_Operatore SELECT * FROM Total_Operatore_Sub"},
    {"qryTotal_Orario_Sub_group", "INSERT INTO Total_Orario SELECT * FROM Total_Orario_Sub"},
    {"qryTotal_Reparto_Sub_group", "INSERT INTO Total_Reparto SELECT * FROM Total_Reparto_Sub"},
    {"qryTotal_Hand_Sub_group", "INSERT INTO Total_Hand SELECT * FROM Total_Hand_Sub"},
    {"qryTotal_Carcassa_Sub_group_KL", ULVO_CARCASS_APPEND("0")},
    {"qryTotal_Carcassa_Sub_group_T422", ULVO_CARCASS_APPEND("1")},
    {"qryTotal_Carcassa_Sub_group_R", ULVO_CARCASS_APPEND("2")},
    {"qryTotal_Src_Departments", "SELECT CodReparto, CodGroupScale, IsSubRep FROM serRepartiUsati"},
    // Departments linked to networks of more than one family, one of them
    // :Family; department 0 (the common products) is no link's department.
    {"qryTotal_Src_MixedDepartments",
     "SELECT rr.CodReparto, GROUP_CONCAT(DISTINCT COALESCE(g.DesGroupScale, n.CodGroupScale)) "
     "FROM \"Rete-Reparto\" rr JOIN Rete n ON n.IdHostRete = rr.IdHostrete "
     "LEFT JOIN GroupScale g ON g.CodGroupScale = n.CodGroupScale WHERE rr.CodReparto IS NOT NULL AND rr.CodReparto <> 0 "
     "AND n.CodGroupScale IS NOT NULL GROUP BY rr.CodReparto "
     "HAVING COUNT(DISTINCT n.CodGroupScale) > 1 AND MAX(n.CodGroupScale = :Family) = 1 ORDER BY rr.CodReparto"},
    {"qryTotal_Src_Machines",
     "SELECT IdScale, IdHostRete, IdSlave, CodReparto, CodGroupScale FROM serTotalMacchine"},
    {"qryTotal_Src_CarcassAll",
     "SELECT CodReparto FROM serRepartiUsatiCarcassaAll WHERE CodGroupScale = :Family "
     "AND (:Dept IS NULL OR CodReparto = :Dept)"},
    {"qryTotal_Src_CarcassClear",
     "SELECT CodReparto FROM serRepartiUsatiCarcassaAllClearTot WHERE CodGroupScale = :Family "
     "AND (:Dept IS NULL OR CodReparto = :Dept)"},
    {"qryTotal_Src_Operators", "SELECT CodOperatore FROM Operatore ORDER BY CodOperatore"},
    // The departments of the archive that no network links and that have a
    // product the scales may hold as far as the archive tells: sent as it
    // stands, or to be deleted from them (its deletion not sent yet).
    {"qryTotal_Src_DepartmentsOffNetwork",
     "SELECT r.CodReparto FROM Reparto r WHERE r.CodReparto <> 0 AND NOT EXISTS "
     "(SELECT 1 FROM \"Rete-Reparto\" rr WHERE rr.CodReparto = r.CodReparto) AND EXISTS "
     "(SELECT 1 FROM Plu p WHERE p.CodReparto = r.CodReparto AND (p.fAttivo = 1 OR (p.fAttivo = 0 AND p.fEdit = 0))) "
     "ORDER BY r.CodReparto"},
    // Whether a product of the department may be on the scales: one whose
    // deletion from them was not sent.
    {"qryTotal_Src_DepartmentOnScales",
     "SELECT EXISTS (SELECT 1 FROM Plu WHERE CodReparto = :Dept AND fAttivo IN (0, 1))"},
    {"qryTotal_Notes_All", "SELECT CodGroupScale, CodReparto, Stato, Carcassa FROM Total_RepartoBilance"},
    {"qryTotal_Notes_State",
     "INSERT INTO Total_RepartoBilance (CodGroupScale, CodReparto, Stato) VALUES (:Family, :Dept, :State) "
     "ON CONFLICT (CodGroupScale, CodReparto) DO UPDATE SET Stato = excluded.Stato"},
    {"qryTotal_Notes_Carcass",
     "INSERT INTO Total_RepartoBilance (CodGroupScale, CodReparto, Carcassa) VALUES (:Family, :Dept, :Carcass) "
     "ON CONFLICT (CodGroupScale, CodReparto) DO UPDATE SET Carcassa = excluded.Carcassa"},
    {"qryTotal_Notes_Forget",
     "DELETE FROM Total_RepartoBilance WHERE CodGroupScale = :Family AND Stato = 0 AND Carcassa = 0"},
    {"qryTotal_Src_DepartmentName", "SELECT DesReparto FROM Reparto WHERE CodReparto = :Dept"},
    {"qryTotal_Src_Groups", "SELECT CodGruppoMerc FROM GruppoMerc ORDER BY CodGruppoMerc"},
    {"qryTotal_Src_BaseProducts",
     "SELECT CodPlu FROM Plu WHERE CodCustomer = 0 AND fSubPlu = 0 AND CodReparto = :Dept ORDER BY rowid"},
    {"qryTotal_NumGroupScale", "SELECT NumGroupScale FROM GroupScale WHERE CodGroupScale = :Family"},
    {"qryTotal_GroupUsed", "SELECT COUNT(*) FROM serRepartiUsati WHERE CodGroupScale = :Family"},
    {"qryTotal_VatRates", "SELECT CodIva, ValoreIva FROM Iva WHERE CodIva BETWEEN 0 AND 9"},
    {"qryTotal_Grand_FirstOfStamp", "SELECT MIN(rowid) FROM Total_Grand WHERE IdData = :IdData"},
    {"qryTotal_Grand_SetVat",
     "UPDATE Total_Grand SET VTax0 = :V0, VTax1 = :V1, VTax2 = :V2, VTax3 = :V3, VTax4 = :V4, VTax5 = :V5, "
     "VTax6 = :V6, VTax7 = :V7, VTax8 = :V8, VTax9 = :V9 WHERE rowid = :Row"},
    // The order of closings is the order the journal stored them in (its
    // rowid, which only grows and which a copy of the file keeps in order),
    // never their stamps' text: the wall clock goes back one night a year
    // and may be wrong and put right.
    {"qryTotal_Journal_Last", "SELECT IdData, CodGroupScale FROM Total_Chiusura ORDER BY rowid DESC LIMIT 1"},
    {"qryTotal_Journal_Has", "SELECT COUNT(*) FROM Total_Chiusura WHERE IdData = :IdData"},
    {"qryTotal_Journal_After", "SELECT IdData FROM Total_Chiusura WHERE IdData > :After ORDER BY IdData"},
    {"qryTotal_Journal_Stored",
     "INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES (:IdData, :Family, 1)"},
    {"qryTotal_Journal_Set",
     "UPDATE Total_Chiusura SET Stato = :State, Parti = :Parts, InCorso = :Part, AvvioAzzeramento = :Started "
     "WHERE IdData = :IdData"},
    {"qryTotal_Journal_Get",
     "SELECT CodGroupScale, Stato, Parti, InCorso, AvvioAzzeramento FROM Total_Chiusura WHERE IdData = :IdData"},
    // The family's closings since its last one whose clearing the scales
    // confirmed whole: what its scales still owe.
    {"qryTotal_Journal_Owed",
     "SELECT IdData, Parti, InCorso FROM Total_Chiusura WHERE CodGroupScale = :Family AND rowid > "
     "COALESCE((SELECT MAX(rowid) FROM Total_Chiusura WHERE CodGroupScale = :Family AND Stato = 3), 0) "
     "ORDER BY rowid"},
    {"qryTotal_Remainder_OfClosing", "SELECT Parte, IdScale FROM Total_Residuo WHERE IdData = :IdData"},
    {"qryTotal_Remainder_Drop", "DELETE FROM Total_Residuo WHERE IdData = :IdData AND Parte = :Parte"},
    {"qryTotal_Remainder_Held",
     "INSERT INTO Total_Residuo (IdData, Parte, IdScale) VALUES (:IdData, :Parte, :IdScale)"},
    {"qryTotal_Apart_OfClosing",
     "SELECT COUNT(*), TOTAL(Chiusure = '') FROM Total_NonSeparabile WHERE IdData = :IdData"},
    {"qryTotal_Apart_Mark",
     "INSERT INTO Total_NonSeparabile (IdData, Chiusure, Macchine) VALUES (:IdData, :Chiusure, :Macchine)"},
};

#undef ULVO_CARCASS_APPEND
#undef ULVO_CARCASS_COLUMNS
#undef ULVO_GRAND_COLUMNS

QSqlQuery prepared(Database &db, const QString &name)
{
    return db.prepare(name);
}

std::optional<rq740ol::ScaleFamily> familyOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return rq740ol::scaleFamilyOf(value.toInt());
}

std::vector<int> codes(QSqlQuery &q, const QString &name)
{
    Database::exec(q, name);
    std::vector<int> result;
    while (q.next())
        result.push_back(q.value(0).toInt());
    return result;
}

std::vector<int> codesOf(Database &db, const QString &name)
{
    QSqlQuery q = prepared(db, name);
    return codes(q, name);
}

} // namespace

std::span<const NamedQuery> totalsQueries()
{
    return kQueries;
}

std::span<const NamedQuery> totalsViews()
{
    return kViews;
}

TotalRowInserter::TotalRowInserter(Database &db, const QString &table, int columns, const QString &idData)
    : m_rows(db, table, columns, table)
{
    // The statement keeps its values from one row to the next.
    m_rows.bindUtf8(1, idData.toUtf8());
}

void TotalRowInserter::bindValue(int parameter, const QString &value)
{
    if (value.isNull())
        m_rows.bindNull(parameter);
    else
        m_rows.bind(parameter, value);
}

namespace {

int g_pagesInMemory = 0;

void setCacheSpill(Database &db, bool on)
{
    // Only the speed depends on it: a refusal is warned of, not thrown.
    try {
        db.execSql(on ? QStringLiteral("PRAGMA cache_spill = ON") : QStringLiteral("PRAGMA cache_spill = OFF"));
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
    }
}

} // namespace

PagesInMemory::PagesInMemory(Database &db)
    : m_db(db)
{
    if (g_pagesInMemory++ == 0)
        setCacheSpill(m_db, false);
}

PagesInMemory::~PagesInMemory()
{
    if (--g_pagesInMemory == 0)
        setCacheSpill(m_db, true);
}

QString dbStamp(const QString &stamp)
{
    const std::optional<QDateTime> moment = UlvoConstant::ReadLogDate(stamp);
    if (!moment)
        throw Error(LoadResString(kStrNoStamp).arg(stamp));
    return UlvoConstant::DbDateTime(*moment);
}

void run(Database &db, const QString &name)
{
    QSqlQuery q = prepared(db, name);
    Database::exec(q, name);
}

void append(Database &db, const QString &name, qint64 expected)
{
    QSqlQuery q = prepared(db, name);
    Database::exec(q, name);
    const qint64 written = q.numRowsAffected();
    if (written != expected)
        throw Error(LoadResString(kStrRowsLost).arg(name).arg(written).arg(expected));
}

qint64 rowCount(Database &db, const QString &table)
{
    QSqlQuery q = db.execSql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::vector<UsedDepartment> usedDepartments(Database &db)
{
    const QString name = QStringLiteral("qryTotal_Src_Departments");
    QSqlQuery q = prepared(db, name);
    Database::exec(q, name);
    std::vector<UsedDepartment> result;
    while (q.next())
        result.push_back({q.value(0).toInt(), familyOf(q.value(1)), q.value(2).toInt() != 0});
    return result;
}

namespace {

// The codes of column that the family's closings since its last confirmed
// clearing (that one included) stored in table or kept in its remainders:
// what its scales may still hold, whatever the archive lists today.
std::set<int> storedSince(Database &db, rq740ol::ScaleFamily family, const char *table, const char *column)
{
    const QString closings = QStringLiteral(
        "SELECT j.IdData FROM Total_Chiusura j WHERE j.CodGroupScale = :Family AND j.rowid >= COALESCE("
        "(SELECT MAX(c.rowid) FROM Total_Chiusura c WHERE c.CodGroupScale = :Family AND c.Stato = 3), 0)");
    QSqlQuery q = db.prepareSql(QStringLiteral("SELECT %2 FROM %1 WHERE IdData IN (%3) UNION "
                                               "SELECT %2 FROM %1_Residuo WHERE IdData IN (%3)")
                                    .arg(QLatin1String(table), QLatin1String(column), closings));
    q.bindValue(QStringLiteral(":Family"), int(family));
    Database::exec(q, QLatin1String(table));
    std::set<int> stored;
    while (q.next())
        stored.insert(q.value(0).toInt());
    return stored;
}

// Every code from 0 to last, those of the archive (query) and those stored since.
std::vector<int> everyCode(Database &db, rq740ol::ScaleFamily family, int last, const QString &query,
                           const char *table, const char *column)
{
    std::set<int> asked = storedSince(db, family, table, column);
    for (int code = 0; code <= last; ++code)
        asked.insert(code);
    for (const int code : codesOf(db, query))
        asked.insert(code);
    return {asked.begin(), asked.end()};
}

} // namespace

std::vector<int> departmentsRead(Database &db, rq740ol::ScaleFamily family, bool subDepartmentsOnly, bool networkOnly)
{
    std::vector<int> result;
    std::set<int> linked;
    bool common = false;
    bool anySubDepartment = false;
    for (const UsedDepartment &d : usedDepartments(db)) {
        linked.insert(d.codReparto);
        if (d.family != family)
            continue;
        anySubDepartment = anySubDepartment || d.isSubRep;
        if (subDepartmentsOnly && !d.isSubRep)
            continue;
        common = common || d.codReparto == 0;
        result.push_back(d.codReparto);
    }
    // The common products go to every KL and VELDRA scale (as department
    // 900) and the family's clearing takes their totals with the rest: they
    // are read under each family in use, linked or not.
    const bool commonFamily = family == rq740ol::ScaleFamily::KL || family == rq740ol::ScaleFamily::VELDRA;
    if (commonFamily && !common && !result.empty() && (!subDepartmentsOnly || anySubDepartment))
        result.push_back(0);
    // A department taken off every network still has its totals on the
    // scales that sold it, and the family's clearing takes them: asked again
    // under the family whose closings noted it or stored it (see
    // departmentsMayHold); not one whose family nobody knows, which a
    // driver might answer with another family's sales. No network names it
    // to the driver, so nothing says that a scale
    // holding it answers: a key of it with no line is not read (see
    // noteAnswered). One another family's networks link now is not asked:
    // a driver that finds it by their groups would answer that family's sales.
    if (commonFamily && !networkOnly && !result.empty()) {
        for (const int department : departmentsMayHold(db, family, true)) {
            if (!linked.contains(department))
                result.push_back(department);
        }
    }
    return result;
}

std::vector<std::pair<int, QString>> departmentsOfSeveralFamilies(Database &db, rq740ol::ScaleFamily family)
{
    const QString name = QStringLiteral("qryTotal_Src_MixedDepartments");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":Family"), int(family));
    Database::exec(q, name);
    std::vector<std::pair<int, QString>> result;
    while (q.next())
        result.emplace_back(q.value(0).toInt(), q.value(1).toString().replace(QLatin1Char(','), QStringLiteral(", ")));
    return result;
}

namespace {

// The departments whose carcass mode keeps carcass totals (clearing: those
// whose carcass totals are cleared at the closing).
std::vector<int> carcassModes(Database &db, rq740ol::ScaleFamily family, bool clearing, std::optional<int> department)
{
    const QString name = clearing ? QStringLiteral("qryTotal_Src_CarcassClear") : QStringLiteral("qryTotal_Src_CarcassAll");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":Family"), int(family));
    q.bindValue(QStringLiteral(":Dept"), department ? QVariant(*department) : QVariant());
    return codes(q, name);
}

const QString kCarcassLines = QStringLiteral("Total_Carcassa_Sub.CodReparto");

// Each department a network links, with the family of the first network
// that does.
std::map<int, std::optional<rq740ol::ScaleFamily>> linkedFamilies(Database &db)
{
    std::map<int, std::optional<rq740ol::ScaleFamily>> linked;
    for (const UsedDepartment &d : usedDepartments(db))
        linked.emplace(d.codReparto, d.family);
    return linked;
}

} // namespace

void noteCarcassLines(Database &db, const std::set<int> &departments)
{
    noteAnswered(db, kCarcassLines, {departments.begin(), departments.end()});
}

std::vector<int> carcassDepartments(Database &db, rq740ol::ScaleFamily family, bool clearing, std::optional<int> department)
{
    const auto listed = [&](bool clear) { return carcassModes(db, family, clear, department); };
    std::vector<int> result = listed(clearing);
    // A department whose carcass totals a closing of the family read keeps
    // them on the scales whatever its carcass mode says now: read again, and
    // cleared once read, until a reading finds none (see noteDepartments);
    // where no network links it, as its sales are (see departmentsRead).
    const std::vector<int> withMode = clearing ? listed(false) : result;
    const std::map<int, std::optional<rq740ol::ScaleFamily>> linked = linkedFamilies(db);
    const bool commonFamily = family == rq740ol::ScaleFamily::KL || family == rq740ol::ScaleFamily::VELDRA;
    for (const auto &[key, note] : departmentNotes(db)) {
        const int code = key.second;
        const auto link = linked.find(code);
        const bool reached = link == linked.end() ? commonFamily : link->second == family;
        if (key.first != family || !note.carcass || !reached || (department && *department != code)
            || std::find(withMode.begin(), withMode.end(), code) != withMode.end()
            || std::find(result.begin(), result.end(), code) != result.end())
            continue;
        result.push_back(code);
    }
    return result;
}

std::vector<NetworkMachine> machines(Database &db)
{
    const QString name = QStringLiteral("qryTotal_Src_Machines");
    QSqlQuery q = prepared(db, name);
    Database::exec(q, name);
    std::vector<NetworkMachine> result;
    while (q.next())
        result.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                          familyOf(q.value(4))});
    return result;
}

std::vector<int> scalesOf(Database &db, rq740ol::ScaleFamily family, std::optional<int> department)
{
    std::vector<int> scales;
    for (const NetworkMachine &m : machines(db)) {
        if (m.family == family && (!department || m.codReparto == *department))
            scales.push_back(m.idScale);
    }
    return scales;
}

namespace {

QString departmentName(Database &db, int department)
{
    QSqlQuery q = prepared(db, QStringLiteral("qryTotal_Src_DepartmentName"));
    q.bindValue(QStringLiteral(":Dept"), department);
    Database::exec(q, QStringLiteral("qryTotal_Src_DepartmentName"));
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

} // namespace

std::map<std::pair<rq740ol::ScaleFamily, int>, DepartmentNote> departmentNotes(Database &db)
{
    QSqlQuery q = prepared(db, QStringLiteral("qryTotal_Notes_All"));
    Database::exec(q, QStringLiteral("qryTotal_Notes_All"));
    std::map<std::pair<rq740ol::ScaleFamily, int>, DepartmentNote> notes;
    while (q.next())
        notes[{rq740ol::ScaleFamily(q.value(0).toInt()), q.value(1).toInt()}] = {DepartmentNote::State(q.value(2).toInt()),
                                                                                q.value(3).toInt() != 0};
    return notes;
}

std::set<int> departmentsMayHold(Database &db, rq740ol::ScaleFamily family, bool knownOnly)
{
    const std::map<int, std::optional<rq740ol::ScaleFamily>> linked = linkedFamilies(db);
    const auto notes = departmentNotes(db);
    const auto noted = [&](rq740ol::ScaleFamily f, int department) {
        const auto found = notes.find({f, department});
        return found == notes.end() ? std::optional<DepartmentNote::State>() : found->second.state;
    };
    std::set<int> may;
    for (const auto &[key, note] : notes) {
        if (key.first == family && note.state == DepartmentNote::State::MayHold)
            may.insert(key.second);
    }
    // What its closings stored since its last confirmed clearing: the owed
    // closings' sales, and those of closings before the notes were kept.
    std::set<int> stored = storedSince(db, family, "Total_Plu", "CodReparto");
    stored.merge(storedSince(db, family, "Total_Reparto", "CodDepartment"));
    for (const int department : stored) {
        if (noted(family, department) != DepartmentNote::State::SaidNone)
            may.insert(department);
    }
    // A department no network links, with a product the scales may hold,
    // that no closing noted under any family (linked and taken off between
    // two closings, or before they kept notes): whose scales hold it, the
    // database cannot tell, and every family in use may hold it.
    QSqlQuery q = prepared(db, QStringLiteral("qryTotal_Src_DepartmentsOffNetwork"));
    Database::exec(q, QStringLiteral("qryTotal_Src_DepartmentsOffNetwork"));
    while (!knownOnly && q.next()) {
        const int department = q.value(0).toInt();
        const bool known = std::any_of(notes.begin(), notes.end(), [&](const auto &n) {
            return n.first.second == department && n.second.state == DepartmentNote::State::MayHold;
        });
        if (!known && !noted(family, department))
            may.insert(department);
    }
    std::erase_if(may, [&](int department) {
        const auto link = linked.find(department);
        return department == 0 || (link != linked.end() && link->second == family);
    });
    return may;
}

std::set<int> departmentsUnread(Database &db, rq740ol::ScaleFamily family, const QStringList &kinds)
{
    // The family's scales hold no figure at all (its grand total, or T422's
    // machines, count every sale): nothing of any department is on them.
    // No less proves it: a receipt may collect lines of several departments,
    // so that a count of transactions cannot tell which were read.
    const bool t422 = family == rq740ol::ScaleFamily::T422;
    if (kinds.contains(QLatin1String(t422 ? "Macchina" : "Grand"))) {
        QSqlQuery held = db.execSql(t422 ? QStringLiteral("SELECT EXISTS (SELECT 1 FROM Total_Macchina_Sub WHERE "
                                                          "SalesValue <> 0 OR TransactionCount <> 0)")
                                         : QStringLiteral("SELECT EXISTS (SELECT 1 FROM Total_Grand_Sub WHERE "
                                                          "SalesValue <> 0 OR TransactionCount <> 0 OR ReturnCount <> 0)"));
        if (held.next() && held.value(0).toInt() == 0)
            return {};
    }
    std::set<int> unread = departmentsMayHold(db, family);
    // A line of the department, even one of noughts: the reading reached
    // every scale that holds it.
    for (const auto &[kind, table, column] :
         {std::tuple{"Plu", "Total_Plu_Sub", "CodReparto"}, std::tuple{"Reparto", "Total_Reparto_Sub", "CodDepartment"},
          std::tuple{"Hand", "Total_Hand_Sub", "CodDepartment"}}) {
        if (!kinds.contains(QLatin1String(kind)))
            continue;
        QSqlQuery q = db.execSql(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(QLatin1String(column), QLatin1String(table)));
        while (q.next())
            unread.erase(q.value(0).toInt());
    }
    return unread;
}

QStringList departmentNames(Database &db, const std::set<int> &departments)
{
    QStringList named;
    for (const int department : departments) {
        const QString name = departmentName(db, department);
        named.append(name.isEmpty() ? LoadResString(kStrOffNetworkCode).arg(department)
                                    : LoadResString(kStrOffNetworkNamed).arg(department).arg(name));
    }
    return named;
}

QStringList departmentsOffNetwork(Database &db, rq740ol::ScaleFamily family)
{
    return departmentNames(db, departmentsMayHold(db, family));
}

void noteDepartments(Database &db, rq740ol::ScaleFamily family, const std::set<int> &saidNone)
{
    const auto setState = [&](int department, DepartmentNote::State state) {
        QSqlQuery q = prepared(db, QStringLiteral("qryTotal_Notes_State"));
        q.bindValue(QStringLiteral(":Family"), int(family));
        q.bindValue(QStringLiteral(":Dept"), department);
        q.bindValue(QStringLiteral(":State"), int(state));
        Database::exec(q, QStringLiteral("qryTotal_Notes_State"));
    };
    const auto setCarcass = [&](int department, bool carcass) {
        QSqlQuery q = prepared(db, QStringLiteral("qryTotal_Notes_Carcass"));
        q.bindValue(QStringLiteral(":Family"), int(family));
        q.bindValue(QStringLiteral(":Dept"), department);
        q.bindValue(QStringLiteral(":Carcass"), carcass ? 1 : 0);
        Database::exec(q, QStringLiteral("qryTotal_Notes_Carcass"));
    };
    std::set<int> linked;
    for (const UsedDepartment &d : usedDepartments(db)) {
        if (d.family != family)
            continue;
        linked.insert(d.codReparto);
        QSqlQuery q = prepared(db, QStringLiteral("qryTotal_Src_DepartmentOnScales"));
        q.bindValue(QStringLiteral(":Dept"), d.codReparto);
        Database::exec(q, QStringLiteral("qryTotal_Src_DepartmentOnScales"));
        setState(d.codReparto, q.next() && q.value(0).toInt() != 0 ? DepartmentNote::State::MayHold
                                                                    : DepartmentNote::State::None);
    }
    // Sales read beyond the networks prove that the scales hold it, whatever
    // was said before.
    for (const auto &[department, plus] : productsRead(db)) {
        if (!linked.contains(department))
            setState(department, DepartmentNote::State::MayHold);
    }
    for (const int department : saidNone)
        setState(department, DepartmentNote::State::SaidNone);
    // The carcass totals read: kept in mind while the department has a
    // carcass mode, and after, until a reading of it where its networks
    // lead finds none.
    const std::vector<int> withMode = carcassModes(db, family, false, std::nullopt);
    const std::optional<std::set<qint64>> withLines = answeredCodes(db, kCarcassLines);
    for (const int department : withMode)
        setCarcass(department, true);
    for (const auto &[key, note] : departmentNotes(db)) {
        if (key.first == family && note.carcass && linked.contains(key.second)
            && std::find(withMode.begin(), withMode.end(), key.second) == withMode.end() && withLines
            && !withLines->contains(key.second))
            setCarcass(key.second, false);
    }
    QSqlQuery forget = prepared(db, QStringLiteral("qryTotal_Notes_Forget"));
    forget.bindValue(QStringLiteral(":Family"), int(family));
    Database::exec(forget, QStringLiteral("qryTotal_Notes_Forget"));
}

std::vector<int> operators(Database &db)
{
    return codesOf(db, QStringLiteral("qryTotal_Src_Operators"));
}

std::vector<int> merchandiseGroups(Database &db)
{
    return codesOf(db, QStringLiteral("qryTotal_Src_Groups"));
}

std::vector<int> operatorsRead(Database &db, rq740ol::ScaleFamily family)
{
    return everyCode(db, family, tables::kMaxOperatorCode, QStringLiteral("qryTotal_Src_Operators"), "Total_Operatore",
                     "CodOperatore");
}

std::vector<int> groupsRead(Database &db, rq740ol::ScaleFamily family)
{
    return everyCode(db, family, tables::kMaxGroupCode, QStringLiteral("qryTotal_Src_Groups"), "Total_GruppoMerc",
                     "CodGruppoMerc");
}

namespace {

void ensureAnswered(Database &db)
{
    db.execSql(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ulvo_answered (tab TEXT, code INTEGER)"));
    db.execSql(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.ulvo_answered_tab ON ulvo_answered (tab, code)"));
}

} // namespace

void forgetAnswered(Database &db, const QString &table)
{
    ensureAnswered(db);
    QSqlQuery forget = db.prepareSql(QStringLiteral("DELETE FROM temp.ulvo_answered WHERE tab = ?"));
    forget.bindValue(0, table);
    Database::exec(forget, QStringLiteral("ulvo_answered"));
}

void noteAnswered(Database &db, const QString &table, const std::vector<int> &codes)
{
    forgetAnswered(db, table);
    QSqlQuery add = db.prepareSql(QStringLiteral("INSERT INTO temp.ulvo_answered VALUES (?, ?)"));
    // The row of no code says that the reading noted what it asked.
    add.bindValue(0, table);
    add.bindValue(1, QVariant());
    Database::exec(add, QStringLiteral("ulvo_answered"));
    for (const int code : codes) {
        add.bindValue(0, table);
        add.bindValue(1, code);
        Database::exec(add, QStringLiteral("ulvo_answered"));
    }
}

std::optional<std::set<qint64>> answeredCodes(Database &db, const QString &table)
{
    ensureAnswered(db);
    QSqlQuery q = db.prepareSql(QStringLiteral("SELECT code FROM temp.ulvo_answered WHERE tab = ?"));
    q.bindValue(0, table);
    Database::exec(q, QStringLiteral("ulvo_answered"));
    std::optional<std::set<qint64>> codes;
    while (q.next()) {
        if (!codes)
            codes.emplace();
        if (!q.value(0).isNull())
            codes->insert(q.value(0).toLongLong());
    }
    return codes;
}

std::vector<int> baseProducts(Database &db, int department)
{
    const QString name = QStringLiteral("qryTotal_Src_BaseProducts");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":Dept"), department);
    return codes(q, name);
}

std::map<int, std::set<int>> productsRead(Database &db)
{
    QSqlQuery q = db.execSql(QStringLiteral("SELECT DISTINCT CodReparto, CodPlu FROM Total_Plu_Sub"));
    std::map<int, std::set<int>> products;
    while (q.next())
        products[q.value(0).toInt()].insert(q.value(1).toInt());
    return products;
}

int numGroupScale(Database &db, rq740ol::ScaleFamily family)
{
    const QString name = QStringLiteral("qryTotal_NumGroupScale");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":Family"), int(family));
    return Database::scalar(q, name).toInt();
}

bool isGroupUsed(Database &db, rq740ol::ScaleFamily family)
{
    const QString name = QStringLiteral("qryTotal_GroupUsed");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":Family"), int(family));
    return Database::scalar(q, name).toInt() > 0;
}

void storeVatRates(Database &db, const QString &stamp)
{
    const QString first = QStringLiteral("qryTotal_Grand_FirstOfStamp");
    QSqlQuery row = prepared(db, first);
    row.bindValue(QStringLiteral(":IdData"), dbStamp(stamp));
    const QVariant rowId = Database::scalar(row, first);
    const QString ratesName = QStringLiteral("qryTotal_VatRates");
    QSqlQuery rates = prepared(db, ratesName);
    Database::exec(rates, ratesName);
    double rate[10] = {};
    bool anyRate = false;
    while (rates.next()) {
        rate[rates.value(0).toInt()] = rates.value(1).toDouble();
        anyRate = true;
    }
    if (rowId.isNull() || !anyRate)
        return;
    const QString set = QStringLiteral("qryTotal_Grand_SetVat");
    QSqlQuery update = prepared(db, set);
    for (int i = 0; i < 10; ++i)
        update.bindValue(QStringLiteral(":V%1").arg(i), rate[i]);
    update.bindValue(QStringLiteral(":Row"), rowId);
    Database::exec(update, set);
}

std::optional<LastClosing> lastClosing(Database &db)
{
    const QString name = QStringLiteral("qryTotal_Journal_Last");
    QSqlQuery q = prepared(db, name);
    Database::exec(q, name);
    if (!q.next())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid())
        return std::nullopt;
    return LastClosing{moment, rq740ol::scaleFamilyOf(q.value(1).toInt())};
}

bool isClosingStamp(Database &db, const QDateTime &stamp)
{
    const QString name = QStringLiteral("qryTotal_Journal_Has");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":IdData"), UlvoConstant::DbDateTime(stamp));
    return Database::scalar(q, name).toLongLong() > 0;
}

bool readingHoldsFigures(Database &db, const QStringList &kinds, const QString &stamp)
{
    // The figures the reports show a closing by, of the kinds that have them.
    const std::pair<const char *, const char *> kFigures[] = {
        {"Grand", "SalesValue <> 0 OR TransactionCount <> 0 OR ReturnCount <> 0"},
        {"Plu", "SalesValue <> 0 OR TransactionCount <> 0"},
        {"Macchina", "SalesValue <> 0 OR TransactionCount <> 0"},
        {"Carcassa", "TotalValue <> 0 OR TransactionCount <> 0"},
    };
    for (const auto &[kind, figures] : kFigures) {
        if (!kinds.contains(QLatin1String(kind)))
            continue;
        const QString table = QStringLiteral("Total_%1_Sub").arg(QLatin1String(kind));
        QSqlQuery q = db.prepareSql(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE IdData = ? AND (%2))")
                                        .arg(table, QLatin1String(figures)));
        q.addBindValue(dbStamp(stamp));
        if (Database::scalar(q, table).toLongLong() != 0)
            return true;
    }
    return false;
}

std::vector<QDateTime> closingsAfter(Database &db, const QDateTime &after)
{
    const QString name = QStringLiteral("qryTotal_Journal_After");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":After"), UlvoConstant::DbDateTime(after));
    Database::exec(q, name);
    std::vector<QDateTime> stamps;
    while (q.next()) {
        const QDateTime moment = QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (moment.isValid())
            stamps.push_back(moment);
    }
    return stamps;
}

void journalStored(Database &db, rq740ol::ScaleFamily family, const QString &stamp)
{
    const QString name = QStringLiteral("qryTotal_Journal_Stored");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":IdData"), dbStamp(stamp));
    q.bindValue(QStringLiteral(":Family"), int(family));
    Database::exec(q, name);
}

void journalSet(Database &db, const QString &stamp, const JournalEntry &entry)
{
    const QString name = QStringLiteral("qryTotal_Journal_Set");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":State"), int(entry.state));
    q.bindValue(QStringLiteral(":Parts"), entry.parts.join(QLatin1Char(';')));
    q.bindValue(QStringLiteral(":Part"), entry.inProgress.isEmpty() ? QVariant() : QVariant(entry.inProgress));
    q.bindValue(QStringLiteral(":Started"), entry.started.isValid() ? QVariant(entry.started.toString(Qt::ISODateWithMs))
                                                                    : QVariant());
    q.bindValue(QStringLiteral(":IdData"), dbStamp(stamp));
    Database::exec(q, name);
}

std::optional<JournalEntry> journalEntry(Database &db, const QString &stamp)
{
    const QString name = QStringLiteral("qryTotal_Journal_Get");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":IdData"), dbStamp(stamp));
    Database::exec(q, name);
    if (!q.next())
        return std::nullopt;
    JournalEntry entry;
    entry.family = rq740ol::scaleFamilyOf(q.value(0).toInt());
    entry.state = ClosingState(q.value(1).toInt());
    entry.parts = q.value(2).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    entry.inProgress = q.value(3).toString();
    if (!q.value(4).isNull())
        entry.started = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
    return entry;
}

void journalSettled(Database &db, const PendingClearing &pending, bool cleared)
{
    QSqlQuery q = db.prepareSql(QStringLiteral(
        "UPDATE Total_Chiusura SET Stato = CASE WHEN Stato = 2 THEN 4 ELSE Stato END, "
        "Parti = CASE WHEN ? AND COALESCE(InCorso, '') <> '' THEN "
        "(CASE WHEN COALESCE(Parti, '') = '' THEN InCorso ELSE Parti || ';' || InCorso END) ELSE Parti END, "
        "InCorso = NULL, AvvioAzzeramento = NULL WHERE IdData = ?"));
    for (const QString &stamp : pending.stamps) {
        q.bindValue(0, cleared);
        q.bindValue(1, dbStamp(stamp));
        Database::exec(q, QStringLiteral("Total_Chiusura"));
    }
}

namespace {

const QChar kListSeparator = QLatin1Char(';');
const QString kDbStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kLogStampFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// The closings of the family since its scales were last cleared whole, in
// order, and what each one's clearing took off the scales.
struct ChainRow
{
    QString idData;
    QStringList parts;
    QString inProgress;
};

std::vector<ChainRow> owedChain(Database &db, rq740ol::ScaleFamily family)
{
    const QString name = QStringLiteral("qryTotal_Journal_Owed");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":Family"), int(family));
    Database::exec(q, name);
    std::vector<ChainRow> chain;
    while (q.next())
        chain.push_back({q.value(0).toString(), q.value(1).toString().split(kListSeparator, Qt::SkipEmptyParts),
                         q.value(2).toString()});
    return chain;
}

QString logStamp(const QString &idData)
{
    const QDateTime moment = QDateTime::fromString(idData, kDbStampFormat);
    return moment.isValid() ? moment.toString(kLogStampFormat) : idData;
}

// ---- The owed state as installations before the journal kept it -------------
// A table of one row per family (its first stamp, the stamps of the chain,
// and the parts cleared since with how many of those closings were then off
// them, "totali=1;carcassa=1") and a file beside the data database holding
// outcomes the table could not take. Both are moved into the journal once.

const QString kOldTable = QStringLiteral("Total_ClearPending");

struct OldOwed
{
    int family = 0;
    QString firstStamp;
    QStringList stamps;  // empty: nothing owed
    std::map<QString, int> cleared;
    bool answered = false;  // the file holds the scales' answer to its last clearing
};

OldOwed oldOwedOf(int family, const QString &stamp, const QString &stamps, const QString &cleared)
{
    OldOwed owed{family, stamp, stamps.split(kListSeparator, Qt::SkipEmptyParts), {}};
    if (owed.stamps.isEmpty())
        owed.stamps = QStringList{stamp};
    for (const QString &entry : cleared.split(kListSeparator, Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
        if (equals > 0)
            owed.cleared[entry.left(equals)] = entry.mid(equals + 1).toInt();
    }
    return owed;
}

QString oldOutcomeFile(Database &db)
{
    return db.dataPath() + QStringLiteral(".azzeramento");
}

// What the old table owed, with the file's outcomes applied: an outcome
// holds for the chain that began at its first stamp ("-": nothing owed).
std::map<int, OldOwed> oldOwedState(Database &db)
{
    std::map<int, OldOwed> owed;
    QSqlQuery q = db.execSql(QStringLiteral("SELECT CodGroupScale, IdData, Stamps, Cleared FROM dati.%1").arg(kOldTable));
    while (q.next()) {
        if (q.value(1).isNull())
            continue;
        const int family = q.value(0).toInt();
        owed[family] = oldOwedOf(family, q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    }
    QFile file(oldOutcomeFile(db));
    if (!file.open(QIODevice::ReadOnly))
        return owed;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (f.size() != 4)
            continue;
        const int family = f[0].toInt();
        const auto found = owed.find(family);
        if (found == owed.end() || found->second.firstStamp != f[1])
            continue;
        if (f[2] == QLatin1String("-"))
            owed.erase(found);
        else {
            found->second = oldOwedOf(family, f[1], f[2], f[3]);
            found->second.answered = true;
        }
    }
    return owed;
}

bool oldStateLeft(Database &db)
{
    return db.hasDataTable(kOldTable);
}

// Writes the old owed state into the journal: each closing of a chain gets
// its row (kept when the journal has it already), holding the parts its
// clearing took off the scales; every other row of the family left open is
// settled, as the old record owed nothing of it. Then the table goes.
void migrateOldState(Database &db)
{
    const std::map<int, OldOwed> owed = oldOwedState(db);
    QSqlQuery families = db.execSql(QStringLiteral("SELECT DISTINCT CodGroupScale FROM Total_Chiusura"));
    std::set<int> all;
    while (families.next())
        all.insert(families.value(0).toInt());
    for (const auto &[family, o] : owed)
        all.insert(family);
    for (int family : all) {
        const auto found = owed.find(family);
        QStringList chain;
        if (found != owed.end()) {
            for (const QString &stamp : found->second.stamps)
                chain.append(dbStamp(stamp));
        }
        // Rows before the chain are settled; those of the chain stay open.
        QSqlQuery settle = db.prepareSql(
            QStringLiteral("UPDATE Total_Chiusura SET Stato = 3, InCorso = NULL WHERE CodGroupScale = ? AND Stato <> 3 "
                           "AND (? IS NULL OR IdData < ?)"));
        const QVariant first = chain.isEmpty() ? QVariant() : QVariant(chain.front());
        settle.bindValue(0, family);
        settle.bindValue(1, first);
        settle.bindValue(2, first);
        Database::exec(settle, QStringLiteral("Total_Chiusura"));
        if (found == owed.end())
            continue;
        for (qsizetype i = 0; i < chain.size(); ++i) {
            QStringList parts;
            for (const auto &[part, count] : found->second.cleared) {
                if (count == int(i) + 1)
                    parts.append(part);
            }
            QSqlQuery row = db.prepareSql(QStringLiteral(
                "INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato, Parti) VALUES (?, ?, 4, ?) "
                "ON CONFLICT (IdData) DO UPDATE SET Stato = CASE WHEN Stato = 3 THEN 4 ELSE Stato END, "
                "Parti = CASE WHEN COALESCE(Parti, '') = '' THEN excluded.Parti WHEN excluded.Parti = '' THEN Parti "
                "ELSE Parti || ';' || excluded.Parti END"));
            row.bindValue(0, chain[i]);
            row.bindValue(1, family);
            row.bindValue(2, parts.join(kListSeparator));
            Database::exec(row, QStringLiteral("Total_Chiusura"));
        }
        // The scales answered the last clearing: nothing is left to learn.
        if (found->second.answered) {
            QSqlQuery answered = db.prepareSql(QStringLiteral(
                "UPDATE Total_Chiusura SET Stato = 4, InCorso = NULL, AvvioAzzeramento = NULL WHERE IdData = ?"));
            answered.bindValue(0, chain.back());
            Database::exec(answered, QStringLiteral("Total_Chiusura"));
        }
    }
    db.execSql(QStringLiteral("DROP TABLE dati.%1").arg(kOldTable));
}

} // namespace

void migrateOwedState(Database &db)
{
    if (!oldStateLeft(db))
        return;
    DbJoinedTransaction transaction(db);
    // Another program may have moved it meanwhile.
    if (oldStateLeft(db))
        migrateOldState(db);
    transaction.commit();
    QFile::remove(oldOutcomeFile(db));
}

std::optional<PendingClearing> pendingClearing(Database &db, rq740ol::ScaleFamily family)
{
    migrateOwedState(db);
    const std::vector<ChainRow> chain = owedChain(db, family);
    if (chain.empty())
        return std::nullopt;
    PendingClearing pending;
    pending.family = family;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        pending.stamps.append(logStamp(chain[i].idData));
        // A part cleared by this closing's clearing is off the scales with
        // every closing up to this one.
        for (const QString &part : chain[i].parts)
            pending.cleared[part] = int(i) + 1;
        if (!chain[i].inProgress.isEmpty())
            pending.unknownSince[chain[i].inProgress] = int(i) + 1;
    }
    pending.stamp = pending.stamps.front();
    pending.machinesLost = RecordedLostTables(db).contains(QLatin1String(kMachineTotalsTable));
    const QString apartName = QStringLiteral("qryTotal_Apart_OfClosing");
    QSqlQuery apart = prepared(db, apartName);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        apart.bindValue(QStringLiteral(":IdData"), chain[i].idData);
        Database::exec(apart, apartName);
        if (apart.next() && apart.value(0).toInt() > 0) {
            pending.apart.insert(int(i));
            if (apart.value(1).toInt() > 0)
                pending.untoldApart.insert(int(i));
        }
        apart.finish();
    }
    // A later remainder of a part replaces an earlier one.
    const QString name = QStringLiteral("qryTotal_Remainder_OfClosing");
    QSqlQuery q = prepared(db, name);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        q.bindValue(QStringLiteral(":IdData"), chain[i].idData);
        Database::exec(q, name);
        std::map<QString, PendingClearing::Remainder> found;
        while (q.next()) {
            PendingClearing::Remainder &r = found[q.value(0).toString()];
            r.closing = int(i);
            r.scales.insert(q.value(1).toInt());
        }
        for (auto &[part, remainder] : found)
            pending.remainders[part] = std::move(remainder);
    }
    return pending;
}

namespace {

// A column of a received table and its column in the permanent table.
struct Column
{
    const char *received;
    const char *stored;
};

#define ULVO_SAME(c) Column{c, c}

// What a kind's received table holds beside the stamp: the key of a row and
// the figures the scales add up. The part of the scales a stored row lies on
// is "totali" for KL and VELDRA, whose clearing takes every sales and
// machine total at once, and one department's products or one machine for
// T422; "carcassa" for the carcass totals of every family.
struct KindColumns
{
    const char *kind;
    const char *received;
    const char *stored;
    std::vector<Column> keys;
    std::vector<Column> figures;
    const char *t422Part;      // the part of a T422 row, SQL over the row's alias (%1)
    bool carcass = false;
    // The column naming the one scale a row lies on (machine totals); the
    // other rows the family's scales hold together.
    const char *scale = nullptr;
    // Every event that changes a figure of the record is counted on it: a
    // sale or a return (a transaction, the return apart), a void; a discount
    // is told by its own values, counted or not (one given on a line already
    // sold brings no receipt). Only then does another figure with as many
    // counts and the same discounts prove.
    bool accounts = false;
};

std::vector<Column> same(std::initializer_list<const char *> names)
{
    std::vector<Column> columns;
    for (const char *name : names)
        columns.push_back(Column{name, name});
    return columns;
}

const std::vector<KindColumns> &kindColumns()
{
    static const std::vector<KindColumns> kinds = {
        {"Grand", "Total_Grand_Sub", "Total_Grand", {},
         same({"SalesValue", "ReceiptCount", "ReceiptDiscountValue", "VoidValue", "VoidCount", "NoSaleCount",
               "CounterValue", "PrePackValue", "ManualPluDiscount", "TransactionCount", "ReturnValue", "ReturnCount",
               "TaxValue", "Tax0", "Tax1", "Tax2", "Tax3", "Tax4", "Tax5", "Tax6", "Tax7", "Tax8", "Tax9",
               "SalesValue0", "SalesValue1", "SalesValue2", "SalesValue3", "SalesValue4", "SalesValue5",
               "SalesValue6", "SalesValue7", "SalesValue8", "SalesValue9"}),
         "'totali'", false, nullptr, true},
        {"Plu", "Total_Plu_Sub", "Total_Plu", same({"CodReparto", "CodPlu", "BCodCustomer"}),
         same({"NormalValue", "NormalWI", "OverrideValue", "OverrideWI", "TransactionCount", "SalesValue",
               "ZSecondValue", "ZSecondWI", "ZThirdValue", "ZThirdWI", "ZFreeValue", "ZFreeWI", "BTotalWeight",
               "BSalesValue", "BTransactionCount", "BTotalTareValue", "SalesWI"}),
         "'reparto ' || %1.CodReparto"},
        {"Plu_Promo", "Total_Plu_Promo_Sub_Group", "Total_Plu",
         {Column{"CodDepartment", "CodReparto"}, ULVO_SAME("CodPlu")},
         {Column{"PromoVL", "Spare1"}, Column{"PromoReductionVL", "Spare2"}, Column{"PromoWI", "Spare3"},
          Column{"PromoIT", "Spare4"}},
         "'reparto ' || %1.CodReparto"},
        {"GruppoMerc", "Total_GruppoMerc_Sub", "Total_GruppoMerc", same({"CodGruppoMerc"}),
         same({"PrePackItems", "PrePackWeight", "PrePackValue", "CounterItems", "CounterWeight", "CounterValue",
               "SalesValue", "SalesItem", "ReturnValue", "ReturnCount"}),
         "'totali'"},
        {"Macchina", "Total_Macchina_Sub", "Total_Macchina", same({"IdScale"}),
         same({"SalesValue", "SalesTransactionCount", "CounterValue", "PrePackValue", "TransactionCount",
               "TotalWeight"}),
         "'macchina ' || %1.IdScale", false, "IdScale"},
        {"Operatore", "Total_Operatore_Sub", "Total_Operatore", same({"CodOperatore"}),
         same({"SalesValue", "ReceiptCount", "ManualReceiptDiscount", "VoidValue", "VoidCount", "NoSaleCount",
               "CounterValue", "PrePackValue", "PrePackWeight", "PrePackItems", "ManualPluDiscount",
               "TransactionCount", "ReturnValue", "ReturnCount", "OverrideValue", "OverrideCount"}),
         "'totali'", false, nullptr, true},
        {"Orario", "Total_Orario_Sub", "Total_Orario", same({"CodHour"}),
         same({"SalesValue", "ReceiptCount", "ManualReceiptDiscount", "VoidValue", "VoidCount", "NoSaleCount",
               "CounterValue", "PrePackValue", "ManualPluDiscount", "TransactionCount", "ReturnValue",
               "ReturnCount"}),
         "'totali'", false, nullptr, true},
        {"Reparto", "Total_Reparto_Sub", "Total_Reparto", same({"CodDepartment"}),
         same({"CounterValue", "PrePackValue", "SalesValue", "TransactionCount"}), "'totali'"},
        {"Carcassa", "Total_Carcassa_Sub", "Total_Carcassa", same({"CarcassNumber"}),
         same({"TotalValue", "TotalWeight", "TotalItem", "TransactionCount"}), "'carcassa'", true},
        {"Hand", "Total_Hand_Sub", "Total_Hand", same({"CodDepartment"}),
         same({"WghdSaleVL",       "WghdSaleWI",       "WghdCounterVL",    "WghdCounterWI",    "WghdPrepackVL",
               "WghdPrepackWI",    "WghdReturnVL",     "WghdReturnWI",     "WghdTransCN",      "WghdReturnCN",
               "PNoWghdSaleVL",    "PNoWghdSaleIT",    "PNoWghdCounterVL", "PNoWghdCounterIT", "PNoWghdPrepackVL",
               "PNoWghdPrepackIT", "PNoWghdReturnVL",  "PNoWghdReturnIT",  "PNoWghdTransCN",   "PNoWghdReturnCN",
               "NNoWghdSaleVL",    "NNoWghdSaleIT",    "NNoWghdCounterVL", "NNoWghdCounterIT", "NNoWghdPrepackVL",
               "NNoWghdPrepackIT", "NNoWghdReturnVL",  "NNoWghdReturnIT",  "NNoWghdTransCN",   "NNoWghdReturnCN"}),
         "'totali'"},
    };
    return kinds;
}

#undef ULVO_SAME


// The part of the scales a row of the kind lies on, SQL over the row's alias.
QString partOf(const KindColumns &k, rq740ol::ScaleFamily family, const QString &alias = QStringLiteral("p"))
{
    if (k.carcass)
        return QString::fromLatin1(k.t422Part);
    return family == rq740ol::ScaleFamily::T422 ? QString::fromLatin1(k.t422Part).arg(alias) : QStringLiteral("'totali'");
}

// The one scale a row lies on, or -1 (kTogether), SQL over alias p.
QString scaleOf(const KindColumns &k)
{
    return k.scale ? QStringLiteral("p.%1").arg(QLatin1String(k.scale)) : QString::number(kTogether);
}

// Where the remainders of the kind are kept; rows of one scale have none.
QString remainderTable(const KindColumns &k)
{
    return QString::fromLatin1(k.stored) + QStringLiteral("_Residuo");
}

// The stored rows of the kind that the owed closings (temp.ulvo_owed_stamps)
// stored, or with remainder the remainders kept under them: the family's
// own, each with its closing's index (s.idx).
QString owedRows(const KindColumns &k, rq740ol::ScaleFamily family, bool remainder = false)
{
    QString where = QStringLiteral("1");
    if (k.carcass)
        where += QStringLiteral(" AND p.CodGroupScale = %1").arg(int(family));
    // Only the family's own closings: the journal tells whose a stamp is.
    where += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Total_Chiusura j WHERE j.IdData = p.IdData "
                            "AND j.CodGroupScale <> %1)")
                 .arg(int(family));
    return QStringLiteral("%1 p JOIN temp.ulvo_owed_stamps s ON s.IdData = p.IdData WHERE %2")
        .arg(remainder ? remainderTable(k) : QString::fromLatin1(k.stored), where);
}

// Those of them whose place a temporary table of places lists, with what
// else its row must say (condition, on its columns as "h.").
QString owedRowsAt(const KindColumns &k, rq740ol::ScaleFamily family, bool remainder, const QString &places,
                   const QString &condition)
{
    return owedRows(k, family, remainder)
        + QStringLiteral(" AND EXISTS (SELECT 1 FROM %4 h WHERE h.idx = s.idx AND h.part = %1 "
                         "AND h.scale = %2 AND h.remainder = %3%5)")
              .arg(partOf(k, family), scaleOf(k), QString::number(int(remainder)), places, condition);
}

// Those of them whose place the scales still hold (temp.ulvo_owed_held).
QString stillOnScales(const KindColumns &k, rq740ol::ScaleFamily family, bool remainder)
{
    return owedRowsAt(k, family, remainder, QStringLiteral("temp.ulvo_owed_held"), QStringLiteral(" AND h.held = 'on'"));
}

// What the scales still hold of the owed closings is taken off each row of
// the reading, key by key, whatever the figures: a return lowers them too.
QString subtractionSql(const KindColumns &k, rq740ol::ScaleFamily family, bool remainder)
{
    const QString received = QString::fromLatin1(k.received);
    QStringList set, base, match;
    QStringList groupBy;
    for (std::size_t i = 0; i < k.keys.size(); ++i) {
        const QString alias = QStringLiteral("k%1").arg(i);
        base.append(QStringLiteral("p.%1 AS %2").arg(QLatin1String(k.keys[i].stored), alias));
        groupBy.append(QStringLiteral("p.%1").arg(QLatin1String(k.keys[i].stored)));
        match.append(QStringLiteral("%1.%2 IS b.%3").arg(received, QLatin1String(k.keys[i].received), alias));
    }
    for (std::size_t i = 0; i < k.figures.size(); ++i) {
        const QString alias = QStringLiteral("v%1").arg(i);
        const QString column = QLatin1String(k.figures[i].received);
        base.append(QStringLiteral("COALESCE(SUM(p.%1), 0) AS %2").arg(QLatin1String(k.figures[i].stored), alias));
        set.append(QStringLiteral("%1 = %2.%1 - b.%3").arg(column, received, alias));
    }
    if (match.isEmpty())
        match.append(QStringLiteral("1"));
    return QStringLiteral("UPDATE %1 SET %2 FROM (SELECT %3 FROM %4%5) AS b WHERE %6")
        .arg(received, set.join(QStringLiteral(", ")), base.join(QStringLiteral(", ")), stillOnScales(k, family, remainder),
             groupBy.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + groupBy.join(QStringLiteral(", ")),
             match.join(QStringLiteral(" AND ")));
}

// A stored row the reading no longer has (every sale of it returned, or a
// key the scales no longer list) is still on the scales at nothing: the
// reading gets it, stamped as the reading (?), so that the subtraction
// takes it off.
QString missingKeysSql(const KindColumns &k, rq740ol::ScaleFamily family, bool remainder)
{
    const QString received = QString::fromLatin1(k.received);
    QStringList columns{QStringLiteral("IdData")}, values{QStringLiteral("?")}, groupBy, absent;
    for (const Column &c : k.keys) {
        columns.append(QLatin1String(c.received));
        values.append(QStringLiteral("p.%1").arg(QLatin1String(c.stored)));
        groupBy.append(QStringLiteral("p.%1").arg(QLatin1String(c.stored)));
        absent.append(QStringLiteral("r.%1 IS p.%2").arg(QLatin1String(c.received), QLatin1String(c.stored)));
    }
    for (const Column &c : k.figures) {
        columns.append(QLatin1String(c.received));
        values.append(QStringLiteral("0"));
    }
    // Only a key that the reading answered for holds nothing when it has no
    // row: any other was not read, and nothing is taken off it.
    const QString answered = k.keys.empty() || k.carcass
        ? QString()
        : QStringLiteral(" AND (NOT EXISTS (SELECT 1 FROM temp.ulvo_answered a WHERE a.tab = '%1') OR EXISTS "
                         "(SELECT 1 FROM temp.ulvo_answered a WHERE a.tab = '%1' AND a.code = p.%2))")
              .arg(received, QLatin1String(k.keys.front().stored));
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 AND NOT EXISTS (SELECT 1 FROM %1 r WHERE %5)%7 %6")
        .arg(received, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
             stillOnScales(k, family, remainder), absent.isEmpty() ? QStringLiteral("1") : absent.join(QStringLiteral(" AND ")),
             groupBy.isEmpty() ? QStringLiteral("LIMIT 1") : QStringLiteral("GROUP BY ") + groupBy.join(QStringLiteral(", ")),
             answered);
}

// The received rows of the parts whose reading is what is left of the owed
// closings (held 'left'): nothing of them is new.
QString leftSql(const KindColumns &k, rq740ol::ScaleFamily family)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT part FROM temp.ulvo_owed_held WHERE held = 'left')")
        .arg(QLatin1String(k.received), partOf(k, family, QLatin1String(k.received)));
}

QString nothingLeftSql(const KindColumns &k)
{
    QStringList zero;
    for (const Column &c : k.figures)
        zero.append(QStringLiteral("%1 = 0").arg(QLatin1String(c.received)));
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(k.received), zero.join(QStringLiteral(" AND ")));
}

} // namespace

QStringList keyColumns(const QString &table)
{
    QStringList keys;
    for (const KindColumns &k : kindColumns()) {
        if (table != QLatin1String(k.received) || k.carcass)
            continue;
        for (const Column &c : k.keys)
            keys.append(QLatin1String(c.received));
    }
    return keys;
}

namespace {

// Amounts are whole price units: anything below one is rounding.
constexpr double kUnit = 0.5;
// The most one transaction weighs (grams) or counts (pieces): the six
// digits of a scale's weighing.
constexpr double kLargestQuantity = 999999;

double sumOf(Database &db, const QString &sql)
{
    QSqlQuery q = db.execSql(sql);
    return q.next() ? q.value(0).toDouble() : 0;
}

// The family's network has scales whose machine totals are read.
bool hasMachines(Database &db, rq740ol::ScaleFamily family)
{
    const std::vector<NetworkMachine> all = machines(db);
    return std::any_of(all.begin(), all.end(), [family](const NetworkMachine &m) { return m.family == family; });
}

QString amount(double value)
{
    return QString::number(value, 'f', 0);
}

// The columns of a received product row the checks read, in this order.
constexpr std::array<const char *, kProductColumns> kProductColumnNames = {
    "CodReparto", "CodPlu",  "SalesValue", "OverrideValue", "TransactionCount", "BTransactionCount", "NormalWI",
    "OverrideWI", "ZSecondWI", "ZThirdWI", "ZFreeWI",       "BTotalWeight",     "SalesWI",
};
enum ProductColumn { Department, Plu, Sales, Override, Count, BCount, FirstQuantity };

// The received product rows as the checks read them, one pass over them,
// each value read straight.
ProductFigures scannedProductFigures(Database &db)
{
    QStringList columns;
    for (const char *name : kProductColumnNames)
        columns.append(QLatin1String(name));
    SqliteStatement rows(db, QStringLiteral("SELECT %1 FROM Total_Plu_Sub").arg(columns.join(QStringLiteral(", "))),
                         QStringLiteral("Total_Plu_Sub"));
    ProductFiguresSum sum;
    ProductRow row;
    while (rows.next()) {
        for (int c = 0; c < kProductColumns; ++c)
            row[std::size_t(c)] = rows.isNull(c) ? std::nullopt : std::optional<double>(rows.real(c));
        sum.add(row);
    }
    return sum.figures();
}

// The figures a reading noted of the rows it inserted. They stand for the
// table while nothing has written it since: no row written through this
// connection (its update hook), no rollback (its rollback hook), no commit
// of another program (the file's data version), as many rows (a table
// emptied whole is no row change SQLite reports).
struct NotedProducts
{
    sqlite3 *connection = nullptr;
    QString file;
    qint64 dataVersion = 0;
    qint64 rows = 0;
    ProductFigures figures;
};
std::optional<NotedProducts> g_noted;

qint64 dataVersion(Database &db)
{
    QSqlQuery q = db.execSql(QStringLiteral("PRAGMA main.data_version"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

void productsWritten(void *, int, const char *, const char *table, sqlite3_int64)
{
    // SQLite names the table as the schema declares it.
    if (g_noted && std::strcmp(table, "Total_Plu_Sub") == 0)
        g_noted.reset();
}

void rolledBack(void *)
{
    g_noted.reset();
}

// The connection's writes no longer watched.
void unwatch(sqlite3 *connection)
{
    sqlite3_update_hook(connection, nullptr, nullptr);
    sqlite3_rollback_hook(connection, nullptr, nullptr);
}

// Nothing noted on the connection any longer, and nothing watched.
void forgetNoted(sqlite3 *connection)
{
    if (g_noted && g_noted->connection == connection)
        g_noted.reset();
    unwatch(connection);
}

} // namespace

void ProductFiguresSum::add(const ProductRow &row)
{
    const std::optional<double> &sales = row[Sales];
    if (sales) {
        m_figures.products += *sales;
        m_topProduct = std::max(m_topProduct.value_or(*sales), *sales);
        if (row[Override])
            m_figures.sold += *sales + *row[Override];
    }
    if (row[Count])
        m_figures.topCount = std::max(m_figures.topCount, std::abs(*row[Count]));
    // The largest of the columns' absolute values; none when one is Null,
    // as SQL's MAX of several values.
    const auto largest = [&row](int from, int to) -> std::optional<double> {
        double top = 0;
        for (int c = from; c < to; ++c) {
            if (!row[std::size_t(c)])
                return std::nullopt;
            top = std::max(top, std::abs(*row[std::size_t(c)]));
        }
        return top;
    };
    // No product weighs or counts in its transactions more than one
    // transaction can.
    const std::optional<double> quantity = largest(FirstQuantity, kProductColumns);
    const std::optional<double> transactions = largest(Count, BCount + 1);
    if (quantity && transactions && *quantity > *transactions * kLargestQuantity
        && (!m_figures.beyond || *quantity > m_figures.beyond->quantity)) {
        m_figures.beyond = ProductFigures::Beyond{QString::number(qint64(row[Department].value_or(0))),
                                                  QString::number(qint64(row[Plu].value_or(0))), *quantity,
                                                  *transactions};
    }
}

ProductFigures ProductFiguresSum::figures() const
{
    ProductFigures f = m_figures;
    f.topProduct = m_topProduct.value_or(0);
    return f;
}

ReceivedProducts::ReceivedProducts(Database &db)
    : m_db(db)
{
    // The rows about to be inserted are this reading's own: nothing needs
    // watching until they are all in.
    forgetNoted(sqliteHandle(db));
    QSqlQuery columns = db.execSql(QStringLiteral("PRAGMA table_info(Total_Plu_Sub)"));
    m_positions.fill(-1);
    while (columns.next()) {
        for (std::size_t c = 0; c < kProductColumnNames.size(); ++c) {
            if (columns.value(1).toString().compare(QLatin1String(kProductColumnNames[c]), Qt::CaseInsensitive) == 0)
                m_positions[c] = columns.value(0).toInt() - 1;  // after IdData
        }
    }
}

void ReceivedProducts::add(std::span<const double> values)
{
    ProductRow row;
    for (std::size_t c = 0; c < m_positions.size(); ++c) {
        const int at = m_positions[c];
        row[c] = at >= 0 && std::size_t(at) < values.size() ? std::optional<double>(values[std::size_t(at)]) : std::nullopt;
    }
    m_sum.add(row);
}

void ReceivedProducts::note(qint64 rows)
{
    sqlite3 *connection = sqliteHandle(m_db);
    g_noted = NotedProducts{connection, m_db.appPath(), dataVersion(m_db), rows, m_sum.figures()};
    sqlite3_update_hook(connection, &productsWritten, nullptr);
    sqlite3_rollback_hook(connection, &rolledBack, nullptr);
}

ProductFigures productFigures(Database &db)
{
    // Taken once: a later check reads the table, and no write meanwhile
    // pays for the watch.
    sqlite3 *connection = sqliteHandle(db);
    const std::optional<NotedProducts> noted = std::exchange(g_noted, std::nullopt);
    unwatch(connection);
    if (noted && noted->connection == connection && noted->file == db.appPath()
        && noted->dataVersion == dataVersion(db) && rowCount(db, QStringLiteral("Total_Plu_Sub")) == noted->rows)
        return noted->figures;
    return scannedProductFigures(db);
}

QString readingDistrust(Database &db, rq740ol::ScaleFamily family, bool departmentsRead, bool partlyCleared)
{
    const bool t422 = family == rq740ol::ScaleFamily::T422;
    QStringList broken;
    auto differ = [&](const QString &what, double a, const QString &against, double b, double allowance) {
        if (std::abs(a - b) > allowance + kUnit)
            broken.append(LoadResString(kStrFiguresDisagree).arg(what, words::money(a), against, words::money(b), words::money(allowance)));
    };
    const ProductFigures figures = productFigures(db);
    const double products = figures.products;
    const double topProduct = figures.topProduct;
    const double sold = figures.sold;
    const double topCount = figures.topCount;
    if (figures.beyond)
        broken.append(LoadResString(kStrQuantityBeyond)
                          .arg(figures.beyond->plu, figures.beyond->department, amount(figures.beyond->quantity),
                               amount(figures.beyond->transactions)));
    if (t422) {
        // Products and machines cleared apart hold different days.
        if (partlyCleared || !hasMachines(db, family))
            return broken.join(QStringLiteral("; "));
        // A machine counts every sale; a product's SalesValue all but its
        // override sales, which its OverrideValue holds.
        const double machines = sumOf(db, QStringLiteral("SELECT TOTAL(SalesValue) FROM Total_Macchina_Sub"));
        differ(QStringLiteral("totale delle macchine"), machines, QStringLiteral("totale dei prodotti"), sold, 0);
        if (topProduct > machines + kUnit)
            broken.append(LoadResString(kStrProductAbove).arg(words::money(topProduct), words::money(machines)));
        const double transactions = sumOf(db, QStringLiteral("SELECT TOTAL(TransactionCount) FROM Total_Macchina_Sub"));
        if (topCount > transactions + kUnit)
            broken.append(LoadResString(kStrCountAbove).arg(amount(topCount), QStringLiteral("delle macchine"),
                                                            amount(transactions)));
        return broken.join(QStringLiteral("; "));
    }
    // One request, one grand line for the family's group.
    const int grandLines = int(sumOf(db, QStringLiteral("SELECT COUNT(*) FROM Total_Grand_Sub")));
    if (grandLines > 1)
        broken.append(LoadResString(kStrGrandLines).arg(grandLines));
    const double grand = sumOf(db, QStringLiteral("SELECT TOTAL(SalesValue) FROM Total_Grand_Sub"));
    // What a grand total holds beyond the product and department totals:
    // the discounts, voids and returns that no product or department carries.
    const double allowance = sumOf(db, QStringLiteral(
        "SELECT TOTAL(ABS(ReceiptDiscountValue) + ABS(ManualPluDiscount) + ABS(VoidValue) + ABS(ReturnValue)) "
        "FROM Total_Grand_Sub"));
    differ(QStringLiteral("gran totale"), grand, QStringLiteral("totale dei prodotti"), products, allowance);
    if (departmentsRead)
        differ(QStringLiteral("gran totale"), grand, QStringLiteral("totale dei reparti"),
               sumOf(db, QStringLiteral("SELECT TOTAL(SalesValue) FROM Total_Reparto_Sub")), allowance);
    if (family == rq740ol::ScaleFamily::KL && hasMachines(db, family))
        differ(QStringLiteral("gran totale"), grand, QStringLiteral("totale delle macchine"),
               sumOf(db, QStringLiteral("SELECT TOTAL(SalesValue) FROM Total_Macchina_Sub")), allowance);
    if (topProduct > grand + allowance + kUnit)
        broken.append(LoadResString(kStrProductAbove).arg(words::money(topProduct), words::money(grand)));
    const double transactions = sumOf(db, QStringLiteral("SELECT TOTAL(TransactionCount) FROM Total_Grand_Sub"));
    if (topCount > transactions + kUnit)
        broken.append(LoadResString(kStrCountAbove).arg(amount(topCount), QStringLiteral("del gran totale"),
                                                        amount(transactions)));
    return broken.join(QStringLiteral("; "));
}

namespace {

// The owed closings as the SQL of the subtraction reads them: their stamps
// in order.
void loadOwed(Database &db, const PendingClearing &pending)
{
    db.execSql(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ulvo_owed_stamps (IdData TEXT, idx INTEGER)"));
    db.execSql(QStringLiteral("DELETE FROM temp.ulvo_owed_stamps"));
    QSqlQuery stamp = db.prepareSql(QStringLiteral("INSERT INTO temp.ulvo_owed_stamps VALUES (?, ?)"));
    for (qsizetype i = 0; i < pending.stamps.size(); ++i) {
        stamp.bindValue(0, dbStamp(pending.stamps[i]));
        stamp.bindValue(1, int(i));
        Database::exec(stamp, QStringLiteral("ulvo_owed_stamps"));
    }
}

// What the scales hold of each place, as the subtraction reads it.
void loadHeld(Database &db, const std::vector<PlaceHeld> &held)
{
    db.execSql(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ulvo_owed_held "
                              "(idx INTEGER, part TEXT, scale INTEGER, held TEXT, remainder INTEGER)"));
    db.execSql(QStringLiteral("DELETE FROM temp.ulvo_owed_held"));
    QSqlQuery add = db.prepareSql(QStringLiteral("INSERT INTO temp.ulvo_owed_held VALUES (?, ?, ?, ?, ?)"));
    for (const PlaceHeld &h : held) {
        add.bindValue(0, h.place.closing);
        add.bindValue(1, h.place.part);
        add.bindValue(2, h.place.scale);
        add.bindValue(3, h.held == Held::On     ? QStringLiteral("on")
                         : h.held == Held::Left  ? QStringLiteral("left")
                         : h.held == Held::Apart ? QStringLiteral("apart")
                                                 : QStringLiteral("off"));
        add.bindValue(4, int(h.place.remainder));
        Database::exec(add, QStringLiteral("ulvo_owed_held"));
    }
}

const KindColumns &kindNamed(const char *kind)
{
    for (const KindColumns &k : kindColumns()) {
        if (qstrcmp(k.kind, kind) == 0)
            return k;
    }
    Q_UNREACHABLE();
}

// One line of machine totals: the scale and its figures in column order.
MachineFigures machineFigures(const QSqlQuery &q, int closing, int first)
{
    MachineFigures m;
    m.closing = closing;
    m.scale = q.value(first).toInt();
    for (std::size_t i = 0; i < m.figures.size(); ++i)
        m.figures[i] = q.value(first + 1 + int(i)).toDouble();
    return m;
}

QString machineColumns(const QString &alias)
{
    QStringList columns{QStringLiteral("%1.IdScale").arg(alias)};
    for (const Column &c : kindNamed("Macchina").figures)
        columns.append(QStringLiteral("%1.%2").arg(alias, QLatin1String(c.received)));
    return columns.join(QStringLiteral(", "));
}

} // namespace

std::vector<StoredPlace> storedPlaces(Database &db, const QStringList &kinds, const PendingClearing &pending)
{
    loadOwed(db, pending);
    std::vector<StoredPlace> places;
    std::set<std::tuple<int, QString, int, bool>> seen;
    for (const KindColumns &k : kindColumns()) {
        if (!kinds.contains(QLatin1String(k.kind)))
            continue;
        for (const bool remainder : {false, true}) {
            if (remainder && k.scale)
                continue;
            QSqlQuery q = db.execSql(QStringLiteral("SELECT DISTINCT s.idx, %1, %2 FROM %3")
                                         .arg(partOf(k, pending.family), scaleOf(k), owedRows(k, pending.family, remainder)));
            while (q.next()) {
                const StoredPlace place{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), remainder};
                // Only the latest remainder of a part is what the scales hold.
                if (remainder) {
                    const auto latest = pending.remainders.find(place.part);
                    if (latest == pending.remainders.end() || latest->second.closing != place.closing)
                        continue;
                }
                if (seen.insert({place.closing, place.part, place.scale, remainder}).second)
                    places.push_back(place);
            }
        }
    }
    return places;
}

std::vector<MachineFigures> storedMachines(Database &db, const PendingClearing &pending)
{
    loadOwed(db, pending);
    QSqlQuery q = db.execSql(QStringLiteral("SELECT s.idx, %1 FROM %2")
                                 .arg(machineColumns(QStringLiteral("p")), owedRows(kindNamed("Macchina"), pending.family)));
    std::vector<MachineFigures> rows;
    while (q.next())
        rows.push_back(machineFigures(q, q.value(0).toInt(), 1));
    return rows;
}

std::vector<MachineFigures> receivedMachines(Database &db)
{
    QSqlQuery q = db.execSql(QStringLiteral("SELECT %1 FROM Total_Macchina_Sub r").arg(machineColumns(QStringLiteral("r"))));
    std::vector<MachineFigures> rows;
    while (q.next())
        rows.push_back(machineFigures(q, -1, 0));
    return rows;
}

namespace {

// The owed closings and the places compared (temp.ulvo_figure_places).
void loadFigurePlaces(Database &db, const PendingClearing &pending, const std::vector<StoredPlace> &places)
{
    loadOwed(db, pending);
    db.execSql(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ulvo_figure_places "
                              "(idx INTEGER, part TEXT, scale INTEGER, remainder INTEGER)"));
    db.execSql(QStringLiteral("DELETE FROM temp.ulvo_figure_places"));
    QSqlQuery add = db.prepareSql(QStringLiteral("INSERT INTO temp.ulvo_figure_places VALUES (?, ?, ?, ?)"));
    for (const StoredPlace &place : places) {
        add.bindValue(0, place.closing);
        add.bindValue(1, place.part);
        add.bindValue(2, place.scale);
        add.bindValue(3, int(place.remainder));
        Database::exec(add, QStringLiteral("ulvo_figure_places"));
    }
}


} // namespace

namespace {

// A counter of a key: a count that only grows between two clearings.
bool isCounter(const Column &c)
{
    const QLatin1String name(c.stored);
    return name.endsWith(QLatin1String("Count")) || name.endsWith(QLatin1String("CN"));
}
// A discount's value: where it moved, the key's other values moved with it,
// with no count of their own.
bool isDiscount(const Column &c)
{
    return QLatin1String(c.stored).contains(QLatin1String("Discount"));
}
// A counter of the key's transactions (each block's, for the manual operations).
bool isTransactions(const Column &c)
{
    const QLatin1String name(c.stored);
    return name == QLatin1String("TransactionCount") || name == QLatin1String("SalesTransactionCount")
        || name.endsWith(QLatin1String("TransCN"));
}

// A key's value as text: whole numbers without a decimal part, whatever
// type the column stored them with.
QString keyText(const QVariant &value)
{
    bool number = false;
    const double d = value.toDouble(&number);
    if (number && value.typeId() != QMetaType::QString && d == std::floor(d))
        return QString::number(qint64(d));
    return value.toString();
}

// The figures of each key, stored and read: the kind's figures in order.
struct KeyRows
{
    std::vector<double> stored;
    std::vector<double> read;
    bool readLine = false;  // the reading has a row of the key
};
using KeyedRows = std::map<QStringList, KeyRows>;

// Adds the rows of q (keys first, then figures) to side of rows.
void addRows(QSqlQuery &q, std::size_t keys, std::size_t figures, KeyedRows &rows, std::vector<double> KeyRows::*side)
{
    while (q.next()) {
        QStringList key;
        for (std::size_t i = 0; i < keys; ++i)
            key.append(keyText(q.value(int(i))));
        KeyRows &row = rows[key];
        for (std::vector<double> *v : {&row.stored, &row.read}) {
            if (v->empty())
                v->assign(figures, 0);
        }
        row.readLine = row.readLine || side == &KeyRows::read;
        for (std::size_t i = 0; i < figures; ++i)
            (row.*side)[i] += q.value(int(keys + i)).toDouble();
    }
}

// The rows of the kind on the places (temp.ulvo_figure_places), stored and
// read now, by key.
KeyedRows keyedRows(Database &db, const KindColumns &k, rq740ol::ScaleFamily family)
{
    QStringList storedKeys, receivedKeys, storedFigures, receivedFigures;
    for (const Column &c : k.keys) {
        storedKeys.append(QStringLiteral("p.%1").arg(QLatin1String(c.stored)));
        receivedKeys.append(QStringLiteral("r.%1").arg(QLatin1String(c.received)));
    }
    for (const Column &c : k.figures) {
        storedFigures.append(QStringLiteral("TOTAL(p.%1)").arg(QLatin1String(c.stored)));
        receivedFigures.append(QStringLiteral("TOTAL(r.%1)").arg(QLatin1String(c.received)));
    }
    const auto grouped = [](const QStringList &keys) {
        return keys.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + keys.join(QStringLiteral(", "));
    };
    const auto selected = [](const QStringList &keys, const QStringList &figures) {
        return (keys + figures).join(QStringLiteral(", "));
    };
    KeyedRows rows;
    for (const bool remainder : {false, true}) {
        if (remainder && k.scale)
            continue;
        QSqlQuery stored = db.execSql(QStringLiteral("SELECT %1 FROM %2%3")
                                          .arg(selected(storedKeys, storedFigures),
                                               owedRowsAt(k, family, remainder, QStringLiteral("temp.ulvo_figure_places"),
                                                          QString()),
                                               grouped(storedKeys)));
        addRows(stored, k.keys.size(), k.figures.size(), rows, &KeyRows::stored);
    }
    // The rows of one scale are read of the places' scales alone; the others
    // of the places' parts.
    const QString where = k.scale
        ? QStringLiteral("EXISTS (SELECT 1 FROM temp.ulvo_figure_places u WHERE u.part = %1 AND u.scale = r.%2)")
              .arg(partOf(k, family, QStringLiteral("r")), QLatin1String(k.scale))
        : QStringLiteral("%1 IN (SELECT part FROM temp.ulvo_figure_places WHERE scale = %2)")
              .arg(partOf(k, family, QStringLiteral("r")))
              .arg(kTogether);
    QSqlQuery read = db.execSql(QStringLiteral("SELECT %1 FROM %2 r WHERE %3%4")
                                    .arg(selected(receivedKeys, receivedFigures), QLatin1String(k.received), where,
                                         grouped(receivedKeys)));
    addRows(read, k.keys.size(), k.figures.size(), rows, &KeyRows::read);
    return rows;
}

// The transactions of the products by department and product, whatever the
// customer: what the promotions of a product count with.
std::map<QStringList, std::pair<double, double>> productCounts(const KeyedRows &products, const KindColumns &k)
{
    std::size_t count = 0;
    while (qstrcmp(k.figures[count].stored, "TransactionCount") != 0)
        ++count;
    std::map<QStringList, std::pair<double, double>> counts;
    for (const auto &[key, row] : products) {
        auto &[stored, read] = counts[key.mid(0, 2)];
        stored += row.stored[count];
        read += row.read[count];
    }
    return counts;
}

} // namespace

KeysCompared compareKeys(Database &db, const QStringList &kinds, const PendingClearing &pending,
                         const std::vector<StoredPlace> &places)
{
    loadFigurePlaces(db, pending, places);
    const bool together = std::any_of(places.begin(), places.end(), [](const StoredPlace &p) { return p.scale == kTogether; });
    const bool ofScales = std::any_of(places.begin(), places.end(), [](const StoredPlace &p) { return p.scale != kTogether; });
    KeysCompared compared;
    std::map<QStringList, std::pair<double, double>> promoCounts;
    for (const KindColumns &k : kindColumns()) {
        if (!kinds.contains(QLatin1String(k.kind)) || !(k.scale ? ofScales : together))
            continue;
        const KeyedRows rows = keyedRows(db, k, pending.family);
        // The keys whose codes the reading asked where every scale holding
        // them answers: another key it has no row of was not read.
        const std::optional<std::set<qint64>> answered =
            k.keys.empty() || k.carcass ? std::nullopt : answeredCodes(db, QLatin1String(k.received));
        const bool promotions = qstrcmp(k.kind, "Plu_Promo") == 0;
        if (qstrcmp(k.kind, "Plu") == 0)
            promoCounts = productCounts(rows, k);
        for (const auto &[key, row] : rows) {
            KeyFigures figures{QLatin1String(k.kind), key, 0, 0, QString(), 0, 0};
            // The counts of the key: its own, or (a product's promotions)
            // those of its product.
            std::vector<std::pair<double, double>> counters;
            std::vector<std::pair<double, double>> transactions;
            if (promotions) {
                const auto found = promoCounts.find(key);
                const std::pair<double, double> count = found == promoCounts.end() ? std::pair(0.0, 0.0) : found->second;
                counters.push_back(count);
                transactions.push_back(count);
            }
            for (std::size_t i = 0; i < k.figures.size(); ++i) {
                if (isCounter(k.figures[i]))
                    counters.emplace_back(row.stored[i], row.read[i]);
                if (isTransactions(k.figures[i]))
                    transactions.emplace_back(row.stored[i], row.read[i]);
            }
            if (answered && !row.readLine && !answered->contains(key.value(0).toLongLong())) {
                // Not read: never nought, and never a proof.
                const bool stored = std::any_of(transactions.begin(), transactions.end(),
                                                [](const std::pair<double, double> &t) { return t.first > kUnit; });
                if (stored && !compared.unread) {
                    figures.storedCount = qint64(transactions.front().first);
                    compared.unread = figures;
                }
                continue;
            }
            bool had = false;
            for (const auto &[stored, read] : transactions) {
                had = had || stored > kUnit;
                if (!compared.fewer && read < stored - kUnit) {
                    figures.storedCount = qint64(stored);
                    figures.readCount = qint64(read);
                    compared.fewer = figures;
                }
            }
            compared.held = compared.held || had;
            bool sameCounts = true;
            for (const auto &[stored, read] : counters) {
                sameCounts = sameCounts && std::abs(read - stored) < kUnit;
                compared.more = compared.more || read > stored + kUnit;
            }
            // A figure the record does not account for leaves the key open;
            // so does any beside a discount that moved.
            bool discounted = false;
            for (std::size_t i = 0; i < k.figures.size(); ++i)
                discounted = discounted || (isDiscount(k.figures[i]) && std::abs(row.read[i] - row.stored[i]) >= kUnit);
            std::optional<KeyFigures> &other = k.accounts && !discounted ? compared.differs : compared.open;
            if (!had || !sameCounts || other)
                continue;
            for (std::size_t i = 0; i < k.figures.size(); ++i) {
                if (isCounter(k.figures[i]) || std::abs(row.read[i] - row.stored[i]) < kUnit)
                    continue;
                figures.storedCount = qint64(transactions.front().first);
                figures.readCount = qint64(transactions.front().second);
                figures.figure = QLatin1String(k.figures[i].stored);
                figures.stored = row.stored[i];
                figures.read = row.read[i];
                other = figures;
                break;
            }
        }
    }
    return compared;
}

OwedFigures owedProducts(Database &db, const PendingClearing &pending, const std::vector<StoredPlace> &places)
{
    loadFigurePlaces(db, pending, places);
    const KindColumns &k = kindNamed("Plu");
    OwedFigures figures;
    for (const bool remainder : {false, true}) {
        QSqlQuery stored = db.execSql(QStringLiteral("SELECT TOTAL(p.TransactionCount), TOTAL(p.SalesValue) + "
                                                     "TOTAL(p.OverrideValue) FROM %1")
                                          .arg(owedRowsAt(k, pending.family, remainder,
                                                          QStringLiteral("temp.ulvo_figure_places"), QString())));
        if (stored.next()) {
            figures.storedCount += qint64(stored.value(0).toDouble());
            figures.storedValue += stored.value(1).toDouble();
        }
    }
    QSqlQuery read = db.execSql(QStringLiteral("SELECT TOTAL(r.TransactionCount), TOTAL(r.SalesValue) + "
                                               "TOTAL(r.OverrideValue) FROM Total_Plu_Sub r WHERE %1 IN (SELECT part "
                                               "FROM temp.ulvo_figure_places WHERE scale = %2)")
                                    .arg(partOf(k, pending.family, QStringLiteral("r")))
                                    .arg(kTogether));
    if (read.next()) {
        figures.readCount = qint64(read.value(0).toDouble());
        figures.readValue = read.value(1).toDouble();
    }
    return figures;
}

OwedFigures owedFigures(Database &db, const QStringList &kinds, const PendingClearing &pending,
                        const std::vector<StoredPlace> &places)
{
    loadFigurePlaces(db, pending, places);
    // The first kind that holds stored rows of the places, and its figures.
    const std::pair<const char *, const char *> kFigures[] = {
        {"Grand", "SalesValue"}, {"Macchina", "SalesValue"}, {"Plu", "SalesValue"}, {"Carcassa", "TotalValue"}};
    OwedFigures figures;
    for (const auto &[kind, value] : kFigures) {
        const KindColumns &k = kindNamed(kind);
        if (!kinds.contains(QLatin1String(k.kind)))
            continue;
        double storedCount = 0;
        double storedValue = 0;
        int rows = 0;
        for (const bool remainder : {false, true}) {
            if (remainder && k.scale)
                continue;
            QSqlQuery stored = db.execSql(
                QStringLiteral("SELECT TOTAL(p.TransactionCount), TOTAL(p.%1), COUNT(*) FROM %2 AND EXISTS (SELECT 1 "
                               "FROM temp.ulvo_figure_places u WHERE u.idx = s.idx AND u.part = %3 AND u.scale = %4 "
                               "AND u.remainder = %5)")
                    .arg(QLatin1String(value), owedRows(k, pending.family, remainder), partOf(k, pending.family),
                         scaleOf(k))
                    .arg(int(remainder)));
            if (stored.next()) {
                storedCount += stored.value(0).toDouble();
                storedValue += stored.value(1).toDouble();
                rows += stored.value(2).toInt();
            }
        }
        if (rows == 0)
            continue;
        // Rows of one scale are read of the places' scales alone.
        const QString scales = k.scale ? QStringLiteral(" AND r.%1 IN (SELECT scale FROM temp.ulvo_figure_places)")
                                             .arg(QLatin1String(k.scale))
                                       : QString();
        QSqlQuery read = db.execSql(QStringLiteral("SELECT TOTAL(r.TransactionCount), TOTAL(r.%1) FROM %2 r WHERE %3 "
                                                   "IN (SELECT part FROM temp.ulvo_figure_places)%4")
                                        .arg(QLatin1String(value), QLatin1String(k.received),
                                             partOf(k, pending.family, QStringLiteral("r")), scales));
        figures.storedCount = qint64(storedCount);
        figures.storedValue = storedValue;
        figures.products = qstrcmp(kind, "Plu") == 0;
        if (read.next()) {
            figures.readCount = qint64(read.value(0).toDouble());
            figures.readValue = read.value(1).toDouble();
        }
        break;
    }
    return figures;
}

void subtractStored(Database &db, const QStringList &kinds, const PendingClearing &pending, const QString &stamp,
                    const std::vector<PlaceHeld> &held)
{
    ensureAnswered(db);
    loadOwed(db, pending);
    loadHeld(db, held);
    for (const KindColumns &k : kindColumns()) {
        if (!kinds.contains(QLatin1String(k.kind)))
            continue;
        if (!k.scale)
            db.execSql(leftSql(k, pending.family));
        for (const bool remainder : {false, true}) {
            if (remainder && k.scale)
                continue;
            QSqlQuery missing = db.prepareSql(missingKeysSql(k, pending.family, remainder));
            missing.bindValue(0, dbStamp(stamp));
            Database::exec(missing, QLatin1String(k.received));
            db.execSql(subtractionSql(k, pending.family, remainder));
        }
        db.execSql(nothingLeftSql(k));
    }
}

void moveApart(Database &db, const QStringList &kinds, rq740ol::ScaleFamily family, const QString &apartStamp,
               const std::vector<PlaceHeld> &held)
{
    loadHeld(db, held);
    for (const KindColumns &k : kindColumns()) {
        if (!kinds.contains(QLatin1String(k.kind)))
            continue;
        const QString received = QLatin1String(k.received);
        // A part read of the scales together goes apart whole; a row of one
        // scale with its place.
        const QString where = k.scale
            ? QStringLiteral("EXISTS (SELECT 1 FROM temp.ulvo_owed_held h WHERE h.held = 'apart' AND h.part = %1 "
                             "AND h.scale = %2.%3)")
                  .arg(partOf(k, family, received), received, QLatin1String(k.scale))
            : QStringLiteral("%1 IN (SELECT part FROM temp.ulvo_owed_held WHERE held = 'apart' AND scale = %2)")
                  .arg(partOf(k, family, received))
                  .arg(kTogether);
        QSqlQuery move = db.prepareSql(QStringLiteral("UPDATE %1 SET IdData = ? WHERE %2").arg(received, where));
        move.bindValue(0, dbStamp(apartStamp));
        Database::exec(move, received);
    }
}

void markApart(Database &db, const QString &apartStamp, const QStringList &owedStamps, const QString &scales)
{
    const QString name = QStringLiteral("qryTotal_Apart_Mark");
    QSqlQuery q = prepared(db, name);
    q.bindValue(QStringLiteral(":IdData"), dbStamp(apartStamp));
    q.bindValue(QStringLiteral(":Chiusure"), owedStamps.join(QStringLiteral(", ")));
    q.bindValue(QStringLiteral(":Macchine"), scales);
    Database::exec(q, name);
}

QString apartCondition(const QString &alias)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM Total_NonSeparabile x WHERE x.IdData = %1.IdData)").arg(alias);
}

QString remainderTableOf(const QString &stored)
{
    for (const KindColumns &k : kindColumns()) {
        if (!k.scale && stored == QLatin1String(k.stored))
            return remainderTable(k);
    }
    return QString();
}

void keepRemainder(Database &db, const QStringList &kinds, rq740ol::ScaleFamily family, const QString &stamp,
                   const QString &part, const std::set<int> &scales)
{
    const QString idData = dbStamp(stamp);
    std::vector<const KindColumns *> kept;
    for (const KindColumns &k : kindColumns()) {
        if (kinds.contains(QLatin1String(k.kind)) && !k.scale)
            kept.push_back(&k);
    }
    // The one kept under the stamp before goes first: two kinds (products
    // and their promotions) share a table.
    for (const KindColumns *k : kept) {
        QSqlQuery drop = db.prepareSql(QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT p.rowid FROM %1 p "
                                                      "WHERE p.IdData = ? AND %2 = ?)")
                                           .arg(remainderTable(*k), partOf(*k, family)));
        drop.bindValue(0, idData);
        drop.bindValue(1, part);
        Database::exec(drop, remainderTable(*k));
    }
    std::set<QString> filled;
    for (const KindColumns *k : kept) {
        // A kind whose table an earlier kind filled adds its figures to the
        // first row of the same key, as the closing stores the promotions.
        if (!filled.insert(remainderTable(*k)).second) {
            QStringList add, match;
            for (const Column &c : k->figures)
                add.append(QStringLiteral("%1 = COALESCE(%1, 0) + r.%2").arg(QLatin1String(c.stored), QLatin1String(c.received)));
            for (const Column &c : k->keys)
                match.append(QStringLiteral("p.%1 IS r.%2").arg(QLatin1String(c.stored), QLatin1String(c.received)));
            QSqlQuery addTo = db.prepareSql(
                QStringLiteral("UPDATE %1 SET %2 FROM %3 r WHERE %1.rowid = (SELECT MIN(p.rowid) FROM %1 p "
                               "WHERE p.IdData = ? AND %4) AND %5 = ?")
                    .arg(remainderTable(*k), add.join(QStringLiteral(", ")), QLatin1String(k->received),
                         match.join(QStringLiteral(" AND ")), partOf(*k, family, QStringLiteral("r"))));
            addTo.bindValue(0, idData);
            addTo.bindValue(1, part);
            Database::exec(addTo, remainderTable(*k));
            continue;
        }
        QStringList columns{QStringLiteral("IdData")};
        QStringList values{QStringLiteral("?")};
        for (const std::vector<Column> *list : {&k->keys, &k->figures}) {
            for (const Column &c : *list) {
                columns.append(QLatin1String(c.stored));
                values.append(QStringLiteral("r.%1").arg(QLatin1String(c.received)));
            }
        }
        // A carcass reading carries no family: its rows are told apart by it.
        if (k->carcass) {
            columns.append(QStringLiteral("CodGroupScale"));
            values.append(QString::number(int(family)));
        }
        QSqlQuery copy = db.prepareSql(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 r WHERE %5 = ?")
                                           .arg(remainderTable(*k), columns.join(QStringLiteral(", ")),
                                                values.join(QStringLiteral(", ")), QLatin1String(k->received),
                                                partOf(*k, family, QStringLiteral("r"))));
        copy.bindValue(0, idData);
        copy.bindValue(1, part);
        Database::exec(copy, remainderTable(*k));
    }
    const QString dropName = QStringLiteral("qryTotal_Remainder_Drop");
    QSqlQuery drop = prepared(db, dropName);
    drop.bindValue(QStringLiteral(":IdData"), idData);
    drop.bindValue(QStringLiteral(":Parte"), part);
    Database::exec(drop, dropName);
    const QString heldName = QStringLiteral("qryTotal_Remainder_Held");
    QSqlQuery held = prepared(db, heldName);
    for (const int scale : scales) {
        held.bindValue(QStringLiteral(":IdData"), idData);
        held.bindValue(QStringLiteral(":Parte"), part);
        held.bindValue(QStringLiteral(":IdScale"), scale);
        Database::exec(held, heldName);
    }
}

} // namespace ulvo::totals
