// The help engine's stand-in: what the desktop's opener did with the page,
// told once it has ended, with stand-in openers on PATH.
#include "platform/pageopener.h"

#include "tests/support/standinopener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using platform::PageOpener;
using platform::PageOutcome;
using test::StandInOpener;

namespace {

// A page as the help is written: its title repeated as its first heading.
constexpr char kPage[] = "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
                         "<title>Ulvo 95 -   Guida &amp; aiuto</title>\n</head>\n<body>\n"
                         "<h1>Ulvo 95 - Guida &amp; aiuto</h1>\n<p>La giornata in negozio.</p>\n</body>\n</html>\n";

class PageOpenerTest : public ::testing::Test
{
protected:
    PageOpenerTest()
    {
        EXPECT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin")));
        EXPECT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Ulvo 95/Help")));
        page = QDir(root.path()).filePath(QStringLiteral("Ulvo 95/Help/index.html"));
        QFile file(page);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPage);
    }

    QString bin() const { return QDir(root.path()).filePath(QStringLiteral("bin")); }

    // The outcome told for the page, waited for as the event it is.
    std::optional<PageOutcome> openAndWait()
    {
        PageOpener opener;
        std::optional<PageOutcome> told;
        int times = 0;
        QEventLoop loop;
        QObject::connect(&opener, &PageOpener::ended, &loop, [&](const PageOutcome &outcome) {
            told = outcome;
            ++times;
            loop.quit();
        });
        opener.open(page);
        if (!told) {
            // A stand-in that never ends fails the test rather than hanging it.
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_LE(times, 1);
        return told;
    }

    QTemporaryDir root;
    QString page;
};

struct OpenerCase
{
    const char *name;
    const char *script;  // the stand-in xdg-open's body; "$1" is the page
    PageOutcome::Is is;
    int exitCode;
};

void PrintTo(const OpenerCase &c, std::ostream *os)
{
    *os << c.name;
}

class OpenerCaseTest : public PageOpenerTest, public ::testing::WithParamInterface<OpenerCase>
{
};

TEST_P(OpenerCaseTest, TellsWhetherThePageCanHaveBeenShown)
{
    const StandInOpener standIn(bin());
    standIn.write(GetParam().script);
    const std::optional<PageOutcome> outcome = openAndWait();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->is, GetParam().is);
    EXPECT_EQ(outcome->exitCode, GetParam().exitCode);
    EXPECT_EQ(outcome->page, page);
    EXPECT_EQ(outcome->opener, standIn.program());
}

INSTANTIATE_TEST_SUITE_P(
    Openers, OpenerCaseTest,
    ::testing::Values(
        // xdg-utils with no browser to start.
        OpenerCase{"NoBrowser", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n",
                   PageOutcome::Is::Failed, 3},
        OpenerCase{"BrowserFailed", "exit 4\n", PageOutcome::Is::Failed, 4},
        OpenerCase{"Killed", "kill -9 $$\n", PageOutcome::Is::Failed, -1},
        // A text browser with no terminal writes the page out, its blanks its own.
        OpenerCase{"TextBrowser", "echo\nsed -e 's/<[^>]*>//g' -e 's/&amp;/\\&/g' -e 's/ - /  -  /' \"$1\"\n",
                   PageOutcome::Is::AsText, 0},
        // A browser window: whatever it says on its output is not the page.
        OpenerCase{"Window", "echo \"Opening in existing browser session.\"\necho \"$1\" >&2\n",
                   PageOutcome::Is::Shown, 0},
        OpenerCase{"Silent", "exit 0\n", PageOutcome::Is::Shown, 0}),
    [](const ::testing::TestParamInfo<OpenerCase> &param) { return std::string(param.param.name); });

TEST_F(PageOpenerTest, TheOpenerIsGivenThePageInItsFolderWithNoInput)
{
    const StandInOpener standIn(bin());
    standIn.write("{ pwd; echo \"$1\"; cat; } > \"$(dirname \"$0\")/seen\"\n");
    const std::optional<PageOutcome> outcome = openAndWait();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->shown());
    QFile seen(QDir(bin()).filePath(QStringLiteral("seen")));
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(seen.readAll()),
              QFileInfo(page).absolutePath() + QLatin1Char('\n') + page + QLatin1Char('\n'));
}

TEST_F(PageOpenerTest, NoOpenerOnPathIsToldAtOnce)
{
    const StandInOpener none(bin(), StandInOpener::Path::Alone);
    PageOpener opener;
    std::optional<PageOutcome> told;
    QObject::connect(&opener, &PageOpener::ended, [&](const PageOutcome &outcome) { told = outcome; });
    opener.open(page);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->is, PageOutcome::Is::NoOpener);
    EXPECT_TRUE(told->opener.isEmpty());
}

// A page with no title cannot be recognised on the output: only the
// opener's status counts.
TEST_F(PageOpenerTest, APageWithoutTitleIsJudgedByTheStatusAlone)
{
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><h1>Guida</h1></body></html>\n");
    file.close();
    const StandInOpener standIn(bin());
    standIn.write("cat \"$1\"\n");
    const std::optional<PageOutcome> outcome = openAndWait();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->shown());
}

// Ending the program does not wait for a browser window to close: the
// opener still running is ended with the object, and tells nothing.
TEST_F(PageOpenerTest, AnOpenerStillRunningEndsWithTheObject)
{
    const StandInOpener standIn(bin());
    standIn.write("exec sleep 600\n");
    int told = 0;
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    {
        PageOpener opener;
        QObject::connect(&opener, &PageOpener::ended, [&told] { ++told; });
        opener.open(page);
    }
    EXPECT_FALSE(deadline.hasExpired()) << "the object waited for the opener";
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
}

} // namespace
