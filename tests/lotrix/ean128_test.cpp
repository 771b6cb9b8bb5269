// The converter end to end: profile, input file and the output bytes.
#include "profilefiles.h"

#include "lotrix/ean128.h"
#include "lotrix/error.h"
#include "tests/support/plantedlink.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <sys/resource.h>

using lotrix::Ean128;

namespace {

// Ends a value of variable length in front of the next code. In the inputs below it follows a lot
// (10) or a country (422), while 01, 11 and the 310x weights have a fixed length and the next code
// comes straight after them.
const QByteArray kGs("\x1d");
const QByteArray kGtin("08012345678901");

// The code tables every conversion here uses.
const QStringList kTables = {"[TABELLA PAESI]", "380=ITALIA", "250=FRANCIA", "[TABELLA RAZZE]",
                             "ABC=CHIANINA", "[TABELLA CATEGORIE]", "D=VACCA"};

// Tests call profile() first and convertBytes() after it: the two share only the fixed name
// Ean128Profile.ini, so without the first call the converter finds no profile and writes its
// ERRORE 01 line instead of a conversion.
class Ean128Test : public ::testing::Test
{
protected:
    // A profile with the given options, output layout and input section.
    QString profile(const QStringList &options, const QStringList &output, const QStringList &input) const
    {
        // The row lists may be empty, but each section header is still written, so a test with no
        // options or no output rows differs from the others only in that section's content.
        QStringList lines{"[OPZIONI]"};
        lines += options;
        lines += kTables;
        lines << "[TRACCIATO OUTPUT]";
        lines += output;
        lines << "[TRACCIATO INPUT]";
        lines += input;
        return m_files.write(QStringLiteral("Ean128Profile.ini"), lines);
    }
    // Converts and releases the converter; the error it threw, if any.
    std::optional<QString> convert(const QString &input, const QString &output, const QString &profilePath) const
    {
        // The converter is local, so it is destroyed on either way out, before a caller reads the
        // output file. Create() runs the whole conversion.
        Ean128 converter;
        converter.setFileInput(input);
        converter.setFileOutput(output);
        converter.setPROFILE(profilePath);
        // Only lotrix::Error becomes a return value, which lets a test compare the message with
        // EXPECT_EQ. An exception of another type leaves the function and fails the test.
        try {
            converter.Create();
        } catch (const lotrix::Error &e) {
            return e.message();
        }
        return std::nullopt;
    }
    // One conversion of the given input bytes with the standard file names.
    std::optional<QString> convertBytes(const QByteArray &input) const
    {
        // The profile is named here, not written: whatever the last profile() call left under that
        // name is used.
        return convert(m_files.writeBytes(QStringLiteral("in.txt"), input), outPath(),
                       m_files.path(QStringLiteral("Ean128Profile.ini")));
    }
    QString outPath() const { return m_files.path(QStringLiteral("in.txt_out.txt")); }
    QByteArray output() const { return m_files.read(QStringLiteral("in.txt_out.txt")); }

