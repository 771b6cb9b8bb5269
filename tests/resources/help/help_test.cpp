// The help page against the programs it tells of: every menu item it names
// is an item of ulvo95's main window that this build gives a window or an
// action, and every exit code of Scambo has its own row, none of them a code
// Scambo never returns.
#include "tests/ulvo95/shell/testinstallation.h"

#include "dbaccess/database.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/driversettings.h"
#include "scambo/app/exitcodes.h"
#include "scambo/import/importrun.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <set>

// What a check found, printed in words when a comparison fails, not as the
// numbers of its characters.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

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

// ---- The figures the page gives ---------------------------------------------

// What a unit measures, and how many of the measure's base one of it is.
struct Unit
{
    const char *measure;  // "s", "byte", "pagine"
    long long base;
};

const std::map<QString, Unit> &units()
{
    static const std::map<QString, Unit> known = {
        {QStringLiteral("secondo"), {"s", 1}},       {QStringLiteral("secondi"), {"s", 1}},
        {QStringLiteral("minuto"), {"s", 60}},       {QStringLiteral("minuti"), {"s", 60}},
        {QStringLiteral("ore"), {"s", 3600}},
        {QStringLiteral("giorno"), {"s", 86400}},    {QStringLiteral("giorni"), {"s", 86400}},
        {QStringLiteral("byte"), {"byte", 1}},       {QStringLiteral("KiB"), {"byte", 1LL << 10}},
        {QStringLiteral("MiB"), {"byte", 1LL << 20}}, {QStringLiteral("GiB"), {"byte", 1LL << 30}},
        {QStringLiteral("pagina"), {"pagine", 1}},   {QStringLiteral("pagine"), {"pagine", 1}},
    };
    return known;
}

// A quantity the programs fix: so many of a measure.
struct Quantity
{
    long long amount;
    const char *measure;
};

