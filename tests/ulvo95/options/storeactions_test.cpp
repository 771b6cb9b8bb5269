// The File menu's store actions of multi-store mode.
#include "tests/ulvo95/shell/testinstallation.h"

#include "lotrix/multistore.h"
#include "platform/error.h"
#include "platform/settingsstore.h"
#include "tests/support/recordingnotifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/options/storeactions.h"
#include "ulvo95/options/storemanagement.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace ulvo;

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
