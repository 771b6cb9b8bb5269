// The input layout: reading section [TRACCIATO INPUT] and turning input lines
// into "(AI)value" text.
#include "profilefiles.h"

#include "lotrix/error.h"
#include "lotrix/tabformatin.h"

#include <gtest/gtest.h>

using lotrix::TabFormatIn;

namespace {

// Character 29, the group separator, which ends a value of open length in the floating cases
// below.
const QString kGs = QString(QChar(29));

QString text(const char *s)
{
    return QString::fromLatin1(s);
}

// A section with the given lines after its header.
TabFormatIn loaded(const QStringList &section, const QStringList &before = {})
{
    // The layout is returned while files ends here, so what the tests ask of it later has to come
    // from what Load took in.
    ProfileFiles files;
    QStringList lines = before;
    lines << QStringLiteral("[TRACCIATO INPUT]");
    lines += section;
    TabFormatIn layout;
    layout.Load(files.write(QStringLiteral("p.ini"), lines));
    return layout;
}

TEST(TabFormatInTest, ReadsTheExampleRecord)
{
    // Record 1 is fixed: 10=1,12 takes 12 characters from position 1, code included, so the value
    // is LOT42 with its five blanks. Record 2 is floating: 01 takes 14 digits after its code and
    // 3103 takes 6, so no separator is needed, and field 10, which the line lacks, adds nothing.
    const TabFormatIn layout =
        loaded({"NUM_MAX_RECORD=2", "RECORD=1", "10=1,12", "RECORD=2", "01=*,*", "3103=*,*", "10=*,*"});
    ASSERT_EQ(layout.RecordCount(), 2);
    EXPECT_EQ(layout.FormatRecord(1, text("10LOT42     ")), text("(10)LOT42     "));
    EXPECT_EQ(layout.FormatRecord(2, text("0108012345678901") + text("3103001250")),
              text("(01)08012345678901(3103)001250"));
    // GetStart answers with the position for a fixed field, -1 for a floating one and 0 for a code
    // the record does not have.
    EXPECT_EQ(layout.GetStart(1, text("10")), 1);
    EXPECT_EQ(layout.GetStart(2, text("3103")), -1);
    EXPECT_EQ(layout.GetStart(2, text("99")), 0);
    EXPECT_EQ(layout.GetCode(2, 2), text("3103"));
    // Slots count from 1; slot 0 and the unused slot 4 give an empty code and no error.
    EXPECT_EQ(layout.GetCode(2, 0), QString());
    EXPECT_EQ(layout.GetCode(2, 4), QString());
}

struct LoadCase
{
    const char *name;
    QStringList before;
    QStringList section;
    qint32 recordCount;
    // Code of slot 1 and slot 2 of record 1 and record 2.
    QStringList codes;
};

class TabFormatInLoadTest : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(TabFormatInLoadTest, BuildsTheLayout)
{
    const TabFormatIn layout = loaded(GetParam().section, GetParam().before);
    ASSERT_EQ(layout.RecordCount(), GetParam().recordCount);
    QStringList codes;
    // A count of zero or below skips the loop and leaves codes empty; otherwise the list gets two
    // entries per record, for two records at the most.
    for (qint32 rec = 1; rec <= std::min(layout.RecordCount(), 2); ++rec)
        codes << layout.GetCode(rec, 1) << layout.GetCode(rec, 2);
    EXPECT_EQ(codes, GetParam().codes);
}

// In the first case the count of 2 leaves RECORD=3 out, and record 2 has one field, so its second
// slot is empty. A block is found by its number as written, which is why RECORD=01 is not record
// 1. A section header ends a block, yet the search for a block goes on past other headers. A count
// of -3 is kept as read, while 99999999999 does not fit 32 bits and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Sections, TabFormatInLoadTest,
    ::testing::Values(
        LoadCase{"BlocksInAnyOrder",
                 {},
                 {"NUM_MAX_RECORD=2", "RECORD=2", "01=*,*", "RECORD=3", "99=1,3", "RECORD=1", "10=1,4", "11=5,8"},
                 2,
                 {"10", "11", "01", ""}},
        LoadCase{"LowerCaseKeys", {}, {"num_max_record=1", "record=1", "10=1,4"}, 1, {"10", ""}},
        LoadCase{"LeadingZeroIsNoBlock", {}, {"NUM_MAX_RECORD=1", "RECORD=01", "10=1,4"}, 1, {"", ""}},
        LoadCase{"BlankAndCommentLinesTakeNoSlot",
                 {},
                 {"NUM_MAX_RECORD=1", "RECORD=1", "", "' note", "10=1,4 / lot", "11=5,8"},
                 1,
                 {"10", "11"}},
        LoadCase{"FirstBlockOfANumberCounts",
                 {},
                 {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,4", "RECORD=1", "11=5,8"},
                 1,
                 {"10", ""}},
        LoadCase{"BlockEndsAtASection", {}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,4", "[OTHER]", "11=5,8"}, 1, {"10", ""}},
        LoadCase{"BlockFoundInALaterSection", {}, {"NUM_MAX_RECORD=1", "[OTHER]", "RECORD=1", "10=1,4"}, 1, {"10", ""}},
        LoadCase{"NoCount", {}, {"RECORD=1", "10=1,4"}, 0, {}},
        LoadCase{"NegativeCount", {}, {"NUM_MAX_RECORD=-3", "RECORD=1", "10=1,4"}, -3, {}},
        LoadCase{"CountOutOfRange", {}, {"NUM_MAX_RECORD=99999999999"}, 0, {}},
        LoadCase{"CountBeforeTheHeaderIsNotRead", {"NUM_MAX_RECORD=5"}, {}, 0, {}}),
    CaseName());

TEST(TabFormatInTest, FindsTheHeaderInAnyCaseButNotWithAComment)
{
    ProfileFiles files;
    TabFormatIn layout;
    // Blanks around the header and its case do not matter, but a comment behind it keeps it from
    // being found, so b.ini yields no count.
    layout.Load(files.write(QStringLiteral("a.ini"), {"  [tracciato input]  ", "NUM_MAX_RECORD=3"}));
    EXPECT_EQ(layout.RecordCount(), 3);
    layout.Load(files.write(QStringLiteral("b.ini"), {"[TRACCIATO INPUT] / input", "NUM_MAX_RECORD=3"}));
    EXPECT_EQ(layout.RecordCount(), 0) << "a second Load replaces the first";
    layout.Load(files.path(QStringLiteral("missing.ini")));
    EXPECT_EQ(layout.RecordCount(), 0);
}

TEST(TabFormatInTest, KeepsFiftyFields)
{
    // Fills A1 to A51, one more than a record holds. The 51st is dropped without an error during
    // the load, and its code is then unknown; slot 51 itself throws, unlike an unused slot within
    // the fifty.
    QStringList section{"NUM_MAX_RECORD=1", "RECORD=1"};
    for (int i = 1; i <= 51; ++i)
        section << QStringLiteral("A%1=1,9").arg(i);
    const TabFormatIn layout = loaded(section);
    EXPECT_EQ(layout.GetCode(1, 50), text("A50"));
    EXPECT_EQ(layout.GetStart(1, text("A51")), 0);
    EXPECT_THROW(layout.GetCode(1, 51), lotrix::Error);
}

struct FieldCase
{
    const char *line;
    qint32 start;
    const char *code; // as GetCode gives it
};

class FieldLineTest : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(FieldLineTest, ReadsStartAndFloatingMark)
{
    const TabFormatIn layout = loaded({"NUM_MAX_RECORD=1", "RECORD=1", GetParam().line});
    EXPECT_EQ(layout.GetCode(1, 1), text(GetParam().code));
    EXPECT_EQ(layout.GetStart(1, text(GetParam().code)), GetParam().start);
}

// A star as the whole text on either side of the comma makes the field floating. Blanks around the
// numbers and the code are dropped, as in "10 = 7 , 4". A start too large for 32 bits, or a line
// with no comma after the equals sign, gives 0; in "10,5=3" the comma belongs to the code.
INSTANTIATE_TEST_SUITE_P(Lines, FieldLineTest,
                         ::testing::Values(FieldCase{"10=*,5", -1, "10"}, FieldCase{"10=5,*", -1, "10"},
                                           FieldCase{"10=1, *", 1, "10"}, FieldCase{"10 = 7 , 4", 7, "10"},
                                           FieldCase{"10=3", 0, "10"}, FieldCase{"*,4", -1, ""},
                                           FieldCase{"10=99999999999,4", 0, "10"},
                                           FieldCase{"10,5=3", 0, "10,5"}));

// A blank and "*" is no floating mark: start 1, length 0, and a field of
// length 0 cannot hold its AI.
TEST(TabFormatInTest, ABlankBeforeTheStarGivesLengthZero)
{
    const TabFormatIn layout = loaded({"NUM_MAX_RECORD=1", "RECORD=1", "10=1, *"});
    EXPECT_THROW(layout.FormatRecord(1, text("10ABC")), lotrix::Error);
    // The length is checked once the code matches, so a line starting with 11 gives empty text in
    // place of the error.
    EXPECT_EQ(layout.FormatRecord(1, text("11ABC")), QString());
}

struct RecordCase
{
    const char *name;
    QStringList fields; // of RECORD=1
    QString line;
    QString text;
};

class FormatRecordTest : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(FormatRecordTest, GivesTheElementText)
{
    // For a fixed field the length counts the code: 11=9,8 covers positions 9 to 16 of "10LOT42
    // 11030305", code 11 and value 030305. The output follows the slots and not the line, so 11
    // comes first. Fields may share characters: LO=3,4 reads the LOT4 inside field 10 as code LO
    // and value T4.
    QStringList section{"NUM_MAX_RECORD=1", "RECORD=1"};
    section += GetParam().fields;
    EXPECT_EQ(loaded(section).FormatRecord(1, GetParam().line), GetParam().text);
}

const QString kGtin = QStringLiteral("08012345678901");

// In the floating cases the slots are tried in layout order at the point the line has reached.
// With 10 before 01, a line starting with 01 passes slot 10 by, so the 10L42 that follows is not
// taken. Text that matches no remaining slot, such as code 21 or a separator after the 14 digits
// of 01, ends the reading. A length of 0 lets the value run to the separator, so 01ABC gives ABC.
// A line that ends early gives the part it has, 0801.
INSTANTIATE_TEST_SUITE_P(
    Records, FormatRecordTest,
    ::testing::Values(
        RecordCase{"FixedInSlotOrder", {"11=9,8", "10=1,8"}, text("10LOT42 11030305"), text("(11)030305(10)LOT42 ")},
        RecordCase{"FixedOverlapping", {"10=1,6", "LO=3,4"}, text("10LOT4"), text("(10)LOT4(LO)T4")},
        RecordCase{"FixedCutAtLineEnd", {"10=1,20"}, text("10LOT"), text("(10)LOT")},
        RecordCase{"FixedLineTooShortForTheAi", {"10=1,4", "11=8,8"}, text("10AB11"), text("(10)AB")},
        RecordCase{"FixedNoMatch", {"10=1,4"}, text("11AB"), QString()},
        RecordCase{"FloatingSeparatorEndsAValue",
                   {"10=*,*", "01=*,*"},
                   text("10L42") + kGs + text("01") + kGtin,
                   text("(10)L42(01)") + kGtin},
        RecordCase{"FloatingLastValueTakesTheRest", {"01=*,*", "10=*,*"}, text("01") + kGtin + text("10L 42 "),
                   text("(01)") + kGtin + text("(10)L 42 ")},
        RecordCase{"FloatingExplicitZeroCutsAtTheSeparator",
                   {"3103=*,*", "01=1,0", "10=*,*"},
                   text("3103001250") + text("01ABC") + kGs + text("10L"),
                   text("(3103)001250(01)ABC(10)L")},
        RecordCase{"FloatingSeparatorAfterAFixedLength",
                   {"01=*,*", "10=*,*"},
                   text("01") + kGtin + kGs + text("10L42"),
                   text("(01)") + kGtin},
        RecordCase{"FloatingUnlistedElementStopsTheRest",
                   {"01=*,*", "10=*,*", "11=*,*"},
                   text("01") + kGtin + text("21XYZ") + kGs + text("10L42"),
                   text("(01)") + kGtin},
        RecordCase{"FloatingOutOfLayoutOrder",
                   {"10=*,*", "01=*,*"},
                   text("01") + kGtin + text("10L42"),
                   text("(01)") + kGtin},
        RecordCase{"FloatingFixedLengthPastTheLine", {"01=*,*", "10=*,*"}, text("010801"), text("(01)0801")},
        RecordCase{"FloatingIgnoresStart", {"01=*,*", "10=99,0"}, text("01") + kGtin + text("10L"),
                   text("(01)") + kGtin + text("(10)L")}),
    CaseName());

struct ErrorCase
{
    const char *name;
    QStringList fields;
    QString line;
    const char *message;
};

class FormatRecordErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(FormatRecordErrorTest, RefusesWhatCannotBeCut)
{
    QStringList section{"NUM_MAX_RECORD=1", "RECORD=1"};
    section += GetParam().fields;
    // The message is compared, hence the try in place of EXPECT_THROW. FAIL returns from the body
    // when no exception came, so the case cannot pass in silence.
    try {
        loaded(section).FormatRecord(1, GetParam().line);
        FAIL() << "no error";
    } catch (const lotrix::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
}

// A start of x is read as 0, below the first position 1. A length has to cover at least the code:
// 3 is too short for the four characters of 3103. In the last case field 10 does not match and is
// passed over, and the error comes from the second field.
INSTANTIATE_TEST_SUITE_P(
    Errors, FormatRecordErrorTest,
    ::testing::Values(
        ErrorCase{"FixedStartBelowOne", {"10=x,4"}, text("10AB"),
                  "Tracciato di input, RECORD=1, campo 10: la posizione 0 non è valida."},
        ErrorCase{"FixedLengthBelowTheAi", {"3103=1,3"}, text("3103001250"),
                  "Tracciato di input, RECORD=1, campo 3103: la lunghezza 3 è minore di quella del codice."},
        ErrorCase{"FloatingLengthBelowTheAi", {"10=*,*", "3103=1,2"}, text("3103001250"),
                  "Tracciato di input, RECORD=1, campo 3103: la lunghezza 2 è minore di quella del codice."}),
    CaseName());

TEST(TabFormatInTest, RefusesARecordOutsideTheLayout)
{
    // Record 0 gives empty text, while a number below 0 or above the count throws. A layout that
    // was never loaded has no record 1 either.
    const TabFormatIn layout = loaded({"NUM_MAX_RECORD=1", "RECORD=1", "10=1,4"});
    EXPECT_EQ(layout.FormatRecord(0, text("10AB")), QString());
    EXPECT_THROW(layout.FormatRecord(2, text("10AB")), lotrix::Error);
    EXPECT_THROW(layout.FormatRecord(-1, text("10AB")), lotrix::Error);
    EXPECT_THROW(TabFormatIn().FormatRecord(1, text("10AB")), lotrix::Error);
}

} // namespace
