// The Rapporti menu of the main window: every item is enabled and opens its
// window; a second subtotal item changes the report of the open window but
// not its caption.
#include "tests/ulvo95/shell/testinstallation.h"

#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/totals/frmsubreport.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::totals;
using namespace ulvo::shell;

namespace {

class ReportMenuTest : public ::testing::Test
{
protected:
    ReportMenuTest()
    {
        inst.openShared();
        shared().gUserLogin = QStringLiteral("Amministratore");
        RegisterMainWindowParts(main);
        main.Form_Load();
    }

    ulvotest::TestInstallation inst;
    MDIFormMain main;
};

TEST_F(ReportMenuTest, EveryItemIsEnabled)
{
    for (int index : {0, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13})
        EXPECT_TRUE(main.menuItem(QStringLiteral("mnuReport(%1)").arg(index))->isEnabled()) << index;
}

TEST_F(ReportMenuTest, TheSubtotalItemsOpenOneWindowWithTheirKind)
{
    // Item by item: the kind its window runs and the caption it opens with.
    const struct
    {
        int item;
        int kind;
        const char *caption;
    } cases[] = {{2, 1, "SubTotale reparto"},  {3, 2, "SubTotale prodotto"},
                 {4, 4, "SubTotale operatore"}, {5, 3, "SubTotale gruppi merceologici"},
                 {6, 5, "SubTotale orario"},    {7, 6, "SubTotale macchina"},
                 {8, 7, "SubTotale carcassa"},  {9, 8, "SubTotale operazioni manuali"}};
    for (const auto &c : cases) {
        main.menuItem(QStringLiteral("mnuReport(%1)").arg(c.item))->trigger();
        auto *window = qobject_cast<frmSubReport *>(main.childWindow(QStringLiteral("frmSubReport")));
        ASSERT_NE(window, nullptr) << c.item;
        EXPECT_EQ(window->iTipoReport, c.kind) << c.item;
        EXPECT_EQ(window->windowTitle(), c.caption) << c.item;
        window->cmdAnnulla()->click();
        QApplication::processEvents();
    }

    main.menuItem(QStringLiteral("mnuReport(2)"))->trigger();
    main.menuItem(QStringLiteral("mnuReport(3)"))->trigger();
    auto *window = qobject_cast<frmSubReport *>(main.childWindow(QStringLiteral("frmSubReport")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->iTipoReport, 2);
    EXPECT_EQ(window->windowTitle(), "SubTotale reparto");
}

} // namespace
