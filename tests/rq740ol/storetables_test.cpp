// The store-table records: label messages, label formats, receipt texts,
// barcodes, keyboards, carcass texts, Preset carcasses and promotional
// periods. Each family's file byte for byte, each accepted and kept by the
// stand-in driver.
#include "driverfolder.h"

#include "rq740ol/carcassonline_56.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740assbarcode_65.h"
#include "rq740ol/rq740barcode_43.h"
#include "rq740ol/rq740carcass_45.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740keydef_124.h"
#include "rq740ol/rq740labelform_53.h"
#include "rq740ol/rq740signmsg_33_34.h"
#include "rq740ol/salesmessage_36.h"
#include "rq740ol/timeperiod_41.h"
#include "tests/support/plantedlink.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <functional>
#include <memory>
#include <vector>

namespace rq740ol {
namespace {

using test::DriverFolder;
using test::Verdict;
using test::VerdictOf;

// The hex escape in these literals ends at '<', which is no hex digit, so kLineBreak is the ESC
// character followed by "<R>". kNoField is one layout group of 13 characters: four numbers of
// three digits and a letter.
const QString kEsc = QStringLiteral("\x1b");
const QString kLineBreak = QStringLiteral("\x1b<R>");
const QString kNoField = QStringLiteral("000000000000D");

QByteArray Golden(const QString &name)
{
    return test::ExpectedFile(QStringLiteral("storetables/") + name);
}

// The fields of line `index` of a golden file (0: the header), without the
// line end and a closing comma.
QString GoldenLine(const QString &name, int index)
{
    // Splitting at '\n' leaves the '\r' in place, which chopped(1) takes off. The index must
    // therefore name an existing line that ends in CRLF; past the end value() gives an empty array
    // with no character to take.
    QString line = QString::fromLatin1(Golden(name).split('\n').value(index).chopped(1));
    if (line.endsWith(QLatin1Char(',')))
        line.chop(1);
    return line;
}

// One entry of Filedef.ctl: the command file's path and its format. "1 2" goes with a header of
// two fields such as "|53|,|0|", "1" with a lone code such as "|124|", and "CSV NO 1" with a file
// that has no header. Entries can be joined with + to describe a batch.
QByteArray JobList(const char *commandFile, const char *format = "CSV LEADING CMDinHEADER 1 2")
{
    return QByteArray("Com-File\\") + commandFile + "\r\n" + format + "\r\n";
}

// ---- the objects of the golden files

void FillLabels(Rq740LabelForm_53 &labels)
{
    // 24 is the number of layout groups written for each format, so a full layout is 24 times 13
    // characters. Without this call only the closing group 25 is written.
    labels.OpenLabel(24);
    labels.AddLabel(31, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                    QStringLiteral("010060020005B") + kNoField.repeated(23));
    QString layout;
    // Each group differs from the others, so a swapped or shifted piece shows in the golden file.
    // k = 1 gives "001041099091B" and k = 24 gives "0240640760685". The letter string has 25
    // characters, so k % 25 stays inside it.
    for (int k = 1; k <= 24; ++k) {
        layout += QStringLiteral("%1%2%3%4%5")
                      .arg(k, 3, 10, QLatin1Char('0'))
                      .arg(k + 40, 3, 10, QLatin1Char('0'))
                      .arg(100 - k, 3, 10, QLatin1Char('0'))
                      .arg(std::max(0, 100 - k - 8), 3, 10, QLatin1Char('0'))
                      .arg(QStringLiteral("ABCDEFGHILMNOPQRSTUV12345").at(k % 25));
    }
    labels.AddLabel(55, QStringLiteral("7"), QStringLiteral("123"), QStringLiteral(" 0 "), layout);
    // Code 12 is added twice, first with a layout of a single group, so the golden files settle
    // which of the two is sent.
    labels.AddLabel(12, QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9"), kNoField);
    labels.AddLabel(12, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), kNoField.repeated(24));
    // Pre-programmed formats are accepted and never sent.
    for (const int code : {0, 9, 20, 29, 40, 49, 60})
        labels.AddLabel(code, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), kNoField);
}

void FillKlMessages(SalesMessage_36 &messages, ScaleFamily family, int group)
{
    // The family must be set before NewSalesMessages, which chooses the command file by it. The
    // same messages serve KL and VELDRA.
    messages.GroupScale(family);
    messages.NumGroupScale(group);
    messages.NewSalesMessages(0, 39);
    messages.AddSalesMessage(0, QStringLiteral("IGNORATO"));
    messages.AddSalesMessage(3, QStringLiteral("SALE"));
    messages.AddSalesMessage(5, QString());
    // A comma, a non-ASCII letter and ESC sequences in one text: the comma must not split the
    // field when the driver reads the line back.
    messages.AddSalesMessage(7, kEsc + QStringLiteral("CCARNE DI QUALITÀ") + kLineBreak + kEsc
                                    + QStringLiteral("AALLEVATA IN ITALIA, 2 ANNI"));
    messages.AddSalesMessage(39, QStringLiteral("FINE"));
}

void FillT422Messages(SalesMessage_36 &messages)
{
    messages.GroupScale(ScaleFamily::T422);
    messages.NumGroupScale(-1);
    messages.NewSalesMessages(0, 39);
    // For T422 a bar in the text separates cells, and a line has room for ten. The messages try
    // the edges: text after the line break, twelve cells, a break at the start, no break at all, a
    // last cell without its bar and an empty first cell. The two numbers after the text become the
    // second and third field of the line.
    messages.AddSalesMessage(0, QStringLiteral("A|B|") + kLineBreak, 4, 4);
    messages.AddSalesMessage(1, QStringLiteral("FRESH|BREAD|") + kLineBreak + QStringLiteral("DOPO|"), 7, 2);
    messages.AddSalesMessage(2, QStringLiteral("A|B|C|D|E|F|G|H|I|J|K|L|") + kLineBreak);
    messages.AddSalesMessage(3, kLineBreak + QStringLiteral("X|Y|"));
    messages.AddSalesMessage(4, QStringLiteral("A|B|"));
    messages.AddSalesMessage(5, QString());
    messages.AddSalesMessage(6, QStringLiteral("ONE|TWO") + kLineBreak, 1);
    messages.AddSalesMessage(7, QStringLiteral("|VUOTO|") + kLineBreak);
}

void FillBarcodes(Rq740BarCode_43 &barcodes)
{
    // The caller must have opened the table, since KL and VELDRA open it differently and Update
    // throws before any open. Slot 3 is filled here and again in the loop, so the text
    // "superseded" must not reach the file.
    barcodes.Add();
    barcodes.CodBarCode(3);
    barcodes.TypeBarCode(1);
    barcodes.Value(QStringLiteral("superseded"));
    barcodes.ReceiptCnt(0);
    barcodes.Update();
    for (const auto &[code, type, mask, target] :
         {std::tuple{0, 0, "2CCCCCPPPPPX", 1}, std::tuple{3, 3, "28CCCCCPPPPX", 2}}) {
        barcodes.Add();
        barcodes.CodBarCode(code);
        barcodes.TypeBarCode(type);
        barcodes.Value(QString::fromLatin1(mask));
        barcodes.ReceiptCnt(target);
        barcodes.Update();
    }
}

void FillKeys(Rq740KeyDef_124 &keys)
{
    // 255 is the highest editor key accepted. The keys are added out of order and key 5 twice, so
    // the golden file also fixes the order of the lines and the fate of a repeated key.
    keys.OpenKeyDef(255, 0);
    keys.AddKeyDefFull(7, 128, QStringLiteral("300"), 45, 0, 1, 0, 1);
    keys.AddKeyDefFull(7, 127, QStringLiteral("301"), 0, 2, 0, 0, 2);
    keys.AddKeyDefFull(7, 1, QStringLiteral("300"), 12, 0, 3, 4, 1);
    keys.AddKeyDefFull(7, 5, QStringLiteral("300"), 1, 1, 1, 1, 1);
    keys.AddKeyDefFull(7, 5, QStringLiteral("000"), 0, 0, 0, 0, 1);
    keys.AddKeyDefFull(7, 0, QStringLiteral("300"), 1, 1, 1, 1, 1);  // no key of the scale
}

void FillCarcassTexts(Rq740Carcass_45 &texts)
{
    // The second open starts department 12 afresh; the origin added under 3 must appear in no
    // file.
    texts.OpenCarcass(3);
    texts.AddOrigin(9, QStringLiteral("discarded by the next open"));
    texts.OpenCarcass(12);
    texts.AddOrigin(1, QStringLiteral("ITALIA"));
    texts.AddCategory(2, QStringLiteral("VITELLONE"));
    texts.AddCutting(4, QStringLiteral("S.BIAGIO 12"));
    texts.AddFormat(kEsc + QStringLiteral("<F1>FORMATO"));
    texts.AddSlaughter(5, QStringLiteral("MACELLO 5, LODI"));
    texts.AddRace(3, QStringLiteral("CHIANINA"));
    texts.AddBarcode(QStringLiteral("2CCCCC"));
    texts.AddType(1, QStringLiteral("MASCHIO"));
    texts.AddBarcode2(QStringLiteral("29LLLLL"));
    // The same origin as at the beginning, with the other kinds in between: the golden files fix
    // what becomes of a repeated text and where its line stands.
    texts.AddOrigin(1, QStringLiteral("ITALIA"));
}

void EmptyLines(CarcassOnLine_56 &carcasses, int from, int to)
{
    using Setter = void (CarcassOnLine_56::*)(const QString &, const QString &);
    // Text line n has its setter at index n - 1, so from and to must lie within 1 to 10. With from
    // greater than to nothing is called.
    const Setter setters[] = {&CarcassOnLine_56::Text_1, &CarcassOnLine_56::Text_2, &CarcassOnLine_56::Text_3,
                              &CarcassOnLine_56::Text_4, &CarcassOnLine_56::Text_5, &CarcassOnLine_56::Text_6,
                              &CarcassOnLine_56::Text_7, &CarcassOnLine_56::Text_8, &CarcassOnLine_56::Text_9,
                              &CarcassOnLine_56::Text_10};
    for (int line = from; line <= to; ++line)
        (carcasses.*setters[line - 1])(QString(), QString());
}

void FillCarcasses(CarcassOnLine_56 &carcasses)
{
    carcasses.OpenCarcass(14);
    carcasses.Add();
    carcasses.Id(5);
    carcasses.NumCarcassa(QStringLiteral("IT0123456789"));
    carcasses.NumLotto(QStringLiteral("LOTTO-NON-INVIATO"));
    carcasses.Text_1(QStringLiteral("NATO IN: ITALIA"), QStringLiteral("D"));
    carcasses.Text_2(QStringLiteral("ALLEVATO IN: ITALIA"), QStringLiteral(" "));
    carcasses.Text_3(QStringLiteral("MACELLATO IN: IT 5"), QStringLiteral("1"));
    EmptyLines(carcasses, 4, 9);
    carcasses.Text_10(QStringLiteral("LOTTO 7"), QString());
    // The limit is written in whole units with halves going away from zero, so 1250.6 becomes 1251
    // and the 799.5 further down becomes 800.
    carcasses.WeightLimit(1250.6);
    carcasses.SlaughterDate(QStringLiteral("05/03/2009"));
    carcasses.Update();

    carcasses.Add();
    carcasses.Id(7);
    carcasses.NumCarcassa(QString());
    carcasses.Text_1(QStringLiteral("SENZA NUMERO"), QString());
    EmptyLines(carcasses, 2, 10);
    carcasses.WeightLimit(0);
    // An empty date and the 01/01/2000 of the next carcass are both written as 31 December 2010,
    // as the SlaughterDate cases show.
    carcasses.SlaughterDate(QString());
    carcasses.Update();

    carcasses.Add();
    carcasses.Id(12);
    carcasses.NumCarcassa(QStringLiteral("CARC 12"));
    EmptyLines(carcasses, 1, 10);
    carcasses.WeightLimit(799.5);
    carcasses.SlaughterDate(QStringLiteral("01/01/2000"));
    carcasses.Update();
}

void FillPeriods(TimePeriod_41 &periods)
{
    periods.NewTimePeriod(0, 99);
    // QTime() is not a valid time, but QDateTime takes midnight for it when the date is valid, so
    // these periods are well formed. Number 0 is the first of the range and is left out of the
    // file.
    periods.AddTimePeriod(0, QStringLiteral("the first number is never sent"), QDateTime(QDate(2009, 1, 1), QTime()),
                          QDateTime(QDate(2009, 1, 2), QTime()), 1, 1, 1, 1, 1, 1, 1);
    periods.AddTimePeriod(1, QStringLiteral("PROMO MARZO"), QDateTime(QDate(2009, 3, 5), QTime(8, 5)),
                          QDateTime(QDate(2009, 3, 31), QTime(20, 30)), 1, 0, 0, 0, 1, 0, 0);
    periods.AddTimePeriod(99, QStringLiteral("replaced"), QDateTime(QDate(2010, 1, 1), QTime()),
                          QDateTime(QDate(2010, 1, 2), QTime()), 1, 1, 1, 1, 1, 1, 1);
    // Replaces the period 99 added just before, this time through the overload that takes the
    // dates as text. The comma in the name must stay inside its field.
    periods.AddTimePeriod(99, QStringLiteral("SABATO, DOMENICA"), QStringLiteral("01/12/2010 00:00"),
                          QStringLiteral("24/12/2010 23:59"), 0, 0, 0, 0, 0, 1, 1);
}

// A new object, filled and sent; its verdict.
template <class Record>
Verdict Sent(const std::function<void(Record &)> &fillAndSend)
{
    // The record lives only in this call, so the verdict has to be taken before returning. Callers
    // must name the Record type, because it cannot be deduced from a lambda.
    Record record;
    fillAndSend(record);
    return VerdictOf(record);
}

struct GoldenCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char *name;
    QString golden;         // file under data/storetables/
    QString commandFile;    // where the library writes it
    QByteArray jobList;
    // A function and not a ready object: the table is built before any fixture exists, while some
    // records write into the driver folder as soon as they are created. The test calls it once its
    // folder is there.
    std::function<Verdict()> send;
    // Empty when there is no line to look for in the dump.
    QString held;           // what --dump shows of the golden line heldLine
    int heldLine = 1;
};

