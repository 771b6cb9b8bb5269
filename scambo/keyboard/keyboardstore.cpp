/*
 * Reads and replaces keyboard configurations in TabTastiera and supplies the lists of scales and
 * panels. The SQL sits in named queries that registerQueries puts into the registry; the functions
 * prepare them by name, bind values and copy the rows into plain structs. A configuration has no
 * record of its own: it exists through its key rows, which share the pair TipoTast and NomeConfig.
 */
#include "scambo/keyboard/keyboardstore.h"

#include "scambo/keyboard/keylayout.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QSqlQuery>
#include <QVariant>

namespace ulvo::scambo::keyboard {

namespace {

// Readers take columns by position, so a change to a select list must be followed in the function
// that reads it. The parameters are bound by name, so their order is free.
const NamedQuery kQueries[] = {
    {"DefKey_Load",
     "SELECT KeyPos, KeyFn, NumPlu, NumOper, NumRep, NumTara, CodPannello FROM TabTastiera "
     "WHERE TipoTast = :TipoTast AND NomeConfig = :NomeConfig ORDER BY KeyPos"},
    {"DefKey_EliminaPrec", "DELETE FROM TabTastiera WHERE TipoTast = :TipoTast AND NomeConfig = :NomeConfig"},
    {"DefKey_Insert",
     "INSERT INTO TabTastiera (TipoTast, NomeConfig, KeyPos, KeyFn, NumPlu, NumOper, NumTara, NumRep, CodPannello) "
     "VALUES (:TipoTast, :NomeConfig, :KeyPos, :KeyFn, :NumPlu, :NumOper, :NumTara, :NumRep, :CodPannello)"},
    // The scales with a programmable keyboard: those of KL and SERIE R networks.
    {"DefKey_Machines",
     "SELECT CAST(s.IdScale AS TEXT) || ' - ' || COALESCE(s.DesScale, '') || ' (' || COALESCE(n.DesRete, '') || ')' "
     "AS DesMc, s.IdScale AS IdScale FROM [Rete-Scale] AS s JOIN Rete AS n ON n.IdHostRete = s.IdHostRete "
     "WHERE n.CodGroupScale IN (0, 2) ORDER BY s.IdScale"},
    // One scale as a send's log row names it: its name (its network's when
    // it has none) and its family.
    {"DefKey_Scale",
     "SELECT COALESCE(NULLIF(TRIM(s.DesScale), ''), n.DesRete, '') AS DesMc, COALESCE(g.DesGroupScale, '') "
     "AS DesGroupScale FROM [Rete-Scale] AS s JOIN Rete AS n ON n.IdHostRete = s.IdHostRete "
     "LEFT JOIN GroupScale AS g ON g.CodGroupScale = n.CodGroupScale WHERE s.IdScale = :IdScale"},
};

// The Preset carcasses 1 to 99; the model row 999999 is none of them.
const NamedQuery kPanelQuery = {"qryFrmCarcassaOnLine",
                                "SELECT Id, NumCarcassa FROM CarcassaOnLine WHERE Id BETWEEN 1 AND 99 ORDER BY Id"};

// DefKey_Open lists a configuration by its name and its type's name.
QString openQuery()
{
    // Type names go into the SQL as quoted literals, so a name in the type table must hold no
    // apostrophe. A configuration "Banco" of type 2 is listed as "Banco (Tasti KL-D)"; a stored
    // type outside the table gives "Banco ()".
    QString typeName = QStringLiteral("CASE TipoTast");
    for (const KeyboardType &type : types())
        typeName += QStringLiteral(" WHEN %1 THEN '%2'").arg(type.type).arg(QString::fromUtf8(type.name));
    typeName += QStringLiteral(" ELSE '' END");
    // Grouping turns the many key rows of a configuration into one list entry.
    return QStringLiteral("SELECT TipoTast, NomeConfig, NomeConfig || ' (' || %1 || ')' AS Descr "
                          "FROM TabTastiera GROUP BY TipoTast, NomeConfig ORDER BY NomeConfig, TipoTast")
        .arg(typeName);
}

QSqlQuery prepared(Database &db, const char *name)
{
    return db.prepare(QString::fromLatin1(name));
}

void run(QSqlQuery &q, const char *name)
{
    Database::exec(q, QString::fromLatin1(name));
}

// Load, the delete and the insert share this binding, so they address a configuration by the same
// pair.
void bindConfig(QSqlQuery &q, int type, const QString &name)
{
    q.bindValue(QStringLiteral(":TipoTast"), type);
    // An empty name is a name: never bound as Null.
    q.bindValue(QStringLiteral(":NomeConfig"), name.isNull() ? QString(QLatin1String("")) : name);
}

} // namespace

namespace KeyboardStore {

// Leaves out DefKey_Open, whose text is built at run time, and the panel query, which may be
// registered already; registerQueries adds both itself.
std::span<const NamedQuery> queries()
{
    return kQueries;
}

std::vector<StoredConfig> Configurations(Database &db)
{
    QSqlQuery q = prepared(db, "DefKey_Open");
    q.setForwardOnly(true);
    run(q, "DefKey_Open");
    std::vector<StoredConfig> list;
    while (q.next())
        list.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return list;
}

// A configuration that does not exist is no error: the result is empty.
std::vector<KeySetting> Load(Database &db, int type, const QString &name)
{
    QSqlQuery q = prepared(db, "DefKey_Load");
    q.setForwardOnly(true);
    bindConfig(q, type, name);
    run(q, "DefKey_Load");
    std::vector<KeySetting> rows;
    while (q.next()) {
        KeySetting key;
        key.KeyPos = UlvoConstant::IsNullLng(q.value(0));
        key.KeyFn = UlvoConstant::IsNullStr(q.value(1));
        key.NumPlu = UlvoConstant::IsNullLng(q.value(2));
        key.NumOper = UlvoConstant::IsNullLng(q.value(3));
        // Follows the column order of DefKey_Load, where NumRep stands before NumTara, not the
        // order of the struct's fields.
        key.NumRep = UlvoConstant::IsNullLng(q.value(4));
        key.NumTara = UlvoConstant::IsNullLng(q.value(5));
        key.CodPannello = UlvoConstant::IsNullLng(q.value(6));
        rows.push_back(key);
    }
    return rows;
}

void Save(Database &db, int type, const QString &name, std::span<const KeySetting> settings)
{
    // Opened before the delete, so the old rows go for good only with the commit after the last
    // insert.
    DbTransaction transaction(db);
    QSqlQuery remove = prepared(db, "DefKey_EliminaPrec");
    bindConfig(remove, type, name);
    run(remove, "DefKey_EliminaPrec");
    QSqlQuery insert = prepared(db, "DefKey_Insert");
    // An unknown type gives 0, and then no setting passes the check below: the old rows are
    // deleted and none are written.
    const int count = KeyCount(type);
    for (const KeySetting &key : settings) {
        // For type 2 the count is 80, so position 81 is skipped. A key with "000" has a function
        // text and is stored. If no setting passes, the configuration has no rows left and drops
        // out of the open list.
        if (key.KeyPos < 1 || key.KeyPos > count || key.KeyFn.isEmpty())
            continue;
        // The prepared insert is used again for each row; every parameter is bound anew, so
        // nothing carries over from the row before.
        bindConfig(insert, type, name);
        insert.bindValue(QStringLiteral(":KeyPos"), key.KeyPos);
        insert.bindValue(QStringLiteral(":KeyFn"), key.KeyFn);
        insert.bindValue(QStringLiteral(":NumPlu"), key.NumPlu);
        insert.bindValue(QStringLiteral(":NumOper"), key.NumOper);
        insert.bindValue(QStringLiteral(":NumTara"), key.NumTara);
        insert.bindValue(QStringLiteral(":NumRep"), key.NumRep);
        insert.bindValue(QStringLiteral(":CodPannello"), key.CodPannello);
        run(insert, "DefKey_Insert");
    }
    transaction.commit();
}

// Scale 3 named "Banco" in network "Negozio" reads "3 - Banco (Negozio)". The inner join drops a
// scale whose network row does not exist.
std::vector<ListEntry> Machines(Database &db)
{
    QSqlQuery q = prepared(db, "DefKey_Machines");
    q.setForwardOnly(true);
    run(q, "DefKey_Machines");
    std::vector<ListEntry> list;
    while (q.next())
        list.push_back({q.value(0).toString(), q.value(1).toInt()});
    return list;
}

std::optional<NamedScale> Scale(Database &db, int id)
{
    QSqlQuery q = prepared(db, "DefKey_Scale");
    q.setForwardOnly(true);
    q.bindValue(QStringLiteral(":IdScale"), id);
    run(q, "DefKey_Scale");
    // No row means the scale or its network is unknown. A missing family only leaves family empty,
    // because GroupScale is joined with LEFT JOIN.
    if (!q.next())
        return std::nullopt;
    return NamedScale{q.value(0).toString(), q.value(1).toString()};
}

std::vector<ListEntry> Panels(Database &db)
{
    QSqlQuery q = prepared(db, kPanelQuery.name);
    q.setForwardOnly(true);
    run(q, kPanelQuery.name);
    std::vector<ListEntry> list;
    while (q.next()) {
        const int id = q.value(0).toInt();
        // The Id is both the start of the text and the entry's value.
        list.push_back({QString::number(id) + QStringLiteral(" - ") + q.value(1).toString(), id});
    }
    return list;
}

} // namespace KeyboardStore

// Must run before the functions above are used, since they refer to their queries only by name.
void registerQueries(NamedQueries &registry)
{
    registry.add(KeyboardStore::queries());
    registry.add(QStringLiteral("DefKey_Open"), openQuery());
    // The Preset editors own this query; whichever registers first serves both.
    if (!registry.contains(QString::fromLatin1(kPanelQuery.name)))
        registry.add(QString::fromLatin1(kPanelQuery.name), QString::fromLatin1(kPanelQuery.sql));
}

} // namespace ulvo::scambo::keyboard
