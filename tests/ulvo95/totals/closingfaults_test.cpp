// What goes wrong around a day closing: an owed clearing retried after more
// sales, a second program meanwhile, a driver left running by a killed
// program, a product the archive does not list, a database that stops
// taking writes after the commit. Every sale ends stored once or still on
// the scales, and the user is told what was stored and what was cleared.
#include "closingfixture.h"

#include "database/schemaupgrade.h"
#include "rq740ol/driverclaim.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/totals/clearingruns.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/rq740t422_rx.h"
#include "ulvo95/totals/rq740veldra_rx.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/totalsstore.h"
#include "ulvo95/core/transmissionlog.h"
#include "rq740ol/logstamp.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <array>
#include <csignal>
#include <map>
#include <optional>
#include <ostream>
#include <tuple>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using namespace std::chrono_literals;
using test::ClosingFixture;
using test::Family;
using test::kKl;
using test::kT422;
using test::kVeldra;

// What the permanent tables hold of a family: its machines' sales (the
// VELDRA closing reads no machine totals: its grand totals), which every
// closing stores whole.
double StoredValue(const Family &f)
{
    if (!*f.machines)
        return ClosingFixture::Sum(QStringLiteral("SELECT COALESCE(SUM(SalesValue), 0) FROM Total_Grand"));
    return ClosingFixture::Sum(
        QStringLiteral("SELECT COALESCE(SUM(SalesValue), 0) FROM Total_Macchina WHERE IdScale IN (%1)")
            .arg(QLatin1String(f.machines)));
}

// ---- The owed clearing, retried after a day of sales ------------------------

struct RetryCase
{
    const Family *family;
    const char *clearing;   // the clearing step that fails at the closing
    const char *retryFault; // a fault during the retry's first reading, or ""
    // That reading; nullptr: the machine totals.
    const char *retryReading = nullptr;
};

void PrintTo(const RetryCase &c, std::ostream *os)
{
    *os << c.family->name << " " << c.clearing << " " << c.retryFault << " "
        << (c.retryReading ? c.retryReading : "");
}

// Every case runs with the simulator naming each scale a clearing reaches,
// and with its status line alone (StatusOnly): then what the driver did not
// tell is the user's word, asked of what the scales hold.
using RetryMode = std::tuple<RetryCase, bool>;

class OwedClearingTest : public ClosingFixture, public ::testing::WithParamInterface<RetryMode>
{
};

TEST_P(OwedClearingTest, StoresTheSalesMadeSinceBeforeClearing)
{
    const RetryCase &c = std::get<0>(GetParam());
    statusOnly = std::get<1>(GetParam());
    const Family &f = *c.family;
    BookSales(4);
    const qint64 firstSales = LastSale();
    FaultAt(QString::fromLatin1(c.clearing), QStringLiteral("fail"));
    ASSERT_EQ(f.closeDay(), 0);
    ASSERT_EQ(PendingFamilies(db()), std::vector{f.family});
    const double firstDay = StoredValue(f);
    ASSERT_EQ(firstDay, BookedValue(f.name));
    const bool ofCarcasses = QLatin1String(c.clearing) == QLatin1String("CANCELLAZIONE TOTALI CARCASSA");
    const bool carcassesStored = Count(QStringLiteral("Total_Carcassa")) > 0;

    BookSales(4);  // the next day's sales, before the clearing is retried
    // A carcass clearing not known to have gone through is asked about only
    // when the closing stored carcass totals for it to take, and a carcass
    // was sold since (the products are drawn at random): carcass totals read
    // just as stored are presumed still held, and nobody is asked.
    const bool owedOnIt = !ofCarcasses || (carcassesStored && SoldCarcassSince(f.name, firstSales));
    const double booked = BookedValue(f.name);
    ASSERT_GT(booked, firstDay);

    if (*c.retryFault) {
        FaultAt(QString::fromLatin1(c.retryReading ? c.retryReading : "RICEZIONE TOTALI MACCHINA"),
                QString::fromLatin1(c.retryFault));
        const double open = OpenValue(f.name);
        EXPECT_FALSE(RetryClearing(db(), f.family));
        EXPECT_EQ(StoredValue(f), firstDay) << "nothing stored";
        EXPECT_EQ(OpenValue(f.name), open) << "nothing cleared";
        EXPECT_EQ(PendingFamilies(db()), std::vector{f.family});
    }
    setProgress({});
    QStringList asked;
    EXPECT_TRUE(RetryClearing(db(), f.family, Truthful(firstSales, &asked)));
    // The driver's own words need no question; nor do a scale's own machine
    // totals, read at once after the clearing or with the retry, where they
    // tell it (a KL scale's sales totals, a T422 machine's, and with them
    // what the T422 products still hold of the day).
    const bool machinesTell = (f.family == kKl.family && QLatin1String(c.clearing) == QLatin1String("AZZERA TOTALI"))
        || f.family == kT422.family;
    EXPECT_EQ(asked.size(), statusOnly && owedOnIt && !machinesTell ? 1 : 0);

    EXPECT_EQ(OpenValue(f.name), 0.0);
    EXPECT_EQ(StoredValue(f), booked) << "every sale stored once";
    EXPECT_EQ(Unbalanced(f), QStringList());
    // The KL product rows carry every price kind in SalesValue (the other
    // families leave some out).
    if (f.family == kKl.family) {
        EXPECT_EQ(StoredProducts(), BookedProducts(folder.dump(), f.name)) << "product by product";
        EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), booked);
        EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Orario")), booked);
    }
    EXPECT_TRUE(PendingFamilies(db()).empty());
    EXPECT_EQ(f.closeDay(), 0);
    EXPECT_EQ(StoredValue(f), booked);
}

const RetryCase kRetryCases[] = {
    {&kKl, "AZZERA TOTALI", ""},
    {&kKl, "CANCELLAZIONE TOTALI CARCASSA", ""},  // sales cleared, carcasses owed
    {&kKl, "AZZERA TOTALI", "fail"},
    {&kT422, "AZZERA TOTALI", ""},
    {&kT422, "AZZERAMENTO MACCHINA 21", ""},      // products and machine 20 cleared
    {&kVeldra, "AZZERA TOTALI", ""},
    // The retry's own reading goes wrong in every way the driver can.
    {&kKl, "AZZERA TOTALI", "malformed-totals"},
    {&kKl, "AZZERA TOTALI", "crash"},
    {&kT422, "AZZERA TOTALI", "fail"},
    {&kT422, "AZZERA TOTALI", "no-status"},
    {&kT422, "AZZERAMENTO MACCHINA 21", "malformed-totals"},
    {&kVeldra, "AZZERA TOTALI", "fail", "RICEZIONE TOTALI PLU"},
    {&kVeldra, "AZZERA TOTALI", "malformed-totals", "RICEZIONE GRAN TOTALE"},
    // A driver that never answers the retry's reading, stopped at its time-out.
    {&kKl, "AZZERA TOTALI", "hang"},
    {&kVeldra, "AZZERA TOTALI", "hang", "RICEZIONE TOTALI REPARTO"},
};

// Named by family, so that each family's cases can run as a test of its own.
INSTANTIATE_TEST_SUITE_P(Families, OwedClearingTest, ::testing::Combine(::testing::ValuesIn(kRetryCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<RetryMode> &p) {
                             return std::string(std::get<0>(p.param).family->name) + "_" + std::to_string(p.index)
                                 + (std::get<1>(p.param) ? "_StatusOnly" : "");
                         });

// ---- Common products and departments of two families ------------------------

double Booked(const QStringList &dump, const char *family)
{
    double value = 0;
    for (const auto &[key, v] : ClosingFixture::BookedProducts(dump, family))
        value += v;
    return value;
}

struct CommonCase
{
    const char *name;
    bool linked;  // department 0 has links of its own (the demo's has none)
};

void PrintTo(const CommonCase &c, std::ostream *os) { *os << c.name; }

class CommonProductsTest : public ClosingFixture, public ::testing::WithParamInterface<CommonCase>
{
};

// The common products of department 0 are sent to every KL and VELDRA
// scale; each family's clearing takes their totals: every sale of them is
// stored under its department and product, and the day reconciles.
TEST_P(CommonProductsTest, AreStoredUnderEveryFamilyAndTheDayReconciles)
{
    if (!GetParam().linked)
        run(QStringLiteral("DELETE FROM \"Rete-Reparto\" WHERE CodReparto = 0"));
    BookSales(30);
    const QStringList dump = folder.dump();
    bool veldraCommon = false;
    for (const QString &line : dump)
        veldraCommon = veldraCommon || (line.contains(QLatin1String(" famiglia=VELDRA reparto=0 ")));
    ASSERT_TRUE(veldraCommon) << "the VELDRA scale sold common products";

    EXPECT_EQ(CloseAllFamilies(db(), [](const QString &) {}), kClosed);

    EXPECT_EQ(OpenValue("KL") + OpenValue("VELDRA") + OpenValue("T422"), 0.0);
    EXPECT_EQ(StoredProducts(), BookedProducts(dump, nullptr)) << "product by product, department 0 included";
    const double grand = Booked(dump, "KL") + Booked(dump, "VELDRA");
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), grand);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Reparto")), grand) << "sum of departments";
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu WHERE CodReparto <> 8")), grand)
        << "sum of products";
}