    ProfileFiles m_files;
};

TEST_F(Ean128Test, ConvertsTheWorkedExample)
{
    // Output rows read code=start,width with starts counted from 1, so 10=15,10 fills columns 15
    // to 24. The last row, 43,10, ends at column 52, the line size asserted below.
    profile({"FORMATO_DATA=0"}, {"01=1,14", "10=15,10", "11=25,10", "3102=35,8", "422=43,10"},
            {"NUM_MAX_RECORD=1", "RECORD=1", "01=*,*", "10=*,*", "11=*,*", "3102=*,*", "422=*,*"});
    // Only the lot needs a separator. The weight 001250 under 3102 has two decimals, 12.50, and is
    // padded with zeros to its 8 columns: 00012,50.
    EXPECT_EQ(convertBytes("01" + kGtin + "10L42" + kGs + "11030305" + "3102001250" + "422380\r\n"), std::nullopt);
    const QByteArray line = kGtin + "L42       " + "05/03/2003" + "00012,50" + "ITALIA    ";
    ASSERT_EQ(line.size(), 52);
    EXPECT_EQ(output(), line + "\r\n");
}

TEST_F(Ean128Test, JoinsTheLinesOfARecord)
{
    // With NUM_MAX_RECORD=2, two input lines make one output line, each read by the RECORD section
    // of its number. The first line's field 10=1,12 spans the two digits of the code, LOT42 and
    // five blanks.
    profile({}, {"01=1,14", "10=15,5", "3103=20,6"},
            {"NUM_MAX_RECORD=2", "RECORD=1", "10=1,12", "RECORD=2", "01=*,*", "3103=*,*", "10=*,*"});
    EXPECT_EQ(convertBytes("10LOT42     \r\n01" + kGtin + "3103001250\r\n" + "10LOT7      \r\n01" + kGtin + "\r\n"),
              std::nullopt);
    // The second record has no weight, so its six columns stay blank: LOT7 is followed by one
    // blank of its own field and six of the weight's.
    EXPECT_EQ(output(), kGtin + "LOT42" + "01,250\r\n" + kGtin + "LOT7       \r\n");
}

// One row of the table below: a one-line record, converted with a profile built from the row's
// options and layouts.
struct FieldCase
{
    const char *name;
    // Empty means no FORMATO_DATA, which gives dd/mm/yyyy, as the unknown value 7 does too.
    QStringList options;
    // The furthest end of a field sets the line's width, even when nothing fills that field:
    // 01=9,2 makes a line of 10 columns. A field starting at 0 is not written. Where fields
    // overlap, only the value's own text replaces what was there: X placed at column 3 of ABCDEF
    // gives ABXDEF, with D kept.
    QStringList output;  // output layout rows
    // Start and length within the input line, the length counting the digits of the code: 11=1,8
    // takes 11030305 whole, and 10=9,4 takes 10AB from column 9. With *,* the element is found
    // wherever the previous one ended.
    QStringList input;   // fields of RECORD=1
    QByteArray line;     // the input line
    // Compared with its trailing blanks, so a row checks the width of the line as well as the
    // text.
    QByteArray expected; // the output line, without its line end
};

class FieldTextTest : public Ean128Test, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(FieldTextTest, WritesTheFieldOfTheAi)
{
    QStringList input{"NUM_MAX_RECORD=1", "RECORD=1"};
    input += GetParam().input;
    profile(GetParam().options, GetParam().output, input);
    EXPECT_EQ(convertBytes(GetParam().line + "\r\n"), std::nullopt);
    EXPECT_EQ(output(), GetParam().expected + "\r\n");
}

// Weights keep all their decimals or stay blank: 3105 with 012345 fits 6 columns as ,12345 by
// dropping the leading zero, while 5 columns cannot hold the comma and five decimals. A weight cut
// on the right, 125,0 in 3 columns, shows 125. Year 29 is read as 2029 and 30 as 1930. In code 90,
// 1ABCD22 splits into 1, breed ABC, category D and the rest 22; the tables are matched with case,
// so abcd yields neither name, only the blanks around 22.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldTextTest,
    ::testing::Values(
        FieldCase{"GtinWithAWrongCheckDigit", {}, {"01=1,14"}, {"01=*,*"}, "0108012345678909", "08012345678909"},
        FieldCase{"SourceAsIs", {}, {"251=1,6"}, {"251=1,99"}, "251AB 12", "AB 12 "},
        FieldCase{"LotCutToItsField", {}, {"10=1,5"}, {"10=1,99"}, "10LOT123456", "LOT12"},
        FieldCase{"ValueEndsAtABracket", {}, {"10=1,5"}, {"10=1,99"}, "10A(B", "A    "},
        FieldCase{"DateOfTheDefaultPicture", {}, {"11=1,10"}, {"11=1,8"}, "11030305", "05/03/2003"},
        FieldCase{"DateDdMmYy", {"FORMATO_DATA=1"}, {"11=1,8"}, {"11=1,8"}, "11030305", "05/03/03"},
        FieldCase{"DateYyyyMmDd", {"FORMATO_DATA=2"}, {"11=1,8"}, {"11=1,8"}, "11030305", "20030305"},
        FieldCase{"DateYyMmDd", {"FORMATO_DATA=3"}, {"11=1,6"}, {"11=1,8"}, "11030305", "030305"},
        FieldCase{"DateOfAnEmptyPicture", {"FORMATO_DATA=7"}, {"11=1,10"}, {"11=1,8"}, "11030305", "05/03/2003"},
        FieldCase{"Year29IsThisCentury", {"FORMATO_DATA=2"}, {"11=1,8"}, {"11=1,8"}, "11290101", "20290101"},
        FieldCase{"Year30IsTheLastCentury", {"FORMATO_DATA=2"}, {"11=1,8"}, {"11=1,8"}, "11300101", "19300101"},
        FieldCase{"NoDateStaysBlank", {}, {"11=1,10", "10=11,2"}, {"11=1,8", "10=9,4"}, "11991332" "10AB",
                  "          AB"},
        FieldCase{"ShortDateStaysBlank", {}, {"11=1,10"}, {"11=1,7"}, "1103030", "          "},
        FieldCase{"Weight3102", {}, {"3102=1,8"}, {"3102=1,10"}, "3102001250", "00012,50"},
        FieldCase{"Weight3100", {}, {"3100=1,6"}, {"3100=1,10"}, "3100001250", "001250"},
        FieldCase{"Weight3103", {}, {"3103=1,5"}, {"3103=1,10"}, "3103001250", "1,250"},
        FieldCase{"Weight3105In7", {}, {"3105=1,7"}, {"3105=1,10"}, "3105123456", "1,23456"},
        FieldCase{"Weight3105In6", {}, {"3105=1,6"}, {"3105=1,10"}, "3105012345", ",12345"},
        FieldCase{"Weight3105In5StaysBlank", {}, {"3105=1,5"}, {"3105=1,10"}, "3105123456", "     "},
        FieldCase{"WeightTooLongIsCut", {}, {"3101=1,3"}, {"3101=1,10"}, "3101001250", "125"},
        FieldCase{"Country", {}, {"422=1,8"}, {"422=1,99"}, "422380", "ITALIA  "},
        FieldCase{"UnknownCountryStaysBlank", {}, {"426=1,4"}, {"426=1,99"}, "426999", "    "},
        FieldCase{"TwoCountries", {}, {"423=1,16"}, {"423=1,99"}, "423380250", " ITALIA FRANCIA "},
        FieldCase{"IncompleteGroupLeftOut", {}, {"423=1,16"}, {"423=1,99"}, "42338025", " ITALIA         "},
        FieldCase{"Processor", {}, {"7030=1,14"}, {"7030=1,99"}, "7030380ABC123", "ITALIA ABC123 "},
        FieldCase{"ProcessorOfAnUnknownCountry", {}, {"7039=1,6"}, {"7039=1,99"}, "7039999ABC", " ABC  "},
        FieldCase{"AgreedBreedAndCategory", {}, {"90=1,18"}, {"90=1,99"}, "901ABCD22", "CHIANINA VACCA 22 "},
        FieldCase{"AgreedUnknownCodes", {}, {"90=1,5"}, {"90=1,99"}, "901abcd22", "  22 "},
        FieldCase{"OtherAiStaysBlank", {}, {"13=1,8"}, {"13=1,99"}, "13030305", "        "},
        FieldCase{"AiTwiceInTheLayout", {}, {"10=1,5", "10=7,5"}, {"10=1,99"}, "10L42", "L42        "},
        FieldCase{"FirstOccurrenceWins", {}, {"10=1,3"}, {"10=*,*", "10=*,*"}, "10A" + kGs + "10B", "A  "},
        FieldCase{"OverlappingFields", {}, {"10=1,6", "251=3,2"}, {"10=*,*", "251=*,*"},
                  "10ABCDEF" + kGs + "251X", "ABXDEF"},
        FieldCase{"FieldOutsideTheLine", {}, {"10=0,4", "251=1,4", "01=9,2"}, {"10=*,*", "251=*,*"},
                  "10ABCD" + kGs + "251XY", "XY        "},
        FieldCase{"SeparatorRightAfterTheGtin", {}, {"01=1,14", "10=15,3"}, {"01=*,*", "10=*,*"},
                  "01" + kGtin + kGs + "10L42", kGtin + "   "},
        FieldCase{"NoOutputLayout", {}, {}, {"10=1,99"}, "10L42", ""}),
    CaseName());

