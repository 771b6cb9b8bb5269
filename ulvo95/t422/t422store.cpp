/*
 * Reads and writes the T422 products, their customer variants and their weight ranges in the Plu
 * and TabPeso tables, through a table of named SQL statements. A save checks the key of a new row,
 * picks one of four statements, binds the record by parameter name and commits only when exactly
 * one row was hit. A weight range takes two rows, a sub-product in Plu for its texts and a TabPeso
 * row for its bounds, tied to the owning product by the owner's CodTabPeso. New numbers come from
 * MAX + 1 queries, and 0 stands for no customer, no weight table or no free product code. Failures
 * leave as exceptions that carry a message from the string table.
 */
#include "ulvo95/t422/t422store.h"

#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/t422.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/products/savedcolumn.h"

#include <QSqlQuery>

#include <vector>

namespace ulvo::t422 {

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::t422;

// The columns every save of a base product or a variant writes, in the
// order of the editors' save, and their values.
#define ULVO_T422_COLUMNS                                                                                   \
    "CodArticolo, DesPlu, DesPluRTF1, DesPluRTF2, DesPluRTF3, MsgVal, DesPlushort, LenTextRow, PzUnita, "    \
    "CostoIniziale, PcMargine, CodGruppo, DurataData1, DurataData2, EAN, FlagNumber, EtichVal, EtichVal_sub, " \
    "BarCodeVal, fBarcode, PrintLabPrg, PrintLabPos, PrintPlungerFor, PrintStopPos, Totale1, Totale2, "       \
    "Totale3, Totale5, DataAttivoA, \"Peso-Confezione\", TaraVal, PesoFissoVal, fAttivo, TipoData1, "         \
    "TipoData2, PesoCheckMode, PesoCheckLow, PesoCheckUpper, PesoCheckFix, PrintConvSpeed, fEdit, LastEdit"
// Matches the column list by position, so a new column goes into both macros at the same place and
// into otherColumns, which supplies the value. The 1 before :P_LastEdit stands at fEdit: every
// save sets that mark in SQL and nothing binds it. The column "Peso-Confezione" needs quotes
// because of its hyphen, and its parameter drops the hyphen, which can't be part of a parameter
// name.
#define ULVO_T422_VALUES                                                                                    \
    ":P_CodArticolo, :P_DesPlu, :P_DesPluRTF1, :P_DesPluRTF2, :P_DesPluRTF3, :P_MsgVal, :P_DesPlushort, "    \
    ":P_LenTextRow, :P_PzUnita, :P_CostoIniziale, :P_PcMargine, :P_CodGruppo, :P_DurataData1, "              \
    ":P_DurataData2, :P_EAN, :P_FlagNumber, :P_EtichVal, :P_EtichVal_sub, :P_BarCodeVal, :P_fBarcode, "       \
    ":P_PrintLabPrg, :P_PrintLabPos, :P_PrintPlungerFor, :P_PrintStopPos, :P_Totale1, :P_Totale2, "          \
    ":P_Totale3, :P_Totale5, :P_DataAttivoA, :P_PesoConfezione, :P_TaraVal, :P_PesoFissoVal, :P_fAttivo, "   \
    ":P_TipoData1, :P_TipoData2, :P_PesoCheckMode, :P_PesoCheckLow, :P_PesoCheckUpper, :P_PesoCheckFix, "    \
    ":P_PrintConvSpeed, 1, :P_LastEdit"
// Base products are stored with CodCustomer 0, so one department and code can hold the base row
// and one row per customer. Sub-products also use customer 0, which is why the updates of products
// add their own fSubPlu condition.
#define ULVO_T422_KEY "CodReparto = :P_CodReparto AND CodPlu = :P_CodPlu AND CodCustomer = :P_CodCustomer"

// The functions below refer to these statements by name, so a renamed entry must be renamed at its
// call too. The updates assign a column list from a value list, which lets the same two macros
// serve INSERT and UPDATE. The updates leave CodSettore out, so a stored row keeps the sector it
// was inserted with.
const NamedQuery kQueries[] = {
    // Base products and variants count, sub-products do not.
    {"qryFrmPluT422_NewCodice",
     "SELECT MAX(CodPlu) AS Massimo FROM Plu WHERE CodReparto = :P_CodReparto AND COALESCE(fSubPlu, 0) = 0"},
    {"qryFrmPluT422_Exists", "SELECT COUNT(*) FROM Plu WHERE " ULVO_T422_KEY},
    {"qryFrmPluT422_AddBase",
     "INSERT INTO Plu (CodSettore, CodReparto, CodPlu, CodCustomer, " ULVO_T422_COLUMNS ", fCarcassPLU) "
     "VALUES (:P_CodSettore, :P_CodReparto, :P_CodPlu, :P_CodCustomer, " ULVO_T422_VALUES ", :P_fCarcassPLU)"},
    {"qryFrmPluT422_UpdBase",
     "UPDATE Plu SET (" ULVO_T422_COLUMNS ", fCarcassPLU) = (" ULVO_T422_VALUES ", :P_fCarcassPLU) WHERE "
     ULVO_T422_KEY " AND COALESCE(fSubPlu, 0) = 0"},
    {"qryFrmPluT422_AddCustomer",
     "INSERT INTO Plu (CodSettore, CodReparto, CodPlu, CodCustomer, " ULVO_T422_COLUMNS ") "
     "VALUES (:P_CodSettore, :P_CodReparto, :P_CodPlu, :P_CodCustomer, " ULVO_T422_VALUES ")"},
    {"qryFrmPluT422_UpdCustomer",
     "UPDATE Plu SET (" ULVO_T422_COLUMNS ") = (" ULVO_T422_VALUES ") WHERE " ULVO_T422_KEY
     " AND COALESCE(fSubPlu, 0) = 0"},
    // Weight tables: numbering, the owner's table, the range rows.
    {"qryFrmPluT422_NewCodTabPeso", "SELECT MAX(CodTabPeso) AS Massimo FROM TabPeso"},
    {"qryFrmPluT422_NewCodSubPlu",
     "SELECT MAX(CodPlu) AS Massimo FROM Plu WHERE CodReparto = :P_CodReparto AND fSubPlu <> 0"},
    {"qryFrmPluT422_NewProgr", "SELECT MAX(Progr) AS Massimo FROM TabPeso WHERE CodTabPeso = :P_CodTabPeso"},
    {"qryFrmPluT422_CountRanges", "SELECT COUNT(*) AS NumEl FROM TabPeso WHERE CodTabPeso = :P_CodTabPeso"},
    {"qryFrmPluT422_TableOf", "SELECT COALESCE(CodTabPeso, 0) FROM Plu WHERE " ULVO_T422_KEY},
    {"qryFrmPluT422_AddSubPlu",
     "INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, fSubPlu, DesPlu, DesPluRTF1, DesPlushort, EtichVal, "
     "EtichVal_sub, LenTextRow, fEdit) VALUES (:P_CodReparto, :P_CodPlu, 0, 1, :P_DesPlu, :P_DesPluRTF1, "
     ":P_DesPlushort, :P_EtichVal, :P_EtichVal_sub, :P_LenTextRow, 1)"},
    {"qryFrmPluT422_AddRange",
     "INSERT INTO TabPeso (CodTabPeso, Progr, CodReparto, CodPlu, CodCustomer, da, a, LastEdit) "
     "VALUES (:P_CodTabPeso, :P_Progr, :P_CodReparto, :P_CodPlu, 0, :P_da, :P_a, :P_LastEdit)"},
    // The owner gets its table once, by its key.
    {"qryFrmPluT422_SetTable",
     "UPDATE Plu SET CodTabPeso = :P_CodTabPeso WHERE " ULVO_T422_KEY " AND COALESCE(CodTabPeso, 0) = 0"},
    {"qryFrmPluT422_UpdSubPlu",
     "UPDATE Plu SET DesPlu = :P_DesPlu, DesPluRTF1 = :P_DesPluRTF1, DesPlushort = :P_DesPlushort, "
     "EtichVal = :P_EtichVal, EtichVal_sub = :P_EtichVal_sub, fEditSubPlu = 1 WHERE CodReparto = :P_CodReparto "
     "AND CodCustomer = 0 AND fSubPlu <> 0 AND CodPlu = (SELECT CodPlu FROM TabPeso "
     "WHERE CodTabPeso = :P_CodTabPeso AND Progr = :P_Progr)"},
    {"qryFrmPluT422_UpdRange",
     "UPDATE TabPeso SET da = :P_da, a = :P_a WHERE CodTabPeso = :P_CodTabPeso AND Progr = :P_Progr "
     "AND CodReparto = :P_CodReparto"},
    {"qryFrmPluT422_DelRange",
     "UPDATE Plu SET fEditSubPlu = 3 WHERE CodReparto = :P_CodReparto AND CodCustomer = 0 AND fSubPlu <> 0 "
     "AND CodPlu = (SELECT CodPlu FROM TabPeso WHERE CodTabPeso = :P_CodTabPeso AND Progr = :P_Progr)"},
};

#undef ULVO_T422_COLUMNS
#undef ULVO_T422_VALUES
#undef ULVO_T422_KEY

// The text form of LastEdit, shared by product saves and new ranges so that both write the column
// in one format.
QString stamp(const QDateTime &now)
{
    return UlvoConstant::DbDateTime(now);
}

// A saved query with its values bound by name; run.
QSqlQuery exec(Database &db, const char *name, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    const QString query = QString::fromLatin1(name);
    QSqlQuery q = db.prepare(query);
    // Binding by name makes the order of the pairs irrelevant; each name must match a parameter of
    // the statement, colon included.
    for (const auto &[parameter, value] : values)
        q.bindValue(QString::fromLatin1(parameter), value);
    Database::exec(q, query);
    // The result stands before its first row, so a caller that reads a value has to call next()
    // first.
    return q;
}

// MAX + 1 of a numbering query; first for none.
int next(Database &db, const char *name, std::initializer_list<std::pair<const char *, QVariant>> values, int first)
{
    QSqlQuery q = exec(db, name, values);
    // MAX over no rows still yields one row, holding NULL, so an empty table is recognised by the
    // null value and not by a missing row. With a highest number of 41 the result is 42; with none
    // it is first. Gaps below the maximum are not filled.
    const QVariant massimo = q.next() ? q.value(0) : QVariant();
    return massimo.isNull() ? first : massimo.toInt() + 1;
}

// A change that must reach exactly one row.
void one(const QSqlQuery &q, const char *name, const QString &message)
{
    // Zero rows means the key no longer matches or a condition of the statement excluded the row.
    // Qt reports -1 when the count is unknown, which is refused as well. Callers inside a
    // transaction must call this before the commit, so that the exception skips it.
    if (q.numRowsAffected() != 1)
        throw DbError(QString::fromLatin1(name), message);
}

// The columns of what the record's code gives (the code itself is a key).
std::vector<products::SavedColumn> codeColumns(const T422Plu &r)
{
    // Kept apart from otherColumns so that addedCodeColumns can report this part alone;
    // bindProduct joins the two again for a save.
    return {{"CodArticolo", ":P_CodArticolo", r.codArticolo}};
}

// Every other column the save of a base product or a variant writes from
// the record but the keys, the sector, the mark and LastEdit.
std::vector<products::SavedColumn> otherColumns(const T422Plu &r)
{
    // Both bindProduct and addedOtherColumns read this list, so what is bound and what is reported
    // stay the same. The activation date goes in as ISO text, and an invalid date gives an empty
    // string.
    return {
        {"DesPlu", ":P_DesPlu", r.desPlu},
        {"DesPluRTF1", ":P_DesPluRTF1", r.desPluRtf1},
        {"DesPluRTF2", ":P_DesPluRTF2", r.desPluRtf2},
        {"DesPluRTF3", ":P_DesPluRTF3", r.desPluRtf3},
        {"MsgVal", ":P_MsgVal", r.msgVal},
        {"DesPlushort", ":P_DesPlushort", r.desPluShort},
        {"LenTextRow", ":P_LenTextRow", r.lenTextRow},
        {"PzUnita", ":P_PzUnita", r.pzUnita},
        {"CostoIniziale", ":P_CostoIniziale", r.costoIniziale},
        {"PcMargine", ":P_PcMargine", r.pcMargine},
        {"CodGruppo", ":P_CodGruppo", r.codGruppo},
        {"DurataData1", ":P_DurataData1", r.durataData1},
        {"DurataData2", ":P_DurataData2", r.durataData2},
        {"EAN", ":P_EAN", r.ean},
        {"FlagNumber", ":P_FlagNumber", r.flagNumber},
        {"EtichVal", ":P_EtichVal", r.etichVal},
        {"EtichVal_sub", ":P_EtichVal_sub", r.etichValSub},
        {"BarCodeVal", ":P_BarCodeVal", r.barCodeVal},
        {"fBarcode", ":P_fBarcode", r.fBarcode},
        {"PrintLabPrg", ":P_PrintLabPrg", r.printLabPrg},
        {"PrintLabPos", ":P_PrintLabPos", r.printLabPos},
        {"PrintPlungerFor", ":P_PrintPlungerFor", r.printPlungerFor},
        {"PrintStopPos", ":P_PrintStopPos", r.printStopPos},
        {"Totale1", ":P_Totale1", r.totale1},
        {"Totale2", ":P_Totale2", r.totale2},
        {"Totale3", ":P_Totale3", r.totale3},
        {"Totale5", ":P_Totale5", r.totale5},
        {"DataAttivoA", ":P_DataAttivoA", r.dataAttivoA.toString(Qt::ISODate)},
        {"Peso-Confezione", ":P_PesoConfezione", r.pesoConfezione},
        {"TaraVal", ":P_TaraVal", r.taraVal},
        {"PesoFissoVal", ":P_PesoFissoVal", r.pesoFissoVal},
        {"fAttivo", ":P_fAttivo", r.fAttivo},
        {"TipoData1", ":P_TipoData1", r.tipoData1},
        {"TipoData2", ":P_TipoData2", r.tipoData2},
        {"PesoCheckMode", ":P_PesoCheckMode", r.pesoCheckMode},
        {"PesoCheckLow", ":P_PesoCheckLow", r.pesoCheckLow},
        {"PesoCheckUpper", ":P_PesoCheckUpper", r.pesoCheckUpper},
        {"PesoCheckFix", ":P_PesoCheckFix", r.pesoCheckFix},
        {"PrintConvSpeed", ":P_PrintConvSpeed", r.printConvSpeed},
    };
}

// The same with what only a base product's save writes.
std::vector<products::SavedColumn> otherBaseColumns(const T422Plu &r)
{
    // Serves only the report of addedOtherColumns. The save binds fCarcassPLU itself, because the
    // variant statements have no such parameter.
    std::vector<products::SavedColumn> columns = otherColumns(r);
    columns.push_back({"fCarcassPLU", ":P_fCarcassPLU", r.fCarcassPlu});
    return columns;
}

// Binds the parameters that all four save statements share. CodSettore and fCarcassPLU are left to
// save, since each occurs in only some of the statements.
void bindProduct(QSqlQuery &q, const T422Plu &r, const QDateTime &now)
{
    q.bindValue(QStringLiteral(":P_CodReparto"), r.codReparto);
    q.bindValue(QStringLiteral(":P_CodPlu"), r.codPlu);
    q.bindValue(QStringLiteral(":P_CodCustomer"), r.codCustomer);
    products::bindSaved(q, codeColumns(r));
    products::bindSaved(q, otherColumns(r));
    q.bindValue(QStringLiteral(":P_LastEdit"), stamp(now));
}

// Looks at the full key without regard to fSubPlu, so a base product's code also counts as held
// when a sub-product of the department has it.
bool exists(Database &db, int codReparto, int codPlu, int codCustomer)
{
    QSqlQuery q = exec(db, "qryFrmPluT422_Exists",
                       {{":P_CodReparto", codReparto}, {":P_CodPlu", codPlu}, {":P_CodCustomer", codCustomer}});
    return q.next() && q.value(0).toInt() > 0;
}

// The save of a base product or a variant: the insert refused before it
// runs when the key is held, the update of exactly the stored row.
void save(Database &db, const T422Plu &r, bool isNew, const QDateTime &now, bool base, int duplicateMessage)
{
    DbTransaction transaction(db);
    // Only an insert is checked, as an update expects its key to be there. A new variant with
    // customer 0 is refused the same way, because that key belongs to the base product: 3/120/0 is
    // the base row, 3/120/7 a variant of it.
    if (isNew && (exists(db, r.codReparto, r.codPlu, r.codCustomer) || (!base && r.codCustomer == 0)))
        throw T422Store::DuplicateKey(LoadResString(duplicateMessage),
                                      QStringLiteral("Plu %1/%2/%3 esiste già").arg(r.codReparto).arg(r.codPlu).arg(
                                          r.codCustomer));
    // The base statements differ from the customer ones by fCarcassPLU alone; both updates skip
    // sub-products.
    const char *name = base ? (isNew ? "qryFrmPluT422_AddBase" : "qryFrmPluT422_UpdBase")
                            : (isNew ? "qryFrmPluT422_AddCustomer" : "qryFrmPluT422_UpdCustomer");
    QSqlQuery q = db.prepare(QString::fromLatin1(name));
    bindProduct(q, r, now);
    // Only the two inserts have this parameter.
    if (isNew)
        q.bindValue(QStringLiteral(":P_CodSettore"), r.codSettore);
    if (base)
        q.bindValue(QStringLiteral(":P_fCarcassPLU"), r.fCarcassPlu);
    Database::exec(q, QString::fromLatin1(name));
    // An update whose row has gone, or whose key belongs to a sub-product, hits nothing and ends
    // here, before the commit.
    one(q, name, LoadResString(kStrCannotSave));
    transaction.commit();
}

} // namespace

