#pragma once
// A report definition: the text file that stands in the report folder under
// the report's own file name ("TabIva.rpt"). Format, one setting a line:
//
//   # comment                 blank lines and lines beginning with # or ;
//   [report]                  once, first: page, titles, row source
//   formulas = 00_Titolo 01_Codice      the formula names callers may assign
//   record = rptTabIva        the name selection formulas give the rows
//   source = SELECT ...       the row source; {Formula} is a bound value
//     ... more SQL            an indented line continues the value above
//   order = CodIva            ordering of the rows (after the group fields)
//   page = A4 | A3 | A5 | Letter          orientation = portrait | landscape
//   title = {00_Titolo}{PrintDate}        repeatable; printed on every page
//   header = text             repeatable; smaller lines under the titles
//   footer = {03_Pagina} {PageNumber}     bottom of every page
//   [column]                  one per column, left to right
//   field = CodIva            required: a column of the row source
//   caption = {01_Codice}     width = 25 (millimetres)
//   align = left | right | center         wrap = yes | no
//   format = text | integer | number:N | money | amount | kg | date | datetime | time
//                             money: a value in the currency; amount: a total
//                             in the scales' price units; kg: grams
//   [group]                   one per level, outermost first
//   field = CodReparto        header = [DesReparto]   footer = Totale [DesReparto]
//   sum = Importo Quantita    columns summed in the footer line
//   [total]                   the grand total line: caption = ..., sum = ...
//   apart = Field             ([report]) rows whose Field is not 0 are listed
//   aparttitle = text         after the others, under aparttitle, with group
//                             and total lines of their own: no line above sums them
//
// Texts may hold {Name}: a declared formula, {PrintDate} (today, dd/mm/yyyy)
// or {PageNumber}; group texts may also hold [Field], a value of the row.
// Texts and the row source may name a text of the string table, {Text220}.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ulvo::reports {

// The names a text may hold in braces besides the declared formulas.
inline const QString kPrintDateName = QStringLiteral("PrintDate");
inline const QString kPageNumberName = QStringLiteral("PageNumber");

// The string-table text a name such as "Text220" stands for; nothing when
// the name is no such reference or the table has no text of that number.
std::optional<QString> builtInText(const QString &name);

enum class ColumnFormat { Text, Integer, Number, Money, Amount, Kilograms, Date, DateTime, Time };
enum class ColumnAlign { Left, Right, Center };

struct ReportColumn
{
    QString field;
    QString caption;
    double widthMm = 25;       // for a text column, the width it may wrap at
    ColumnAlign align = ColumnAlign::Left;
    ColumnFormat format = ColumnFormat::Text;
    int decimals = 0;          // for ColumnFormat::Number
    bool wrap = false;         // long texts go on over more lines
};

struct ReportGroup
{
    QString field;
    QString header;
    QString footer;
    QStringList sums;
};

struct ReportTotal
{
    bool present = false;
    QString caption;
    QStringList sums;
};

struct ReportDefinition
{
    QString fileName;          // as found in the report folder, for messages
    QStringList formulas;
    QString record;
    QString source;            // as written, with its {Formula} references
    QStringList order;
    QString page = QStringLiteral("A4");
    bool landscape = false;
    QStringList titles;
    QStringList headers;
    QString footer;
    std::vector<ReportColumn> columns;
    std::vector<ReportGroup> groups;
    ReportTotal total;
    QString apart;             // the field that marks the rows listed apart; empty: none
    QString apartTitle;        // the heading of those rows
    QStringList sourceFields;  // the columns the source gives, in order

    // Reads and checks path: an unknown section or key, a bad value, a
    // column without a field, an undeclared {Formula}, SQL that does not
    // prepare on db or a field the source does not give: ReportError naming
    // the file and the line.
    static ReportDefinition load(const QString &path, const QSqlDatabase &db);
    static ReportDefinition parse(const QString &text, const QString &fileName, const QSqlDatabase &db);

    bool declares(const QString &formula) const;
    // The source with every {Formula} turned into "?" and the names in order.
    QString boundSource(QStringList *parameters) const;
};

} // namespace ulvo::reports
