// The read-back of a scale's products into a file, with a stand-in driver
// that answers with a result file written here: the line layout and the
// number forms, the log row, the failures that leave the earlier file alone,
// and the file read in again by the product import.
#include "tests/rq740ol/driverfolder.h"
#include "tests/scambo/import/importfixture.h"
#include "tests/scambo/keyboard/keyboardfixture.h"
#include "tests/ulvo95/transmission/logrows.h"

#include "scambo/import/conversions.h"
#include "scambo/import/readback.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/transmission/familysend.h"

#include <gtest/gtest.h>

#include <map>

using namespace ulvo;
using namespace ulvo::scambo;
using namespace ulvo::scambo::import;

namespace {

// One result line of record 9: field number (2 CodReparto, 3 CodPlu, 11
// Price, 18 WeightBreak1, 27 EAN, 40 the first text cell ...) to its text;
// the others 0 (texts empty).
QByteArray ResultLine(const std::map<int, QString> &fields)
{
    // The record number is field 1, which is why the loop starts at 2 and a key in the map is the
    // field's own number.
    QStringList cells{QStringLiteral("09")};
    for (int field = 2; field <= 69; ++field) {
        const bool text = field == 4 || field == 27 || field >= 40;
        cells << (fields.contains(field) ? fields.at(field) : (text ? QString() : QStringLiteral("0")));
    }
    // Each cell stands between bars with commas between the cells, as in |09|,|5|,|123|. The line
    // is empty only before the first cell, so that test places the commas.
    QByteArray line;
    for (const QString &cell : cells)
        line += (line.isEmpty() ? "|" : ",|") + platform::Cp1252::encode(cell) + "|";
    return line + "\r\n";
}

// Runs the read-back against a prepared driver answer. A test calls Answer to set the status and
// the result lines, may change config or out, then calls Read and compares the file through
// Written. Read builds a new run from those members each time, so changes made between two calls
// take effect.
class ReadBackTest : public test::ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        config.name = QStringLiteral("Bilancia");
        config.type = QStringLiteral("KL");
        // The three placed fields make a line of 6 + 6 + 10 = 22 characters. EAN has start 0 and
        // length 0, so it takes no room in the line.
        config.fields = {F("CodPlu", 1, 6, "int"), F("PzUnita", 7, 6, "crcy"), F("DesPluRTF1", 13, 10, "rtf"),
                         F("EAN", 0, 0, "text")};
        out = m_files.filePath(QStringLiteral("letti.txt"));
    }

    void Answer(const QByteArray &status, const QByteArray &lines)
    {
        driver.answer(status, QStringLiteral("Rec-File/Search.009"), lines);
    }

    // The family is derived from the configuration type, so config.type must be set before the
    // call. Every status text is kept in captions, in order.
    ReadBackResult Read()
    {
        ReadBackRun run;
        run.family = scaleFamilyOf(ImportConfigType(config.type));
        run.scale = 1;
        run.config = config;
        run.path = out;
        run.status = [this](const QString &text) { captions << text; };
        return ReadPluFromScale(shared().gDatabase, run);
    }

    // The marker tells a file that was never written from an empty one.
    QByteArray Written() const
    {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    rq740ol::test::DriverFolder driver{rq740ol::test::DriverFolder::WithoutPrograms};
    ImportConfig config;
    QString out;
    QStringList captions;
};

TEST_F(ReadBackTest, EveryProductIsOneLineOfTheLayoutWithItsNumberAndTextForms)
{
    // Numbers are filled with zeros on the left and texts with blanks on the right: 123 becomes
    // 000123, and Pane is followed by six blanks. The departments 5 and 900 do not appear because
    // this layout has no CodReparto field.
    Answer("OK,0\r\n", ResultLine({{2, "5"}, {3, "123"}, {11, "150"}, {40, "Prosciutto "}, {41, "cotto"}})
                           + ResultLine({{2, "900"}, {3, "7"}, {11, "99.5"}, {40, "Pane"}}));
    const ReadBackResult result = Read();
    EXPECT_EQ(result.written, 2);
    EXPECT_TRUE(result.leftOut.isEmpty());
    // The text line is the cells joined by a blank, cut to its 10 places; 99.5 rounds away from zero.
    EXPECT_EQ(Written(), QByteArray("000123000150Prosciutto\r\n"
                                    "000007000100Pane      \r\n"));
    EXPECT_EQ(captions.last(), QStringLiteral("Importazione conclusa correttamente"));
    const std::vector<test::LogRow> log = test::logRows();
    // The whole reading makes one log row, not one for each product.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].error, 0);
    EXPECT_EQ(log[0].command, QStringLiteral("RICEZIONE PLU DA BILANCIA"));
}

