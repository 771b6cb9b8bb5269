// The product send of a T422 department through the stand-in driver: the
// batch byte for byte (delete lists, then base products, variants,
// sub-products and weight tables), one driver run and one log row per send,
// and the marks: only the rows of the batch are marked sent, a row changed
// while the send ran stays pending, and a failed run leaves everything
// pending.
#include "tests/rq740ol/driverfolder.h"
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/core/dbfixture.h"
#include "tests/ulvo95/transmission/anotherprogram.h"
#include "tests/ulvo95/transmission/logrows.h"

#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/transmission/familysend.h"
#include "ulvo95/transmission/t422send.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <ostream>
#include <vector>

using namespace ulvo;
using namespace ulvo::transmission;
using rq740ol::test::DriverFolder;
using rq740ol::test::ExpectedFile;

namespace {

// Passed with each department send below, so the common entry points take the T422 path and write
// the CommT422 files.
constexpr auto kT422 = rq740ol::ScaleFamily::T422;
// Log rows carry this text as their command, for a changed-rows send and a full send alike, even
// when there was nothing to send.
const QString kJob = QStringLiteral("AGG. PRODOTTI T422");
// Compared letter for letter with what the user is told when a full send fails. A send of changed
// rows that fails in the driver shows no message.
const QString kFailed =
    QStringLiteral("La trasmissione non si è conclusa correttamente, controllare il Log per ulteriori detttagli");

// A product text of four boxes: one line in the first, the others blank.
const QString kText = QStringLiteral("'%1|' || char(27) || '<R> |' || char(27) || '<R> |' || char(27) || '<R> |' "
                                     "|| char(27) || '<R>'");

// The state of one Plu row as the tests read it. fAttivo goes from 0 (live) or 1 (to delete) to 2
// once the deletion has been sent; fEdit is 1 while the row waits and 0 once sent; fEditSubPlu is
// 1 for a changed range and 3 for a deleted one. Thus a deletion moves from {1, 1, 0} to {2, 0,
// 0}.
struct Marks
{
    int fAttivo;
    int fEdit;
    int fEditSubPlu;
    friend bool operator==(const Marks &, const Marks &) = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Marks. Without it a failed comparison would print raw bytes instead of the three columns.
void PrintTo(const Marks &m, std::ostream *os)
{
    *os << "{fAttivo " << m.fAttivo << ", fEdit " << m.fEdit << ", fEditSubPlu " << m.fEditSubPlu << "}";
}

// Gives each test a database with two departments, its own driver folder and a notifier that
// records messages. The tests fill department 8 through the helpers, send, then read back the
// command files, the log and the marks.
class T422SendTest : public test::SharedDbTest
{
protected:
    void SetUp() override
    {
        // Comes first because the inserts below need the database that the base fixture prepares.
        SharedDbTest::SetUp();
        // Department 9 starts without products: it serves the empty send, and the full-send tests
        // put one row there to see that it is left alone.
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (8, 'Confezionatrici'), (9, 'Vuoto')"));
        // The two customers are those of variants 1/7 and 3/9 in departmentEight().
        run(QStringLiteral("INSERT INTO Cliente (CodCliente, DesCliente) VALUES (7, 'Rossi'), (9, 'Bianchi')"));
        run(QStringLiteral("INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc) VALUES (2, 'Pronti')"));
        Notifier::install(&notifier);
        // Prices are multiplied by this before they are written. The expectations depend on it:
        // 0.125 becomes 12.5 and goes out as 12, and 10000 becomes 1000000, one digit more than
        // the field takes.
        shared().gPriceFactor = 100;
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture object is destroyed.
        Notifier::install(nullptr);
        // The shared state outlives the test; resetting the factor keeps it from leaking into the
        // next one.
        shared().gPriceFactor = 0;
        SharedDbTest::TearDown();
    }

    // A send's progress that makes edit once while the driver runs, after
    // the first records are written; ran tells whether it did.
    static PluSendProgressFn whileTheDriverRuns(std::function<void()> edit, bool &ran)
    {
        // The closure owns edit but holds ran by reference, so the caller's flag must live until
        // the send returns. Callers assert the flag afterwards, since marks checked without the
        // edit having happened would prove nothing.
        return [edit = std::move(edit), &ran](const PluSendProgress &p) {
            // Progress may be reported more than once. Calls before anything is written are
            // skipped, and so are those after the edit was made.
            if (p.written == 0 || ran)
                return;
            // Set before the edit, so a progress call arriving from within it could not start it a
            // second time.
            ran = true;
            edit();
        };
    }

