// The export record: every field type, its refusals, and records built from
// overlapping fields and line breaks.
#include "scambo/export/exportrecord.h"

#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSqlField>

namespace {

using namespace ulvo::scambo::exporting;

// One row of the table: the field and value given to FieldText, and the text it must return. Since
// kind comes last and defaults to kProducts, only the carcass rows spell it out.
struct Case
{
    const char *what;
    ExportField field;
    QVariant value;
    const char *separator;
    const char *expected;  // nullptr: the field is refused
    int kind = kProducts;
};

// Makes a field that differs from row to row only in type, length, default and code. FieldText is
// handed its value directly, so the column name and the start of 1 are the same for each.
ExportField F(const char *type, int len, const char *valDefault = "", int code = 0)
{
    return {QStringLiteral("Valore"), code, 1, len, QString::fromLatin1(type), QString::fromLatin1(valDefault)};
}

class FieldTextTest : public ::testing::TestWithParam<Case>
{
protected:
    // The currency and the rate are process-wide state, so they are set before each case and no
    // case depends on what an earlier test left there. At 1936.27 lire to the euro, 1.0 in a lire
    // field of six becomes 001936.
    void SetUp() override
    {
        ulvo::shared().gValutaRif = ulvo::CurrencyCode::Euro;
        ulvo::shared().gValEuro = 1936.27;
    }
};

TEST_P(FieldTextTest, WritesOrRefuses)
{
    const Case &c = GetParam();
    RecordContext context;
    context.kind = c.kind;
    context.currency = 1;
    // The record number that the nrec rows print: 7 in a length of 4 gives 0007.
    context.number = 7;
    context.formats.separator = QString::fromLatin1(c.separator);
    // Three decimals shape the float rows: 12.5 in a length of 7 is three integer digits, the
    // point and 500. The euro rows do not follow it: 12.34 is written as 1234 hundredths, filled
    // with zeros to 001234.
    context.formats.decimals = 3;
    context.formats.dateFormat = QStringLiteral("yyyymmdd");
    if (c.expected) {
        EXPECT_EQ(FieldText(c.field, c.value, context), QString::fromLatin1(c.expected)) << c.what;
    } else {
        // A refusal is an exception, not a shortened text, so a number too long for its field
        // can't reach the file as a different number.
        EXPECT_THROW(FieldText(c.field, c.value, context), FieldError) << c.what;
    }
}

// The sign and the separator count towards the length: -12.5 just fills seven characters as
// -12.500, while 1234.5 would need eight and is refused. 0.0625 and 2.5 are exact in binary, so
// they are true halves, and rounding to even would give 0.062 and 2 instead. For code 57 the
// default says how many last digits of the trimmed text to keep: with 4, 2012345 leaves 2345, then
// zeros fill the right up to ten characters.
const Case kCases[] = {
    {"float with a point", F("float", 7), 12.5, ".", "012.500"},
    {"float with implied decimals", F("float", 7), 12.5, "", "0012500"},
    {"float with a comma", F("float", 7), 12.5, ",", "012,500"},
    {"a separator of blanks is none", F("float", 7), 12.5, "  ", "0012500"},
    {"the separator's first character, a blank too", F("float", 7), 12.5, " ,", "012 500"},
    {"float rounded half away from zero", F("float", 7), 0.0625, ".", "000.063"},
    {"float that does not fit", F("float", 7), 1234.5, ".", nullptr},
    {"negative float, its sign inside the field", F("float", 7), -12.5, ".", "-12.500"},
    {"negative float with implied decimals", F("float", 7), -12.5, "", "-012500"},
    {"small negative float keeps its sign", F("float", 7), -0.25, ",", "-00,250"},
    {"negative float that does not fit", F("float", 7), -123.5, ".", nullptr},
    {"float of a text", F("float", 7), QStringLiteral("abc"), ".", nullptr},
    {"euro", F("euro", 6), 12.34, ".", "001234"},
    {"negative euro keeps the length", F("euro", 6), -12.34, ".", "-01234"},
    {"euro that does not fit", F("euro", 4), 123.45, ".", nullptr},
    {"lire from euro", F("lire", 6), 1.0, ".", "001936"},
    {"int", F("int", 5), 12345, ".", "12345"},
    {"int rounded half away from zero", F("int", 5), 2.5, ".", "00003"},
    {"negative int, its sign inside the field", F("int", 5), -5, ".", "-0005"},
    {"negative int filling the field", F("int", 5), -9999, ".", "-9999"},
    {"negative int that does not fit is refused, not cut", F("int", 5), -12345, ".", nullptr},
    {"negative lire", F("lire", 6), -1.0, ".", "-01936"},
    {"int with one digit too many", F("int", 5), 123456, ".", nullptr},
    {"empty product value", F("int", 5), QVariant(), ".", nullptr},
    {"empty carcass int is blank", F("int", 5), QVariant(), ".", "", kCarcasses},
    {"empty carcass text is blank", F("text", 5), QVariant(), ".", "", kCarcasses},
    {"empty carcass euro", F("euro", 5), QVariant(), ".", nullptr, kCarcasses},
    {"text cut", F("text", 3), QStringLiteral("Mortadella"), ".", "Mor"},
    {"text padded, blanks kept", F("text", 6), QStringLiteral(" ab"), ".", " ab   "},
    {"last digits", F("text", 10, "4", 57), QStringLiteral(" 2012345 "), ".", "2345000000"},
    {"last digits, 0 gives six", F("text", 10, "0", 57), QStringLiteral("2012345"), ".", "0123450000"},
    {"last digits, 13 gives six", F("text", 10, "13", 57), QStringLiteral("2012345"), ".", "0123450000"},
    {"no last digits for carcasses", F("text", 10, "4", 57), QStringLiteral("2012345"), ".", "2012345   ", kCarcasses},
    {"filler character", F("flr", 3, "*"), QVariant(), ".", "***"},
    {"filler of blanks", F("flr", 3), QVariant(), ".", "   "},
    {"filler CR LF", F("flr", 2, " <CRLF> "), QVariant(), ".", "\r\n"},
    {"filler CR", F("flr", 2, "<CR>"), QVariant(), ".", "\r"},
    {"filler LF", F("flr", 2, "<LF>"), QVariant(), ".", "\n"},
    {"filler literal", F("flr", 5, "AB"), QVariant(), ".", "AB"},
    {"record number", F("nrec", 4), QVariant(), ".", "0007"},
    {"record number that does not fit", F("nrec", 0), QVariant(), ".", nullptr},
    {"no record number for carcasses", F("nrec", 4), QVariant(), ".", "", kCarcasses},
    {"no lire for carcasses", F("lire", 4), 1.0, ".", "", kCarcasses},
    {"unknown type", F("Int", 4), 1, ".", ""},
    {"date of a closing stamp", F("data", 8), QStringLiteral("2026-03-05 18:30:05"), ".", "20260305"},
    {"date cut to the field", F("data", 6), QStringLiteral("2026-03-05"), ".", "202603"},
};

// With no name generator the cases are numbered in table order, so a row inserted in the middle
// renumbers those after it. The what text in the failure message is the stable way to find a row.
INSTANTIATE_TEST_SUITE_P(Export, FieldTextTest, ::testing::ValuesIn(kCases));

// In these patterns mm is the month, whereas Qt's own format strings use MM for it and mm for
// minutes. A day and a month that differ, both of one digit, show up a swap as well as a lost
// leading zero.
TEST(ExportDate, PatternsOfTheWindow)
{
    const QDate d(2026, 3, 5);
    EXPECT_EQ(FormatExportDate(d, QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2026"));
    EXPECT_EQ(FormatExportDate(d, QStringLiteral("yyyymmdd")), QStringLiteral("20260305"));
    EXPECT_EQ(FormatExportDate(d, QStringLiteral("ddmmyyyy")), QStringLiteral("05032026"));
    EXPECT_EQ(FormatExportDate(d, QStringLiteral("ddmmyy")), QStringLiteral("050326"));
}

// The reverse of the table's setting: amounts are held in lire, so 1936.27 is one euro, written as
// 100 hundredths, and 1500.4 lire only loses its fraction. This test does not use the fixture, so
// it sets the shared currency and rate itself.
TEST(ExportCurrency, EuroOfALireStore)
{
    ulvo::shared().gValutaRif = ulvo::CurrencyCode::Lire;
    ulvo::shared().gValEuro = 1936.27;
    RecordContext context;
    context.currency = 0;
    EXPECT_EQ(FieldText(F("euro", 6), 1936.27, context), QStringLiteral("000100"));
    EXPECT_EQ(FieldText(F("lire", 6), 1500.4, context), QStringLiteral("001500"));
}

// Builds a query row by hand, so BuildRecord can be tested without a database. Each field takes
// the type of its value, as a column would.
QSqlRecord Row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QSqlRecord r;
    for (const auto &[name, value] : values) {
        QSqlField f(QString::fromLatin1(name), value.metaType());
        f.setValue(value);
        r.append(f);
    }
    return r;
}

// Makes a field with a place in the record; start counts from 1, so a field at 4 with length 3
// covers characters 4 to 6.
ExportField At(const char *column, int start, int len, const char *type, const char *valDefault = "")
{
    return {QString::fromLatin1(column), 0, start, len, QString::fromLatin1(type), QString::fromLatin1(valDefault)};
}

TEST(ExportRecord, LaterFieldsOverwriteAndGapsStayBlank)
{
    RecordContext context;
    const QSqlRecord row = Row({{"CodPlu", 42}, {"DesPlu", QStringLiteral("Prosciutto")}});
    // The order of the list matters: Prosciutto fills 1 to 10, then 042 replaces its characters 4
    // to 6. Nothing covers 11 to 13, which stay blank before the two asterisks at 14.
    const QList<ExportField> layout{At("DesPlu", 1, 10, "text"), At("CodPlu", 4, 3, "int"), At("", 14, 2, "flr", "*")};
    EXPECT_EQ(BuildRecord(layout, row, context), QStringLiteral("Pro042utto   **"));
}

TEST(ExportRecord, LineBreakFillersSitAtTheirPosition)
{
    RecordContext context;
    const QSqlRecord row = Row({{"CodPlu", 42}});
    // The line break takes two character positions like any other text, so the next field starts
    // at 6.
    EXPECT_EQ(BuildRecord({At("CodPlu", 1, 3, "int"), At("", 4, 2, "flr", "<CRLF>"), At("CodPlu", 6, 2, "int")}, row,
                          context),
              QStringLiteral("042\r\n42"));
    // With a length of 1 only the CR fits; the LF is cut and the next field follows at 5.
    EXPECT_EQ(BuildRecord({At("CodPlu", 1, 3, "int"), At("", 4, 1, "flr", "<CRLF>"), At("CodPlu", 5, 2, "int")}, row,
                          context),
              QStringLiteral("042\r42"));
}

TEST(ExportRecord, ARefusedFieldNamesTheRowAndTheField)
{
    RecordContext context;
    context.row = 3;
    const QSqlRecord row = Row({{"SalesValue", -12345}});
    try {
        // With its sign -12345 takes six characters, one more than the field has.
        BuildRecord({At("SalesValue", 12, 5, "int")}, row, context);
        // Reached only if nothing was thrown; FAIL also leaves the test at once.
        FAIL() << "a negative value beyond its field was written";
    } catch (const FieldError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("3"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("SalesValue"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("12"))) << e.message().toStdString();
    }
    // A column the row does not have is refused too, not left blank.
    EXPECT_THROW(BuildRecord({At("Missing", 1, 5, "int")}, row, context), FieldError);
}

} // namespace