TEST_F(ReadBackTest, FieldFormsOfTheLayout)
{
    struct Case
    {
        const char *what;
        ImportField field;
        std::map<int, QString> values;
        const char *expected;
    } cases[] = {
        {"a weight break of 125 is 12.5, written rounded", F("SogliaPeso1", 1, 4, "int"), {{18, "125"}}, "0013"},
        {"the all-departments code 900 is written as zeros", F("CodReparto", 1, 4, "int"), {{2, "900"}}, "0000"},
        {"a name outside the mapping stays blank", F("DesPlushort", 1, 3, "text"), {{40, "abc"}}, "   "},
        {"the letter case counts", F("codplu", 1, 3, "int"), {{3, "5"}}, "   "},
        {"an undefined EAN is empty", F("EAN", 1, 4, "text"), {{27, "?"}}, "    "},
        {"the promotion type is the scale's plus one", F("TipoPromo", 1, 1, "int"), {{15, "2"}}, "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A layout of a single field makes the written line exactly that field's form. An unmapped
        // name gives blanks even when its type is int, so blanks, not zeros, mean that no value
        // was found.
        config.fields = {c.field};
        Answer("OK,0\r\n", ResultLine(c.values));
        Read();
        EXPECT_EQ(Written(), QByteArray(c.expected) + "\r\n");
    }
}

TEST_F(ReadBackTest, AProductWithANumberWiderThanItsFieldIsLeftOutAndNamed)
{
    // Seven digits do not fit in six places, and cutting them would name another product, so the
    // whole line is left out while the reading goes on. The second product has no price or text
    // and shows the defaults: six zeros and ten blanks.
    Answer("OK,0\r\n", ResultLine({{2, "5"}, {3, "1234567"}, {11, "150"}}) + ResultLine({{2, "5"}, {3, "8"}}));
    const ReadBackResult result = Read();
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(Written(), QByteArray("000008000000          \r\n"));
    ASSERT_EQ(result.leftOut.size(), 1);
    // The entry names the product, its department, and the field with its value and width, enough
    // to find the product without the file.
    EXPECT_EQ(result.leftOut[0], QStringLiteral("prodotto 1234567 del reparto 5: CodPlu = 1234567 su 6 caratteri"));
}

TEST_F(ReadBackTest, AFailedDriverRunIsLoggedAndToldAndLeavesTheEarlierFile)
{
    {
        // The inner scope closes this file before the read-back runs, so its bytes are on disk by
        // then.
        QFile earlier(out);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\r\n");
    }
    // The answer holds a complete result line as well, so the test shows that the status decides
    // and that results delivered with an error are not written. The second status line is the
    // reason that must reach the caller.
    Answer("ERR,1\r\nbilancia 1 non risponde\r\n", ResultLine({{3, "1"}}));
    try {
        Read();
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("bilancia 1 non risponde"))) << e.message().toStdString();
    }
    EXPECT_EQ(Written(), QByteArray("earlier\r\n"));
    const std::vector<test::LogRow> log = test::logRows();
    // The failed run leaves a row too, with error 1, so the log shows it as well as the exception.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].error, 1);
    EXPECT_EQ(log[0].command, QStringLiteral("RICEZIONE PLU DA BILANCIA"));
}

