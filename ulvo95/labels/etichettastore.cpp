/*
 * Supplies the label layouts' saved queries and a store scoped to one orientation. The orientation
 * goes into the scope under the name CodType, which is also the placeholder by which the read and
 * the highest-code query pick their rows. All five queries keep to fPreProg 0: the insert writes
 * it and the others filter on it, so pre-programmed layouts are neither listed nor changed here.
 */
#include "ulvo95/labels/etichettastore.h"

namespace ulvo::labels {

// Index 0 is CodMsg1. Raising kLabelMessages without adding names here would leave null pointers
// at the end.
const char *const kMessageColumns[kLabelMessages] = {"CodMsg1", "CodMsg2", "CodMsg3"};

namespace {

// Shared by the read and the insert. The insert's placeholders and the whole update are written
// out by hand, so a new column must be added there too, and at the same position in both lists of
// the insert.
#define ULVO_LAYOUT_COLUMNS                                                                                    \
    "TestoProdotto1, TestoProdotto2, TestoProdotto3, Cliche, PrimaData, SecondaData, Prezzo, Peso, Importo, " \
    "BarCode, Messaggio1, Messaggio2, Messaggio3, SimboloPrezzo, SimboloPeso, SimboloImporto, Tara, "         \
    "SimboloTara, SecondoPrezzo, SimboloSecondoPrezzo, SecondoImporto, SimboloSecondoImporto, Operatore, "    \
    "SecondoMessaggio"

// The editor addresses the columns by name; the rows come in table order all
// the same, as the sender reads them.
const NamedQuery kQueries[] = {
    {"qryFrmEtichettaIn",
     "SELECT CodEtichetta, DesEtichetta, CodType, fPreProg, CodMsg1, CodMsg2, CodMsg3, " ULVO_LAYOUT_COLUMNS
     " FROM Etichetta WHERE CodType = :CodType AND fPreProg = 0 ORDER BY CodEtichetta"},
    {"qryFrmEtichettaMax",
     "SELECT MAX(CodEtichetta) AS Massimo FROM Etichetta WHERE CodType = :CodType AND fPreProg = 0"},
    {"qryFrmEtichettaAdd",
     "INSERT INTO Etichetta (CodEtichetta, DesEtichetta, CodType, fPreProg, CodMsg1, CodMsg2, CodMsg3, "
     ULVO_LAYOUT_COLUMNS ") VALUES (:CodEtichetta, :DesEtichetta, :CodType, 0, :CodMsg1, :CodMsg2, :CodMsg3, "
     ":TestoProdotto1, :TestoProdotto2, :TestoProdotto3, :Cliche, :PrimaData, :SecondaData, :Prezzo, :Peso, "
     ":Importo, :BarCode, :Messaggio1, :Messaggio2, :Messaggio3, :SimboloPrezzo, :SimboloPeso, "
     ":SimboloImporto, :Tara, :SimboloTara, :SecondoPrezzo, :SimboloSecondoPrezzo, :SecondoImporto, "
     ":SimboloSecondoImporto, :Operatore, :SecondoMessaggio)"},
    {"qryFrmEtichettaSet",
     "UPDATE Etichetta SET DesEtichetta = :DesEtichetta, CodType = :CodType, fPreProg = 0, CodMsg1 = :CodMsg1, "
     "CodMsg2 = :CodMsg2, CodMsg3 = :CodMsg3, TestoProdotto1 = :TestoProdotto1, TestoProdotto2 = :TestoProdotto2, "
     "TestoProdotto3 = :TestoProdotto3, Cliche = :Cliche, PrimaData = :PrimaData, SecondaData = :SecondaData, "
     "Prezzo = :Prezzo, Peso = :Peso, Importo = :Importo, BarCode = :BarCode, Messaggio1 = :Messaggio1, "
     "Messaggio2 = :Messaggio2, Messaggio3 = :Messaggio3, SimboloPrezzo = :SimboloPrezzo, "
     "SimboloPeso = :SimboloPeso, SimboloImporto = :SimboloImporto, Tara = :Tara, SimboloTara = :SimboloTara, "
     "SecondoPrezzo = :SecondoPrezzo, SimboloSecondoPrezzo = :SimboloSecondoPrezzo, "
     "SecondoImporto = :SecondoImporto, SimboloSecondoImporto = :SimboloSecondoImporto, Operatore = :Operatore, "
     "SecondoMessaggio = :SecondoMessaggio WHERE CodEtichetta = :Key AND fPreProg = 0"},
    // The shown format by its stored code; a pre-programmed one never.
    {"qryFrmEtichettaDel", "DELETE FROM Etichetta WHERE CodEtichetta = :Key AND fPreProg = 0"},
};

#undef ULVO_LAYOUT_COLUMNS

// The order is read, highest code, insert, update, delete.
const ArchiveQueries kArchiveQueries = {"qryFrmEtichettaIn", "qryFrmEtichettaMax", "qryFrmEtichettaAdd",
                                        "qryFrmEtichettaSet", "qryFrmEtichettaDel"};

// Must match the placeholder :CodType in the queries above as well as the column's name.
const QString kOrientation = QStringLiteral("CodType");

} // namespace

EtichettaStore::EtichettaStore(Database &db, int orientation)
    : ArchiveStore(db, QStringLiteral("CodEtichetta"), kArchiveQueries)
{
    // Set before the store is first used, since the read query needs a value for :CodType.
    setOrientation(orientation);
}

void EtichettaStore::setOrientation(int orientation)
{
    setScope({{kOrientation, orientation}});
}

// Read back from the scope, not from a member of its own, so the two cannot disagree.
int EtichettaStore::orientation() const
{
    return scope().value(kOrientation).toInt();
}

std::span<const NamedQuery> EtichettaStore::queries()
{
    return kQueries;
}

} // namespace ulvo::labels
