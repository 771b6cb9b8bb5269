// The main window's own actions of the File and Communication menus: Scambo
// started by its command lines.
#include "platform/error.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/scambostart.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::shell;

namespace {

// ---- Scambo ----------------------------------------------------------------

struct CommandCase
{
    // Ends the name of the instantiated test, so it must be unique and hold only letters, digits
    // or underscores.
    const char *name;
    int stringId;
    QStringList arguments;
};

// GoogleTest finds this through the argument's namespace and prints a failing case by name instead
// of as raw bytes.
void PrintTo(const CommandCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScamboCommandTest : public ::testing::TestWithParam<CommandCase>
{
protected:
    // EXPECT rather than ASSERT, because a constructor can't hold the return that ASSERT makes on
    // failure.
    ScamboCommandTest()
    {
        // A folder with blanks in its path, holding the program in its Linux
        // spelling.
        EXPECT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Ulvo 95")));
        folder = QDir(root.path()).filePath(QStringLiteral("Ulvo 95"));
        // StartScambo is given only a string id, so the folder has to reach it through the shared
        // state.
        shared().gUlvo95D = folder;
    }

    // A stand-in Scambo that writes its arguments, one per line, to args.txt.
    void writeProgram()
    {
        QFile program(QDir(folder).filePath(QStringLiteral("scambo")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        // The rename at the end makes args.txt appear complete, so a test polling for it can't
        // read half a list. With no arguments the redirection still creates an empty file, and the
        // wait ends for that case too.
        program.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
                      "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
        // Closed before it is run: the text must be on disk, and Linux refuses to execute a file
        // still open for writing.
        program.close();
        program.setPermissions(program.permissions() | QFile::ExeOwner);
    }

    QTemporaryDir root;
    QString folder;
};

} // namespace

TEST_P(ScamboCommandTest, TheStringGivesProgramAndArguments)
{
    writeProgram();
    const shell::ScamboCommandLine line = shell::ScamboCommandFromText(folder, LoadResString(GetParam().stringId));
    EXPECT_EQ(line.program, QDir(folder).filePath(QStringLiteral("scambo")));
    EXPECT_EQ(line.arguments, GetParam().arguments);
}

TEST_P(ScamboCommandTest, StartsInAFolderWithBlanksWithoutWaiting)
{
    writeProgram();
    shell::StartScambo(GetParam().stringId);
    const QString written = QDir(folder).filePath(QStringLiteral("args.txt"));
    QDeadlineTimer deadline(std::chrono::seconds(20));
    // StartScambo doesn't wait for the program, so the test polls. If the 20 seconds run out,
    // opening the file below fails the test.
    while (!QFile::exists(written) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile args(written);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // "/A\nEsporta_totali\n" splits into three parts, the last one empty; skipping it leaves the
    // two expected. An empty file gives an empty list.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
    MenuItems, ScamboCommandTest,
    ::testing::Values(CommandCase{"ImportaProdotti", 65531, {}},
                      CommandCase{"EsportaTotali", 65530, {QStringLiteral("/A"), QStringLiteral("Esporta_totali")}},
                      CommandCase{"EsportaCarcassa", 65529, {QStringLiteral("/A"), QStringLiteral("Esporta_carcassa")}},
                      CommandCase{"Tastiera", 65510, {QStringLiteral("/A"), QStringLiteral("DEFINIZIONE_TASTIERA")}}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(ScamboStart, AMissingProgramIsToldByName)
{
    QTemporaryDir root;
    shared().gUlvo95D = root.path();
    try {
        // The folder exists but holds no program. Returning without an exception counts as a
        // failure through the next line.
        shell::StartScambo(65530);
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impossibile avviare il programma Scambo: programma non trovato"));
    }
}
