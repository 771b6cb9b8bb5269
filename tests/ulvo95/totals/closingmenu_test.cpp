// The main window's "Chiusura giornata": the families in use are closed
// under the wait window, an owed clearing is offered first, and a failed
// closing is announced only when the store asks for it.
#include "tests/ulvo95/shell/messagescript.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/messageboxnotifier.h"

#include "rq740ol/rq740environment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::totals;
using namespace ulvo::shell;

namespace {

const QString kFailed = QStringLiteral("L'operazione di chiusura non è andata a buon fine, controllare le macchine\n"
                                       "I totali non sono stati recuperati e le macchine non sono state azzerate");

struct MenuCase
{
    const char *name;
    bool announce;        // AltChiusuraTot
    bool klInUse;         // a KL department on a network (the driver is missing, so its closing fails)
    bool owedClearing;    // an earlier KL closing still owes its clearing
    QStringList messages; // what the user reads, in order ("{driver}": the driver folder)
    QStringList folders;  // made in the driver folder first
};

class ClosingMenuTest : public ::testing::TestWithParam<MenuCase>
{
protected:
    ClosingMenuTest()
    {
        inst.openShared();
        shared().gUserLogin = QStringLiteral("Amministratore");
        rq740ol::Rq740Environment().SetEnvironment(inst.driverDir(), inst.installDir());
        Notifier::install(&boxes);
    }
    ~ClosingMenuTest() override { Notifier::install(nullptr); }

    ulvotest::TestInstallation inst;
    MDIFormMain main;
    MessageBoxNotifier boxes{&main};
};

TEST_P(ClosingMenuTest, ClosesTheFamiliesInUseAndTellsWhatTheStoreAsks)
{
    const MenuCase &c = GetParam();
    inst.execShared(QStringLiteral("UPDATE Opzioni SET AltChiusuraTot = %1").arg(c.announce ? 1 : 0));
    if (c.klInUse) {
        inst.execShared(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) "
                                       "VALUES (1, 'KL', 0, 1)"));
        inst.execShared(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) "
                                       "VALUES (0, 1, 0)"));
    }
    if (c.owedClearing)
        inst.execShared(QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) "
                                       "VALUES ('2026-03-01 20:00:00', 0, 4)"));
    for (const QString &folder : c.folders)
        ASSERT_TRUE(QDir(inst.driverDir()).mkpath(folder));
    RegisterMainWindowParts(main);
    main.Form_Load();
    main.show();
    QAction *item = main.menuItem(QStringLiteral("mnuComunicazione(6)"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());

    ulvotest::MessageScript messages{QMessageBox::No};
    item->trigger();

    QStringList expected = c.messages;
    expected.replaceInStrings(QStringLiteral("{driver}"), inst.driverDir());
    EXPECT_EQ(messages.texts, expected);
    EXPECT_TRUE(FormWait::current() == nullptr || !FormWait::current()->isVisible());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(PendingFamilies(shared().gDatabase).size(), c.owedClearing ? 1u : 0u) << "No keeps the clearing owed";
}

// A store whose departments reach no scale with a day closing is told so.
const QString kNothingToClose = QStringLiteral("Nessun reparto di questo esercente è collegato a bilance KL, "
                                               "confezionatrici T422 o bilance SERIE R: non c'è nessuna giornata "
                                               "da chiudere.");

// The question says what a Yes does: the totals read again and compared,
// the sales since stored and the clearing once it is known what the scales
// still hold, else a question or what to do first.
const QString kOwed = QStringLiteral("Chiusura giornaliera bilance KL: le macchine della chiusura del "
                                     "01/03/2026 20:00:00 non risultano azzerate.\nRipetere ora "
                                     "l'azzeramento? I totali vengono letti di nuovo e confrontati con quella "
                                     "chiusura: se si può stabilire cosa ne conservano ancora, le vendite fatte dopo "
                                     "vengono memorizzate come chiusura a sé e le macchine vengono azzerate; "
                                     "altrimenti, prima di memorizzare o azzerare qualcosa, viene chiesto o detto "
                                     "cosa fare.");