INSTANTIATE_TEST_SUITE_P(Links, CommonProductsTest,
                         ::testing::Values(CommonCase{"Linked", true}, CommonCase{"NotLinked", false}),
                         [](const ::testing::TestParamInfo<CommonCase> &p) { return std::string(p.param.name); });

// A department linked to a KL and a VELDRA network is cleared by both
// families' clearings but no family's readings hold it whole: the closings
// of those families are refused before anything is read or cleared.
TEST_F(ClosingFixture, ADepartmentOfTwoFamiliesStopsTheirClosingsBeforeAnyClearing)
{
    run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (5, 5, 1)"));
    BookSales(5);
    const double kl = OpenValue("KL");
    const double veldra = OpenValue("VELDRA");

    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), kKlFailed);
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::VELDRA), kVeldraFailed);
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::T422), kClosed) << "a family that does not hold it closes";

    EXPECT_EQ(OpenValue("KL"), kl);
    EXPECT_EQ(OpenValue("VELDRA"), veldra);
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")), 0);
    ASSERT_FALSE(notifier.seen.empty());
    EXPECT_TRUE(notifier.seen.front().text.contains(QStringLiteral("reparto 5 è collegato a reti di famiglie diverse")))
        << notifier.seen.front().text.toStdString();
}

// ---- Result files spoiled after the driver wrote them ---------------------------

struct SpoiledCase
{
    const char *name;
    const Family *family;
    const char *order;   // the enquiry whose result file is spoiled
    const char *result;  // that result file
    const char *spoil;   // a shell command on it
};

void PrintTo(const SpoiledCase &c, std::ostream *os) { *os << c.name; }

class SpoiledResultTest : public ClosingFixture, public ::testing::WithParamInterface<SpoiledCase>
{
};

// The status says OK and every line keeps its form, but the figures break
// what the records mean: nothing is stored, nothing cleared, and the user
// reads which figures.
TEST_P(SpoiledResultTest, StoresNothingAndClearsNothing)
{
    const SpoiledCase &c = GetParam();
    BookSales(10);
    const double open = OpenValue(c.family->name);
    ASSERT_GT(open, 0);
    folder.replaceDriver(QByteArray("#!/bin/sh\n" ULVO_BIN_DIR "/Vx_Relay \"$@\"\nif grep -qi ") + c.order
                             + " Filedef.ctl; then f=$(ls Rec-File/* | grep -i " + c.result + "); " + c.spoil
                             + " \"$f\"; fi\n");

    EXPECT_NE(c.family->closeDay(), kClosed);

    EXPECT_EQ(OpenValue(c.family->name), open) << "nothing cleared";
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")) + Count(QStringLiteral("Total_Plu"))
                  + Count(QStringLiteral("Total_Macchina")),
              0)
        << "nothing stored";
    EXPECT_TRUE(PendingFamilies(db()).empty());
    ASSERT_FALSE(notifier.seen.empty());
    EXPECT_TRUE(notifier.seen.back().text.contains(QStringLiteral("lettura dei totali non attendibile")))
        << notifier.seen.back().text.toStdString();
}

// The fourth field of a product line is its normal sales value.
#define ULVO_HUGE_PRODUCT "sed -i '1s/^\\(|[^|]*|,|[^|]*|,|[^|]*|,\\)|[^|]*|/\\1|999999999999|/'"
// The field after the first n of the first line becomes value.
#define ULVO_FIELD_AFTER(n, value) "sed -i -E '1s/^((\\|[^|]*\\|,){" #n "})\\|[^|]*\\|/\\1|" value "|/'"

const SpoiledCase kSpoiledCases[] = {
    {"KlEmptyProducts", &kKl, "totalcom.012", "total.012", ": >"},
    {"KlEmptyGrand", &kKl, "totalcom.088", "total.088", ": >"},
    {"KlProductLineMissing", &kKl, "totalcom.012", "total.012", "sed -i 1d"},
    {"KlGrandDoubled", &kKl, "totalcom.088", "total.088", "sed -i p"},
    {"KlHugeProduct", &kKl, "totalcom.012", "total.012", ULVO_HUGE_PRODUCT},
    {"KlDepartmentLineMissing", &kKl, "totalcom.078", "total.078", "sed -i 1d"},
    {"VeldraEmptyProducts", &kVeldra, "totalcom.012", "total.012", ": >"},
    {"VeldraGrandDoubled", &kVeldra, "totalcom.088", "total.088", "sed -i p"},
    {"T422ProductLineMissing", &kT422, "totalcom.112", "total.112", "sed -i 1d"},
    {"T422MachineLineMissing", &kT422, "totalcom.086", "total.086", "sed -i 1d"},
    // Weights and counts: a normal-price weight of 11 digits, more
    // transactions of one product than the whole group made.
    {"KlHugeWeight", &kKl, "totalcom.012", "total.012", ULVO_FIELD_AFTER(4, "99999999999")},
    {"KlProductCountAboveGrand", &kKl, "totalcom.012", "total.012", ULVO_FIELD_AFTER(7, "9999999")},
    {"T422HugeWeight", &kT422, "totalcom.112", "total.112", ULVO_FIELD_AFTER(5, "99999999999")},
};

#undef ULVO_FIELD_AFTER
#undef ULVO_HUGE_PRODUCT

INSTANTIATE_TEST_SUITE_P(Cases, SpoiledResultTest, ::testing::ValuesIn(kSpoiledCases),
                         [](const ::testing::TestParamInfo<SpoiledCase> &p) { return std::string(p.param.name); });

// The day's product totals followed by a hundred thousand blank lines: the
// reading stops at the first of them, the only bad line the closing names
// (each line read would count), and nothing is stored, nothing cleared.
TEST_F(ClosingFixture, AResultFileOfBlankLinesIsRefusedAtItsFirstBadLine)
{
    BookSales(10);
    const double open = OpenValue(kKl.name);
    ASSERT_GT(open, 0);
    folder.replaceDriver("#!/bin/sh\n" ULVO_BIN_DIR "/Vx_Relay \"$@\"\nif grep -qi totalcom.012 Filedef.ctl; then "
                         "f=$(ls Rec-File/* | grep -i total.012); { head -n 1 \"$f\"; yes '' | head -n 100000; } "
                         "> Rec-File/righe && mv Rec-File/righe \"$f\"; fi\n");

    EXPECT_NE(kKl.closeDay(), kClosed);

    EXPECT_EQ(OpenValue(kKl.name), open) << "nothing cleared";
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")) + Count(QStringLiteral("Total_Plu")), 0) << "nothing stored";
    QStringList logged;
    for (const LogRow &row : Log())
        logged << row.message;
    const QString text = logged.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("totali non leggibili: Total.012, riga 2: riga vuota"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("righe dei totali non leggibili"))) << text.toStdString();
}

// ---- Objects of no version on the tables a closing writes ------------------

struct ForeignCase
{
    const char *name;
    const char *plant;
    const char *kind;  // as the refusal names it
    const char *object;
    const char *table;
};

void PrintTo(const ForeignCase &c, std::ostream *os) { *os << c.name; }

class ForeignObjectTest : public ClosingFixture, public ::testing::WithParamInterface<ForeignCase>
{
};

