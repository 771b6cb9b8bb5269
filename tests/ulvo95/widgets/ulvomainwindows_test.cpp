// The main window's saved geometry, caption and control box, and the
// placement of child windows.
#include "tests/ulvo95/core/dbfixture.h"

#include "platform/clsstyle.h"
#include "platform/settingsstore.h"
#include "platform/units.h"
#include "ulvo95/core/multistoreapi.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace ulvo::test {
namespace {

// The settings section under which the window positions are kept.
const QString kWindows = QStringLiteral("Windows");

int px(int twips)
{
    return platform::twipsToPixels(twips);
}

class FormPosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Values left by an earlier test would hide the defaults, so the section is emptied first.
        platform::SettingsStore().removeSection(kWindows);
        // The object name is the prefix of the setting keys, as in "MDIFormMain_Width".
        m_window.setObjectName(QStringLiteral("MDIFormMain"));
    }
    static QString stored(const char *suffix)
    {
        return platform::SettingsStore().value(kWindows, QStringLiteral("MDIFormMain") + QLatin1String(suffix));
    }
    static void store(const char *suffix, int twips)
    {
        platform::SettingsStore s;
        s.setValue(kWindows, QStringLiteral("MDIFormMain") + QLatin1String(suffix), QString::number(twips));
        // The value is written out before LoadFormPos or SaveFormPos looks at the settings.
        s.sync();
    }
    QWidget m_window;
};

TEST_F(FormPosTest, MissingValuesTakeTheDefaultsAndAreWrittenBack)
{
    ulvo::LoadFormPos(&m_window);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The centring is worked out in twips and turned into pixels only at the end. On a screen 1024
    // pixels wide, at 15 twips to the pixel, it is (15360 - 9600) / 2 = 2880 twips, or 192 pixels.
    const int left = (platform::pixelsToTwips(screen.width()) - 9600) / 2;
    const int top = (platform::pixelsToTwips(screen.height()) - 7200) / 2;
    EXPECT_EQ(stored("_Width"), QStringLiteral("9600"));
    EXPECT_EQ(stored("_Height"), QStringLiteral("7200"));
    EXPECT_EQ(stored("_Left"), QString::number(left));
    EXPECT_EQ(stored("_Top"), QString::number(top));
    EXPECT_EQ(m_window.geometry().size(), QSize(px(9600), px(7200)));
    EXPECT_EQ(m_window.pos(), QPoint(px(left), px(top)));
}

TEST_F(FormPosTest, StoredValuesAreAppliedAndAZeroCountsAsMissing)
{
    store("_Width", 4500);
    store("_Height", 3000);
    // The zero left is replaced by a centred one, worked out from the stored width of 4500 and not
    // from the default of 9600. The stored top of 150 is kept.
    store("_Left", 0);
    store("_Top", 150);
    ulvo::LoadFormPos(&m_window);
    const int screenWidth = platform::pixelsToTwips(QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_EQ(m_window.size(), QSize(px(4500), px(3000)));
    EXPECT_EQ(stored("_Left"), QString::number((screenWidth - 4500) / 2));
    EXPECT_EQ(m_window.pos(), QPoint(px((screenWidth - 4500) / 2), px(150)));
}

TEST_F(FormPosTest, SaveStoresOnlyTheNormalState)
{
    m_window.resize(px(3000), px(1500));
    m_window.move(px(600), px(300));
    ulvo::SaveFormPos(&m_window);
    // The window holds whole pixels, so the expected value makes the same trip from twips to
    // pixels and back.
    EXPECT_EQ(stored("_Width").toInt(), platform::pixelsToTwips(px(3000)));
    EXPECT_EQ(stored("_Top").toInt(), platform::pixelsToTwips(px(300)));

    // This odd width marks the setting: if saving a maximized window wrote anything here, 1234
    // would be gone.
    store("_Width", 1234);
    m_window.setWindowState(Qt::WindowMaximized);
    ulvo::SaveFormPos(&m_window);
    EXPECT_EQ(stored("_Width"), QStringLiteral("1234"));
}

class CenterFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The main window takes ownership of the area, so the fixture does not delete it.
        m_main.setCentralWidget(m_area);
        m_main.resize(800, 600);
        // The client area gets its real size from the layout when the window is shown, and the
        // expected positions are worked out from that size.
        m_main.show();
    }
    QSize client() const { return m_area->viewport()->size(); }

    QMainWindow m_main;
    QMdiArea *m_area = new QMdiArea;
};

