// The store-table senders through the stand-in driver: each table's KL and
// VELDRA files byte for byte from the same rows, the families a selector
// reaches, the log rows of failed runs and of sends stopped by an error.
#include "tests/ulvo95/transmission/senderrows.h"

#include "rq740ol/rq740datetime_48.h"
#include "ulvo95/transmission/storetablesenders.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <map>
#include <ostream>

using namespace ulvo;
using namespace ulvo::transmission;
using rq740ol::ScaleFamily;

namespace {

// A few rows of every table; code 0 holds values that must not travel.
const char *const kTables[] = {
    "UPDATE MesPubblicita SET DesMesPub = 'NON INVIATO' WHERE CodMesPub = 0",
    "INSERT INTO Operatore (CodOperatore, NomeOperatore, Stato, Istruzione, SecurityLev, PIN) VALUES "
    "(1, 'Mario', 1, 0, NULL, NULL), (2, 'Anna', 0, 1, 3, '4321')",
    "UPDATE Operatore SET NomeOperatore = 'NESSUNO', SecurityLev = 2, PIN = '99' WHERE CodOperatore = 0",
    "UPDATE Sconto SET ValoreSconto = 5.5 WHERE CodSconto = 0",
    "INSERT INTO Sconto (CodSconto, ValoreSconto) VALUES (3, 12.5), (9, 0.07)",
    "UPDATE Tara SET ValoreTara = 9 WHERE CodTara = 0",
    "INSERT INTO Tara (CodTara, ValoreTara) VALUES (1, 12.34), (39, 500)",
    "UPDATE Iva SET ValoreIva = 10 WHERE CodIva = 0",
    "INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 22), (2, 4.5)",
    "UPDATE PesoFisso SET ValPesoFisso = 1 WHERE CodPesoFisso = 0",
    "INSERT INTO PesoFisso (CodPesoFisso, ValPesoFisso) VALUES (1, 250.7), (39, 1000)",
    "UPDATE GruppoMerc SET DesGruppoMerc = 'NESSUNO' WHERE CodGruppoMerc = 0",
    "INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc, HALO) VALUES (1, 'Carni', 1.5), (99, 'Varie', 2)",
    "INSERT INTO Scontrino (CLICHE, CODA) VALUES ('MACELLERIA ROSSI', 'GRAZIE E ARRIVEDERCI')",
    "INSERT INTO BarCode (CodBarCode, DesBarCode, TipoBarCode, ValBarCode, TipoStampa) VALUES "
    "(0, 'Scontrino', 0, '2CCCCCPPPPPX', 1), (3, 'Etichetta', 3, '28CCCCCPPPPX', 2)",
    "INSERT INTO Etichetta (CodEtichetta, DesEtichetta, CodType, fPreProg, CodMsg1, CodMsg2, CodMsg3, "
    "TestoProdotto1, Prezzo, SecondoMessaggio) VALUES "
    "(10, 'Banco', 0, 0, 3, 0, 7, '010060020005B', '100150030010C', '001002003004A')",
    "INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta, DesMesEtichettaSend, LabelRef, LabelSubRef) VALUES "
    "(0, 0, 'IGNORATO', 0, 0), (0, 3, 'SALE', 1, 1), (0, 7, 'CARNE SCELTA', 0, 0), (1, 2, 'A|B|' || char(27) || '<R>', 4, 5)",
};

// Fixture whose SetUp fills the shop's tables once the base fixture is ready. A test may then
// change rows or unlink networks, and calls BuildNetwork after its last such change and before its
// first send.
class StoreTableTest : public test::SenderRowsTest
{
protected:
    void SetUp() override
    {
        SenderRowsTest::SetUp();
        // Runs in array order. Rows with code 0 are changed by UPDATE, which touches nothing if
        // the row is missing, so those statements count on the base store already holding a row 0.
        // The other codes are inserted.
        for (const char *sql : kTables)
            run(QString::fromUtf8(sql));
    }
};

// ---- Both families from the same rows ------------------------------------

struct TableCase
{
    // Serves as the test's name suffix and as the stem of the expected files: "scroll" is compared
    // with tables/scroll_kl.txt and tables/scroll_veldra.txt. Renaming a case means renaming its
    // files, and GoogleTest takes only letters, digits and underscores here.
    const char *name;
    // Called with the database, the department, the family selector and a progress callback. A
    // sender with other parameters needs a lambda without captures, as the sales message case has.
    TableSender send;
    const char *klFile;      // command file of the KL send
    const char *veldraFile;  // of the VELDRA send; nullptr: KL only
    const char *klJob;
    // Read only when veldraFile is set, so a KL-only case leaves both null.
    const char *veldraJob;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure texts
// instead of the raw bytes of the struct.
void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.name;
}

class TableFilesTest : public StoreTableTest, public ::testing::WithParamInterface<TableCase>
{
};

// One call with the selector All has to produce both families' files, so a difference between the
// two comes from the sender's formatting and not from the data.
TEST_P(TableFilesTest, KlThenVeldraFromTheSameRowsEachLogged)
{
    const TableCase &c = GetParam();
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    // An assertion rather than an expectation: after a stopped send the file comparisons below
    // would only add noise. The empty braces pass no progress callback.
    ASSERT_TRUE(c.send(ulvo::shared().gDatabase, -1, ScaleFamily::All, {}));
    const QString expected = QStringLiteral("tables/%1_").arg(QLatin1String(c.name));
    // Reads the file from Com-File after the run, which works because these senders leave their
    // command files there. The operator sender removes its own and needs another way to be
    // checked.
    EXPECT_EQ(command(QLatin1String(c.klFile)), test::ExpectedFile(expected + QStringLiteral("kl.txt")));
    std::vector<QString> expectedJobs{QString::fromUtf8(c.klJob)};
    if (c.veldraFile) {
        EXPECT_EQ(command(QLatin1String(c.veldraFile)), test::ExpectedFile(expected + QStringLiteral("veldra.txt")));
        expectedJobs.push_back(QString::fromUtf8(c.veldraJob));
    }
    // Compares the whole list, so an extra run, a missing one or VELDRA before KL fails too. For
    // netweight the list is the KL job alone, although VELDRA is in use.
    EXPECT_EQ(jobs(), expectedJobs);
    // A send can return true although a run failed, so the error field of each row is checked
    // separately.
    for (const test::LogRow &row : log())
        EXPECT_EQ(row.error, 0) << row.command.toStdString() << ": " << row.message.toStdString();
    EXPECT_TRUE(notifier.seen.empty()) << seen();
}

// The senders share one signature except SendSalesMessages, which takes the family before the
// department and is called once per family. Its lambda adapts it and ignores the selector and the
// callback it is given.
INSTANTIATE_TEST_SUITE_P(
    Tables, TableFilesTest,
    ::testing::Values(
        TableCase{"scroll", SendScrollMsg, "Command.040", "CommandVEL.040", "AGG. MESSAGGI PUBBLICITARI KL",
                  "AGG. MESSAGGI PUBBLICITARI SERIE R"},
        TableCase{"discount", SendDiscountRates, "Command.049", "CommandVEL.049", "AGG. SCONTI KL",
                  "AGG. SCONTI SERIE R"},
        TableCase{"tare", SendStoredTares, "Command.055", "CommandVEL.055", "AGG. TARA KL", "AGG. TARA SERIE R"},
        TableCase{"tax", SendTaxRates, "Command.051", "CommandVEL.051", "AGG. IVA KL", "AGG. IVA SERIE R"},
        TableCase{"group", SendLocalGroups, "Command.037", "CommandVEL.037", "AGG. GRUPPI MERCEOLOGICI KL",
                  "AGG. GRUPPI MERCEOLOGICI SERIE R"},
        TableCase{"netweight", SendNetWeights, "Command.054", nullptr, "AGG. PESO FISSO KL", nullptr},
        TableCase{"sign", SendSignMsg, "Command.334", "CommandVEL.334", "AGG. SCONTRINO KL",
                  "AGG. SCONTRINO SERIE R"},
        TableCase{"barcode", SendBarCodes, "Command.043", "CommandVEL.043", "AGG. BARCODE KL",
                  "AGG. BARCODE SERIE R"},
        TableCase{"label", SendLabelForms, "Command.053", "CommandVEL.053", "AGG. ETICHETTE KL",
                  "AGG. ETICHETTE SERIE R"},
        TableCase{"salesmessage",
                  [](Database &db, int department, ScaleFamily, const Progress &) -> SendResult {
                      const SendResult kl = SendSalesMessages(db, ScaleFamily::KL, department);
                      // VELDRA is sent only if the KL send was not stopped. Otherwise the KL
                      // result is returned, so the test sees the failure.
                      return kl ? SendSalesMessages(db, ScaleFamily::VELDRA, department) : kl;
                  },
                  "Command.036", "CommandVEL.036", "AGG. MESSAGGI ETICHETTE KL", "AGG. MESSAGGI ETICHETTE SERIE R"}),
    [](const auto &param) { return std::string(param.param.name); });

// ---- Operators: their PINs travel, their files do not stay --------------

TEST_F(StoreTableTest, OperatorPinsTravelAndTheCommandFilesAreRemoved)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    // The command files are gone once the send returns, so they must be copied while the driver
    // runs. The script strips the folder from the path: Com-File/Command.032 becomes
    // seen.Command.032.
    keepCommandFiles();
    ASSERT_TRUE(SendOperators(ulvo::shared().gDatabase, -1, ScaleFamily::All));
    EXPECT_EQ(driver.read(QStringLiteral("seen.Command.032")), test::ExpectedFile(QStringLiteral("tables/operator_kl.txt")));
    EXPECT_EQ(driver.read(QStringLiteral("seen.CommandVEL.032")),
              test::ExpectedFile(QStringLiteral("tables/operator_veldra.txt")));
    // Neither family's file may remain, since both hold the operators' PINs in readable form.
    EXPECT_FALSE(driver.exists(QStringLiteral("Com-File/Command.032")));
    EXPECT_FALSE(driver.exists(QStringLiteral("Com-File/CommandVEL.032")));
    EXPECT_EQ(jobs(), (std::vector<QString>{QStringLiteral("AGG. OPERATORI KL"), QStringLiteral("AGG. OPERATORI SERIE R")}));
}

