#pragma once
// The bulk change of one product field: one column of Plu set to one value
// for every product of a department whose code lies in a range. The column
// comes only from the field list of the department's scale family, and the
// value is checked against the field's type and bound, never written into
// the statement. The change flag and LastEdit are not touched.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include <QString>
#include <QVariant>

#include <span>
#include <vector>

namespace ulvo::scambo::maintenance {

// The field lists delivered with the application database.
enum class FieldList { None, Kl, T422 };

// The list offered for a family description ("KL", "Serie R", "Serie ZT":
// Kl; "Confezionatrice T422": T422; anything else None).
FieldList FieldListOf(const QString &desGroupScale);

// A row of ModificaPlu_Campi_KL or _T422.
struct PluField
{
    QString caption;  // DesFieldPluTx
    QString column;   // DesFieldPluDb
    QString type;     // TypeField: int, float, crcy, data, bool, text
};

std::span<const NamedQuery> bulkChangeQueries();

// The rows of a list, in their stored order; empty for None. Throws DbError.
std::vector<PluField> Fields(Database &db, FieldList list);

// A typed value checked against a field type: the value to bind and the text
// the value box shows afterwards, or the string number of the refusal.
struct FieldValue
{
    QVariant value;
    QString shown;
    int refusal = 0;
};
// int: a number, rounded to whole, halves to even; float and crcy: a number
// (crcy to four decimals); data: a date, stored "yyyy-MM-dd" and shown
// "dd/mm/yyyy"; bool: 0 or 1; text: any text; another type is refused
// with the message of a failed change.
FieldValue ConvertValue(const QString &type, const QString &text);

// A range bound: a number from 1 to 999999.
bool ValidBound(const QString &text);

struct BulkChange
{
    FieldList list = FieldList::None;
    int department = 0;
    QString column;
    QVariant value;
    double from = 0;
    double to = 0;
};

// Runs the change; the number of products changed. A column that is not in
// the list, or a statement the database refuses, throws DbError and changes
// nothing.
int RunBulkChange(Database &db, const BulkChange &change);

} // namespace ulvo::scambo::maintenance
