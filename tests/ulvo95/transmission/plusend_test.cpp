// The product sends of the KL, VELDRA and ZT families through the stand-in
// driver: the batch byte for byte, one driver run and one log row per send,
// the conversions of the product record, and the marks: only the products of
// a batch that the driver took are marked sent, and a product saved while
// the send ran stays pending.
#include "tests/rq740ol/driverfolder.h"
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/core/dbfixture.h"
#include "tests/ulvo95/transmission/anotherprogram.h"
#include "tests/ulvo95/transmission/logrows.h"

#include "rq740ol/rq740environment.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/transmission/familysend.h"
#include "ulvo95/transmission/plusend.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

using namespace ulvo;
using namespace ulvo::transmission;
using rq740ol::ScaleFamily;
using rq740ol::test::DriverFolder;
using rq740ol::test::ExpectedFile;

namespace {

// One statement inserts the three departments. 5 and 6 get their products from the tests, and 7
// stays without products unless a test adds some, so a send of it covers the empty case.
const char *const kStore[] = {
    "INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Macelleria'), (6, 'Banco ZT'), (7, 'Vuoto')",
};

// Compared as a whole with the message the notifier recorded, so it has to match the sender's text
// character for character.
const QString kFailed =
    QStringLiteral("La trasmissione non si è conclusa correttamente, controllare il Log per ulteriori detttagli");

using test::LogRow;

// LastEdit as a save writes it.
const QString kNow = QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");

// The two columns that carry a product's state. fEdit is 1 for a product changed whole, 2 for a
// change of prices only and 0 once sent. fAttivo is 0 for an active product, 1 for one to delete
// and 2 for one no longer active, so a deletion that went out moves {1, 1} to {2, 0}.
struct Marks
{
    int fAttivo;
    int fEdit;
    // EXPECT_EQ needs this. It compares both members, so a test cannot pass on one mark while the
    // other is wrong.
    friend bool operator==(const Marks &, const Marks &) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both marks when a comparison
// fails, instead of the raw bytes of the struct.
void PrintTo(const Marks &m, std::ostream *os)
{
    *os << "{fAttivo " << m.fAttivo << ", fEdit " << m.fEdit << "}";
}

// Gives each test the three departments, a price factor of 100, a driver folder of its own and a
// notifier that records messages instead of showing them. Tests add products, send them, then read
// back the command files, the log rows and the marks.
class PluSendTest : public test::SharedDbTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the statements below run on the database it prepares.
        SharedDbTest::SetUp();
        for (const char *sql : kStore)
            run(QString::fromUtf8(sql));
        Notifier::install(&notifier);
        // Prices are written multiplied by this factor, so 3.5 goes out as 000350. It is shared
        // state and not a member, which is why TearDown puts it back to 0.
        shared().gPriceFactor = 100;
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it has to be withdrawn
        // before the fixture is destroyed.
        Notifier::install(nullptr);
        shared().gPriceFactor = 0;
        SharedDbTest::TearDown();
    }

    // A product changed as a whole, last saved long ago; set: the columns that differ.
    static void product(int department, int code, const QString &set = QString())
    {
        // The second placeholder occurs twice, so code 7 gives key 7 and the description 'Prodotto
        // 7'. The active period ends in 2100 and LastEdit is a fixed earlier date, so neither
        // expiry nor a recent save affects a product unless the test asks for it.
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, EAN, PzUnita, Quantita, DataAttivoA, fEdit, "
                           "LastEdit) VALUES (%1, %2, 'Prodotto %2', '', 1.5, 1, '2100-01-01', 1, "
                           "'2026-01-02 10:00:00')")
                .arg(department)
                .arg(code));
        // A second statement lets set override columns the insert has just filled, such as fEdit
        // or DataAttivoA. It is pasted in as SQL, so texts need their own quotes. It must not
        // contain a percent sign followed by a digit, because the later arg calls would take that
        // for one of their placeholders.
        if (!set.isEmpty())
            run(QStringLiteral("UPDATE Plu SET %1 WHERE CodReparto = %2 AND CodPlu = %3")
                    .arg(set)
                    .arg(department)
                    .arg(code));
    }

    // Department 5: 1 changed whole, 2 prices only, 3 to delete, 4 sent already, 5 not active.
    // A ZT text holds rows ended by the row separator, cells ended by "|".
    static void departmentFive(int department = 5, bool zt = false)
    {
        // char(27) is the escape character, which SQL text cannot spell directly. With <R> after
        // it, it forms the row separator. The KL text has two plain rows, while the ZT text has a
        // row of one cell and a row of two.
        const QString text = zt ? QStringLiteral("'Mela|' || char(27) || '<R>Golden|Trentino|' || char(27) || '<R>'")
                                : QStringLiteral("'Mela' || char(27) || '<R>Golden'");
        // Sets a distinct value in many columns at once, so that a column landing in the wrong
        // field shows up in the byte comparison. With the factor 100 the two prices become 250 and
        // 225.
        product(department, 1,
                QStringLiteral("DesPlu = %1, EAN = '2001', PzUnita = 2.5, "
                               "PzPrimoPromo = 2.25, TipoPromo = 4, SogliaPeso1 = 250, fBarcode = 1, CodBarCode = 2, "
                               "Totale1 = 1250, CodPromoTimePeriod = NULL, fCarcassPLU = 1")
                    .arg(text));
        // fEdit 2 sends a KL product to the price list in Command.003 and not to the full records
        // in Command.001. The prices go out as 000350 and 000325.
        product(department, 2, QStringLiteral("PzUnita = 3.5, PzPrimoPromo = 3.25, fEdit = 2"));
        // fEdit stays 1 from the insert, so the product starts at {1, 1} and should end at {2, 0}
        // once its deletion has gone out.
        product(department, 3, QStringLiteral("fAttivo = 1"));
        // An incremental send passes this product over, while a full send includes it. That is
        // what separates the two in the tests below.
        product(department, 4, QStringLiteral("fEdit = 0"));
        // Starts at {2, 1} and has to stay there: a pending fEdit alone does not bring an inactive
        // product into a batch.
        product(department, 5, QStringLiteral("fAttivo = 2"));
    }

    static Marks marks(int department, int code)
    {
        QSqlQuery q =
            db().execSql(QStringLiteral("SELECT fAttivo, fEdit FROM Plu WHERE CodReparto = %1 AND CodPlu = %2")
                             .arg(department)
                             .arg(code));
        // A missing row gives {-1, -1}, which no product carries, so a product that vanished fails
        // the comparison instead of passing as {0, 0}.
        return q.next() ? Marks{q.value(0).toInt(), q.value(1).toInt()} : Marks{-1, -1};
    }

    static std::vector<LogRow> log() { return test::logRows(); }

    // Department 5 sent, product 1 saved once while the send runs.
    static void sendSavingProductOneMeanwhile()
    {
        // SQLite works out the time when the statement runs, that is during the send, so the new
        // LastEdit falls at or after the second the send began in.
        sendEditingMeanwhile({QStringLiteral(
            "UPDATE Plu SET PzUnita = 9.9, fEdit = 1, LastEdit = %1 WHERE CodReparto = 5 AND CodPlu = 1")
                                  .arg(kNow)});
    }

    // Department 5 sent, the statements of edit run once while the send runs.
    static void sendEditingMeanwhile(const QStringList &edit)
    {
        // The flag does two jobs: it limits the edit to one run, since progress is reported
        // several times, and it lets the check at the end prove that the edit happened at all.
        bool edited = false;
        const auto editOnce = [&](const PluSendProgress &p) {
            // The first report comes with nothing written yet. Waiting for a later one puts the
            // edit in the middle of the send, after products have started to go into the batch.
            if (p.written == 0 || edited)
                return;
            edited = true;
            for (const QString &sql : edit)
                run(sql);
        };
        EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("*"), editOnce));
        // Without this a send that never reported progress would leave the edit undone, and the
        // marks would be judged for a case that did not occur. ASSERT leaves this helper alone;
        // the calling test still goes on to its own checks.
        ASSERT_TRUE(edited);
    }

    QByteArray file(const QString &name) const { return driver.read(name); }

    // The fields of the first product line of a command file.
    QStringList firstProduct(const QString &name) const
    {
        const QList<QByteArray> lines = file(name).split('\n');
        return lines.size() > 1 ? QString::fromLatin1(lines[1].trimmed()).split(QLatin1Char(',')) : QStringList();
    }

    // As a member it exists before SetUp runs and lasts beyond TearDown, so the driver's files can
    // be read at any point of a test.
    DriverFolder driver;
    // Collects the messages in seen, in the order they were shown. An empty list is how a test
    // proves that the user was told nothing.
    ulvotest::RecordingNotifier notifier;
};

} // namespace

