// The main window's "Chiusura giornata" on a store of simulated scales, its
// boxes answered by the test as a person would: which answers each box
// offers, what it says and with which icon, and every sale stored once
// against the simulator's book, nothing owed at the end.
#include "closingfixture.h"
#include "tests/ulvo95/shell/messagescript.h"

#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/widgets/messageboxnotifier.h"

#include <QAction>

#include <gtest/gtest.h>

#include <optional>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::ClosingFixture;
using Button = QMessageBox::StandardButton;

class ClosingWindowTest : public ClosingFixture
{
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        if (HasFatalFailure())
            return;
        shared().gUserLogin = QStringLiteral("Amministratore");
        shared().gPriceFactor = 100;
        shared().gValutaRif = CurrencyCode::Euro;
        main.emplace();
        boxes.emplace(&*main);
        Notifier::install(&*boxes);
        shell::RegisterMainWindowParts(*main);
        main->Form_Load();
        main->show();
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        script.reset();
        boxes.reset();
        main.reset();
        setClock({});
        ClosingFixture::TearDown();
    }

    // Chiusura giornata from the menu, its boxes answered in turn (Yes, or
    // OK, beyond them); what they said stays in script.
    void CloseByWindow(std::initializer_list<Button> answers)
    {
        script.emplace(answers);
        QAction *item = main->menuItem(QStringLiteral("mnuComunicazione(6)"));
        ASSERT_NE(item, nullptr);
        item->trigger();
    }
    // The box of the script that says text; -1 when none does.
    int BoxSaying(const QString &text) const
    {
        for (qsizetype i = 0; i < script->texts.size(); ++i) {
            if (script->texts[i].contains(text))
                return int(i);
        }
        return -1;
    }
    QString Said() const { return script->texts.join(QStringLiteral("\n---\n")); }
    // The product rows stored under the hour of at, and the KL sales value
    // stored under its day, as the day's export reads them.
    static double RowsAt(const QDateTime &at)
    {
        return Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Plu WHERE IdData LIKE '%1%'")
                       .arg(at.toString(QStringLiteral("yyyy-MM-dd HH:"))));
    }
    static double KlValueOf(const QDate &day)
    {
        return Sum(QStringLiteral("SELECT TOTAL(p.SalesValue) FROM Total_Plu p JOIN Total_Chiusura j ON j.IdData = p.IdData "
                                  "WHERE j.CodGroupScale = 0 AND p.IdData LIKE '%1%'")
                       .arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
    }

    std::optional<shell::MDIFormMain> main;
    std::optional<MessageBoxNotifier> boxes;
    std::optional<ulvotest::MessageScript> script;
};

// ---- An answer the figures contradict is not offered --------------------------

// What the person wants to answer when asked at the next day closing whether
// the scales still hold the owed closing's sales.
struct WishCase
{
    const char *name;
    Button wish;
};

class ContradictedAnswerTest : public ClosingWindowTest, public ::testing::WithParamInterface<WishCase>
{
};

// A KL clearing answered with its status line alone while scale 2 did not
// answer: scales 1 and 3 prove by their own machine totals that they were
// cleared; scale 2 reads exactly what the closing stored on it, so its box
// offers no "No: è stata azzerata", and is answered Annulla. At the next
// Chiusura giornata (nothing sold since) the retry compares like with like,
// what that closing stored on scale 2 against what it reads now: equal, so
// the box offers Sì and Annulla only. Sì stores nothing twice and clears;
// the person who would say No cannot, and Annulla leads to the way out,
// refused here, which stores and clears nothing, until the next Chiusura
// giornata is answered Sì. Every sale stored once, nothing owed.
TEST_P(ContradictedAnswerTest, TheBoxOffersOnlyTheAnswersTheScalesFiguresAllow)
{
    statusOnly = true;
    BookSales(5);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 2"));
    CloseByWindow({Button::Cancel});
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL}) << Said().toStdString();
    const int atOnce = BoxSaying(QStringLiteral("La macchina n. 2 conserva ancora quelle vendite?"));
    ASSERT_GE(atOnce, 0) << Said().toStdString();
    EXPECT_EQ(script->buttons[atOnce], Button::Yes | Button::Cancel) << Said().toStdString();
    EXPECT_TRUE(script->texts[atOnce].contains(QStringLiteral("La macchina n. 2 segna proprio quanto quella chiusura")))
        << script->texts[atOnce].toStdString();
    EXPECT_EQ(script->icons.back(), QMessageBox::Warning) << "a clearing left to settle: " << Said().toStdString();
    RecordProperty("first", Said().toStdString());
    const double open = OpenValue("KL");
    ASSERT_GT(open, 0);
    const QString storedKl = QStringLiteral("SELECT TOTAL(SalesValue) FROM Total_Macchina WHERE IdScale IN (1, 2, 3)");
    const double stored = Sum(storedKl);

    // The case: the next Chiusura giornata retries and asks.
    CloseByWindow({Button::Yes, GetParam().wish, Button::No});
    const int asked = BoxSaying(QStringLiteral("Le macchine conservano ancora quelle vendite?"));
    ASSERT_GE(asked, 0) << Said().toStdString();
    const QString &question = script->texts[asked];
    RecordProperty("next", Said().toStdString());
    EXPECT_TRUE(question.contains(QStringLiteral("Quella chiusura ha memorizzato sulla macchina n. 2 ")))
        << "like with like: " << question.toStdString();
    EXPECT_EQ(script->buttons[asked], Button::Yes | Button::Cancel) << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("\nNo: "))) << question.toStdString();
    if (GetParam().wish == Button::Yes) {
        EXPECT_EQ(script->icons.back(), QMessageBox::Information) << Said().toStdString();
        ExpectBalanced();
        return;
    }
    // Annulla instead: the way out, refused; nothing stored or cleared.
    EXPECT_GE(BoxSaying(QStringLiteral("Azzerare comunque le macchine?")), 0) << Said().toStdString();
    EXPECT_EQ(script->icons.back(), QMessageBox::Critical) << Said().toStdString();
    EXPECT_EQ(OpenValue("KL"), open) << "nothing cleared";
    EXPECT_EQ(Sum(storedKl), stored) << "nothing stored twice";
    EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});

    CloseByWindow({Button::Yes, Button::Yes});
    EXPECT_EQ(script->icons.back(), QMessageBox::Information) << Said().toStdString();
    ExpectBalanced();
}

