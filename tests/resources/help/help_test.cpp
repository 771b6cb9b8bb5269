// The help page against the programs it tells of: every menu item it names
// is an item of ulvo95's main window that this build gives a window or an
// action, and every exit code of Scambo has its own row, none of them a code
// Scambo never returns.
#include "tests/ulvo95/shell/testinstallation.h"

#include "resources/strings/stringtable.h"
#include "rq740ol/driversettings.h"
#include "scambo/app/exitcodes.h"
#include "ulvo95/reports/reportcontrol.h"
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
#include <chrono>
#include <map>
#include <memory>
#include <set>

using namespace ulvo;
using namespace ulvo::shell;
using ulvo::LoadResString;
using ulvo::ResStringNumbers;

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

// ---- The texts the page quotes ----------------------------------------------

// A text with places that stand for any text: a character, or -1 for such a place.
using Pattern = std::vector<int>;

Pattern patternOf(const QString &text, const QRegularExpression &anyText)
{
    Pattern p;
    qsizetype from = 0;
    for (auto it = anyText.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (qsizetype i = from; i < m.capturedStart(); ++i)
            p.push_back(text.at(i).unicode());
        p.push_back(-1);
        from = m.capturedEnd();
    }
    for (qsizetype i = from; i < text.size(); ++i)
        p.push_back(text.at(i).unicode());
    return p;
}

// The fewest characters of quote's own text that one of text's places must
// stand for, for one text to match both patterns; -1 when none can.
int placedIn(const Pattern &quote, const Pattern &text)
{
    constexpr int kNever = 1 << 20;
    const std::size_t n = quote.size();
    const std::size_t m = text.size();
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1, kNever));
    cost[n][m] = 0;
    for (std::size_t i = n + 1; i-- > 0;) {
        for (std::size_t j = m + 1; j-- > 0;) {
            if (i == n && j == m)
                continue;
            int best = kNever;
            if (i < n && quote[i] < 0) {
                best = std::min(best, cost[i + 1][j]);
                if (j < m)
                    best = std::min(best, cost[i][j + 1]);
            }
            if (j < m && text[j] < 0) {
                best = std::min(best, cost[i][j + 1]);
                if (i < n)
                    best = std::min(best, cost[i + 1][j] + (quote[i] < 0 ? 0 : 1));
            }
            if (i < n && j < m && quote[i] >= 0 && quote[i] == text[j])
                best = std::min(best, cost[i + 1][j + 1]);
            cost[i][j] = best;
        }
    }
    return cost[0][0] >= kNever ? -1 : cost[0][0];
}

QString plain(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.simplified();
}

// What the page shows between double quotes, as a reader reads it: not the
// lines of a batch file, nor a file name whose part in italics stands for
// any name.
QStringList quotedTexts(QString html)
{
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pre(QStringLiteral("<pre>.*?</pre>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression italic(QStringLiteral("\"[^\"<]*<i>[^\"]*\""));
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    html.remove(comment).remove(pre).remove(italic).remove(tag);
    html.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    QStringList quoted;
    static const QRegularExpression quote(QStringLiteral("\"([^\"]+)\""));
    for (auto it = quote.globalMatch(html); it.hasNext();)
        quoted << it.next().captured(1).simplified();
    return quoted;
}

// The quoted texts that are no text of the programs' table. A "..." in a
// quote stands for what the page leaves out, a "%1" of the table for what
// the program puts in; a quote may be a part of a longer text.
QStringList notThePrograms(const QStringList &quoted)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    static const QRegularExpression ellipsis(QStringLiteral("\\.\\.\\.|\u2026"));
    std::vector<QString> texts;
    std::vector<Pattern> patterns;
    for (const int number : ResStringNumbers()) {
        texts.push_back(plain(LoadResString(number)));
        patterns.push_back(patternOf(texts.back(), placeholder));
    }
    QStringList missing;
    for (const QString &q : quoted) {
        const bool asWritten = std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.contains(q); });
        if (asWritten)
            continue;
        // A blank beside a "..." belongs to what is left out.
        Pattern part{-1};
        const Pattern quote = patternOf(q, ellipsis);
        for (std::size_t i = 0; i < quote.size(); ++i) {
            const bool besideAGap = (i > 0 && quote[i - 1] < 0) || (i + 1 < quote.size() && quote[i + 1] < 0);
            if (!(quote[i] == ' ' && besideAGap))
                part.push_back(quote[i]);
        }
        part.push_back(-1);
        // What the program puts in is a number, a name: a small part of the
        // quote, never most of it (a text that is all "%1: %2" says nothing).
        const auto own = std::count_if(part.cbegin(), part.cend(), [](int c) { return c >= 0; });
        const bool found = std::any_of(patterns.cbegin(), patterns.cend(), [&](const Pattern &t) {
            const int placed = placedIn(part, t);
            return placed >= 0 && placed * 4 <= own;
        });
        if (!found)
            missing << q;
    }
    return missing;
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