// An index or trigger put on the tables a closing writes while the program
// runs (a trigger that empties each new product total, one that doubles the
// grand total, one that refuses the closing's journal, a UNIQUE index on it):
// the closing stores nothing over it and clears nothing, naming it and what
// removes it. Once the repair's start has removed it, the day is stored as
// the scales sold it, every figure as the simulator booked it.
TEST_P(ForeignObjectTest, TheClosingStoresNothingOverIt)
{
    const ForeignCase &c = GetParam();
    BookSales(10);
    const double open = OpenValue(kKl.name);
    ASSERT_GT(open, 0);
    run(QString::fromLatin1(c.plant));

    EXPECT_NE(kKl.closeDay(), kClosed);

    EXPECT_EQ(OpenValue(kKl.name), open) << "nothing cleared";
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")) + Count(QStringLiteral("Total_Plu"))
                  + Count(QStringLiteral("Total_Chiusura")),
              0)
        << "nothing stored";
    const QString named = QLatin1String(c.kind) == QLatin1String("trigger")
        ? QStringLiteral("Il database \"%1\" contiene il trigger %2 sulla tabella %3, che non è di questa versione e "
                         "cambierebbe quello che i programmi vi scrivono: finché c'è, i programmi non usano il "
                         "database. Lo rimuove \"scambo /A RIPARA_DB\".")
        : QStringLiteral("Il database \"%1\" contiene l'indice %2 sulla tabella %3, che questa versione non fa così: "
                         "la chiusura non si esegue finché c'è. La prossima partenza di Ulvo95 o di Scambo lo rimuove "
                         "o lo rifà come questa versione lo fa.");
    QStringList logged;
    for (const LogRow &row : Log())
        logged << row.message;
    EXPECT_TRUE(logged.join(u'\n').contains(named.arg(m_folder.data(), QLatin1String(c.object), QLatin1String(c.table))))
        << logged.join(u'\n').toStdString();

    // As the repair's start removes it.
    CarryForward(m_folder.app(), m_folder.data(), CarryStarting(), ForeignTriggers::Remove);
    EXPECT_EQ(kKl.closeDay(), kClosed);
    EXPECT_EQ(OpenValue(kKl.name), 0.0);
    EXPECT_EQ(Unbalanced(kKl), QStringList());
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), BookedValue(kKl.name));
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ForeignObjectTest,
    ::testing::Values(
        ForeignCase{"EmptiesTheProductTotals",
                    "CREATE TRIGGER dati.Svuota AFTER INSERT ON Total_Plu BEGIN DELETE FROM Total_Plu "
                    "WHERE rowid = NEW.rowid; END",
                    "trigger", "Svuota", "Total_Plu"},
        ForeignCase{"DoublesTheGrandTotal",
                    "CREATE TRIGGER dati.Raddoppia AFTER INSERT ON Total_Grand BEGIN UPDATE Total_Grand "
                    "SET SalesValue = SalesValue * 2 WHERE rowid = NEW.rowid; END",
                    "trigger", "Raddoppia", "Total_Grand"},
        ForeignCase{"RefusesTheJournal",
                    "CREATE TRIGGER dati.Blocca BEFORE INSERT ON Total_Chiusura BEGIN "
                    "SELECT RAISE(ABORT, 'chiusura rifiutata'); END",
                    "trigger", "Blocca", "Total_Chiusura"},
        ForeignCase{"UniqueIndexOnTheJournal", "CREATE UNIQUE INDEX dati.Chiusura_Unica ON Total_Chiusura (CodGroupScale)",
                    "index", "Chiusura_Unica", "Total_Chiusura"}),
    [](const ::testing::TestParamInfo<ForeignCase> &p) { return std::string(p.param.name); });

// ---- Other programs and a killed one ----------------------------------------

class ClosingFaultsTest : public ClosingFixture
{
protected:
    // Starts the closing helper on this installation, closing the family
    // and stopped at step.
    void StartHelper(QProcess &helper, const char *step, const Family &family = kKl) const
    {
        helper.start(QStringLiteral(ULVO_CLOSING_HELPER), {m_folder.app(), m_folder.data(), folder.root(),
                                                           QString::fromUtf8(step), Marker(),
                                                           QLatin1String(family.name)});
        ASSERT_TRUE(helper.waitForStarted());
    }
    QString Marker() const { return folder.path(QStringLiteral("stopped")); }

    bool WaitFor(const QString &path) const
    {
        QDeadlineTimer deadline(60s);
        while (!QFile::exists(path) && !deadline.hasExpired())
            QThread::msleep(20);
        return QFile::exists(path);
    }

    // The last thing the user was told.
    QString Told() const { return notifier.seen.empty() ? QString() : notifier.seen.back().text; }

    // What the held driver does once told to go.
    enum class Then {
        Clears,          // runs the simulator: clears and writes its status
        ClearsSilently,  // clears, and its status is lost
        Silent,          // ends without a word: nothing cleared, no status
        // Clears on a driver folder whose share keeps a clock two minutes
        // behind the PC's: its status is stamped so.
        ClearsOnAShareBehind,
        // Clears nothing, and leaves a bare good status naming no scale.
        BareStatus,
    };

    // A driver whose first clearing of the family's sales totals (the job
    // list names "Totalcom.090" for KL and VELDRA, the products' clearing
    // "CommT422.106" for T422; or order) waits until told to go, then does
    // then; every other run goes straight to the simulator.
    void HoldTheClearing(Then what, const Family &family = kKl, QByteArray order = QByteArray()) const
    {
        if (order.isEmpty())
            order = family.family == kT422.family ? "commt422.106" : "totalcom.090";
        QByteArray then;
        if (what != Then::Silent)
            then = ULVO_BIN_DIR "/Vx_Relay \"$@\"\n";
        if (what == Then::ClearsSilently)
            then += "  rm -f Status.Log\n";
        if (what == Then::ClearsOnAShareBehind)
            then += "  touch -d \"@$(( $(date +%s) - 120 ))\" Status.Log\n";
        if (what == Then::BareStatus)
            then = "printf 'OK,0\\r\\n' > Status.Log\n";
        folder.replaceDriver("#!/bin/sh\nif [ ! -e go ] && grep -qi " + order + " Filedef.ctl; then\n"
                             "  touch clearing\n  while [ ! -e go ]; do sleep 0.02; done\n  " + then + "  touch done\n"
                             "  exit 0\nfi\nexec " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n");
    }

    // The plain simulator again, once the held driver has done its part.
    void ReleaseTheDriver() const
    {
        folder.replaceDriver("#!/bin/sh\nexec " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n");
    }

    // Waits until no program holds the driver, the orphan's processes included.
    static bool DriverFree()
    {
        QDeadlineTimer deadline(60s);
        while (!deadline.hasExpired()) {
            try {
                const rq740ol::ClosingLock probe;
                return true;
            } catch (const rq740ol::Error &) {
                QThread::msleep(20);
            }
        }
        return false;
    }

    // A closing of the family in another program, killed (kill -9) while its
    // clearing runs: the driver it started goes on, told to go once it is dead.
    void KillTheClosingWhileItClears(const Family &family = kKl)
    {
        QProcess helper;
        StartHelper(helper, "-", family);
        ASSERT_TRUE(WaitFor(folder.path(QStringLiteral("clearing")))) << helper.readAllStandardError().toStdString();
        ::kill(pid_t(helper.processId()), SIGKILL);
        helper.waitForFinished();
        folder.write(QStringLiteral("go"), "");
        ASSERT_TRUE(WaitFor(folder.path(QStringLiteral("done"))));
        ASSERT_TRUE(DriverFree());
    }
};

// The killed closing's driver finished the clearing; the shop sold more
// than the day stored: the retry learns from the driver's status that the
// scales were cleared and stores the new day whole.
TEST_F(ClosingFaultsTest, AClearingFinishedByTheDriverOfAKilledClosingIsNotSubtractedAgain)
{
    BookSales(3);
    const double firstDay = BookedValue("KL");
    HoldTheClearing(Then::Clears);
    KillTheClosingWhileItClears();
    ASSERT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), firstDay) << "the day was stored";
    ASSERT_EQ(OpenValue("KL"), 0.0) << "and the driver cleared it";
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});

    BookSales(12);  // the next day outsells the first
    const double booked = BookedValue("KL");
    EXPECT_TRUE(RetryClearing(db(), rq740ol::ScaleFamily::KL));

    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), booked) << "every sale stored once";
    EXPECT_EQ(StoredValue(kKl), booked);
    EXPECT_EQ(StoredProducts(), BookedProducts(folder.dump(), "KL"));
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

