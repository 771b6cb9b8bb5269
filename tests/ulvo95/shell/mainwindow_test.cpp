// The main window: its menu tree, the captions, the items that follow the
// active child window, single-instance children and closing.
#include "testinstallation.h"

#include "platform/settingsstore.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/shell/menurights.h"
#include "modal.h"
#include "ulvo95/widgets/childwindow.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::shell;

namespace {

// A child window that prints and can refuse to close.
class PrintingChild : public QWidget, public PrintableChild
{
public:
    // Keeps every destination in order of arrival, so a test can check both the values and the
    // number of calls.
    void Stampa(int destination) override { printed.push_back(destination); }
    bool canPrint() const override { return hasReport; }
    // An ignored close event leaves the window open, which is how a child holds back the closing
    // of the main window.
    void closeEvent(QCloseEvent *e) override
    {
        if (refuseClose)
            e->ignore();
        else
            e->accept();
    }
    std::vector<int> printed;
    bool refuseClose = false;
    // Read through canPrint(). Set it before the child is opened, since the print items are
    // checked right after that.
    bool hasReport = true;
};

// The main window over the database of a fresh installation.
class MainWindowTest : public ::testing::Test
{
protected:
    // The main window is already built when this body runs, but its menus are not: each test calls
    // InitMenu or Form_Load itself, after the database is open and the user is set.
    MainWindowTest()
    {
        inst.openShared();
        shared().gUserLogin = QStringLiteral("Amministratore");
    }

