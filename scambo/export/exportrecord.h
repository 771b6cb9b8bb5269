#pragma once
// The record of the totals export file: one fixed-width line per totals row,
// built field by field from the layout of the configuration (see
// ExportConfig::layout) and the totals row's columns, then ended by CR LF.
#include "scambo/export/exportconfig.h"

#include "platform/error.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace ulvo::scambo::exporting {

// A field that cannot be written: its value does not fit, is empty or no
// number, or its column is not in the totals. message() names the field.
class FieldError : public Error
{
public:
    using Error::Error;
};

struct RecordContext
{
    ExportFormats formats;
    int kind = kProducts;   // carcasses: empty values blank, no "lire", "nrec" or last digits
    int currency = 1;       // reference currency: 0 lire, 1 euro
    qint64 number = 1;      // the record's sequence number in this run ("nrec")
    qint64 row = 1;         // the totals row, counted from 1, that errors name
};

// The text of one field for value (the totals column named by the field).
// Throws FieldError.
QString FieldText(const ExportField &field, const QVariant &value, const RecordContext &context);

// The record for one totals row, without its CR LF: as long as the end of the
// last field of layout, blanks where no field lies, a later field over an
// earlier one where they overlap. Throws FieldError.
QString BuildRecord(const QList<ExportField> &layout, const QSqlRecord &row, const RecordContext &context);

// A date written with an export date pattern: dd day, mm month, yyyy and yy
// the year, any other character copied.
QString FormatExportDate(const QDate &date, const QString &pattern);

} // namespace ulvo::scambo::exporting