const WishCase kWishes[] = {{"Yes", Button::Yes}, {"No", Button::No}};

INSTANTIATE_TEST_SUITE_P(Wishes, ContradictedAnswerTest, ::testing::ValuesIn(kWishes),
                         [](const ::testing::TestParamInfo<WishCase> &p) { return std::string(p.param.name); });

// ---- A closing dated in the future of the PC's clock --------------------------

// The PC's clock a day off at one Chiusura giornata: a day behind the latest
// closing (a clock gone wrong), or right after a closing taken with it a day
// ahead. The window asks whether that closing lies in the future, showing
// the PC's clock; the person, who sees the clock, says No when it is wrong
// (nothing closed, the day kept on the scales, told as a failure) and Sì
// when it is right (the day closed under today's date, that closing kept).
struct ClockCase
{
    const char *name;
    int firstDay;  // days from today of the clock at the first closing
    int nextDay;   // and at the next
    bool clockRight;  // the next closing's clock is the right one
};

class FutureClosingTest : public ClosingWindowTest, public ::testing::WithParamInterface<ClockCase>
{
};

TEST_P(FutureClosingTest, ThePersonWhoSeesTheClockSaysWhetherTheLatestClosingLiesInTheFuture)
{
    const ClockCase &c = GetParam();
    const QDateTime today(QDate(2026, 12, 16), QTime(17, 0));
    QDateTime now = today.addDays(c.firstDay);
    setClock([&now] { return now; });
    BookSales(3);
    CloseByWindow({});
    ASSERT_TRUE(PendingFamilies(db()).empty()) << Said().toStdString();
    const QDateTime first = now;
    const double firstRows = RowsAt(first);
    ASSERT_GT(firstRows, 0);
    BookSales(3);
    BookReturns(1);

    now = today.addDays(c.nextDay).addSecs(3600);
    CloseByWindow({c.clockRight ? Button::Yes : Button::No});
    ASSERT_GE(script->texts.size(), 2) << Said().toStdString();
    const QString &question = script->texts.front();
    EXPECT_TRUE(question.contains(QStringLiteral("è datata nel futuro: l'orologio del PC segna ")
                                  + now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))))
        << question.toStdString();
    EXPECT_EQ(script->buttons.front(), Button::Yes | Button::No);
    RecordProperty("question", question.toStdString());
    RecordProperty("told", script->texts.back().toStdString());
    if (!c.clockRight) {
        EXPECT_EQ(script->icons.back(), QMessageBox::Critical) << Said().toStdString();
        EXPECT_EQ(RowsAt(now), 0) << "nothing filed under the clock's wrong day";
        EXPECT_GT(OpenValue("KL"), 0) << "the scales keep the day";
        // The clock put right: the day closes with no question.
        now = today.addSecs(7200);
        CloseByWindow({});
        EXPECT_EQ(BoxSaying(QStringLiteral("datata nel futuro")), -1) << Said().toStdString();
    } else {
        EXPECT_EQ(script->icons.back(), QMessageBox::Information) << Said().toStdString();
        EXPECT_TRUE(script->texts.back().contains(QStringLiteral("la chiusura continua con la data e l'ora del PC")))
            << Said().toStdString();
    }
    EXPECT_EQ(RowsAt(first), firstRows) << "the first closing keeps what it stored";
    EXPECT_GT(RowsAt(today.addSecs(3600)) + RowsAt(today.addSecs(7200)), 0) << "the day's sales under today's date";
    ExpectBalanced();
    // The figures, as the exports of each day would read them, against the book.
    RecordProperty("booked", std::to_string(BookedValue("KL")));
    for (const int day : {-1, 0, 1})
        RecordProperty("stored_day" + std::to_string(day), std::to_string(KlValueOf(today.addDays(day).date())));
}

const ClockCase kClocks[] = {
    {"ADayBehind", 0, -1, false},
    {"ADayAheadThenRight", 1, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Clocks, FutureClosingTest, ::testing::ValuesIn(kClocks),
                         [](const ::testing::TestParamInfo<ClockCase> &p) { return std::string(p.param.name); });

} // namespace