TEST_F(StoreTableTest, OperatorCommandFileRemovedAfterAFailedRunToo)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    // Makes the driver run fail, not the send: the command file is written and the run is logged
    // with error 1, yet SendOperators returns true. Removal must therefore not depend on the run's
    // outcome.
    driver.write(QStringLiteral("simulator.fault"), "fail\n");
    ASSERT_TRUE(SendOperators(ulvo::shared().gDatabase, -1, ScaleFamily::KL));
    EXPECT_FALSE(driver.exists(QStringLiteral("Com-File/Command.032")));
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 1);
}

TEST_F(StoreTableTest, PinTheRecordCannotCarryStopsTheSendWithoutShowingIt)
{
    // Bars enclose the fields of a command file, as in the header |49|,|5|, so a bar inside the
    // PIN would be read as the end of its field.
    run(QStringLiteral("UPDATE Operatore SET PIN = '12|34' WHERE CodOperatore = 2"));
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    // The error comes while the KL send is prepared. With the selector All the VELDRA send is then
    // not attempted, hence the single log row below.
    EXPECT_FALSE(SendOperators(ulvo::shared().gDatabase, -1, ScaleFamily::All));
    EXPECT_FALSE(driver.exists(QStringLiteral("Com-File/Command.032")));
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 1);
    EXPECT_EQ(rows[0].command, QStringLiteral("AGG. OPERATORI KL"));
    // Compared in full, so the log text can name the operator's code but cannot contain the PIN.
    EXPECT_EQ(rows[0].message,
              QStringLiteral("Operatore 2: il PIN contiene un carattere che la bilancia non può ricevere\r\n"));
    // Asserted before the element is read: with no message, index 0 would be out of range.
    ASSERT_EQ(notifier.seen.size(), 1u) << seen();
    EXPECT_FALSE(notifier.seen[0].text.contains(QStringLiteral("12|34")));
}

