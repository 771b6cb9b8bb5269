#pragma once
// The lookup lists of the KL, VELDRA and ZT product editors: which list reads
// which saved query, and their rows. Each list shows a text and yields the
// code of the chosen row; the barcode formats also carry their type and mask.
#include "dbaccess/database.h"
#include "ulvo95/products/plufamily.h"

#include <QList>
#include <QString>

#include <span>

namespace ulvo {
struct NamedQuery;
}

namespace ulvo::products {

struct LookupRow
{
    int code = 0;
    QString text;
    int type = 0;   // barcode formats: TipoBarCode
    QString mask;   // barcode formats: ValBarCode, empty when Null
};

namespace PluLookups {
// The saved queries, registered under their names.
std::span<const NamedQuery> queries();
// The lists (cmbFields indexes) of a family's window, in loading order.
QList<int> listsOf(const PluFamily &family);
// The rows of list index, in the query's order. Throws DbError.
QList<LookupRow> rows(Database &db, int list);

// The barcode rule of the VELDRA article code: the mask of format code
// (13 zeros when none is found or it has none) and its EAN length (13 for
// EAN13 and for a missing format, 8 for EAN8, 0 otherwise).
QString maskOf(const QList<LookupRow> &formats, int code);
int lengthOf(const QList<LookupRow> &formats, int code);
} // namespace PluLookups

} // namespace ulvo::products