// The span refers to a static array, so it stays valid for the whole run and the caller owns
// nothing.
std::span<const NamedQuery> T422Store::queries()
{
    return kQueries;
}

// Reports the column values that depend on the product's code, taken from the list the save binds.
products::PluColumnValues T422Store::addedCodeColumns(const T422Plu &record)
{
    return products::addedValues<T422Plu, codeColumns>(record);
}

// The base flag must fit the kind of record: with it the result includes fCarcassPLU, which a
// variant's save does not write.
products::PluColumnValues T422Store::addedOtherColumns(const T422Plu &record, bool base)
{
    return base ? products::addedValues<T422Plu, otherBaseColumns>(record)
                : products::addedValues<T422Plu, otherColumns>(record);
}

// Proposes one more than the highest code of the department, sub-products left out so that their
// separate numbering does not push it up.
int T422Store::NewCodice(Database &db, int codReparto)
{
    const int code = next(db, "qryFrmPluT422_NewCodice", {{":P_CodReparto", codReparto}}, 1);
    // Once the highest code is kMaxCode the sum lies above the limit and 0 reports that none is
    // left, even if lower codes are free.
    return code <= kMaxCode ? code : 0;
}

// Works on a copy with the customer forced to 0, so whatever customer the record carries can't
// turn a base save into a variant's row.
void T422Store::saveBase(Database &db, const T422Plu &plu, bool isNew, const QDateTime &now)
{
    T422Plu base = plu;
    base.codCustomer = 0;
    save(db, base, isNew, now, true, kStrCannotSave);
}

