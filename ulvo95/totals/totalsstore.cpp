#include "ulvo95/totals/totalsstore.h"

#include "platform/error.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QSqlError>

namespace ulvo::TotalsStore {

namespace {

constexpr int kStrRowsLost = 4501;
constexpr int kStrNoStamp = 4502;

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
    {"qryTotal_Src_Machines",
     "SELECT IdScale, IdHostRete, IdSlave, CodReparto, CodGroupScale FROM serTotalMacchine"},
    {"qryTotal_Src_CarcassAll",
     "SELECT CodReparto FROM serRepartiUsatiCarcassaAll WHERE CodGroupScale = :Family "
     "AND (:Dept IS NULL OR CodReparto = :Dept)"},
    {"qryTotal_Src_CarcassClear",
     "SELECT CodReparto FROM serRepartiUsatiCarcassaAllClearTot WHERE CodGroupScale = :Family "
     "AND (:Dept IS NULL OR CodReparto = :Dept)"},
    {"qryTotal_Src_Operators", "SELECT CodOperatore FROM Operatore ORDER BY CodOperatore"},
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
    {"qryTotal_ClearPending_Get", "SELECT IdData FROM Total_ClearPending WHERE CodGroupScale = :Family"},
    {"qryTotal_ClearPending_Set",
     "INSERT OR REPLACE INTO Total_ClearPending (CodGroupScale, IdData) VALUES (:Family, :IdData)"},
    {"qryTotal_ClearPending_Delete", "DELETE FROM Total_ClearPending WHERE CodGroupScale = :Family"},
};

#undef ULVO_CARCASS_APPEND
#undef ULVO_CARCASS_COLUMNS
#undef ULVO_GRAND_COLUMNS

Database &db()
{
    return shared().gDatabase;
}

QSqlQuery prepared(const QString &name)
{
    return db().prepare(name);
}

std::optional<int> optionalInt(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

std::vector<int> codes(QSqlQuery &q, const QString &name)
{
    Database::exec(q, name);
    std::vector<int> result;
    while (q.next())
        result.push_back(q.value(0).toInt());
    return result;
}

std::vector<int> codesOf(const QString &name)
{
    QSqlQuery q = prepared(name);
    return codes(q, name);
}

} // namespace

std::span<const NamedQuery> queries()
{
    return kQueries;
}

std::span<const NamedQuery> views()
{
    return kViews;
}

RowInserter::RowInserter(const QString &table, int columns)
    : m_table(table)
    , m_columns(columns)
{
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks.append(QStringLiteral("?"));
    m_query = db().prepareSql(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))));
}

void RowInserter::insert(const QVariantList &row)
{
    Q_ASSERT(row.size() == m_columns);
    for (int i = 0; i < row.size(); ++i)
        m_query.bindValue(i, row.at(i));
    Database::exec(m_query, m_table);
    ++m_inserted;
}

QString dbStamp(const QString &stamp)
{
    const std::optional<QDateTime> moment = UlvoConstant::ReadLogDate(stamp);
    if (!moment)
        throw Error(LoadResString(kStrNoStamp).arg(stamp));
    return UlvoConstant::DbDateTime(*moment);
}

void run(const QString &name)
{
    QSqlQuery q = prepared(name);
    Database::exec(q, name);
}

void append(const QString &name, qint64 expected)
{
    QSqlQuery q = prepared(name);
    Database::exec(q, name);
    const qint64 written = q.numRowsAffected();
    if (written != expected)
        throw Error(LoadResString(kStrRowsLost).arg(name).arg(written).arg(expected));
}

qint64 rowCount(const QString &table)
{
    QSqlQuery q = db().execSql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::vector<UsedDepartment> usedDepartments()
{
    const QString name = QStringLiteral("qryTotal_Src_Departments");
    QSqlQuery q = prepared(name);
    Database::exec(q, name);
    std::vector<UsedDepartment> result;
    while (q.next())
        result.push_back({q.value(0).toInt(), optionalInt(q.value(1)), q.value(2).toInt() != 0});
    return result;
}

std::vector<int> carcassDepartments(int family, bool clearing, std::optional<int> department)
{
    const QString name =
        clearing ? QStringLiteral("qryTotal_Src_CarcassClear") : QStringLiteral("qryTotal_Src_CarcassAll");
    QSqlQuery q = prepared(name);
    q.bindValue(QStringLiteral(":Family"), family);
    q.bindValue(QStringLiteral(":Dept"), department ? QVariant(*department) : QVariant());
    return codes(q, name);
}

std::vector<NetworkMachine> machines()
{
    const QString name = QStringLiteral("qryTotal_Src_Machines");
    QSqlQuery q = prepared(name);
    Database::exec(q, name);
    std::vector<NetworkMachine> result;
    while (q.next())
        result.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                          optionalInt(q.value(4))});
    return result;
}

std::vector<int> operators()
{
    return codesOf(QStringLiteral("qryTotal_Src_Operators"));
}

std::vector<int> merchandiseGroups()
{
    return codesOf(QStringLiteral("qryTotal_Src_Groups"));
}

std::vector<int> baseProducts(int department)
{
    const QString name = QStringLiteral("qryTotal_Src_BaseProducts");
    QSqlQuery q = prepared(name);
    q.bindValue(QStringLiteral(":Dept"), department);
    return codes(q, name);
}

int numGroupScale(int family)
{
    const QString name = QStringLiteral("qryTotal_NumGroupScale");
    QSqlQuery q = prepared(name);
    q.bindValue(QStringLiteral(":Family"), family);
    return Database::scalar(q, name).toInt();
}

bool isGroupUsed(int family)
{
    const QString name = QStringLiteral("qryTotal_GroupUsed");
    QSqlQuery q = prepared(name);
    q.bindValue(QStringLiteral(":Family"), family);
    return Database::scalar(q, name).toInt() > 0;
}

void storeVatRates(const QString &stamp)
{
    const QString first = QStringLiteral("qryTotal_Grand_FirstOfStamp");
    QSqlQuery row = prepared(first);
    row.bindValue(QStringLiteral(":IdData"), dbStamp(stamp));
    const QVariant rowId = Database::scalar(row, first);
    const QString ratesName = QStringLiteral("qryTotal_VatRates");
    QSqlQuery rates = prepared(ratesName);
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
    QSqlQuery update = prepared(set);
    for (int i = 0; i < 10; ++i)
        update.bindValue(QStringLiteral(":V%1").arg(i), rate[i]);
    update.bindValue(QStringLiteral(":Row"), rowId);
    Database::exec(update, set);
}

std::optional<PendingClearing> pendingClearing(int family)
{
    const QString name = QStringLiteral("qryTotal_ClearPending_Get");
    QSqlQuery q = prepared(name);
    q.bindValue(QStringLiteral(":Family"), family);
    const QVariant stamp = Database::scalar(q, name);
    if (stamp.isNull())
        return std::nullopt;
    return PendingClearing{family, stamp.toString()};
}

void setPendingClearing(const PendingClearing &pending)
{
    const QString name = QStringLiteral("qryTotal_ClearPending_Set");
    QSqlQuery q = prepared(name);
    q.bindValue(QStringLiteral(":Family"), pending.family);
    q.bindValue(QStringLiteral(":IdData"), pending.stamp);
    Database::exec(q, name);
}

void clearPendingClearing(int family)
{
    const QString name = QStringLiteral("qryTotal_ClearPending_Delete");
    QSqlQuery q = prepared(name);
    q.bindValue(QStringLiteral(":Family"), family);
    Database::exec(q, name);
}

} // namespace ulvo::TotalsStore
