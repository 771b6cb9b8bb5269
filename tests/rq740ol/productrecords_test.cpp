// The product, price, delete, clear-all, T422 product, sub-product and
// weight-table records: the exact bytes of the job list and command files.
#include "driverfolder.h"

#include "rq740ol/error.h"
#include "rq740ol/plu_101.h"
#include "rq740ol/plu_151.h"
#include "rq740ol/plu_181.h"
#include "rq740ol/pluclear_5.h"
#include "rq740ol/pludeletecom_104.h"
#include "rq740ol/pludeletecus_154.h"
#include "rq740ol/pludeletesub_184.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740plu_1.h"
#include "rq740ol/rq740pludelete_4.h"
#include "rq740ol/rq740pluprice_3.h"
#include "rq740ol/tabweight_191.h"
#include "rq740ol/tabweightdelete_194.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QFile>

#include <functional>

namespace rq740ol {
namespace {

using test::DriverFolder;

// ESC followed by the three characters <R>, four in all. The hex escape stops at the "<", which is
// no hex digit, so the literal needs no split.
const QString S = QStringLiteral("\x1b<R>");  // the line separator of scale texts

// Reads the expected bytes from the test data tree. A file that cannot be opened gives a marker
// text instead of an empty array: an output file that is missing or empty would otherwise compare
// equal to a missing expected one. The file is opened without the text flag, so CR LF pairs are
// compared as they are.
QByteArray Expected(const char *dataCase, const QString &file)
{
    QFile expected(QStringLiteral(ULVO_TEST_DATA "/products/%1/%2").arg(QLatin1String(dataCase), file));
    return expected.open(QIODevice::ReadOnly) ? expected.readAll() : QByteArray("<no expected file>");
}

// The fields of line `line` (0: the header) of a command file.
QStringList FieldsOf(const DriverFolder &folder, const QString &file, int line)
{
    // The file is read and split again on every call. A test that checks thousands of lines should
    // read it once and split the records itself, as TextLinesOfPlainTextsAtEveryPlace does.
    const QList<QByteArray> lines = folder.read(QStringLiteral("Com-File/") + file).split('\n');
    // A line that is not there gives an empty list, and value(n) on that gives an empty string, so
    // the caller's comparison fails instead of indexing out of range.
    if (line >= lines.size())
        return {};
    // Splitting at LF leaves the CR of each CR LF at the end of its piece, and chopped(1) takes it
    // off before the record is parsed.
    QString text = QString::fromLatin1(lines[line]).chopped(1);
    QString error;
    // A record that does not parse comes back as a single field holding the parser's message, so
    // the failed comparison in the test shows the reason.
    return RecordSyntax::Split(text, &error).value_or(QStringList{error});
}

// Fills a product with values that differ from what a fresh one holds, for two uses: the golden
// file pins where each value lands, and NewPluPutsBackEveryDefault shows whether one of them
// survives into the next product. A setter added to the record belongs here too, or neither test
// sees it.
void SetEveryField(Rq740Plu_1 &p)
{
    p.CodPlu(42);
    p.CodTax1(1);
    p.CodTax2(2);
    p.CodLocalGroup(3);
    p.SubDeptId(4);
    p.CodTare(5);
    p.PluType(1);
    // Six digits, the most the price field takes: 999999 is accepted and 1000000 refused in the
    // TooWide cases.
    p.Price(123456);
    p.UnitOfMeasure(1);
    p.MeasSystem(2);
    p.PriceBase(1);
    p.PriceMultiple(3);
    p.PromoControl(1);
    p.PromoType(3);
    p.WeightBreak1(2500);
    p.WeightBreak2(5000);
    p.ItemBreak1(2);
    p.ItemBreak2(5);
    p.CodMsgPromo(7);
    p.MsgPromo(1);
    p.RetailPrice2(999);
    p.RetailPrice3(888);
    p.CodDiscount1(8);
    p.CodDiscount2(9);
    p.WeightFree(100);
    p.ItemsFree(1);
    p.CodLabel(11);
    // Twelve digits on purpose: the code is written with a zero in front to make thirteen,
    // 0200000000012.
    p.EAN(QStringLiteral("200000000012"));
    p.BarCodeCnt(1);
    p.CodBarCode(12);
    p.CodMsg1(13);
    p.CodMsg2(-5);
    p.DateOffSet1(3);
    p.DatePrintCnt1(1);
    p.DateOffSet2(10);
    p.DatePrintCnt2(2);
    p.CodNetWeight(15);
    // Three lines of text, which go to three separate fields of the record and not to one.
    p.PluText(QStringLiteral("Mela") + S + QStringLiteral("Golden") + S + QStringLiteral("Bio"));
    p.CarcassPLU(true);
    p.CodPromoTimePeriod(16);
    p.NetWeightValue(250);
    p.DiscountPerc(15);
}

// The same for the T422 records, taken by their common base so that the setters shared by those
// records are reached through one reference. The text and the carcass flag are not set here; the
// plu101 case sets them itself after this call.
void SetEveryField(T422Product &p)
{
    p.CodPlu(123);
    p.CodLocalGroup(10);
    p.TareValue(50);
    p.WeightCheckMode(1);
    p.WeightCheckLow(900);
    p.WeightCheckUpper(1100);
    p.WeightCheckFix(1000);
    p.WeightBandTab(7);
    p.Price(123456);
    p.UnitOfMeasure(1);
    p.CountryCode(22);
    p.CodLabel(3);
    p.CodLabelSub(4);
    p.EAN(QStringLiteral("2012345"));
    p.FlagNumber(QStringLiteral("21"));
    p.CodBarCode(0);
    p.CodMsg1(5);
    p.DateOffSet1(3);
    p.DatePrintCnt1(1);
    p.DateOffSet2(10);
    p.DatePrintCnt2(2);
    p.NetWeightVal(250);
    p.LabelPosition(120);
    p.PlungerForce(80);
    p.StopPosition(1);
    p.ConveroySpeed(2);
    p.LabellingProgram(4);
    p.Total1(1);
    p.Total2(2);
    p.Total3(3);
    p.Total5(5);
}

// One row of the golden table: a name, the command files to compare and the calls that must
// produce them. The job list Filedef.ctl is compared for each row and is therefore not listed in
// commandFiles.
struct GoldenCase
{
    const char *name;  // folder under data/products with Filedef.ctl and the command files
    QStringList commandFiles;
    // Receives the folder so that a case can put files in place before its writer opens;
    // plu151_department0 does so with a job list.
    std::function<void(const DriverFolder &)> write;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages;
// without it the parameter would be shown as a dump of its bytes.
void PrintTo(const GoldenCase &c, std::ostream *os)
{
    *os << c.name;
}

// The name of a row serves twice, as the folder of its expected files and as the suffix of the
// test name, so it must be unique and hold only characters allowed in a test name. A new row needs
// a folder with Filedef.ctl and each of its command files, or the comparison meets the marker text
// of Expected.
const GoldenCase kGolden[] = {
    {"plu1_kl", {QStringLiteral("Command.001")},
     [](const DriverFolder &) {
         Rq740Plu_1 p;
         // Department 5, five products, and 1 to start a new job list. Five UpdatePlu calls
         // follow, one for each line expected after the header.
         p.OpenPlu(5, 5, 1);
         p.NewPlu();
         p.CodPlu(123);
         p.Price(1500);
         p.UpdatePlu();
         p.NewPlu();
         SetEveryField(p);
         p.UpdatePlu();
         p.CodPlu(43);  // no NewPlu: every other field repeats
         p.UpdatePlu();
         p.NewPlu();
         p.CodPlu(44);
         p.PluText(QStringLiteral("Pane comune"));
         p.DiscountPerc(-3);
         // An invalid QVariant counts as false and is written as 0, as
         // CarcassFlagIsOneForATrueValueOnly checks.
         p.CarcassPLU(QVariant());
         // Not a number, so it is written as given, with no zeros in front.
         p.EAN(QStringLiteral("12A"));
         p.UpdatePlu();
         p.NewPlu();
         p.CodPlu(45);
         // Four pieces for three text fields: the third field takes the whole rest, so "C", the
         // separator and "D" stay together in it.
         p.PluText(QStringLiteral("A") + S + QStringLiteral("B") + S + QStringLiteral("C") + S + QStringLiteral("D"));
         p.DiscountPerc(0);
         p.EAN(QString());
         p.UpdatePlu();
         p.SendPlu(0);
     }},
    {"plu1_zt", {QStringLiteral("CommandZT.001")},
     [](const DriverFolder &) {
         Rq740Plu_1 p;
         // The ZT family goes to its own file, CommandZT.001, and needs UpdatePluZT for its lines.
         // UpdatePlu and UpdatePluZT are not interchangeable after an open, while SendPlu ends
         // both.
         p.OpenPluZT(3, 2, 1);
         p.NewPlu();
         p.CodPlu(7);
         // PluTextLine takes cells that end with a bar, in rows that end with the separator. It
         // also changes the string it is given, so the text must be a variable and not a literal.
         QString first = QStringLiteral("A|") + S + QStringLiteral("B|C|") + S;
         p.PluTextLine(first);
         p.UpdatePluZT();
         p.NewPlu();
         p.CodPlu(8);
         p.Price(250);
         // Fills the plain text lines first, so that the PluTextLine call below runs over lines
         // that already hold something.
         p.PluText(QStringLiteral("X") + S + QStringLiteral("Y") + S + QStringLiteral("Z"));
         // Three closed rows of two, seven and one cells, then a tail with no separator after it.
         // The three rows are consumed and the tail stays in the variable, which the check below
         // confirms.
         QString second = QStringLiteral("T1|T2|") + S + QStringLiteral("a|b|c|d|e|f|g|") + S + QStringLiteral("L3a|")
             + S + QStringLiteral("rest");
         p.PluTextLine(second);
         EXPECT_EQ(second, QStringLiteral("rest"));
         p.UpdatePluZT();
         p.SendPlu(0);
     }},
    {"batch_department0", {QStringLiteral("Command.004"), QStringLiteral("Command.003"), QStringLiteral("Command.001")},
     [](const DriverFolder &) {
         // NewCommand starts the batch, and each open below passes 0 as its third argument so that
         // it adds its job to the list. With 1 there, every open would throw away the jobs before
         // it. The three writers must use different files, since a list file can be opened by one
         // writer per batch only.
         Rq740Environment().NewCommand();
         {
             Rq740PluDelete_4 d;
             // Opened for two entries and given exactly two; a third AddPluDelete would throw.
             d.OpenPluDelete(0, 2, 0);
             d.AddPluDelete(42);
             d.AddPluDelete(7);
             d.SendPluDelete(0);
         }
         {
             Rq740PluPrice_3 prices;
             prices.OpenPluPrice(0, 3, 0);
             // The arguments are the product code, the price and the two promotional prices, each
             // written with six digits: 150 becomes 000150.
             prices.AddPluPrice(42, 150, 0, 123456);
             prices.AddPluPrice(7, 99, 0, 0);
             prices.SendPluPrice(0);
         }
         Rq740Plu_1 p;
         p.OpenPlu(0, 1, 0);
         p.NewPlu();
         p.CodPlu(123);
         p.Price(1500);
         p.UpdatePlu();
         p.SendPlu(0);
     }},
    {"plu101", {QStringLiteral("CommT422.101")},
     [](const DriverFolder &) {
         Plu_101 p;
         // Opened for three products, yet four lines follow. The count given to a product open
         // does not limit its lines, unlike the size given to a delete or price list.
         p.OpenPlu(12, 3, 1);
         // The first product is written untouched, which pins the default value of every field.
         // The plu151 and plu181 cases begin the same way.
         p.NewPlu();
         p.UpdatePlu();
         p.NewPlu();
         SetEveryField(p);
         p.PluText(QStringLiteral("A|B|") + S + QStringLiteral("C|") + S);
         p.CarcassPLU(1);
         p.UpdatePlu();
         p.NewPlu();
         p.CodPlu(7);
         p.CodBarCode(7);
         // Two bars in a row, more than ten cells, a piece after the last bar, a fifth row.
         p.PluText(QStringLiteral("||X|") + S + QStringLiteral("1|2|3|4|5|6|7|8|9|10|11|12") + S + QStringLiteral("P|Q")
                   + S + QStringLiteral("|") + S + QStringLiteral("Z|") + S + QStringLiteral("tail"));
         p.CarcassPLU(QVariant());
         p.UpdatePlu();
         p.CodPlu(8);  // no NewPlu: the cells the text does not reach keep theirs
         p.PluText(QStringLiteral("N|") + S);
         p.UpdatePlu();
         p.SendPlu(0);
     }},
    {"plu151_department0", {QStringLiteral("CommT422.151")},
     [](const DriverFolder &folder) {
         // Puts a job list in place first, because the open below passes 0 and so must add to what
         // it finds. The job already there is for another file, CommT422.101, so the open does not
         // clash with it.
         folder.write(QStringLiteral("Filedef.ctl"), "Com-File\\CommT422.101\r\nCSV LEADING CMDinHEADER 1 2\r\n");
         Plu_151 p;
         p.OpenPlu(0, 2, 0);
         p.NewPlu();
         p.UpdatePlu();
         p.NewPlu();
         p.CodPlu(123);
         p.CodCustomer(15);
         p.CodBarCode(0);
         p.PlungerForce(60);
         p.PluText(QStringLiteral("Pollo|intero|") + S + QStringLiteral("|") + S);
         p.UpdatePlu();
         p.SendPlu(0);
     }},
    {"plu181", {QStringLiteral("CommT422.181")},
     [](const DriverFolder &) {
         Plu_181 p;
         p.OpenPlu(12, 3, 1);
         p.NewPlu();
         p.UpdatePlu();
         p.NewPlu();
         p.CodPlu(900001);
         p.CodLabel(5);
         p.CodLabelSub(6);
         p.PluText(QStringLiteral("A|B|") + S + QStringLiteral("C|") + S);
         p.UpdatePlu();
         p.NewPlu();
         p.CodPlu(900002);
         // A text in which no row is ever closed by a separator, against the two closed rows of
         // the product before it.
         p.PluText(QStringLiteral("no separator|"));
         p.UpdatePlu();
         p.SendPlu(0);
     }},
    {"tabweight191", {QStringLiteral("CommT422.191")},
     [](const DriverFolder &) {
         // The order of calls for a weight table: OpenTab, then for each table NewTab, the three
         // values and AddTab for each range, and UpdateTab, which writes the table as one line.
         // SendTab comes once at the end.
         TabWeight_191 t;
         t.OpenTab(12, 1);
         t.UpdateTab();  // no table yet: nothing written
         t.NewTab(7);
         t.Low(0);
         t.Upper(500);
         t.CodSubPlu(900000);
         t.AddTab();
         t.Low(501);
         t.Upper(1000);
         t.CodSubPlu(999999);
         t.AddTab();
         t.UpdateTab();
         t.NewTab(8);
         t.AddTab();  // no lets: 0, 0, 900000
         t.Low(0);    // a range to delete
         t.Upper(0);
         t.CodSubPlu(0);
         t.AddTab();
         t.Low(100);
         t.Upper(200);
         t.CodSubPlu(900003);
         t.AddTab();
         t.UpdateTab();
         t.NewTab(7);  // the same table again: a second line
         t.Low(1001);
         t.Upper(2000);
         t.CodSubPlu(900004);
         t.AddTab();
         t.UpdateTab();
         t.SendTab(0);
     }},
    {"t422_deletes",
     {QStringLiteral("CommT422.104"), QStringLiteral("CommT422.154"), QStringLiteral("CommT422.184"),
      QStringLiteral("CommT422.194")},
     [](const DriverFolder &) {
         // Four deletes in one batch, each with its own file, so that none is refused as a second
         // list of the same file.
         Rq740Environment().NewCommand();
         {
             PluDeleteCom_104 d;
             d.OpenPluDelete(12, 2, 0);
             d.AddPluDelete(123);
             d.AddPluDelete(45);
             d.SendPluDelete(0);
         }
         {
             PluDeleteCus_154 d;
             d.OpenPluDelete(12, 3, 0);
             d.AddPluDelete(123, 15);
             // The customer number may be given as text as well as a number; the entry before this
             // one passes an int.
             d.AddPluDelete(7, QStringLiteral("2"));
             d.SendPluDelete(0);
         }
         {
             PluDeleteSub_184 d;
             // Department 0 is written as 0 in the header of a T422 delete list; only the
             // Command.004 list turns it into 900.
             d.OpenPluDelete(0, 1, 0);
             d.AddPluDelete(900001);
             d.SendPluDelete(0);
         }
         TabWeightDelete_194 d;
         d.OpenTabWeight(0, 2, 0);
         d.AddTabWeight(7);
         d.AddTabWeight(12);
         // This call is the send of the weight-table delete list, under a different name from
         // those of the other lists; 0 again means that the files are written and nothing runs.
         d.DeleteTabWeight(0);
     }},
};

// GoogleTest builds a new fixture for each row, so each case starts in its own folder and nothing
// carries over from the row before.
class ProductGoldenFiles : public ::testing::TestWithParam<GoldenCase>
{
protected:
    DriverFolder folder;
};

// Every send of these cases has iAct 0: the files are written and the
// driver does not run.
TEST_P(ProductGoldenFiles, WritesTheExactBytesWithoutRunningTheDriver)
{
    const GoldenCase &c = GetParam();
    // The case runs to its last send before anything is read. An exception from a writer ends the
    // test here, so a row must catch what it expects to be thrown.
    c.write(folder);

    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), Expected(c.name, QStringLiteral("Filedef.ctl")));
    for (const QString &file : c.commandFiles)
        EXPECT_EQ(folder.read(QStringLiteral("Com-File/") + file), Expected(c.name, file)) << file.toStdString();
    // companions() names the programs that were started; empty proves that no send of the case
    // went on to run the driver.
    EXPECT_TRUE(folder.companions().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ProductRecords, ProductGoldenFiles, ::testing::ValuesIn(kGolden),
                         [](const auto &param) { return std::string(param.param.name); });

// Clear-all ends any batch: its job becomes the only one and the driver runs
// at once. Department 0 stays 0.
TEST(ProductClearAll, WritesItsOnlyJobAndRunsTheDriver)
{
    DriverFolder folder;
    // An older job is already in the list. It must be gone after the clear, since the whole file
    // is compared with the expected one.
    folder.write(QStringLiteral("Filedef.ctl"), "Com-File\\Command.004\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    PluClear_5 clear;
    EXPECT_TRUE(clear.PluClear(0)) << clear.MessageLog().toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), Expected("clear5", QStringLiteral("Filedef.ctl")));
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.005")), Expected("clear5", QStringLiteral("Command.005")));
    // The list is compared whole, so the name must be there and no other beside it.
    EXPECT_EQ(folder.companions(), QStringList{QStringLiteral("Vx_Relay")});
}

// Shared by the tests that look only at written files: the folder is made without the driver's
// programs, and each send here passes 0 and needs none of them.
class ProductRecords : public ::testing::Test
{
protected:
    DriverFolder folder{DriverFolder::WithoutPrograms};
};

// The department is written in each product line and not in the header. Department 0 becomes 900,
// while any other value tried here, -1 included, is written unchanged.
TEST_F(ProductRecords, TheProductLineCarriesTheDepartmentOfTheOpen)
{
    struct Case
    {
        int iRep;
        const char *field39;
    };
    for (const Case c : {Case{0, "900"}, Case{-1, "-1"}, Case{5, "5"}, Case{898, "898"}}) {
        Rq740Plu_1 p;
        p.OpenPlu(c.iRep, 1, 1);
        p.NewPlu();
        p.UpdatePlu();
        p.SendPlu(0);
        EXPECT_EQ(FieldsOf(folder, QStringLiteral("Command.001"), 1).value(38), QLatin1String(c.field39)) << c.iRep;
    }
}

// Spaces, tabs and line ends around the code are dropped. If only digits remain, leading zeros are
// dropped and the rest is filled with zeros to thirteen: the nineteen characters
// 0000000000000012345 become 12345 and then 0000000012345. A code with any other character, such
// as 8001-2, goes as it is, and an empty one stays empty. The 23-digit case is too large for a
// 64-bit integer, so the digits must be handled as text.
TEST_F(ProductRecords, EanIsThirteenDigitsWhenItIsANumber)
{
    struct Case
    {
        const char *given;
        const char *written;
    };
    for (const Case c : {Case{"200000000012", "0200000000012"}, Case{"0000000000000012345", "0000000012345"},
                         Case{"12345678901234", "12345678901234"}, Case{" 42 ", "0000000000042"},
                         Case{"8001-2", "8001-2"}, Case{"", ""}, Case{"000", "0000000000000"},
                         Case{"\t7\n", "0000000000007"}, Case{"123456789012345678", "123456789012345678"},
                         Case{"001234567890123456789", "1234567890123456789"},
                         Case{"98765432109876543210987", "98765432109876543210987"},
                         Case{"12345678901234567890x", "12345678901234567890x"}}) {
        Rq740Plu_1 p;
        p.OpenPlu(1, 1, 1);
        p.NewPlu();
        p.EAN(QLatin1String(c.given));
        // The scale's EAN field holds 13 characters: a longer code refuses
        // its product, never reaches the scale.
        if (std::strlen(c.written) > 13) {
            // The limit applies to the code as it would be written, after leading zeros are
            // dropped, which is why the nineteen-character code above passes and the plain
            // fourteen-digit one does not.
            try {
                p.UpdatePlu();
                ADD_FAILURE() << "not refused: " << c.given;
            } catch (const RefusedRecord &e) {
                // reason() is the bare sentence; message(), checked by the TooWide tests, puts the
                // file and the product in front of it. The code quoted is the one without its
                // leading zeros.
                EXPECT_EQ(e.reason(), QStringLiteral("il codice EAN \"%1\" supera le 13 cifre che la bilancia riceve")
                                          .arg(QLatin1String(c.written)));
            }
            p.SendPlu(0);
            // Only the header is left: the open wrote it, and the refused product added nothing.
            EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.001")), "|01|\r\n") << c.given;
            continue;
        }
        p.UpdatePlu();
        p.SendPlu(0);
        EXPECT_EQ(FieldsOf(folder, QStringLiteral("Command.001"), 1).value(27), QLatin1String(c.written)) << c.given;
    }
}

// The value is read as a truth value and not copied as a number: -1 is written as 1, and an
// invalid QVariant as 0.
TEST_F(ProductRecords, CarcassFlagIsOneForATrueValueOnly)
{
    struct Case
    {
        QVariant value;
        const char *written;
    };
    for (const Case &c : {Case{QVariant(), "0"}, Case{0, "0"}, Case{false, "0"}, Case{-1, "1"}, Case{true, "1"}}) {
        Rq740Plu_1 p;
        p.OpenPlu(1, 1, 1);
        p.NewPlu();
        p.CarcassPLU(c.value);
        p.UpdatePlu();
        p.SendPlu(0);
        EXPECT_EQ(FieldsOf(folder, QStringLiteral("Command.001"), 1).value(39), QLatin1String(c.written))
            << c.value.toString().toStdString();
    }
}

// A new product starts from the defaults whatever the last one set, a refused text included.
TEST_F(ProductRecords, NewPluPutsBackEveryDefault)
{
    {
        // A writer that never held another product gives the reference line. It is opened, written
        // and sent in its own block, and the line is read before the second writer starts the file
        // again.
        Rq740Plu_1 fresh;
        fresh.OpenPlu(1, 1, 1);
        fresh.NewPlu();
        fresh.CodPlu(7);
        fresh.UpdatePlu();
        fresh.SendPlu(0);
    }
    const QStringList expected = FieldsOf(folder, QStringLiteral("Command.001"), 1);
    // Without this check, two reads that failed in the same way would give equal lists and the
    // test would pass.
    ASSERT_EQ(expected.size(), 46);
    Rq740Plu_1 p;
    p.OpenPlu(1, 2, 1);
    p.NewPlu();
    SetEveryField(p);
    p.UpdatePlu();
    p.NewPlu();
    // Leaves the product in its worst state: the text was set, then refused by UpdatePlu. The next
    // NewPlu must clear that text too, or product 7 would be refused as well.
    p.PluText(QStringLiteral("a|b"));
    EXPECT_THROW(p.UpdatePlu(), Error);
    p.NewPlu();
    p.CodPlu(7);
    p.UpdatePlu();
    p.SendPlu(0);
    EXPECT_EQ(FieldsOf(folder, QStringLiteral("Command.001"), 2), expected);
}

// A line ends at a whole separator only: its first character alone is text,
// before and after the first eight characters and after others than ASCII.
TEST_F(ProductRecords, TextLinesEndAtTheWholeSeparatorOnly)
{
    const QString esc = QStringLiteral("\x1b");
    struct Case
    {
        QString text;
        QStringList lines;
    };
    // The cases put characters of the separator where no separator is. ESC followed by "<crudo"
    // matches its first two characters, and "Caffè" has an ESC directly before a real one, so a
    // search that gives up at the first ESC must start again at the next.
    for (const Case &c : {
             Case{QStringLiteral("a") + esc + QStringLiteral("b") + S + QStringLiteral("c") + S + QStringLiteral("d"),
                  {QStringLiteral("a") + esc + QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
             Case{QStringLiteral("Prosciutto") + esc + QStringLiteral("<crudo") + S + QStringLiteral("Caffè") + esc
                      + S + QStringLiteral("x"),
                  {QStringLiteral("Prosciutto") + esc + QStringLiteral("<crudo"), QStringLiteral("Caffè") + esc,
                   QStringLiteral("x")}},
             Case{QStringLiteral("Prosciutto crudo è buono") + S + QStringLiteral("Stagionato 18 mesi") + S
                      + QStringLiteral("Conservare in frigo"),
                  {QStringLiteral("Prosciutto crudo è buono"), QStringLiteral("Stagionato 18 mesi"),
                   QStringLiteral("Conservare in frigo")}},
             Case{QStringLiteral("Senza separatori ") + esc, {QStringLiteral("Senza separatori ") + esc, QString(), QStringLiteral("c")}},
         }) {
        Rq740Plu_1 p;
        p.OpenPlu(1, 1, 1);
        p.NewPlu();
        // Sets all three lines first, so that the last case can show two things: a text with no
        // separator empties line two but leaves line three at "c".
        p.PluText(QStringLiteral("a") + S + QStringLiteral("b") + S + QStringLiteral("c"));
        p.PluText(c.text);
        p.UpdatePlu();
        p.SendPlu(0);
        const QStringList fields = FieldsOf(folder, QStringLiteral("Command.001"), 1);
        // Indexes 37, 41 and 42 of the record hold text lines one, two and three; they are not
        // neighbours in the record.
        EXPECT_EQ((QStringList{fields.value(37), fields.value(41), fields.value(42)}), c.lines) << c.text.toStdString();
    }
}

// Plain texts of every length up to forty, with no, one, two or three
// separators at every place, and an ESC alone just before or after one:
// the lines are those the separators cut, line three the whole rest.
TEST_F(ProductRecords, TextLinesOfPlainTextsAtEveryPlace)
{
    const QString esc = QStringLiteral("\x1b");
    QStringList texts;
    for (qsizetype size = 0; size <= 40; ++size) {
        QString base;
        for (qsizetype i = 0; i < size; ++i)
            base += QChar(char16_t(u'a' + i % 26));
        texts << base;
        for (qsizetype at = 0; at <= size; ++at) {
            const QString one = base.left(at) + S + base.mid(at);
            // The second separator goes in at half the place of the first, so at or before it and
            // never inside it. With at 0 the two stand side by side and line two is empty.
            const QString two = one.left(at / 2) + S + one.mid(at / 2);
            // The fourth text has a lone ESC and no separator, the fifth an ESC directly before
            // one. The last has an ESC at the end of the text, directly after the separator when
            // at equals size.
            texts << one << two << two + S + QStringLiteral("zz") + S << base.left(at) + esc + base.mid(at)
                  << one.left(at) + esc + one.mid(at) << one + esc;
        }
    }
    Rq740Plu_1 p;
    // Opened for one product although thousands of lines follow; the count does not limit them.
    p.OpenPlu(1, 1, 1);
    QList<QStringList> lines;
    for (const QString &text : std::as_const(texts)) {
        // What the separators cut, found here the plain way.
        const qsizetype first = text.indexOf(S);
        const qsizetype second = first < 0 ? -1 : text.indexOf(S, first + S.size());
        // Where line three begins. It equals the size of the text both without a second separator
        // and when the second one ends the text; in both cases nothing is left for line three, and
        // "old" must stay. For "a", separator, "b", separator, the lines are "a", "b" and "old".
        const qsizetype rest = second < 0 ? text.size() : second + S.size();
        lines << QStringList{first < 0 ? text : text.left(first),
                             first < 0 ? QString() : text.mid(first + S.size(), (second < 0 ? text.size() : second) - first - S.size()),
                             rest == text.size() ? QStringLiteral("old") : text.mid(rest)};
        p.NewPlu();
        p.PluText(QStringLiteral("x") + S + QStringLiteral("y") + S + QStringLiteral("old"));
        p.PluText(text);
        p.UpdatePlu();
    }
    p.SendPlu(0);
    const QList<QByteArray> written = folder.read(QStringLiteral("Com-File/Command.001")).split('\n');
    // The header, one line for each text, and the empty piece after the last CR LF. If a line were
    // missing, the indexes below would compare texts with the wrong records, so the test stops
    // here.
    ASSERT_EQ(written.size(), texts.size() + 2);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QString error;
        const QStringList fields =
            RecordSyntax::Split(QString::fromLatin1(written[i + 1]).chopped(1), &error).value_or(QStringList{error});
        EXPECT_EQ((QStringList{fields.value(37), fields.value(41), fields.value(42)}), lines[i])
            << texts[i].toStdString();
    }
}

// PluText always sets lines one and two but sets line three only when the text has something for
// it. To empty line three, call NewPlu first.
TEST_F(ProductRecords, TextLineThreeKeepsItsValueWhenTheTextHasNoThirdLine)
{
    Rq740Plu_1 p;
    p.OpenPlu(1, 1, 1);
    p.NewPlu();
    p.PluText(QStringLiteral("a") + S + QStringLiteral("b") + S + QStringLiteral("c"));
    p.PluText(QStringLiteral("d") + S + QStringLiteral("e"));
    p.UpdatePlu();
    p.SendPlu(0);
    const QStringList fields = FieldsOf(folder, QStringLiteral("Command.001"), 1);
    EXPECT_EQ(fields.value(37), QStringLiteral("d"));
    EXPECT_EQ(fields.value(41), QStringLiteral("e"));
    EXPECT_EQ(fields.value(42), QStringLiteral("c"));
}

// Four closed rows are one too many, and the whole text is refused before any cell or the caller's
// string changes. In the plu1_zt case a tail after the third separator is no error, because it is
// not closed as a row.
TEST_F(ProductRecords, AZtTextOfFourRowsIsAnErrorAndLeavesTheCells)
{
    Rq740Plu_1 p;
    p.OpenPluZT(1, 1, 1);
    p.NewPlu();
    QString text = QStringLiteral("A|") + S + QStringLiteral("B|") + S;
    p.PluTextLine(text);
    QString four = QStringLiteral("W|") + S + QStringLiteral("X|") + S + QStringLiteral("Y|") + S + QStringLiteral("Z|") + S;
    // A copy to compare with, since a successful PluTextLine changes its argument.
    const QString given = four;
    EXPECT_THROW(p.PluTextLine(four), Error);
    EXPECT_EQ(four, given);
    // The product stays usable after the failed text: it is written with the cells of the first,
    // valid call.
    p.UpdatePluZT();
    p.SendPlu(0);
    const QStringList fields = FieldsOf(folder, QStringLiteral("CommandZT.001"), 1);
    EXPECT_EQ(fields.value(37), QStringLiteral("A"));
    EXPECT_EQ(fields.value(41), QStringLiteral("B"));
}

// Three mistakes in order of use, none of which may leave a byte behind: a line before the open, a
// line through the update of the other family, and a text with a bar. The file at the end holds
// the header alone.
TEST_F(ProductRecords, ALineOfTheOtherFamilyOrBeforeTheOpenIsAnError)
{
    Rq740Plu_1 p;
    EXPECT_THROW(p.UpdatePlu(), Error);
    p.OpenPlu(1, 1, 1);
    EXPECT_THROW(p.UpdatePluZT(), Error);
    p.PluText(QStringLiteral("a|b"));  // a bar would split the record on the scale
    EXPECT_THROW(p.UpdatePlu(), Error);
    p.SendPlu(0);
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.001")), "|01|\r\n");

    // For the T422 records a send before the open is an error as well, not an empty send.
    Plu_101 t;
    EXPECT_THROW(t.UpdatePlu(), Error);
    EXPECT_THROW(t.SendPlu(0), Error);
}

// A text the scale cannot take refuses its product whole: the file holds
// the products before and after it and not a byte of the refused one.
struct RefusedTextCase
{
    const char *name;
    const char *file;
    // Products 1-3 sent, text in product 2; refused: product 2 must be refused.
    std::function<void(const QString &text, bool refused)> sendThree;
};

void PrintTo(const RefusedTextCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedText : public ::testing::TestWithParam<RefusedTextCase>
{
protected:
    DriverFolder folder;
};

// Sends products 1 to 3 with the text in product 2. The writer type must be named in the call,
// because it cannot be deduced from a lambda. Opening with 1 starts the file again each time, so a
// test can call this repeatedly and read only the last result.
template <typename Writer>
void SendThree(const std::function<void(Writer &, const QString &)> &setText, const QString &text, bool refused)
{
    Writer w;
    w.OpenPlu(5, 3, 1);
    for (int code = 1; code <= 3; ++code) {
        w.NewPlu();
        w.CodPlu(code);
        if (code == 2)
            setText(w, text);
        if (code == 2 && refused) {
            try {
                w.UpdatePlu();
                // Records the failure and goes on, so product 3 and the send still happen and the
                // file comparison in the caller reports as well.
                ADD_FAILURE() << "product 2 was not refused";
            } catch (const Error &e) {
                // "|", a line break or NUL, or a character Windows-1252 has no byte for.
                EXPECT_TRUE(e.message().contains(QStringLiteral("contiene \"|\", un a capo o un carattere nullo"))
                            || e.message().contains(QStringLiteral("che la bilancia non può mostrare")))
                    << e.message().toStdString();
            }
        } else {
            w.UpdatePlu();
        }
    }
    w.SendPlu(0);
}

TEST_P(RefusedText, LeavesNoPartOfItsProductInTheFile)
{
    const QString file = QStringLiteral("Com-File/") + QLatin1String(GetParam().file);
    GetParam().sendThree(QStringLiteral("Sale grosso"), false);
    const QByteArray allThree = folder.read(file);
    ASSERT_EQ(allThree.count('\n'), 4);
    const QList<QByteArray> lines = allThree.split('\n');
    const QByteArray withoutTheSecond = lines[0] + '\n' + lines[1] + '\n' + lines[3] + '\n';
    // A bar, CR LF, a lone LF, a NUL, a letter that Windows-1252 lacks, and a character that takes
    // two UTF-16 units. The length 11 is passed for the NUL text because the string would
    // otherwise end after "Sale".
    for (const QString &bad : {QStringLiteral("Sale|grosso"), QStringLiteral("Sale\r\ngrosso"),
                               QStringLiteral("Sale\ngrosso"), QString::fromUtf16(u"Sale\0grosso", 11),
                               QString::fromUtf16(u"Sale gr\u0151sso"), QString::fromUtf16(u"Sale \U0001F9C2")}) {
        GetParam().sendThree(bad, true);
        EXPECT_EQ(folder.read(file), withoutTheSecond) << bad.toStdString();
    }
}

// The EAN rows work with the same texts because a code that is no number goes as it is, and "Sale
// grosso" has 11 characters, within the 13 of the field. The longest bad text has 12, so it is its
// characters and not its width that refuse it.
INSTANTIATE_TEST_SUITE_P(
    Writers, RefusedText,
    ::testing::Values(
        RefusedTextCase{"KlText", "Command.001",
                        [](const QString &text, bool refused) {
                            SendThree<Rq740Plu_1>([](Rq740Plu_1 &w, const QString &value) { w.PluText(value); }, text, refused);
                        }},
        RefusedTextCase{"KlEan", "Command.001",
                        [](const QString &text, bool refused) {
                            SendThree<Rq740Plu_1>([](Rq740Plu_1 &w, const QString &value) { w.EAN(value); }, text, refused);
                        }},
        RefusedTextCase{"T422Ean", "CommT422.101",
                        [](const QString &text, bool refused) {
                            SendThree<Plu_101>([](Plu_101 &w, const QString &value) { w.EAN(value); }, text, refused);
                        }}),
    [](const ::testing::TestParamInfo<RefusedTextCase> &param) { return std::string(param.param.name); });

// A value wider than the scale's field (a price of 10.000,00 in a six-digit
// field) refuses its product, naming it and the field; the file holds the
// products before and after it, and a value that fits goes as it is.
struct TooWideCase
{
    const char *name;
    const char *file;
    // Products 1-3 written, product 2 with value in the field under test;
    // returns the refusal's message, empty when it was written.
    std::function<QString(qint64 value)> writeThree;
    qint64 fits;
    qint64 tooWide;
    // The whole message: the command file, the product and the field with its value. It holds
    // accented letters in some wordings, so it is read as UTF-8.
    const char *message;
};

void PrintTo(const TooWideCase &c, std::ostream *os)
{
    *os << c.name;
}

class TooWide : public ::testing::TestWithParam<TooWideCase>
{
protected:
    DriverFolder folder;
};

// Writes products 1 to 3 and returns the message of a refusal. Opening, setting and updating are
// passed in because the ZT family has its own open and update, and each row tests another setter.
template <typename Writer>
QString WriteThree(const std::function<void(Writer &)> &open, const std::function<void(Writer &, int)> &set,
                   const std::function<void(Writer &)> &update, qint64 value)
{
    QString refusal;
    Writer w;
    open(w);
    for (int code = 1; code <= 3; ++code) {
        w.NewPlu();
        w.CodPlu(code);
        if (code == 2)
            set(w, int(value));
        try {
            // Catches only RefusedRecord, the error that concerns one product. Any other error
            // leaves the loop and fails the test, instead of passing for a refusal.
            update(w);
        } catch (const RefusedRecord &e) {
            refusal = e.message();
        }
    }
    w.SendPlu(0);
    return refusal;
}

TEST_P(TooWide, RefusesItsProductAloneNamingItAndTheField)
{
    const TooWideCase &c = GetParam();
    const QString file = QStringLiteral("Com-File/") + QLatin1String(c.file);
    EXPECT_EQ(c.writeThree(c.fits), QString());
    const QByteArray allThree = folder.read(file);
    ASSERT_EQ(allThree.count('\n'), 4);
    const QList<QByteArray> lines = allThree.split('\n');
    EXPECT_EQ(c.writeThree(c.tooWide), QString::fromUtf8(c.message));
    EXPECT_EQ(folder.read(file), lines[0] + '\n' + lines[1] + '\n' + lines[3] + '\n');
}

// The limit counts digits, so 999999 is the last price that passes and 1000000 the first refused.
// The sign does not count: -999999 passes too, although it takes seven bytes.
INSTANTIATE_TEST_SUITE_P(
    Writers, TooWide,
    ::testing::Values(
        TooWideCase{"KlPrice", "Command.001",
                    [](qint64 v) {
                        return WriteThree<Rq740Plu_1>([](Rq740Plu_1 &w) { w.OpenPlu(5, 3, 1); },
                                                      [](Rq740Plu_1 &w, int x) { w.Price(x); },
                                                      [](Rq740Plu_1 &w) { w.UpdatePlu(); }, v);
                    },
                    999999, 1000000,
                    "Command.001: prodotto 2: il prezzo \"1000000\" supera le 6 cifre che la bilancia riceve"},
        // A "-" in front is no digit: seven bytes that fit six digits.
        TooWideCase{"KlNegativePrice", "Command.001",
                    [](qint64 v) {
                        return WriteThree<Rq740Plu_1>([](Rq740Plu_1 &w) { w.OpenPlu(5, 3, 1); },
                                                      [](Rq740Plu_1 &w, int x) { w.Price(x); },
                                                      [](Rq740Plu_1 &w) { w.UpdatePlu(); }, v);
                    },
                    -999999, -1000000,
                    "Command.001: prodotto 2: il prezzo \"-1000000\" supera le 6 cifre che la bilancia riceve"},
        TooWideCase{"KlWeightBreak", "Command.001",
                    [](qint64 v) {
                        return WriteThree<Rq740Plu_1>([](Rq740Plu_1 &w) { w.OpenPlu(5, 3, 1); },
                                                      [](Rq740Plu_1 &w, int x) { w.WeightBreak1(x); },
                                                      [](Rq740Plu_1 &w) { w.UpdatePlu(); }, v);
                    },
                    999990, 1000000,
                    "Command.001: prodotto 2: la prima soglia di peso \"1000000\" supera le 6 cifre che la bilancia "
                    "riceve"},
        TooWideCase{"ZtPromoPrice", "CommandZT.001",
                    [](qint64 v) {
                        return WriteThree<Rq740Plu_1>([](Rq740Plu_1 &w) { w.OpenPluZT(5, 3, 1); },
                                                      [](Rq740Plu_1 &w, int x) { w.RetailPrice2(x); },
                                                      [](Rq740Plu_1 &w) { w.UpdatePluZT(); }, v);
                    },
                    999999, 1234567,
                    "CommandZT.001: prodotto 2: il primo prezzo promozionale \"1234567\" supera le 6 cifre che la "
                    "bilancia riceve"},
        TooWideCase{"T422Price", "CommT422.101",
                    [](qint64 v) {
                        return WriteThree<Plu_101>([](Plu_101 &w) { w.OpenPlu(5, 3, 1); },
                                                   [](Plu_101 &w, int x) { w.Price(x); },
                                                   [](Plu_101 &w) { w.UpdatePlu(); }, v);
                    },
                    999999, 1000000,
                    "CommT422.101: prodotto 2: il prezzo \"1000000\" supera le 6 cifre che la bilancia riceve"},
        TooWideCase{"T422Customer", "CommT422.151",
                    [](qint64 v) {
                        return WriteThree<Plu_151>([](Plu_151 &w) { w.OpenPlu(5, 3, 1); },
                                                   [](Plu_151 &w, int x) { w.CodCustomer(x); },
                                                   [](Plu_151 &w) { w.UpdatePlu(); }, v);
                    },
                    999999, 1000000,
                    "CommT422.151: prodotto 2: il cliente \"1000000\" supera le 6 cifre che la bilancia riceve"}),
    [](const ::testing::TestParamInfo<TooWideCase> &param) { return std::string(param.param.name); });

// A price refused as too wide leaves room for as many digits: every product
// after it is looked at again, in the same send and in a second open, so
// that one within six digits goes and another too wide is refused.
TEST_F(ProductRecords, AfterAPriceTooWideEveryPriceIsCheckedAgain)
{
    // The prices alternate between refused and accepted, so that a check that is skipped or stuck
    // after a refusal shows up at the next product.
    struct Product
    {
        int code;
        int price;
        const char *written;  // the price as written, null when refused
    };
    const Product products[] = {{1, 1000000, nullptr}, {2, 5, "000005"}, {3, 1234567, nullptr},
                                {4, 999999, "999999"}, {5, -999999, "-999999"}, {6, 10000000, nullptr}};
    Rq740Plu_1 p;
    QStringList expected;
    // The first pass starts a new file and the second goes on in it, as an open with 0 does for
    // product lines. One writer serves both, so whatever it remembers from the first refusal is
    // still there in the second pass.
    for (const int open : {1, 0}) {
        p.OpenPlu(5, 6, open);
        for (const Product &product : products) {
            p.NewPlu();
            p.CodPlu(product.code);
            p.Price(product.price);
            bool refused = false;
            try {
                p.UpdatePlu();
            } catch (const RefusedRecord &) {
                refused = true;
            }
            EXPECT_EQ(refused, product.written == nullptr) << product.code;
            // Only the accepted products are expected, in the form code and price. Product 2 gives
            // "000002 000005".
            if (product.written)
                expected << QStringLiteral("%1 %2").arg(product.code, 6, 10, QLatin1Char('0')).arg(QLatin1String(product.written));
        }
    }
    p.SendPlu(0);
    QStringList written;
    // Products 2, 4 and 5 pass in each of the two opens, which makes six lines. A missing line is
    // left out, so the comparison shows the two lists at different lengths.
    for (int line = 1; line <= 6; ++line) {
        const QStringList fields = FieldsOf(folder, QStringLiteral("Command.001"), line);
        if (!fields.isEmpty())
            written << fields.value(0) + QLatin1Char(' ') + fields.value(7);
    }
    EXPECT_EQ(written, expected);
}

// The price list keeps its entries until the send: an entry too wide is
// refused when it is added (and a sender asks first), so that the list
// never holds it.
TEST_F(ProductRecords, APriceListEntryTooWideIsRefusedWhenAdded)
{
    // CheckPluPrice is static and needs no open list: it returns quietly when all the values fit
    // and throws the same refusal otherwise, so a sender can ask before it adds.
    EXPECT_NO_THROW(Rq740PluPrice_3::CheckPluPrice(7, 999999, 0, 0));
    try {
        Rq740PluPrice_3::CheckPluPrice(7, 150, 0, 1000000);
        ADD_FAILURE() << "not refused";
    } catch (const RefusedRecord &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Command.003: prodotto 7: il secondo prezzo promozionale \"1000000\" "
                                              "supera le 6 cifre che la bilancia riceve"));
    }
    Rq740PluPrice_3 list;
    list.OpenPluPrice(5, 1, 1);
    // The refused entry does not use up a place. The list is open for one entry only, yet product
    // 8 still fits after this.
    EXPECT_THROW(list.AddPluPrice(7, 1000000, 0, 0), RefusedRecord);
    list.AddPluPrice(8, 150, 0, 0);
    list.SendPluPrice(0);
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.003")), "|03|,|5|\r\n|000008|,|000150|,|000000|,|000000|\r\n");
}

// Each writer's open with fMode 1 starts a new job list of its one job.
struct NewJobListCase
{
    const char *name;
    const char *jobLine;
    const char *format;
    // Opens a temporary writer and never sends: the job list must be on disk as soon as the open
    // returns.
    std::function<void()> open;
};

void PrintTo(const NewJobListCase &c, std::ostream *os)
{
    *os << c.name;
}

// ProductRecords is a plain fixture, so the parameter comes in through WithParamInterface instead
// of TestWithParam, which would bring a second Test base.
class NewJobList : public ProductRecords, public ::testing::WithParamInterface<NewJobListCase>
{
};

TEST_P(NewJobList, HoldsOnlyThisWritersJob)
{
    // A job from an earlier list, which must be gone after the open.
    folder.write(QStringLiteral("Filedef.ctl"), "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    GetParam().open();
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")),
              QByteArray(GetParam().jobLine) + "\r\n" + GetParam().format + "\r\n");
}

// The format line of the two product files; the other writers use the one below. Both stand before
// the table because its rows refer to them.
const char *const kFormat1 = "CSV LEADING CMDinHEADER 1";
const char *const kFormat12 = "CSV LEADING CMDinHEADER 1 2";

// The rows also vary the department, 0 or -1, which must not change the job list. The delete4 row
// opens with 2 instead of 1 and expects the same new list.
INSTANTIATE_TEST_SUITE_P(
    ProductRecords, NewJobList,
    ::testing::Values(
        NewJobListCase{"plu1", "Com-File\\Command.001", kFormat1, [] { Rq740Plu_1().OpenPlu(-1, 1, 1); }},
        NewJobListCase{"plu1zt", "Com-File\\CommandZT.001", kFormat1, [] { Rq740Plu_1().OpenPluZT(0, 1, 1); }},
        NewJobListCase{"price3", "Com-File\\Command.003", kFormat12, [] { Rq740PluPrice_3().OpenPluPrice(0, 1, 1); }},
        NewJobListCase{"delete4", "Com-File\\Command.004", kFormat12, [] { Rq740PluDelete_4().OpenPluDelete(-1, 1, 2); }},
        NewJobListCase{"plu101", "Com-File\\CommT422.101", kFormat12, [] { Plu_101().OpenPlu(0, 1, 1); }},
        NewJobListCase{"plu151", "Com-File\\CommT422.151", kFormat12, [] { Plu_151().OpenPlu(0, 1, 1); }},
        NewJobListCase{"plu181", "Com-File\\CommT422.181", kFormat12, [] { Plu_181().OpenPlu(0, 1, 1); }},
        NewJobListCase{"tabweight191", "Com-File\\CommT422.191", kFormat12, [] { TabWeight_191().OpenTab(0, 1); }},
        NewJobListCase{"delete104", "Com-File\\CommT422.104", kFormat12, [] { PluDeleteCom_104().OpenPluDelete(0, 1, 1); }},
        NewJobListCase{"delete154", "Com-File\\CommT422.154", kFormat12, [] { PluDeleteCus_154().OpenPluDelete(0, 1, 1); }},
        NewJobListCase{"delete184", "Com-File\\CommT422.184", kFormat12, [] { PluDeleteSub_184().OpenPluDelete(0, 1, 1); }},
        NewJobListCase{"delete194", "Com-File\\CommT422.194", kFormat12,
                       [] { TabWeightDelete_194().OpenTabWeight(0, 1, 1); }}),
    [](const auto &param) { return std::string(param.param.name); });

// Department 0 becomes 900 in the Command.004 header but stays 0 in CommT422.104, and -1 is kept
// in both. The entries are written without zeros in front, |5|, unlike the six-digit codes of
// product lines.
TEST_F(ProductRecords, DeleteListHeaderWritesDepartmentZeroAsAllDepartmentsOnlyForTheKlList)
{
    struct Case
    {
        int iRep;
        const char *kl;
        const char *t422;
    };
    for (const Case c : {Case{0, "|04|,|900|\r\n|5|\r\n", "|104|,|0|\r\n|5|\r\n"},
                         Case{-1, "|04|,|-1|\r\n|5|\r\n", "|104|,|-1|\r\n|5|\r\n"}}) {
        Rq740PluDelete_4 kl;
        kl.OpenPluDelete(c.iRep, 1, 1);
        kl.AddPluDelete(5);
        kl.SendPluDelete(0);
        PluDeleteCom_104 t422;
        t422.OpenPluDelete(c.iRep, 1, 1);
        t422.AddPluDelete(5);
        t422.SendPluDelete(0);
        EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.004")), c.kl);
        EXPECT_EQ(folder.read(QStringLiteral("Com-File/CommT422.104")), c.t422);
    }
}

// The lists: what an open of no entry, an entry too many and an entry before
// the open do. Each writer adds through its own member.
struct ListCase
{
    const char *name;
    const char *commandFile;
    std::function<void(int iMax)> openAddOneSend;  // opens for iMax, adds 1, sends
    std::function<void()> addBeforeOpen;
};

void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

class Lists : public ProductRecords, public ::testing::WithParamInterface<ListCase>
{
};

// Sizes 0 and -1 are refused before the job list is touched: the content put there must still be
// the same.
TEST_P(Lists, AnOpenForNoEntryIsAnErrorAndWritesNothing)
{
    folder.write(QStringLiteral("Filedef.ctl"), "before");
    EXPECT_THROW(GetParam().openAddOneSend(0), Error);
    EXPECT_THROW(GetParam().openAddOneSend(-1), Error);
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), "before");
}