// ---- The batch --------------------------------------------------------------

struct BatchCase
{
    // Becomes the last part of the test's name, so it may hold only letters and digits.
    const char *name;
    int department;
    // A plain number that scaleFamilyOf turns into the enum: here 0 is KL, 2 is VELDRA and 3 is
    // ZT.
    int family;
    const char *expected;  // folder of the expected files
    const char *job;
};

void PrintTo(const BatchCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class PluBatchTest : public PluSendTest, public ::testing::WithParamInterface<BatchCase>
{
};

TEST_P(PluBatchTest, ChangedProductsGoInOneBatchAndAreMarkedSent)
{
    const BatchCase &c = GetParam();
    // The common products are stored under department 0, with the same five products as department
    // 5. Family 3 gets the text with cells, since a ZT record places each cell in a field of its
    // own.
    departmentFive(c.department, c.family == 3);
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, c.department, rq740ol::scaleFamilyOf(c.family), QStringLiteral("*")));

    const auto expected = [&](const char *name) {
        // For the Kl case, "filedef.txt" resolves to "plusend/kl5/filedef.txt".
        return ExpectedFile(QStringLiteral("plusend/%1/%2").arg(QLatin1String(c.expected), QLatin1String(name)));
    };
    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")), expected("filedef.txt"));
    EXPECT_EQ(file(QStringLiteral("Com-File/Command.004")), expected("command004.txt"));
    // The ZT road writes its products to a file with another name and makes no price list, so the
    // absence of Command.003 is checked as well. Deletions share Command.004 with the KL road.
    if (c.family == 3) {
        EXPECT_FALSE(driver.exists(QStringLiteral("Com-File/Command.003")));
        EXPECT_EQ(file(QStringLiteral("Com-File/CommandZT.001")), expected("command001.txt"));
    } else {
        EXPECT_EQ(file(QStringLiteral("Com-File/Command.003")), expected("command003.txt"));
        EXPECT_EQ(file(QStringLiteral("Com-File/Command.001")), expected("command001.txt"));
    }
    const std::vector<LogRow> rows = log();
    // ASSERT and not EXPECT, because the lines below index the first row and would read past the
    // end of an empty vector.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].command, QString::fromUtf8(c.job));
    EXPECT_EQ(rows[0].error, 0) << rows[0].message.toStdString();
    EXPECT_TRUE(notifier.seen.empty());

    EXPECT_EQ(marks(c.department, 1), (Marks{0, 0}));
    // A ZT batch has no price list: the price-only product was not sent and stays pending.
    EXPECT_EQ(marks(c.department, 2), (Marks{0, c.family == 3 ? 2 : 0}));
    // The driver took the deletion, so the product moves from "to delete" to "not active" and is
    // no longer pending.
    EXPECT_EQ(marks(c.department, 3), (Marks{2, 0}));
    EXPECT_EQ(marks(c.department, 5), (Marks{2, 1}));
}

