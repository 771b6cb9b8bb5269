// The exit-code file that calling batch files read, and the log of a batch run.
#include "scambo/app/batchnotifier.h"
#include "scambo/app/exitcodes.h"

#include "resources/strings/stringtable.h"
#include "tests/support/plantedlink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

using namespace ulvo::scambo;

namespace {

// Each test lets the program write into a temporary folder of its own and compares what Read gets
// back byte for byte; the texts of the exit codes are checked without files. Read gives
// "<missing>" for a file it cannot open, so an absent file never passes for an empty one. The only
// state shared by the whole process is the umask, which the last test changes and must put back
// before a check can end it.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct CodeLine
{
    int code;
    QByteArray bytes;
};

class ErrorLevelFileTest : public ::testing::TestWithParam<CodeLine>
{
};

TEST_P(ErrorLevelFileTest, IsOneLineEndingInCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteErrorLevel(dir.path(), GetParam().code));
    EXPECT_EQ(Read(dir.filePath(QStringLiteral("SetErrorLevelUlvo.bat"))), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Codes, ErrorLevelFileTest,
                         ::testing::Values(CodeLine{0, "SET ERRORLEVELULVO=0\r\n"},
                                           CodeLine{5, "SET ERRORLEVELULVO=5\r\n"},
                                           CodeLine{75, "SET ERRORLEVELULVO=75\r\n"}));

// The earlier file differs from the written name only in letter case. On a file system that tells
// cases apart, a writer using its own spelling would leave two files, and a batch file could read
// the stale code.
TEST(ErrorLevelFile, ReplacesAnEarlierRunsFileWhateverItsLetterCase)
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("seterrorlevelulvo.BAT"));
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The old line is 29 bytes and the new one 22, so writing over it without truncating would
    // leave seven old bytes at the end.
    f.write("SET ERRORLEVELULVO=12345678\r\n");
    f.close();
    ASSERT_TRUE(WriteErrorLevel(dir.path(), 7));
    EXPECT_EQ(Read(earlier), QByteArray("SET ERRORLEVELULVO=7\r\n"));
    // The listing shows that the file kept its old spelling and that no second one stands beside
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("seterrorlevelulvo.BAT")});
}

TEST(ErrorLevelFile, APlaceThatCannotBeWrittenSaysWhy)
{
    QTemporaryDir dir;
    // A folder in the file's place: no rights let a file replace it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SetErrorLevelUlvo.bat")));
    QString why;
    EXPECT_FALSE(WriteErrorLevel(dir.path(), 0, &why));
    EXPECT_FALSE(why.isEmpty());
    // Here the folder itself does not exist. The text in why is still the first call's, so only
    // the result is checked.
    EXPECT_FALSE(WriteErrorLevel(dir.filePath(QStringLiteral("manca")), 0, &why));
}

TEST(ExitMessages, ThePartsCodesHaveTheirTextsAndTheNewOnesNone)
{
    EXPECT_EQ(ExitMessage(5), ulvo::LoadResString(4509));
    EXPECT_EQ(ExitMessage(10), QStringLiteral("La configurazione non esiste, parametri errati"));
    EXPECT_EQ(ExitMessage(12), QStringLiteral("Operazione non completata, non ci sono totali da esportare"));
    EXPECT_EQ(ExitMessage(21), QStringLiteral("Il file non è utilizzabile per l'importazione o non esiste"));
    EXPECT_EQ(ExitMessage(27),
              QStringLiteral("Si sono verificati degli errori in importazione ed in trasmissione prodotti"));
    // An empty text means the code has no message here, so a caller has to cope with an empty
    // string.
    for (int code : {0, 8, 15, 28, 30, 64, 70, 75, 78})
        EXPECT_TRUE(ExitMessage(code).isEmpty()) << code;
}