// The driver folder lives on a share whose clock is two minutes behind the
// PC's, and the closing was killed while its driver cleared: the status the
// driver then wrote looks older than the clearing's start. It answers that
// clearing all the same, as what it says shows: the scales were cleared, and
// the next day is stored whole, every figure as the simulator booked it.
class ShareClockTest : public ClosingFaultsTest, public ::testing::WithParamInterface<const Family *>
{
};

TEST_P(ShareClockTest, TheClearingIsKnownByWhatTheDriverWroteNotByTheFileTime)
{
    const Family &f = *GetParam();
    BookSales(3);
    HoldTheClearing(Then::ClearsOnAShareBehind, f);
    KillTheClosingWhileItClears(f);
    ReleaseTheDriver();
    BookSales(5);

    EXPECT_TRUE(RetryClearing(db(), f.family));

    EXPECT_EQ(OpenValue(f.name), 0.0);
    EXPECT_EQ(Unbalanced(f), QStringList());
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

INSTANTIATE_TEST_SUITE_P(Families, ShareClockTest, ::testing::Values(&kKl, &kVeldra, &kT422),
                         [](const ::testing::TestParamInfo<const Family *> &p) { return std::string(p.param->name); });

// Killed while the first T422 machine is cleared: the products' clearing,
// which the driver confirmed, is on record; only that machine is not known,
// and only it is asked about.
TEST_F(ClosingFaultsTest, AT422ClearingKilledAtAMachineKeepsTheProductsItConfirmed)
{
    BookSales(3);
    HoldTheClearing(Then::Silent, kT422, "totalcom.t87");
    KillTheClosingWhileItClears(kT422);
    ReleaseTheDriver();
    BookSales(12);  // the machine's counters grow past the stored day

    QStringList questions;
    EXPECT_TRUE(RetryClearing(db(), kT422.family, [&](rq740ol::ScaleFamily, const QString &question) {
        questions.append(question);
        return ClearedAnswer::StillOnScales;
    }));

    ASSERT_EQ(questions.size(), 1);
    for (const QString &said : {QStringLiteral("non si sa se la macchina n. 20 sia stata azzerata."),
                                QStringLiteral("Sulla macchina n. 20 erano state memorizzate "),
                                QStringLiteral("; ora ne segna ")})
        EXPECT_TRUE(questions.front().contains(said)) << questions.front().toStdString();
    EXPECT_EQ(OpenValue("T422"), 0.0);
    EXPECT_EQ(Unbalanced(kT422), QStringList());
}

// ---- A clearing stopped with no word from the driver ------------------------

// Whether the user is asked (see UnknownCase).
constexpr int kNotAsked = 0, kEitherWay = 2;

struct UnknownCase
{
    const char *name;
    const Family *family;
    int then;              // ClosingFaultsTest::Then of the killed closing's driver
    int salesSince;        // sales booked on every scale before the retry
    // Whether the scales cannot settle it, and the user is asked: Asked,
    // NotAsked, or EitherWay where the products drawn at random decide
    // whether some key reads fewer transactions than the stored day.
    int asked;
    ClearedAnswer answer;
    bool settled;          // the retry stores and clears
};

void PrintTo(const UnknownCase &c, std::ostream *os) { *os << c.name; }

class UnknownOutcomeTest : public ClosingFaultsTest, public ::testing::WithParamInterface<UnknownCase>
{
};

// The family's title and its scales as the question names them.
const char *TitleOf(const Family &f)
{
    return f.family == rq740ol::ScaleFamily::KL ? "Chiusura giornaliera bilance KL"
                         : f.family == rq740ol::ScaleFamily::T422 ? "Chiusura giornaliera confezionatrici T422" : "Chiusura giornaliera bilance SERIE R";
}

// What the questions say of the family's scales: each KL scale, which reads
// its own machine totals, asked alone; VELDRA's one scale in the singular.
QStringList QuestionsOf(const Family &f)
{
    QStringList said;
    for (const char *scale : f.family == rq740ol::ScaleFamily::KL ? std::vector{"1", "2", "3"} : std::vector{"30"})
        said.append(QStringLiteral("non si sa se la macchina n. %1 sia stata azzerata|; ora ne segna |La macchina n. %1 "
                                   "conserva ancora quelle vendite?")
                        .arg(QLatin1String(scale)));
    return said;
}

// The killed closing's driver cleared or not, and left no status. What the
// scales hold now settles it when a transaction counter went down; else the
// user, told the figures, the scales and what to check, answers. Every sale
// ends stored once or still on the scales, whatever the answer.
TEST_P(UnknownOutcomeTest, IsSettledByTheScalesOrByTheUserNeverGuessed)
{
    const UnknownCase &c = GetParam();
    const Family &f = *c.family;
    BookSales(3);
    const double firstDay = BookedValue(f.name);
    HoldTheClearing(Then(c.then), f);
    KillTheClosingWhileItClears(f);
    ReleaseTheDriver();
    ASSERT_EQ(StoredValue(f), firstDay);
    if (c.salesSince)
        BookSales(c.salesSince);
    const double booked = BookedValue(f.name);
    const double open = OpenValue(f.name);

    QStringList questions;
    const bool retried = RetryClearing(db(), f.family, [&](rq740ol::ScaleFamily family, const QString &question) {
        EXPECT_EQ(family, f.family);
        questions.append(question);
        return c.answer;
    });

    if (c.asked == kEitherWay && questions.isEmpty()) {
        // A key read fewer transactions than stored: the figures settled it.
    } else if (c.asked != kNotAsked) {
        const QStringList expected = QuestionsOf(f);
        // Unanswered, the first question ends the asking.
        ASSERT_EQ(questions.size(), c.answer == ClearedAnswer::Unknown ? 1 : expected.size()) << questions.join('\n').toStdString();
        for (qsizetype i = 0; i < questions.size(); ++i) {
            for (const QString &said : QStringList{QString::fromUtf8(TitleOf(f))} + expected[i].split(QLatin1Char('|')))
                EXPECT_TRUE(questions[i].contains(said)) << said.toStdString() << "\n" << questions[i].toStdString();
        }
    } else {
        EXPECT_TRUE(questions.isEmpty()) << "the scales settled it";
    }
    EXPECT_EQ(retried, c.settled);
    if (c.settled) {
        EXPECT_EQ(OpenValue(f.name), 0.0);
        EXPECT_EQ(StoredValue(f), booked) << "every sale stored once";
        if (f.family == kKl.family) {
            EXPECT_EQ(StoredProducts(), BookedProducts(folder.dump(), "KL")) << "product by product";
        }
        EXPECT_TRUE(PendingFamilies(db()).empty());
        EXPECT_EQ(f.closeDay(), 0) << "the family closes again";
        EXPECT_EQ(StoredValue(f), booked);
    } else {
        EXPECT_EQ(OpenValue(f.name), open) << "nothing cleared";
        EXPECT_EQ(StoredValue(f), firstDay) << "nothing stored";
        EXPECT_EQ(PendingFamilies(db()), std::vector{f.family});
        EXPECT_TRUE(Told().contains(QStringLiteral("nulla è stato memorizzato né azzerato"))) << Told().toStdString();
        EXPECT_TRUE(Told().contains(QStringLiteral("sull'azzeramento"))) << Told().toStdString();
        EXPECT_EQ(f.closeDay(), f.failedBit) << "refused until settled";
    }
}

using A = ClearedAnswer;
// ClosingFaultsTest::Then as the table gives it.
constexpr int kClearsSilently = 1, kSilent = 2;
constexpr bool kAsked = true;

const UnknownCase kUnknownCases[] = {
    // Nothing sold since: every counter reads below the stored day.
    {"ClearedAndProvenByTheScales", &kKl, kClearsSilently, 0, kNotAsked, A::Unknown, true},
    // Sold since, more than the day stored: the grand counters grew.
    {"ClearedThenSoldAnsweredCleared", &kKl, kClearsSilently, 12, kAsked, A::Cleared, true},
    // Not cleared: every counter only grew, so only the user can tell.
    {"NotClearedAnsweredStillOnTheScales", &kKl, kSilent, 12, kAsked, A::StillOnScales, true},
    {"NotClearedLeftUnknown", &kKl, kSilent, 12, kAsked, A::Unknown, false},
    // VELDRA reads no totals of one scale; its one scale's group figures
    // read fewer transactions than stored: it was cleared. Otherwise only
    // the user can tell.
    {"VeldraClearedNothingSoldAnsweredCleared", &kVeldra, kClearsSilently, 0, kNotAsked, A::Cleared, true},
    {"VeldraClearedThenSoldAnsweredCleared", &kVeldra, kClearsSilently, 12, kEitherWay, A::Cleared, true},
    {"VeldraNotClearedAnsweredStillOnTheScales", &kVeldra, kSilent, 12, kAsked, A::StillOnScales, true},
    {"VeldraNotClearedLeftUnknown", &kVeldra, kSilent, 12, kAsked, A::Unknown, false},
    // The T422 products were cleared, or not, the program died before the
    // machines: the machines were never started, and each one's own totals
    // tell what it sold since; what the products read beyond that is what
    // the machines still hold of the day: nobody is asked.
    {"T422ProductsClearedProvenByTheMachines", &kT422, kClearsSilently, 0, kNotAsked, A::Unknown, true},
    {"T422NotClearedProvenByTheMachines", &kT422, kSilent, 12, kNotAsked, A::Unknown, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnknownOutcomeTest, ::testing::ValuesIn(kUnknownCases),
                         [](const ::testing::TestParamInfo<UnknownCase> &p) { return std::string(p.param.name); });

// A batch closing cannot ask: the family is refused, its bit in the result,
// and the log says what is known and what to check.
TEST_F(ClosingFaultsTest, ABatchClosingRefusesAClearingItCannotSettle)
{
    BookSales(3);
    HoldTheClearing(Then::Silent);
    KillTheClosingWhileItClears();
    ReleaseTheDriver();
    BookSales(5);
    const double open = OpenValue("KL");

    const DayOutcome outcome = CloseDayOfEveryFamily(db(),
        [](rq740ol::ScaleFamily, const QString &) { return true; }, [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; },
        [](const QString &) {}, true);

    EXPECT_EQ(outcome.result, kKlFailed) << "T422 and VELDRA closed";
    for (const char *scale : {"1", "2", "3"})
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("non si sa se la macchina n. %1 ").arg(QLatin1String(scale))))
            << outcome.message.toStdString();
    EXPECT_EQ(OpenValue("KL"), open) << "nothing cleared";
    EXPECT_EQ(OpenValue("T422") + OpenValue("VELDRA"), 0.0);
    bool logged = false;
    for (const LogRow &row : Log())
        logged = logged || (row.error && row.message.contains(QStringLiteral("non si sa se la macchina n. 1 ")));
    EXPECT_TRUE(logged);
}