// Opens for one entry and adds two; the second throws inside openAddOneSend. The send still works
// and writes the first entry alone.
TEST_P(Lists, AnEntryBeyondTheSizeIsAnErrorAndTheListStaysAsItWas)
{
    GetParam().openAddOneSend(1);  // adds once more before the send: refused
    const QList<QByteArray> lines = folder.read(QStringLiteral("Com-File/") + GetParam().commandFile).split('\n');
    EXPECT_EQ(lines.size(), 3);  // header, the first entry, nothing after the last CR LF
}

TEST_P(Lists, AnEntryBeforeTheOpenIsAnError)
{
    EXPECT_THROW(GetParam().addBeforeOpen(), Error);
}

// Builds a row from a writer type, its open and send as member pointers, because their names
// differ, and a callable for adding, because the arguments differ. The lambdas copy them all,
// since they run long after this function has returned.
template <class List, class Add, class Open, class Send>
ListCase MakeListCase(const char *name, const char *file, Open open, Add add, Send send)
{
    return ListCase{name, file,
                    [=](int iMax) {
                        List list;
                        (list.*open)(0, iMax, 1);
                        add(list);
                        // The list is full after one entry. With iMax 0 or -1 this is not reached,
                        // because the open has already thrown.
                        EXPECT_THROW(add(list), Error);
                        (list.*send)(0);
                    },
                    [=] {
                        List list;
                        add(list);
                    }};
}