// VELDRA cases point to the KL folders on purpose: a difference between the two roads would fail
// the byte comparison. Department 0 has a folder of its own.
INSTANTIATE_TEST_SUITE_P(
    Families, PluBatchTest,
    ::testing::Values(BatchCase{"Kl", 5, 0, "kl5", "AGG. PRODOTTI KL/SERIE R"},
                      // VELDRA takes the KL road: same files, same job name.
                      BatchCase{"Veldra", 5, 2, "kl5", "AGG. PRODOTTI KL/SERIE R"},
                      BatchCase{"KlCommonProducts", 0, 0, "kl0", "AGG. PRODOTTI KL/SERIE R"},
                      BatchCase{"VeldraCommonProducts", 0, 2, "kl0", "AGG. PRODOTTI KL/SERIE R"},
                      BatchCase{"Zt", 6, 3, "zt6", "AGG. PRODOTTI ZT"}),
    [](const ::testing::TestParamInfo<BatchCase> &c) { return std::string(c.param.name); });

// Product 2 has changed prices only, yet here it goes out as a full record, which is why no
// Command.003 may appear. Product 4 is sent although nothing about it was pending. The deletion of
// product 3 is part of a full send too.
TEST_F(PluSendTest, FullSendHasNoPriceListAndSendsEveryActiveProduct)
{
    departmentFive();
    EXPECT_TRUE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL));
    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")), ExpectedFile(QStringLiteral("plusend/all5/filedef.txt")));
    EXPECT_FALSE(driver.exists(QStringLiteral("Com-File/Command.003")));
    EXPECT_EQ(file(QStringLiteral("Com-File/Command.001")),
              ExpectedFile(QStringLiteral("plusend/all5/command001.txt")));
    const std::vector<LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].command, QStringLiteral("AGG. TUTTI I PRODOTTI KL/SERIE R"));
    for (const int code : {1, 2, 4})
        EXPECT_EQ(marks(5, code), (Marks{0, 0})) << code;
    EXPECT_EQ(marks(5, 3), (Marks{2, 0}));
}

TEST_F(PluSendTest, FullZtSendWritesTheZtRecordsUnderTheCommonJobName)
{
    // Two rows of two cells each. The checks below look for the first cell of each row and the
    // second cell of the last one.
    product(6, 7,
            QStringLiteral("DesPlu = 'Pane|integrale|' || char(27) || '<R>Forno|a legna|' || char(27) || '<R>', "
                           "Totale1 = 900"));
    EXPECT_TRUE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 6, ScaleFamily::ZT));
    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")), "Com-File\\CommandZT.001\r\nCSV LEADING CMDinHEADER 1\r\n");
    const QStringList fields = firstProduct(QStringLiteral("Com-File/CommandZT.001"));
    // A ZT record has 51 fields where a KL record has 46. The indexes below count from 0, unlike
    // the field numbers of FieldCase.
    ASSERT_EQ(fields.size(), 51);
    EXPECT_EQ(fields[37], QStringLiteral("|Pane|"));
    EXPECT_EQ(fields[41], QStringLiteral("|Forno|"));
    EXPECT_EQ(fields[46], QStringLiteral("|a legna|"));
    // Totale1 is no part of a ZT record.
    EXPECT_EQ(fields[44], QStringLiteral("|0|"));
    EXPECT_EQ(fields[45], QStringLiteral("|0|"));
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].command, QStringLiteral("AGG. TUTTI I PRODOTTI ZT"));
}

// The job name of a KL or SERIE R send names the families it reaches: those
// of the networks that serve the department (the common products of
// department 0 reach both); without a network it names both.
TEST_F(PluSendTest, TheJobNameNamesTheFamiliesTheSendReaches)
{
    // The two networks differ in group and type of scale. They are created once, and each case
    // below decides which of them serve department 7.
    run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES "
                       "(1, 'Banco KL', 0, 1), (2, 'Banco SERIE R', 2, 3)"));
    const struct
    {
        const char *name;
        std::initializer_list<int> networks;
        bool full;
        const char *job;
    } cases[] = {
        {"changed, KL", {1}, false, "AGG. PRODOTTI KL"},
        {"changed, SERIE R", {2}, false, "AGG. PRODOTTI SERIE R"},
        {"changed, both", {1, 2}, false, "AGG. PRODOTTI KL/SERIE R"},
        {"all, KL", {1}, true, "AGG. TUTTI I PRODOTTI KL"},
        {"all, SERIE R", {2}, true, "AGG. TUTTI I PRODOTTI SERIE R"},
        {"all, both", {1, 2}, true, "AGG. TUTTI I PRODOTTI KL/SERIE R"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without links and with an empty log. Otherwise the networks of the case
        // before would still count towards the name, and its row would break the check for a
        // single row.
        run(QStringLiteral("DELETE FROM \"Rete-Reparto\""));
        run(QStringLiteral("DELETE FROM ErrorLog"));
        for (const int network : c.networks)
            run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (7, %1, 1)")
                    .arg(network));
        // Department 7 has no products, so the name is shown to come from the networks alone, for
        // both kinds of send.
        if (c.full)
            EXPECT_TRUE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 7, ScaleFamily::KL));
        else
            EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 7, ScaleFamily::KL, QStringLiteral("*")));
        const std::vector<LogRow> rows = log();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].command, QString::fromUtf8(c.job));
    }
}

TEST_F(PluSendTest, OneProductSelectorSendsThatProductAlone)
{
    departmentFive();
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("2")));
    // Product 2 has changed prices only, so the batch consists of the price list alone: no
    // deletions and no full records are listed.
    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")), "Com-File\\Command.003\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    // Header with command 03 and department 5, then the code and the prices times 100: 3.5 gives
    // 000350 and 3.25 gives 000325.
    EXPECT_EQ(file(QStringLiteral("Com-File/Command.003")), "|03|,|5|\r\n|000002|,|000350|,|000325|,|000000|\r\n");
    EXPECT_EQ(marks(5, 2), (Marks{0, 0}));
    EXPECT_EQ(marks(5, 1), (Marks{0, 1}));
    // The deletion was pending too, but a send for one product must not take it along or mark it.
    EXPECT_EQ(marks(5, 3), (Marks{1, 1}));
}