void PrintTo(const GoldenCase &c, std::ostream *os)
{
    *os << c.name;
}

using R53 = Rq740LabelForm_53;

// The file name tells the family: "Command" for KL, "CommandVEL" for VELDRA. T422 uses "CommT422"
// for record 036 but "CommandT422" for 045 and 056, so the prefix cannot be derived from the
// family alone.
const GoldenCase kGolden[] = {
    {"LabelFormatsKL", "label_53_kl.txt", "Command.053", JobList("Command.053"),
     [] { return Sent<R53>([](R53 &r) {
         FillLabels(r);
         r.SendLabel();
     }); }, "KL 900 53", 22},
    {"LabelFormatsVELDRA", "label_53_veldra.txt", "CommandVEL.053", JobList("CommandVEL.053"),
     [] { return Sent<R53>([](R53 &r) {
         FillLabels(r);
         r.SendLabelVELDRA(-1);
     }); }, "VELDRA 898 53", 26},
    {"SalesMessagesKL", "salesmsg_36_kl.txt", "Command.036", JobList("Command.036"),
     [] {
         return Sent<SalesMessage_36>([](SalesMessage_36 &r) {
             FillKlMessages(r, ScaleFamily::KL, 900);
             r.UpdateSalesMessages();
         });
     },
     "KL 900 K36", 8},
    {"SalesMessagesVELDRA", "salesmsg_36_veldra.txt", "CommandVEL.036", JobList("CommandVEL.036"),
     [] {
         return Sent<SalesMessage_36>([](SalesMessage_36 &r) {
             FillKlMessages(r, ScaleFamily::VELDRA, 898);
             r.UpdateSalesMessages();
         });
     },
     "VELDRA 898 K36", 4},
    {"SalesMessagesT422", "salesmsg_36_t422.txt", "CommT422.036", JobList("CommT422.036"),
     [] {
         return Sent<SalesMessage_36>([](SalesMessage_36 &r) {
             FillT422Messages(r);
             r.UpdateSalesMessages();
         });
     },
     "T422 -1 T36", 2},
    {"ReceiptTextsKL", "signmsg_334_kl.txt", "Command.334", JobList("Command.334", "CSV NO 1"),
     [] {
         return Sent<Rq740SignMsg_33_34>([](Rq740SignMsg_33_34 &r) {
             r.OpenSignMsg();
             r.SendSignMsg(kEsc + QStringLiteral("CMACELLERIA ROSSI") + kLineBreak + QStringLiteral("VIA ROMA 1, MILANO"),
                           QStringLiteral("GRAZIE E ARRIVEDERCI"));
         });
     },
     "KL 900 33", 0},
    {"ReceiptTextsVELDRA", "signmsg_334_veldra.txt", "CommandVEL.334", JobList("CommandVEL.334", "CSV NO 1"),
     [] {
         return Sent<Rq740SignMsg_33_34>([](Rq740SignMsg_33_34 &r) {
             r.SendSignMsgVELDRA(QString(), QStringLiteral("GRAZIE E ARRIVEDERCI"));
         });
     },
     "VELDRA 898 33", 1},
    {"BarcodesKL", "barcode_43_kl.txt", "Command.043", JobList("Command.043"),
     [] {
         return Sent<Rq740BarCode_43>([](Rq740BarCode_43 &r) {
             // 9 is the last slot. The second argument is a mode: 0 joins a batch, as a test
             // further down shows, while this case and the VELDRA one pass other values and let
             // SendBarCode(1) run the driver.
             r.OpenBarCode(9, -1);
             FillBarcodes(r);
             r.SendBarCode(1);
         });
     },
     "KL 900 43", 4},
    {"BarcodesVELDRA", "barcode_43_veldra.txt", "CommandVEL.043", JobList("CommandVEL.043"),
     [] {
         return Sent<Rq740BarCode_43>([](Rq740BarCode_43 &r) {
             r.OpenBarCodeVELDRA(9, 1);
             FillBarcodes(r);
             r.SendBarCode(1);
         });
     },
     "VELDRA 898 43", 1},
    {"BarcodeAssignment", "assbarcode_65.txt", "Command.065", JobList("Command.065", "CSV LEADING CMDinHEADER 1"),
     [] {
         return Sent<Rq740AssBarCode_65>([](Rq740AssBarCode_65 &r) {
             // The header of record 65 carries no department, and the dump shows 0 in its place.
             r.OpenAssignBarCode(1);
             r.AddAssignBarCode(2, QStringLiteral("00120000000000000000000000000000"));
             r.AddAssignBarCode(5, QStringLiteral("0"));
             r.SendAssignBarCode(1);
         });
     },
     "KL 0 65", 1},
    {"Keyboard", "keydef_124.txt", "Command.124", JobList("Command.124", "CSV LEADING CMDinHEADER 1"),
     [] {
         return Sent<Rq740KeyDef_124>([](Rq740KeyDef_124 &r) {
             FillKeys(r);
             r.SendKeyDef();
         });
     },
     "KL 7 124", 4},
    {"CarcassTextsKL", "carcass_45_kl.txt", "Command.045", JobList("Command.045"),
     [] {
         return Sent<Rq740Carcass_45>([](Rq740Carcass_45 &r) {
             FillCarcassTexts(r);
             r.SendCarcass();
         });
     },
     "KL 12 45", 3},
    {"CarcassTextsVELDRA", "carcass_45_veldra.txt", "CommandVEL.045", JobList("CommandVEL.045"),
     [] {
         return Sent<Rq740Carcass_45>([](Rq740Carcass_45 &r) {
             FillCarcassTexts(r);
             r.SendCarcassVELDRA();
         });
     },
     "VELDRA 12 45", 9},
    {"CarcassTextsT422", "carcass_45_t422.txt", "CommandT422.045", JobList("CommandT422.045"),
     [] {
         return Sent<Rq740Carcass_45>([](Rq740Carcass_45 &r) {
             FillCarcassTexts(r);
             r.SendCarcassT422();
         });
     },
     "T422 12 45", 2},
    {"PresetCarcassesEmptyVELDRA", "carcass_56_veldra_empty.txt", "CommandVEL.056", JobList("CommandVEL.056"),
     [] {
         return Sent<CarcassOnLine_56>([](CarcassOnLine_56 &r) {
             r.OpenCarcass(0);
             r.SendCarcassVELDRA();
         });
     },
     "VELDRA 900 56", 99},
    {"PresetCarcassesEmptyT422", "carcass_56_t422_empty.txt", "CommandT422.056", JobList("CommandT422.056"),
     [] {
         return Sent<CarcassOnLine_56>([](CarcassOnLine_56 &r) {
             r.OpenCarcass(0);
             r.SendCarcassT422();
         });
     },
     QString(), 0},
    {"PresetCarcassesVELDRA", "carcass_56_veldra.txt", "CommandVEL.056", JobList("CommandVEL.056"),
     [] {
         return Sent<CarcassOnLine_56>([](CarcassOnLine_56 &r) {
             FillCarcasses(r);
             r.SendCarcassVELDRA();
         });
     },
     "VELDRA 14 56", 5},
    {"PresetCarcassesT422", "carcass_56_t422.txt", "CommandT422.056", JobList("CommandT422.056"),
     [] {
         return Sent<CarcassOnLine_56>([](CarcassOnLine_56 &r) {
             FillCarcasses(r);
             r.SendCarcassT422();
         });
     },
     "T422 14 T56", 1},
    {"PeriodsEmptyKL", "timeperiod_41_kl_empty.txt", "Command.041", JobList("Command.041"),
     [] {
         return Sent<TimePeriod_41>([](TimePeriod_41 &r) {
             r.NewTimePeriod(0, 99);
             r.SendTimePeriod();
         });
     },
     "KL 900 41", 99},
    {"PeriodsVELDRA", "timeperiod_41_veldra.txt", "CommandVEL.041", JobList("CommandVEL.041"),
     [] {
         return Sent<TimePeriod_41>([](TimePeriod_41 &r) {
             FillPeriods(r);
             r.SendTimePeriodVELDRA();
         });
     },
     "VELDRA 898 41", 1},
};