// "I testi tra virgolette sono quelli che i programmi mostrano": every text
// the page quotes is one of the programs' texts, or a part of one.
TEST_F(HelpTest, EveryTextItQuotesIsTheProgramsOwn)
{
    const QStringList quoted = quotedTexts(page());
    EXPECT_GE(quoted.size(), 40);
    const QStringList missing = notThePrograms(quoted);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// The check knows a text of the programs with what they put in it, a part
// of one and a text of none.
TEST_F(HelpTest, TheQuoteCheckNamesWhatNoProgramShows)
{
    const QStringList quoted = quotedTexts(QStringLiteral(
        "<p>\"Tutti i totali verranno cancellati\", \"La macchina n. 2 conserva ancora quelle vendite?\", "
        "\"La risposta data (Sì: ...) non torna con le cifre lette\", \"Chiusura mensile completata\", "
        "\"<i>nome</i> Errori.txt\"</p><pre>echo \"codice\"</pre>"));
    EXPECT_EQ(quoted.size(), 4);
    EXPECT_EQ(notThePrograms(quoted), QStringList{QStringLiteral("Chiusura mensile completata")});
}

// The figures the page gives are the programs' own: <span class="valore"
// data-valore="name">figure</span>.
TEST_F(HelpTest, TheFiguresItGivesAreThePrograms)
{
    rq740ol::DriverSettings::SetDriverTimeout(std::nullopt);
    const std::map<QString, long long> programs = {
        {QStringLiteral("pagine-domanda"), reports::kAskAbovePages},
        {QStringLiteral("minuti-driver"),
         std::chrono::duration_cast<std::chrono::minutes>(rq740ol::DriverSettings::DriverTimeout()).count()},
    };
    static const QRegularExpression figure(
        QStringLiteral("<span class=\"valore\" data-valore=\"([^\"]+)\">([\\d.]+)</span>"));
    std::map<QString, int> given;
    for (auto it = figure.globalMatch(page()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++given[m.captured(1)];
        const auto program = programs.find(m.captured(1));
        ASSERT_NE(program, programs.end()) << m.captured(1).toStdString();
        EXPECT_EQ(QString(m.captured(2)).remove(QLatin1Char('.')).toLongLong(), program->second) << m.captured(1).toStdString();
    }
    for (const auto &[name, value] : programs)
        EXPECT_TRUE(given.count(name)) << name.toStdString() << " is not given";
}

// A key the page names beside a menu item, "(Ctrl+T)", is that item's key.
TEST_F(HelpTest, TheKeysItNamesBesideAMenuItemAreTheItems)
{
    std::map<QString, QString> paths;
    collect(s_main->menuBar()->actions(), QString(), paths);
    static const QRegularExpression keyed(
        QStringLiteral("<span class=\"menu\">([^<]*)</span>\\s*\\((Ctrl\\+[^)]+|F\\d+)\\)"));
    int keys = 0;
    for (auto it = keyed.globalMatch(page()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++keys;
        const QAction *item = s_main->menuItem(paths[m.captured(1).simplified()]);
        ASSERT_NE(item, nullptr) << m.captured(1).toStdString();
        EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText), m.captured(2)) << m.captured(1).toStdString();
    }
    EXPECT_GE(keys, 2);
}

// The page an installation keeps is the page of the source tree.
TEST_F(HelpTest, TheBuildPutsThePageBesideThePrograms)
{
    EXPECT_EQ(readText(QStringLiteral(ULVO_BIN_DIR "/Help/index.html")), page());
}

} // namespace
