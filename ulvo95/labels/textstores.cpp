/*
 * Holds the SQL for three editable tables and ties it to thin ArchiveStore subclasses. Each store
 * has an array of NamedQuery entries, pairing a name with its SQL, and an ArchiveQueries record
 * listing five of those names: read, highest key, insert, update and delete. The constructor hands
 * the base class the key column and the record, while the static queries() exposes the SQL itself.
 * The two are linked by the name strings alone, so a name changed in an array has to change in its
 * record too.
 */
#include "ulvo95/labels/textstores.h"

namespace ulvo::labels {

namespace {

// The read and the insert share this list, so both name the same twelve columns in the same order.
// The insert's VALUES list and the update spell their parameters out by hand, so a new column has
// to go into all three places.
#define ULVO_PERIOD_VALUES                                                                                           \
    "DesTimePeriod, DesTimePeriodSend, DesTimePeriodRTF, StartTimePeriod, EndTimePeriod, LUN, MAR, MER, GIO, VEN, " \
    "SAB, DOM"

// The read leaves out row 0, while the maximum is taken over the whole table and is NULL when the
// table is empty.
const NamedQuery kPeriodQueries[] = {
    {"qryFrmTimePeriodIn", "SELECT IdTimePeriod, " ULVO_PERIOD_VALUES " FROM TabTimePeriod "
                           "WHERE IdTimePeriod <> 0 ORDER BY IdTimePeriod"},
    {"qryFrmTimePeriodMax", "SELECT MAX(IdTimePeriod) AS Massimo FROM TabTimePeriod"},
    {"qryFrmTimePeriodAdd", "INSERT INTO TabTimePeriod (IdTimePeriod, " ULVO_PERIOD_VALUES ") VALUES (:IdTimePeriod, "
                            ":DesTimePeriod, :DesTimePeriodSend, :DesTimePeriodRTF, :StartTimePeriod, :EndTimePeriod, "
                            ":LUN, :MAR, :MER, :GIO, :VEN, :SAB, :DOM)"},
    {"qryFrmTimePeriodSet",
     "UPDATE TabTimePeriod SET DesTimePeriod = :DesTimePeriod, DesTimePeriodSend = :DesTimePeriodSend, "
     "DesTimePeriodRTF = :DesTimePeriodRTF, StartTimePeriod = :StartTimePeriod, EndTimePeriod = :EndTimePeriod, "
     "LUN = :LUN, MAR = :MAR, MER = :MER, GIO = :GIO, VEN = :VEN, SAB = :SAB, DOM = :DOM WHERE IdTimePeriod = :Key"},
    {"qryFrmTimePeriodDel", "DELETE FROM TabTimePeriod WHERE IdTimePeriod = :Key"},
};

#undef ULVO_PERIOD_VALUES

// The insert names no rowid, so SQLite assigns one. Should there be several rows, the read returns
// the one with the lowest rowid.
const NamedQuery kReceiptQueries[] = {
    {"qryFrmScontrinoIn",
     "SELECT rowid AS RowKey, CLICHE, ClicheRTF, ClicheText, CODA, CodaRTF, CodaText FROM Scontrino "
     "ORDER BY rowid LIMIT 1"},
    {"qryFrmScontrinoMax", "SELECT MAX(rowid) AS Massimo FROM Scontrino"},
    {"qryFrmScontrinoAdd", "INSERT INTO Scontrino (CLICHE, ClicheRTF, ClicheText, CODA, CodaRTF, CodaText) "
                           "VALUES (:CLICHE, :ClicheRTF, :ClicheText, :CODA, :CodaRTF, :CodaText)"},
    {"qryFrmScontrinoSet", "UPDATE Scontrino SET CLICHE = :CLICHE, ClicheRTF = :ClicheRTF, ClicheText = :ClicheText, "
                           "CODA = :CODA, CodaRTF = :CodaRTF, CodaText = :CodaText WHERE rowid = :Key"},
    {"qryFrmScontrinoDel", "DELETE FROM Scontrino WHERE rowid = :Key"},
};

// LabelRef and LabelSubRef are read but not written: an update leaves them as they are, and an
// insert leaves them to the column defaults.
const NamedQuery kMessageQueries[] = {
    {"qryFrmMesEtichettaIn",
     "SELECT CodGroupScale, CodMesEtichetta, DesMesEtichetta, DesMesEtichettaSend, DesMesEtichettaRTF, LabelRef, "
     "LabelSubRef, fEdit, LastEdit FROM MesEtichetta WHERE CodGroupScale = :CodGroupScale ORDER BY CodMesEtichetta"},
    {"qryFrmMesEtichettaMax",
     "SELECT MAX(CodMesEtichetta) AS Massimo FROM MesEtichetta WHERE CodGroupScale = :CodGroupScale"},
    {"qryFrmMesEtichettaAdd",
     "INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta, DesMesEtichetta, DesMesEtichettaSend, "
     "DesMesEtichettaRTF, fEdit, LastEdit) VALUES (:CodGroupScale, :CodMesEtichetta, :DesMesEtichetta, "
     ":DesMesEtichettaSend, :DesMesEtichettaRTF, :fEdit, :LastEdit)"},
    {"qryFrmMesEtichettaSet",
     "UPDATE MesEtichetta SET DesMesEtichetta = :DesMesEtichetta, DesMesEtichettaSend = :DesMesEtichettaSend, "
     "DesMesEtichettaRTF = :DesMesEtichettaRTF, fEdit = :fEdit, LastEdit = :LastEdit "
     "WHERE CodGroupScale = :CodGroupScale AND CodMesEtichetta = :Key"},
    {"qryFrmMesEtichettaDel", "DELETE FROM MesEtichetta WHERE CodGroupScale = :CodGroupScale AND CodMesEtichetta = :Key"},
};

const ArchiveQueries kPeriod = {"qryFrmTimePeriodIn", "qryFrmTimePeriodMax", "qryFrmTimePeriodAdd",
                                "qryFrmTimePeriodSet", "qryFrmTimePeriodDel"};
const ArchiveQueries kReceipt = {"qryFrmScontrinoIn", "qryFrmScontrinoMax", "qryFrmScontrinoAdd",
                                 "qryFrmScontrinoSet", "qryFrmScontrinoDel"};
const ArchiveQueries kMessage = {"qryFrmMesEtichettaIn", "qryFrmMesEtichettaMax", "qryFrmMesEtichettaAdd",
                                 "qryFrmMesEtichettaSet", "qryFrmMesEtichettaDel"};

} // namespace

TimePeriodStore::TimePeriodStore(Database &db)
    : ArchiveStore(db, QStringLiteral("IdTimePeriod"), kPeriod)
{
}

std::span<const NamedQuery> TimePeriodStore::queries()
{
    // The array has static storage, so the returned span stays valid for the whole run.
    return kPeriodQueries;
}

// RowKey is the alias given by the read query, not a column of the table; the update and the
// delete compare rowid itself with :Key.
ReceiptStore::ReceiptStore(Database &db)
    : ArchiveStore(db, QStringLiteral("RowKey"), kReceipt)
{
}

std::span<const NamedQuery> ReceiptStore::queries()
{
    return kReceiptQueries;
}

LabelMessageStore::LabelMessageStore(Database &db)
    : ArchiveStore(db, QStringLiteral("CodMesEtichetta"), kMessage)
{
    // All five message statements take :CodGroupScale, so codes are looked up, numbered and
    // changed within group 0.
    setScope({{QStringLiteral("CodGroupScale"), 0}});
}

std::span<const NamedQuery> LabelMessageStore::queries()
{
    return kMessageQueries;
}

} // namespace ulvo::labels