    // A changed base product (customer 0) or variant, last saved long ago;
    // set: the columns that differ.
    static void product(int code, int customer, const QString &set = QString())
    {
        // %3 takes an SQL expression, not a plain value: kText brings its own quotes and char(27)
        // calls, so the placeholder stands unquoted. The row starts as pending (fEdit 1) with a
        // fixed old LastEdit, which lets a later save be told apart by its date.
        run(QStringLiteral(
                "INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, DesPlu, EAN, FlagNumber, PzUnita, CodGruppo, "
                "TaraVal, PesoCheckMode, PesoCheckLow, PesoCheckUpper, PesoCheckFix, EtichVal, EtichVal_sub, "
                "BarCodeVal, DurataData1, TipoData1, DurataData2, TipoData2, PesoFissoVal, PrintLabPos, "
                "PrintPlungerFor, PrintStopPos, PrintConvSpeed, PrintLabPrg, Totale1, Totale2, Totale3, Totale5, "
                "DataAttivoA, fEdit, LastEdit) VALUES (8, %1, %2, %3, '2001000000000', '0', 12.5, 2, 12, 2, 100, "
                "900, 0, 3, 1, 4, 5, 0, 0, 3, 500, 47, 75, 1, 2, 1, 10, 20, 30, 40, '2100-01-01', 1, "
                "'2026-01-02 10:00:00')")
                .arg(code)
                .arg(customer)
                .arg(kText.arg(QStringLiteral("Prodotto %1").arg(code))));
        // set is pasted in as SQL, so it may hold several assignments separated by commas. Being
        // applied after the insert it overrides the defaults, as "fEdit = 0" does for a product
        // already sent.
        if (!set.isEmpty())
            run(QStringLiteral("UPDATE Plu SET %1 WHERE CodReparto = 8 AND CodPlu = %2 AND CodCustomer = %3")
                    .arg(set)
                    .arg(code)
                    .arg(customer));
    }

    // A range of table `table`, its sub-product created (fEdit 1) unless set says otherwise.
    static void range(int table, int progr, int code, int low, int high, const QString &set = QString())
    {
        // The range's text and label belong to a Plu row of its own, flagged fSubPlu and stored
        // under customer 0.
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, fSubPlu, DesPlu, EtichVal, "
                           "EtichVal_sub, fEdit, LastEdit) VALUES (8, %1, 0, 1, 'Fascia %2|' || char(27) || '<R>', "
                           "5, 0, 1, '2026-01-02 10:00:00')")
                .arg(code)
                .arg(progr));
        // This row ties the sub-product to its table and position and holds the weight bounds. The
        // base product reaches the table through its own CodTabPeso, so a test must set that
        // column to the same number.
        run(QStringLiteral("INSERT INTO TabPeso (CodTabPeso, Progr, CodReparto, CodPlu, CodCustomer, da, a) "
                           "VALUES (%1, %2, 8, %3, 0, %4, %5)")
                .arg(table)
                .arg(progr)
                .arg(code)
                .arg(low)
                .arg(high));
        // The filter has no customer, so the code must differ from those of the products; the
        // tests use codes from 900000 up for ranges.
        if (!set.isEmpty())
            run(QStringLiteral("UPDATE Plu SET %1 WHERE CodReparto = 8 AND CodPlu = %2").arg(set).arg(code));
    }

    // Base 1 (changed, table 1 of three ranges, the second deleted), base 2
    // to delete, base 3 sent already, variant 1/7 changed with its own
    // totals, variant 3/9 to delete.
    static void departmentEight()
    {
        // Owner of table 1, which the three ranges below fill.
        product(1, 0, QStringLiteral("CodTabPeso = 1, fCarcassPLU = 1"));
        product(2, 0, QStringLiteral("fAttivo = 1"));
        // With fEdit 0 a send of changed rows passes over it; only the full send takes it.
        product(3, 0, QStringLiteral("fEdit = 0"));
        // Totals that differ from the base product's 10, 20, 30 and 40 would show up in the record
        // if the variant were written with the base's values.
        product(1, 7, QStringLiteral("Totale1 = 11, Totale2 = 21, Totale3 = 31, Totale5 = 41"));
        // Its base product 3 is not pending, so this deletion has to be picked up on the variant's
        // own mark.
        product(3, 9, QStringLiteral("fAttivo = 1"));
        range(1, 1, 900000, 0, 500);
        // fEdit is 0 here, so the deletion has to be recognised by fEditSubPlu 3 alone. The same
        // holds for the change of the next range, with value 1.
        range(1, 2, 900001, 501, 1000, QStringLiteral("fEditSubPlu = 3, fEdit = 0"));
        range(1, 3, 900002, 1001, 2000,
              QStringLiteral("fEditSubPlu = 1, fEdit = 0, EtichVal = 6, EtichVal_sub = 2, "
                             "DesPlu = 'Grande|' || char(27) || '<R>'"));
    }