TEST_F(ReadBackTest, ALayoutWithoutPositionsOrAnUnwritableFileIsAnErrorNotAnEnd)
{
    Answer("OK,0\r\n", ResultLine({{3, "1"}}));
    // A field needs both a start and a length to have a place. One lacks the first and the other
    // the second, so no field is left to write, and the refusal comes before the driver is run.
    config.fields = {F("CodPlu", 0, 6, "int"), F("PzUnita", 7, 0, "crcy")};
    EXPECT_THROW(Read(), Error);
    EXPECT_TRUE(test::logRows().empty()) << "nothing asked of the scale";

    config.fields = {F("CodPlu", 1, 6, "int")};
    // The folder manca does not exist, so the layout is good this time and only the output file
    // can fail.
    out = m_files.filePath(QStringLiteral("manca/letti.txt"));
    EXPECT_THROW(Read(), Error);
}

TEST_F(ReadBackTest, TheFileReadBackIsImportedIntoTheSameProducts)
{
    // The same configuration writes the file and reads it in again, so both sides agree on every
    // position. Department and product number are both included because the products are looked up
    // by that pair afterwards.
    config.fields = {F("CodReparto", 1, 4, "int"), F("CodPlu", 5, 6, "int"), F("DesPluRTF1", 11, 20, "rtf"),
                     F("PzUnita", 31, 8, "crcy"), F("EAN", 39, 13, "text")};
    // Prices travel as whole numbers: 1250 is written as 00001250 and imported as 12.5, and 399 as
    // 3.99. The second product has no EAN and leaves 13 blanks at the end of its line.
    Answer("OK,0\r\n", ResultLine({{2, "5"}, {3, "41"}, {11, "1250"}, {27, "8001234567890"}, {40, "Mortadella"}})
                           + ResultLine({{2, "6"}, {3, "42"}, {11, "399"}, {40, "Olive"}, {41, "verdi"}}));
    ASSERT_EQ(Read().written, 2);
    ImportRun run = Run(config, out);
    run.max = 2;
    EXPECT_EQ(ImportPlu(ulvo::shared().gDatabase, run), ExitCode::Success) << LogLines(out).join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT PzUnita FROM Plu WHERE CodReparto = 5 AND CodPlu = 41")).toDouble(),
                     12.5);
    EXPECT_EQ(Value(QStringLiteral("SELECT EAN FROM Plu WHERE CodReparto = 5 AND CodPlu = 41")).toString(),
              QStringLiteral("8001234567890"));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT PzUnita FROM Plu WHERE CodReparto = 6 AND CodPlu = 42")).toDouble(),
                     3.99);
    // A count of two shows that each line made one product and nothing else was added.
    EXPECT_EQ(Count(QStringLiteral("Plu")), 2);
}

TEST_F(ReadBackTest, TheScalesOfAFamilyInTheirOrder)
{
    // Scale 3 is inserted before scale 1, so returning them as 1 and 3 cannot come from the
    // insertion order. Numbers and descriptions sort alike here, so the test does not tell which
    // of the two decides.
    run(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, \"master-slave\", DesScale, "
                       "IdReparto_Scale, fReparto) VALUES (3, 1, 1, 1, 'KL 2', 1, 1), (1, 1, 0, 0, 'KL 1', 1, 1), "
                       "(2, 4, 0, 0, 'T422 1', 1, 1)"));
    const QList<ScaleChoice> kl = ImportScaleMachines(ulvo::shared().gDatabase, ScaleFamily::KL);
    ASSERT_EQ(kl.size(), 2);
    EXPECT_EQ(kl[0].description, QStringLiteral("KL 1"));
    EXPECT_EQ(kl[0].idScale, 1);
    EXPECT_EQ(kl[1].idScale, 3);
    EXPECT_EQ(ImportScaleMachines(ulvo::shared().gDatabase, ScaleFamily::T422).size(), 1);
    EXPECT_TRUE(ImportScaleMachines(ulvo::shared().gDatabase, scaleFamilyOf(ConfigTypeCode::RW)).isEmpty()) << "RW has no network";
}

} // namespace