INSTANTIATE_TEST_SUITE_P(
    ProductRecords, Lists,
    ::testing::Values(
        MakeListCase<Rq740PluPrice_3>("price3", "Command.003", &Rq740PluPrice_3::OpenPluPrice,
                                      [](Rq740PluPrice_3 &l) { l.AddPluPrice(1, 2, 3, 4); },
                                      &Rq740PluPrice_3::SendPluPrice),
        MakeListCase<Rq740PluDelete_4>("delete4", "Command.004", &Rq740PluDelete_4::OpenPluDelete,
                                       [](Rq740PluDelete_4 &l) { l.AddPluDelete(1); }, &Rq740PluDelete_4::SendPluDelete),
        MakeListCase<PluDeleteCom_104>("delete104", "CommT422.104", &PluDeleteCom_104::OpenPluDelete,
                                       [](PluDeleteCom_104 &l) { l.AddPluDelete(1); }, &PluDeleteCom_104::SendPluDelete),
        MakeListCase<PluDeleteCus_154>("delete154", "CommT422.154", &PluDeleteCus_154::OpenPluDelete,
                                       [](PluDeleteCus_154 &l) { l.AddPluDelete(1, 2); },
                                       &PluDeleteCus_154::SendPluDelete),
        MakeListCase<PluDeleteSub_184>("delete184", "CommT422.184", &PluDeleteSub_184::OpenPluDelete,
                                       [](PluDeleteSub_184 &l) { l.AddPluDelete(1); }, &PluDeleteSub_184::SendPluDelete),
        MakeListCase<TabWeightDelete_194>("delete194", "CommT422.194", &TabWeightDelete_194::OpenTabWeight,
                                          [](TabWeightDelete_194 &l) { l.AddTabWeight(1); },
                                          &TabWeightDelete_194::DeleteTabWeight)),
    [](const auto &param) { return std::string(param.param.name); });