TEST_F(Ean128Test, KeepsWindows1252Text)
{
    // Each of the two high bytes takes one column, so L and the two of them leave three blanks in
    // a field of 6. Neither byte would survive being read as UTF-8. The input line ends in a bare
    // LF, the output line still in CR LF.
    profile({}, {"10=1,6"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,99"});
    EXPECT_EQ(convertBytes("10L\x80\xe8\n"), std::nullopt);
    EXPECT_EQ(output(), QByteArray("L\x80\xe8   \r\n"));
}

TEST_F(Ean128Test, WritesNoLineForARecordWithoutElements)
{
    profile({}, {"10=1,3"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,99"});
    // The blank line and XX carry no code the layout knows and give no output line, not even an
    // empty one. The last line counts although it has no line end. The NoOutputLayout row above is
    // the opposite case: an element was found, so a line is written, though empty.
    EXPECT_EQ(convertBytes("10A\r\n   \r\nXX\r\n10B"), std::nullopt);
    EXPECT_EQ(output(), QByteArray("A  \r\nB  \r\n"));
}

TEST_F(Ean128Test, AnEmptyInputGivesAnEmptyOutput)
{
    profile({}, {"10=1,3"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,99"});
    // No lines means no record at all, so this is not the short last record that the next test
    // expects to fail.
    EXPECT_EQ(convertBytes(""), std::nullopt);
    EXPECT_EQ(output(), QByteArray());
}

TEST_F(Ean128Test, AShortLastRecordFailsAfterTheCompleteOnes)
{
    profile({}, {"10=1,3"}, {"NUM_MAX_RECORD=2", "RECORD=1", "10=1,99", "RECORD=2", "11=1,99"});
    // Five lines at two per record make two records and one line over. A and B were already
    // written when the error is thrown and stay in the output; C is not written.
    EXPECT_EQ(convertBytes("10A\r\n11\r\n10B\r\n11\r\n10C\r\n"),
              QStringLiteral("File di input \"%1\": l'ultimo record finisce alla riga 5, invece di 2 righe ne ha 1.")
                  .arg(m_files.path(QStringLiteral("in.txt"))));
    EXPECT_EQ(output(), QByteArray("A  \r\nB  \r\n"));
}

TEST_F(Ean128Test, ALineThatDoesNotFitItsLayoutStopsTheConversion)
{
    profile({}, {"10=1,3"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,1"});
    EXPECT_EQ(convertBytes("11A\r\n10B\r\n10C\r\n"),
              QStringLiteral("File di input \"%1\", riga 2: Tracciato di input, RECORD=1, campo 10: la lunghezza 1 "
                             "è minore di quella del codice.")
                  .arg(m_files.path(QStringLiteral("in.txt"))));
    EXPECT_EQ(output(), QByteArray());
}

struct CountCase
{
    const char *name;
    QStringList input;
    // The count as the converter understood it, repeated in its message; a missing NUM_MAX_RECORD
    // reads as 0.
    qint32 read;
};

class RecordCountTest : public Ean128Test, public ::testing::WithParamInterface<CountCase>
{
};

// A record of no line would never end the conversion.
TEST_P(RecordCountTest, StopsOnAnUnusableLineCount)
{
    profile({}, {"10=1,3"}, GetParam().input);
    EXPECT_EQ(convertBytes("10A\r\n"),
              QStringLiteral("File di profilo \"%1\", sezione [TRACCIATO INPUT]: NUM_MAX_RECORD vale %2, deve essere "
                             "da 1 a 1000.")
                  .arg(m_files.path(QStringLiteral("Ean128Profile.ini")))
                  .arg(GetParam().read));
    EXPECT_EQ(output(), QByteArray());
}

// 1001 is the first count above the limit; the test that follows covers 1000, the last one
// accepted.
INSTANTIATE_TEST_SUITE_P(Counts, RecordCountTest,
                         ::testing::Values(CountCase{"Zero", {"NUM_MAX_RECORD=0"}, 0},
                                           CountCase{"Missing", {"RECORD=1", "10=1,99"}, 0},
                                           CountCase{"Negative", {"NUM_MAX_RECORD=-1"}, -1},
                                           CountCase{"TooMany", {"NUM_MAX_RECORD=1001"}, 1001}),
                         CaseName());

TEST_F(Ean128Test, ThousandLinesPerRecordAreAccepted)
{
    QStringList input{"NUM_MAX_RECORD=1000", "RECORD=1000", "10=1,99"};
    profile({}, {"10=1,3"}, input);
    QByteArray lines;
    for (int i = 1; i < 1000; ++i)
        lines += "x\r\n";
    EXPECT_EQ(convertBytes(lines + "10A\r\n"), std::nullopt);
    EXPECT_EQ(output(), QByteArray("A  \r\n"));
}

TEST_F(Ean128Test, RefusesAnOutputRecordTooLongToBuild)
{
    // Two columns from 65536 end at 65537, one past the limit. The input has no code 11: the
    // layout alone is enough to be refused.
    profile({}, {"10=1,3", "11=65536,2"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,99"});
    EXPECT_EQ(convertBytes("10A\r\n"),
              QStringLiteral("File di profilo \"%1\", sezione [TRACCIATO OUTPUT]: il record di output supera i 65536 "
                             "caratteri.")
                  .arg(m_files.path(QStringLiteral("Ean128Profile.ini"))));
}

// The flags say which of the two files exists. With both missing the profile is reported, as it is
// checked first.
struct MissingCase
{
    const char *name;
    bool profile;
    bool input;
    QByteArray line;
};

class MissingFileTest : public Ean128Test, public ::testing::WithParamInterface<MissingCase>
{
};

// A missing file is not thrown as an error: Create() returns normally and the message is the
// output file's only line, so a caller has to read the output to notice it.
TEST_P(MissingFileTest, WritesOnlyTheErrorLine)
{
    profile({}, {"10=1,3"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,99"});
    const QString in = m_files.writeBytes(QStringLiteral("in.txt"), "10A\r\n");
    // An earlier output is put there first, so that a message appended to it, or never written,
    // would show.
    m_files.writeBytes(QStringLiteral("in.txt_out.txt"), "an earlier output\r\n");
    EXPECT_EQ(convert(GetParam().input ? in : m_files.path(QStringLiteral("none.txt")), outPath(),
                      GetParam().profile ? m_files.path(QStringLiteral("Ean128Profile.ini"))
                                         : m_files.path(QStringLiteral("none.ini"))),
              std::nullopt);
    EXPECT_EQ(output(), GetParam().line + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Files, MissingFileTest,
                         ::testing::Values(MissingCase{"Both", false, false, "ERRORE 01: File di profilo non trovato"},
                                           MissingCase{"Profile", false, true, "ERRORE 01: File di profilo non trovato"},
                                           MissingCase{"Input", true, false, "ERRORE 02: File di input non trovato"}),
                         CaseName());

TEST_F(Ean128Test, FindsTheProfileWhateverTheCaseOfItsName)
{
    profile({}, {"10=1,3"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,99"});
    // The file on disk is Ean128Profile.ini. On a file system that tells case apart, opening the
    // given name directly would fail, so the converter has to look for it by ignoring case.
    EXPECT_EQ(convert(m_files.writeBytes(QStringLiteral("in.txt"), "10A\r\n"), outPath(),
                      m_files.path(QStringLiteral("EAN128PROFILE.INI"))),
              std::nullopt);
    EXPECT_EQ(output(), QByteArray("A  \r\n"));
}

TEST_F(Ean128Test, FailsWhenTheOutputCannotBeCreated)
{
    profile({}, {"10=1,3"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,99"});
    const QString in = m_files.writeBytes(QStringLiteral("in.txt"), "10A\r\n");
    const QString out = m_files.path(QStringLiteral("missing/out.txt"));
    const std::optional<QString> error = convert(in, out, m_files.path(QStringLiteral("Ean128Profile.ini")));
    ASSERT_TRUE(error.has_value());
    // Only the start is compared, since the reason after the colon is not fixed here.
    EXPECT_TRUE(error->startsWith(QStringLiteral("Impossibile generare file di output \"%1\": ").arg(out))) << error->toStdString();
    EXPECT_FALSE(QFile::exists(out));
    // An empty output name is an error as well, not a request for a default name.
    EXPECT_TRUE(convert(in, QString(), m_files.path(QStringLiteral("Ean128Profile.ini"))).has_value());
}

// A full disk must not pass for a finished conversion: the process may write
// no byte more to a file, as on a disk that is full.
TEST_F(Ean128Test, FailsWhenTheOutputCannotBeWritten)
{
    profile({}, {"10=1,3"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,99"});
    // The input has to be written before the limit is lowered, since the limit holds for every
    // file this process writes.
    const QString in = m_files.writeBytes(QStringLiteral("in.txt"), "10A\r\n");
    struct rlimit previous = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error the converter can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = previous;
    // Only the soft limit drops, so the process may raise it again afterwards without privileges.
    // A limit of 0 still lets the file be created, which is why the error expected is the one for
    // writing and not the one for creating.
    full.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    // The result is kept and not checked until the limit and the handler are back: a failing
    // ASSERT returns at once, and the tests after this one would then be unable to write their
    // files.
    const std::optional<QString> error = convert(in, outPath(), m_files.path(QStringLiteral("Ean128Profile.ini")));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Impossibile scrivere il file di output \"%1\": ").arg(outPath())))
        << error->toStdString();
}

// The output is a new file put in place of whatever stands under its name: a
// link to a file outside is replaced, and that file keeps every byte.
TEST_F(Ean128Test, TheOutputReplacesALinkUnderItsName)
{
    profile({}, {"10=1,3"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,99"});
    const QString in = m_files.writeBytes(QStringLiteral("in.txt"), "10A\r\n");
    ASSERT_TRUE(QDir().mkpath(m_files.path(QStringLiteral("fuori"))));
    const test::PlantedLink link(outPath(), m_files.path(QStringLiteral("fuori/privato.txt")));
    EXPECT_EQ(convert(in, outPath(), m_files.path(QStringLiteral("Ean128Profile.ini"))), std::nullopt);
    link.expectReplaced();
    EXPECT_EQ(output(), QByteArray("A  \r\n"));
}

// Opening the output empties it, so it must never be a file that is read.
TEST_F(Ean128Test, RefusesAnOutputThatIsTheInputOrTheProfile)
{
    const QString profilePath = profile({}, {"10=1,3"}, {"NUM_MAX_RECORD=1", "RECORD=1", "10=1,99"});
    const QByteArray profileBytes = m_files.read(QStringLiteral("Ean128Profile.ini"));
    const QString in = m_files.writeBytes(QStringLiteral("in.txt"), "10A\r\n");
    // The same file under another spelling, which a comparison of the two names as text would
    // miss.
    const QString inAgain = m_files.path(QStringLiteral("./in.txt"));
    EXPECT_EQ(convert(in, inAgain, profilePath),
              QStringLiteral("Il file di output \"%1\" è il file di input.").arg(inAgain));
    // The bytes are still there, so the refusal came before the output was opened.
    EXPECT_EQ(m_files.read(QStringLiteral("in.txt")), QByteArray("10A\r\n"));
    // Here the output is a link that leads to the profile, so the check has to follow links too.
    ASSERT_TRUE(QFile::link(profilePath, m_files.path(QStringLiteral("link.ini"))));
    EXPECT_EQ(convert(in, m_files.path(QStringLiteral("link.ini")), profilePath),
              QStringLiteral("Il file di output \"%1\" è il file di profilo.")
                  .arg(m_files.path(QStringLiteral("link.ini"))));
    EXPECT_EQ(m_files.read(QStringLiteral("Ean128Profile.ini")), profileBytes);
}

// The delivered sample profile converts a scanner line of every kind of AI.
TEST(Ean128SampleTest, TheDeliveredProfileConverts)
{
    ProfileFiles files;
    const QString sample = QStringLiteral(ULVO_SOURCE_DIR "/resources/Ean128Profile.ini");
    QFile file(sample);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Equal counts mean that no LF stands without a CR before it.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "lines end with CR LF";
    const QString in = files.writeBytes(QStringLiteral("in.txt"),
                                        "01" + kGtin + "3102001250" + "11030305" + "10L42" + kGs + "422380" + kGs
                                            + "423380250" + kGs + "7030380ABC" + kGs + "901CHID22\r\n");
    {
        // The block destroys the converter before the output is read below.
        Ean128 converter;
        converter.setFileInput(in);
        converter.setFileOutput(files.path(QStringLiteral("out.txt")));
        converter.setPROFILE(sample);
        converter.Create();
    }
    // The lot comes right after the GTIN although it was scanned after the weight and the date:
    // the order is that of the output layout, not of the input. The last 20 columns belong to
    // nothing in this input and stay blank.
    const QByteArray line = kGtin + QByteArray("L42").leftJustified(20) + "05/03/2003" + "00012,50"
        + QByteArray("ITALIA").leftJustified(20) + QByteArray(" ITALIA FRANCIA").leftJustified(40)
        + QByteArray("ITALIA ABC").leftJustified(30) + QByteArray("CHIANINA VACCA 22").leftJustified(40)
        + QByteArray(20, ' ');
    EXPECT_EQ(files.read(QStringLiteral("out.txt")), line + "\r\n");
}

} // namespace