    // For items that must exist: a missing one is reported by its name. Tests that expect an item
    // to be absent ask main.menuItem directly.
    QAction *item(const char *name)
    {
        QAction *a = main.menuItem(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Declared before the main window so that it is destroyed after it: the installation outlives
    // the window that works on it.
    ulvotest::TestInstallation inst;
    MDIFormMain main;
};

struct CaptionCase
{
    // The menu array and index, written as the item's object name, such as "mnuFile(11)".
    const char *item;
    const char *caption;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MenuCaptionTest : public MainWindowTest, public ::testing::WithParamInterface<CaptionCase>
{
};

TEST_P(MenuCaptionTest, ItemCarriesItsItalianCaption)
{
    main.InitMenu();
    // Compared as UTF-8 with the ampersand included, so a moved access key fails the test as much
    // as a changed word does.
    EXPECT_EQ(item(GetParam().item)->text().toStdString(), GetParam().caption);
}

// No name generator is given, so GoogleTest tells these cases apart by their position in the list.
// A failure shows the item through the message of item() or the captions compared.
INSTANTIATE_TEST_SUITE_P(
    Tree, MenuCaptionTest,
    ::testing::Values(CaptionCase{"mnuMain(0)", "&File"}, CaptionCase{"mnuFile(0)", "&Nuovo esercente..."},
                      CaptionCase{"mnuFile(1)", "Ap&ri esercente..."}, CaptionCase{"mnuFile(5)", "Esporta totali &carcassa..."},
                      CaptionCase{"mnuFile(11)", "&Esci"}, CaptionCase{"mnuMain(1)", "&Modifica"},
                      CaptionCase{"mnuModifica(1)", "&Comandi..."}, CaptionCase{"mnuMain(2)", "&Archivio"},
                      CaptionCase{"mnuArchivioTabelle(2)", "&Barcode"},
                      CaptionCase{"mnuArchivioTabelleBarCode(1)", "&Scontrino..."},
                      CaptionCase{"mnuArchivioPreset(0)", "Traciabilità &Preset..."},
                      CaptionCase{"mnuArchivio(14)", "Tracciabilità bovina &Non-Preset"},
                      CaptionCase{"mnuArchivioTracc(7)", "&Genere"}, CaptionCase{"mnuArchivio(17)", "&Reparto..."},
                      CaptionCase{"mnuMain(4)", "Comunica&zione"}, CaptionCase{"mnuComunicazione(4)", "Definizione ta&stiera..."},
                      CaptionCase{"mnuMain(6)", "Rapp&orti"}, CaptionCase{"mnuReport(9)", "Subtotale operazioni ma&nuali"},
                      CaptionCase{"mnuReport(12)", "Pro&dotti..."}, CaptionCase{"mnuMain(7)", "&Strumenti"},
                      CaptionCase{"mnuStrumenti(4)", "Profilo &utenti..."}, CaptionCase{"mnuMain(8)", "Utilit&à"},
                      CaptionCase{"mnuUtilita(11)", "A&ltri..."}, CaptionCase{"mnuMain(9)", "Finest&ra"},
                      CaptionCase{"mnuMain(10)", "&?"}, CaptionCase{"mnuHelp(2)", "&Informazioni su..."}));

TEST_F(MainWindowTest, MenuTreeHasEveryItemUnderItsArrayAndIndex)
{
    main.InitMenu();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo 95"));
    // The indexes keep their gaps: they are the keys of the rights.
    EXPECT_EQ(main.menuItem(QStringLiteral("mnuMain(3)")), nullptr);
    EXPECT_EQ(main.menuItem(QStringLiteral("mnuMain(5)")), nullptr);
    EXPECT_EQ(main.menuItem(QStringLiteral("mnuReport(10)")), nullptr);
    // 9 menus, 12 File, 2 Modifica, 18 Archivio with 8 + 2 + 4 + 8 in its
    // submenus, 7 Comunicazione, 13 Rapporti, 7 Strumenti, 12 Utilità,
    // 3 Finestra, 3 "?".
    EXPECT_EQ(main.menuItemNames().size(), 9 + 12 + 2 + 18 + 8 + 2 + 4 + 8 + 7 + 13 + 7 + 12 + 3 + 3);
    // The sum above is 108. The search by object name goes through all descendants of the main
    // window, so an action created twice under one name would give 2 here even though the list of
    // names looked right.
    for (const QString &name : main.menuItemNames())
        EXPECT_EQ(main.findChildren<QAction *>(name).size(), 1) << name.toStdString();
    // Submenus hang below their items.
    EXPECT_EQ(item("mnuArchivio(9)")->menu()->objectName(), QStringLiteral("mnuArchivioTabelle"));
    // A submenu is named after the array of its own items: the menu opened by
    // mnuArchivioTabelle(2) holds mnuArchivioTabelleBarCode(1).
    EXPECT_EQ(item("mnuArchivioTabelle(2)")->menu()->objectName(), QStringLiteral("mnuArchivioTabelleBarCode"));
    EXPECT_TRUE(item("mnuFile(2)")->isSeparator());
    EXPECT_EQ(item("mnuFile(9)")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F12));
    EXPECT_EQ(item("mnuModifica(0)")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
}

TEST_F(MainWindowTest, NoUserCommandHidesTheUtilitaMenu)
{
    main.InitMenu();
    EXPECT_FALSE(item("mnuMain(8)")->isVisible());
    // Covers the ten command places, 0 to 9, and the two items after them, 10 and 11.
    for (int i = 0; i <= 11; ++i)
        EXPECT_FALSE(main.menuItem(QStringLiteral("mnuUtilita(%1)").arg(i))->isVisible()) << i;
}

struct CommandsCase
{
    const char *name;
    int commands;
};

class UtilitaTest : public MainWindowTest, public ::testing::WithParamInterface<CommandsCase>
{
protected:
    // Runs before the test body, so the parts are registered by the time InitMenu builds the menu.
    UtilitaTest() { RegisterMainWindowParts(main); }
};

// The first ten commands become items; "Altri..." appears only past ten.
TEST_P(UtilitaTest, ListsTheFirstTenCommands)
{
    const int n = GetParam().commands;
    // The codes are padded to two digits, C01 to C11, so their order as text is also their order
    // as numbers. The second command gets a NULL description to cover a command without a caption.
    for (int i = 1; i <= n; ++i)
        inst.execShared(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('C%1', %2)")
                            .arg(i, 2, 10, QLatin1Char('0'))
                            .arg(i == 2 ? QStringLiteral("NULL") : QStringLiteral("'Comando %1'").arg(i)));
    // Called only after the rows are inserted, as the items checked below must reflect them.
    main.InitMenu();
    EXPECT_TRUE(item("mnuMain(8)")->isVisible());
    for (int i = 0; i < 10; ++i) {
        QAction *a = main.menuItem(QStringLiteral("mnuUtilita(%1)").arg(i));
        // With two commands, places 0 and 1 are visible and 2 to 9 are hidden; with ten or eleven,
        // all the places are visible.
        EXPECT_EQ(a->isVisible(), i < n) << i;
        if (i < n) {
            // Place 1 holds command 2, the one with the NULL description: it is shown with an
            // empty caption, not skipped.
            EXPECT_EQ(a->text(), i == 1 ? QString() : QStringLiteral("Comando %1").arg(i + 1)) << i;
        }
    }
    // Ten commands fill the places exactly and leave both of these hidden; the eleventh brings
    // them up together.
    EXPECT_EQ(item("mnuUtilita(10)")->isVisible(), n > 10);
    EXPECT_EQ(item("mnuUtilita(11)")->isVisible(), n > 10);
}

INSTANTIATE_TEST_SUITE_P(Commands, UtilitaTest,
                         ::testing::Values(CommandsCase{"two", 2}, CommandsCase{"exactlyTen", 10},
                                           CommandsCase{"eleven", 11}),
                         [](const ::testing::TestParamInfo<CommandsCase> &p) { return std::string(p.param.name); });

// The rights come from the users concern; a main window it has not
// registered with grants none, to the administrator neither.
TEST_F(MainWindowTest, WithoutARightsCheckNoGovernedItemIsEnabled)
{
    // Every governed item gets a command first. An item with nothing to open is disabled anyway,
    // so without this the test could not tell a missing right from a missing window.
    for (const GovernedItem &g : governedMenuItems())
        main.setCommand(QString::fromLatin1(g.item), [] {});
    main.Form_Load();
    for (const GovernedItem &g : governedMenuItems())
        EXPECT_FALSE(item(g.item)->isEnabled()) << g.item;
    // Esci is outside the rights: a user who has been granted nothing can still leave the program.
    EXPECT_TRUE(item("mnuFile(11)")->isEnabled());

    main.setRightsCheck([](const QString &, const QString &key) { return key == QLatin1String("mnuReport(0)"); });
    // Applies the new check to the menu already built. Only the key mnuReport(0) is granted, so
    // its neighbour mnuReport(2) stays disabled.
    main.SetUserRights();
    EXPECT_TRUE(item("mnuReport(0)")->isEnabled());
    EXPECT_FALSE(item("mnuReport(2)")->isEnabled());
}

TEST_F(MainWindowTest, ClosingStoresTheGeometryFirst)
{
    main.Form_Load();
    // Leaves any maximized state, so that the geometry set next belongs to a normal window.
    main.showNormal();
    main.setGeometry(40, 50, 700, 500);
    main.mnuFile_Click(11);
    EXPECT_FALSE(main.isVisible());
    // Checks only that a width was stored, not which one.
    EXPECT_FALSE(platform::SettingsStore().value(QStringLiteral("Windows"), QStringLiteral("MDIFormMain_Width")).isEmpty());
}

TEST_F(MainWindowTest, PrintItemsFollowTheActiveChild)
{
    main.InitMenu();
    main.show();
    // No child is open yet, so there is nothing to print.
    EXPECT_FALSE(item("mnuFile(8)")->isEnabled());
    EXPECT_FALSE(item("mnuFile(9)")->isEnabled());
    EXPECT_FALSE(item("mnuModifica(0)")->isEnabled());

    // Built here rather than in the factory, so the test keeps a pointer to read what was printed.
    // The factory can therefore serve a single opening.
    auto *printer = new PrintingChild;
    main.setWindowFactory(QStringLiteral("frmReparto"), [printer] { return printer; });
    // A plain widget, which does not implement PrintableChild.
    main.setWindowFactory(QStringLiteral("frmRete"), [] { return new QWidget; });
    main.mnuArchivio_Click(17);
    ASSERT_EQ(main.childWindow(QStringLiteral("frmReparto")), printer);
    EXPECT_TRUE(item("mnuFile(8)")->isEnabled());
    EXPECT_TRUE(item("mnuFile(9)")->isEnabled());
    main.mnuFile_Click(8);
    main.mnuFile_Click(9);
    // mnuFile(8) passes destination 0 and mnuFile(9) passes 1, each once.
    EXPECT_EQ(printer->printed, (std::vector<int>{0, 1}));

    // A child without a print report makes them go off again.
    main.mnuStrumenti_Click(0);
    EXPECT_FALSE(item("mnuFile(8)")->isEnabled());
    EXPECT_FALSE(item("mnuFile(9)")->isEnabled());

    // So does an editor of the template that has no report of its own.
    auto *single = new PrintingChild;
    single->hasReport = false;
    main.setWindowFactory(QStringLiteral("frmBarCodeScontrino"), [single] { return single; });
    main.mnuArchivioTabelleBarCode_Click(1);
    ASSERT_EQ(main.childWindow(QStringLiteral("frmBarCodeScontrino")), single);
    EXPECT_FALSE(item("mnuFile(8)")->isEnabled());
    EXPECT_FALSE(item("mnuFile(9)")->isEnabled());
    // The handler is called directly, past the disabled item, so it has to ask the child itself
    // whether it can print.
    main.mnuFile_Click(8);
    EXPECT_TRUE(single->printed.empty());
}

TEST_F(MainWindowTest, ChildWindowOpensOnceAndIsBroughtForward)
{
    main.InitMenu();
    main.show();
    // Counts the calls of the factory: a second click on the same item must reuse the window and
    // leave this at 1.
    int created = 0;
    main.setWindowFactory(QStringLiteral("frmIva"), [&created] {
        ++created;
        return new QWidget;
    });
    main.setWindowFactory(QStringLiteral("frmTara"), [] { return new QWidget; });
    main.mnuArchivioTabelle_Click(1);
    QWidget *iva = main.childWindow(QStringLiteral("frmIva"));
    main.mnuArchivioTabelle_Click(4);
    // Makes sure the second child really took the front; otherwise finding frmIva active later
    // would prove nothing.
    EXPECT_NE(main.mdiArea()->activeSubWindow()->widget(), iva);
    main.mnuArchivioTabelle_Click(1);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget(), iva);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);
}

// The access keys of the active child's buttons come first: "&Trasmetti" and
// "&Chiudi" are pressed whatever else holds their letters. The keys go to the
// main window, as the system delivers them.
TEST_F(MainWindowTest, AccessKeysOfTheActiveChildComeBeforeTheMenus)
{
    main.InitMenu();
    main.show();
    QLineEdit *edit = nullptr;
    int sent = 0;
    int closed = 0;
    // Runs when the item is clicked, not here. It fills edit, declared outside, which is why the
    // pointer is checked after the click.
    main.setWindowFactory(QStringLiteral("frmIva"), [&] {
        auto *child = new QWidget;
        auto *layout = new QVBoxLayout(child);
        edit = new QLineEdit(child);
        auto *send = new QPushButton(QStringLiteral("&Trasmetti"), child);
        auto *close = new QPushButton(QStringLiteral("&Chiudi"), child);
        // Shares its letter with the &Archivio menu. Being hidden it must not take the key, which
        // the last part of the test checks.
        auto *hidden = new QPushButton(QStringLiteral("&Aggiungi"), child);
        hidden->hide();
        QObject::connect(send, &QPushButton::clicked, [&sent] { ++sent; });
        QObject::connect(close, &QPushButton::clicked, [&closed] { ++closed; });
        layout->addWidget(edit);
        layout->addWidget(send);
        layout->addWidget(close);
        layout->addWidget(hidden);
        return child;
    });
    main.mnuArchivioTabelle_Click(1);
    ASSERT_NE(edit, nullptr);
    main.activateWindow();
    // Keyboard focus and shortcuts depend on the active window, so no key is sent before the
    // window system has made it active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    edit->setFocus();
    // Sent to the window handle and not to the edit field, so the key takes the main window's
    // whole route, shortcuts included. The click may come later, hence the wait for the counter.
    QTest::keyClick(main.windowHandle(), Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&sent] { return sent == 1; }));
    // Also when the focus has left the child's inputs, as after a wait window.
    main.setFocus();
    QTest::keyClick(main.windowHandle(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&closed] { return closed == 1; }));
    // The second key pressed only its own button, no menu opened, and neither letter was typed
    // into the field.
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(edit->text(), QString());

    // A hidden button's access key opens its menu.
    QTest::keyClick(main.windowHandle(), Qt::Key_A, Qt::AltModifier);
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), "mnuArchivio");
    // An open popup grabs the input, so it is closed before the test ends.
    popup->close();
}