// Two lists of one file in one batch: the second would rewrite the first's
// file while the job list names it twice, and the first's entries would be
// lost on a run reported as a success.
TEST_F(ProductRecords, ASecondListOfTheSameFileInOneBatchIsRefused)
{
    Rq740Environment().NewCommand();
    Rq740PluDelete_4 first;
    first.OpenPluDelete(5, 1, 0);
    first.AddPluDelete(42);
    first.SendPluDelete(0);
    const QByteArray jobs = folder.read(QStringLiteral("Filedef.ctl"));

    EXPECT_THROW(Rq740PluDelete_4().OpenPluDelete(6, 1, 0), Error);
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), jobs);
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.004")), "|04|,|5|\r\n|42|\r\n");
}

TEST_F(ProductRecords, EveryT422FileIsWrittenByOneWriterOfTheBatch)
{
    Rq740Environment().NewCommand();
    // Both writers are temporaries, gone at the end of their statement. That the opens below are
    // still refused shows that the batch's record of its files does not live in the writer.
    Plu_101().OpenPlu(5, 1, 0);
    TabWeight_191().OpenTab(5, 0);
    const QByteArray jobs = folder.read(QStringLiteral("Filedef.ctl"));
    const QByteArray file = folder.read(QStringLiteral("Com-File/CommT422.101"));
    // A different department makes no difference: for these files what counts is the file name.
    EXPECT_THROW(Plu_101().OpenPlu(6, 1, 0), Error);
    EXPECT_THROW(TabWeight_191().OpenTab(6, 0), Error);
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), jobs);
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/CommT422.101")), file);
    Plu_101().OpenPlu(6, 1, 1);  // a new job list is a new batch
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/CommT422.101")), "|101|,|6|\r\n");
}