    static Marks marks(int code, int customer = 0)
    {
        // A row that isn't there yields -1 in all three columns, a value no test expects, so a
        // vanished row fails the comparison instead of passing as zeros.
        QSqlQuery q = db().execSql(QStringLiteral("SELECT fAttivo, fEdit, fEditSubPlu FROM Plu WHERE CodReparto = 8 "
                                                  "AND CodPlu = %1 AND CodCustomer = %2")
                                       .arg(code)
                                       .arg(customer));
        return q.next() ? Marks{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()} : Marks{-1, -1, -1};
    }

    static std::vector<test::LogRow> log() { return test::logRows(); }
    static int fullSendNotes()
    {
        // Expected to be 0 after a full send, finished or failed, and after the database has been
        // opened again. The -1 for an unreadable count can't be mistaken for that.
        QSqlQuery q = db().execSql(QStringLiteral("SELECT COUNT(*) FROM T422FullSend"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    static int batchRows()
    {
        // Expected to be 0 once a send has returned, whatever its outcome, so that no rows of one
        // batch are carried into the next.
        QSqlQuery q = db().execSql(QStringLiteral("SELECT COUNT(*) FROM T422Batch"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    QByteArray file(const QString &name) const { return driver.read(name); }
    static QByteArray expected(const char *name)
    {
        return ExpectedFile(QStringLiteral("t422send/%1").arg(QLatin1String(name)));
    }

    // GoogleTest builds a new fixture object for each test, so files and faults written by one
    // test are not seen by another. The folder exists before SetUp runs and thus before any send.
    DriverFolder driver;
    ulvotest::RecordingNotifier notifier;
};

} // namespace

// ---- The batch --------------------------------------------------------------

TEST_F(T422SendTest, DeleteListsThenRecordsInOneBatchAndOnlyTheBatchMarkedSent)
{
    departmentEight();
    // "*" selects every product of the department; a single code in its place limits the send, as
    // a later test shows.
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*")));

    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")), expected("filedef.txt"));
    // The file's extension is the command number. The first line repeats that number with the
    // department, and each further line is one record, here just product 2.
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.104")), "|104|,|8|\r\n|2|\r\n");
    // A variant is identified by product and customer together, hence two fields per line where
    // the base products have one.
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.154")), "|154|,|8|\r\n|3|,|9|\r\n");
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.184")), "|184|,|8|\r\n|900001|\r\n");
    // Deleting one range does not delete its table: product 1 is still live, so table 1 goes out
    // again in file 191 and no table deletion is written.
    EXPECT_FALSE(driver.exists(QStringLiteral("Com-File/CommT422.194")));
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.101")), expected("command101.txt"));
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.151")), expected("command151.txt"));
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.181")), expected("command181.txt"));
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.191")), expected("command191.txt"));

    const std::vector<test::LogRow> rows = log();
    // An assertion rather than an expectation, because the lines below index into the rows.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].command, kJob);
    EXPECT_EQ(rows[0].error, 0) << rows[0].message.toStdString();
    EXPECT_TRUE(notifier.seen.empty());

    EXPECT_EQ(marks(1), (Marks{0, 0, 0}));
    EXPECT_EQ(marks(2), (Marks{2, 0, 0}));
    EXPECT_EQ(marks(1, 7), (Marks{0, 0, 0}));
    EXPECT_EQ(marks(3, 9), (Marks{2, 0, 0}));
    EXPECT_EQ(marks(900000), (Marks{0, 0, 0}));
    // A deleted range stays, gone from the machines, a band of zeros in its table.
    EXPECT_EQ(marks(900001), (Marks{2, 0, 3}));
    EXPECT_EQ(marks(900002), (Marks{0, 0, 0}));
    // The batch is emptied at the end of the send; the marks above were set from it before that.
    EXPECT_EQ(batchRows(), 0);

    // Nothing is left to send: the next send writes no job.
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*")));
    // The first send had filled this file, so an empty result shows that its job list was not left
    // behind for the driver to run again.
    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")), QByteArray());
    // A send with nothing to do still logs its run, which makes two rows for two sends.
    EXPECT_EQ(log().size(), 2u);
}

TEST_F(T422SendTest, EmptyDepartmentRunsTheDriverOnceWithOneLogRowAndClosesTheBatch)
{
    EXPECT_TRUE(transmission::t422send::SendChangedPlu(ulvo::shared().gDatabase, 9, false, QStringLiteral("*")));
    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")), QByteArray());
    // Evidence that the driver was run even though its job list is empty.
    EXPECT_TRUE(driver.exists(QStringLiteral("Status.Log")));
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 0);
    EXPECT_EQ(rows[0].command, kJob);
    EXPECT_EQ(batchRows(), 0);
}

TEST_F(T422SendTest, OneCodeLimitsEverySelectionToThatProduct)
{
    departmentEight();
    // Product 4, with a table and a range of its own, is pending as well, so each kind of
    // selection has something it must leave out.
    product(4, 0, QStringLiteral("CodTabPeso = 2"));
    range(2, 1, 900003, 0, 300);
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("1")));
    // No 104 or 154 here: the pending deletions are product 2 and variant 3/9, neither of them
    // code 1. File 184 remains because range 900001 belongs to the table of product 1. Deletions
    // still come before records.
    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")),
              "Com-File\\CommT422.184\r\nCSV LEADING CMDinHEADER 1 2\r\n"
              "Com-File\\CommT422.101\r\nCSV LEADING CMDinHEADER 1 2\r\n"
              "Com-File\\CommT422.151\r\nCSV LEADING CMDinHEADER 1 2\r\n"
              "Com-File\\CommT422.181\r\nCSV LEADING CMDinHEADER 1 2\r\n"
              "Com-File\\CommT422.191\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.191")), expected("command191.txt"));
    // One header line and product 1. Product 4 is pending too and would have made it three.
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.101")).count('\n'), 2);
    EXPECT_EQ(marks(1), (Marks{0, 0, 0}));
    EXPECT_EQ(marks(1, 7), (Marks{0, 0, 0}));
    EXPECT_EQ(marks(900001), (Marks{2, 0, 3}));
    // The other products, their variants and their ranges wait.
    EXPECT_EQ(marks(2), (Marks{1, 1, 0}));
    EXPECT_EQ(marks(3, 9), (Marks{1, 1, 0}));
    EXPECT_EQ(marks(4), (Marks{0, 1, 0}));
    EXPECT_EQ(marks(900003), (Marks{0, 1, 0}));
}

