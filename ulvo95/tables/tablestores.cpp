/*
 * Ties eight store tables to their saved SQL. A store hands ArchiveStore its key column and a set
 * of five query names, while the statements behind those names sit in one array that
 * registerQueries adds to the registry. The pieces are linked by text alone, so a query name or a
 * column must be spelled alike in each place. The statements have to be registered before a store
 * prepares one by name. The operators' store also reads the sectors, for the choice an operator's
 * row refers to.
 */
#include "ulvo95/tables/tablestores.h"

#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

namespace ulvo::tables {

// Declared here because tablestores.h does not offer it; the signature must stay the same as that
// of the definition below.
void registerQueries(NamedQueries &registry);

// The names are filled in by position: rows, highest code, insert, update, delete. All of them are
// plain texts, so two swapped names would still compile and then run the wrong statement.
const ArchiveQueries kIvaQueries = {"qryFrmIvaIn", "qryFrmIvaMax", "qryFrmIvaAdd", "qryFrmIvaSet", "qryFrmIvaDel"};
const ArchiveQueries kScontoQueries = {"qryFrmScontoIn", "qryFrmScontoMax", "qryFrmScontoAdd", "qryFrmScontoSet",
                                       "qryFrmScontoDel"};
const ArchiveQueries kTaraQueries = {"qryFrmTaraIn", "qryFrmTaraMax", "qryFrmTaraAdd", "qryFrmTaraSet",
                                     "qryFrmTaraDel"};
const ArchiveQueries kPesoFissoQueries = {"qryFrmPesoFissoIn", "qryFrmPesoFissoMax", "qryFrmPesoFissoAdd",
                                          "qryFrmPesoFissoSet", "qryFrmPesoFissoDel"};
const ArchiveQueries kClienteQueries = {"qryFrmClienteIn", "qryFrmClienteMax", "qryFrmClienteAdd",
                                        "qryFrmClienteSet", "qryFrmClienteDel"};
const ArchiveQueries kGruppoMercQueries = {"qryFrmGruppoMercIn", "qryFrmGruppoMercMax", "qryFrmGruppoMercAdd",
                                           "qryFrmGruppoMercSet", "qryFrmGruppoMercDel"};
const ArchiveQueries kMesPubblicitaQueries = {"qryFrmMesPubblicitaIn", "qryFrmMesPubblicitaMax",
                                              "qryFrmMesPubblicitaAdd", "qryFrmMesPubblicitaSet",
                                              "qryFrmMesPubblicitaDel"};
const ArchiveQueries kOperatoreQueries = {"qryFrmOperatoreIn", "qryFrmOperatoreMax", "qryFrmOperatoreAdd",
                                          "qryFrmOperatoreSet", "qryFrmOperatoreDel"};

namespace {

// The five statements of a table of a code and one value, rows in code order.
#define ULVO_TABLE_QUERIES(name, table, key, field)                                                            \
    {"qryFrm" name "In", "SELECT " key ", " field ", fEdit, LastEdit FROM " table " ORDER BY " key},            \
        {"qryFrm" name "Max", "SELECT MAX(" key ") AS Massimo FROM " table},                                    \
        {"qryFrm" name "Add", "INSERT INTO " table " (" key ", " field ", fEdit, LastEdit) VALUES (:" key     \
                              ", :" field ", :fEdit, :LastEdit)"},                                            \
        {"qryFrm" name "Set", "UPDATE " table " SET " field " = :" field ", fEdit = :fEdit, LastEdit = :LastEdit " \
                              "WHERE " key " = :Key"},                                                        \
        {"qryFrm" name "Del", "DELETE FROM " table " WHERE " key " = :Key"}

// The macro glues its arguments into the texts at compile time. For "Iva" the update becomes
// "UPDATE Iva SET ValoreIva = :ValoreIva, fEdit = :fEdit, LastEdit = :LastEdit WHERE CodIva =
// :Key". The insert binds the code under its column name, but update and delete find the row by
// :Key, and no update writes the code column. On an empty table the MAX query still returns one
// row, with Massimo null. Groups and operators carry more than one value besides the code, so
// their statements are written out in full.
const NamedQuery kQueries[] = {
    ULVO_TABLE_QUERIES("Iva", "Iva", "CodIva", "ValoreIva"),
    ULVO_TABLE_QUERIES("Sconto", "Sconto", "CodSconto", "ValoreSconto"),
    ULVO_TABLE_QUERIES("Tara", "Tara", "CodTara", "ValoreTara"),
    ULVO_TABLE_QUERIES("PesoFisso", "PesoFisso", "CodPesoFisso", "ValPesoFisso"),
    ULVO_TABLE_QUERIES("Cliente", "Cliente", "CodCliente", "DesCliente"),
    ULVO_TABLE_QUERIES("MesPubblicita", "MesPubblicita", "CodMesPub", "DesMesPub"),
    {"qryFrmGruppoMercIn", "SELECT CodGruppoMerc, DesGruppoMerc, HALO, fEdit, LastEdit FROM GruppoMerc "
                           "ORDER BY CodGruppoMerc"},
    {"qryFrmGruppoMercMax", "SELECT MAX(CodGruppoMerc) AS Massimo FROM GruppoMerc"},
    {"qryFrmGruppoMercAdd", "INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc, HALO, fEdit, LastEdit) "
                            "VALUES (:CodGruppoMerc, :DesGruppoMerc, :HALO, :fEdit, :LastEdit)"},
    {"qryFrmGruppoMercSet", "UPDATE GruppoMerc SET DesGruppoMerc = :DesGruppoMerc, HALO = :HALO, fEdit = :fEdit, "
                            "LastEdit = :LastEdit WHERE CodGruppoMerc = :Key"},
    {"qryFrmGruppoMercDel", "DELETE FROM GruppoMerc WHERE CodGruppoMerc = :Key"},
    {"qryFrmOperatoreIn", "SELECT CodOperatore, NomeOperatore, CodSettore, Stato, Istruzione, SecurityLev, PIN, "
                          "fEdit, LastEdit FROM Operatore ORDER BY CodOperatore"},
    {"qryFrmOperatoreMax", "SELECT MAX(CodOperatore) AS Massimo FROM Operatore"},
    {"qryFrmOperatoreAdd", "INSERT INTO Operatore (CodOperatore, NomeOperatore, CodSettore, Stato, Istruzione, "
                           "SecurityLev, PIN, fEdit, LastEdit) VALUES (:CodOperatore, :NomeOperatore, :CodSettore, "
                           ":Stato, :Istruzione, :SecurityLev, :PIN, :fEdit, :LastEdit)"},
    {"qryFrmOperatoreSet", "UPDATE Operatore SET NomeOperatore = :NomeOperatore, CodSettore = :CodSettore, "
                           "Stato = :Stato, Istruzione = :Istruzione, SecurityLev = :SecurityLev, PIN = :PIN, "
                           "fEdit = :fEdit, LastEdit = :LastEdit WHERE CodOperatore = :Key"},
    {"qryFrmOperatoreDel", "DELETE FROM Operatore WHERE CodOperatore = :Key"},
    {"cmbPlu_Settore", "SELECT CodSettore, DesSettore FROM Settore ORDER BY CodSettore"},
};

#undef ULVO_TABLE_QUERIES

} // namespace

// The key column named here has to be the one the five statements use: the rows query selects it
// and the insert binds it as ":CodIva". The same holds for the stores below.
IvaStore::IvaStore(Database &db) : ArchiveStore(db, QStringLiteral("CodIva"), kIvaQueries) {}
ScontoStore::ScontoStore(Database &db) : ArchiveStore(db, QStringLiteral("CodSconto"), kScontoQueries) {}
TaraStore::TaraStore(Database &db) : ArchiveStore(db, QStringLiteral("CodTara"), kTaraQueries) {}
PesoFissoStore::PesoFissoStore(Database &db) : ArchiveStore(db, QStringLiteral("CodPesoFisso"), kPesoFissoQueries) {}
ClienteStore::ClienteStore(Database &db) : ArchiveStore(db, QStringLiteral("CodCliente"), kClienteQueries) {}
GruppoMercStore::GruppoMercStore(Database &db)
    : ArchiveStore(db, QStringLiteral("CodGruppoMerc"), kGruppoMercQueries)
{
}
MesPubblicitaStore::MesPubblicitaStore(Database &db)
    : ArchiveStore(db, QStringLiteral("CodMesPub"), kMesPubblicitaQueries)
{
}
OperatoreStore::OperatoreStore(Database &db) : ArchiveStore(db, QStringLiteral("CodOperatore"), kOperatoreQueries) {}

// Queries the table at each call and keeps nothing, so a list filled later shows the sectors as
// they are then. An empty table gives an empty list.
std::vector<std::pair<qint64, QString>> OperatoreStore::sectors() const
{
    const QString name = QStringLiteral("cmbPlu_Settore");
    QSqlQuery q = database().prepare(name);
    // Must come before the first next(): a prepared query has no rows until it is executed.
    Database::exec(q, name);
    std::vector<std::pair<qint64, QString>> result;
    // Columns are read by position, 0 the code and 1 the description, so the order in the SELECT
    // matters. A null description comes out as an empty text.
    while (q.next())
        result.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
    return result;
}

// Hands over the whole array at once: a statement added to kQueries is registered with no change
// here.
void registerQueries(NamedQueries &registry)
{
    registry.add(kQueries);
}

} // namespace ulvo::tables
