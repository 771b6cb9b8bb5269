#include "ulvo95/tables/tablestores.h"

#include "ulvo95/core/namedqueries.h"

namespace ulvo::tables {

void registerQueries(NamedQueries &registry);

const ArchiveQueries kIvaQueries = {"qryFrmIvaIn", "qryFrmIvaMax", "qryFrmIvaAdd", "qryFrmIvaSet", "qryFrmIvaDel"};
const ArchiveQueries kScontoQueries = {"qryFrmScontoIn", "qryFrmScontoMax", "qryFrmScontoAdd", "qryFrmScontoSet",
                                       "qryFrmScontoDel"};
const ArchiveQueries kTaraQueries = {"qryFrmTaraIn", "qryFrmTaraMax", "qryFrmTaraAdd", "qryFrmTaraSet",
                                     "qryFrmTaraDel"};
const ArchiveQueries kPesoFissoQueries = {"qryFrmPesoFissoIn", "qryFrmPesoFissoMax", "qryFrmPesoFissoAdd",
                                          "qryFrmPesoFissoSet", "qryFrmPesoFissoDel"};
const ArchiveQueries kClienteQueries = {"qryFrmClienteIn", "qryFrmClienteMax", "qryFrmClienteAdd",
                                        "qryFrmClienteSet", "qryFrmClienteDel"};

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

const NamedQuery kQueries[] = {
    ULVO_TABLE_QUERIES("Iva", "Iva", "CodIva", "ValoreIva"),
    ULVO_TABLE_QUERIES("Sconto", "Sconto", "CodSconto", "ValoreSconto"),
    ULVO_TABLE_QUERIES("Tara", "Tara", "CodTara", "ValoreTara"),
    ULVO_TABLE_QUERIES("PesoFisso", "PesoFisso", "CodPesoFisso", "ValPesoFisso"),
    ULVO_TABLE_QUERIES("Cliente", "Cliente", "CodCliente", "DesCliente"),
};

#undef ULVO_TABLE_QUERIES

} // namespace

IvaStore::IvaStore(Database &db) : ArchiveStore(db, QStringLiteral("CodIva"), kIvaQueries) {}
ScontoStore::ScontoStore(Database &db) : ArchiveStore(db, QStringLiteral("CodSconto"), kScontoQueries) {}
TaraStore::TaraStore(Database &db) : ArchiveStore(db, QStringLiteral("CodTara"), kTaraQueries) {}
PesoFissoStore::PesoFissoStore(Database &db) : ArchiveStore(db, QStringLiteral("CodPesoFisso"), kPesoFissoQueries) {}
ClienteStore::ClienteStore(Database &db) : ArchiveStore(db, QStringLiteral("CodCliente"), kClienteQueries) {}

void registerQueries(NamedQueries &registry)
{
    registry.add(kQueries);
}

} // namespace ulvo::tables