class StoreTableFiles : public ::testing::TestWithParam<GoldenCase>
{
protected:
    DriverFolder folder;
};

TEST_P(StoreTableFiles, AreWrittenByteForByteAndKeptByTheDriver)
{
    const GoldenCase &c = GetParam();
    const Verdict verdict = c.send();

    // The whole job list is compared, so an entry too many fails the test just as a wrong one
    // does.
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), c.jobList);
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/") + c.commandFile), Golden(c.golden));
    EXPECT_FALSE(verdict.isError) << verdict.message.toStdString();
    // The single entry shows that the driver was run; tests in which nothing may run expect this
    // list to be empty.
    EXPECT_EQ(folder.companions(), QStringList{QStringLiteral("Vx_Relay")});
    if (!c.held.isEmpty()) {
        // A dump line is the family, department and record code, a blank, and then the fields as
        // they stand in the command file. Finding it proves that the driver read the line and kept
        // it unchanged.
        const QString line = c.held + QLatin1Char(' ') + GoldenLine(c.golden, c.heldLine);
        const QStringList held = folder.dump();
        EXPECT_TRUE(held.contains(line)) << line.toStdString() << "\nnot in\n" << held.join('\n').toStdString();
    }
}

// A link planted under each name the send writes in the driver folder, to a
// file outside: the outside files keep their bytes, and the names hold the
// same files as ever, each a file of its own.
TEST_P(StoreTableFiles, AreWrittenInPlaceOfLinksPlantedUnderTheirNames)
{
    const GoldenCase &c = GetParam();
    // mkpath(".") creates the directory the QDir itself names. It is flat, so the link targets
    // below use the bare file name without "Com-File/".
    QDir(folder.path(QStringLiteral("fuori"))).mkpath(QStringLiteral("."));
    std::vector<std::unique_ptr<::test::PlantedLink>> links;
    // These names are planted first, so their links have the lowest indexes. The check after the
    // send relies on that order to tell files that must exist from those that may also be gone.
    const QString written[] = {QStringLiteral("Com-File/") + c.commandFile, QStringLiteral("Filedef.ctl")};
    const QString leftOrRemoved[] = {QStringLiteral("Rq740ol.run"), QStringLiteral("Rq740ol.lock"),
                                     QStringLiteral("Status.Log")};
    for (const QString &name : written)
        links.push_back(std::make_unique<::test::PlantedLink>(folder.path(name), folder.path(QStringLiteral("fuori/")
                                                                                        + QFileInfo(name).fileName())));
    for (const QString &name : leftOrRemoved)
        links.push_back(std::make_unique<::test::PlantedLink>(folder.path(name), folder.path(QStringLiteral("fuori/")
                                                                                        + name)));
    // The links stay planted during the send; the vector holds them by pointer until the end of
    // the test.
    const Verdict verdict = c.send();

    EXPECT_FALSE(verdict.isError) << verdict.message.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), c.jobList);
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/") + c.commandFile), Golden(c.golden));
    for (std::size_t i = 0; i < links.size(); ++i)
        links[i]->expectReplaced(i < std::size(written) ? ::test::PlantedLink::After::File
                                                        : ::test::PlantedLink::After::FileOrNothing);
    if (!c.held.isEmpty()) {
        const QString line = c.held + QLatin1Char(' ') + GoldenLine(c.golden, c.heldLine);
        EXPECT_TRUE(folder.dump().contains(line)) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(StoreTables, StoreTableFiles, ::testing::ValuesIn(kGolden),
                         [](const auto &param) { return std::string(param.param.name); });

class StoreTables : public ::testing::Test
{
protected:
    // Gives the exact bytes, line ends included, so the tests below can compare a whole command
    // file with a literal.
    QByteArray Command(const char *name) const { return folder.read(QStringLiteral("Com-File/") + name); }
    QByteArray FirstLine(const char *name) const { return Command(name).split('\n').first() + '\n'; }

    DriverFolder folder;
};

// ---- label formats

TEST_F(StoreTables, ALabelCodeThatIsNoNumberLeavesTheFormatAsItWas)
{
    Rq740LabelForm_53 labels;
    FillLabels(labels);
    // Format 31 is already filled, so a call that stored its first code before refusing "x" would
    // change the file. An empty code and a format number above 60 are refused as well. The send
    // must then give the same golden file as if the three calls had not been made.
    EXPECT_THROW(labels.AddLabel(31, QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("3"), kNoField), Error);
    EXPECT_THROW(labels.AddLabel(33, QStringLiteral("2"), QStringLiteral("3"), QString(), kNoField), Error);
    EXPECT_THROW(labels.AddLabel(61, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), kNoField), Error);
    labels.SendLabel();
    EXPECT_EQ(Command("Command.053"), Golden(QStringLiteral("label_53_kl.txt")));
}