namespace {

// The demo network's simulated scales through the stand-in driver itself.
class ReadBackSimulatorTest : public scambotest::KeyboardDbTest
{
};

TEST_F(ReadBackSimulatorTest, AScaleThatFailsIsToldAndTheEarlierFileStaysAsItWas)
{
    QTemporaryDir files;
    const QString out = files.filePath(QStringLiteral("letti.txt"));
    ReadBackRun run;
    run.family = ScaleFamily::KL;
    run.scale = 1;  // "KL 1"
    run.config.type = QStringLiteral("KL");
    run.config.fields = {MakeField("CodReparto", 1, 4, "int"), MakeField("CodPlu", 5, 6, "int")};
    run.path = out;
    // A scale that holds no product yet: an empty file.
    EXPECT_EQ(ReadPluFromScale(shared().gDatabase, run).written, 0);
    QFile written(out);
    ASSERT_TRUE(written.exists());
    {
        // Replaces the empty file of the first reading with known bytes. They are only compared
        // afterwards, so they need not fit the ten-character layout.
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("000100000012\r\n");
        written.close();
    }
    // The fault is set only after the first reading, which had to succeed; from here on the
    // simulated scale fails.
    driver.write(QStringLiteral("simulator.fault"), "fail");
    EXPECT_THROW(ReadPluFromScale(shared().gDatabase, run), Error);
    // The same QFile object is opened again, which works because it was closed after the writing.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("000100000012\r\n"));
    const std::vector<test::LogRow> log = test::logRows();
    // Both readings are logged: the one that found no product counts as a success with error 0,
    // and the failed one has error 1.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].error, 0);
    EXPECT_EQ(log[1].error, 1);
    EXPECT_EQ(log[1].command, QStringLiteral("RICEZIONE PLU DA BILANCIA"));
}

} // namespace

namespace {

TEST_F(ReadBackSimulatorTest, ProductsSentToAScaleComeBackThroughTheFileIntoTheSameProducts)
{
    shared().gPriceFactor = 100;
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, EAN, PzUnita, Quantita, DataAttivoA, fEdit) "
                       "VALUES (1, 41, 'Mortadella', '', 12.5, 1, '2100-01-01', 1), "
                       "(1, 42, 'Olive', '', 3.99, 1, '2100-01-01', 1)"));
    // The simulated scale starts with no products, so without a successful sending there would be
    // nothing to read back.
    ASSERT_TRUE(transmission::SendPluByGroup(ulvo::shared().gDatabase, 1, rq740ol::ScaleFamily::KL, QStringLiteral("*")));

    QTemporaryDir files;
    ReadBackRun back;
    back.family = ScaleFamily::KL;
    back.scale = 1;  // "KL 1", of department 1
    back.config.name = QStringLiteral("Bilancia");
    back.config.type = QStringLiteral("KL");
    // Department and number identify the product and the price is the value followed through the
    // round trip; description and EAN are not carried by this file.
    back.config.fields = {MakeField("CodReparto", 1, 4, "int"), MakeField("CodPlu", 5, 6, "int"),
                          MakeField("PzUnita", 11, 8, "crcy")};
    back.path = files.filePath(QStringLiteral("letti.txt"));
    ASSERT_EQ(ReadPluFromScale(shared().gDatabase, back).written, 2);

    // Clears the prices in the table, so the values checked at the end can only come from the
    // file.
    run(QStringLiteral("UPDATE Plu SET PzUnita = 0"));
    ImportRun in;
    in.config = back.config;
    in.path = back.path;
    in.max = 2;
    EXPECT_EQ(ImportPlu(ulvo::shared().gDatabase, in), ExitCode::Success);
    // The fixed order by CodPlu lets the rows be compared with a plain list.
    QSqlQuery q = db().execSql(QStringLiteral("SELECT CodPlu, PzUnita FROM Plu WHERE CodReparto = 1 ORDER BY CodPlu"));
    std::vector<std::pair<int, double>> products;
    while (q.next())
        products.push_back({q.value(0).toInt(), q.value(1).toDouble()});
    // The pairs are compared with ==, so the prices must match exactly, without the tolerance of
    // EXPECT_DOUBLE_EQ: 3.99 has to come back as the same double as the literal.
    EXPECT_EQ(products, (std::vector<std::pair<int, double>>{{41, 12.5}, {42, 3.99}}));
}

} // namespace