// Another program's closings of the VELDRA family took this second and the
// next ones (the journal and their grand totals say so): a KL closing takes
// a stamp of its own at once, and its owed retry subtracts only what the KL
// closings stored.
TEST_F(ClosingFaultsTest, AClosingsStampIsItsOwnAndItsRetrySubtractsOnlyItsFamilysRows)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = -2; second <= 120; ++second) {
        const QString at = now.addSecs(second).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        run(QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('%1', 2, 3)").arg(at));
        run(QStringLiteral("INSERT INTO Total_Grand (IdData, SalesValue) VALUES ('%1', 1000)").arg(at));
    }
    const double planted = Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand"));
    BookSales(4);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    BookSales(4);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    EXPECT_FALSE(RetryClearing(db(), rq740ol::ScaleFamily::KL)) << "the retry's clearing fails again";
    BookSales(4);
    setProgress({});
    EXPECT_TRUE(RetryClearing(db(), rq740ol::ScaleFamily::KL));

    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")) - planted, BookedValue("KL"))
        << "every KL sale stored once";
    EXPECT_EQ(Sum(QStringLiteral("SELECT COUNT(DISTINCT IdData) FROM Total_Grand")),
              Count(QStringLiteral("Total_Grand")))
        << "no two closings share a stamp";
}

// A closing that stored and cleared everything says nothing of failure,
// whatever other programs logged meanwhile.
TEST_F(ClosingFaultsTest, TheClosingsMessageFollowsItsOwnOutcomeNotOtherProgramsErrors)
{
    BookSales(3);
    setProgress([](const QString &step) {
        if (step == QLatin1String("AZZERAMENTO TOTALI"))
            ulvo::WriteLog(db(), true, rq740ol::JobStamp(), QStringLiteral("AGGIORNAMENTO PRODOTTI "),
                                QStringLiteral("Trasmissione rifiutata\r\n"));
    });
    const DayOutcome outcome = CloseDayOfEveryFamily(db(),
        [](rq740ol::ScaleFamily, const QString &) { return true; }, {}, [](const QString &) {}, true);

    EXPECT_EQ(outcome.result, kClosed);
    EXPECT_EQ(outcome.message, QString()) << outcome.message.toStdString();
    EXPECT_EQ(OpenValue("KL") + OpenValue("T422") + OpenValue("VELDRA"), 0.0);
}

struct SecondCase
{
    const Family *family;
    bool common;  // the scales sell the common products alone
};

void PrintTo(const SecondCase &c, std::ostream *os) { *os << c.family->name << (c.common ? " common" : ""); }

class SecondProgramTest : public ClosingFaultsTest, public ::testing::WithParamInterface<SecondCase>
{
};

TEST_P(SecondProgramTest, ASecondProgramsClosingIsRefusedWhileTheFirstStores)
{
    const Family &f = *GetParam().family;
    if (GetParam().common)
        KeepOnlyCommonProducts();
    BookSales(5);
    const double booked = BookedValue(f.name);
    QProcess helper;
    StartHelper(helper, "MEMORIZZAZIONE TOTALI", f);
    ASSERT_TRUE(WaitFor(Marker())) << helper.readAllStandardError().toStdString();
    // The first program holds the closing lock until this one has tried:
    // it goes on storing only when told to.
    EXPECT_EQ(f.closeDay(), f.failedBit);
    EXPECT_TRUE(Told().contains(QStringLiteral("è in corso la chiusura giornata"))) << Told().toStdString();
    EXPECT_THROW(rq740ol::Rq740Environment().NewCommand(), rq740ol::Error) << "no send meanwhile either";
    EXPECT_EQ(helper.state(), QProcess::Running) << "the first program still holds its closing";
    folder.write(QStringLiteral("stopped.go"), "");

    ASSERT_TRUE(helper.waitForFinished(-1));
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_EQ(OpenValue(f.name), 0.0);
    EXPECT_EQ(StoredValue(f), booked) << "stored once";
    EXPECT_EQ(f.closeDay(), 0);
    EXPECT_EQ(StoredValue(f), booked);
    // T422 product rows leave some price kinds out of their value.
    if (f.family != kT422.family) {
        EXPECT_EQ(StoredProducts(), BookedProducts(folder.dump(), f.name)) << "product by product, once";
    }
}

// T422 machines hold no common products.
INSTANTIATE_TEST_SUITE_P(Families, SecondProgramTest,
                         ::testing::Values(SecondCase{&kKl, false}, SecondCase{&kT422, false},
                                           SecondCase{&kVeldra, false}, SecondCase{&kKl, true},
                                           SecondCase{&kVeldra, true}),
                         [](const ::testing::TestParamInfo<SecondCase> &p) {
                             return std::string(p.param.family->name) + (p.param.common ? "_Common" : "");
                         });

