/*
 * Holds the SQL for the carcass format row and hands it out in two ways. The constructor gives the
 * base store only query names, while queries() supplies the texts that registerQueries puts in the
 * registry under those names. A name changed in one table must change in the other.
 */
#include "ulvo95/traceability/carcassformatstore.h"

namespace ulvo::traceability {

namespace {

// Shared by the SELECT and the INSERT. The VALUES placeholders follow this order and the UPDATE
// repeats the nine names, so a new column goes into all three.
#define ULVO_FORMAT_COLUMNS                                                                                        \
    "FORMATO, FormatoRTF, FormatoText, BARCODE, BarcodeRTF, BarcodeText, BARCODE2, Barcode2RTF, Barcode2Text"

// The row query takes the lowest rowid and ignores further rows.
const NamedQuery kQueries[] = {
    {"qryFrmCarcassaFormatoIn",
     "SELECT rowid AS RowKey, " ULVO_FORMAT_COLUMNS " FROM CarcassaFrm ORDER BY rowid LIMIT 1"},
    {"qryFrmCarcassaFormatoMax", "SELECT MAX(rowid) AS Massimo FROM CarcassaFrm"},
    {"qryFrmCarcassaFormatoAdd",
     "INSERT INTO CarcassaFrm (" ULVO_FORMAT_COLUMNS ") VALUES (:FORMATO, :FormatoRTF, :FormatoText, :BARCODE, "
     ":BarcodeRTF, :BarcodeText, :BARCODE2, :Barcode2RTF, :Barcode2Text)"},
    {"qryFrmCarcassaFormatoSet",
     "UPDATE CarcassaFrm SET FORMATO = :FORMATO, FormatoRTF = :FormatoRTF, FormatoText = :FormatoText, "
     "BARCODE = :BARCODE, BarcodeRTF = :BarcodeRTF, BarcodeText = :BarcodeText, BARCODE2 = :BARCODE2, "
     "Barcode2RTF = :Barcode2RTF, Barcode2Text = :Barcode2Text WHERE rowid = :Key"},
    {"qryFrmCarcassaFormatoDel", "DELETE FROM CarcassaFrm WHERE rowid = :Key"},
};

#undef ULVO_FORMAT_COLUMNS

// Filled by position: rows, maximum, add, set, delete.
const ArchiveQueries kFormat = {"qryFrmCarcassaFormatoIn", "qryFrmCarcassaFormatoMax", "qryFrmCarcassaFormatoAdd",
                                "qryFrmCarcassaFormatoSet", "qryFrmCarcassaFormatoDel"};

} // namespace

CarcassFormatStore::CarcassFormatStore(Database &db)
    : ArchiveStore(db, QStringLiteral("RowKey"), kFormat)
{
}

std::span<const NamedQuery> CarcassFormatStore::queries()
{
    return kQueries;
}

} // namespace ulvo::traceability