TEST_F(StoreTables, LabelFormatsWithoutAFieldCountCarryOnlyTheClosingGroup)
{
    Rq740LabelForm_53 labels;
    labels.AddLabel(10, QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("0"), kNoField);
    labels.SendLabelVELDRA(0);
    const QList<QByteArray> lines = Command("CommandVEL.053").split('\n');
    // Thirty formats and the header make 31 lines; the last CRLF adds an empty piece to the split.
    ASSERT_EQ(lines.size(), 32);  // 31 lines and the end of the last
    EXPECT_EQ(lines[0], "|53|,|0|\r");
    // A format that was added has its codes padded to two digits, "7" becoming "07", and closes
    // with group 25. Format 11 was not added: it has zero codes and a group numbered 1 instead.
    EXPECT_EQ(lines[1], "|10|,|07|,|00|,|00|,|25|,|00000|,|00000|,|00000|,|00000|,|D|,|0|,|1|\r");
    EXPECT_EQ(lines[2], "|11|,|00|,|00|,|00|,|1|,|00000|,|00000|,|00000|,|00000|,|D|,|0|,|1|\r");
    EXPECT_FALSE(labels.IsError()) << labels.MessageLog().toStdString();
}

TEST_F(StoreTables, AShortLayoutGivesShortPieces)
{
    Rq740LabelForm_53 labels;
    labels.OpenLabel(2);
    // The layout is cut into threes and each piece gets "00" appended: "010" gives "01000", "060"
    // gives "06000", "020" gives "02000" and the lone "0" gives "000". Nothing is left for the
    // letter or for group 2, whose numbers are written as "00".
    labels.AddLabel(50, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0100600200"));
    labels.SendLabel(5);
    EXPECT_EQ(Command("Command.053").split('\n').value(21),
              "|50|,|01|,|02|,|03|,|1|,|01000|,|06000|,|02000|,|000|,||,|2|,|00|,|00|,|00|,|00|,||,"
              "|25|,|00000|,|00000|,|00000|,|00000|,|D|,|0|,|1|\r");
}

// ---- sales messages

TEST_F(StoreTables, SalesMessagesOfAFamilyWithoutThemAreRefusedBeforeAnythingIsWritten)
{
    SalesMessage_36 messages;
    messages.GroupScale(ScaleFamily::ZT);
    // The refused call leaves no table behind, so writing and adding throw afterwards too.
    EXPECT_THROW(messages.NewSalesMessages(0, 39), Error);
    EXPECT_FALSE(folder.exists(QStringLiteral("Filedef.ctl")));
    EXPECT_THROW(messages.UpdateSalesMessages(), Error);
    EXPECT_THROW(messages.AddSalesMessage(0, QStringLiteral("x")), Error);
}

TEST_F(StoreTables, SalesMessagesFollowTheFamilyHeldWhenWrittenInTheFileChosenAtTheStart)
{
    SalesMessage_36 messages;
    messages.NumGroupScale(3);
    // KL is the family held here, since none was set, and so the file is fixed as Command.036. The
    // range is 0 to 1, which is why number 2 is refused.
    messages.NewSalesMessages(0, 1);
    EXPECT_THROW(messages.AddSalesMessage(2, QStringLiteral("x")), Error);
    messages.AddSalesMessage(1, QStringLiteral("A|") + kLineBreak, 5, 6);
    // Changing the family after the start switches the header to T36 and the lines to ten cells,
    // but the file name stays. Message 0 was never added and is written with zeros and blank
    // cells.
    messages.GroupScale(ScaleFamily::T422);
    messages.UpdateSalesMessages();
    EXPECT_EQ(Command("Command.036"), "|T36|,|3|\r\n"
                                      "|0|,|0|,|0|,| |,| |,| |,| |,| |,| |,| |,| |,| |,| |\r\n"
                                      "|1|,|5|,|6|,|A|,| |,| |,| |,| |,| |,| |,| |,| |,| |\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), JobList("Command.036"));
}

TEST_F(StoreTables, AKlMessageWithABarIsRefused)
{
    SalesMessage_36 messages;
    messages.NewSalesMessages(0, 1);
    // A bar delimits the fields of the file and KL texts have no cells, so the text is accepted
    // here and refused at the write, before the command file exists or the driver runs.
    messages.AddSalesMessage(1, QStringLiteral("FRESH|BREAD|"));
    EXPECT_THROW(messages.UpdateSalesMessages(), Error);
    EXPECT_FALSE(folder.exists(QStringLiteral("Com-File/Command.036")));
    EXPECT_TRUE(folder.companions().isEmpty());
}

// ---- receipt texts

TEST_F(StoreTables, ReceiptTextsCarryTheDepartmentGivenInBothLines)
{
    Rq740SignMsg_33_34 texts;
    texts.SendSignMsg(QStringLiteral("A"), QStringLiteral("B"), 0);
    EXPECT_EQ(Command("Command.334"), "|33|,|0|,|A|\r\n|34|,|0|,|B|\r\n");
    // A line end inside a text would split the record into two lines. The text is refused before
    // the file is created.
    EXPECT_THROW(texts.SendSignMsgVELDRA(QStringLiteral("A\r\nB"), QStringLiteral("C")), Error);
    EXPECT_FALSE(folder.exists(QStringLiteral("Com-File/CommandVEL.334")));
}

// ---- barcodes

TEST_F(StoreTables, ABarcodeOpenWithModeZeroJoinsTheBatchAndRunsNothing)
{
    Rq740Environment environment;
    // Starts a batch: from here each open with mode 0 appends its entry to Filedef.ctl, each send
    // with 0 writes only its command file, and ExecCommand at the end runs the driver once for
    // both.
    environment.NewCommand();
    Rq740BarCode_43 barcodes;
    // Slots 0 and 1, with department 0 in the header. Slot 1 is never filled and is still written,
    // with zeros.
    barcodes.OpenBarCode(1, 0, 0);
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), JobList("Command.043"));
    EXPECT_FALSE(folder.exists(QStringLiteral("Com-File/Command.043")));  // written at the send only
    barcodes.Add();
    barcodes.Update();  // no let: zeros in slot 0
    barcodes.SendBarCode(0);
    EXPECT_EQ(Command("Command.043"), "|43|,|0|\r\n|0|,|0|,|0|,|0|\r\n|1|,|0|,|0|,|0|\r\n");
    EXPECT_TRUE(folder.companions().isEmpty());
    EXPECT_TRUE(barcodes.DateLog().isEmpty());

    Rq740AssBarCode_65 assignment;
    assignment.OpenAssignBarCode(0);
    assignment.AddAssignBarCode(1, QStringLiteral("1"));
    assignment.SendAssignBarCode(0);
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")),
              JobList("Command.043") + JobList("Command.065", "CSV LEADING CMDinHEADER 1"));
    environment.ExecCommand();
    EXPECT_FALSE(environment.IsError()) << environment.MessageLog().toStdString();
    EXPECT_EQ(folder.companions(), QStringList{QStringLiteral("Vx_Relay")});
}

