/*
 * Checks that a style object changes a shown window in place and reads its properties back from
 * that window. The fixture shows a plain widget, hands it to the object and compares the widget's
 * flags with those of its native window whenever it reads them. One parameterised check runs over
 * the properties that map to a single flag. The tests without the fixture cover an object with no
 * window or a destroyed one, two stored settings, and the 16-bit limits of the menu coordinates.
 */
#include "platform/clsstyle.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include <memory>
#include <ostream>
#include <stdexcept>

using namespace platform;

namespace {

// The four hints that the menu switch and the title bar switch turn off and on together; masking
// with them compares all four at once.
constexpr Qt::WindowFlags kMenuAndButtons = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
    | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

} // namespace

// A plain top-level window, shown offscreen, as the main window is.
class ClsStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // show() comes before the check because a fresh widget has no native handle yet. A failed
        // assertion here ends the setup, and googletest then skips the test body.
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        window->show();
        ASSERT_NE(window->windowHandle(), nullptr);
        style.setClient(window.get());
    }

    // The flags of the widget and of its native window agree.
    Qt::WindowFlags flags() const
    {
        // EXPECT and not ASSERT, which needs a function returning void.
        EXPECT_EQ(window->windowFlags(), window->windowHandle()->flags());
        return window->windowFlags();
    }

    std::unique_ptr<QWidget> window;
    clsStyle style;
};

TEST_F(ClsStyleTest, ControlBoxHidesTheMenuWithItsButtonsAndBringsThemBack)
{
    ASSERT_EQ(flags() & kMenuAndButtons, kMenuAndButtons);
    EXPECT_TRUE(style.ControlBox());

    style.setControlBox(false);
    EXPECT_EQ(flags() & kMenuAndButtons, Qt::WindowFlags());
    EXPECT_FALSE(style.ControlBox());
    EXPECT_TRUE(window->isVisible()); // the window is changed, not recreated and hidden
    EXPECT_TRUE(flags().testFlag(Qt::WindowTitleHint));
    // The buttons keep their value while the menu is hidden.
    EXPECT_TRUE(style.MaxButton());
    EXPECT_TRUE(style.MinButton());

    // A second object on the same window, as each use creates its own.
    clsStyle other;
    // This object had no part in the hiding, yet it reads the menu as hidden and brings back all
    // four flags, so that knowledge cannot sit in style alone.
    other.setClient(window.get());
    EXPECT_FALSE(other.ControlBox());
    other.setControlBox(true);
    EXPECT_EQ(flags() & kMenuAndButtons, kMenuAndButtons);
    EXPECT_TRUE(style.ControlBox());
}