TEST_F(T422SendTest, TwoTablesGoAsTwoLinesInTableOrder)
{
    // Table numbers run against product codes, and table 4 is also filled first, so neither
    // product order nor insertion order can yield table 3 before table 4 by chance.
    product(5, 0, QStringLiteral("CodTabPeso = 4"));
    product(6, 0, QStringLiteral("CodTabPeso = 3"));
    range(4, 1, 900010, 0, 250);
    range(3, 1, 900011, 10, 20);
    range(3, 2, 900012, 21, 30);
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*")));
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.191")), expected("twotables191.txt"));
}

TEST_F(T422SendTest, DeletedProductTakesItsTableAndItsRangesAlong)
{
    // The deletion is marked on the base product only. Both ranges below are stored as live and
    // newly created, yet must go out as deletions.
    product(1, 0, QStringLiteral("CodTabPeso = 1, fAttivo = 1"));
    range(1, 1, 900000, 0, 500);
    range(1, 2, 900001, 501, 1000);
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*")));
    // Only the three delete lists: although both ranges have fEdit 1, no sub-product record (181)
    // and no weight table (191) is written for them.
    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")),
              "Com-File\\CommT422.104\r\nCSV LEADING CMDinHEADER 1 2\r\n"
              "Com-File\\CommT422.184\r\nCSV LEADING CMDinHEADER 1 2\r\n"
              "Com-File\\CommT422.194\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.184")), "|184|,|8|\r\n|900000|\r\n|900001|\r\n");
    // This list holds table numbers, not product codes; the 1 is the product's CodTabPeso.
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.194")), "|194|,|8|\r\n|1|\r\n");
    EXPECT_EQ(marks(1), (Marks{2, 0, 0}));
    EXPECT_EQ(marks(900000).fAttivo, 2);
    EXPECT_EQ(marks(900001).fAttivo, 2);
}

// ---- Conversions ----------------------------------------------------------------

namespace {

// One column setting of base product 1 and the field of its 101 record that must result.
struct FieldCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores only.
    const char *name;
    // Empty means the product as product() inserts it, with no column altered.
    const char *set;  // columns of base product 1
    int field;        // 1-based, as in the layout of record 101
    // The whole field with its bars, so the padding is checked as well as the value.
    const char *written;
};

// Keeps the parameter readable in test output, which would otherwise show the bytes of the struct.
void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