// Passes the customer on unchanged; for a new variant it must not be 0. A held key gets its own
// message here, while a base product's shows the general save failure.
void T422Store::saveVariant(Database &db, const T422Plu &plu, bool isNew, const QDateTime &now)
{
    save(db, plu, isNew, now, false, kStrVariantExists);
}

// Weight tables are numbered across all departments, starting at 1. The number is not reserved: it
// counts as used only once a TabPeso row holds it.
int T422Store::NewCodTabPeso(Database &db)
{
    return next(db, "qryFrmPluT422_NewCodTabPeso", {}, 1);
}

// Sub-product codes run per department across all its weight tables, starting at kFirstSubCode
// when the department has none.
int T422Store::NewCodSubPlu(Database &db, int codReparto)
{
    return next(db, "qryFrmPluT422_NewCodSubPlu", {{":P_CodReparto", codReparto}}, kFirstSubCode);
}

// Positions are numbered within one weight table, from 1. After positions 1 and 3 comes 4, not 2.
int T422Store::NewProgr(Database &db, int codTabPeso)
{
    return next(db, "qryFrmPluT422_NewProgr", {{":P_CodTabPeso", codTabPeso}}, 1);
}

// Counts the TabPeso rows, which includes ranges that deleteRange has marked, since marking leaves
// their row in place.
int T422Store::CountRanges(Database &db, int codTabPeso)
{
    QSqlQuery q = exec(db, "qryFrmPluT422_CountRanges", {{":P_CodTabPeso", codTabPeso}});
    return q.next() ? q.value(0).toInt() : 0;
}