TEST_F(ClsStyleTest, ButtonsHiddenBeforeTheMenuStayHiddenWhenItReturns)
{
    style.setMaxButton(false);
    EXPECT_FALSE(flags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags().testFlag(Qt::WindowMinimizeButtonHint));
    style.setControlBox(false);
    style.setControlBox(true);
    EXPECT_FALSE(flags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(style.MaxButton());
}

TEST_F(ClsStyleTest, CloseButtonCanOnlyBeRemoved)
{
    style.setCloseButton(false);
    EXPECT_FALSE(flags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags().testFlag(Qt::WindowSystemMenuHint));
    style.setCloseButton(true);
    EXPECT_FALSE(flags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(ClsStyleTest, Titlebar)
{
    EXPECT_TRUE(style.Titlebar());
    // Removing the bar also clears the four button hints and marks the window frameless, and the
    // way back has to undo all of it.
    style.setTitlebar(false);
    EXPECT_FALSE(style.Titlebar());
    EXPECT_FALSE(flags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(flags() & kMenuAndButtons, Qt::WindowFlags());
    style.setTitlebar(true);
    EXPECT_TRUE(style.Titlebar());
    EXPECT_TRUE(flags().testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(flags() & kMenuAndButtons, kMenuAndButtons);
}

// Properties that stand for one flag each: the flag follows, the window
// keeps its place and stays shown.
struct FlagCase
{
    const char *name;
    bool (clsStyle::*get)() const;
    void (clsStyle::*set)(bool);
    Qt::WindowType flag;
};

void PrintTo(const FlagCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base
// beside the one from ClsStyleTest.
class ClsStyleFlag : public ClsStyleTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ClsStyleFlag, FollowsTheProperty)
{
    const FlagCase c = GetParam();
    const QRect before = window->geometry();
    // Both values are computed before the loop starts, so the property is first flipped and then
    // put back: TopMost goes from false to true to false.
    for (const bool on : {!(style.*c.get)(), (style.*c.get)()}) {
        (style.*c.set)(on);
        EXPECT_EQ((style.*c.get)(), on);
        EXPECT_EQ(flags().testFlag(c.flag), on);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->geometry(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, ClsStyleFlag, ::testing::Values(
    FlagCase{"TopMost", &clsStyle::TopMost, &clsStyle::setTopMost, Qt::WindowStaysOnTopHint},
    FlagCase{"MaxButton", &clsStyle::MaxButton, &clsStyle::setMaxButton, Qt::WindowMaximizeButtonHint},
    FlagCase{"MinButton", &clsStyle::MinButton, &clsStyle::setMinButton, Qt::WindowMinimizeButtonHint},
    FlagCase{"WhatsThisButton", &clsStyle::WhatsThisButton, &clsStyle::setWhatsThisButton,
             Qt::WindowContextHelpButtonHint}),
    [](const auto &tp) { return std::string(tp.param.name); });

TEST_F(ClsStyleTest, TitlebarIsTrueWithOnlyABorder)
{
    // A frame without a title bar: one of the two parts is still there.
    window->overrideWindowFlags(Qt::Window | Qt::CustomizeWindowHint);
    // overrideWindowFlags changes the widget's flags without telling the native window, so the
    // handle is set by hand.
    window->windowHandle()->setFlags(window->windowFlags());
    EXPECT_TRUE(style.Titlebar());
    window->overrideWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    // The handle still lacks the frameless flag here, so the answer follows the widget.
    EXPECT_FALSE(style.Titlebar());
}

TEST_F(ClsStyleTest, ToolWindowGoesBackToTheFormerType)
{
    style.setToolWindow(true);
    EXPECT_TRUE(style.ToolWindow());
    // The type is compared whole because window types share bits: Qt::Tool contains the bit of
    // Qt::Window.
    EXPECT_EQ(window->windowType(), Qt::Tool);
    style.setToolWindow(false);
    EXPECT_FALSE(style.ToolWindow());
    EXPECT_EQ(window->windowType(), Qt::Window);
}

TEST_F(ClsStyleTest, Sizable)
{
    EXPECT_TRUE(style.Sizable());
    style.setSizable(false);
    EXPECT_FALSE(style.Sizable());
    // With resizing off, minimum and maximum are both pinned to the current size, the 300 by 200
    // from SetUp.
    EXPECT_EQ(window->minimumSize(), QSize(300, 200));
    EXPECT_EQ(window->maximumSize(), QSize(300, 200));
    style.setSizable(true);
    EXPECT_TRUE(style.Sizable());
    EXPECT_NE(window->minimumSize(), window->maximumSize());
}

TEST_F(ClsStyleTest, FlagsChangedElsewhereAreReadAfresh)
{
    style.setControlBox(false);
    window->overrideWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
    // The menu was hidden through the object, but the flags written since then win: the menu and
    // top-most hints are there, the maximize hint is not.
    EXPECT_TRUE(style.ControlBox());
    EXPECT_TRUE(style.TopMost());
    EXPECT_FALSE(style.MaxButton());
}

TEST_F(ClsStyleTest, HandleIsTheWindowId)
{
    EXPECT_NE(style.hWnd(), quintptr(0));
    EXPECT_EQ(style.hWnd(), quintptr(window->winId()));
}

TEST(ClsStyleWithoutClient, SetsDoNothingAndGetsAreFalse)
{
    clsStyle style;
    // The setters must return without touching a window, and the getters below give false even for
    // properties just set to true.
    style.setControlBox(true);
    style.setMaxButton(true);
    style.setMinButton(true);
    style.setCloseButton(false);
    style.setSizable(true);
    style.setTitlebar(true);
    style.setToolWindow(true);
    style.setTopMost(true);
    style.setWhatsThisButton(true);
    style.pRedraw();
    EXPECT_EQ(style.Client(), nullptr);
    EXPECT_EQ(style.hWnd(), quintptr(0));
    EXPECT_FALSE(style.ControlBox());
    EXPECT_FALSE(style.MaxButton());
    EXPECT_FALSE(style.MinButton());
    EXPECT_FALSE(style.Sizable());
    EXPECT_FALSE(style.Titlebar());
    EXPECT_FALSE(style.ToolWindow());
    EXPECT_FALSE(style.TopMost());
    EXPECT_FALSE(style.WhatsThisButton());
}

TEST(ClsStyleWithoutClient, ADestroyedClientCountsAsNone)
{
    clsStyle style;
    {
        // The widget dies at the end of the block while style lives on; the object must then act
        // as if it had no client, down to the last setter call.
        QWidget w;
        w.show();
        style.setClient(&w);
        EXPECT_TRUE(style.ControlBox());
    }
    EXPECT_EQ(style.Client(), nullptr);
    EXPECT_EQ(style.hWnd(), quintptr(0));
    EXPECT_FALSE(style.ControlBox());
    style.setTopMost(true);
}

TEST(ClsStyleAutoFlags, AreOnlyStored)
{
    clsStyle style;
    EXPECT_FALSE(style.AutoDrag());
    EXPECT_FALSE(style.AutoSysMenu());
    // These two keep their value without a client, unlike the window properties.
    style.setAutoDrag(true);
    style.setAutoSysMenu(true);
    EXPECT_TRUE(style.AutoDrag());
    EXPECT_TRUE(style.AutoSysMenu());
}

struct PointCase
{
    int x;
    int y;
    bool overflows;
};

void PrintTo(const PointCase &c, std::ostream *out)
{
    auto &os = *out;
    os << c.x << "," << c.y;
}

class ClsStyleShowSysMenu : public ::testing::TestWithParam<PointCase> {};

TEST_P(ClsStyleShowSysMenu, CoordinatesAreSixteenBit)
{
    QWidget w;
    w.show();
    clsStyle style;
    style.setClient(&w);
    const PointCase c = GetParam();
    if (c.overflows) {
        EXPECT_THROW(style.ShowSysMenu(c.x, c.y), std::overflow_error);
        // The range is checked even when there is no client, so an empty object throws too.
        EXPECT_THROW(clsStyle().ShowSysMenu(c.x, c.y), std::overflow_error);
    } else {
        EXPECT_NO_THROW(style.ShowSysMenu(c.x, c.y));
    }
}

// The range is that of a signed 16-bit number, -32768 to 32767. One step past either limit
// overflows, and one coordinate out of range is enough.
INSTANTIATE_TEST_SUITE_P(Points, ClsStyleShowSysMenu, ::testing::Values(
    PointCase{0, 0, false},
    PointCase{32767, -32768, false},
    PointCase{32768, 0, true},
    PointCase{0, -32769, true},
    PointCase{-40000, 40000, true}));