TEST_F(StoreTables, ABarcodeOutsideTheSlotsIsAnError)
{
    Rq740BarCode_43 barcodes;
    barcodes.Add();
    EXPECT_THROW(barcodes.Update(), Error);  // before any open
    EXPECT_THROW(barcodes.SendBarCode(1), Error);
    barcodes.OpenBarCode(9, 1);
    // The slots are 0 to 9, so 10 and -1 are the nearest numbers outside on either side.
    barcodes.CodBarCode(10);
    EXPECT_THROW(barcodes.Update(), Error);
    barcodes.CodBarCode(-1);
    EXPECT_THROW(barcodes.Update(), Error);
    EXPECT_THROW(barcodes.Add_File(1, QStringLiteral("1")), Error);  // the open discarded the control-file entries
}

TEST_F(StoreTables, TheBarcodeControlFileListsEntriesOneToTheLast)
{
    Rq740BarCode_43 barcodes;
    // Closing without an open creates an empty control file and does not throw.
    barcodes.Close_File();
    EXPECT_EQ(folder.read(QStringLiteral("Barcode.ctl")), "");

    barcodes.OpenBarCode_File(5);
    barcodes.Add_File(2, QStringLiteral("80012345"));
    barcodes.Add_File(4, QStringLiteral("12"));
    // Entry 0 is accepted but not listed. Numbers above the 5 given to the open are refused, and
    // so is a value with a line end, which would break the list into wrong entries.
    barcodes.Add_File(0, QStringLiteral("999999"));
    EXPECT_THROW(barcodes.Add_File(6, QStringLiteral("1")), Error);
    EXPECT_THROW(barcodes.Add_File(3, QStringLiteral("1\r\n2")), Error);
    barcodes.Close_File();
    EXPECT_EQ(folder.read(QStringLiteral("Barcode.ctl")), Golden(QStringLiteral("barcode_ctl.txt")));
    // The control file is written apart from the job list, and closing it does not run the driver.
    EXPECT_FALSE(folder.exists(QStringLiteral("Filedef.ctl")));
    EXPECT_TRUE(folder.companions().isEmpty());
}