TEST_F(PluSendTest, EmptyDepartmentStillRunsTheDriverOnceWithOneLogRow)
{
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 7, ScaleFamily::KL, QStringLiteral("*")));
    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")), QByteArray());
    // The status file shows that the driver ran even though the batch listed no command file.
    EXPECT_TRUE(driver.exists(QStringLiteral("Status.Log")));
    const std::vector<LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 0);
    EXPECT_EQ(rows[0].command, QStringLiteral("AGG. PRODOTTI KL/SERIE R"));
}

TEST_F(PluSendTest, FamilyOutsideTheRoadsRunsNothing)
{
    departmentFive();
    // The numbers lie on either side of those the batch cases use. Such a send is turned down
    // without a driver run, a log row or a message, so the return value is the caller's one sign
    // of it.
    for (const int family : {-1, 4}) {
        EXPECT_FALSE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, rq740ol::scaleFamilyOf(family), QStringLiteral("*"))) << family;
        EXPECT_FALSE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 5, rq740ol::scaleFamilyOf(family))) << family;
    }
    EXPECT_TRUE(log().empty());
    EXPECT_FALSE(driver.exists(QStringLiteral("Status.Log")));
    EXPECT_EQ(marks(5, 1), (Marks{0, 1}));
    EXPECT_TRUE(notifier.seen.empty());
}

TEST_F(PluSendTest, T422DepartmentTakesTheT422Send)
{
    // Inserted directly because this product needs FlagNumber and a text whose cell ends with a
    // bar, which product() does not provide.
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, EAN, FlagNumber, fEdit) "
                       "VALUES (7, 1, 'Uno|', '0', '0', 1)"));
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 7, ScaleFamily::T422, QStringLiteral("*")));
    EXPECT_EQ(file(QStringLiteral("Filedef.ctl")), "Com-File\\CommT422.101\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    EXPECT_TRUE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 7, ScaleFamily::T422));
    const std::vector<LogRow> rows = log();
    ASSERT_EQ(rows.size(), 2u);
    for (const LogRow &row : rows) {
        // Unlike the KL and ZT roads, this one logs the same job name for an incremental and a
        // full send.
        EXPECT_EQ(row.command, QStringLiteral("AGG. PRODOTTI T422"));
        EXPECT_EQ(row.error, 0) << row.message.toStdString();
    }
    EXPECT_TRUE(notifier.seen.empty());
}

// ---- The product record ------------------------------------------------------

namespace {

// One column setting and the one field it should produce. Two cases may share a setting, such as
// TipoPromo = 4, to check the two fields that come from the same column.
struct FieldCase
{
    const char *name;
    const char *set;     // columns of product 1 of department 5
    int priceFactor;
    int field;           // 1-based, as in the record layout
    const char *written;
};

void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

class PluFieldTest : public PluSendTest, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(PluFieldTest, ColumnReachesItsField)
{
    const FieldCase &c = GetParam();
    product(5, 1, QString::fromUtf8(c.set));
    // Replaces the 100 from SetUp for this case and has to come before the send, which applies it
    // to the prices. TearDown resets it.
    shared().gPriceFactor = c.priceFactor;
    ASSERT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("*")));
    const QStringList fields = firstProduct(QStringLiteral("Com-File/Command.001"));
    // Protects the index below and also catches a record that gained or lost a field, which would
    // shift the positions after it.
    ASSERT_EQ(fields.size(), 46);
    EXPECT_EQ(fields[c.field - 1], QString::fromUtf8(c.written));
}

// Halves go to the even neighbour: with factor 1, 2.5 gives 2 and 3.5 gives 4, and 12.345 with
// factor 100 is 1234.5 and gives 1234. The barcode flag is written inverted, so fBarcode 1 becomes
// |0|. The weight break is multiplied by ten, 250 to 002500. A Totale1 of 1250 sets the flag in
// field 45 and the value in field 46.
INSTANTIATE_TEST_SUITE_P(
    Conversions, PluFieldTest,
    ::testing::Values(FieldCase{"PromoNoneControl", "TipoPromo = 0", 100, 13, "|0|"},
                      FieldCase{"PromoNoneType", "TipoPromo = 0", 100, 14, "|0|"},
                      FieldCase{"PromoFourControl", "TipoPromo = 4", 100, 13, "|1|"},
                      FieldCase{"PromoFourType", "TipoPromo = 4", 100, 14, "|3|"},
                      FieldCase{"BarcodeOn", "fBarcode = 1", 100, 29, "|0|"},
                      FieldCase{"BarcodeOff", "fBarcode = 0", 100, 29, "|1|"},
                      FieldCase{"PeriodNull", "CodPromoTimePeriod = NULL", 100, 41, "|00|"},
                      FieldCase{"CarcassOn", "fCarcassPLU = 1", 100, 40, "|1|"},
                      FieldCase{"HalfDownToEven", "PzUnita = 2.5", 1, 8, "|000002|"},
                      FieldCase{"HalfUpToEven", "PzUnita = 3.5", 1, 8, "|000004|"},
                      FieldCase{"PriceFactor", "PzUnita = 12.345", 100, 8, "|001234|"},
                      FieldCase{"SecondPrice", "PzPrimoPromo = 0.125", 1000, 21, "|000125|"},
                      FieldCase{"WeightBreakTimesTen", "SogliaPeso1 = 250", 100, 15, "|002500|"},
                      FieldCase{"FreeWeightZero", "PesoLibero = 0", 100, 25, "|000000|"},
                      FieldCase{"DiscountPercentFlag", "Totale1 = 1250", 100, 45, "|1|"},
                      FieldCase{"DiscountPercent", "Totale1 = 1250", 100, 46, "|1250|"},
                      FieldCase{"StoredFractionHalfDownToEven", "Totale1 = 12.5", 100, 46, "|12|"},
                      FieldCase{"StoredFractionHalfUpToEven", "Totale1 = 13.5", 100, 46, "|14|"},
                      FieldCase{"StoredHalfInWholeColumn", "Quantita = 2.5", 100, 12, "|02|"},
                      FieldCase{"Multiple", "Quantita = 3", 100, 12, "|03|"}),
    [](const ::testing::TestParamInfo<FieldCase> &c) { return std::string(c.param.name); });

// ---- Change tracking ---------------------------------------------------------

