// The one writer of job lists and command files.
#include "driverfolder.h"

#include "rq740ol/commandfile.h"
#include "rq740ol/error.h"

#include <gtest/gtest.h>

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
    for (const QString &text : {QStringLiteral("|"), QStringLiteral("a\r\nb"), QStringLiteral("\n")})
        EXPECT_THROW(CommandFile::EncodeLine({QStringLiteral("1"), text}, QStringLiteral("Command.040")), Error);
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
