// "? > Guida in linea...": the installation's help page handed to the
// desktop's opener, and where the page is said whenever no window shows it.
#include "messagescript.h"
#include "tests/support/standinopener.h"

#include "platform/pageopener.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mdiformmain.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::shell;
using namespace ulvo::strings::mainwindow;
using test::StandInOpener;

namespace {

struct HelpCase
{
    const char *name;
    const char *opener;  // the stand-in xdg-open's body; nullptr: none on PATH
    int text;            // the message's text; 0: none
    int reason;          // the reason inside kStrHelpNotShown; 0: none
    const char *value;   // the reason's value after the opener, if any
};

void PrintTo(const HelpCase &c, std::ostream *os)
{
    *os << c.name;
}

class HelpMenuTest : public ::testing::Test
{
protected:
    HelpMenuTest()
    {
        // The installation's page is the build's, in a folder with blanks.
        EXPECT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Ulvo 95/Help")));
        EXPECT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin")));
        page = QDir(root.path()).filePath(QStringLiteral("Ulvo 95/Help/index.html"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(ULVO_BIN_DIR "/Help/index.html"), page));
        installation = shared().gUlvo95D;
        shared().gUlvo95D = QDir(root.path()).filePath(QStringLiteral("Ulvo 95"));
    }
    ~HelpMenuTest() override { shared().gUlvo95D = installation; }

    QString bin() const { return QDir(root.path()).filePath(QStringLiteral("bin")); }

    // Chooses the item as the menu does and waits for the opener to end;
    // the message boxes shown meanwhile are answered and kept.
    QStringList chooseHelp(MDIFormMain &main)
    {
        ulvotest::MessageScript boxes;
        auto *helpOpener = main.findChild<platform::PageOpener *>(QStringLiteral("helpOpener"));
        EXPECT_NE(helpOpener, nullptr);
        bool ended = false;
        QEventLoop loop;
        QObject::connect(helpOpener, &platform::PageOpener::ended, &loop, [&] {
            ended = true;
            loop.quit();
        });
        main.menuItem(QStringLiteral("mnuHelp(0)"))->trigger();
        if (!ended) {
            // A stand-in that never ends fails the test rather than hanging it.
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(ended);
        return boxes.texts;
    }

    QTemporaryDir root;
    QString page;
    QString installation;
};

class HelpCaseTest : public HelpMenuTest, public ::testing::WithParamInterface<HelpCase>
{
};

TEST_P(HelpCaseTest, SaysWhereTheHelpIsWhenNoWindowShowsIt)
{
    const HelpCase &c = GetParam();
    const StandInOpener standIn(bin(), c.opener ? StandInOpener::Path::First : StandInOpener::Path::Alone);
    if (c.opener)
        standIn.write(c.opener);
    MDIFormMain main;
    const QStringList said = chooseHelp(main);
    if (c.text == 0) {
        EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
        return;
    }
    QString expected = LoadResString(c.text).arg(page);
    if (c.reason) {
        QString reason = LoadResString(c.reason).arg(standIn.program());
        if (c.value)
            reason = reason.arg(QLatin1String(c.value));
        expected = LoadResString(c.text).arg(page, reason);
    }
    EXPECT_EQ(said, QStringList{expected});
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, HelpCaseTest,
    ::testing::Values(
        HelpCase{"NoOpenerAtAll", nullptr, kStrHelpNoOpener, 0, nullptr},
        // xdg-utils without a browser: it says so on its error output and ends with 3.
        HelpCase{"OpenerWithoutBrowser", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n",
                 kStrHelpNotShown, kStrHelpOpenerFailed, "3"},
        // Only a text browser: with no terminal it writes the page out.
        HelpCase{"TextBrowserOnly", "sed -e 's/<[^>]*>//g' \"$1\"\n", kStrHelpNotShown, kStrHelpAsText, nullptr},
        HelpCase{"OpenerKilled", "kill -9 $$\n", kStrHelpNotShown, kStrHelpOpenerKilled, nullptr},
        // A browser window: whatever it says is no page, and nothing is shown.
        HelpCase{"BrowserWindow", "echo \"Apertura in una sessione esistente del browser.\"\n", 0, 0, nullptr}),
    [](const ::testing::TestParamInfo<HelpCase> &param) { return std::string(param.param.name); });

// The opener is given the installation's page itself.
TEST_F(HelpMenuTest, TheOpenerGetsTheInstallationsPage)
{
    const StandInOpener standIn(bin());
    standIn.write("echo \"$1\" > \"$(dirname \"$0\")/opened\"\n");
    MDIFormMain main;
    EXPECT_TRUE(chooseHelp(main).isEmpty());
    QFile opened(QDir(bin()).filePath(QStringLiteral("opened")));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()), page + QLatin1Char('\n'));
}

TEST_F(HelpMenuTest, AnInstallationWithoutHelpSaysSo)
{
    ASSERT_TRUE(QFile::remove(page));
    const StandInOpener standIn(bin());
    standIn.write("exit 0\n");
    MDIFormMain main;
    ulvotest::MessageScript boxes;
    main.menuItem(QStringLiteral("mnuHelp(0)"))->trigger();
    EXPECT_EQ(boxes.texts, QStringList{LoadResString(kStrHelpMissing)});
}

} // namespace
