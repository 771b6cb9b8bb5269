// The main window's "Chiusura giornata" on a store of simulated scales, its
// boxes answered by the test as a person would: which answers each box
// offers, what it says and with which icon, and every sale stored once
// against the simulator's book, nothing owed at the end.
#include "closingwindowfixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/ulvo95/shell/messagescript.h"


#include <QAction>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using ulvo::test::ClosingFixture;
using Button = QMessageBox::StandardButton;

class ClosingWindowTest : public ulvo::test::ClosingWindowFixture
{
protected:
    void SetUp() override
    {
        ClosingWindowFixture::SetUp();
        shared().gPriceFactor = 100;
        shared().gValutaRif = CurrencyCode::Euro;
    }
    void TearDown() override
    {
        script.reset();
        setClock({});
        ClosingWindowFixture::TearDown();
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
    // Price units (cents) as the closing's texts write euro: "1234,50 €".
    static QString Euro(double units)
    {
        QLocale italian(QLocale::Italian);
        italian.setNumberOptions(QLocale::OmitGroupSeparator);
        return italian.toString(units / 100, 'f', 2) + QStringLiteral(" €");
    }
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

    std::optional<ulvotest::MessageScript> script;
};

// ---- The scales' own figures decide; a box offers only what they allow ------

// A KL clearing answered with its status line alone while scale 2 did not
// answer: scales 1 and 3 prove by their own machine totals that they were
// cleared, and scale 2, reading exactly what the closing stored on it, that
// it still holds the day. No box asks about it; the closing says what the
// figures decided. The next Chiusura giornata asks nothing either, and every
// sale is stored once, nothing owed.
TEST_F(ClosingWindowTest, WhatTheScalesFiguresDecideIsNotAsked)
{
    statusOnly = true;
    BookSales(5);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 2"));
    CloseByWindow({Button::Cancel});
    setProgress({});
    EXPECT_EQ(BoxSaying(QStringLiteral("conserva ancora quelle vendite?")), -1) << Said().toStdString();
    const int decided = BoxSaying(QStringLiteral("deciso dalle cifre delle macchine, senza chiedere: "));
    ASSERT_GE(decided, 0) << Said().toStdString();
    EXPECT_TRUE(script->texts[decided].contains(QStringLiteral("la macchina n. 2 segna proprio quanto")))
        << Said().toStdString();
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL}) << Said().toStdString();
    RecordProperty("first", Said().toStdString());

    BookSales(2);
    CloseByWindow({Button::Yes});
    EXPECT_EQ(BoxSaying(QStringLiteral("conservano ancora quelle vendite?")), -1) << Said().toStdString();
    EXPECT_EQ(script->icons.back(), QMessageBox::Information) << Said().toStdString();
    ExpectBalanced();
}