// The page as a reader reads it, with what its writers only see (comments)
// and a batch file's lines left out.
QString prose(QString html)
{
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pre(QStringLiteral("<pre>.*?</pre>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression style(QStringLiteral("<style>.*?</style>"), QRegularExpression::DotMatchesEverythingOption);
    return html.remove(comment).remove(pre).remove(style);
}

// Every figure the page gives with a unit, in words: one marked
// <span class="valore" data-valore="name">figure</span> unit must be, with
// its unit, the programs' quantity of that name; one with a unit and no mark
// is a figure nothing holds to the programs.
QStringList figureProblems(const QString &html, const std::map<QString, Quantity> &programs)
{
    QString text = prose(html);
    QStringList found;
    std::set<QString> given;
    static const QRegularExpression marked(QStringLiteral(
        "<span class=\"valore\" data-valore=\"([^\"]*)\">([^<]*)</span>((?:\\s|&nbsp;)*)([^\\s<.,;:)]*)"));
    for (auto it = marked.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const QString figure = m.captured(2).trimmed();
        const QString unitWord = m.captured(4);
        given.insert(name);
        const auto program = programs.find(name);
        if (program == programs.end()) {
            found << QStringLiteral("figure \"%1 %2\" is marked %3, a figure the programs do not fix")
                         .arg(figure, unitWord, name);
            continue;
        }
        bool isNumber = false;
        const long long amount = QString(figure).remove(QLatin1Char('.')).toLongLong(&isNumber);
        const auto unit = units().find(unitWord);
        if (!isNumber) {
            found << QStringLiteral("figure %1: \"%2\" is no whole number").arg(name, figure);
        } else if (unit == units().end()) {
            found << QStringLiteral("figure %1: \"%2\" is followed by \"%3\", which is no unit the check knows")
                         .arg(name, figure, unitWord);
        } else if (QLatin1String(unit->second.measure) != QLatin1String(program->second.measure)
                   || amount * unit->second.base != program->second.amount) {
            found << QStringLiteral("figure %1: the page says \"%2 %3\", which is %4 %5; the programs' is %6 %7")
                         .arg(name, figure, unitWord)
                         .arg(amount * unit->second.base)
                         .arg(QLatin1String(unit->second.measure))
                         .arg(program->second.amount)
                         .arg(QLatin1String(program->second.measure));
        }
    }
    for (const auto &[name, quantity] : programs) {
        if (!given.count(name))
            found << QStringLiteral("figure %1 is not given").arg(name);
    }
    text.remove(marked);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    text.replace(tag, QStringLiteral(" ")).replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    static const QRegularExpression figure(QStringLiteral("(?<![\\w./-])(\\d[\\d.,]*)\\s+(\\w+)"));
    for (auto it = figure.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (units().count(m.captured(2)))
            found << QStringLiteral("figure \"%1 %2\" is not marked as the programs' own").arg(m.captured(1), m.captured(2));
    }
    return found;
}

// ---- The texts quoted beside a window ---------------------------------------

// What a window shows as captions: its title, buttons, labels, group boxes,
// tabs and the items of its lists, as a reader reads them.
std::set<QString> captionsOf(const QWidget *window)
{
    std::set<QString> captions{plain(window->windowTitle())};
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        captions.insert(plain(button->text()));
    for (const QLabel *label : window->findChildren<QLabel *>())
        captions.insert(plain(label->text()));
    for (const QGroupBox *box : window->findChildren<QGroupBox *>())
        captions.insert(plain(box->title()));
    for (const QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            captions.insert(plain(tabs->tabText(i)));
    }
    for (const QComboBox *list : window->findChildren<QComboBox *>()) {
        for (int i = 0; i < list->count(); ++i)
            captions.insert(plain(list->itemText(i)));
    }
    captions.erase(QString());
    return captions;
}

// A quote that follows a menu item in one sentence speaks of the window the
// item opens: a caption quoted there is a caption of that window, never one
// of another window the page names. windowOf gives the window an item opens
// (none: the item opens no window) and captions what a window shows.
QStringList placeProblems(const QString &html, const std::function<QString(const QString &path)> &windowOf,
                          const std::function<std::set<QString>(const QString &window)> &captions)
{
    QString text = prose(html);
    static const QRegularExpression italic(QStringLiteral("\"[^\"<]*<i>[^\"]*\""));
    text.remove(italic);
    // The menu items stand as one mark each, so that their "..." ends no sentence.
    static const QRegularExpression menu(QStringLiteral("<span class=\"menu\">([^<]*)</span>"));
    QStringList items;
    for (auto it = menu.globalMatch(text); it.hasNext();)
        items << it.next().captured(1).simplified();
    qsizetype index = 0;
    text.replace(menu, QStringLiteral("\x01"));
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    text.remove(tag);
    // And the quotes as one mark each, so that a "..." in one ends no sentence.
    static const QRegularExpression quote(QStringLiteral("\"([^\"]+)\""));
    QStringList quotes;
    for (auto it = quote.globalMatch(text); it.hasNext();)
        quotes << plain(it.next().captured(1));
    qsizetype quoteIndex = 0;
    text.replace(quote, QStringLiteral("\x02"));
    struct Said
    {
        QString item;
        QString quote;
    };
    std::vector<Said> beside;
    std::set<QString> windows;
    static const QRegularExpression sentence(QStringLiteral("[^.!?]+(?:[.!?]+|$)"));
    for (auto s = sentence.globalMatch(text); s.hasNext();) {
        QString item;
        for (const QChar c : s.next().captured(0)) {
            if (c == QLatin1Char('\x01')) {
                item = items.value(index++);
                if (const QString window = windowOf(item); !window.isEmpty())
                    windows.insert(window);
            } else if (c == QLatin1Char('\x02')) {
                const QString quoted = quotes.value(quoteIndex++);
                if (!item.isEmpty())
                    beside.push_back({item, quoted});
            }
        }
    }
    std::map<QString, std::set<QString>> shown;
    for (const QString &window : windows)
        shown[window] = captions(window);
    QStringList found;
    for (const Said &said : beside) {
        const QString window = windowOf(said.item);
        if (window.isEmpty() || shown[window].count(said.quote))
            continue;
        for (const auto &[other, its] : shown) {
            if (its.count(said.quote)) {
                found << QStringLiteral("\"%1\" is quoted beside %2 (%3), but it is a caption of %4")
                             .arg(said.quote, said.item, window, other);
                break;
            }
        }
    }
    return found;
}

// ---- The keys named beside a menu item --------------------------------------

// A key written beside a menu item, "(Ctrl+T)", that is not that item's key,
// in words.
QStringList keyProblems(const QString &html, const MDIFormMain &main, int *named = nullptr)
{
    std::map<QString, QString> paths;
    collect(main.menuBar()->actions(), QString(), paths);
    static const QRegularExpression keyed(
        QStringLiteral("<span class=\"menu\">([^<]*)</span>\\s*\\((Ctrl\\+[^)]+|F\\d+)\\)"));
    QStringList found;
    int keys = 0;
    for (auto it = keyed.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++keys;
        const QString path = m.captured(1).simplified();
        const QAction *item = paths.count(path) ? main.menuItem(paths[path]) : nullptr;
        if (!item) {
            found << QStringLiteral("key %1 is named beside %2, which is no menu item").arg(m.captured(2), path);
            continue;
        }
        const QString key = item->shortcut().toString(QKeySequence::PortableText);
        if (key != m.captured(2))
            found << QStringLiteral("key %1 is named beside %2, whose key is %3")
                         .arg(m.captured(2), path, key.isEmpty() ? QStringLiteral("none") : key);
    }
    if (named)
        *named = keys;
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

// The quantities the programs fix that the page gives, by the name of its mark.
std::map<QString, Quantity> programFigures()
{
    rq740ol::DriverSettings::SetDriverTimeout(std::nullopt);
    return {
        {QStringLiteral("pagine-domanda"), {reports::kAskAbovePages, "pagine"}},
        {QStringLiteral("minuti-driver"),
         {std::chrono::duration_cast<std::chrono::seconds>(rq740ol::DriverSettings::DriverTimeout()).count(), "s"}},
        {QStringLiteral("secondi-attesa"), {Database::kBusyTimeoutMs / 1000, "s"}},
        {QStringLiteral("riga-importazione"), {scambo::import::importframe::kLongestLine, "byte"}},
    };
}

// Every figure the page gives with its unit is the programs' own, and marked
// so: <span class="valore" data-valore="name">figure</span> unit.
TEST_F(HelpTest, TheFiguresItGivesAreThePrograms)
{
    const QStringList found = figureProblems(page(), programFigures());
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The check finds a wrong figure, a wrong unit beside a right figure, a
// figure with no unit, a mark of no figure of the programs, and figures with
// a unit left unmarked, and says each in words.
TEST_F(HelpTest, TheFigureCheckNamesAWrongFigureUnitOrMark)
{
    const std::map<QString, Quantity> programs = {
        {QStringLiteral("minuti-driver"), {1800, "s"}},
        {QStringLiteral("pagine-domanda"), {500, "pagine"}},
        {QStringLiteral("secondi-attesa"), {5, "s"}},
        {QStringLiteral("riga-importazione"), {16LL << 20, "byte"}},
    };
    const QString right = QStringLiteral(
        "<p>Fermato dopo <span class=\"valore\" data-valore=\"minuti-driver\">30</span> minuti; più di "
        "<span class=\"valore\" data-valore=\"pagine-domanda\">500</span> pagine; l'attesa di "
        "<span class=\"valore\" data-valore=\"secondi-attesa\">5</span> secondi; una riga di più di "
        "<span class=\"valore\" data-valore=\"riga-importazione\">16</span> MiB. Il codice 78, "
        "01/12/2026, Ulvo 95.</p><pre>sleep 5 secondi</pre><!-- 3 minuti -->");
    EXPECT_EQ(figureProblems(right, programs), QStringList());

    const QString wrong = QStringLiteral(
        "<p>Fermato dopo <span class=\"valore\" data-valore=\"minuti-driver\">30</span> secondi; più di "
        "<span class=\"valore\" data-valore=\"pagine-domanda\">5.000</span> pagine; l'attesa di "
        "<span class=\"valore\" data-valore=\"secondi-attesa\">5</span>; "
        "<span class=\"valore\" data-valore=\"giorni-log\">90</span> giorni; "
        "una riga di più di 16 MiB, per 5 secondi.</p>");
    const QStringList expected{
        QStringLiteral("figure minuti-driver: the page says \"30 secondi\", which is 30 s; the programs' is 1800 s"),
        QStringLiteral("figure pagine-domanda: the page says \"5.000 pagine\", which is 5000 pagine; the programs' is "
                       "500 pagine"),
        QStringLiteral("figure secondi-attesa: \"5\" is followed by \"\", which is no unit the check knows"),
        QStringLiteral("figure \"90 giorni\" is marked giorni-log, a figure the programs do not fix"),
        QStringLiteral("figure riga-importazione is not given"),
        QStringLiteral("figure \"16 MiB\" is not marked as the programs' own"),
        QStringLiteral("figure \"5 secondi\" is not marked as the programs' own"),
    };
    EXPECT_EQ(figureProblems(wrong, programs), expected) << figureProblems(wrong, programs).join(QLatin1Char('\n')).toStdString();
}

// A key the page names beside a menu item, "(Ctrl+T)", is that item's key.
TEST_F(HelpTest, TheKeysItNamesBesideAMenuItemAreTheItems)
{
    int keys = 0;
    const QStringList found = keyProblems(page(), *s_main, &keys);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(keys, 2);
}

// The key check says in words which key the page names wrongly, and beside
// what.
TEST_F(HelpTest, TheKeyCheckNamesAWrongKeyInWords)
{
    std::map<QString, QString> paths;
    collect(s_main->menuBar()->actions(), QString(), paths);
    QString path;
    QString key;
    for (const auto &[itemPath, name] : paths) {
        key = s_main->menuItem(name)->shortcut().toString(QKeySequence::PortableText);
        if (key.startsWith(QLatin1String("Ctrl+"))) {
            path = itemPath;
            break;
        }
    }
    ASSERT_FALSE(path.isEmpty()) << "an item with a Ctrl key";
    const QString html = QStringLiteral("<p><span class=\"menu\">%1</span> (Ctrl+Y), "
                                        "<span class=\"menu\">File › Chiusura mensile</span> (F12)</p>")
                             .arg(path);
    EXPECT_EQ(keyProblems(html, *s_main),
              (QStringList{QStringLiteral("key Ctrl+Y is named beside %1, whose key is %2").arg(path, key),
                           QStringLiteral("key F12 is named beside File › Chiusura mensile, which is no menu item")}));
}

// Opens each window the page quotes a caption beside, once, and reads its
// captions; a dialog it asks first is closed unanswered.
class WindowCaptions
{
public:
    explicit WindowCaptions(MDIFormMain &main) : m_main(main) {}
    QString windowOf(const QString &path) const
    {
        const auto item = paths().find(path);
        return item == paths().end() ? QString() : m_main.itemWindow(item->second);
    }
    std::set<QString> captions(const QString &window)
    {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(0);
        QWidget *shown = m_main.showChild(window);
        closer.stop();
        if (!shown)
            return {};
        std::set<QString> seen = captionsOf(shown);
        if (auto *frame = qobject_cast<QMdiSubWindow *>(shown->parentWidget()))
            frame->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return seen;
    }

private:
    const std::map<QString, QString> &paths() const
    {
        if (m_paths.empty())
            collect(m_main.menuBar()->actions(), QString(), m_paths);
        return m_paths;
    }
    MDIFormMain &m_main;
    mutable std::map<QString, QString> m_paths;
};

// A caption quoted beside a menu item is a caption of the window that item
// opens.
TEST_F(HelpTest, ACaptionQuotedBesideAWindowIsThatWindows)
{
    WindowCaptions windows(*s_main);
    const QStringList found = placeProblems(
        page(), [&](const QString &path) { return windows.windowOf(path); },
        [&](const QString &window) { return windows.captions(window); });
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The check finds a real caption of one window quoted beside another; a
// caption quoted in a sentence of its own, or beside its own window, passes.
TEST_F(HelpTest, ThePlaceCheckNamesACaptionQuotedBesideAnotherWindow)
{
    const std::map<QString, std::set<QString>> shows = {
        {QStringLiteral("frmOpzioni"), {QStringLiteral("Gestione esercente"), QStringLiteral("Esegui")}},
        {QStringLiteral("frmLogTrasm"), {QStringLiteral("Report"), QStringLiteral("Svuota")}},
    };
    const std::map<QString, QString> opens = {
        {QStringLiteral("Strumenti › Opzioni..."), QStringLiteral("frmOpzioni")},
        {QStringLiteral("Strumenti › Log trasmissioni..."), QStringLiteral("frmLogTrasm")},
    };
    const QString html = QStringLiteral(
        "<p>In <span class=\"menu\">Strumenti › Opzioni...</span>, \"Gestione esercente\": premere \"Esegui\". "
        "<span class=\"menu\">Strumenti › Log trasmissioni...</span> mostra gli invii; \"Gestione esercente\" "
        "li stampa, \"Svuota\" li cancella. Un'altra frase cita \"Report\".</p>");
    const QStringList found = placeProblems(
        html, [&](const QString &path) { return opens.count(path) ? opens.at(path) : QString(); },
        [&](const QString &window) { return shows.at(window); });
    EXPECT_EQ(found, QStringList{QStringLiteral("\"Gestione esercente\" is quoted beside Strumenti › Log "
                                                "trasmissioni... (frmLogTrasm), but it is a caption of frmOpzioni")});
}

// The page an installation keeps is the page of the source tree.
TEST_F(HelpTest, TheBuildPutsThePageBesideThePrograms)
{
    EXPECT_EQ(readText(QStringLiteral(ULVO_BIN_DIR "/Help/index.html")), page());
}

} // namespace