// ---- The families a call reaches -----------------------------------------

struct RouteCase
{
    const char *name;
    const char *unlinked;  // hosts whose links are removed first, or nullptr
    // Cases are built before any fixture's SetUp has run, so the send is kept as a function and
    // the shared database is looked up only when the test body calls it.
    std::function<SendResult()> send;
    // The exact log commands in order. An empty list means the call succeeds and writes no log
    // row.
    std::vector<const char *> jobs;
};

void PrintTo(const RouteCase &c, std::ostream *os)
{
    *os << c.name;
}

class RouteTest : public StoreTableTest, public ::testing::WithParamInterface<RouteCase>
{
};

TEST_P(RouteTest, SendsToTheFamiliesTheRulesChoose)
{
    // Must come before BuildNetwork, which works out the families in use from the links that are
    // left.
    if (GetParam().unlinked)
        unlinkNetworks(GetParam().unlinked);
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    // Holds for the cases with no jobs as well: having no family to send to counts as success, not
    // as an error.
    EXPECT_TRUE(GetParam().send());
    std::vector<QString> expected;
    for (const char *job : GetParam().jobs)
        expected.push_back(QString::fromUtf8(job));
    EXPECT_EQ(jobs(), expected);
}

// Host lists pasted into the IN clause of unlinkNetworks, so "1, 2" becomes IN (1, 2). Each names
// the networks taken away: removing 1, 2 and 4 leaves ZT and T422, and removing 1 to 4 leaves T422
// alone.
const char *const kKlHosts = "1, 2";
const char *const kVeldraHost = "4";
const char *const kKlAndVeldraHosts = "1, 2, 4";
const char *const kAllButT422 = "1, 2, 3, 4";

