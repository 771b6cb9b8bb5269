// The record syntax and the layouts shared by the writer and the driver.
#include "rq740ol/recordlayouts.h"

#include <gtest/gtest.h>

namespace rq740ol {
namespace {

// One line of text with its expected outcome. A non-empty field list means the line is accepted
// and error is not looked at; an empty list means refusal with exactly that error.
struct SplitCase
{
    const char *line;
    QStringList fields;  // empty: refused
    const char *error;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of SplitCase. It makes
// a failing case show its line.
void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.line;
}

class RecordSyntaxSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(RecordSyntaxSplit, ReadsTheFieldsOrSaysWhatIsWrong)
{
    QString error;
    const auto fields = RecordSyntax::Split(QString::fromUtf8(GetParam().line), &error);
    if (GetParam().fields.isEmpty()) {
        EXPECT_FALSE(fields);
        EXPECT_EQ(error.toStdString(), GetParam().error);
    } else {
        // An assertion, not an expectation, because the next lines dereference the optional.
        ASSERT_TRUE(fields) << error.toStdString();
        EXPECT_EQ(*fields, GetParam().fields);
        // Join must give back the very same text, so an accepted line has one spelling.
        EXPECT_EQ(RecordSyntax::Join(*fields), QString::fromUtf8(GetParam().line));
    }
}

// Commas between bars are text, so |12,5| is one field, and blanks inside bars are kept. A comma
// after a closing bar promises another field, hence "|a|," fails at field 2. Nothing may stand
// between closing bar and comma: "|a| ,|b|" and "|a||b|" both fail at field 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordSyntaxSplit,
    ::testing::Values(SplitCase{"|a|,|b|,|c|", {"a", "b", "c"}, ""},
                      SplitCase{"|Verdura, ortaggi|,|12,5|", {"Verdura, ortaggi", "12,5"}, ""},
                      SplitCase{"||,| |", {"", " "}, ""},
                      SplitCase{"", {}, "campo 1: manca la barra iniziale"},
                      SplitCase{"|a|,", {}, "campo 2: manca la barra iniziale"},
                      SplitCase{"|a|,b", {}, "campo 2: manca la barra iniziale"},
                      SplitCase{"|a|,|b", {}, "campo 2: manca la barra finale"},
                      SplitCase{"|a| ,|b|", {}, "campo 1: dopo la barra finale manca la virgola"},
                      SplitCase{"|a||b|", {}, "campo 1: dopo la barra finale manca la virgola"}));

TEST(RecordLayouts, EveryCodeIsDeclaredOnceWithItsFormat)
{
    QStringList codes;
    // The loop must take references: the check on Find compares addresses, and a copy would never
    // be equal to the entry in the table.
    for (const RecordLayout &layout : RecordLayouts::All()) {
        EXPECT_FALSE(codes.contains(layout.code)) << layout.code.toStdString();
        codes.append(layout.code);
        EXPECT_EQ(RecordLayouts::Find(layout.code), &layout);
        // Writing a format as text and parsing it again must lose nothing, or the format line in
        // the job list would describe another format than the layout.
        EXPECT_EQ(ParseFormatLine(FormatLineText(layout.format)), layout.format);
    }
    EXPECT_EQ(RecordLayouts::Find(u"Z99"), nullptr);
}

// The fields of one record, without the file header, checked against the layout that the code
// names.
struct CheckCase
{
    const char *code;
    QStringList fields;
    const char *error;  // "" for a good record
};

void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.code << " " << c.fields.join(',').toStdString();
}

class RecordCheck : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(RecordCheck, NamesTheFirstFieldThatDoesNotFit)
{
    const RecordLayout *layout = RecordLayouts::Find(QString::fromLatin1(GetParam().code));
    ASSERT_NE(layout, nullptr);
    // CheckRecord returns an empty text for a record that fits, so good and bad cases share this
    // one comparison.
    EXPECT_EQ(RecordLayouts::CheckRecord(*layout, GetParam().fields).toStdString(), GetParam().error);
}

