// The one writer of job lists and command files.
#include "driverfolder.h"

#include "rq740ol/commandfile.h"
#include "rq740ol/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rq740ol {
namespace {

using test::DriverFolder;

class CommandFileTest : public ::testing::Test
{
protected:
    DriverFolder folder{DriverFolder::WithoutPrograms};
};

TEST_F(CommandFileTest, LinesAreBarredFieldsInWindows1252EndedByCrLf)
{
    const CommandFile file(QStringLiteral("Command.040"), QStringLiteral("40"));
    EXPECT_EQ(file.HeaderLine(900), "|40|,|900|\r\n");
    EXPECT_EQ(file.RecordLine({QStringLiteral("1"), QStringLiteral("Caffè, € 1")}), "|1|,|Caff\xe8, \x80 1|\r\n");
    EXPECT_EQ(file.RecordLine({QStringLiteral("2"), QString()}), "|2|,||\r\n");
    const CommandFile oneField(QStringLiteral("Command.051"), QStringLiteral("51"));
    EXPECT_EQ(oneField.HeaderLine(), "|51|\r\n");
}

TEST_F(CommandFileTest, ALineThatDoesNotFitItsLayoutIsAnError)
{
    const CommandFile file(QStringLiteral("Command.049"), QStringLiteral("49"));
    try {
        file.RecordLine({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Command.049: record 49, 3 campi invece di 2"));
    }
    EXPECT_THROW(file.HeaderLine(), Error);
    EXPECT_THROW(CommandFile(QStringLiteral("Command.099"), QStringLiteral("Z99")), Error);
}

TEST_F(CommandFileTest, BarsAndLineBreaksAreRefused)
{
    for (const QString &text : {QStringLiteral("|"), QStringLiteral("a\r\nb"), QStringLiteral("\n"),
                                QString::fromUtf16(u"a\0b", 3)})
        EXPECT_THROW(CommandFile::EncodeLine({QStringLiteral("1"), text}, QStringLiteral("Command.040")), Error);
}

// The NUL is shown, not passed on: a message cut at it would hide the rest.
TEST_F(CommandFileTest, TheRefusalNamesTheFileAndShowsTheText)
{
    try {
        CommandFile::EncodeLine({QStringLiteral("1"), QString::fromUtf16(u"Pane\0nero", 9)}, QStringLiteral("Command.040"));
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Command.040: il testo \"Pane\\0nero\" contiene \"|\", un a capo o un "
                                              "carattere nullo, che la bilancia non può ricevere"));
    }
}

// A character Windows-1252 has no byte for would reach the scale as "?":
// the line is refused naming it; a "?" typed as such, and the characters the
// code page holds above Latin-1, pass.
TEST_F(CommandFileTest, ACharacterTheScaleCannotShowIsRefusedNamingIt)
{
    struct Case
    {
        QString text;
        const char *refusal;  // nullptr: written
    };
    const QString where = QStringLiteral("Command.040");
    for (const Case &c : {Case{QString::fromUtf16(u"Gy\u0151r"), "Command.040: il testo \"Győr\" contiene il carattere \"ő\" (U+0151), che la bilancia non può mostrare"},
                          Case{QString::fromUtf16(u"Sale \U0001F9C2"), "Command.040: il testo \"Sale \U0001F9C2\" contiene il carattere \"\U0001F9C2\" (U+1F9C2), che la bilancia non può mostrare"},
                          Case{QString::fromUtf16(u"\u6F22"), "Command.040: il testo \"\u6F22\" contiene il carattere \"\u6F22\" (U+6F22), che la bilancia non può mostrare"},
                          Case{QStringLiteral("Chi? Tu?"), nullptr},
                          Case{QString::fromUtf16(u"\u0152uvre \u20AC \u2013 caff\u00E8"), nullptr}}) {
        std::string encoded;
        if (c.refusal == nullptr) {
            EXPECT_NO_THROW(CommandFile::EncodeLine({QStringLiteral("1"), c.text}, where)) << c.text.toStdString();
            EXPECT_TRUE(CommandFile::EncodeField(c.text, encoded)) << c.text.toStdString();
            continue;
        }
        try {
            CommandFile::EncodeLine({QStringLiteral("1"), c.text}, where);
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        }
        EXPECT_FALSE(CommandFile::EncodeField(c.text, encoded)) << c.text.toStdString();
    }
}

// Fields written from their bytes make the same line as fields written from texts.
TEST_F(CommandFileTest, EncodedFieldsMakeTheSameLineAsTexts)
{
    struct Case
    {
        const char *code;
        QStringList fields;
    };
    for (const Case &c : {Case{"40", {QStringLiteral("1"), QStringLiteral("Caffè, € 1")}},
                          Case{"40", {QStringLiteral("2"), QString()}},
                          Case{"53", {"10", "00", "00", "00", "0", "1"}},
                          Case{"T56", {"1", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}},  // trailing comma
                          Case{"50", {}}}) {  // an empty position
        CommandFile file(QStringLiteral("Command.") + QLatin1String(c.code), QLatin1String(c.code));
        std::vector<std::string> encoded;
        for (const QString &field : c.fields)
            EXPECT_TRUE(CommandFile::EncodeField(field, encoded.emplace_back()));
        file.Create();
        file.WriteFields(encoded);
        file.Close();
        EXPECT_EQ(folder.read(QStringLiteral("Com-File/") + file.FileName()), file.RecordLine(c.fields)) << c.code;
    }
    std::string out;
    EXPECT_FALSE(CommandFile::EncodeField(QString::fromUtf16(u"a\0", 2), out));
    EXPECT_EQ(out, std::string("a\0", 2));
    EXPECT_FALSE(CommandFile::EncodeField(u"a|b", out));
}

// Lines gather in the writer; whatever was written reaches the file at the close.
TEST_F(CommandFileTest, LinesReachTheFileWhenItIsClosedOrDropped)
{
    const QByteArray line = "|1|,|" + QByteArray(200, 'x') + "|\r\n";
    QByteArray expected = "|40|,|900|\r\n";
    {
        CommandFile file(QStringLiteral("Command.040"), QStringLiteral("40"));
        file.Create();
        file.Write(file.HeaderLine(900));
        for (int i = 0; i < 10000; ++i) {  // more than one buffer's worth
            file.WriteFields(std::vector<std::string>{"1", std::string(200, 'x')});
            expected += line;
        }
    }
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.040")), expected);
    // Not open: nothing to write into.
    EXPECT_THROW(CommandFile(QStringLiteral("Command.040"), QStringLiteral("40")).WriteFields(std::vector<std::string>{"1", "x"}),
                 Error);
}

TEST_F(CommandFileTest, TheJobListIsWrittenNewOrAppended)
{
    const CommandFile file(QStringLiteral("Command.049"), QStringLiteral("49"));
    CommandFile::WriteJob(file.MakeJob(), JobListMode::New);
    CommandFile::WriteJob(file.MakeJob(QStringLiteral("Total.049")), JobListMode::Append);
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")),
              "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n"
              "Com-File\\Command.049 Rec-File\\Total.049 APPEND\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    CommandFile::WriteJob(file.MakeJob(), JobListMode::New);
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    CommandFile::EmptyJobList();
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), "");
}