// The rules differ by sender. Tax rates with the KL selector go to KL if KL or VELDRA is in use,
// and are not sent if neither is. Discounts add VELDRA whenever it is in use, even for the KL
// selector. Net weights need KL in use, while barcodes for KL go out regardless. Sales messages
// for T422 are logged under the KL job name.
INSTANTIATE_TEST_SUITE_P(
    Selectors, RouteTest,
    ::testing::Values(
        RouteCase{"AllBothInUse", nullptr, [] { return SendTaxRates(ulvo::shared().gDatabase, -1, ScaleFamily::All); }, {"AGG. IVA KL", "AGG. IVA SERIE R"}},
        RouteCase{"AllOnlyVeldraInUse", kKlHosts, [] { return SendTaxRates(ulvo::shared().gDatabase, -1, ScaleFamily::All); }, {"AGG. IVA SERIE R"}},
        RouteCase{"AllOnlyKlInUse", kVeldraHost, [] { return SendTaxRates(ulvo::shared().gDatabase, -1, ScaleFamily::All); }, {"AGG. IVA KL"}},
        RouteCase{"KlWhileOnlyVeldraInUse", kKlHosts, [] { return SendTaxRates(ulvo::shared().gDatabase, -1, ScaleFamily::KL); }, {"AGG. IVA KL"}},
        RouteCase{"VeldraAlone", nullptr, [] { return SendTaxRates(ulvo::shared().gDatabase, 5, ScaleFamily::VELDRA); }, {"AGG. IVA SERIE R"}},
        RouteCase{"T422Selector", nullptr, [] { return SendTaxRates(ulvo::shared().gDatabase, -1, ScaleFamily::T422); }, {}},
        RouteCase{"ZtSelector", nullptr, [] { return SendTaxRates(ulvo::shared().gDatabase, -1, ScaleFamily::ZT); }, {}},
        RouteCase{"KlNoKlOrVeldraInUse", kKlAndVeldraHosts, [] { return SendTaxRates(ulvo::shared().gDatabase, -1, ScaleFamily::KL); }, {}},
        RouteCase{"DiscountVeldraWhateverTheSelector", nullptr, [] { return SendDiscountRates(ulvo::shared().gDatabase, 5, ScaleFamily::KL); },
                  {"AGG. SCONTI KL", "AGG. SCONTI SERIE R"}},
        RouteCase{"DiscountVeldraOnlyWhenInUse", kVeldraHost, [] { return SendDiscountRates(ulvo::shared().gDatabase, 5, ScaleFamily::KL); },
                  {"AGG. SCONTI KL"}},
        RouteCase{"NetWeightNeverToVeldra", nullptr, [] { return SendNetWeights(ulvo::shared().gDatabase, -1, ScaleFamily::VELDRA); }, {}},
        RouteCase{"NetWeightNeedsKlInUse", kKlHosts, [] { return SendNetWeights(ulvo::shared().gDatabase, -1, ScaleFamily::KL); }, {}},
        RouteCase{"BarCodesKlWithNothingInUse", kKlAndVeldraHosts, [] { return SendBarCodes(ulvo::shared().gDatabase, -1, ScaleFamily::KL); },
                  {"AGG. BARCODE KL"}},
        RouteCase{"SalesMessagesZtNothing", nullptr, [] { return SendSalesMessages(ulvo::shared().gDatabase, ScaleFamily::ZT, -1); }, {}},
        RouteCase{"SalesMessagesT422", nullptr, [] { return SendSalesMessages(ulvo::shared().gDatabase, ScaleFamily::T422, -1); },
                  {"AGG. MESSAGGI ETICHETTE KL"}},
        RouteCase{"SalesMessagesVeldraNotInUse", kVeldraHost, [] { return SendSalesMessages(ulvo::shared().gDatabase, ScaleFamily::VELDRA, -1); }, {}},
        RouteCase{"DateTimeOnlyT422InUse", kAllButT422, [] { return SendDateTime(ulvo::shared().gDatabase); }, {"AGG. DATA T422"}},
        // T422 shares the KL group: its scales are set by the KL send.
        RouteCase{"DateTimeEveryFamilyInUse", nullptr, [] { return SendDateTime(ulvo::shared().gDatabase); },
                  {"AGG. DATA KL", "AGG. DATA SERIE R"}}),
    [](const auto &param) { return std::string(param.param.name); });