// Takes over the database, driver folder and helpers of T422SendTest and adds the parameter.
class T422FieldTest : public T422SendTest, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(T422FieldTest, ColumnReachesItsField)
{
    // No weight table and no other product, so the 101 file holds the header and this one record.
    product(1, 0, QString::fromUtf8(GetParam().set));
    ASSERT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*")));
    const QList<QByteArray> lines = file(QStringLiteral("Com-File/CommT422.101")).split('\n');
    // Guards the access to lines[1]; lines[0] is the header with command and department.
    ASSERT_GT(lines.size(), 1);
    // trimmed() removes the carriage return that splitting at '\n' leaves. Splitting at commas is
    // enough because none of the values used contains one; a comma inside a field would shift the
    // ones after it and fail the count below.
    const QStringList fields = QString::fromLatin1(lines[1].trimmed()).split(QLatin1Char(','));
    // Checked before indexing, since the carcass case reads field 72, the last one.
    ASSERT_EQ(fields.size(), 72);
    EXPECT_EQ(fields[GetParam().field - 1], QString::fromUtf8(GetParam().written));
}

// Tare and check weight are written times ten in six digits: 12 gives 000120 and 37 gives 000370.
// The fixed weight is not scaled: 500 gives 0500. The price case is an exact tie, 0.125 times 100
// being 12.5, so half to even gives 12 where rounding half up would give 13.
INSTANTIATE_TEST_SUITE_P(
    Conversions, T422FieldTest,
    ::testing::Values(FieldCase{"TareInTenths", "TaraVal = 12", 3, "|000120|"},
                      FieldCase{"FixedWeightAsStored", "PesoFissoVal = 500", 22, "|0500|"},
                      FieldCase{"CountryCode", "", 11, "|22|"},
                      FieldCase{"CheckLowInTenths", "PesoCheckLow = 37", 5, "|000370|"},
                      FieldCase{"PriceHalfToEven", "PzUnita = 0.125", 9, "|000012|"},
                      FieldCase{"BarCodeZeroSentAsOne", "BarCodeVal = 0", 16, "|01|"},
                      FieldCase{"CarcassEmpty", "fCarcassPLU = 0", 72, "|0|"},
                      FieldCase{"FlagNumberAsStored", "FlagNumber = '1;2'", 15, "|1;2|"}),
    [](const ::testing::TestParamInfo<FieldCase> &c) { return std::string(c.param.name); });

// ---- Failures and concurrent changes --------------------------------------------------

TEST_F(T422SendTest, DriverFaultLeavesEverythingPendingAndTellsOnlyTheFullSend)
{
    departmentEight();
    driver.write(QStringLiteral("simulator.fault"), "fail\n");
    EXPECT_FALSE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*")));
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].error, 1);
    EXPECT_TRUE(notifier.seen.empty());

    // Written again so that the second run fails too, without relying on the file having outlived
    // the first.
    driver.write(QStringLiteral("simulator.fault"), "fail\n");
    EXPECT_FALSE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 8, kT422));
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].error, 1);
    EXPECT_EQ(log()[1].command, kJob);
    // Still one message after two failed sends, so it comes from the full send.
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, kFailed);
    EXPECT_EQ(notifier.seen[0].title, QStringLiteral("Attenzione"));

    EXPECT_EQ(marks(1), (Marks{0, 1, 0}));
    // fAttivo stays 1, not 2: a deletion counts as done only after a run that succeeded.
    EXPECT_EQ(marks(2), (Marks{1, 1, 0}));
    EXPECT_EQ(marks(1, 7), (Marks{0, 1, 0}));
    EXPECT_EQ(marks(3, 9), (Marks{1, 1, 0}));
    EXPECT_EQ(marks(900001), (Marks{0, 0, 3}));
    // This range started with fEdit 0 and was pending through fEditSubPlu alone. The full send
    // raised fEdit, and the failure left both marks standing.
    EXPECT_EQ(marks(900002), (Marks{0, 1, 1}));
    // Sent already before, yet counted by the full send: pending too.
    EXPECT_EQ(marks(3), (Marks{0, 1, 0}));
    // A failed run empties the batch and the full-send notes as well, so the next send starts from
    // the marks alone.
    EXPECT_EQ(batchRows(), 0);
    EXPECT_EQ(fullSendNotes(), 0);
}