TEST_F(PluSendTest, EndedPromotionGoesOutWithoutItAndExpiredProductIsDeleted)
{
    // fEdit is 0 on the three products, so nothing but the dates can bring one into the batch.
    // Product 2 is the control: its promotion runs until 2999 and it must not be sent.
    product(5, 1, QStringLiteral("TipoPromo = 2, PromoDataA = '2020-06-01 08:30:00', fEdit = 0"));
    product(5, 2, QStringLiteral("TipoPromo = 2, PromoDataA = '2999-06-01 08:30:00', fEdit = 0"));
    product(5, 3, QStringLiteral("DataAttivoA = '2020-03-15', fEdit = 0"));
    ASSERT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("*")));

    EXPECT_EQ(file(QStringLiteral("Com-File/Command.004")), "|04|,|5|\r\n|3|\r\n");
    const QStringList fields = firstProduct(QStringLiteral("Com-File/Command.001"));
    ASSERT_EQ(fields.size(), 46);
    EXPECT_EQ(fields[0], QStringLiteral("|000001|"));
    // Index 12 is field 13, which is |0| for a product without promotion.
    EXPECT_EQ(fields[12], QStringLiteral("|0|"));
    // One line feed for the header and one for product 1, so product 2 was not written.
    EXPECT_EQ(file(QStringLiteral("Com-File/Command.001")).count('\n'), 2);
    QSqlQuery q =
        db().execSql(QStringLiteral("SELECT TipoPromo, PromoDataA FROM Plu WHERE CodReparto = 5 ORDER BY CodPlu"));
    ASSERT_TRUE(q.next());
    // The promotion is ended in the database as well as in the record: the type goes to 0 and the
    // end date to NULL. Otherwise the same product would count as ended again at the next send.
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(q.value(1).isNull());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(marks(5, 1), (Marks{0, 0}));
    EXPECT_EQ(marks(5, 3), (Marks{2, 0}));
}

// Around today: a promotion ends at its moment (a bare date at its
// midnight), a product is active through its last day.
TEST_F(PluSendTest, PromotionAndActivePeriodEndAtTheirMoment)
{
    // The placeholder takes an SQL expression, so the dates are worked out by SQLite in local time
    // when the product is stored. The margin of one minute on either side leaves room for the test
    // to reach the send.
    const QString promo = QStringLiteral("TipoPromo = 2, PromoDataA = %1, fEdit = 0");
    product(5, 1, promo.arg(QStringLiteral("datetime('now', 'localtime', '-1 minute')")));
    product(5, 2, promo.arg(QStringLiteral("datetime('now', 'localtime', '+1 minute')")));
    product(5, 3, promo.arg(QStringLiteral("date('now', 'localtime')")));
    product(5, 4, QStringLiteral("DataAttivoA = date('now', 'localtime'), fEdit = 0"));
    product(5, 5, QStringLiteral("DataAttivoA = date('now', 'localtime', '-1 day'), fEdit = 0"));
    ASSERT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("*")));

    QSqlQuery q = db().execSql(QStringLiteral("SELECT CodPlu, TipoPromo, fAttivo FROM Plu WHERE CodReparto = 5 "
                                              "ORDER BY CodPlu"));
    std::vector<std::array<int, 3>> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    // Each entry is code, TipoPromo, fAttivo. Product 3 ended at last midnight and loses its
    // promotion, while product 4, whose last active day is today, stays active. Product 5 had its
    // last day yesterday and is deleted.
    const std::vector<std::array<int, 3>> expected{{1, 0, 0}, {2, 2, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 2}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(file(QStringLiteral("Com-File/Command.004")), "|04|,|5|\r\n|5|\r\n");
}

// ---- Failures ----------------------------------------------------------------

TEST_F(PluSendTest, DriverFaultLeavesTheMarksPendingWithOneErrorRow)
{
    departmentFive();
    // This file in the driver folder makes the simulator fail its run, so it has to be there
    // before the send starts.
    driver.write(QStringLiteral("simulator.fault"), "fail\n");
    EXPECT_FALSE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("*")));
    const std::vector<LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 1);
    EXPECT_EQ(rows[0].command, QStringLiteral("AGG. PRODOTTI KL/SERIE R"));
    // An incremental send tells its failure through the log alone.
    EXPECT_TRUE(notifier.seen.empty());
    // These are the marks departmentFive gave, unchanged, so the next send takes the same products
    // again, the price change still as a price change.
    EXPECT_EQ(marks(5, 1), (Marks{0, 1}));
    EXPECT_EQ(marks(5, 2), (Marks{0, 2}));
    EXPECT_EQ(marks(5, 3), (Marks{1, 1}));
}

TEST_F(PluSendTest, FailedFullSendShowsTheMessageAfterItsLogRow)
{
    departmentFive();
    driver.write(QStringLiteral("simulator.fault"), "fail\n");
    // The family is ZT here, so the failure of a full send is checked on another road than that of
    // the incremental send above.
    EXPECT_FALSE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::ZT));
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].error, 1);
    // A full send tells the user as well as the log, where an incremental one writes the log row
    // and stays silent.
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, kFailed);
    EXPECT_EQ(notifier.seen[0].title, QStringLiteral("Attenzione"));
    EXPECT_EQ(marks(5, 1), (Marks{0, 1}));
}

TEST_F(PluSendTest, ProductSavedDuringTheSendStaysPending)
{
    departmentFive();
    sendSavingProductOneMeanwhile();
    // The batch carried the old price of 2.5, so clearing this mark would keep the new price of
    // 9.9 from reaching the scales. Products 2 and 3 were not touched and are marked as usual.
    EXPECT_EQ(marks(5, 1), (Marks{0, 1}));
    EXPECT_EQ(marks(5, 2), (Marks{0, 0}));
    EXPECT_EQ(marks(5, 3), (Marks{2, 0}));
}

// Edits that leave a LastEdit earlier than the send: product 1 stored anew
// as it was (its row is not the one read), or saved where the clock is
// behind this one's yet later than every product read. Either stays pending.
struct EditCase
{
    const char *name;
    // Run in this order, all within the same progress report.
    std::vector<const char *> edit;
};

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