// Product lines carry their department: a second department of the batch
// goes on in the same file under the same job.
TEST_F(ProductRecords, TwoDepartmentsInOneBatchShareTheProductFile)
{
    Rq740Environment().NewCommand();
    for (const int department : {5, 6}) {
        Rq740Plu_1 p;
        p.OpenPlu(department, 1, 0);
        p.NewPlu();
        // Gives the products the codes 50 and 60, written with six digits as 000050 and 000060.
        p.CodPlu(department * 10);
        p.UpdatePlu();
        p.SendPlu(0);
    }
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), "Com-File\\Command.001\r\nCSV LEADING CMDinHEADER 1\r\n");
    EXPECT_EQ(FieldsOf(folder, QStringLiteral("Command.001"), 0), QStringList{QStringLiteral("01")});
    EXPECT_EQ(FieldsOf(folder, QStringLiteral("Command.001"), 1).mid(0, 1), QStringList{QStringLiteral("000050")});
    EXPECT_EQ(FieldsOf(folder, QStringLiteral("Command.001"), 1).value(38), QStringLiteral("5"));
    EXPECT_EQ(FieldsOf(folder, QStringLiteral("Command.001"), 2).mid(0, 1), QStringList{QStringLiteral("000060")});
    EXPECT_EQ(FieldsOf(folder, QStringLiteral("Command.001"), 2).value(38), QStringLiteral("6"));
}