TEST(BatchNotifier, AppendsOneLineWithTimeUserAndCommandPerMessage)
{
    QTemporaryDir dir;
    QFile earlier(dir.filePath(QStringLiteral("Scambo.log")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("riga di prima\n");
    earlier.close();

    BatchNotifier notifier(QStringLiteral("COMPATTA_DB"));
    // Sent before the log folder is set, so this message never reaches the log: the count of lines
    // below would be five if it did.
    notifier.message(ulvo::Notifier::Kind::Critical, QStringLiteral("prima riga\r\nseconda riga"),
                     QStringLiteral("Attenzione"));
    notifier.setLogFolder(dir.path());
    // The answer passed in comes back without anyone being asked, and the question still leaves
    // its line in the log.
    EXPECT_EQ(notifier.question(QStringLiteral("Continuare?"), QString(), ulvo::Notifier::Answer::Yes),
              ulvo::Notifier::Answer::Yes);
    // A blank line between paragraphs, as a day closing in part writes
    // them, is one break.
    notifier.message(ulvo::Notifier::Kind::Critical, QStringLiteral("prima riga\r\nseconda riga\n\nun altro paragrafo"),
                     QStringLiteral("Attenzione"));

    // The text ends in a newline, so splitting it gives one empty piece more than there are lines.
    const QList<QByteArray> lines = Read(dir.filePath(QStringLiteral("Scambo.log"))).split('\n');
    ASSERT_EQ(lines.size(), 4) << "the earlier line, two messages, the final empty piece";
    EXPECT_EQ(lines[0], "riga di prima");
    // The first group is the user, which must hold no space, and the second is all that follows
    // the command.
    const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (\\S+) COMPATTA_DB (.*)$"));
    const QRegularExpressionMatch question = shape.match(QString::fromUtf8(lines[1]));
    ASSERT_TRUE(question.hasMatch()) << lines[1].toStdString();
    // The question had an empty title, so no title and colon stand before its text, unlike the
    // error below.
    EXPECT_EQ(question.captured(2), QStringLiteral("domanda: Continuare?"));
    const QRegularExpressionMatch error = shape.match(QString::fromUtf8(lines[2]));
    ASSERT_TRUE(error.hasMatch()) << lines[2].toStdString();
    EXPECT_FALSE(error.captured(1).isEmpty());
    // Both the CR LF and the blank line turn into a single " / ", which keeps one message on one
    // line of the log.
    EXPECT_EQ(error.captured(2), QStringLiteral("errore: Attenzione: prima riga / seconda riga / un altro paragrafo"));
    EXPECT_TRUE(lines[3].isEmpty());
}

// The files a run leaves in the installation folder: under umask 000 none is
// wider than 0644, also over a wider file, and a link planted under a name is
// replaced, its target never written.
TEST(InstallationFolderFiles, AreNoWiderThanOwnerWritesAndReplaceLinks)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> write;
        // Only a prefix can be compared, as a log line opens with the current time: "20" is the
        // start of the year.
        QByteArray startsWith;
    };
    const Case cases[] = {
        {"SetErrorLevelUlvo.bat", [](const QString &folder) { return WriteErrorLevel(folder, 5); },
         "SET ERRORLEVELULVO=5\r\n"},
        {"Scambo.log",
         [](const QString &folder) {
             return AppendToLog(folder, QStringLiteral("COMPATTA_DB"), QStringLiteral("errore"), QStringLiteral("x"));
         },
         "20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString name = dir.filePath(QLatin1String(c.name));
        {
            // The link lives in this inner block only, so the permission checks below work on the
            // plain file that replaced it.
            const ::test::PlantedLink link(name, dir.filePath(QStringLiteral("privato.txt")));
            ASSERT_TRUE(c.write(dir.path()));
            link.expectReplaced();
            EXPECT_TRUE(Read(name).startsWith(c.startsWith)) << Read(name).toStdString();
        }
        // Qt keeps permissions as one hexadecimal digit each for owner, user, group and other, so
        // 0x7777 is mode 0777.
        ASSERT_TRUE(QFile::setPermissions(name, QFileDevice::Permissions(0x7777)));
        // With no umask to narrow it, the mode found is the one the writer itself chose. The old
        // mask goes back before the ASSERT, which would leave the test with the mask still at 0.
        const mode_t previous = ::umask(0);
        const bool written = c.write(dir.path());
        ::umask(previous);
        ASSERT_TRUE(written);
        EXPECT_EQ(::test::permissions(name), mode_t(0644));
        // Removing the file tests the other path: a file made new, with no earlier permissions to
        // correct.
        QFile::remove(name);
        ::umask(0);
        const bool made = c.write(dir.path());
        ::umask(previous);
        ASSERT_TRUE(made);
        EXPECT_EQ(::test::permissions(name), mode_t(0644)) << "made new";
    }
}

} // namespace