class PluEditDuringSendTest : public PluSendTest, public ::testing::WithParamInterface<EditCase>
{
};

// The LastEdit of product 1 does not lie after the start of the send in these cases, so a
// comparison with the starting time alone would mark it sent.
TEST_P(PluEditDuringSendTest, ProductEditedDuringTheSendStaysPending)
{
    departmentFive();
    QStringList edit;
    for (const char *sql : GetParam().edit)
        edit.append(QString::fromUtf8(sql));
    sendEditingMeanwhile(edit);
    EXPECT_EQ(marks(5, 1), (Marks{0, 1}));
    EXPECT_EQ(marks(5, 2), (Marks{0, 0}));
    EXPECT_EQ(marks(5, 3), (Marks{2, 0}));
}

// The first case copies the row aside, deletes it and inserts it again, so its values are the same
// but the stored row is new. The second stamps 2026-01-03 08:00, which is later than the
// 2026-01-02 10:00 of the products read.
INSTANTIATE_TEST_SUITE_P(
    Edits, PluEditDuringSendTest,
    ::testing::Values(
        EditCase{"StoredAnewAsItWas",
                 {"CREATE TEMP TABLE Copy AS SELECT * FROM Plu WHERE CodReparto = 5 AND CodPlu = 1",
                  "DELETE FROM Plu WHERE CodReparto = 5 AND CodPlu = 1", "INSERT INTO Plu SELECT * FROM Copy",
                  "DROP TABLE Copy"}},
        EditCase{"SavedWithAClockBehind",
                 {"UPDATE Plu SET PzUnita = 9.9, fEdit = 1, LastEdit = '2026-01-03 08:00:00' "
                  "WHERE CodReparto = 5 AND CodPlu = 1"}}),
    [](const ::testing::TestParamInfo<EditCase> &c) { return std::string(c.param.name); });

// Another program's save need not stamp a LastEdit after the send began (an
// import stamps the second it started in, a period import none): product 1
// changed so by another connection while the send runs stays pending, and
// so does every other product, which goes out again at the next send.
TEST_F(PluSendTest, ProductSavedByAnotherProgramDuringTheSendStaysPending)
{
    departmentFive();
    bool saved = false;
    // Returns a progress callback that makes the change through its own connection to the database
    // in this folder, and sets saved once it has. The statement leaves LastEdit alone, so the row
    // still shows the date from before the send.
    const auto save = test::anotherProgramMeanwhile(
        m_folder.data(), {QStringLiteral("UPDATE Plu SET PzUnita = 9.9, fEdit = 1 WHERE CodReparto = 5 AND CodPlu = 1")},
        saved);
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("*"), save));
    ASSERT_TRUE(saved);
    EXPECT_EQ(marks(5, 1), (Marks{0, 1}));
    // The driver took the batch and the send reports success, yet the marks of the whole batch are
    // kept. Sending a product twice does no harm here, while a lost change would not reach the
    // scales.
    EXPECT_EQ(marks(5, 2), (Marks{0, 2}));
    EXPECT_EQ(marks(5, 3), (Marks{1, 1}));
}

// Saved in the second the send begins in, and not again: it went out as saved.
TEST_F(PluSendTest, ProductSavedJustBeforeTheSendIsMarkedSent)
{
    departmentFive();
    // The stamp has whole seconds, so it can equal the second the send starts in. That equality
    // alone must not count as an edit made during the send.
    run(QStringLiteral("UPDATE Plu SET LastEdit = %1 WHERE CodReparto = 5 AND CodPlu IN (1, 2, 3)").arg(kNow));
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("*")));
    EXPECT_EQ(marks(5, 1), (Marks{0, 0}));
    EXPECT_EQ(marks(5, 2), (Marks{0, 0}));
    EXPECT_EQ(marks(5, 3), (Marks{2, 0}));
}

// Products stored without a LastEdit (as the demo's are) go out and are
// marked like any other; one saved while the send ran stays pending.
TEST_F(PluSendTest, UndatedProductsAreMarkedSentUnlessSavedDuringTheSend)
{
    departmentFive();
    run(QStringLiteral("UPDATE Plu SET LastEdit = NULL WHERE CodReparto = 5"));
    // The edit also gives product 1 its first LastEdit, so a date appears where the send had read
    // NULL.
    sendSavingProductOneMeanwhile();
    EXPECT_EQ(marks(5, 1), (Marks{0, 1}));
    EXPECT_EQ(marks(5, 2), (Marks{0, 0}));
    EXPECT_EQ(marks(5, 3), (Marks{2, 0}));
    // Products 4 and 5 were not in the batch, so their marks are the ones they started with.
    EXPECT_EQ(marks(5, 4), (Marks{0, 0}));
    EXPECT_EQ(marks(5, 5), (Marks{2, 1}));
}

TEST_F(PluSendTest, ProgressTellsDepartmentFamilyAndProductsWritten)
{
    departmentFive();
    std::vector<PluSendProgress> seen;
    EXPECT_TRUE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::VELDRA, [&](const PluSendProgress &p) { seen.push_back(p); }));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().written, 0);
    // Products 1, 2 and 4 are counted. The deletion of product 3 is not, and product 5 is not
    // active.
    EXPECT_EQ(seen.back().written, 3);
    for (const PluSendProgress &p : seen) {
        EXPECT_EQ(p.department, 5);
        EXPECT_EQ(p.family, ScaleFamily::VELDRA);
    }
}