// ---- keyboards

struct KeyCase
{
    int type;
    int key;
    int position;
    int area;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << "type " << c.type << " key " << c.key;
}

class KeyMapping : public ::testing::TestWithParam<KeyCase>
{
};

// For types 0 to 4 the lower keys keep their number, and the keys above them start again from 1 in
// area 4. Type 0 changes over after key 127, so 128 gives 1; type 1 after key 70, so 71 gives 1.
// For type 4 key 255 gives 255 - 127 = 128.
TEST_P(KeyMapping, TurnsTheEditorKeyIntoTheScalePositionAndArea)
{
    const Rq740KeyDef_124::ScaleKey key = Rq740KeyDef_124::MapKey(GetParam().type, GetParam().key);
    EXPECT_EQ(key.position, GetParam().position);
    EXPECT_EQ(key.area, GetParam().area);
}

// For types 5 and 6 the keys from 128 fit a grid of rows of 16: with r = (key - 128) / 16 and c
// the remainder, the position is 1 + r + 8 * c for c up to 12, and 0 beyond. Key 252 is 124 past
// 128, so r = 7 and c = 12 give 1 + 7 + 96 = 104. Key 141 has c = 13 and gives 0. An unknown type
// gives position and area 0.
INSTANTIATE_TEST_SUITE_P(
    Keyboards, KeyMapping,
    ::testing::Values(KeyCase{0, 1, 1, 1}, KeyCase{0, 127, 127, 1}, KeyCase{0, 128, 1, 4}, KeyCase{4, 255, 128, 4},
                      KeyCase{1, 70, 70, 3}, KeyCase{1, 71, 1, 4}, KeyCase{2, 80, 80, 2}, KeyCase{3, 1, 1, 2},
                      KeyCase{5, 127, 127, 10}, KeyCase{6, 127, 127, 11}, KeyCase{5, 128, 1, 12},
                      KeyCase{6, 128, 1, 12}, KeyCase{5, 129, 9, 12}, KeyCase{5, 140, 97, 12},
                      KeyCase{6, 141, 0, 12}, KeyCase{5, 143, 0, 12}, KeyCase{5, 144, 2, 12},
                      KeyCase{6, 159, 0, 12}, KeyCase{5, 252, 104, 12}, KeyCase{7, 1, 0, 0},
                      KeyCase{-1, 128, 0, 0}));

TEST_F(StoreTables, AKeyboardWritesItsJobWhenCreatedAndSendsEvenWithoutKeys)
{
    // A job list left from before: creating the keyboard record must replace it, not add to it.
    folder.write(QStringLiteral("Filedef.ctl"), JobList("Command.049"));
    Rq740KeyDef_124 keys;
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), JobList("Command.124", "CSV LEADING CMDinHEADER 1"));
    EXPECT_THROW(keys.AddKeyDefFull(1, 1, QStringLiteral("300"), 0, 0, 0, 0, 0), Error);  // before any open
    keys.OpenKeyDef(80, 9);
    keys.AddKeyDefFull(1, 80, QStringLiteral("300"), 0, 0, 0, 0, 0);
    EXPECT_THROW(keys.AddKeyDefFull(1, 81, QStringLiteral("300"), 0, 0, 0, 0, 0), Error);
    keys.OpenKeyDef(80, 2);  // discards the keys added before
    keys.SendKeyDef();
    EXPECT_EQ(Command("Command.124"), "|124|\r\n");
    EXPECT_FALSE(keys.IsError()) << keys.MessageLog().toStdString();
    EXPECT_EQ(folder.companions(), QStringList{QStringLiteral("Vx_Relay")});
}

// ---- carcass texts

TEST_F(StoreTables, CarcassTextsWriteTheDepartmentOpened)
{
    Rq740Carcass_45 texts;
    // Sending needs an open first, and the refusal must come before the job list is touched.
    EXPECT_THROW(texts.SendCarcass(), Error);  // no department to write
    EXPECT_FALSE(folder.exists(QStringLiteral("Filedef.ctl")));
    texts.OpenCarcass(0);
    texts.SendCarcassVELDRA();
    EXPECT_EQ(Command("CommandVEL.045"), "|45|,|900|\r\n");
    EXPECT_FALSE(texts.IsError()) << texts.MessageLog().toStdString();
    // Department 0 was written as 900, but -1 goes into the header as it is. The KL file then
    // holds the header alone, although a category was added.
    texts.OpenCarcass(-1);
    texts.AddCategory(1, QStringLiteral("VITELLO"));
    texts.SendCarcass();
    EXPECT_EQ(Command("Command.045"), "|45|,|-1|\r\n");
}

// ---- Preset carcasses