// A new list over an old one of the same length, a longer and a shorter
// one, and over a list another program left open: the file holds the new
// list alone.
TEST_F(CommandFileTest, ANewJobListReplacesAnyOldOne)
{
    const QByteArray wanted = "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n";
    for (const QByteArray &old : {QByteArray("Com-File\\Command.050\r\nCSV LEADING CMDinHEADER 1 2\r\n"),
                                  QByteArray(wanted.size(), 'x'), wanted + wanted, wanted.left(10), QByteArray()}) {
        folder.write(QStringLiteral("Filedef.ctl"), old);
        const CommandFile file(QStringLiteral("Command.049"), QStringLiteral("49"));
        CommandFile::WriteJob(file.MakeJob(), JobListMode::New);
        EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), wanted) << old.toStdString();
    }
}

// The driver's folder keeps the spelling of the files it was given.
TEST_F(CommandFileTest, AnExistingFileOfAnotherLetterCaseIsTheSameFile)
{
    folder.write(QStringLiteral("filedef.ctl"), "old");
    folder.write(QStringLiteral("Com-File/COMMAND.049"), "old");
    CommandFile file(QStringLiteral("Command.049"), QStringLiteral("49"));
    CommandFile::WriteJob(file.MakeJob(), JobListMode::New);
    file.WriteWhole(file.HeaderLine(900));
    EXPECT_FALSE(folder.exists(QStringLiteral("Filedef.ctl")));
    EXPECT_EQ(folder.read(QStringLiteral("filedef.ctl")), "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/COMMAND.049")), "|49|,|900|\r\n");
}

TEST_F(CommandFileTest, NumberedNamesHaveThreeDigits)
{
    EXPECT_EQ(CommandFile::NumberedName(QStringLiteral("Command"), 49), QStringLiteral("Command.049"));
    EXPECT_EQ(CommandFile::NumberedName(QStringLiteral("CommandVEL"), 124), QStringLiteral("CommandVEL.124"));
}

} // namespace
} // namespace rq740ol