// The driver's log lines name the scales each run set: every scale of the
// families in use is set once, the T422 ones too.
TEST_F(StoreTableTest, DateAndTimeSetEachScaleOnce)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    ASSERT_TRUE(SendDateTime(ulvo::shared().gDatabase));
    // Counts how often each scale number appears in the log messages, over all runs.
    std::map<int, int> set;
    // Captures the whole list after the word: "bilance 1, 2, 3" gives "1, 2, 3", which is split at
    // the comma and space into three numbers.
    const QRegularExpression scales(QStringLiteral("bilance ([0-9]+(?:, [0-9]+)*)"));
    for (const test::LogRow &row : log()) {
        EXPECT_EQ(row.error, 0) << row.message.toStdString();
        // Goes through all matches, since one message may hold more than one list of scales.
        for (auto m = scales.globalMatch(row.message); m.hasNext();)
            for (const QString &id : m.next().captured(1).split(QStringLiteral(", ")))
                ++set[id.toInt()];
    }
    // KL 1 to 4, VELDRA 6 and 7, T422 10 and 11.
    for (const int scale : {1, 2, 3, 4, 6, 7, 10, 11})
        EXPECT_EQ(set[scale], 1) << "scale " << scale;
    // The loop above covers the eight expected scales, and its lookup adds a zero for one that was
    // not set. This one also catches a scale outside that list that was set twice.
    for (const auto &[scale, times] : set)
        EXPECT_EQ(times, 1) << "scale " << scale;
}

