// The main window's items of the shell tools: options, users, commands, the
// find window, the about window and the "Utilità" commands.
#include "modal.h"
#include "testinstallation.h"

#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/find/frmtrova.h"
#include "ulvo95/shell/frmabout.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/widgets/cfind.h"
#include "ulvo95/widgets/childwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::shell;

namespace {

// An archive window that can be searched.
class SearchableChild : public QWidget, public FindableChild, public DataControl
{
public:
    SearchableChild()
    {
        find = new CFind(this);
        find->Add(QStringLiteral("CodPlu"), QStringLiteral("Codice"), QStringLiteral("0"));
        find->setDataControl(this);
    }
    CFind *cFindPar() const override { return find; }
    // The interface asks for a non-const model from a const method. The cast is sound as long as
    // the object itself is not const, and the factory below creates it with plain new.
    QAbstractItemModel *records() const override { return const_cast<QStandardItemModel *>(&model); }
    // -1 stands for no current record. The model stays empty here, so moving to a record does
    // nothing.
    int currentRecord() const override { return -1; }
    void setCurrentRecord(int) override {}

    QStandardItemModel model;
    CFind *find = nullptr;
};

class ToolsMenuTest : public ::testing::Test
{
protected:
    // Runs after inst and main are constructed, but before load(), so a test can still change the
    // database or the window factories in between.
    ToolsMenuTest()
    {
        inst.openShared();
        shared().gUserLogin = QStringLiteral("Amministratore");
        auto environment = std::make_shared<rq740ol::Rq740Environment>();
        environment->SetEnvironment(inst.driverDir(), inst.installDir());
        shared().gEnvironment = environment;
    }
    // The shared environment outlives a test unless dropped. This body runs before main and inst
    // are destroyed.
    ~ToolsMenuTest() override { shared().gEnvironment.reset(); }

    // Called by each test rather than by the constructor, because what Form_Load reads must be in
    // place first. The parts are registered before Form_Load runs.
    void load()
    {
        RegisterMainWindowParts(main);
        main.Form_Load();
        main.show();
    }
    QAction *item(const char *name) { return main.menuItem(QString::fromLatin1(name)); }
    // Searches the top-level widgets of the whole process, so a closed window not yet deleted must
    // be skipped by its visibility; nullptr when none is shown.
    static find::frmTrova *findWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *f = qobject_cast<find::frmTrova *>(w); f && f->isVisible())
                return f;
        }
        return nullptr;
    }

    // Declared before main so that it is destroyed after it: the window goes while the database
    // and the temporary folder still exist.
    ulvotest::TestInstallation inst;
    MDIFormMain main;
};

struct OpenCase
{
    const char *item;
    const char *window;
};

class ToolsOpenTest : public ToolsMenuTest, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(ToolsOpenTest, ItemOpensItsWindowOnce)
{
    load();
    QAction *action = item(GetParam().item);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    QWidget *window = main.childWindow(QString::fromLatin1(GetParam().window));
    ASSERT_NE(window, nullptr);
    // The second trigger must bring back the same window: same pointer, and still one subwindow in
    // the area.
    action->trigger();
    EXPECT_EQ(main.childWindow(QString::fromLatin1(GetParam().window)), window);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Items, ToolsOpenTest,
                         ::testing::Values(OpenCase{"mnuStrumenti(6)", "frmOpzioni"},
                                           OpenCase{"mnuStrumenti(4)", "frmUsers"},
                                           OpenCase{"mnuModifica(1)", "frmCommand"}),
                         [](const ::testing::TestParamInfo<OpenCase> &p) {
                             // The window name becomes the test's suffix, so it must be unique
                             // among the cases and hold only letters, digits or underscores; the
                             // item names, with their parentheses, would not do.
                             return std::string(p.param.window);
                         });

TEST_F(ToolsMenuTest, FindItemFollowsASearchableChild)
{
    main.setWindowFactory(QStringLiteral("frmArchivio"), [] { return new SearchableChild; });
    load();
    EXPECT_FALSE(item("mnuModifica(0)")->isEnabled());
    main.showChild(QStringLiteral("frmArchivio"));
    ASSERT_TRUE(item("mnuModifica(0)")->isEnabled());
    item("mnuModifica(0)")->trigger();
    find::frmTrova *find = findWindow();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->windowFlags() & Qt::WindowStaysOnTopHint);
    find->close();
}

TEST_F(ToolsMenuTest, AboutIsShownModal)
{
    load();
    bool shown = false;
    // Set up before the trigger, which may not return until the modal window closes. Closing
    // whatever appears, even of another class, lets the test fail instead of hang.
    ulvotest::whenModal([&shown](QWidget *w) {
        shown = qobject_cast<frmAbout *>(w) != nullptr;
        w->close();
    });
    item("mnuHelp(2)")->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(ToolsMenuTest, UtilitaItemRunsItsCommand)
{
    QTemporaryDir scratch;
    const QString made = QDir(scratch.path()).filePath(QStringLiteral("fatto"));
    // The command's header and its one line are inserted before load(), so that the menu finds
    // them when it is built.
    inst.execShared(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('P', 'Prova')"));
    inst.execShared(QStringLiteral("INSERT INTO CommandDT (CodCommand, CodRiga, DesRiga) VALUES ('P', 1, '/usr/bin/touch %1')")
                        .arg(made));
    load();
    QAction *command = item("mnuUtilita(0)");
    ASSERT_EQ(command->text(), QStringLiteral("Prova"));
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    // Checked with no wait, so the command must have finished by the time trigger() returns.
    EXPECT_TRUE(QFileInfo::exists(made));
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
}

} // namespace