// A weight table holds 20 ranges; a table cut short would be sent and
// logged as a success.
TEST_F(ProductRecords, ATwentyFirstRangeIsAnErrorAndTheTableKeepsItsTwenty)
{
    TabWeight_191 t;
    t.OpenTab(1, 1);
    EXPECT_THROW(t.AddTab(), Error);  // no table yet
    t.NewTab(3);
    for (int range = 1; range <= TabWeight_191::kRanges; ++range) {
        t.Low(range * 100);
        t.Upper(range * 100 + 99);
        t.CodSubPlu(900000 + range);
        t.AddTab();
    }
    // Changes the pending range before the refused AddTab. If that call had overwritten the last
    // range, its lower bound would no longer be 002000 below.
    t.Low(1);
    EXPECT_THROW(t.AddTab(), Error);
    t.UpdateTab();
    t.SendTab(0);
    const QStringList fields = FieldsOf(folder, QStringLiteral("CommT422.191"), 1);
    // The table number and 20 ranges of three values: 1 + 60 = 61 fields. The last range therefore
    // begins at index 58.
    ASSERT_EQ(fields.size(), 61);
    EXPECT_EQ(fields.mid(58), (QStringList{QStringLiteral("002000"), QStringLiteral("002099"), QStringLiteral("900020")}));
}

// UpdateTab fills the values with zeros for the file, 10 as 000010, and leaves the table in place
// for another call. The second line must equal the first, so writing must not alter the ranges the
// writer keeps.
TEST_F(ProductRecords, ATableWrittenTwiceKeepsItsRangesUnpadded)
{
    TabWeight_191 t;
    t.OpenTab(1, 1);
    t.NewTab(3);
    t.Low(10);
    t.Upper(20);
    t.CodSubPlu(900001);
    t.AddTab();
    t.UpdateTab();
    t.UpdateTab();
    t.SendTab(0);
    EXPECT_EQ(FieldsOf(folder, QStringLiteral("CommT422.191"), 1), FieldsOf(folder, QStringLiteral("CommT422.191"), 2));
}

} // namespace
} // namespace rq740ol