// A menu action's work shows the hourglass, and what it asks the user shows
// the arrow in the middle of it; the pointer is the usual one afterwards.
TEST_F(MainWindowTest, AnActionWorksUnderTheHourglassAndAsksUnderTheArrow)
{
    main.InitMenu();
    main.show();
    // No override cursor means the usual pointer, counted here as the arrow.
    const auto shape = [] {
        const QCursor *pointer = QGuiApplication::overrideCursor();
        return pointer ? pointer->shape() : Qt::ArrowCursor;
    };
    std::vector<Qt::CursorShape> seen;
    // Arms a one-shot answer for the next box only. It must be called before the box opens,
    // because the box blocks the command in its own event loop, and it is inside that loop that
    // the answer runs, notes the pointer and closes the box.
    const auto asked = [&] {
        ulvotest::whenModal([&](QWidget *w) {
            seen.push_back(shape());
            w->close();
        });
    };
    main.setCommand(QStringLiteral("mnuComunicazione(2)"), [&] {
        seen.push_back(shape());
        asked();
        MessageBoxNotifier(&main).message(Notifier::Kind::Information, QStringLiteral("Fatto"));
        seen.push_back(shape());
        asked();
        MessageBoxNotifier(&main).question(QStringLiteral("Continuare?"));
        asked();
        ShellWindows::AskYesNo(&main, QStringLiteral("Continuare?"), QStringLiteral("Attenzione"));
        seen.push_back(shape());
    });
    main.mnuComunicazione_Click(2);
    // In order: the hourglass at the start, the arrow over the message, the hourglass again
    // between boxes, the arrow over each of the two questions, and the hourglass before the
    // command ends.
    EXPECT_EQ(seen, (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor, Qt::WaitCursor, Qt::ArrowCursor,
                                                  Qt::ArrowCursor, Qt::WaitCursor}));
    // Override cursors form a stack in Qt; null means that everything pushed during the action was
    // taken off again.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, ItemOfAWindowNotInThisBuildIsPresentButDisabled)
{
    main.InitMenu();
    ASSERT_NE(main.menuItem(QStringLiteral("mnuArchivio(3)")), nullptr);
    EXPECT_FALSE(item("mnuArchivio(3)")->isEnabled());
    // The click is made directly, as a disabled item would not pass it on. Without a factory it
    // opens no child.
    main.mnuArchivio_Click(3);
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    main.setWindowFactory(QStringLiteral("frmScontrino"), [] { return new QWidget; });
    // The item is enabled as soon as the factory is set, without building the menu again.
    EXPECT_TRUE(item("mnuArchivio(3)")->isEnabled());
}