const QString kRefused = QStringLiteral("Chiusura giornaliera bilance KL: la chiusura non può iniziare finché le "
                                        "macchine della chiusura del 01/03/2026 20:00:00 non sono state azzerate");

// What stopped the KL closing before the driver ran, after the failure.
const QString kNotClosed = QStringLiteral("\n\nChiusura giornaliera bilance KL: chiusura non eseguita, nulla è stato "
                                          "memorizzato né azzerato: ");

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingMenuTest,
    ::testing::Values(MenuCase{"NoFamilyInUse", true, false, false, {kNothingToClose}, {}},
                      MenuCase{"FailureAnnounced", true, true, false,
                               {kFailed + kNotClosed + QStringLiteral("Impossibile aprire \"{driver}/Com-File/"
                                                                      "Totalcom.088\": No such file or directory")},
                               {}},
                      // A folder stands under the mark every driver run leaves.
                      MenuCase{"MarkFileRefused", true, true, false,
                               {kFailed + kNotClosed + QStringLiteral("Impossibile scrivere il file \"{driver}/"
                                                                      "Rq740ol.run\" del driver: Is a directory")},
                               {QStringLiteral("Com-File"), QStringLiteral("Rec-File"), QStringLiteral("Rq740ol.run")}},
                      MenuCase{"FailureOnlyLogged", false, true, false, {}, {}},
                      MenuCase{"OwedClearingOfferedThenRefused", false, true, true, {kOwed, kRefused}, {}}),
    [](const ::testing::TestParamInfo<MenuCase> &p) { return std::string(p.param.name); });

TEST(ClosingMenuWaitTest, TheWaitWindowNamesTheFamilyAndTheStepUnderWay)
{
    ulvotest::TestInstallation inst;
    inst.openShared();
    shared().gUserLogin = QStringLiteral("Amministratore");
    QDir driver(inst.driverDir());
    driver.mkdir(QStringLiteral("Com-File"));
    driver.mkdir(QStringLiteral("Rec-File"));
    // A driver that answers only once the test has seen the wait window (or
    // after a long while, so that a fault cannot hang the test), and refuses.
    QFile relay(driver.filePath(QStringLiteral("Vx_Relay")));
    ASSERT_TRUE(relay.open(QIODevice::WriteOnly | QIODevice::Truncate));
    relay.write("#!/bin/sh\ni=0\nwhile [ ! -e seen ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done\n"
                "printf 'ERR,1\\r\\nBilance spente\\r\\n' > Status.Log\n");
    relay.close();
    relay.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    rq740ol::Rq740Environment().SetEnvironment(inst.driverDir(), inst.installDir());
    inst.execShared(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) "
                                   "VALUES (1, 'KL', 0, 1)"));
    inst.execShared(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) "
                                   "VALUES (0, 1, 0)"));
    MDIFormMain main;
    MessageBoxNotifier boxes(&main);
    Notifier::install(&boxes);
    RegisterMainWindowParts(main);
    main.Form_Load();
    main.show();

    QStringList titles;
    bool mainDisabled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (frmWait *wait = FormWait::current(); wait && wait->isVisible()) {
            if (titles.isEmpty() || titles.last() != wait->txtTitolo->text())
                titles.append(wait->txtTitolo->text());
            mainDisabled = mainDisabled || !main.isEnabled();
            if (mainDisabled && titles.contains(QStringLiteral("Chiusura giornaliera bilance KL - RICEZIONE GRAN TOTALE")))
            {
                QFile seen(driver.filePath(QStringLiteral("seen")));
                EXPECT_TRUE(seen.open(QIODevice::WriteOnly));
            }
        }
    });
    watch.start(10);
    main.menuItem(QStringLiteral("mnuComunicazione(6)"))->trigger();
    Notifier::install(nullptr);

    EXPECT_TRUE(titles.contains(QStringLiteral("Chiusura giornaliera bilance KL - RICEZIONE GRAN TOTALE")))
        << titles.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(main.isEnabled());
}

} // namespace
