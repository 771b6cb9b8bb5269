// What the scales' own figures decide of a clearing whose outcome the
// driver did not tell: scale by scale and key by key, with the counters that
// only grow between two clearings (transactions: a return counts as one),
// never summed over scales; the user is asked only what they leave open,
// offered only the answers they allow, and any other answer is refused with
// the figures. A status proves a clearing only for the scales it names,
// written by the run itself. Every case is judged against the sales the
// simulator booked.
#include "closingfixture.h"

#include "ulvo95/totals/clearingruns.h"
#include "ulvo95/totals/totalsstore.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <csignal>
#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::ClosingFixture;
using test::Family;
using test::kKl;
using test::kT422;
using test::kVeldra;

using test::kNo;
using test::kYes;

class FiguresDecideTest : public ClosingFixture
{
protected:
    // A day closing as the window runs it, every box answered with answer
    // where the box offers it (else Annulla, as the person who wanted it
    // must choose); the way out agreed with wayOut. Each question asked goes
    // to asked, with what it offered.
    DayOutcome ByWindow(ClearedAnswer answer, bool wayOut = false)
    {
        return CloseDayOfEveryFamily(
            db(), kYes,
            [this, answer](rq740ol::ScaleFamily, const ClearedQuestion &question) {
                Note(question);
                const bool offered = (answer != ClearedAnswer::Cleared || question.offersCleared)
                    && (answer != ClearedAnswer::StillOnScales || question.offersStillOnScales);
                return offered ? answer : ClearedAnswer::Unknown;
            },
            [](const QString &) {}, true, wayOut ? kYes : kNo, ClosingBy::Window);
    }
    // The same, the answer given whether offered or not, as a caller that
    // reads no box would give it.
    DayOutcome Given(ClearedAnswer answer)
    {
        return CloseDayOfEveryFamily(
            db(), kYes,
            [this, answer](rq740ol::ScaleFamily, const ClearedQuestion &question) {
                Note(question);
                return answer;
            },
            [](const QString &) {}, true, kNo, ClosingBy::Batch);
    }
    // A batch run: nobody to ask; with wayOut, "/Z SI".
    DayOutcome ByBatch(bool wayOut)
    {
        return CloseDayOfEveryFamily(
            db(), kYes, [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; },
            [](const QString &) {}, true, wayOut ? kYes : kNo, ClosingBy::Batch);
    }
    void Note(const ClearedQuestion &question)
    {
        asked.append(question.text);
        offers.push_back({question.offersStillOnScales, question.offersCleared});
    }

    // Sales booked on the scales that hold the owed closing, up to heldUpTo,
    // stored already: what a closing stored apart holds of them, but for the
    // totals each scale keeps of its own (machines), stored exactly.
    std::map<QString, double> Held(const Family &f, qint64 heldUpTo, const std::set<int> &scales) const
    {
        return Overlap(f, heldUpTo, scales, {QStringLiteral("macchina "), QStringLiteral("carcassa ")});
    }

    QStringList asked;
    struct Offer
    {
        bool still;
        bool cleared;
    };
    std::vector<Offer> offers;
};

// ---- SERIE R: a clearing that reached one scale of two, the driver saying neither

struct SerieRCase
{
    const char *name;
    int salesBetween;  // on both scales, after the clearing
};

void PrintTo(const SerieRCase &c, std::ostream *os)
{
    *os << c.name;
}

class SerieRFewerTest : public FiguresDecideTest, public ::testing::WithParamInterface<SerieRCase>
{
protected:
    // A second scale, a day of sales, and the SERIE R closing whose clearing
    // reaches scale 30 and not 31, the status saying neither; then the
    // case's sales. The last sale of that day.
    qint64 ClearedOnThirtyAlone()
    {
        AddSecondVeldraScale();
        BookSales(5);
        const qint64 firstDay = LastSale();
        ClearingUntold(QStringLiteral("31"));
        EXPECT_EQ(kVeldra.closeDay(), kClosed);
        setProgress({});
        EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::VELDRA});
        EXPECT_TRUE(Holds(totalsPart(), 31, firstDay));
        EXPECT_FALSE(Holds(totalsPart(), 30, firstDay));
        if (GetParam().salesBetween)
            BookSales(GetParam().salesBetween);
        return firstDay;
    }
};