TEST_F(StoreTables, APresetCarcassOutsideTheTableIsAnErrorAndChangesNothing)
{
    CarcassOnLine_56 carcasses;
    carcasses.Id(1);
    EXPECT_THROW(carcasses.Update(), Error);  // before any open
    EXPECT_THROW(carcasses.SendCarcassT422(), Error);
    carcasses.OpenCarcass(0);
    carcasses.Add();
    carcasses.Id(100);
    carcasses.NumCarcassa(QStringLiteral("X"));
    EXPECT_THROW(carcasses.Update(), Error);
    // The number "X" set for the refused slot 100 now goes into slot 0. The file with the header
    // alone therefore shows both that the refusal stored nothing and that slot 0 is skipped.
    carcasses.Id(0);  // slot 0 is never sent
    carcasses.Update();
    carcasses.SendCarcassT422();
    EXPECT_EQ(Command("CommandT422.056"), "|T56|,|900|\r\n");
}

TEST_F(StoreTables, TheKlFamilyTakesNoPresetCarcasses)
{
    CarcassOnLine_56 carcasses;
    carcasses.OpenCarcass(0);
    // For KL the send does nothing and does not throw: no job list, no run of the driver and no
    // date in the log.
    carcasses.SendCarcass();
    EXPECT_FALSE(folder.exists(QStringLiteral("Filedef.ctl")));
    EXPECT_TRUE(folder.companions().isEmpty());
    EXPECT_TRUE(carcasses.DateLog().isEmpty());
}

struct SlaughterCase
{
    const char *text;
    const char *fields;  // year, month, day as written; "" when refused
};

// The quotes make the case with the empty text visible in the test output.
void PrintTo(const SlaughterCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class SlaughterDate : public ::testing::TestWithParam<SlaughterCase>
{
protected:
    DriverFolder folder;
};

// The date is read day/month/year whatever the machine's locale; a date that
// cannot be read leaves the one set before.
TEST_P(SlaughterDate, IsWrittenAsTwoDigitYearMonthAndDay)
{
    // Under this locale 05/03/2009 would mean 3 May, so a reading that followed the locale would
    // swap day and month and fail.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    CarcassOnLine_56 carcasses;
    carcasses.OpenCarcass(1);
    carcasses.Add();
    carcasses.Id(1);
    // Set first so that a refusal can be seen: the line must then still carry "|99|,|08|,|07|",
    // and not the date of an untouched carcass.
    carcasses.SlaughterDate(QStringLiteral("07/08/1999"));
    const bool refused = *GetParam().fields == '\0';
    if (refused)
        EXPECT_THROW(carcasses.SlaughterDate(QString::fromUtf8(GetParam().text)), Error);
    else
        carcasses.SlaughterDate(QString::fromUtf8(GetParam().text));
    carcasses.Update();
    carcasses.SendCarcassVELDRA();
    // The default locale belongs to the whole process, so it is set to Italian again before the
    // checks, or the tests that follow would run with the American one.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QByteArray expected = refused ? QByteArray("|99|,|08|,|07|") : QByteArray(GetParam().fields);
    // A VELDRA line has 17 fields: the slot, the carcass number and ten text lines, here all
    // empty, the weight limit, three date fields and a closing 0.
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/CommandVEL.056")).split('\n').value(1),
              "|01|,||,||,||,||,||,||,||,||,||,||,||,|0|," + expected + ",|0|\r");
}

// Leading zeros may be left out, but the separator must be a slash and the day must exist:
// 31/02/2009 is refused. An empty text is no refusal and counts like 01/01/2000, written as 31
// December 2010.
INSTANTIATE_TEST_SUITE_P(Dates, SlaughterDate,
                         ::testing::Values(SlaughterCase{"05/03/2009", "|09|,|03|,|05|"},
                                           SlaughterCase{"5/3/2009", "|09|,|03|,|05|"},
                                           SlaughterCase{"01/01/2000", "|10|,|12|,|31|"},
                                           SlaughterCase{"", "|10|,|12|,|31|"},
                                           SlaughterCase{"31/12/2010", "|10|,|12|,|31|"},
                                           SlaughterCase{"31/02/2009", ""}, SlaughterCase{"03-05-2009", ""},
                                           SlaughterCase{"ieri", ""}));

TEST_F(StoreTables, TheWeightLimitIsRoundedToWholeGrams)
{
    CarcassOnLine_56 carcasses;
    carcasses.OpenCarcass(2);
    // Halves go away from zero here, 2.5 to 3 and -2.5 to -3, unlike RoundToLong, which gives 2
    // and -2 for the same values.
    for (const auto &[id, weight] : {std::pair{1, 2.5}, std::pair{2, -2.5}, std::pair{3, 0.49}}) {
        carcasses.Add();
        carcasses.Id(id);
        carcasses.WeightLimit(weight);
        carcasses.Update();
    }
    carcasses.SendCarcassVELDRA();
    const QList<QByteArray> lines = Command("CommandVEL.056").split('\n');
    EXPECT_TRUE(lines.value(1).endsWith("|,|3|,|10|,|12|,|31|,|0|\r"));
    EXPECT_TRUE(lines.value(2).endsWith("|,|-3|,|10|,|12|,|31|,|0|\r"));
    EXPECT_TRUE(lines.value(3).endsWith("|,|0|,|10|,|12|,|31|,|0|\r"));
}

// ---- promotional periods

TEST_F(StoreTables, PeriodDatesAsTextAreReadInFixedFormatsWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TimePeriod_41 periods;
    periods.NewTimePeriod(0, 3);
    // Seconds are accepted and dropped: 20:30:59 is written as 20 and 30. A date without a time,
    // as in the next period, counts from midnight.
    periods.AddTimePeriod(1, QStringLiteral("A"), QStringLiteral("05/03/2009 08:05"),
                          QStringLiteral("31/03/2009 20:30:59"), 1, 0, 0, 0, 1, 0, 0);
    periods.AddTimePeriod(2, QStringLiteral("B"), QStringLiteral("5/3/2009 8:05:00"), QStringLiteral("31/03/2009"), 0,
                          0, 0, 0, 0, 0, 1);
    // Five refusals follow: another date format, hour 25, an empty date, an invalid QDateTime, and
    // number 4 beyond the range.
    EXPECT_THROW(periods.AddTimePeriod(3, QStringLiteral("C"), QStringLiteral("2009-03-05 08:05"),
                                       QStringLiteral("31/03/2009"), 0, 0, 0, 0, 0, 0, 0),
                 Error);
    EXPECT_THROW(periods.AddTimePeriod(3, QStringLiteral("C"), QStringLiteral("03/05/2009 25:00"),
                                       QStringLiteral("31/03/2009"), 0, 0, 0, 0, 0, 0, 0),
                 Error);
    EXPECT_THROW(periods.AddTimePeriod(3, QStringLiteral("C"), QString(), QStringLiteral("31/03/2009"), 0, 0, 0, 0,
                                       0, 0, 0),
                 Error);
    EXPECT_THROW(periods.AddTimePeriod(3, QStringLiteral("C"), QDateTime(), QDateTime::currentDateTime(), 0, 0, 0, 0,
                                       0, 0, 0),
                 Error);
    EXPECT_THROW(periods.AddTimePeriod(4, QStringLiteral("D"), QStringLiteral("05/03/2009"),
                                       QStringLiteral("05/03/2009"), 0, 0, 0, 0, 0, 0, 0),
                 Error);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Period 3 was only ever refused, so its line shows the values of an unset period: a blank
    // name, 1 to 2 January 95 and seven zeros for the days.
    periods.SendTimePeriod(0);
    EXPECT_EQ(Command("Command.041"),
              "|41|,|0|\r\n"
              "|1|,|A|,|5|,|3|,|09|,|8|,|5|,|31|,|3|,|09|,|20|,|30|,|1|,|0|,|0|,|0|,|1|,|0|,|0|\r\n"
              "|2|,|B|,|5|,|3|,|09|,|8|,|5|,|31|,|3|,|09|,|0|,|0|,|0|,|0|,|0|,|0|,|0|,|0|,|1|\r\n"
              "|3|,| |,|1|,|1|,|95|,|0|,|0|,|2|,|1|,|95|,|0|,|0|,|0|,|0|,|0|,|0|,|0|,|0|,|0|\r\n");
}