// Tells two cases apart: a product without a weight table gives 0, a product that does not exist
// throws.
int T422Store::tableOf(Database &db, int codReparto, int codPlu, int codCustomer)
{
    QSqlQuery q = exec(db, "qryFrmPluT422_TableOf",
                       {{":P_CodReparto", codReparto}, {":P_CodPlu", codPlu}, {":P_CodCustomer", codCustomer}});
    if (!q.next())
        throw Error(LoadResString(kStrOwnerMissing).arg(codPlu).arg(codReparto));
    return q.value(0).toInt();
}

// Adds a range to a product and gives the product a weight table if it has none. The range comes
// by value: its table, code and position are filled in here, and the caller must use the returned
// copy to learn them.
T422Range T422Store::createRange(Database &db, int codReparto, int codPlu, int codCustomer, T422Range range, const QDateTime &now)
{
    // Covers the numbering as well as the inserts, so that sub-product, range row and owner's link
    // are committed together or not at all.
    DbTransaction transaction(db);
    const int owned = tableOf(db, codReparto, codPlu, codCustomer);
    range.codTabPeso = owned != 0 ? owned : NewCodTabPeso(db);
    // Checked before the first insert. A table with kMaxRanges - 1 rows still takes one more; a
    // newly numbered table has no rows and passes.
    if (CountRanges(db, range.codTabPeso) >= kMaxRanges)
        throw TableFull(LoadResString(kStrTableFull));
    range.codPlu = NewCodSubPlu(db, codReparto);
    range.progr = NewProgr(db, range.codTabPeso);
    // The statement itself sets customer 0, fSubPlu and fEdit, so only the code and the texts are
    // bound.
    exec(db, "qryFrmPluT422_AddSubPlu", {{":P_CodReparto", codReparto},
                                     {":P_CodPlu", range.codPlu},
                                     {":P_DesPlu", range.desPlu},
                                     {":P_DesPluRTF1", range.desPluRtf1},
                                     {":P_DesPlushort", range.desPluShort},
                                     {":P_EtichVal", range.etichVal},
                                     {":P_EtichVal_sub", range.etichValSub},
                                     {":P_LenTextRow", range.lenTextRow}});
    exec(db, "qryFrmPluT422_AddRange", {{":P_CodTabPeso", range.codTabPeso},
                                    {":P_Progr", range.progr},
                                    {":P_CodReparto", codReparto},
                                    {":P_CodPlu", range.codPlu},
                                    {":P_da", range.da},
                                    {":P_a", range.a},
                                    {":P_LastEdit", stamp(now)}});
    // Only the first range links the owner to the table. The update requires that the owner still
    // has none; if it got one meanwhile, no row matches and the whole creation is abandoned.
    if (owned == 0) {
        const QSqlQuery q = exec(db, "qryFrmPluT422_SetTable", {{":P_CodTabPeso", range.codTabPeso},
                                                            {":P_CodReparto", codReparto},
                                                            {":P_CodPlu", codPlu},
                                                            {":P_CodCustomer", codCustomer}});
        one(q, "qryFrmPluT422_SetTable", LoadResString(kStrOwnerMissing).arg(codPlu).arg(codReparto));
    }
    transaction.commit();
    return range;
}