TEST_F(ClosingFaultsTest, ADriverLeftRunningByAKilledProgramKeepsTheDriverUntilItEnds)
{
    BookSales(5);
    const double booked = BookedValue("KL");
    // A driver that answers only once told to: the killed program's run outlives it.
    folder.replaceDriver("#!/bin/sh\ntouch running\nwhile [ ! -e go ]; do sleep 0.02; done\n"
                         ULVO_BIN_DIR "/Vx_Relay \"$@\"\ntouch done\n");
    QProcess helper;
    StartHelper(helper, "-");
    ASSERT_TRUE(WaitFor(folder.path(QStringLiteral("running"))));
    ::kill(pid_t(helper.processId()), SIGKILL);
    helper.waitForFinished();
    rq740ol::Rq740Environment::SetDriverTimeout(std::chrono::seconds(3));

    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 1);
    EXPECT_TRUE(Told().contains(QStringLiteral("il driver che ha avviato è ancora in esecuzione"))) << Told().toStdString();

    folder.write(QStringLiteral("go"), "");
    ASSERT_TRUE(WaitFor(folder.path(QStringLiteral("done"))));
    // Free once the orphan's last process has ended.
    QDeadlineTimer deadline(10s);
    bool free = false;
    while (!free && !deadline.hasExpired()) {
        try {
            const rq740ol::ClosingLock probe;
            free = true;
        } catch (const rq740ol::Error &) {
            QThread::msleep(20);
        }
    }
    ASSERT_TRUE(free);
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), booked) << "stored once";
}

// ---- A T422 product the archive does not list -------------------------------

TEST_F(ClosingFaultsTest, AT422ProductTheArchiveDoesNotListIsClearedWithTheOthers)
{
    BookSales(20);
    bool sold = false;
    for (const QString &line : folder.dump())
        sold = sold || (line.contains(QLatin1String(" famiglia=T422 ")) && line.contains(QLatin1String(" plu=32 ")));
    ASSERT_TRUE(sold);
    run(QStringLiteral("DELETE FROM Plu WHERE CodPlu = 32"));
    const double booked = BookedValue("T422");

    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::T422), 0);
    EXPECT_EQ(OpenValue("T422"), 0.0);
    const double products = Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu"));
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::T422), 0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Plu")), products) << "not stored again";
    EXPECT_EQ(StoredValue(kT422), booked);
}

// ---- What the user is told ----------------------------------------------------

struct FailedClearingCase
{
    const char *name;
    bool owed;  // the clearing failed at an earlier closing too: the day's is its retry
};

void PrintTo(const FailedClearingCase &c, std::ostream *os) { *os << c.name; }

class FailedClearingTest : public ClosingFaultsTest, public ::testing::WithParamInterface<FailedClearingCase>
{
};

// A clearing that fails, at a closing or at the retry of an owed one, is
// told once, by its own text: the totals were read and stored, and the
// family's closing is not tried after its retry.
TEST_P(FailedClearingTest, IsToldOnceAndNotAsTotalsNotRead)
{
    BookSales(3);
    if (GetParam().owed) {
        FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
        ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), kClosed);
        BookSales(3);
        notifier.seen.clear();
    }
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    const DayOutcome outcome = CloseDayOfEveryFamily(db(),
        [](rq740ol::ScaleFamily, const QString &) { return true; }, {}, [](const QString &) {}, true);

    EXPECT_EQ(outcome.result, kClosed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("totali memorizzati, macchine non azzerate")))
        << outcome.message.toStdString();
    for (const char *wrong : {"I totali non sono stati recuperati", "la chiusura non può iniziare"})
        EXPECT_FALSE(outcome.message.contains(QString::fromUtf8(wrong))) << outcome.message.toStdString();
    EXPECT_TRUE(notifier.seen.empty()) << "one message, told by the caller";
    EXPECT_EQ(StoredValue(kKl), BookedValue("KL")) << "stored once";
    EXPECT_EQ(OpenValue("T422") + OpenValue("VELDRA"), 0.0) << "the other families closed";
}

INSTANTIATE_TEST_SUITE_P(Closings, FailedClearingTest,
                         ::testing::Values(FailedClearingCase{"AtTheClosing", false},
                                           FailedClearingCase{"AtTheRetry", true}),
                         [](const ::testing::TestParamInfo<FailedClearingCase> &p) { return std::string(p.param.name); });

// The database fails after the KL and T422 closings: the day stops there,
// and its message says what was stored and cleared and what was not.
TEST_F(ClosingFaultsTest, ADatabaseErrorInTheDayIsToldWithWhatWasStoredAndCleared)
{
    BookSales(3);
    DayOutcome outcome;
    EXPECT_NO_THROW(outcome = CloseDayOfEveryFamily(
                        db(), [](rq740ol::ScaleFamily, const QString &) { return true; }, {},
                        [](const QString &title) {
                            if (title == QLatin1String(TitleOf(kVeldra)))
                                run(QStringLiteral("DROP VIEW temp.serRepartiUsati"));
                        },
                        true));

    EXPECT_EQ(outcome.result, kVeldraFailed);
    for (const QString &said : {QString::fromUtf8(TitleOf(kKl)) + QStringLiteral(": totali memorizzati e macchine azzerate"),
                                QString::fromUtf8(TitleOf(kT422)) + QStringLiteral(": totali memorizzati e macchine azzerate"),
                                QString::fromUtf8(TitleOf(kVeldra))
                                    + QStringLiteral(": chiusura non eseguita, nulla è stato memorizzato né azzerato"),
                                QStringLiteral("qryTotal_GroupUsed")})
        EXPECT_TRUE(outcome.message.contains(said)) << said.toStdString() << "\n" << outcome.message.toStdString();
    EXPECT_EQ(OpenValue("KL") + OpenValue("T422"), 0.0);
    EXPECT_GT(OpenValue("VELDRA"), 0.0) << "not cleared";
}

// The database takes no write of the clearing's outcome: the journal still
// says the clearing was under way, and the next closing learns the outcome
// (from the driver's files, the scales, or the user who was told the scales
// were cleared) without storing any sale twice.
TEST_F(ClosingFaultsTest, ClearedScalesThatTheDatabaseCannotRecordAreSettledByTheNextClosing)
{
    BookSales(3);
    // Right after the commit the database takes no more writes of the outcome.
    setProgress([](const QString &step) {
        if (step != QLatin1String("AZZERAMENTO TOTALI"))
            return;
        run(QStringLiteral("CREATE TRIGGER IF NOT EXISTS dati.readonly_outcome BEFORE UPDATE ON Total_Chiusura "
                           "WHEN NEW.Stato IN (3, 4) BEGIN SELECT RAISE(ABORT, 'database in sola lettura'); END"));
    });

    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    EXPECT_EQ(OpenValue("KL"), 0.0);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_TRUE(Told().contains(QStringLiteral("totali memorizzati e macchine azzerate"))) << Told().toStdString();
    EXPECT_TRUE(Told().contains(QStringLiteral("Alla prossima chiusura l'esito verrà ricavato"))) << Told().toStdString();

    setProgress({});
    run(QStringLiteral("DROP TRIGGER dati.readonly_outcome"));
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL}) << "the journal says the clearing was under way";
    BookSales(3);
    const double booked = BookedValue("KL");
    EXPECT_TRUE(RetryClearing(db(), rq740ol::ScaleFamily::KL, [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Cleared; }));
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(StoredValue(kKl), booked) << "every sale stored once";
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), booked);
    EXPECT_TRUE(PendingFamilies(db()).empty());
    BookSales(3);
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    EXPECT_EQ(StoredValue(kKl), BookedValue("KL"));
}

// ---- A clearing run known by its own answer ---------------------------------

// Another program holding the data database for writing: every write of
// the closing waits the busy time-out and is refused, until released.
class HeldDatabase
{
public:
    explicit HeldDatabase(const QString &dataFile)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(dataFile);
        held = db.open() && db.exec(QStringLiteral("BEGIN IMMEDIATE")).lastError().type() == QSqlError::NoError;
    }
    ~HeldDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name);
            db.exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    HeldDatabase(const HeldDatabase &) = delete;
    HeldDatabase &operator=(const HeldDatabase &) = delete;

    bool held = false;

private:
    QString m_name;
};

struct UnrecordedCase
{
    const char *name;
    const char *fault;  // what the KL clearing run meets
    int salesSince;     // sales on every scale before the day is closed again
    bool statusOnly;    // the simulator answers with its status line alone
    bool refused = false;  // the database refuses the write (a full disk), rather than being held
};

