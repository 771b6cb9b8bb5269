// The help page against the programs it tells of: every menu item it names
// is an item of ulvo95's main window that this build gives a window or an
// action, and every exit code of Scambo has its own row, none of them a code
// Scambo never returns.
#include "tests/ulvo95/shell/testinstallation.h"

#include "scambo/app/exitcodes.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using namespace ulvo;
using namespace ulvo::shell;

namespace {

constexpr char kSeparator[] = " › ";

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString caption(const QAction *action)
{
    return QString(action->text()).remove(QLatin1Char('&'));
}

// Every item of the menu bar by its path as the user reads it ("Menu ›
// Item"), with the item's control name.
void collect(const QList<QAction *> &actions, const QString &prefix, std::map<QString, QString> &paths)
{
    for (const QAction *action : actions) {
        if (action->isSeparator() || caption(action).isEmpty())
            continue;
        const QString path = prefix.isEmpty() ? caption(action) : prefix + QString::fromUtf8(kSeparator) + caption(action);
        paths[path] = action->objectName();
        if (action->menu())
            collect(action->menu()->actions(), path, paths);
    }
}

// What the page names: the menu paths of its spans, the codes of its rows
// and of its links, and the menu arrows it writes outside a span.
struct Named
{
    QStringList menus;
    std::vector<int> rows;
    std::set<int> links;
    int strayArrows = 0;
};

Named readPage(const QString &page)
{
    // What the page's comments say is for its writers, not its readers.
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString html = QString(page).remove(comment);
    Named named;
    static const QRegularExpression menu(QStringLiteral("<span class=\"menu\">([^<]*)</span>"));
    int inSpans = 0;
    for (auto it = menu.globalMatch(html); it.hasNext();) {
        const QString path = it.next().captured(1).simplified();
        named.menus << path;
        inSpans += int(path.count(QStringLiteral("›")));
    }
    named.strayArrows = int(html.count(QStringLiteral("›"))) - inSpans;
    static const QRegularExpression row(QStringLiteral("<tr id=\"codice-(\\d+)\">"));
    for (auto it = row.globalMatch(html); it.hasNext();)
        named.rows.push_back(it.next().captured(1).toInt());
    static const QRegularExpression link(QStringLiteral("href=\"#codice-(\\d+)\""));
    for (auto it = link.globalMatch(html); it.hasNext();)
        named.links.insert(it.next().captured(1).toInt());
    return named;
}

// What the page says that the programs do not bear out, one line each.
QStringList problems(const QString &html, const MDIFormMain &main, const std::vector<int> &codes)
{
    std::map<QString, QString> paths;
    collect(main.menuBar()->actions(), QString(), paths);
    const Named named = readPage(html);
    QStringList found;
    for (const QString &path : named.menus) {
        const auto item = paths.find(path);
        if (item == paths.end())
            found << QStringLiteral("menu item not in the menus: %1").arg(path);
        else if (!main.isAvailable(item->second))
            found << QStringLiteral("menu item %1 (%2) has no window or action in this build").arg(path, item->second);
    }
    if (named.strayArrows != 0)
        found << QStringLiteral("%1 menu arrows outside <span class=\"menu\">").arg(named.strayArrows);
    std::map<int, int> rows;
    for (int code : named.rows)
        ++rows[code];
    for (const auto &[code, times] : rows) {
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            found << QStringLiteral("exit code %1 is no code Scambo returns").arg(code);
        if (times > 1)
            found << QStringLiteral("exit code %1 has %2 rows").arg(code).arg(times);
    }
    for (int code : codes) {
        if (!rows.contains(code))
            found << QStringLiteral("exit code %1 has no row").arg(code);
    }
    for (int code : named.links) {
        if (!rows.contains(code))
            found << QStringLiteral("link to exit code %1, which has no row").arg(code);
    }
    return found;
}

// The main window as the program builds it, every concern registered.
class HelpTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_installation = std::make_unique<ulvotest::TestInstallation>();
        s_installation->openShared();
        shared().gUserLogin = QStringLiteral("Amministratore");
        s_main = std::make_unique<MDIFormMain>();
        RegisterMainWindowParts(*s_main);
        s_main->InitMenu();
    }
    static void TearDownTestSuite()
    {
        s_main.reset();
        s_installation.reset();
    }

    static QString page() { return readText(QStringLiteral(ULVO_SOURCE_DIR "/resources/help/index.html")); }

    static std::unique_ptr<ulvotest::TestInstallation> s_installation;
    static std::unique_ptr<MDIFormMain> s_main;
};

std::unique_ptr<ulvotest::TestInstallation> HelpTest::s_installation;
std::unique_ptr<MDIFormMain> HelpTest::s_main;

TEST_F(HelpTest, EveryMenuItemAndExitCodeItNamesExists)
{
    const QString html = page();
    ASSERT_FALSE(html.isEmpty());
    const QStringList found = problems(html, *s_main, scambo::AllExitCodes());
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    const Named named = readPage(html);
    EXPECT_GE(named.menus.size(), 60) << "the day's work names its menu items";
    EXPECT_EQ(named.rows.size(), scambo::AllExitCodes().size());
}

// The check finds what is not there: a code of no run, an item of no menu,
// an item no concern gives an action, a code without its row, a link to no
// row, a menu path written outside its mark.
TEST_F(HelpTest, TheCheckNamesWhatTheProgramsDoNotHave)
{
    const QString html = QStringLiteral(
        "<p><span class=\"menu\">Comunicazione › Chiusura giornata</span>, "
        "<span class=\"menu\">Comunicazione › Chiusura mensile</span>, "
        "<span class=\"menu\">? › Guida in linea...</span>, Rapporti › Subtotale reparto.</p>"
        "<table><tr id=\"codice-0\"><th>0</th></tr><tr id=\"codice-35\"><th>35</th></tr></table>"
        "<a href=\"#codice-36\">36</a>");
    MDIFormMain bare;  // no concern registered: its items do nothing
    bare.InitMenu();
    const QStringList onBare = problems(html, bare, {0, 1});
    EXPECT_TRUE(onBare.contains(QStringLiteral(
        "menu item Comunicazione › Chiusura giornata (mnuComunicazione(6)) has no window or action in this build")))
        << onBare.join(QLatin1Char('\n')).toStdString();

    const QStringList found = problems(html, *s_main, {0, 1});
    const QStringList expected{
        QStringLiteral("menu item not in the menus: Comunicazione › Chiusura mensile"),
        QStringLiteral("1 menu arrows outside <span class=\"menu\">"),
        QStringLiteral("exit code 35 is no code Scambo returns"),
        QStringLiteral("exit code 1 has no row"),
        QStringLiteral("link to exit code 36, which has no row"),
    };
    EXPECT_EQ(found, expected) << found.join(QLatin1Char('\n')).toStdString();
}

// The page an installation keeps is the page of the source tree.
TEST_F(HelpTest, TheBuildPutsThePageBesideThePrograms)
{
    EXPECT_EQ(readText(QStringLiteral(ULVO_BIN_DIR "/Help/index.html")), page());
}

} // namespace