TEST_F(PluSendTest, SecondSendIsRefusedBeforeAnythingChanges)
{
    // The promotion has ended, so a send that got under way would clear it. That makes TipoPromo
    // the witness for whether anything was changed before the refusal.
    product(5, 1, QStringLiteral("TipoPromo = 2, PromoDataA = '2020-06-01 08:30:00'"));
    // Has a command under way and lives until the end of the test, so the driver is still in use
    // when the send asks for it.
    rq740ol::Rq740Environment other;
    other.NewCommand();
    EXPECT_FALSE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("*")));
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].kind, Notifier::Kind::Critical);
    EXPECT_TRUE(notifier.seen[0].text.contains(QStringLiteral("attendere la fine della trasmissione in corso")))
        << notifier.seen[0].text.toStdString();
    const std::vector<LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 1);
    EXPECT_EQ(marks(5, 1), (Marks{0, 1}));
    QSqlQuery q = db().execSql(QStringLiteral("SELECT TipoPromo FROM Plu WHERE CodReparto = 5 AND CodPlu = 1"));
    ASSERT_TRUE(q.next());
    // Still the stored 2, so the refusal came before the ended promotions were cleared.
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// A product the scales cannot take as it stands (an empty or unreadable
// column, a value wider than its field) is left out alone: the others of its
// department go, it keeps its marks, an error row and one message say which
// and why in the user's words, and the send reports it did not do all.
struct PluLeftOutCase
{
    const char *name;
    const char *set;  // of product 1 of department 5
    int fEdit;        // its mark, kept
    const char *reason;
};

void PrintTo(const PluLeftOutCase &c, std::ostream *os)
{
    *os << c.name;
}

class PluLeftOutTest : public PluSendTest, public ::testing::WithParamInterface<PluLeftOutCase>
{
};

TEST_P(PluLeftOutTest, TheProductIsLeftOutAndTheOthersAreSent)
{
    product(5, 1, QString::fromUtf8(GetParam().set));
    product(5, 2);
    // A price change next to a full record, so that both command files have something to deliver.
    // The price of 4 goes out as 000400.
    product(5, 3, QStringLiteral("PzUnita = 4, fEdit = 2"));
    EXPECT_FALSE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("*")));
    const QString message = QStringLiteral("Prodotto 1 del reparto 5: %1, il prodotto non è stato inviato")
                                .arg(QString::fromUtf8(GetParam().reason));
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, message);
    const std::vector<LogRow> rows = log();
    // The row for the product left out comes first, then the one for the driver run, which
    // succeeded without it. The send still returns false because one product was not delivered.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].error, 1);
    EXPECT_EQ(rows[0].message, message + QStringLiteral("\r\n"));
    EXPECT_EQ(rows[1].error, 0) << "the driver took the rest";
    EXPECT_EQ(marks(5, 1), (Marks{0, GetParam().fEdit}));
    EXPECT_EQ(marks(5, 2), (Marks{0, 0}));
    EXPECT_EQ(marks(5, 3), (Marks{0, 0}));
    // The simulator holds the others, and not the product left out.
    EXPECT_TRUE(file(QStringLiteral("Com-File/Command.001")).contains("|000002|"));
    EXPECT_FALSE(file(QStringLiteral("Com-File/Command.001")).contains("|000001|"));
    EXPECT_TRUE(file(QStringLiteral("Com-File/Command.003")).contains("|000003|,|000400|"));
    // Matters for the cases with fEdit 2, where product 1 would have gone into this file.
    EXPECT_FALSE(file(QStringLiteral("Com-File/Command.003")).contains("|000001|"));

    // Mended, it goes with the next send.
    run(QStringLiteral("UPDATE Plu SET CodIva1 = 0, PzUnita = 1, SogliaPeso1 = 0, Totale1 = 0, DesPlu = 'Uno', "
                       "EAN = '' WHERE CodPlu = 1"));
    EXPECT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL, QStringLiteral("*")));
    EXPECT_EQ(marks(5, 1), (Marks{0, 0}));
}

// 3e9 exceeds the largest 32-bit integer, 2147483647, and 3e8 does so once it is multiplied by
// ten, which is why the message shows 3e+09. A price of 10000 times 100 has seven digits for a
// field of six. The two EANs with other characters are 13 long, so they pass the width check and
// fail on their content. An escape that starts no known code is refused, while <L> and <FA> pass
// and the bell after them is still found.
INSTANTIATE_TEST_SUITE_P(
    Rows, PluLeftOutTest,
    ::testing::Values(
        PluLeftOutCase{"WholeNumberNull", "CodIva1 = NULL", 1, "manca il codice IVA 1"},
        PluLeftOutCase{"PriceNull", "PzUnita = NULL, fEdit = 2", 2, "manca il prezzo"},
        PluLeftOutCase{"TextNull", "DesPlu = NULL", 1, "manca la descrizione"},
        PluLeftOutCase{"NotANumber", "SogliaPeso1 = 'molto'", 1, "la prima soglia di peso non è un numero valido (\"molto\")"},
        PluLeftOutCase{"BeyondWholeNumbers", "Totale1 = 3e9", 1, "lo sconto percentuale non è un numero valido (\"3e+09\")"},
        PluLeftOutCase{"TimesTenBeyondWholeNumbers", "SogliaPeso1 = 3e8", 1,
                    "la prima soglia di peso non è un numero valido (\"3e+09\")"},
        PluLeftOutCase{"PriceWiderThanItsField", "PzUnita = 10000", 1,
                    "il prezzo \"1000000\" supera le 6 cifre che la bilancia riceve"},
        PluLeftOutCase{"PriceOnlyWiderThanItsField", "PzUnita = 10000, fEdit = 2", 2,
                    "il prezzo \"1000000\" supera le 6 cifre che la bilancia riceve"},
        PluLeftOutCase{"EanWiderThanItsField", "EAN = '12345678901234'", 1,
                    "il codice EAN \"12345678901234\" supera le 13 cifre che la bilancia riceve"},
        PluLeftOutCase{"TextWithBar", "DesPlu = 'Sale|grosso'", 1,
                    "il testo \"Sale|grosso\" contiene \"|\", un a capo o un carattere nullo, che la bilancia non "
                    "può ricevere"},
        // What no editor nor import stores, as a kit, a migrated or a store
        // database may hold it.
        PluLeftOutCase{"TextWithBel", "DesPlu = 'Campanella' || char(7)", 1,
                    "il testo contiene il carattere di controllo (campanello, 0x07), che non si può inviare "
                    "alle bilance"},
        PluLeftOutCase{"TextWithBelAmongCodes", "DesPlu = char(27) || '<L>' || char(27) || '<FA>Sale' || char(7)", 1,
                    "il testo contiene il carattere di controllo (campanello, 0x07), che non si può inviare "
                    "alle bilance"},
        PluLeftOutCase{"TextWithSoh", "DesPlu = char(1) || 'Inizio'", 1,
                    "il testo contiene un carattere di controllo non stampabile, che non si può inviare alle bilance"},
        PluLeftOutCase{"TextWithEscape", "DesPlu = 'Sale' || char(27) || 'grosso'", 1,
                    "il testo contiene il carattere di controllo (Esc, 0x1B), che non si può inviare alle bilance"},
        PluLeftOutCase{"EanOfLetters", "EAN = 'ABCDEFGHIJKLM'", 1,
                    "il codice EAN \"ABCDEFGHIJKLM\" contiene altro oltre alle cifre"},
        PluLeftOutCase{"EanWithABlank", "EAN = '800123 456789'", 1,
                    "il codice EAN \"800123 456789\" contiene altro oltre alle cifre"}),
    [](const ::testing::TestParamInfo<PluLeftOutCase> &c) { return std::string(c.param.name); });