// Two KL clearings failed in a row; a repair that followed could not read
// the list of the closings stored apart, and lists the second as not known
// (its lists empty). Whether its rows hold what the first left on the
// scales is not known, so no figure can decide: Chiusura giornata asks
// about no scale, its box says why and offers only to clear the scales
// storing apart what they hold. Sì stores that once, all of it apart.
TEST_F(ClosingWindowTest, AClosingThatMayHaveBeenStoredApartIsOfferedOnlyTheWayOut)
{
    BookSales(5);
    script.emplace(std::initializer_list<Button>{});  // what the closing tells, acknowledged
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    ulvo::test::kKl.closeDay();
    BookSales(2);
    // Sì: the clearing retried, the sales since stored as a closing of their
    // own, and that clearing fails too.
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    CloseByWindow({Button::Yes});
    setProgress({});
    ASSERT_EQ(Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Chiusura WHERE CodGroupScale = %1")
                      .arg(int(rq740ol::ScaleFamily::KL))),
              2)
        << Said().toStdString();
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    const double held = OpenValue("KL");
    ASSERT_EQ(held, BookedValue("KL")) << "nothing of KL cleared";
    run(QStringLiteral("INSERT INTO dati.Total_NonSeparabile (IdData, Chiusure, Macchine) SELECT IdData, '', '' "
                       "FROM dati.Total_Chiusura WHERE CodGroupScale = %1 ORDER BY rowid DESC LIMIT 1")
            .arg(int(rq740ol::ScaleFamily::KL)));
    const QString products = QStringLiteral("SELECT TOTAL(p.SalesValue) FROM Total_Plu p JOIN Total_Chiusura j "
                                            "ON j.IdData = p.IdData WHERE j.CodGroupScale = %1")
                                 .arg(int(rq740ol::ScaleFamily::KL));
    const double stored = Sum(products);

    CloseByWindow({Button::Yes});
    RecordProperty("next", Said().toStdString());
    EXPECT_EQ(BoxSaying(QStringLiteral("ancora quelle vendite?")), -1) << Said().toStdString();
    const int offered = BoxSaying(QStringLiteral("Azzerare comunque le macchine?"));
    ASSERT_GE(offered, 0) << Said().toStdString();
    EXPECT_TRUE(script->texts[offered].contains(QStringLiteral("e non si sa se la chiusura del ")))
        << script->texts[offered].toStdString();
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(Sum(products) - stored, held)
        << "what the KL scales held, once";
    EXPECT_EQ(Sum(QStringLiteral("SELECT TOTAL(p.SalesValue) FROM Total_Plu p JOIN Total_NonSeparabile x "
                                 "ON x.IdData = p.IdData WHERE x.Chiusure <> ''")),
              held)
        << "all of it apart";
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

// A SERIE R clearing that reached scale 30 and not 31, the status saying
// neither. At the next Chiusura giornata the scales read fewer transactions
// than the closing stored on them: not both still hold it. The box offers
// No and Annulla only; the person who would say Sì cannot, and Annulla leads
// to the way out, agreed: what 31 held goes apart, every sale once.
TEST_F(ClosingWindowTest, TheBoxOffersOnlyTheAnswersTheScalesFiguresAllow)
{
    AddSecondVeldraScale();
    BookSales(5);
    const qint64 firstDay = LastSale();
    ClearingUntold(QStringLiteral("31"));
    script.emplace(std::initializer_list<Button>{});  // what the closing tells, acknowledged
    EXPECT_EQ(ulvo::test::kVeldra.closeDay(), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::VELDRA});

    CloseByWindow({Button::Yes, Button::Yes, Button::Yes});
    const int asked = BoxSaying(QStringLiteral("Le macchine conservano ancora quelle vendite?"));
    ASSERT_GE(asked, 0) << Said().toStdString();
    RecordProperty("next", Said().toStdString());
    EXPECT_EQ(script->buttons[asked], Button::No | Button::Cancel) << script->texts[asked].toStdString();
    EXPECT_TRUE(script->texts[asked].contains(QStringLiteral("almeno una è stata azzerata")))
        << script->texts[asked].toStdString();
    EXPECT_GE(BoxSaying(QStringLiteral("Azzerare comunque le macchine?")), 0) << Said().toStdString();
    const std::map<QString, double> held =
        Overlap(ulvo::test::kVeldra, firstDay, {31}, {QStringLiteral("macchina "), QStringLiteral("carcassa ")});
    EXPECT_EQ(Unbalanced(ulvo::test::kVeldra, &held), QStringList());
    for (const ulvo::test::Family *f : {&ulvo::test::kKl, &ulvo::test::kT422, &ulvo::test::kVeldra})
        EXPECT_EQ(OpenValue(f->name), 0.0) << f->name;
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