// Changes the sub-product's texts and the range's bounds in one transaction. The rows are found by
// table and position; range.codPlu serves only the error message.
void T422Store::editRange(Database &db, int codReparto, const T422Range &range)
{
    DbTransaction transaction(db);
    const QString missing = LoadResString(kStrRangeMissing).arg(range.codPlu).arg(codReparto);
    // The subquery finds the sub-product through its TabPeso row, so this fails as well when the
    // range row is gone: a comparison with NULL matches nothing.
    const QSqlQuery sub = exec(db, "qryFrmPluT422_UpdSubPlu", {{":P_DesPlu", range.desPlu},
                                                           {":P_DesPluRTF1", range.desPluRtf1},
                                                           {":P_DesPlushort", range.desPluShort},
                                                           {":P_EtichVal", range.etichVal},
                                                           {":P_EtichVal_sub", range.etichValSub},
                                                           {":P_CodReparto", codReparto},
                                                           {":P_CodTabPeso", range.codTabPeso},
                                                           {":P_Progr", range.progr}});
    one(sub, "qryFrmPluT422_UpdSubPlu", missing);
    const QSqlQuery band = exec(db, "qryFrmPluT422_UpdRange", {{":P_da", range.da},
                                                           {":P_a", range.a},
                                                           {":P_CodTabPeso", range.codTabPeso},
                                                           {":P_Progr", range.progr},
                                                           {":P_CodReparto", codReparto}});
    one(band, "qryFrmPluT422_UpdRange", missing);
    transaction.commit();
}

// Removes no row: it sets fEditSubPlu to 3 on the range's sub-product, where an edit sets 1. A
// single statement needs no transaction of its own here.
void T422Store::deleteRange(Database &db, int codReparto, int codTabPeso, int progr)
{
    const QSqlQuery q = exec(db, "qryFrmPluT422_DelRange",
                             {{":P_CodReparto", codReparto}, {":P_CodTabPeso", codTabPeso}, {":P_Progr", progr}});
    one(q, "qryFrmPluT422_DelRange", LoadResString(kStrRangeMissing).arg(progr).arg(codReparto));
}

} // namespace ulvo::t422