// The user is told once, however many products were left out.
TEST_F(PluSendTest, ManyProductsLeftOutAreToldInOneMessage)
{
    for (int code = 1; code <= 12; ++code)
        product(5, code, QStringLiteral("PzUnita = 10000"));
    // The one product that can go, so the driver has something to take and the file shows that the
    // other twelve are missing.
    product(5, 13);
    EXPECT_FALSE(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL));
    ASSERT_EQ(notifier.seen.size(), 1u);
    const QStringList lines = notifier.seen[0].text.split(QLatin1Char('\n'));
    // Ten products are named one to a line and the eleventh line counts the rest: 12 left out less
    // 10 named gives the 2 it mentions.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Prodotto 1 del reparto 5: il prezzo")));
    EXPECT_EQ(lines[10], QStringLiteral("e altri 2 prodotti non inviati: vedere il log delle trasmissioni"));
    EXPECT_EQ(log().size(), 13u) << "a row for each product left out, one for the run";
    EXPECT_EQ(file(QStringLiteral("Com-File/Command.001")).count('\n'), 2) << "the header and product 13";
    EXPECT_EQ(marks(5, 13), (Marks{0, 0}));
}

// ---- Characters the scales cannot show ---------------------------------------

struct TextCase
{
    const char *name;
    const char *text;      // in the product's scale text, UTF-8
    const char *refused;   // the character named, or nullptr when it is sent
    QByteArray sent;       // its Windows-1252 byte(s) in the command file
};

class PluTextCharTest : public PluSendTest, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(PluTextCharTest, ACharacterOutsideWindows1252StopsThatProductAlone)
{
    const TextCase &c = GetParam();
    product(5, 1);
    product(5, 2);
    // The text is bound as a value, so the character reaches the database without passing through
    // SQL quoting.
    QSqlQuery set = db().prepareSql(QStringLiteral("UPDATE Plu SET DesPlu = ? WHERE CodPlu = 1"));
    set.addBindValue(QStringLiteral("Carne ") + QString::fromUtf8(c.text));
    Database::exec(set, QStringLiteral("test"));

    // A product left out is a send that did not do all it was asked.
    EXPECT_EQ(transmission::SendAllPluByGroup(ulvo::shared().gDatabase, 5, ScaleFamily::KL), c.refused == nullptr);

    const QByteArray command = file(QStringLiteral("Com-File/Command.001"));
    EXPECT_TRUE(command.contains("|000002|")) << "the other product is sent";
    // A question mark is the usual substitute when a conversion lacks a character. None may
    // appear: a text is sent exactly or its product is not sent.
    EXPECT_FALSE(command.contains('?')) << command.toStdString();
    if (c.refused) {
        EXPECT_FALSE(command.contains("|000001|"));
        ASSERT_EQ(notifier.seen.size(), 1u);
        EXPECT_EQ(notifier.seen[0].text,
                  QStringLiteral("Prodotto 1 del reparto 5: il carattere \"%1\" (%2) del testo non può essere "
                                 "mostrato dalle bilance, il prodotto non è stato inviato")
                      .arg(QString::fromUtf8(c.text), QString::fromLatin1(c.refused)));
        EXPECT_EQ(marks(5, 1), (Marks{0, 1})) << "still to be sent";
        const std::vector<LogRow> rows = log();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].error, 1);
        EXPECT_TRUE(rows[0].message.contains(QString::fromUtf8(c.text)));
    } else {
        // The byte has to follow "Carne " directly, which shows the character was converted to one
        // Windows-1252 byte and not written as UTF-8.
        EXPECT_TRUE(command.contains("Carne " + c.sent)) << command.toStdString();
        EXPECT_TRUE(notifier.seen.empty());
        EXPECT_EQ(marks(5, 1), (Marks{0, 0}));
    }
    EXPECT_EQ(marks(5, 2), (Marks{0, 0}));
}

// The refused characters have no place in Windows-1252. The emoji needs two UTF-16 units in a
// QString, so its case checks that the message names the one code point U+1F600 and not the
// halves. The euro sign and the curly apostrophe are at 0x80 and 0x92, where Latin-1 has control
// codes, so a plain Latin-1 conversion would fail them.
INSTANTIATE_TEST_SUITE_P(
    Texts, PluTextCharTest,
    ::testing::Values(TextCase{"SCommaBelow", "ș", "U+0219", {}}, TextCase{"ABreve", "ă", "U+0103", {}},
                      TextCase{"Greek", "Ω", "U+03A9", {}}, TextCase{"Emoji", "\xF0\x9F\x98\x80", "U+1F600", {}},
                      TextCase{"Euro", "€", nullptr, "\x80"}, TextCase{"EGrave", "è", nullptr, "\xE8"},
                      TextCase{"Apostrophe", "’", nullptr, "\x92"}),
    [](const ::testing::TestParamInfo<TextCase> &c) { return std::string(c.param.name); });
