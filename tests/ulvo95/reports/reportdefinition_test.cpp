/*
 * Checks how the text of a report definition becomes a ReportDefinition, with a fresh copy of the
 * delivered databases at hand because the source query is prepared there. One valid text is parsed
 * and its settings are read back, and two small definitions show names in braces turning into
 * query parameters. The refused cases take that same valid text, replace a piece of it and compare
 * the whole message of the ReportError, so a line added to or removed from it shifts the line
 * numbers they expect.
 */
#include "ulvo95/reports/reportdefinition.h"
#include "ulvo95/reports/reporterror.h"

#include "reportfixture.h"

#include <gtest/gtest.h>

namespace ulvo::reports {
namespace {

// A small valid definition, the base the refused ones alter.
constexpr const char *kValid = R"(# VAT list
[report]
formulas = 00_Titolo 01_Codice
source = SELECT CodIva, ValoreIva FROM Iva
  WHERE ValoreIva >= 0
order = CodIva
orientation = landscape
title = {00_Titolo} {PrintDate}
footer = Pagina {PageNumber}

[column]
field = CodIva
caption = {01_Codice}
format = integer

[column]
field = ValoreIva
format = number:2
width = 30
wrap = yes

[group]
field = CodIva
header = Codice [CodIva]
sum = ValoreIva

[total]
caption = Totale
sum = ValoreIva
)";

TEST(ReportDefinition, ReadsEverySetting)
{
    test::ReportDb db;
    const ReportDefinition def = ReportDefinition::parse(QString::fromUtf8(kValid), "TabIva.rpt", db.db());
    EXPECT_EQ(def.formulas, QStringList({"00_Titolo", "01_Codice"}));
    // No setting gives the record name: it is "rpt" followed by the file name without its
    // extension.
    EXPECT_EQ(def.record, "rptTabIva");
    // The indented second line continues the source: the two are joined by a newline and the
    // indent is dropped.
    EXPECT_EQ(def.source, "SELECT CodIva, ValoreIva FROM Iva\nWHERE ValoreIva >= 0");
    EXPECT_TRUE(def.landscape);
    EXPECT_EQ(def.titles, QStringList({"{00_Titolo} {PrintDate}"}));
    ASSERT_EQ(def.columns.size(), 2u);
    EXPECT_EQ(def.columns[0].format, ColumnFormat::Integer);
    // The definition sets no alignment here; an integer column is right-aligned without one.
    EXPECT_EQ(def.columns[0].align, ColumnAlign::Right);
    EXPECT_EQ(def.columns[1].decimals, 2);
    EXPECT_DOUBLE_EQ(def.columns[1].widthMm, 30);
    EXPECT_TRUE(def.columns[1].wrap);
    EXPECT_EQ(def.sourceFields, QStringList({"CodIva", "ValoreIva"}));
    // Declared as 00_Titolo: the lookup ignores case.
    EXPECT_TRUE(def.declares("00_TITOLO"));
    ASSERT_EQ(def.groups.size(), 1u);
    EXPECT_EQ(def.groups[0].field, "CodIva");
    EXPECT_EQ(def.groups[0].header, "Codice [CodIva]");
    EXPECT_EQ(def.groups[0].sums, QStringList{"ValoreIva"});
    EXPECT_TRUE(def.total.present);
    EXPECT_EQ(def.total.caption, "Totale");
}

// What a source names in braces becomes a bound value: a declared formula,
// or a text of the string table.
struct Bound
{
    const char *what;
    const char *definition;
    const char *sql;
    // Names without their braces, in the order of the question marks, so that values can be bound
    // by position.
    QStringList parameters;
};

// GoogleTest finds this overload through the namespace of its argument and prints the description
// instead of the struct's raw bytes.
void PrintTo(const Bound &b, std::ostream *os) { *os << b.what; }

class BoundSource : public ::testing::TestWithParam<Bound>
{
};

TEST_P(BoundSource, NamesInBracesBecomeBoundParameters)
{
    test::ReportDb db;
    const ReportDefinition def = ReportDefinition::parse(QString::fromUtf8(GetParam().definition), "x.rpt", db.db());
    QStringList parameters;
    EXPECT_EQ(def.boundSource(&parameters), QString::fromUtf8(GetParam().sql));
    EXPECT_EQ(parameters, GetParam().parameters);
}

// The first case declares its names under formulas, and {DataDa} <= {DataA} gives ? <= ? with
// DataDa, then DataA. The second declares nothing, since Text220 is found in the string table; its
// title names Text220 too, yet the list holds it once, because only the source feeds the
// parameters.
INSTANTIATE_TEST_SUITE_P(
    Sources, BoundSource,
    ::testing::Values(
        Bound{"formulas",
              "[report]\nformulas = DataDa DataA\nsource = SELECT CodIva FROM Iva WHERE {DataDa} <= {DataA}\n"
              "[column]\nfield = CodIva\n",
              "SELECT CodIva FROM Iva WHERE ? <= ?", {"DataDa", "DataA"}},
        Bound{"a text of the string table, in the source and in a title",
              "[report]\nsource = SELECT CodIva, {Text220} AS Nome FROM Iva\ntitle = {Text220}\n"
              "[column]\nfield = Nome\n",
              "SELECT CodIva, ? AS Nome FROM Iva", {"Text220"}}));

// The exact word Text and a number the table holds are both needed: Testo220 gives std::nullopt
// although 220 exists.
TEST(ReportDefinition, ATextReferenceNamesATextOfTheTable)
{
    EXPECT_EQ(builtInText(QStringLiteral("Text220")), QStringLiteral("Prodotti comuni"));
    EXPECT_EQ(builtInText(QStringLiteral("Text9")), std::nullopt) << "no text of that number";
    EXPECT_EQ(builtInText(QStringLiteral("Testo220")), std::nullopt);
}

struct Refused
{
    const char *what;
    const char *from;    // a line of kValid
    const char *to;      // its replacement
    const char *message;
};

void PrintTo(const Refused &r, std::ostream *os) { *os << r.what; }

class RefusedDefinition : public ::testing::TestWithParam<Refused>
{
};

TEST_P(RefusedDefinition, NamesFileLineAndFault)
{
    test::ReportDb db;
    QString text = QString::fromUtf8(kValid);
    // replace() does nothing when the text is not found, and the unaltered definition would be
    // accepted; this check tells an outdated case from a fault the parser misses.
    ASSERT_TRUE(text.contains(QString::fromUtf8(GetParam().from))) << GetParam().from;
    // Every occurrence is replaced. The line sum = ValoreIva stands in both [group] and [total],
    // so the case for the total includes the caption line to reach that one alone.
    text.replace(QString::fromUtf8(GetParam().from), QString::fromUtf8(GetParam().to));
    try {
        ReportDefinition::parse(text, "TabIva.rpt", db.db());
        ADD_FAILURE() << "accepted";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.text().toStdString(), GetParam().message);
    }
}