TEST_F(StoreTableTest, DiscountsToOneKlDepartmentAndToEveryVeldraDepartment)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    ASSERT_TRUE(SendDiscountRates(ulvo::shared().gDatabase, 5, ScaleFamily::KL));
    // Only the header is checked here: the record number, then the department passed in. The rows
    // below it are compared in full by the discount case of TableFilesTest.
    EXPECT_TRUE(command(QStringLiteral("Command.049")).startsWith("|49|,|5|\r\n"));
    // The same call with department 5 puts 898 in the VELDRA header, so the department argument
    // narrows the KL send alone.
    EXPECT_TRUE(command(QStringLiteral("CommandVEL.049")).startsWith("|49|,|898|\r\n"));
}

TEST_F(StoreTableTest, SalesMessagesCarryTheDepartmentOrTheGroupNumber)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    ASSERT_TRUE(SendSalesMessages(ulvo::shared().gDatabase, ScaleFamily::T422, -1));
    // T422 has a command file of its own, CommT422.036, although its job is logged under the KL
    // name.
    EXPECT_EQ(command(QStringLiteral("CommT422.036")), test::ExpectedFile(QStringLiteral("tables/salesmessage_t422.txt")));
    ASSERT_TRUE(SendSalesMessages(ulvo::shared().gDatabase, ScaleFamily::KL, 5));
    EXPECT_TRUE(command(QStringLiteral("Command.036")).startsWith("|K36|,|5|\r\n"));
}

TEST_F(StoreTableTest, EmptyTables)
{
    // The deletes take the rows with code 0 too, so these four tables are really empty when the
    // senders read them.
    run(QStringLiteral("DELETE FROM Sconto"));
    run(QStringLiteral("DELETE FROM BarCode"));
    run(QStringLiteral("DELETE FROM Etichetta"));
    run(QStringLiteral("DELETE FROM Scontrino"));
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    // An empty discount table still sends the default of every id.
    ASSERT_TRUE(SendDiscountRates(ulvo::shared().gDatabase, -1, ScaleFamily::KL));
    EXPECT_EQ(command(QStringLiteral("Command.049")), test::ExpectedFile(QStringLiteral("tables/discount_empty.txt")));
    // No barcode, no label format, no receipt texts: nothing sent.
    ASSERT_TRUE(SendBarCodes(ulvo::shared().gDatabase, -1, ScaleFamily::All));
    ASSERT_TRUE(SendLabelForms(ulvo::shared().gDatabase, -1, ScaleFamily::All));
    ASSERT_TRUE(SendSignMsg(ulvo::shared().gDatabase, -1, ScaleFamily::All));
    // Both rows come from the discount send, which reaches VELDRA despite its KL selector. The
    // three sends after it return true and add no row.
    EXPECT_EQ(jobs(), (std::vector<QString>{QStringLiteral("AGG. SCONTI KL"), QStringLiteral("AGG. SCONTI SERIE R")}));
}

TEST_F(StoreTableTest, ProgressShowsEachJobBeforeItsRunAndTheJobListHoldsTheLastSendAlone)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    std::vector<QString> shown;
    // The callback runs inside the send. At the first job one name is shown and the log has 0
    // rows; at the second, two names and 1 row, so the KL row must be written before the VELDRA
    // job is announced.
    ASSERT_TRUE(SendTaxRates(ulvo::shared().gDatabase, -1, ScaleFamily::All, [&](const QString &job) {
        shown.push_back(job);
        // Shown before the run: its row is not written yet.
        EXPECT_EQ(log().size(), shown.size() - 1);
    }));
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("AGG. IVA KL"), QStringLiteral("AGG. IVA SERIE R")}));
    // The job list is rewritten for each run: after both sends it names the VELDRA file and no
    // longer Command.051.
    EXPECT_EQ(driver.read(QStringLiteral("Filedef.ctl")), "Com-File\\CommandVEL.051\r\nCSV LEADING CMDinHEADER 1\r\n");
}

