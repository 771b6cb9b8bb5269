// The main window's own actions of the File and Communication menus: Scambo
// started by its command lines, and the store actions of multi-store mode.
#include "testinstallation.h"

#include "lotrix/multistore.h"
#include "platform/error.h"
#include "platform/settingsstore.h"
#include "resources/strings/stringtable.h"
#include "tests/support/recordingnotifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/scambostart.h"
#include "ulvo95/shell/storeactions.h"
#include "ulvo95/shell/storemanagement.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace ulvo;

namespace {

// ---- Scambo ----------------------------------------------------------------

struct CommandCase
{
    const char *name;
    int stringId;
    QStringList arguments;
};

void PrintTo(const CommandCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScamboCommandTest : public ::testing::TestWithParam<CommandCase>
{
protected:
    ScamboCommandTest()
    {
        // A folder with blanks in its path, holding the program in its Linux
        // spelling.
        EXPECT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Ulvo 95")));
        folder = QDir(root.path()).filePath(QStringLiteral("Ulvo 95"));
        shared().gUlvo95D = folder;
    }

    // A stand-in Scambo that writes its arguments, one per line, to args.txt.
    void writeProgram()
    {
        QFile program(QDir(folder).filePath(QStringLiteral("scambo")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
                      "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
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
    const Scambo::CommandLine line = Scambo::FromText(folder, LoadResString(GetParam().stringId));
    EXPECT_EQ(line.program, QDir(folder).filePath(QStringLiteral("scambo")));
    EXPECT_EQ(line.arguments, GetParam().arguments);
}

TEST_P(ScamboCommandTest, StartsInAFolderWithBlanksWithoutWaiting)
{
    writeProgram();
    Scambo::Start(GetParam().stringId);
    const QString written = QDir(folder).filePath(QStringLiteral("args.txt"));
    QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!QFile::exists(written) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile args(written);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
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
        Scambo::Start(65530);
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impossibile avviare il programma Scambo: programma non trovato"));
    }
}

// ---- Store actions -----------------------------------------------------------

namespace {

const QString kMultiStore = QStringLiteral("MultiStore");

class StoreActionsTest : public ::testing::Test
{
protected:
    StoreActionsTest()
    {
        inst.openShared();
        SharedState &s = shared();
        s.gUlvo95D = inst.installDir();
        s.gDBApp = QDir(inst.installDir()).filePath(QStringLiteral("Database/ScaleApp.mdb"));
        s.gDBDati = QDir(inst.installDir()).filePath(QStringLiteral("Database/Scale.mdb"));
        s.gRq740DriverD = inst.driverDir();
        platform::SettingsStore().removeSection(kMultiStore);
        InstallStoreManagement();
        Notifier::install(&notifier);
        main.setWindowTitle(QStringLiteral("Ulvo 95"));
        // The store's own driver files, and the installation's copies a new
        // store starts from.
        const QString templates = QDir(inst.installDir()).filePath(QStringLiteral("Rq740"));
        QDir().mkpath(templates);
        for (const QString &dir : {inst.driverDir(), templates}) {
            for (const char *name : {"default.ctl", "network.ctl", "T422.LFL"}) {
                QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("; store\r\n");
            }
        }

        // Multi-store operation with the store "Centro".
        shared().gDatabase.close();
        lotrix::MultiStore store;
        store.setUlvoDir(inst.installDir());
        store.Create(QStringLiteral("Centro"));
        inst.openShared();
    }
    ~StoreActionsTest() override
    {
        Notifier::install(nullptr);
        lotrix::MultiStore::setInput({});
        platform::SettingsStore().removeSection(kMultiStore);
    }

    static void answer(const QString &newName, const QString &chosen)
    {
        lotrix::MultiStore::setInput({[chosen](const lotrix::MultiStore &, QWidget *) { return chosen; },
                                      [newName](QWidget *) { return newName; }});
    }
    QStringList texts() const
    {
        QStringList all;
        for (const auto &seen : notifier.seen)
            all.append(seen.title + QStringLiteral(": ") + seen.text);
        return all;
    }

    ulvotest::TestInstallation inst;
    ulvotest::RecordingNotifier notifier;
    QMainWindow main;
};

} // namespace

TEST_F(StoreActionsTest, ANewStoreBecomesTheWorkingOne)
{
    answer(QStringLiteral("Nord"), QString());
    StoreActions::NuovoEsercente(&main);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Operazione completata: Nuovo esercente creato")});
    EXPECT_TRUE(shared().gDatabase.isOpen());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Nord"));

    answer(QString(), QStringLiteral("Centro"));
    StoreActions::ApriEsercente(&main);
    EXPECT_EQ(texts().last(), QStringLiteral("Operazione completata: Esercente attivato"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Centro"));
}

TEST_F(StoreActionsTest, ACancelledDialogSaysNothingAndReopensTheDatabase)
{
    answer(QString(), QString());
    StoreActions::NuovoEsercente(&main);
    StoreActions::ApriEsercente(&main);
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_TRUE(shared().gDatabase.isOpen());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Centro"));
}

TEST_F(StoreActionsTest, ARefusedStoreIsReportedAfterTheDatabaseIsBack)
{
    answer(QStringLiteral("centro"), QString());
    try {
        StoreActions::NuovoEsercente(&main);
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Esiste già un esercente con il nome \"centro\"."));
    }
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_TRUE(shared().gDatabase.isOpen());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Centro"));
}
