#pragma once
// A small writer of Jet 3 files (the format of an earlier release's data
// database), only for tests: no Debian package writes the format, and the
// tests of the migration need an archive the team made, not one delivered
// with a product. It writes what a reader needs to list the tables and read
// their rows: the header page, the catalog (MSysObjects), one definition
// page per table, data pages and the page usage maps; no index, no long
// value pages.
//
// Written from the public notes on the format: 2 KiB pages; texts in
// Windows-1252; a Yes/No value is its bit of the row's null mask (Access
// shows true as -1); dates are days since 30 December 1899; currency is
// the amount times 10000 in 64 bits.
#include "scambo/maintenance/migrationarchive.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace ulvo::test {

struct JetWriterColumn
{
    QString name;
    // Bool, Byte, Int, LongInt, Money, Double, DateTime, Text; Memo and Ole
    // kept in the row (a long value page is not written).
    scambo::maintenance::JetType type = scambo::maintenance::JetType::Text;
    int size = 255; // Text: the longest value, in bytes
};

// One table: values by column, Null for a null value. Whole numbers,
// Yes/No (any nonzero is true), numbers, dates as QDate, QDateTime or
// "yyyy-MM-dd[ HH:mm:ss]", texts as QString.
struct JetWriterTable
{
    QString name;
    std::vector<JetWriterColumn> columns;
    std::vector<QVariantList> rows;
};

// The bytes of a Jet 3 file holding the tables. Throws std::runtime_error
// for what it cannot write: a text with a character Windows-1252 lacks or
// longer than its column, a number out of range, a definition or a row
// larger than a page, more than 984 pages.
QByteArray Jet3File(const std::vector<JetWriterTable> &tables);
// The same, written at path.
void WriteJet3File(const QString &path, const std::vector<JetWriterTable> &tables);

} // namespace ulvo::test