// ---- Failures ------------------------------------------------------------

TEST_F(StoreTableTest, FailedKlRunIsLoggedAndTheVeldraSendStillRuns)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    // The fault hits one run only: the first row has error 1 and the second, from the VELDRA run,
    // has 0.
    driver.write(QStringLiteral("simulator.fault"), "fail\n");
    const SendResult sent = SendTaxRates(ulvo::shared().gDatabase, -1, ScaleFamily::All);
    // The two flags are separate: completed says the send went through to its end, allRunsOk that
    // no driver run failed. A caller that tests only the result's truth does not learn of a failed
    // run.
    EXPECT_TRUE(sent.completed);
    EXPECT_FALSE(sent.allRunsOk) << "the KL run failed";
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].error, 1);
    EXPECT_EQ(rows[1].error, 0) << rows[1].message.toStdString();
    // A failed run is left to the log. A message is shown only when an error stops the send, as in
    // StopTest.
    EXPECT_TRUE(notifier.seen.empty()) << seen();
}

struct StopCase
{
    const char *name;
    // Run before BuildNetwork to cause the error; nullptr leaves the tables as they are.
    const char *sql;
    std::function<SendResult()> send;
    const char *job;
    const char *message;  // the start of the row's message
};

void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

class StopTest : public StoreTableTest, public ::testing::WithParamInterface<StopCase>
{
};

// Covers errors raised before the driver starts. Unlike a failed run, they make the send return
// false, show one message and end the call: the case with code 40 selects All, yet only its KL job
// is logged.
TEST_P(StopTest, ErrorStopsTheSendWithOneErrorRowAndAMessage)
{
    if (GetParam().sql)
        run(QString::fromUtf8(GetParam().sql));
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    EXPECT_FALSE(GetParam().send());
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 1);
    EXPECT_EQ(rows[0].command, QString::fromUtf8(GetParam().job));
    EXPECT_TRUE(rows[0].message.startsWith(QString::fromUtf8(GetParam().message))) << rows[0].message.toStdString();
    ASSERT_EQ(notifier.seen.size(), 1u) << seen();
    EXPECT_TRUE(notifier.seen[0].text.startsWith(QStringLiteral("Trasmissione \"%1\" interrotta: ")
                                                     .arg(QString::fromUtf8(GetParam().job))));
    // A driver run leaves a Status.Log behind, so its absence shows that the driver was not
    // started.
    EXPECT_FALSE(driver.exists(QStringLiteral("Status.Log")));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, StopTest,
    ::testing::Values(
        StopCase{"CodeOutsideTheTable", "INSERT INTO Tara (CodTara, ValoreTara) VALUES (40, 1)",
                 [] { return SendStoredTares(ulvo::shared().gDatabase, -1, ScaleFamily::All); }, "AGG. TARA KL", "Record 55: codice 40 fuori tabella"},
        StopCase{"MissingTable", "DROP TABLE Iva", [] { return SendTaxRates(ulvo::shared().gDatabase, -1, ScaleFamily::VELDRA); }, "AGG. IVA SERIE R", ""},
        StopCase{"SecondSendRefused", nullptr,
                 [] {
                     // The clock record waits for its send: another send is refused.
                     rq740ol::Rq740DateTime_48 other;
                     // The clock record is a named local, so it lives until this send has
                     // returned. As a temporary it would be destroyed before the send began, and
                     // nothing would be pending to refuse it.
                     return SendScrollMsg(ulvo::shared().gDatabase, -1, ScaleFamily::All);
                 },
                 "AGG. MESSAGGI PUBBLICITARI KL", "Un altro invio al driver è in preparazione"}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
