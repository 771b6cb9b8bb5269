// The menu rights of the logged-in user.
#include "tests/ulvo95/shell/testinstallation.h"

#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/users/userrights.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>

using namespace ulvo;
using namespace ulvo::users;
using namespace ulvo::shell;

namespace {

class RightsTest : public ::testing::Test
{
protected:
    RightsTest()
    {
        inst.openShared();
        // The program's registrations: the rights check, and the user
        // commands that show the "Utilità" menu.
        RegisterMainWindowParts(main);
        inst.execShared(QStringLiteral("INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES ('Mario', '', 'Mario')"));
        // One user command, so that the "Utilità" menu is shown.
        inst.execShared(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('COPIA', 'Copia dati')"));
        // Every governed item has its window or action in this test, so only
        // the rights decide.
        for (const GovernedItem &g : governedMenuItems())
            main.setCommand(QString::fromLatin1(g.item), [] {});
    }
    void grant(const char *login, const char *key)
    {
        inst.execShared(QStringLiteral("INSERT INTO Utente_Funzione (UserLogin, CodFunzione) "
                                       "SELECT '%1', CodFunzione FROM Funzione WHERE ChiaveMenu = '%2'")
                            .arg(QLatin1String(login), QLatin1String(key)));
    }
    std::set<std::string> enabledGoverned()
    {
        std::set<std::string> on;
        for (const GovernedItem &g : governedMenuItems()) {
            if (main.menuItem(QString::fromLatin1(g.item))->isEnabled())
                on.insert(g.item);
        }
        return on;
    }
    void loginAs(const char *login)
    {
        shared().gUserLogin = QString::fromLatin1(login);
        main.Form_Load();
    }

    ulvotest::TestInstallation inst;
    MDIFormMain main;
};

TEST_F(RightsTest, GovernedItemsAreTheFortyFiveOfTheMenu)
{
    EXPECT_EQ(governedMenuItems().size(), 45u);
    std::set<std::string> keys;
    for (const GovernedItem &g : governedMenuItems()) {
        EXPECT_NE(main.menuItem(QString::fromLatin1(g.item)), nullptr) << g.item;
        keys.insert(g.key);
    }
    EXPECT_EQ(keys.size(), 44u);
}

TEST_F(RightsTest, AdministratorHoldsEveryRightWithoutTheDatabase)
{
    loginAs("Amministratore");
    EXPECT_EQ(enabledGoverned().size(), 45u);
    shared().gDatabase.close();
    EXPECT_TRUE(UserRights::UserHasFunction(shared().gDatabase, QStringLiteral("Amministratore"), QStringLiteral("mnuReport(0)")));
}

struct NoRightCase
{
    const char *name;
    const char *login;
};

class NoRightsTest : public RightsTest, public ::testing::WithParamInterface<NoRightCase>
{
};

// A user without rows, and the administrator's name in other letter case,
// get none of the governed items; the ungoverned ones stay usable.
TEST_P(NoRightsTest, DisablesEveryGovernedItemAndKeepsEsci)
{
    loginAs(GetParam().login);
    EXPECT_TRUE(enabledGoverned().empty());
    for (const char *free : {"mnuFile(7)", "mnuFile(11)", "mnuFinestra(0)", "mnuFinestra(1)", "mnuFinestra(2)",
                             "mnuHelp(0)", "mnuMain(0)", "mnuMain(2)"})
        EXPECT_TRUE(main.menuItem(QString::fromLatin1(free))->isEnabled()) << free;
}

INSTANTIATE_TEST_SUITE_P(Users, NoRightsTest,
                         ::testing::Values(NoRightCase{"userWithoutRows", "Mario"},
                                           NoRightCase{"administratorInOtherCase", "amministratore"}),
                         [](const ::testing::TestParamInfo<NoRightCase> &p) { return std::string(p.param.name); });

TEST_F(RightsTest, CommandRightGovernsTheUtilitaMenuToo)
{
    grant("Mario", "mnuModifica(1)");
    loginAs("Mario");
    EXPECT_EQ(enabledGoverned(), (std::set<std::string>{"mnuModifica(1)", "mnuMain(8)"}));
}

TEST_F(RightsTest, SubmenuWithoutItsParentRightIsUnreachable)
{
    grant("Mario", "mnuArchivio(14)");
    loginAs("Mario");
    EXPECT_FALSE(main.menuItem(QStringLiteral("mnuArchivio(13)"))->isEnabled());
    EXPECT_TRUE(main.menuItem(QStringLiteral("mnuArchivio(14)"))->isEnabled());
}

} // namespace

// An editor's Trasmetti follows the right of the menu's send of its kind:
// off for a user without it, with the reason in its tooltip.
TEST_F(RightsTest, AnEditorsSendFollowsTheMenusSendRight)
{
    grant("Mario", "mnuArchivioTabelle(1)");
    loginAs("Mario");
    QWidget *iva = main.showChild(QStringLiteral("frmIva"));
    ASSERT_NE(iva, nullptr);
    auto *send = iva->findChild<QPushButton *>(QStringLiteral("cmbSend"));
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->toolTip(), QStringLiteral("Trasmissione non consentita: l'utente \"Mario\" non è abilitato a "
                                              "\"Aggiornamento tabelle\"."));
    qobject_cast<QWidget *>(iva->parent())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    grant("Mario", "mnuComunicazione(3)");
    loginAs("Mario");
    iva = main.showChild(QStringLiteral("frmIva"));
    send = iva->findChild<QPushButton *>(QStringLiteral("cmbSend"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(send->toolTip().isEmpty());
}
