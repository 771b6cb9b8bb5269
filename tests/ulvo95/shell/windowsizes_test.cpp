// Every window the main window opens starts readable: no control smaller than
// its layout needs, and dialogs over the window they belong to.
#include "modal.h"
#include "testinstallation.h"

#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/frmcommandadd.h"
#include "ulvo95/shell/frmcommanddt.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using namespace ulvo;

namespace {

// The widgets of window (itself included) shown smaller than their minimum
// size hint, by class and object name.
QStringList cramped(QWidget *window)
{
    QStringList found;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        if (!w->isVisible() || w->layout() == nullptr)
            continue;
        const QSize need = w->minimumSizeHint();
        if (need.isValid() && (w->width() < need.width() || w->height() < need.height()))
            found.append(QStringLiteral("%1 %2 %3x%4 < %5x%6")
                             .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                             .arg(w->width())
                             .arg(w->height())
                             .arg(need.width())
                             .arg(need.height()));
    }
    return found;
}

class WindowSizesTest : public ::testing::Test
{
protected:
    WindowSizesTest()
    {
        inst.openShared();
        shared().gUserLogin = QStringLiteral("Amministratore");
        auto environment = std::make_shared<rq740ol::Rq740Environment>();
        environment->SetEnvironment(inst.driverDir(), inst.installDir());
        shared().gEnvironment = environment;
        RegisterMainWindowParts(main);
        main.Form_Load();
        // Away from the screen's corner, so a dialog placed there is caught.
        main.setGeometry(200, 150, 1000, 720);
        main.show();
        QApplication::processEvents();
    }
    ~WindowSizesTest() override { shared().gEnvironment.reset(); }

    // item nullptr: a window the menu reaches through a chooser, shown directly.
    QWidget *open(const char *item, const char *window)
    {
        if (!item)
            return main.showChild(QString::fromLatin1(window));
        main.menuItem(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        return main.childWindow(QString::fromLatin1(window));
    }

    ::testing::AssertionResult insideMain(const QWidget *dialog) const
    {
        const QRect area(main.mapToGlobal(QPoint(0, 0)), main.size());
        if (area.contains(dialog->geometry()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << dialog->metaObject()->className() << " at " << dialog->x() << "," << dialog->y() << " "
               << dialog->width() << "x" << dialog->height() << " outside " << area.x() << "," << area.y() << " "
               << area.width() << "x" << area.height();
    }

    ulvotest::TestInstallation inst;
    MDIFormMain main;
};

struct ChildCase
{
    const char *item;
    const char *window;
};

class ChildSizeTest : public WindowSizesTest, public ::testing::WithParamInterface<ChildCase>
{
};

TEST_P(ChildSizeTest, OpensAtLeastAtItsLayoutsMinimum)
{
    QWidget *window = open(GetParam().item, GetParam().window);
    ASSERT_NE(window, nullptr);
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_GE(frame->width(), frame->minimumSizeHint().width());
    EXPECT_GE(frame->height(), frame->minimumSizeHint().height());
    EXPECT_EQ(cramped(window), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Items, ChildSizeTest,
                         ::testing::Values(ChildCase{"mnuStrumenti(6)", "frmOpzioni"},
                                           ChildCase{"mnuStrumenti(4)", "frmUsers"},
                                           ChildCase{"mnuReport(13)", "frmListaArchivi"},
                                           ChildCase{"mnuReport(0)", "frmReport"},
                                           ChildCase{"mnuReport(2)", "frmSubReport"},
                                           ChildCase{"mnuModifica(1)", "frmCommand"},
                                           ChildCase{"mnuArchivio(16)", "frmSettore"},
                                           ChildCase{"mnuArchivio(17)", "frmReparto"},
                                           ChildCase{"mnuStrumenti(0)", "frmRete"},
                                           ChildCase{"mnuStrumenti(1)", "frmReteReparto"},
                                           ChildCase{"mnuStrumenti(3)", "frmLogTrasm"},
                                           ChildCase{"mnuComunicazione(3)", "frmAggiornaScale"},
                                           ChildCase{"mnuArchivio(0)", "frmPlu"},
                                           ChildCase{nullptr, "frmPlu_VELDRA"},
                                           ChildCase{nullptr, "frmPlu_ZT"}),
                         [](const ::testing::TestParamInfo<ChildCase> &p) { return std::string(p.param.window); });

TEST_F(WindowSizesTest, AboutOpensInsideTheMainWindow)
{
    bool checked = false;
    ulvotest::whenModal([&](QWidget *w) {
        EXPECT_TRUE(insideMain(w));
        EXPECT_EQ(cramped(w), QStringList());
        checked = true;
        w->close();
    });
    main.menuItem(QStringLiteral("mnuHelp(2)"))->trigger();
    EXPECT_TRUE(checked);
}

// The command windows' dialogs sit over the commands window they come from.
TEST_F(WindowSizesTest, CommandDialogsOpenInsideTheMainWindow)
{
    QWidget *commands = open("mnuModifica(1)", "frmCommand");
    ASSERT_NE(commands, nullptr);

    frmCommandDt detail(QStringLiteral("C1"), QStringLiteral("Prova"), commands);
    detail.show();
    QApplication::processEvents();
    EXPECT_TRUE(insideMain(&detail));
    EXPECT_EQ(cramped(&detail), QStringList());

    frmCommandAdd add(commands);
    add.show();
    QApplication::processEvents();
    EXPECT_TRUE(insideMain(&add));
    EXPECT_EQ(cramped(&add), QStringList());
}

} // namespace