// Lines count from 1 at "# VAT list", comments and blank lines included, which puts the title at
// 8. A faulty setting is reported at its own line, a column without a field at its [column] header
// (11), and a query that does not prepare where source begins (4). Removing "field = CodIva" also
// strips it from the group, but the column is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedDefinition,
    ::testing::Values(
        Refused{"unknown key", "orientation = landscape", "colour = red",
                "TabIva.rpt, riga 7: chiave sconosciuta \"colour\""},
        Refused{"key of another section", "format = integer", "sum = CodIva",
                "TabIva.rpt, riga 14: chiave sconosciuta \"sum\""},
        Refused{"column without a field", "field = CodIva\n", "",
                "TabIva.rpt, riga 11: colonna senza campo"},
        Refused{"SQL that does not prepare", "FROM Iva", "FROM Ivaa",
                "TabIva.rpt, riga 4: la query non è valida: no such table: Ivaa Unable to execute statement"},
        Refused{"field the source lacks", "field = ValoreIva", "field = Valore",
                "TabIva.rpt, riga 17: campo \"Valore\" non presente nella query"},
        Refused{"undeclared formula in a title", "{00_Titolo} {PrintDate}", "{00_Titolo} {02_Data}",
                "TabIva.rpt, riga 8: formula sconosciuta \"02_Data\""},
        Refused{"a text number the table lacks", "{00_Titolo} {PrintDate}", "{00_Titolo} {Text9}",
                "TabIva.rpt, riga 8: formula sconosciuta \"Text9\""},
        Refused{"unknown section", "[column]\nfield = ValoreIva", "[colonna]\nfield = ValoreIva",
                "TabIva.rpt, riga 16: sezione sconosciuta \"colonna\""},
        Refused{"bad format", "format = number:2", "format = number:x",
                "TabIva.rpt, riga 18: valore non valido per \"format\": number:x"},
        Refused{"bad width", "width = 30", "width = wide",
                "TabIva.rpt, riga 19: valore non valido per \"width\": wide"},
        Refused{"line without equals", "order = CodIva", "order CodIva",
                "TabIva.rpt, riga 6: riga senza \"=\""},
        Refused{"repeated key", "format = integer", "format = integer\nformat = text",
                "TabIva.rpt, riga 15: la chiave \"format\" è già presente"},
        Refused{"setting before any section", "# VAT list", "page = A4",
                "TabIva.rpt, riga 1: riga fuori da ogni sezione"},
        Refused{"group text naming a field the source lacks", "header = Codice [CodIva]",
                "header = Codice [Aliquota]", "TabIva.rpt, riga 24: campo \"Aliquota\" non presente nella query"},
        Refused{"sum of a field the source lacks", "caption = Totale\nsum = ValoreIva", "caption = Totale\nsum = Iva",
                "TabIva.rpt, riga 29: campo \"Iva\" non presente nella query"},
        Refused{"second total section", "[total]\n", "[total]\n[total]\n",
                "TabIva.rpt, riga 28: la sezione [total] è già presente"},
        Refused{"second report section", "[column]\nfield = CodIva", "[report]\nfield = CodIva",
                "TabIva.rpt, riga 11: la sezione [report] è già presente"}));

TEST(ReportDefinition, RefusesADefinitionWithoutColumns)
{
    test::ReportDb db;
    try {
        ReportDefinition::parse("\n[report]\nsource = SELECT 1 AS a\n", "x.rpt", db.db());
        ADD_FAILURE() << "accepted";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.text(), "x.rpt, riga 2: il report non ha colonne");
    }
}

TEST(ReportDefinition, LoadNamesTheFileThatCannotBeRead)
{
    test::ReportDb db;
    try {
        // The folder holds only the copied databases, so the file is missing; the message gives
        // its name without the folder.
        ReportDefinition::load(db.folder() + "/Nessuno.rpt", db.db());
        ADD_FAILURE() << "accepted";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.text(), "Impossibile leggere il file Nessuno.rpt");
    }
}

} // namespace
} // namespace ulvo::reports