TEST_F(CenterFormTest, CentresAcrossAndPlacesDownByTheFactor)
{
    auto *child = new QWidget;
    QMdiSubWindow *sub = m_area->addSubWindow(child);
    ulvo::CenterForm(child, 3000, 1500, 0.6);
    EXPECT_EQ(sub->size(), QSize(px(3000), px(1500)));
    // A factor of 1 would centre the window and a smaller one moves it up. With 500 pixels of
    // height and a window of 100, 0.6 gives 400 * 0.6 / 2 = 120 instead of 200.
    EXPECT_EQ(sub->pos(), QPoint((client().width() - px(3000)) / 2,
                                 static_cast<int>((client().height() - px(1500)) * 0.6 / 2)));
}

TEST_F(CenterFormTest, AWindowLargerThanTheClientAreaStaysAtZero)
{
    auto *child = new QWidget;
    QMdiSubWindow *sub = m_area->addSubWindow(child);
    // At 15 twips to the pixel this is 2000 pixels, more than the 800 of the main window. Centring
    // would give negative positions, and these are held at 0.
    ulvo::CenterForm(child, 30000, 30000, 0.8);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
}

TEST_F(CenterFormTest, AWindowIsPlacedWhenItIsPutInTheClientArea)
{
    auto *child = new QWidget;
    // The child has no subwindow yet, so the size and position asked for must be remembered and
    // applied once it is in the area.
    ulvo::CenterForm(child, 3000, 1500, 0.6);
    QMdiSubWindow *sub = m_area->addSubWindow(child);
    sub->show();
    EXPECT_EQ(sub->size(), QSize(px(3000), px(1500)));
    EXPECT_EQ(sub->pos(), QPoint((client().width() - px(3000)) / 2,
                                 static_cast<int>((client().height() - px(1500)) * 0.6 / 2)));
}

class Stores : public MultiStoreApi
{
public:
    explicit Stores(int count) : m_count(count) {}
    int Count() const override { return m_count; }
    int Current() const override { return 2; }
    QString NameStore(int number) const override { return QStringLiteral("Negozio %1").arg(number); }

private:
    int m_count;
};

class SetMainCaptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_main.setWindowTitle(QStringLiteral("Ulvo 95"));
        for (int i = 0; i < 3; ++i) {
            auto *item = new QAction(&m_main);
            // The menu items are told apart by object name, with the index in brackets. The main
            // window owns them.
            item->setObjectName(QStringLiteral("mnuFile(%1)").arg(i));
            m_items[i] = item;
        }
    }
    bool itemsVisible(bool visible) const
    {
        // One item in the wrong state is enough for false, so the three must agree.
        for (const QAction *item : m_items) {
            if (item->isVisible() != visible)
                return false;
        }
        return true;
    }
    QMainWindow m_main;
    QAction *m_items[3] = {};
};

TEST_F(SetMainCaptionTest, MultiStoreShowsTheStoreOnceAndTheStoreItems)
{
    const Stores stores(3);
    ulvo::SetMainCaption(&m_main, stores);
    // The second call must not add the store's name to a caption that already has it.
    ulvo::SetMainCaption(&m_main, stores);
    EXPECT_EQ(m_main.windowTitle(), QStringLiteral("Ulvo 95 / Esercente: Negozio 2"));
    EXPECT_TRUE(itemsVisible(true));
}

TEST_F(SetMainCaptionTest, ASingleStoreShowsTheCaptionAlone)
{
    ulvo::SetMainCaption(&m_main, Stores(3));
    // Called without stores, it has to take the name off the caption again and hide the items that
    // the first call showed.
    ulvo::SetMainCaption(&m_main);
    EXPECT_EQ(m_main.windowTitle(), QStringLiteral("Ulvo 95"));
    EXPECT_TRUE(itemsVisible(false));
}

class SetHideButtonTest : public SharedDbTest
{
};

TEST_F(SetHideButtonTest, TheControlBoxFollowsTheOption)
{
    QMainWindow main;
    platform::clsStyle style;
    style.setClient(&main);
    // Hiding comes first, so the second pass proves that the control box returns when the option
    // is cleared.
    for (const int hide : {1, 0}) {
        run(QStringLiteral("UPDATE Opzioni SET bHideButton = %1").arg(hide));
        ulvo::SetHideButton(&main);
        EXPECT_EQ(style.ControlBox(), hide == 0);
    }
}

} // namespace
} // namespace ulvo::test