// Scale 30 cleared, 31 not, the status saying neither. The group's figures
// read now fewer transactions than the closing stored on both: not both
// still hold it. "Sì" is not offered, and given all the same it is refused
// with the figures, storing and clearing nothing; the way out then stores
// every sale once (what 31 held apart, beside the sales stored already).
TEST_P(SerieRFewerTest, TheAnswerThatBothStillHoldItIsNeverTaken)
{
    const qint64 firstDay = ClearedOnThirtyAlone();
    ASSERT_FALSE(HasFailure());
    const double open = OpenValue("VELDRA");

    // The window: Sì is not among the answers.
    const DayOutcome window = ByWindow(ClearedAnswer::StillOnScales);
    ASSERT_FALSE(asked.isEmpty()) << window.message.toStdString();
    EXPECT_FALSE(offers.front().still) << asked.front().toStdString();
    EXPECT_TRUE(offers.front().cleared);
    EXPECT_TRUE(asked.front().contains(QStringLiteral("almeno una è stata azzerata"))) << asked.front().toStdString();
    // "No" says what it stores if it is not the truth.
    EXPECT_TRUE(asked.front().contains(QStringLiteral("No: sono state azzerate tutte; tutto quanto segnano ora viene "
                                                      "memorizzato come vendite nuove (se invece qualcuna le conserva "
                                                      "ancora, quelle vendite sarebbero memorizzate due volte)")))
        << asked.front().toStdString();
    EXPECT_EQ(OpenValue("VELDRA"), open) << "nothing cleared";

    // Given all the same: refused with the figures.
    const DayOutcome given = Given(ClearedAnswer::StillOnScales);
    EXPECT_NE(given.result & kVeldraFailed, 0) << given.message.toStdString();
    EXPECT_TRUE(given.message.contains(QStringLiteral("\"Sì: le macchine conservano ancora quelle vendite\" è contraddetta")))
        << given.message.toStdString();
    EXPECT_TRUE(given.message.contains(QStringLiteral("transazioni per"))) << given.message.toStdString();
    EXPECT_EQ(OpenValue("VELDRA"), open) << "nothing cleared";
    EXPECT_EQ(Count(QStringLiteral("Total_Chiusura WHERE CodGroupScale = 2")), 1) << "nothing stored";

    // Some still hold it and some not: the way out, every sale once.
    const DayOutcome wayOut = ByWindow(ClearedAnswer::Unknown, true);
    EXPECT_EQ(wayOut.result, kClosed) << wayOut.message.toStdString();
    const std::map<QString, double> held = Held(kVeldra, firstDay, {31});
    EXPECT_EQ(Unbalanced(kVeldra, &held), QStringList());
    EXPECT_EQ(OpenValue("VELDRA"), 0.0);
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

// A batch run with "/Z SI" takes the way out at once: every sale once.
TEST_P(SerieRFewerTest, ABatchRunTakesTheWayOutAndLosesNothing)
{
    const qint64 firstDay = ClearedOnThirtyAlone();
    ASSERT_FALSE(HasFailure());
    const DayOutcome refused = ByBatch(false);
    EXPECT_NE(refused.result & kVeldraFailed, 0) << refused.message.toStdString();
    const DayOutcome batch = ByBatch(true);
    EXPECT_EQ(batch.result, kClosed) << batch.message.toStdString();
    const std::map<QString, double> held = Held(kVeldra, firstDay, {31});
    EXPECT_EQ(Unbalanced(kVeldra, &held), QStringList());
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

const SerieRCase kSerieRCases[] = {{"NothingSoldSince", 0}, {"SalesBetween", 2}};

INSTANTIATE_TEST_SUITE_P(Cases, SerieRFewerTest, ::testing::ValuesIn(kSerieRCases),
                         [](const ::testing::TestParamInfo<SerieRCase> &p) { return std::string(p.param.name); });

// ---- KL: two scales in doubt, one reading what its closing stored ----------

// KL scale 3 cleared, 1 and 2 not, the status saying none, nothing settled
// at once; then one sale on scale 1. Scale 2 reads exactly what the closing
// stored on it: it still holds it, decided without asking. Only scale 1 is
// asked, with its own figures. Scale 2's day is never stored twice, whatever
// the answer on scale 1; the likely one ("Sì") balances every key.
struct KlCase
{
    const char *name;
    ClearedAnswer answer;
};

void PrintTo(const KlCase &c, std::ostream *os)
{
    *os << c.name;
}

class KlTwoInDoubtTest : public FiguresDecideTest, public ::testing::WithParamInterface<KlCase>
{
};

TEST_P(KlTwoInDoubtTest, EachScaleIsJudgedByItsOwnFigures)
{
    BookSales(5);
    const qint64 firstDay = LastSale();
    ClearingUntold(QStringLiteral("1 2"));
    EXPECT_EQ(kKl.closeDay(), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    BookSales(1, 1);

    const DayOutcome day = ByWindow(GetParam().answer, true);
    ASSERT_FALSE(asked.isEmpty()) << day.message.toStdString();
    const QString &question = asked.front();
    EXPECT_TRUE(question.contains(QStringLiteral("non si sa se la macchina n. 1 sia stata azzerata")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("Sulla macchina n. 1 erano state memorizzate ")))
        << question.toStdString();
    EXPECT_TRUE(offers.front().still && offers.front().cleared);
    // What the figures proved comes before what they let stand on a presumption.
    EXPECT_TRUE(day.message.contains(QRegularExpression(QStringLiteral(
        "deciso dalle cifre delle macchine, senza chiedere: [^\n]*; la macchina n. 2 segna proprio quanto"))))
        << day.message.toStdString();
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    EXPECT_TRUE(PendingFamilies(db()).empty());
    EXPECT_EQ(OpenValue("KL"), 0.0);
    const std::map<QString, double> held = Held(kKl, firstDay, {1, 2});
    const QStringList unbalanced = Unbalanced(kKl, &held);
    // filter, not contains: a list's contains() wants the pattern to match a
    // whole line.
    EXPECT_TRUE(unbalanced.filter(QRegularExpression(QStringLiteral("^macchina 2 "))).isEmpty())
        << unbalanced.join(' ').toStdString();
    if (GetParam().answer == ClearedAnswer::StillOnScales)
        EXPECT_EQ(unbalanced, QStringList());
}

const KlCase kKlCases[] = {{"Yes", ClearedAnswer::StillOnScales}, {"No", ClearedAnswer::Cleared}};

INSTANTIATE_TEST_SUITE_P(Answers, KlTwoInDoubtTest, ::testing::ValuesIn(kKlCases),
                         [](const ::testing::TestParamInfo<KlCase> &p) { return std::string(p.param.name); });

// Right after a KL clearing that reached scales 1 and 3 and not 2, the
// status saying none: scale 2's own machine totals, exactly as stored, say
// it still holds the day; nobody is asked, and the closing says so.
TEST_F(FiguresDecideTest, AKlScaleReadingWhatWasStoredIsSettledAtOnceWithoutAsking)
{
    statusOnly = true;
    BookSales(5);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 2"));
    const DayOutcome first = ByWindow(ClearedAnswer::Unknown);
    setProgress({});
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(first.message.contains(QStringLiteral("deciso dalle cifre delle macchine"))) << first.message.toStdString();
    // What reading exactly what was stored means, both ways, and which is taken.
    EXPECT_TRUE(first.message.contains(QStringLiteral("su ogni voce (5 transazioni per ")))
        << first.message.toStdString();
    EXPECT_TRUE(first.message.contains(QStringLiteral("da allora non ha fatto nessuna transazione, oppure è stata "
                                                      "azzerata e ha rifatto esattamente le stesse, al centesimo e al "
                                                      "grammo; si tiene la prima")))
        << first.message.toStdString();
    BookSales(2);
    const DayOutcome next = ByWindow(ClearedAnswer::Unknown);
    EXPECT_EQ(next.result, kClosed) << next.message.toStdString();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral("\n")).toStdString();
    ExpectBalanced();
}

// ---- One scale in doubt that sold since, or took a return ---------------------

struct SinceCase
{
    const char *name;
    const Family *family;
    int scale;  // the scale in doubt, the family's others proved cleared
    bool sale;  // one more sale on the scale in doubt; else a return
    ClearedAnswer answer;
};

void PrintTo(const SinceCase &c, std::ostream *os)
{
    *os << c.name;
}

class OneScaleSinceTest : public FiguresDecideTest, public ::testing::WithParamInterface<SinceCase>
{
};

// One scale not cleared, the status saying nothing (the KL scales 1 and 3
// proved cleared by their own figures); then it sells once more, or takes a
// return. Its figures leave it open: it alone is asked, with its own
// figures, in words that say what each answer stores. The likely answer
// ("Sì") stores every sale once: for SERIE R what it read beyond the owed
// closing; for KL, whose scales read their sales totals together and were
// cleared in part, through the way out, each scale's machine totals exact.
// The closing says what it stored after either answer.
TEST_P(OneScaleSinceTest, IsAskedAboutThatScaleAloneInWordsThatSayWhatEachAnswerStores)
{
    const SinceCase &c = GetParam();
    const Family &f = *c.family;
    BookSales(5);
    const qint64 firstDay = LastSale();
    ClearingUntold(QString::number(c.scale));
    EXPECT_EQ(f.closeDay(), kClosed);
    setProgress({});
    ASSERT_EQ(PendingFamilies(db()), std::vector{f.family});
    if (c.sale)
        BookSales(1, c.scale);
    else
        BookReturns(1, c.scale);

    const DayOutcome day = ByWindow(c.answer, true);
    ASSERT_EQ(asked.size(), 1) << asked.join(QStringLiteral("\n")).toStdString();
    const QString &question = asked.front();
    EXPECT_TRUE(question.contains(QStringLiteral("non si sa se la macchina n. %1 sia stata azzerata").arg(c.scale)))
        << question.toStdString();
    EXPECT_TRUE(offers.front().still && offers.front().cleared);
    EXPECT_FALSE(question.contains(QStringLiteral("venduto almeno altrettanto"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("almeno altrettante transazioni (vendite o resi)"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("sarebbero memorizzate due volte"))) << question.toStdString();
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    EXPECT_TRUE(PendingFamilies(db()).empty());
    EXPECT_EQ(OpenValue(f.name), 0.0);
    const bool apart = f.family == rq740ol::ScaleFamily::KL && c.answer == ClearedAnswer::StillOnScales;
    const QString said = apart ? QStringLiteral("totali non separabili")
        : c.answer == ClearedAnswer::StillOnScales
        ? QStringLiteral("la macchina n. %1 conservava ancora le vendite della chiusura").arg(c.scale)
        : QStringLiteral("la macchina n. %1 era stata azzerata, come risposto").arg(c.scale);
    EXPECT_TRUE(day.message.contains(said)) << day.message.toStdString();
    if (c.answer != ClearedAnswer::StillOnScales)
        return;
    const std::map<QString, double> held = Held(f, firstDay, apart ? std::set<int>{c.scale} : std::set<int>{});
    EXPECT_EQ(Unbalanced(f, &held), QStringList());
}

const SinceCase kSinceCases[] = {
    {"KlSaleYes", &kKl, 2, true, ClearedAnswer::StillOnScales},
    {"KlReturnYes", &kKl, 2, false, ClearedAnswer::StillOnScales},
    {"KlSaleNo", &kKl, 2, true, ClearedAnswer::Cleared},
    {"SerieRSaleYes", &kVeldra, 30, true, ClearedAnswer::StillOnScales},
    {"SerieRReturnYes", &kVeldra, 30, false, ClearedAnswer::StillOnScales},
    {"SerieRSaleNo", &kVeldra, 30, true, ClearedAnswer::Cleared},
};

INSTANTIATE_TEST_SUITE_P(Cases, OneScaleSinceTest, ::testing::ValuesIn(kSinceCases),
                         [](const ::testing::TestParamInfo<SinceCase> &p) { return std::string(p.param.name); });

// ---- "No" where it is the truth: the figures leave it open or only bar "Sì" --

// Every scale of the family was in fact cleared by the run whose answer was
// "error" alone, and the machine totals could not be read right after; then
// the scales sold again. SERIE R (two scales, no figures of one scale): they
// sold fewer than the closing stored, so "Sì" is not offered. KL: scale 1
// sold more than the closing stored on it, so its figures read as they would
// had it kept that day and sold once more, and it alone is asked (scales 2
// and 3, with fewer, are decided cleared). "No" is the truth: taken, every
// key balances against the simulator's book, nothing is owed, and the words
// name the scales whose whole reading was stored and under which closing.
// A batch run, asking nobody, refuses the family, and with "/Z SI" stores
// what the scales read apart: every sale once all the same.
struct ClearedCase
{
    const char *name;
    const Family *family;
    int firstDay;                   // sales on every scale before the clearing
    int since;                      // sales after it
    std::optional<int> sinceScale;  // on that scale alone (none: on every scale)
    bool offersStill;               // "Sì" among the answers
    const char *doubt;              // what the question says is not known
    const char *answered;           // the scales answered for, as the words name them
};

void PrintTo(const ClearedCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClearedInTruthTest : public FiguresDecideTest, public ::testing::WithParamInterface<ClearedCase>
{
protected:
    // The history of the case; false when it could not be made.
    bool ClearedThenSold()
    {
        const ClearedCase &c = GetParam();
        if (c.family == &kVeldra)
            AddSecondVeldraScale();
        BookSales(c.firstDay);
        ClearedAnsweredError();
        EXPECT_EQ(c.family->closeDay(), kClosed);
        setProgress({});
        EXPECT_EQ(PendingFamilies(db()), std::vector{c.family->family});
        EXPECT_EQ(OpenValue(c.family->name), 0.0) << "every scale cleared";
        BookSales(c.since, c.sinceScale);
        return !HasFailure();
    }
    // The family's closings, as the texts show their stamps, oldest first.
    QStringList Closings() const
    {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT IdData FROM Total_Chiusura WHERE CodGroupScale = %1 "
                                                  "ORDER BY rowid")
                                       .arg(int(GetParam().family->family)));
        QStringList stamps;
        while (q.next())
            stamps.append(QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        return stamps;
    }
};

TEST_P(ClearedInTruthTest, TheAnswerNoStoresTheWholeReadingOnceAndSaysSo)
{
    const ClearedCase &c = GetParam();
    ASSERT_TRUE(ClearedThenSold());
    const DayOutcome day = ByWindow(ClearedAnswer::Cleared);
    ASSERT_EQ(asked.size(), 1) << asked.join(QStringLiteral("\n")).toStdString() << day.message.toStdString();
    EXPECT_EQ(offers.front().still, c.offersStill) << asked.front().toStdString();
    EXPECT_TRUE(offers.front().cleared) << asked.front().toStdString();
    EXPECT_TRUE(asked.front().contains(QString::fromUtf8(c.doubt))) << asked.front().toStdString();
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    EXPECT_TRUE(PendingFamilies(db()).empty());
    EXPECT_EQ(OpenValue(c.family->name), 0.0);
    EXPECT_EQ(Unbalanced(*c.family), QStringList());
    // The owed closing, the retry's, and the day's own after it.
    const QStringList closings = Closings();
    ASSERT_EQ(closings.size(), 3);
    const QString said = QStringLiteral("%1 erano state azzerate, come risposto, dopo la chiusura del %2: tutto quanto "
                                        "letto è stato memorizzato come chiusura del %3, senza togliere nulla")
                             .arg(QString::fromUtf8(c.answered), closings[0], closings[1]);
    QString saidOne = said;
    saidOne.replace(QStringLiteral("erano state azzerate"), QStringLiteral("era stata azzerata"));
    EXPECT_TRUE(day.message.contains(said) || day.message.contains(saidOne)) << day.message.toStdString();
}

TEST_P(ClearedInTruthTest, ABatchRunRefusesThenTheWayOutStoresEverySaleOnce)
{
    const ClearedCase &c = GetParam();
    ASSERT_TRUE(ClearedThenSold());
    const double open = OpenValue(c.family->name);
    const DayOutcome refused = ByBatch(false);
    EXPECT_NE(refused.result & c.family->failedBit, 0) << refused.message.toStdString();
    EXPECT_EQ(OpenValue(c.family->name), open) << "nothing cleared";
    const DayOutcome batch = ByBatch(true);
    EXPECT_EQ(batch.result, kClosed) << batch.message.toStdString();
    EXPECT_TRUE(PendingFamilies(db()).empty());
    EXPECT_EQ(OpenValue(c.family->name), 0.0);
    // Nothing of the first day was left on the scales: what went apart is new.
    const std::map<QString, double> none;
    EXPECT_EQ(Unbalanced(*c.family, &none), QStringList());
}

const ClearedCase kClearedCases[] = {
    {"SerieRFewerSince", &kVeldra, 5, 2, std::nullopt, false, "non si sa se le macchine n. 30, 31 siano state azzerate",
     "n. 30, 31"},
    {"KlScaleOneSoldMore", &kKl, 5, 6, 1, true, "non si sa se la macchina n. 1 sia stata azzerata", "n. 1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClearedInTruthTest, ::testing::ValuesIn(kClearedCases),
                         [](const ::testing::TestParamInfo<ClearedCase> &p) { return std::string(p.param.name); });

// ---- A status that is not the run's, or leaves a scale out -----------------

// The KL clearing's status says "OK,0" and names scales 1 and 3 cleared,
// leaving out scale 2, which did not answer: scale 2 is not taken as
// cleared. Its own figures, as stored, say it still holds the day; the next
// closing takes it off. Every sale once, nothing owed.
TEST_F(FiguresDecideTest, AGoodStatusThatLeavesAScaleOutProvesNothingOfIt)
{
    BookSales(4);
    folder.replaceDriver("#!/bin/sh\nif [ ! -e doctored ] && grep -qi totalcom.090 Filedef.ctl; then\n"
                         "  touch doctored\n  echo 'absent 2' > simulator.fault\n  " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n"
                         "  { printf 'OK,0\\r\\n'; grep -i 'bilancia [13] ' Status.Log; } > Status.tmp\n"
                         "  mv Status.tmp Status.Log\n  exit 0\nfi\nexec " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n");
    const DayOutcome first = ByBatch(false);
    ASSERT_TRUE(QFile::exists(folder.path(QStringLiteral("doctored"))));
    ASSERT_TRUE(Holds(totalsPart(), 2, LastSale()));
    EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL}) << first.message.toStdString();
    BookSales(2);
    const DayOutcome next = ByBatch(false);
    EXPECT_EQ(next.result, kClosed) << next.message.toStdString();
    ExpectBalanced();
}

} // namespace
