/*
 * Supplies the barcode formats' saved queries and the archive store built on them. Both row sets
 * live in one table and differ only in the query that reads them: code 0 for the receipt, the
 * other codes for the labels. maskPositions gives the mask length that belongs to a stored type.
 */
#include "ulvo95/labels/barcodestore.h"

#include <iterator>

namespace ulvo::labels {

namespace {

// Shared by both full reads and the insert, so their columns cannot drift apart. The insert's
// placeholders must follow this order.
#define ULVO_BARCODE_COLUMNS "CodBarCode, DesBarCode, TipoBarCode, ValBarCode, TipoStampa, fEdit, LastEdit"

// The product editors read the label formats' first four columns by place.
const NamedQuery kQueries[] = {
    {"qryFrmBarCodeSconIn", "SELECT " ULVO_BARCODE_COLUMNS " FROM BarCode WHERE CodBarCode = 0"},
    {"qryFrmBarCodeEticIn", "SELECT " ULVO_BARCODE_COLUMNS " FROM BarCode WHERE CodBarCode <> 0 ORDER BY CodBarCode"},
    // What the sender puts into the scales' ten slots.
    {"qryFrmBarCodeIn", "SELECT CodBarCode, TipoBarCode, ValBarCode, TipoStampa FROM BarCode ORDER BY CodBarCode"},
    // The whole table, row 0 included: freed codes are not proposed again.
    {"qryFrmBarCodeMax", "SELECT MAX(CodBarCode) AS Massimo FROM BarCode"},
    {"qryFrmBarCodeAdd", "INSERT INTO BarCode (" ULVO_BARCODE_COLUMNS ") VALUES (:CodBarCode, :DesBarCode, "
                         ":TipoBarCode, :ValBarCode, :TipoStampa, :fEdit, :LastEdit)"},
    {"qryFrmBarCodeSet", "UPDATE BarCode SET DesBarCode = :DesBarCode, TipoBarCode = :TipoBarCode, "
                         "ValBarCode = :ValBarCode, TipoStampa = :TipoStampa, fEdit = :fEdit, LastEdit = :LastEdit "
                         "WHERE CodBarCode = :Key"},
    {"qryFrmBarCodeDel", "DELETE FROM BarCode WHERE CodBarCode = :Key"},
};

#undef ULVO_BARCODE_COLUMNS

// The order is read, highest code, insert, update, delete.
const ArchiveQueries kReceiptQueries = {"qryFrmBarCodeSconIn", "qryFrmBarCodeMax", "qryFrmBarCodeAdd",
                                        "qryFrmBarCodeSet", "qryFrmBarCodeDel"};
const ArchiveQueries kLabelQueries = {"qryFrmBarCodeEticIn", "qryFrmBarCodeMax", "qryFrmBarCodeAdd",
                                      "qryFrmBarCodeSet", "qryFrmBarCodeDel"};

} // namespace

// Range-checked, so a list's -1 or any stored number may be passed: 2 gives 12, 4 gives 0.
int maskPositions(int type)
{
    return type >= 0 && type < int(std::size(kBarCodeTypes)) ? kBarCodeTypes[type].positions : 0;
}

BarCodeStore::BarCodeStore(Database &db, Rows rows)
    : ArchiveStore(db, QStringLiteral("CodBarCode"), rows == Rows::Receipt ? kReceiptQueries : kLabelQueries)
{
}

std::span<const NamedQuery> BarCodeStore::queries()
{
    // The array has static storage, so the span stays valid after the call.
    return kQueries;
}

} // namespace ulvo::labels