void PrintTo(const UnrecordedCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnrecordedOutcomeTest : public ClosingFaultsTest, public ::testing::WithParamInterface<UnrecordedCase>
{
};

// The outcome of the KL clearing run cannot be recorded: another program
// holds the database past the wait, or the database refuses the write as a
// full disk does. The day stops there, nothing more is cleared, and the
// words say which of the two to remove. Then the other families close, their clearing naming the same
// order: the KL run is never taken as answered by their status. The next
// day closes every family with every sale stored once.
TEST_P(UnrecordedOutcomeTest, StopsTheDayAndIsNeverLearnedFromAnotherRunsStatus)
{
    const UnrecordedCase &c = GetParam();
    statusOnly = c.statusOnly;
    BookSales(3);
    const qint64 firstDay = LastSale();
    std::optional<HeldDatabase> held;
    bool refusing = false;
    const QString fault = (c.statusOnly ? QStringLiteral("status-only ") : QString()) + QLatin1String(c.fault);
    setProgress([&, done = false](const QString &step) mutable {
        if (done || step != QLatin1String("AZZERA TOTALI"))
            return;
        done = true;
        folder.write(QStringLiteral("simulator.fault"), fault.toUtf8());
        if (c.refused) {
            // Only the recording of the run's outcome updates its rows.
            db().execSql(QStringLiteral("CREATE TRIGGER dati.RefuseOutcome BEFORE UPDATE ON Total_Azzeramento "
                                        "BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END"));
            refusing = true;
        } else {
            held.emplace(m_folder.data());
        }
    });
    const auto yes = [](rq740ol::ScaleFamily, const QString &) { return true; };
    const DayOutcome stopped = CloseDayOfEveryFamily(db(), yes, Truthful(firstDay), [](const QString &) {}, true);
    ASSERT_TRUE(c.refused ? refusing : held && held->held);
    held.reset();
    if (refusing)
        db().execSql(QStringLiteral("DROP TRIGGER dati.RefuseOutcome"));
    setProgress({});

    EXPECT_TRUE(stopped.outcomeNotRecorded);
    EXPECT_NE(stopped.result, kClosed);
    EXPECT_TRUE(stopped.message.contains(
        QStringLiteral("l'esito dell'azzeramento delle macchine non è stato registrato")))
        << stopped.message.toStdString();
    // A refused write is not a busy database: waiting for it to be free would
    // never end.
    EXPECT_EQ(stopped.message.contains(QStringLiteral("il database ha rifiutato la scrittura (")), c.refused)
        << stopped.message.toStdString();
    EXPECT_EQ(stopped.message.contains(QStringLiteral("Ripeterla quando il database è libero")), !c.refused)
        << stopped.message.toStdString();
    // What the run did is said all the same: the scale it did not reach.
    if (QLatin1String(c.fault) == QLatin1String("absent 2") && !c.statusOnly)
        EXPECT_TRUE(stopped.message.contains(QStringLiteral("L'azzeramento non ha raggiunto la macchina n. 2, che "
                                                            "conserva ancora le vendite della chiusura.")))
            << stopped.message.toStdString();
    EXPECT_GT(OpenValue("T422"), 0.0) << "nothing more cleared";
    EXPECT_GT(OpenValue("VELDRA"), 0.0) << "nothing more cleared";
    EXPECT_EQ(Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")), BookedValue("KL")) << "KL stored";

    // The SERIE R clearing names the same order, "Com-File\\Totalcom.090".
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::VELDRA), kClosed);
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::T422), kClosed);
    if (c.salesSince)
        BookSales(c.salesSince);
    const DayOutcome next = CloseDayOfEveryFamily(db(), yes, Truthful(firstDay), [](const QString &) {}, true);

    EXPECT_EQ(next.result, kClosed) << next.message.toStdString();
    for (const Family *f : {&kKl, &kT422, &kVeldra}) {
        EXPECT_EQ(OpenValue(f->name), 0.0) << f->name;
        EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
    }
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