// The program stopped while the driver runs: the files as the send left them
// then, opened again, hold every row the full send counted as pending.
TEST_F(T422SendTest, AFullSendStoppedWhileTheDriverRunsLeavesEveryRowPendingAtTheNextOpening)
{
    departmentEight();
    // Every live row but the deleted range now counts as sent, so a pending mark found later can
    // only come from the full send.
    run(QStringLiteral("UPDATE Plu SET fEdit = 0, fEditSubPlu = 0 WHERE fAttivo = 0 AND CodPlu <> 900001"));
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, fEdit) VALUES (9, 1, 0)"));
    QTemporaryDir stopped;
    const QString app = stopped.filePath(QStringLiteral("ScaleApp.mdb"));
    const QString data = stopped.filePath(QStringLiteral("Scale.mdb"));
    // QFile::copy does not overwrite, so this relies on a single progress call with records
    // written; a second would fail the assertions. A failed assertion leaves only the lambda, not
    // the test.
    const auto stop = [&](const PluSendProgress &p) {
        if (p.written == 0)
            return;
        ASSERT_TRUE(QFile::copy(m_folder.app(), app));
        ASSERT_TRUE(QFile::copy(m_folder.data(), data));
    };
    // The send itself is not interrupted and ends well. Only the copies taken midway stand for the
    // stopped program.
    EXPECT_TRUE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 8, kT422, stop));
    EXPECT_EQ(marks(3), (Marks{0, 0, 0}));
    EXPECT_EQ(fullSendNotes(), 0);

    // From here on marks() and fullSendNotes() read the copies, since they go through db().
    db().close();
    db().open(app, data);
    EXPECT_EQ(fullSendNotes(), 0);
    // The row was set to fEdit 0 before the send, so the 1 shows that the interrupted full send is
    // remembered in the files.
    EXPECT_EQ(marks(1), (Marks{0, 1, 0}));
    EXPECT_EQ(marks(3), (Marks{0, 1, 0}));
    EXPECT_EQ(marks(1, 7), (Marks{0, 1, 0}));
    EXPECT_EQ(marks(900000), (Marks{0, 1, 0}));
    // Deleted, deleted ranges and other departments are not counted.
    EXPECT_EQ(marks(2), (Marks{1, 1, 0}));
    EXPECT_EQ(marks(900001), (Marks{0, 0, 3}));
    QSqlQuery q = db().execSql(QStringLiteral("SELECT fEdit FROM Plu WHERE CodReparto = 9 AND CodPlu = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_F(T422SendTest, FullSendSendsEveryLiveRowOfTheDepartmentOnly)
{
    departmentEight();
    // Nothing live is left pending apart from the deleted range, so records in the files below are
    // there because the full send ignores fEdit.
    run(QStringLiteral("UPDATE Plu SET fEdit = 0, fEditSubPlu = 0 WHERE fAttivo = 0 AND CodPlu <> 900001"));
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, fEdit) VALUES (9, 1, 0)"));
    EXPECT_TRUE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 8, kT422));
    // The header and products 1 and 3. Product 2 is to be deleted and gets no record.
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.101")).count('\n'), 3);
    // The header and ranges 900000 and 900002; the deleted 900001 is left out.
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.181")).count('\n'), 3);
    EXPECT_EQ(file(QStringLiteral("Com-File/CommT422.191")), expected("command191.txt"));
    EXPECT_EQ(marks(3), (Marks{0, 0, 0}));
    EXPECT_EQ(fullSendNotes(), 0);
    QSqlQuery q = db().execSql(QStringLiteral("SELECT fEdit FROM Plu WHERE CodReparto = 9 AND CodPlu = 1"));
    ASSERT_TRUE(q.next());
    // The row in department 9 had fEdit 0 before and must keep it. It belongs to no batch, so a 1
    // here would mean the full send had reached beyond its department.
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_F(T422SendTest, RowsChangedWhileTheDriverRunsStayPending)
{
    departmentEight();
    bool changed = false;
    const auto change = whileTheDriverRuns(
        [] {
            // A range edit leaves LastEdit as it was; a product save does not.
            run(QStringLiteral("UPDATE TabPeso SET a = 600 WHERE CodTabPeso = 1 AND Progr = 1"));
            // fEdit was already 1, so setting it again shows nothing by itself; it is the new
            // LastEdit and price that differ from what the batch read.
            run(QStringLiteral("UPDATE Plu SET PzUnita = 9.9, fEdit = 1, LastEdit = '2026-01-03 08:00:00' "
                               "WHERE CodReparto = 8 AND CodPlu = 1 AND CodCustomer = 7"));
        },
        changed);
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*"), change));
    ASSERT_TRUE(changed);
    // The edit touched only TabPeso, while this Plu row is unchanged. A check on the Plu columns
    // alone would have marked the range as sent.
    EXPECT_EQ(marks(900000), (Marks{0, 1, 0}));
    EXPECT_EQ(marks(1, 7), (Marks{0, 1, 0}));
    // Base 1 owns the edited table but is marked sent all the same: a change of bounds holds back
    // only the range concerned, not its product or its sister range 900002.
    EXPECT_EQ(marks(1), (Marks{0, 0, 0}));
    EXPECT_EQ(marks(900002), (Marks{0, 0, 0}));
}