// KL scales 1 and 3 cleared, 2 not, the status saying none; each sold since
// more than the closing stored on it. Chiusura giornata asks about each
// scale in a box of its own, with its own figures, Annulla the default and
// "No" saying what it stores if wrong; answered as each scale shows it, the
// way out stores apart what scale 2 holds, every sale once.
TEST_F(ClosingWindowTest, EachScaleIsAskedInABoxOfItsOwnAnnullaTheDefault)
{
    BookSales(5);
    const qint64 firstDay = LastSale();
    ClearingUntold(QStringLiteral("2"));
    script.emplace(std::initializer_list<Button>{});
    EXPECT_EQ(ulvo::test::kKl.closeDay(), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    BookSales(6, 1);
    BookSales(1, 2);
    BookSales(6, 3);

    CloseByWindow({Button::Yes, Button::No, Button::Yes, Button::No, Button::Yes});
    for (int scale = 1; scale <= 3; ++scale) {
        const int asked = BoxSaying(QStringLiteral("La macchina n. %1 conserva ancora quelle vendite?").arg(scale));
        ASSERT_GE(asked, 0) << scale << "\n" << Said().toStdString();
        EXPECT_EQ(asked, scale) << "one box a scale, in turn: " << Said().toStdString();
        EXPECT_EQ(script->buttons[asked], Button::Yes | Button::No | Button::Cancel);
        EXPECT_EQ(script->defaults[asked], Button::Cancel);
        EXPECT_TRUE(script->texts[asked].contains(QStringLiteral("Sulla macchina n. %1 erano state memorizzate 5 ").arg(scale)))
            << script->texts[asked].toStdString();
        EXPECT_TRUE(script->texts[asked].contains(QStringLiteral("sarebbero memorizzate due volte")))
            << script->texts[asked].toStdString();
    }
    EXPECT_GE(BoxSaying(QStringLiteral("Azzerare comunque le macchine?")), 0) << Said().toStdString();
    const std::map<QString, double> held =
        Overlap(ulvo::test::kKl, firstDay, {2}, {QStringLiteral("macchina "), QStringLiteral("carcassa ")});
    EXPECT_EQ(Unbalanced(ulvo::test::kKl, &held), QStringList());
    for (const ulvo::test::Family *f : {&ulvo::test::kKl, &ulvo::test::kT422, &ulvo::test::kVeldra})
        EXPECT_EQ(OpenValue(f->name), 0.0) << f->name;
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

// ---- A Sì the reading does not bear out -------------------------------------

// The T422 products' clearing of a first closing reached neither machine and
// said so; the next closing stored the sales since, and its products'
// clearing reached machine 21 and not 20, its status saying neither. Right
// after, Chiusura giornata asks about each machine: 20 still holds the
// sales (Sì), 21 is left for later (Annulla). Machine 21 then sells its
// cleared sales again and one more: every product reads at least what was
// stored, but the machines' own totals, never cleared, say what each sold
// since, and the products read beyond that are exactly what machine 20
// holds: 21 was cleared. No box asks about 21, so no Sì the figures
// contradict is offered; the closing says what the figures decided, and the
// way out stores apart what 20 holds with the sales since, every sale once.
TEST_F(ClosingWindowTest, AYesTheReadingDoesNotBearOutIsNeverOffered)
{
    BookSales(3, 20);
    BookSales(3, 21);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    script.emplace(std::initializer_list<Button>{});
    EXPECT_EQ(ulvo::test::kT422.closeDay(), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::T422});

    BookSales(2, 20);
    BookSales(2, 21);
    const qint64 secondDay = LastSale();
    statusOnly = true;
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 20"));
    CloseByWindow({Button::Yes, Button::Yes, Button::Cancel});
    setProgress({});
    ASSERT_GE(BoxSaying(QStringLiteral("appena fatto non dice se abbia raggiunto la macchina n. 21")), 0)
        << Said().toStdString();
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::T422}) << Said().toStdString();

    BookAgain(5, 21, 0);
    BookSales(1, 21);
    CloseByWindow({Button::Yes, Button::Yes});
    RecordProperty("next", Said().toStdString());
    EXPECT_LT(BoxSaying(QStringLiteral("La macchina n. 21 conserva ancora quelle vendite?")), 0) << Said().toStdString();
    EXPECT_LT(BoxSaying(QStringLiteral("non torna con le cifre lette")), 0) << Said().toStdString();
    EXPECT_GE(BoxSaying(QStringLiteral("la macchina n. 21 è stata azzerata")), 0) << Said().toStdString();
    EXPECT_GE(BoxSaying(QStringLiteral("Azzerare comunque le macchine?")), 0) << Said().toStdString();
    const std::map<QString, double> held =
        Overlap(ulvo::test::kT422, secondDay, {20}, {QStringLiteral("macchina "), QStringLiteral("carcassa ")});
    EXPECT_EQ(Unbalanced(ulvo::test::kT422, &held), QStringList());
    for (const ulvo::test::Family *f : {&ulvo::test::kKl, &ulvo::test::kT422, &ulvo::test::kVeldra})
        EXPECT_EQ(OpenValue(f->name), 0.0) << f->name;
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