TEST_F(StoreTables, APeriodRangeWithNothingAfterTheFirstNumberSendsTheHeaderAlone)
{
    TimePeriod_41 periods;
    EXPECT_THROW(periods.SendTimePeriod(), Error);  // before any table
    // The first number of a range is not sent, and here it is also the last.
    periods.NewTimePeriod(5, 5);
    periods.SendTimePeriodVELDRA(0);
    EXPECT_EQ(Command("CommandVEL.041"), "|41|,|0|\r\n");
    EXPECT_FALSE(periods.IsError()) << periods.MessageLog().toStdString();
}

// ---- the driver refuses what does not fit a layout

struct MalformedCase
{
    const char *name;
    QByteArray jobList;
    const char *commandFile;
    QByteArray content;
    // The message without its line end, which the test adds. Lines and fields are counted from 1,
    // so the header is "riga 1".
    const char *reason;
};

void PrintTo(const MalformedCase &c, std::ostream *os)
{
    *os << c.name;
}

class DriverRefuses : public ::testing::TestWithParam<MalformedCase>
{
protected:
    DriverFolder folder;
};

TEST_P(DriverRefuses, AFileThatDoesNotFitItsLayoutNamingTheLine)
{
    // The files are written by hand, past the record classes, so that the driver's own check of
    // the layout is what is tested.
    folder.write(QStringLiteral("Filedef.ctl"), GetParam().jobList);
    folder.write(QStringLiteral("Com-File/") + QLatin1String(GetParam().commandFile), GetParam().content);
    Rq740Environment environment;
    environment.ExecCommand();
    EXPECT_TRUE(environment.IsError());
    // The log must hold this one message and nothing else.
    EXPECT_EQ(environment.MessageLog().toStdString(), std::string(GetParam().reason) + "\r\n");
    EXPECT_TRUE(folder.dump().isEmpty());
}

// Each case breaks one rule of its layout. A label line has 6 fields plus 6 for each group, so 8
// cannot be right. A T422 message has three fields and ten cells, so nine cells make 12 instead of
// 13. The VELDRA carcass without its date has 14 fields, three short of 17.
INSTANTIATE_TEST_SUITE_P(
    Records, DriverRefuses,
    ::testing::Values(
        MalformedCase{"LabelFormatWithAFieldGroupCut", JobList("Command.053"), "Command.053",
                      "|53|,|900|\r\n|10|,|00|,|00|,|00|,|1|,|00000|,|0|,|1|\r\n",
                      "Com-File\\Command.053, riga 2: 8 campi invece di 6 più gruppi di 6"},
        MalformedCase{"SalesMessageWithNineCells", JobList("CommT422.036"), "CommT422.036",
                      "|T36|,|900|\r\n|0|,|0|,|0|,| |,| |,| |,| |,| |,| |,| |,| |,| |,| |\r\n"
                      "|1|,|0|,|0|,| |,| |,| |,| |,| |,| |,| |,| |,| |\r\n",
                      "Com-File\\CommT422.036, riga 3: 12 campi invece di 13"},
        MalformedCase{"ReceiptTrailerWithoutText", JobList("Command.334", "CSV NO 1"), "Command.334",
                      "|33|,|900|,|A|\r\n|34|,|900|\r\n", "Com-File\\Command.334, riga 2: 2 campi invece di 3"},
        MalformedCase{"BarcodeWithoutTarget", JobList("Command.043"), "Command.043", "|43|,|900|\r\n|0|,|0|,|X|\r\n",
                      "Com-File\\Command.043, riga 2: 3 campi invece di 4"},
        MalformedCase{"AssignmentWithoutValue", JobList("Command.065", "CSV LEADING CMDinHEADER 1"), "Command.065",
                      "|65|\r\n|902|\r\n", "Com-File\\Command.065, riga 2: 1 campi invece di 2"},
        MalformedCase{"KeyWithoutPanel", JobList("Command.124", "CSV LEADING CMDinHEADER 1"), "Command.124",
                      "|124|\r\n|7|,|1|,|300|,|2|,|0|,|0|,|0|,|0|,|1|,|1|\r\n",
                      "Com-File\\Command.124, riga 2: 10 campi invece di 11"},
        MalformedCase{"CarcassTextWithAnExtraField", JobList("Command.045"), "Command.045",
                      "|45|,|900|\r\n|1|,|1|,|ITALIA|,||,||,||,||\r\n",
                      "Com-File\\Command.045, riga 2: 7 campi invece di 6"},
        MalformedCase{"PresetCarcassWithoutTheClosingComma", JobList("CommandT422.056"), "CommandT422.056",
                      "|T56|,|900|\r\n|01|,|A|,||,||,||,||,||,||,||,||,||,||\r\n",
                      "Com-File\\CommandT422.056, riga 2: manca la virgola finale"},
        MalformedCase{"PresetCarcassWithoutDate", JobList("CommandVEL.056"), "CommandVEL.056",
                      "|56|,|900|\r\n|01|,||,||,||,||,||,||,||,||,||,||,||,|0|,|0|\r\n",
                      "Com-File\\CommandVEL.056, riga 2: 14 campi invece di 17"},
        MalformedCase{"PeriodWithAMonthThatIsNoNumber", JobList("Command.041"), "Command.041",
                      "|41|,|900|\r\n|1|,| |,|1|,|gen|,|95|,|0|,|0|,|2|,|1|,|95|,|0|,|0|,|0|,|0|,|0|,|0|,|0|,|0|,|0|\r\n",
                      "Com-File\\Command.041, riga 2: campo 4: \"gen\" non è un numero intero"}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace rq740ol