const UnrecordedCase kUnrecordedCases[] = {
    // The scales refused the clearing, the day goes on selling.
    {"RefusedThenSold", "fail", 3, false},
    {"RefusedThenSoldStatusOnly", "fail", 3, true},
    // Scale 2 did not answer, the others were cleared; nothing sold since.
    {"OneScaleAbsent", "absent 2", 0, false},
    {"OneScaleAbsentStatusOnly", "absent 2", 0, true},
    // The disk refuses the write instead.
    {"RefusedWriteThenSold", "fail", 3, false, true},
    {"RefusedWriteOneScaleAbsent", "absent 2", 0, false, true},
    {"RefusedWriteOneScaleAbsentStatusOnly", "absent 2", 0, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnrecordedOutcomeTest, ::testing::ValuesIn(kUnrecordedCases),
                         [](const ::testing::TestParamInfo<UnrecordedCase> &p) { return std::string(p.param.name); });

// Killed while its KL clearing ran, whose driver then ended without a word;
// the day's retry of that clearing is declined and the other families
// close. The day after, the KL run is not known from their status: the user
// settles it, and every sale ends stored once.
TEST_F(ClosingFaultsTest, AKilledRunIsNotLearnedFromTheStatusOfARunAfterIt)
{
    BookSales(3);
    const qint64 firstDay = LastSale();
    HoldTheClearing(Then::Silent);
    KillTheClosingWhileItClears();
    ReleaseTheDriver();
    const DayOutcome declined = CloseDayOfEveryFamily(
        db(), [](rq740ol::ScaleFamily family, const QString &) { return family != rq740ol::ScaleFamily::KL; }, {},
        [](const QString &) {}, true);
    EXPECT_EQ(declined.result, kKlFailed) << declined.message.toStdString();
    EXPECT_EQ(OpenValue("T422") + OpenValue("VELDRA"), 0.0);
    BookSales(3);

    QStringList asked;
    const DayOutcome next = CloseDayOfEveryFamily(db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
                                                  Truthful(firstDay, &asked), [](const QString &) {}, true);

    EXPECT_EQ(next.result, kClosed) << next.message.toStdString();
    // Each scale asked alone, by its own figures.
    ASSERT_EQ(asked.size(), 3) << "the user, not another run's status";
    for (qsizetype i = 0; i < asked.size(); ++i)
        EXPECT_TRUE(asked[i].contains(QStringLiteral("non si sa se la macchina n. %1 ").arg(i + 1))) << asked[i].toStdString();
    for (const Family *f : {&kKl, &kT422, &kVeldra}) {
        EXPECT_EQ(OpenValue(f->name), 0.0) << f->name;
        EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
    }
}

// Killed while its KL clearing ran, whose driver then cleared nothing and
// left a bare "OK,0" beside the run's mark: a status that names no scale,
// found in the folder, is not provably the run's answer and proves no
// clearing. After more sales the scales' own figures leave it open, the
// user says the scales still hold the day, and every sale is stored once.
TEST_F(ClosingFaultsTest, ABareGoodStatusLeftBesideTheRunsMarkProvesNoClearing)
{
    BookSales(3);
    const qint64 firstDay = LastSale();
    HoldTheClearing(Then::BareStatus);
    KillTheClosingWhileItClears();
    ReleaseTheDriver();
    ASSERT_TRUE(Holds(totalsPart(), 1, firstDay)) << "nothing cleared";
    BookSales(2);

    QStringList asked;
    const DayOutcome next = CloseDayOfEveryFamily(db(), [](rq740ol::ScaleFamily, const QString &) { return true; },
                                                  Truthful(firstDay, &asked), [](const QString &) {}, true);

    EXPECT_EQ(next.result, kClosed) << next.message.toStdString();
    EXPECT_FALSE(asked.isEmpty()) << "the user, not a bare status";
    for (const Family *f : {&kKl, &kT422, &kVeldra}) {
        EXPECT_EQ(OpenValue(f->name), 0.0) << f->name;
        EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
    }
}

// ---- A clearing left in part with nothing kept apart ------------------------

// Killed right after its KL clearing reached scales 1 and 3 and not 2, while
// it read the scales again to keep what scale 2 holds: nothing was kept.
// After a day of sales that cannot be parted; the next closing of the
// window, once the user agrees, clears the scales and stores apart what
// could not be parted. Every later day closes as usual.
TEST_F(ClosingFaultsTest, AClosingKilledBeforeKeepingWhatASilentScaleHoldsIsClearedByTheWayOut)
{
    BookSales(4);
    const qint64 firstDay = LastSale();
    folder.replaceDriver("#!/bin/sh\nif [ ! -e silenced ] && grep -qi totalcom.090 Filedef.ctl; then\n"
                         "  echo 'absent 2' > simulator.fault\n  touch silenced\nfi\n"
                         "exec " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n");
    QProcess helper;
    StartHelper(helper, "AZZERA TOTALI>RICEZIONE GRAN TOTALE");
    ASSERT_TRUE(WaitFor(Marker())) << helper.readAllStandardError().toStdString();
    ::kill(pid_t(helper.processId()), SIGKILL);
    helper.waitForFinished();
    ASSERT_TRUE(DriverFree());
    ReleaseTheDriver();
    ASSERT_TRUE(Holds(totalsPart(), 2, firstDay));
    ASSERT_FALSE(Holds(totalsPart(), 1, firstDay));
    BookSales(3);

    QStringList wayOut;
    const auto yes = [](rq740ol::ScaleFamily, const QString &) { return true; };
    const DayOutcome day = CloseDayOfEveryFamily(db(), yes, Truthful(firstDay), [](const QString &) {}, true,
                                                 [&](rq740ol::ScaleFamily, const QString &question) {
                                                     wayOut.append(question);
                                                     return true;
                                                 });

    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    ASSERT_EQ(wayOut.size(), 1);
    EXPECT_TRUE(wayOut.front().contains(QStringLiteral("non la macchina n. 2,"))) << wayOut.front().toStdString();
    EXPECT_TRUE(day.message.contains(QStringLiteral("totali non separabili"))) << day.message.toStdString();
    EXPECT_EQ(Count(QStringLiteral("Total_NonSeparabile")), 1);
    for (int next = 0; next < 2; ++next) {
        BookSales(2);
        BookReturns(1);
        EXPECT_EQ(CloseDayOfEveryFamily(db(), yes, {}, [](const QString &) {}, true).result, kClosed);
    }
    const std::map<QString, double> overlap =
        Overlap(kKl, firstDay, {2}, {QStringLiteral("macchina "), QStringLiteral("carcassa ")});
    EXPECT_EQ(Unbalanced(kKl, &overlap), QStringList());
    for (const Family *f : {&kKl, &kT422, &kVeldra}) {
        EXPECT_EQ(OpenValue(f->name), 0.0) << f->name;
        if (f != &kKl) {
            EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
        }
    }
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

// ---- A clock behind the latest closing ---------------------------------------

// A closing taken with the clock a day ahead: the next closing with the
// right clock says so and stores, stamps and clears nothing (a stamp after
// it would file today's sales under another day). A clock only a few
// seconds behind (closings one after another in one second) still closes.
TEST_F(ClosingFixture, AClockBehindTheLatestClosingClosesNothing)
{
    BookSales(3);
    const QString ahead = QDateTime::currentDateTime().addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    run(QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('%1', 2, 3)").arg(ahead));
    const double open = OpenValue("KL") + OpenValue("T422") + OpenValue("VELDRA");

    const DayOutcome day = CloseDayOfEveryFamily(db(), [](rq740ol::ScaleFamily, const QString &) { return true; }, {},
                                                 [](const QString &) {}, true);
    EXPECT_TRUE(day.clockBehind);
    EXPECT_EQ(day.result, kKlFailed + kT422Failed + kVeldraFailed);
    EXPECT_TRUE(day.message.contains(QStringLiteral("L'orologio del PC segna"))) << day.message.toStdString();
    EXPECT_EQ(day.message.count(QStringLiteral("L'orologio del PC segna")), 1) << "told once for the day";
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), kKlFailed);
    EXPECT_EQ(OpenValue("KL") + OpenValue("T422") + OpenValue("VELDRA"), open) << "nothing cleared";
    EXPECT_EQ(Count(QStringLiteral("Total_Chiusura")), 1) << "nothing stamped";
    EXPECT_EQ(Count(QStringLiteral("Total_Grand")) + Count(QStringLiteral("Total_Plu")), 0) << "nothing stored";

    // Ahead by just under the slack the closing allows: the clock only closes
    // the gap while the test runs, so the next second after it is the stamp.
    const QDateTime soon = QDateTime::currentDateTime().addSecs(9);
    run(QStringLiteral("UPDATE Total_Chiusura SET IdData = '%1'").arg(soon.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    EXPECT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), kClosed);
    EXPECT_EQ(Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Chiusura WHERE IdData = '%1'")
                      .arg(soon.addSecs(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))),
              1)
        << "the next second after it";
    EXPECT_EQ(OpenValue("KL"), 0.0);
}

// Closings one after another faster than the clock take the seconds after
// it; one refused after taking its second (its clearing still owed) stores
// nothing under it. The chain of seconds is still the closings' own, not a
// clock gone back: the next closing closes.
TEST_F(ClosingFixture, AClosingRefusedAfterTakingItsSecondLeavesTheChainWhole)
{
    BookSales(2);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"));
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), kClosed) << "stored, its clearing owed";
    ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
    setProgress({});
    QSqlQuery first = db().execSql(QStringLiteral("SELECT MAX(IdData) FROM Total_Chiusura"));
    ASSERT_TRUE(first.next());
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime start = QDateTime::fromString(first.value(0).toString(), format);
    ASSERT_TRUE(start.isValid());
    // Other closings in the seconds after it, then the refused one, then more:
    // a gap in the journal far enough ahead of the clock to be seen.
    const auto closingsAt = [&](int from, int to) {
        for (int second = from; second <= to; ++second)
            run(QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('%1', 2, 3)")
                    .arg(start.addSecs(second).toString(format)));
    };
    closingsAt(1, 20);
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), kKlFailed) << "refused: its clearing is owed";
    closingsAt(22, 30);

    const DayOutcome day = CloseDayOfEveryFamily(db(), [](rq740ol::ScaleFamily family, const QString &) {
        return family == rq740ol::ScaleFamily::KL;
    }, {}, [](const QString &) {}, true);
    EXPECT_FALSE(day.clockBehind) << day.message.toStdString();
    EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
    EXPECT_EQ(OpenValue("KL") + OpenValue("T422"), 0.0);
}

// ---- What the day's message says ---------------------------------------------

// The T422 commit is refused by the database after KL was stored and
// cleared: the T422 closing is named with the error, and the day's message
// does not say that no totals were read.
TEST_F(ClosingFaultsTest, ACommitThatFailsIsNamedBesideTheClosingsStored)
{
    BookSales(3);
    run(QStringLiteral("CREATE TABLE dati.commit_parent (Id INTEGER PRIMARY KEY)"));
    run(QStringLiteral("CREATE TABLE dati.commit_child (Id INTEGER REFERENCES commit_parent (Id) DEFERRABLE INITIALLY DEFERRED)"));
    // The program's own connection's (the closing refuses one in the files).
    run(QStringLiteral("CREATE TEMP TRIGGER t422_commit_fails AFTER INSERT ON dati.Total_Macchina WHEN NEW.IdScale = 20 "
                       "BEGIN INSERT INTO commit_child VALUES (1); END"));
    const double t422 = OpenValue("T422");

    const DayOutcome day = CloseDayOfEveryFamily(db(), [](rq740ol::ScaleFamily, const QString &) { return true; }, {},
                                                 [](const QString &) {}, true);

    EXPECT_EQ(day.result, kT422Failed);
    for (const QString &said : {QStringLiteral("Chiusura giornaliera bilance KL: totali memorizzati e macchine azzerate"),
                                QStringLiteral("Chiusura giornaliera confezionatrici T422: chiusura non eseguita, nulla "
                                               "è stato memorizzato né azzerato: "),
                                QStringLiteral("FOREIGN KEY")})
        EXPECT_TRUE(day.message.contains(said)) << said.toStdString() << "\n" << day.message.toStdString();
    EXPECT_FALSE(day.message.contains(QStringLiteral("I totali non sono stati recuperati"))) << day.message.toStdString();
    EXPECT_EQ(OpenValue("KL") + OpenValue("VELDRA"), 0.0);
    EXPECT_EQ(OpenValue("T422"), t422) << "nothing cleared";
}

} // namespace
