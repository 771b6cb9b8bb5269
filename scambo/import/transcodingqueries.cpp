/*
 * Holds the SQL behind the two transcoding tables and hands it out by name.
 * registerImportQueries() puts the statements in the registry, and the two ArchiveQueries
 * functions return the names an archive store works with, so a name has to be the same in both
 * places. The list of flag fields is read directly with its own statement.
 */
#include "scambo/import/transcodingqueries.h"

#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include <QSqlQuery>

namespace ulvo::scambo::import {

namespace {

// Apart from :Key, the placeholders of the inserts and updates carry the names of the record's
// fields. The inserts leave the key out, so the database assigns it. The flag table is addressed
// by its rowid, selected as RowKey, and its update leaves the field, its display name and the kind
// as they are.
const NamedQuery kQueries[] = {
    {"qryTabImportPluTrans_upd",
     "SELECT IdTrasc, RepartoCliente, RepartoUlvo, Note FROM TabImportPluTrasc ORDER BY IdTrasc"},
    {"qryTabImportPluTrans_max", "SELECT MAX(IdTrasc) FROM TabImportPluTrasc"},
    {"qryTabImportPluTrans_ins",
     "INSERT INTO TabImportPluTrasc (RepartoCliente, RepartoUlvo, Note) VALUES (:RepartoCliente, :RepartoUlvo, :Note)"},
    {"qryTabImportPluTrans_mod",
     "UPDATE TabImportPluTrasc SET RepartoCliente = :RepartoCliente, RepartoUlvo = :RepartoUlvo, Note = :Note "
     "WHERE IdTrasc = :Key"},
    {"qryTabImportPluTrans_del", "DELETE FROM TabImportPluTrasc WHERE IdTrasc = :Key"},
    {"qryTabImportPluTransFlag_upd",
     "SELECT rowid AS RowKey, DesFieldPluDb, ValFlagUlvo, DesValFlag, ValFlagUte, TipoTot, DesFieldPluTx "
     "FROM TabImportPluTrascFlag WHERE DesFieldPluDb = :Par0 AND TipoTot = :P_TipoTot ORDER BY rowid"},
    {"qryTabImportPluTransFlag_max", "SELECT MAX(rowid) FROM TabImportPluTrascFlag"},
    {"qryTabImportPluTransFlag_ins",
     "INSERT INTO TabImportPluTrascFlag (DesFieldPluDb, ValFlagUlvo, DesValFlag, ValFlagUte, TipoTot, DesFieldPluTx) "
     "VALUES (:DesFieldPluDb, :ValFlagUlvo, :DesValFlag, :ValFlagUte, :TipoTot, :DesFieldPluTx)"},
    {"qryTabImportPluTransFlag_mod",
     "UPDATE TabImportPluTrascFlag SET ValFlagUlvo = :ValFlagUlvo, DesValFlag = :DesValFlag, "
     "ValFlagUte = :ValFlagUte WHERE rowid = :Key"},
    {"qryTabImportPluTransFlag_del", "DELETE FROM TabImportPluTrascFlag WHERE rowid = :Key"},
};

} // namespace

void registerImportQueries(NamedQueries &registry)
{
    registry.add(kQueries);
}

ArchiveQueries departmentTranscodingQueries()
{
    // The names go by position: select, highest key, insert, update, delete. Two of them swapped
    // would run the wrong statement.
    return {"qryTabImportPluTrans_upd", "qryTabImportPluTrans_max", "qryTabImportPluTrans_ins",
            "qryTabImportPluTrans_mod", "qryTabImportPluTrans_del"};
}

ArchiveQueries flagTranscodingQueries()
{
    return {"qryTabImportPluTransFlag_upd", "qryTabImportPluTransFlag_max", "qryTabImportPluTransFlag_ins",
            "qryTabImportPluTransFlag_mod", "qryTabImportPluTransFlag_del"};
}

QList<FlagField> FlagFields(Database &db, int kind)
{
    // The inner select keeps the lowest rowid of each field. If rows 1 to 3 hold fields A, B and
    // A, rows 1 and 2 remain, giving A then B, each with the display name of its first row. A kind
    // without rows gives an empty list.
    QSqlQuery q = db.prepareSql(QStringLiteral(
        "SELECT DesFieldPluDb, DesFieldPluTx FROM TabImportPluTrascFlag WHERE rowid IN (SELECT MIN(rowid) FROM "
        "TabImportPluTrascFlag WHERE TipoTot = :P_TipoTot GROUP BY DesFieldPluDb) ORDER BY rowid"));
    q.bindValue(QStringLiteral(":P_TipoTot"), kind);
    Database::exec(q, QStringLiteral("qryTabImportPluTransFlag_Field"));
    QList<FlagField> fields;
    while (q.next())
        fields.push_back({q.value(0).toString(), q.value(1).toString()});
    return fields;
}

} // namespace ulvo::scambo::import