// Code 03 allows six digits, so "999999" passes and "1000000" does not. Code 37 may leave its
// number empty; a written one uses a decimal comma with digits on both sides and an exponent with
// a sign, so "7E-2" passes and "1E5" fails. Code 53 has 6 fields plus 6 for each group: 6 and 12
// fit, 9 does not. Field numbers in errors count from 1 over the whole record, so the bad value in
// the group is field 7.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordCheck,
    ::testing::Values(CheckCase{"49", {"3", "-1000"}, ""},
                      // A number wider than the scale's field (the simulator refuses it too).
                      CheckCase{"03", {"000007", "999999", "000000", "-00001"}, ""},
                      CheckCase{"03", {"000007", "1000000", "000000", "000000"},
                                "campo 2: prodotto 7, il prezzo \"1000000\" supera le 6 cifre che la bilancia riceve"},
                      CheckCase{"181", {"000012", "1000", "000", "", "", "", "", "", "", "", "", "", ""},
                                "campo 2: prodotto 12, il formato etichetta \"1000\" supera le 3 cifre che la bilancia "
                                "riceve"},
                      CheckCase{"49", {"3"}, "1 campi invece di 2"},
                      CheckCase{"49", {"3", "10,5"}, "campo 2: \"10,5\" non è un numero intero"},
                      CheckCase{"49", {"", "0"}, "campo 1: \"\" non è un numero intero"},
                      CheckCase{"37", {"2", "", ""}, ""},
                      CheckCase{"37", {"2", "Frutta", "12,5"}, ""},
                      CheckCase{"37", {"2", "Frutta", "12.5"}, "campo 3: \"12.5\" non è un numero"},
                      CheckCase{"37", {"-2", "Frutta", "-1,25E+03"}, ""},
                      CheckCase{"37", {"2", "Frutta", "7E-2"}, ""},
                      CheckCase{"37", {"2", "Frutta", "12,"}, "campo 3: \"12,\" non è un numero"},
                      CheckCase{"37", {"2", "Frutta", ",5"}, "campo 3: \",5\" non è un numero"},
                      CheckCase{"37", {"2", "Frutta", "1E5"}, "campo 3: \"1E5\" non è un numero"},
                      CheckCase{"37", {"2", "Frutta", "1E+"}, "campo 3: \"1E+\" non è un numero"},
                      CheckCase{"37", {"2", "Frutta", "-"}, "campo 3: \"-\" non è un numero"},
                      CheckCase{"37", {"2", "Frutta", "1,5 "}, "campo 3: \"1,5 \" non è un numero"},
                      CheckCase{"49", {"-", "0"}, "campo 1: \"-\" non è un numero intero"},
                      CheckCase{"49", {"3", "1-0"}, "campo 2: \"1-0\" non è un numero intero"},
                      // NUL would cut the text on the scale.
                      CheckCase{"37", {"2", QString::fromUtf16(u"Frut\0ta", 7), ""},
                                "campo 2: il testo contiene un carattere nullo"},
                      CheckCase{"32", {"5", "", "1", "0", "9", ""}, ""},
                      CheckCase{"51", {"1", "1000"}, "2 campi invece di 3"},
                      // Label formats repeat a group of six fields between the codes and the orientation.
                      CheckCase{"53", {"10", "00", "00", "00", "0", "1"}, ""},
                      CheckCase{"53", {"10", "00", "00", "00", "1", "01000", "06000", "02000", "00500", "B", "0", "1"},
                                ""},
                      CheckCase{"53", {"10", "00", "00", "00", "1", "01000", "06000", "0", "1"},
                                "9 campi invece di 6 più gruppi di 6"},
                      CheckCase{"53", {"10", "00", "00", "00", "1", "01000", "0A000", "02000", "00500", "B", "0", "1"},
                                "campo 7: \"0A000\" non è un numero intero"},
                      CheckCase{"53", {"10", "00", "00", "00", "1", "01000", "06000", "02000", "00500", "", "90", "x"},
                                "campo 12: \"x\" non è un numero intero"}));

} // namespace
} // namespace rq740ol