// A row another program changed while the send runs, its LastEdit left as it
// was (an import stamps the second it started in): it stays pending, and so
// does every other row, which goes out again at the next send.
TEST_F(T422SendTest, RowsChangedByAnotherProgramWhileTheSendRunsStayPending)
{
    departmentEight();
    bool changed = false;
    // Takes the path of the data file instead of working through db(), unlike
    // whileTheDriverRuns().
    const auto change = test::anotherProgramMeanwhile(
        m_folder.data(),
        {QStringLiteral("UPDATE Plu SET PzUnita = 9.9, fEdit = 1 WHERE CodReparto = 8 AND CodPlu = 1 AND CodCustomer = 7")},
        changed);
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*"), change));
    ASSERT_TRUE(changed);
    EXPECT_EQ(marks(1, 7), (Marks{0, 1, 0}));
    // Unlike an edit made through db(), which holds back only the row it touched, this one also
    // keeps the unchanged base product pending.
    EXPECT_EQ(marks(1), (Marks{0, 1, 0}));
}

// A row deleted and stored again while the driver runs, even as it was, is
// no longer the row the batch read: it stays pending, the others are marked.
TEST_F(T422SendTest, RowsStoredAnewWhileTheDriverRunsStayPending)
{
    departmentEight();
    bool stored = false;
    const auto storeAnew = whileTheDriverRuns(
        [] {
            // The copy keeps every column, fEdit and LastEdit included, so comparing values cannot
            // reveal that the row was replaced.
            run(QStringLiteral("CREATE TEMP TABLE Copy AS SELECT * FROM Plu WHERE CodReparto = 8 AND CodPlu = 1 "
                               "AND CodCustomer = 7"));
            run(QStringLiteral("DELETE FROM Plu WHERE CodReparto = 8 AND CodPlu = 1 AND CodCustomer = 7"));
            run(QStringLiteral("INSERT INTO Plu SELECT * FROM Copy"));
            run(QStringLiteral("DROP TABLE Copy"));
        },
        stored);
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*"), storeAnew));
    ASSERT_TRUE(stored);
    EXPECT_EQ(marks(1, 7), (Marks{0, 1, 0}));
    EXPECT_EQ(marks(1), (Marks{0, 0, 0}));
    EXPECT_EQ(marks(2), (Marks{2, 0, 0}));
    EXPECT_EQ(marks(900002), (Marks{0, 0, 0}));
}

// Rows stored without a LastEdit go out and are marked like any other; one
// saved while the driver runs stays pending.
TEST_F(T422SendTest, UndatedRowsAreMarkedSentUnlessSavedWhileTheDriverRuns)
{
    departmentEight();
    // Covers ranges as well as products, so no row of the department can be judged by its date.
    run(QStringLiteral("UPDATE Plu SET LastEdit = NULL WHERE CodReparto = 8"));
    bool saved = false;
    const auto save = whileTheDriverRuns(
        [] {
            // Written in the same local-time form as the other dates. For this row LastEdit goes
            // from NULL to a value, a change that a plain SQL comparison with NULL would not
            // report as true.
            run(QStringLiteral("UPDATE Plu SET PzUnita = 9.9, fEdit = 1, "
                               "LastEdit = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime') "
                               "WHERE CodReparto = 8 AND CodPlu = 1 AND CodCustomer = 7"));
        },
        saved);
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*"), save));
    ASSERT_TRUE(saved);
    EXPECT_EQ(marks(1, 7), (Marks{0, 1, 0}));
    EXPECT_EQ(marks(1), (Marks{0, 0, 0}));
    EXPECT_EQ(marks(2), (Marks{2, 0, 0}));
    EXPECT_EQ(marks(3, 9), (Marks{2, 0, 0}));
}

// Saved in the second the send begins in, and not again: they went out as
// saved.
TEST_F(T422SendTest, RowsSavedJustBeforeTheSendAreMarkedSent)
{
    departmentEight();
    // LastEdit has a resolution of one second, so these rows can carry the very second in which
    // the send begins. Treating such a date as a later change would leave them pending for no
    // reason.
    run(QStringLiteral("UPDATE Plu SET LastEdit = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime') "
                       "WHERE CodReparto = 8 AND fSubPlu = 0"));
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*")));
    EXPECT_EQ(marks(1), (Marks{0, 0, 0}));
    EXPECT_EQ(marks(1, 7), (Marks{0, 0, 0}));
    EXPECT_EQ(marks(2), (Marks{2, 0, 0}));
}