TEST_F(MainWindowTest, ChildThatRefusesToCloseKeepsTheProgramOpen)
{
    main.InitMenu();
    main.show();
    auto *child = new PrintingChild;
    child->refuseClose = true;
    main.setWindowFactory(QStringLiteral("frmReparto"), [child] { return child; });
    main.mnuArchivio_Click(17);
    // Esci closes the children first, and one refusal is enough to keep the main window up.
    main.mnuFile_Click(11);
    EXPECT_TRUE(main.isVisible());
    // The refusal leaves nothing behind: once the child agrees, the same command closes the
    // program.
    child->refuseClose = false;
    main.mnuFile_Click(11);
    EXPECT_FALSE(main.isVisible());
}

TEST_F(MainWindowTest, WindowMenuArrangesTheChildren)
{
    main.InitMenu();
    // A known size, so that there is room to arrange two children.
    main.resize(800, 600);
    main.show();
    main.setWindowFactory(QStringLiteral("frmIva"), [] { return new QWidget; });
    main.setWindowFactory(QStringLiteral("frmTara"), [] { return new QWidget; });
    main.mnuArchivioTabelle_Click(1);
    main.mnuArchivioTabelle_Click(4);
    // Taken once and used for both arrangements, so that subs[0] and subs[1] stay the same two
    // windows.
    const auto subs = main.mdiArea()->subWindowList();
    // Places the children one above the other: equal widths, different tops. The next command sets
    // them side by side, with equal heights and different left edges.
    main.mnuFinestra_Click(0);
    EXPECT_EQ(subs[0]->width(), subs[1]->width());
    EXPECT_NE(subs[0]->y(), subs[1]->y());
    main.mnuFinestra_Click(1);
    EXPECT_EQ(subs[0]->height(), subs[1]->height());
    EXPECT_NE(subs[0]->x(), subs[1]->x());
}

} // namespace
