#pragma once
#include "dbaccess/database.h"
// Totals export configurations: named layouts of fixed-width output files,
// stored one row per field in TabExportPlu and used in memory by the window
// or the batch run that loaded them (the working copy belongs to the run,
// never to a table another program shares). A configuration is named by its
// name (without case), its type code ("KL", "T422", "R", "ZT", "RW" or "*")
// and its kind (0 products, 1 carcasses); its four formats are kept on every
// row and read from the first.
#include <QList>
#include <QString>

#include <optional>

namespace ulvo::scambo::exporting {

inline constexpr int kProducts = 0;
inline constexpr int kCarcasses = 1;

struct ExportField
{
    QString column;  // DesFieldPluDb: the totals query's column
    int code = 0;    // CodFieldPlu; 57 selects the last-digits rule of "text"
    int start = 0;   // 1-based; 0 leaves the row out of the record
    int len = 0;
    QString type;    // ExportFieldType keyword
    QString valDefault;

    // What the layout grid shows: the column, or the keyword of the rows
    // that read none.
    QString description() const;
    // The last position of the field; 0 when it is not placed.
    int end() const { return start > 0 && len > 0 ? start + len - 1 : 0; }
};

// The formats of the whole configuration, as stored.
struct ExportFormats
{
    QString dateFormat = QStringLiteral("dd/mm/yyyy");  // Fr_Data
    QString separator = QStringLiteral(".");            // fr_decim; empty: implied decimals
    int decimals = 3;                                   // Fr_CifreDec, 1 to 9
    QString skipDepartments;                            // Fr_NoRep, as typed ("1;18")
};

// The formats as the window's fields give them: a separator or a department
// list of blanks only is empty, decimals outside 1 to 9 (or no number) are 3.
ExportFormats NormalizeFormats(const QString &dateFormat, const QString &separator, const QString &decimals,
                               const QString &skipDepartments);

struct ExportConfig
{
    QString name;
    QString type;
    int kind = kProducts;
    QList<ExportField> fields;  // in stored order
    ExportFormats formats;

    // The rows that make the record: placed ones (start and length not 0), in
    // ascending order of start, the stored order kept among equal starts.
    QList<ExportField> layout() const;
};

// The family index of a type code: "KL" 0, "T422" 1, "R" 2, "ZT" 3, "RW" 4,
// "*" -1, any other text 0; compared exactly (no blanks removed, case counts).
int TipoConfIndex(const QString &type);

// Whether the configuration exists. Throws DbError.
bool ExportConfigExists(Database &db, int kind, const QString &name, const QString &type);
// The stored configuration; none when it has no rows. Throws DbError.
std::optional<ExportConfig> LoadExportConfig(Database &db, int kind, const QString &name, const QString &type);
// Stores the configuration over its stored rows in one transaction: a
// failure leaves the stored rows as they were. Throws DbError.
void SaveExportConfig(Database &db, const ExportConfig &config);
// Stores a new configuration made of the template of its kind. Throws
// DbError, also when it exists already.
void CreateExportConfig(Database &db, int kind, const QString &name, const QString &type);
// The rows a new configuration starts with.
QList<ExportField> ExportTemplate(int kind);

// Whether the export can write path: its folder exists and takes a new file
// beside the target, and an existing target is a file that can be read (for
// appending) and replaced. The target itself is never opened for writing, so
// a test that is not followed by an export changes nothing.
bool TestOutputFile(const QString &path, bool append);

} // namespace ulvo::scambo::exporting