// A row the machines cannot take is left out alone, named in the user's
// words; the others of the department go.
TEST_F(T422SendTest, AnEmptyColumnOrAValueTooWideLeavesThatProductOutAndSendsTheOthers)
{
    struct Case
    {
        // SQL for base product 1; reason is the part of the Italian message that names the cause.
        const char *set;
        const char *reason;
    };
    // The price case depends on the factor set in SetUp: 10000 times 100 is 1000000, seven digits
    // for a field of six. In the second Esc case the character opens the text instead of following
    // a bar as a row separator.
    for (const Case &c : {Case{"TaraVal = NULL", "manca la tara"},
                          Case{"PzUnita = 10000",
                               "il prezzo \"1000000\" supera le 6 cifre che la bilancia riceve"},
                          // What no editor nor import stores; the text's own
                          // row separators go.
                          Case{"DesPlu = 'Lasagne' || char(7) || '|' || char(27) || '<R>'",
                               "il testo contiene il carattere di controllo (campanello, 0x07), che non si può inviare "
                               "alle bilance"},
                          Case{"DesPlu = char(27) || 'Lasagne|' || char(27) || '<R>'",
                               "il testo contiene il carattere di controllo (Esc, 0x1B), che non si può inviare "
                               "alle bilance"},
                          Case{"EAN = 'ABCDEFGHIJKLM'", "il codice EAN \"ABCDEFGHIJKLM\" contiene altro oltre alle cifre"}}) {
        // Each case builds the department anew, so the rows of the previous one have to go first.
        // The log and the recorded messages are cleared too, because both are counted below.
        run(QStringLiteral("DELETE FROM TabPeso"));
        run(QStringLiteral("DELETE FROM Plu"));
        run(QStringLiteral("DELETE FROM ErrorLog"));
        notifier.seen.clear();
        departmentEight();
        run(QStringLiteral("UPDATE Plu SET %1 WHERE CodReparto = 8 AND CodPlu = 1 AND CodCustomer = 0")
                .arg(QLatin1String(c.set)));
        // False although the driver run succeeds: leaving out one product is enough.
        EXPECT_FALSE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*")));
        const QString message = QStringLiteral("Prodotto 1 del reparto 8: %1, il prodotto non è stato inviato")
                                    .arg(QString::fromUtf8(c.reason));
        ASSERT_EQ(notifier.seen.size(), 1u) << c.set;
        EXPECT_EQ(notifier.seen[0].text, message);
        const std::vector<test::LogRow> rows = log();
        // The product left out is logged first, with error 1, then the driver run with error 0.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].error, 1);
        EXPECT_EQ(rows[0].message, message + QStringLiteral("\r\n"));
        EXPECT_EQ(rows[1].error, 0);
        // The base product stays to send and is in no record; the others went.
        EXPECT_EQ(marks(1), (Marks{0, 1, 0})) << c.set;
        // The variant has its own row and record, so it goes even when its base product is held
        // back.
        EXPECT_EQ(marks(1, 7), (Marks{0, 0, 0})) << c.set;
        EXPECT_EQ(marks(2), (Marks{2, 0, 0})) << c.set;
        // Looks for product code 1 as the record writes it, padded to six digits.
        EXPECT_FALSE(file(QStringLiteral("Com-File/CommT422.101")).contains("|000001|")) << c.set;
        EXPECT_EQ(batchRows(), 0);
    }
}

TEST_F(T422SendTest, ACharacterTheScalesCannotShowLeavesThatProductPendingAndSendsTheOthers)
{
    departmentEight();
    // Only the variant gets this text; base product 1 keeps its own and must still go.
    run(QStringLiteral("UPDATE Plu SET DesPlu = 'Lasagne ș' WHERE CodReparto = 8 AND CodPlu = 1 AND CodCustomer = 7"));
    // A product left out is a send that did not do all it was asked.
    EXPECT_FALSE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 8, kT422, QStringLiteral("*")));
    ASSERT_EQ(notifier.seen.size(), 1u);
    // Only the start is compared: product, department and the character in question. The rest of
    // the wording is left open.
    EXPECT_TRUE(notifier.seen[0].text.startsWith(QStringLiteral("Prodotto 1 del reparto 8: il carattere \"ș\"")))
        << notifier.seen[0].text.toStdString();
    // The variant stays to send and is in no record; the others went.
    EXPECT_EQ(marks(1, 7), (Marks{0, 1, 0}));
    EXPECT_EQ(marks(1), (Marks{0, 0, 0}));
    EXPECT_FALSE(file(QStringLiteral("Com-File/CommT422.151")).contains("Lasagne"));
    int errors = 0;
    // Adds up the error flags instead of fixing the number of rows: one row in error for the
    // variant, and none for the run that sent the others.
    for (const test::LogRow &row : log())
        errors += row.error;
    EXPECT_EQ(errors, 1);
}