// ---- A family that stores nothing while the others are stored ---------------

// The KL closing stops (a result file spoiled, the disk full while it
// stores) while T422 and SERIE R are stored and cleared: the last words name
// the families stored and cleared and the one that stored nothing, with why
// and what to do, never that no totals were read; also in a store that does
// not ask to be told of a failed closing (a new installation's options), for
// a closing that stored part of the day is never ended in silence. Chiusura
// giornata again then stores KL, every sale once.
struct StopCase
{
    const char *name;
    bool diskFull;
    bool announce;  // AltChiusuraTot
};

void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

class FamilyStopsTest : public ClosingWindowTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(FamilyStopsTest, TheLastWordsNameTheFamiliesStoredAndTheOneNot)
{
    run(QStringLiteral("UPDATE Opzioni SET AltChiusuraTot = %1").arg(GetParam().announce ? 1 : 0));
    BookSales(5);
    const double kl = OpenValue("KL");
    if (GetParam().diskFull)
        KlClosingStops([](qint64 bytes) { return std::make_shared<::test::FileSizeLimit>(rlim_t(bytes)); });
    else
        KlClosingStops();
    CloseByWindow({});
    setProgress({});
    ASSERT_FALSE(script->texts.isEmpty());
    const QString last = script->texts.back();
    EXPECT_EQ(script->icons.back(), QMessageBox::Critical) << Said().toStdString();
    EXPECT_FALSE(Said().contains(QStringLiteral("non sono stati recuperati"))) << Said().toStdString();
    EXPECT_TRUE(last.endsWith(QStringLiteral("L'operazione di chiusura è andata a buon fine solo in parte. Totali "
                                             "memorizzati e macchine azzerate: confezionatrici T422, bilance SERIE R. "
                                             "Nulla memorizzato né azzerato: bilance KL; le loro vendite sono ancora "
                                             "sulle macchine. Ripetere la chiusura giornata dopo aver rimosso la causa "
                                             "detta sopra (se il disco è pieno, dopo aver liberato spazio): verranno "
                                             "lette e azzerate allora.")))
        << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Chiusura giornaliera bilance KL: chiusura non eseguita, nulla è stato "
                                             "memorizzato né azzerato")))
        << last.toStdString();
    EXPECT_EQ(OpenValue("KL"), kl) << "nothing of KL cleared";
    for (const ulvo::test::Family *f : {&ulvo::test::kT422, &ulvo::test::kVeldra}) {
        EXPECT_EQ(OpenValue(f->name), 0.0) << f->name;
        EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
    }

    CloseByWindow({});
    EXPECT_EQ(BoxSaying(QStringLiteral("solo in parte")), -1) << Said().toStdString();
    ExpectBalanced();
}

const StopCase kStops[] = {{"SpoiledResultFile", false, true},
                           {"DiskFull", true, true},
                           {"SpoiledResultFileInAStoreThatAsksNoWarning", false, false}};

INSTANTIATE_TEST_SUITE_P(Stops, FamilyStopsTest, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase> &p) { return std::string(p.param.name); });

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
