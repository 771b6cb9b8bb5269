// The label format rules without the window: the layout of the position
// boxes and back, the font letters, the code of a new format, and the
// reader of label definition files.
#include "tests/ulvo95/labels/labelfile.h"
#include "ulvo95/labels/labellayout.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ulvo::labels;
using ulvo::labels::test::FieldRecord;
using ulvo::labels::test::LabelFile;

namespace {

struct BuildCase
{
    const char *name;
    const char *x1, *y1, *length, *height;
    int step;
    const char *layout;  // nullptr: refused
};

class BuildLayoutTest : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(BuildLayoutTest, BoxesGiveTheLayout)
{
    const BuildCase &c = GetParam();
    const std::optional<QString> layout = BuildLayoutString(QString::fromUtf8(c.x1), QString::fromUtf8(c.y1),
                                                            QString::fromUtf8(c.length), QString::fromUtf8(c.height),
                                                            fontLetter(c.step));
    if (!c.layout) {
        EXPECT_FALSE(layout.has_value()) << layout->toStdString();
        return;
    }
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(*layout, QString::fromLatin1(c.layout));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildLayoutTest,
    ::testing::Values(
        // Y2 = 40 - 50 is clipped to 000.
        BuildCase{"PartExample", "10", "40", "25", "50", 24, "010035040000A"},
        BuildCase{"StepFortyFourIsZ", "1", "2", "3", "1", 44, "001004002001Z"},
        BuildCase{"StepSixteenIsOne", "0", "0", "0", "0", 16, "0000000000001"},
        BuildCase{"StepThirtyThreeIsL", "0", "0", "0", "0", 33, "000000000000L"},
        BuildCase{"NotPrinted", "0", "0", "0", "0", 27, "000000000000D"},
        BuildCase{"EmptyAndTextCountZero", "", "abc", " 7", "x1", 24, "000007000000A"},
        BuildCase{"LeadingNumberOnly", "12mm", "30", "5 cm", "4", 25, "012017030026B"},
        BuildCase{"NegativeMadePositive", "-10", "40", "-5", "-10", 24, "010015040030A"},
        // Halves go to the even neighbour, whichever decimal mark is typed.
        BuildCase{"HalvesToEven", "2,5", "3.5", "0,5", "1.5", 24, "002002004002A"},
        BuildCase{"EdgeOfThreeDigits", "999", "999", "0", "999", 24, "999999999000A"},
        BuildCase{"SumFits", "500", "10", "499", "0", 24, "500999010010A"},
        BuildCase{"SumPastThreeDigits", "500", "10", "500", "0", 24, nullptr},
        BuildCase{"WideBox", "999", "10", "1", "0", 24, nullptr}),
    [](const ::testing::TestParamInfo<BuildCase> &p) { return std::string(p.param.name); });

struct ShowCase
{
    const char *name;
    const char *layout;
    int x1, length, y1, height;
    std::optional<int> step;
};

class ShowLayoutTest : public ::testing::TestWithParam<ShowCase>
{
};

TEST_P(ShowLayoutTest, LayoutGivesTheBoxes)
{
    const ShowCase &c = GetParam();
    const LayoutBoxes boxes = ShowLayoutString(QString::fromUtf8(c.layout));
    EXPECT_EQ(boxes.x1, c.x1);
    EXPECT_EQ(boxes.length, c.length);
    EXPECT_EQ(boxes.y1, c.y1);
    EXPECT_EQ(boxes.height, c.height);
    EXPECT_EQ(boxes.step, c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowLayoutTest,
    ::testing::Values(ShowCase{"PartExample", "010035040000A", 10, 25, 40, 40, 24},
                      ShowCase{"StepFortyFour", "001004002001Z", 1, 3, 2, 1, 44},
                      ShowCase{"NotPrinted", "000000000000D", 0, 0, 0, 0, 27},
                      ShowCase{"ImportedCorners", "010050020005A", 10, 40, 20, 15, 24},
                      // A letter outside the 29 (J, K, lower case, a symbol) has no step.
                      ShowCase{"LetterJ", "000000000000J", 0, 0, 0, 0, std::nullopt},
                      ShowCase{"EuroSign", "000000000000\u20ac", 0, 0, 0, 0, std::nullopt},
                      ShowCase{"ShortLayout", "0100", 10, -10, 0, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<ShowCase> &p) { return std::string(p.param.name); });

TEST(FontLetters, TwentyNineStepsWithoutJAndK)
{
    QString letters;
    for (int step = kFontStepMin; step <= kFontStepMax; ++step) {
        letters += fontLetter(step);
        EXPECT_EQ(fontStep(fontLetter(step)), step);
    }
    EXPECT_EQ(letters, QStringLiteral("12345678ABCDEFGHILMNOPQRSTUVZ"));
    EXPECT_EQ(fontLetter(kFontStepDefault), QLatin1Char('A'));
    for (const QChar c : {QChar(u'J'), QChar(u'K'), QChar(u'a'), QChar(u'0'), QChar(u'9'), QChar()})
        EXPECT_FALSE(fontStep(c).has_value()) << QString(c).toStdString();
}

TEST(NewLabelCode, LowestFreeCodeOfTheBlock)
{
    EXPECT_EQ(NewLabelCode({30, 31, 33}, 30, 10), 32);
    EXPECT_EQ(NewLabelCode({}, 50, 10), 50);
    EXPECT_EQ(NewLabelCode({10, 11, 12, 13, 14, 15, 16, 17, 18}, 10, 10), 19);
    EXPECT_EQ(NewLabelCode({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 10, 10), -1);
    EXPECT_EQ(labelBlock(90).first, 30);
    EXPECT_EQ(labelBlock(180).first, 50);
}

// A label file with a record of each case the import meets (read, read again
// over an earlier one, not read, no such variable), in file order.
LabelFile examples()
{
    LabelFile f;
    f.records = {
        {"01", "010", "020", "050", "005", "065"},  // Testo Prodotto 1
        {"04", "060", "040", "090", "030", "067"},  // Peso, replaced below
        {"10", "005", "050", "095", "035", "065"},  // BarCode: its font is not used
        {"04", "061", "041", "091", "031", "068"},  // Peso again: this one stays
        {"11", "001", "060", "040", "055", "070"},  // Messaggio 1
        {"08", "xxx", "xxx", "xxx", "xxx", "124"},  // not read, so not checked
        {"21", "010", "010", "010", "010", "065"},  // not read
        {"29", "010", "010", "010", "010", "065"},  // no such variable
        {"1 ", "010", "010", "010", "010", "065"},  // compared on both characters
        {"15", "002", "003", "004", "001", "128"},  // Secondo messaggio, the euro sign
    };
    return f;
}

struct Placed
{
    int position;
    const char *layout;
};

// The file's description, orientation and layouts: those placed, every
// other variable not printed.
void expectFormat(const QByteArray &bytes, const char *description, int orientation,
                  std::initializer_list<Placed> placed)
{
    const std::optional<LabelImportFile> file = ReadLabelImportFile(bytes);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->description, QString::fromUtf8(description));
    EXPECT_EQ(file->orientation, orientation);
    LabelLayouts expected = emptyLayouts();
    for (const Placed &p : placed)
        expected[std::size_t(p.position - 7)] = QString::fromUtf8(p.layout);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(file->layouts[i], expected[i]) << "position " << i + 7;
}

TEST(LabelImportFile, ReadsDescriptionOrientationAndLayouts)
{
    expectFormat(examples().bytes(), "Peso e prezzo", 0,
                 {{7, "010050020005A"}, {14, "061091041031D"}, {16, "005095050035D"}, {17, "001040060055F"},
                  {30, "002004003001\u20ac"}});
}

TEST(LabelImportFile, TheHandWrittenNinetyDegreeFile)
{
    QFile f(QStringLiteral(ULVO_TEST_DATA "/label90.lbl"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    expectFormat(f.readAll(), "Vaschetta 90 gradi", 90,
                 {{7, "005055055045B"}, {8, "005055044036A"}, {11, "0050300340301"}, {13, "035058034028C"},
                  {14, "005030026020C"}, {15, "035058026016F"}, {16, "005058018002D"}});
}

struct FirstValueCase
{
    const char *name;
    QByteArray before;
    QByteArray after;
    int orientation;  // -1: refused
    const char *description;
};

class FirstValueTest : public ::testing::TestWithParam<FirstValueCase>
{
};

// Which characters count for the marker, and where the first value ends.
TEST_P(FirstValueTest, MarkerAndData)
{
    const FirstValueCase &c = GetParam();
    LabelFile f = examples();
    f.orientation = "002";
    f.before = c.before;
    f.after = c.after;
    const std::optional<LabelImportFile> file = ReadLabelImportFile(f.bytes());
    if (c.orientation < 0) {
        EXPECT_FALSE(file.has_value());
        return;
    }
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->orientation, c.orientation);
    EXPECT_EQ(file->description, QString::fromLatin1(c.description));
    EXPECT_EQ(file->layouts[0], QStringLiteral("010050020005A"));
}

const QByteArray k51(51, '-');

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstValueTest,
    ::testing::Values(
        FirstValueCase{"MarkerAt54", QByteArray(53, '-'), ",1\r\n", 180, "Peso e prezzo"},
        FirstValueCase{"MarkerAt52", k51, "\r\n", 180, "Peso e prezzo"},
        // Both "B": 54 wins; read from 52 the orientation would be "101".
        FirstValueCase{"FiftyFourWinsOverFiftyTwo", k51 + "BV", "\n", 180, "Peso e prezzo"},
        FirstValueCase{"NoMarker", QByteArray(52, '-'), "\r\n", -1, ""},
        // Blanks before the first value are skipped, as a free-format read
        // does: they do not count for the marker positions.
        FirstValueCase{"BlanksBeforeTheValue", "   \t" + QByteArray(53, '-'), "\r\n", 180, "Peso e prezzo"},
        // A quoted value is read without its quotes, commas included.
        FirstValueCase{"QuotedWithCommas", "\"" + QByteArray(20, '-') + "," + QByteArray(32, '-'), "\",1\r\n", 180,
                       "Peso e prezzo"},
        // Unquoted, a comma ends the value before the marker.
        FirstValueCase{"CommaBeforeTheMarker", QByteArray(20, '-') + "," + QByteArray(32, '-'), "\r\n", -1, ""},
        // A file without a line end.
        FirstValueCase{"NoLineEnd", QByteArray(53, '-'), "", 180, "Peso e prezzo"}),
    [](const ::testing::TestParamInfo<FirstValueCase> &p) { return std::string(p.param.name); });

struct BrokenCase
{
    const char *name;
    void (*breakIt)(LabelFile &);
};

class BrokenFileTest : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenFileTest, IsRefused)
{
    LabelFile f = examples();
    ASSERT_TRUE(ReadLabelImportFile(f.bytes()).has_value());
    GetParam().breakIt(f);
    EXPECT_FALSE(ReadLabelImportFile(f.bytes()).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFileTest,
    ::testing::Values(
        // 24 records and the rest: 1141 characters of data.
        BrokenCase{"Short", [](LabelFile &f) { f.recordCount = 24; }},
        BrokenCase{"NoZeroRun", [](LabelFile &f) { f.zeros = QByteArray(20, '0') + "1"; }},
        BrokenCase{"OrientationThree", [](LabelFile &f) { f.orientation = "003"; }},
        BrokenCase{"OrientationNotANumber", [](LabelFile &f) { f.orientation = "0A1"; }},
        BrokenCase{"LettersInACoordinate", [](LabelFile &f) { f.records[3].y2 = "03X"; }},
        BrokenCase{"BlankInACoordinate", [](LabelFile &f) { f.records[0].x1 = " 10"; }},
        BrokenCase{"FontBar", [](LabelFile &f) { f.records[0].font = "124"; }},
        BrokenCase{"FontControlCharacter", [](LabelFile &f) { f.records[4].font = "009"; }},
        BrokenCase{"FontNotACharacter", [](LabelFile &f) { f.records[0].font = "300"; }},
        BrokenCase{"FontNotANumber", [](LabelFile &f) { f.records[0].font = "ABC"; }},
        BrokenCase{"NoMarker", [](LabelFile &f) { f.before = QByteArray(40, '-'); }}),
    [](const ::testing::TestParamInfo<BrokenCase> &p) { return std::string(p.param.name); });

TEST(LabelImportFile, EmptyBytesAreRefused)
{
    EXPECT_FALSE(ReadLabelImportFile(QByteArray()).has_value());
}

TEST(LabelImportFile, ALongDescriptionKeepsItsFirstThirtyCharacters)
{
    LabelFile f = examples();
    f.description = "Etichetta molto lunga per il banco gastronomia";
    const std::optional<LabelImportFile> file = ReadLabelImportFile(f.bytes());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->description, QStringLiteral("Etichetta molto lunga per il b"));
}

TEST(LabelImportFile, TheFontCodeIsReadAsWindows1252)
{
    LabelFile f = examples();
    f.records[0].font = "200";
    const std::optional<LabelImportFile> file = ReadLabelImportFile(f.bytes());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->layouts[0], QStringLiteral("010050020005\u00c8"));
}

} // namespace
