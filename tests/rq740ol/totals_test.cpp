// The total readers, the product search and the clearings: the exact bytes
// of every enquiry, and what each reader makes of the result files the
// driver leaves behind (data/totals/results), edge cases included.
#include "driverfolder.h"

#include "rq740ol/error.h"
#include "rq740ol/machinetotalclear_87.h"
#include "rq740ol/plutotalclear_106.h"
#include "rq740ol/rq740carcasstot_107.h"
#include "rq740ol/rq740searchplu_09.h"
#include "rq740ol/rq740totalclear_90.h"
#include "rq740ol/rq740totaldept_78.h"
#include "rq740ol/rq740totalgrand_88.h"
#include "rq740ol/rq740totalgroup_80.h"
#include "rq740ol/rq740totalhand_96.h"
#include "rq740ol/rq740totalhourly_82.h"
#include "rq740ol/rq740totalmachine_86.h"
#include "rq740ol/rq740totaloper_84.h"
#include "rq740ol/rq740totalplu_12.h"
#include "rq740ol/rq740totalpromo_13.h"
#include "rq740ol/totalplucustomer_112.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace rq740ol {
namespace {

using test::DriverFolder;

// ULVO_TEST_DATA must be a string literal macro, because it is joined to "/totals/" at compile
// time. The path is relative to data/totals, so the enquiry cases pass "name/file" and the result
// tests pass "results/file".
QByteArray DataFile(const QString &relative)
{
    QFile file(QStringLiteral(ULVO_TEST_DATA "/totals/") + relative);
    // A golden file that can't be opened yields a marker text instead of empty bytes. An enquiry
    // that writes nothing therefore can't match a golden file that is merely absent, and the
    // marker shows up in the failure output.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no expected file>");
}

// ---------------------------------------------------------------- enquiries

struct EnquiryCase
{
    // Also becomes the test name through the generator below, so it must be unique in the table
    // and hold only letters, digits and underscores, as googletest demands.
    const char *name;         // folder under data/totals with the expected files
    const char *commandFile;  // in "Com-File"
    // Builds its reader when called, not when the table is initialised, so the reader first exists
    // after the fixture's driver folder is set up and the answer is in place.
    std::function<void()> run;
};

// googletest finds this by argument lookup and prints the case name in failures. Without it the
// struct, which holds a std::function, would be dumped as raw bytes.
void PrintTo(const EnquiryCase &c, std::ostream *os)
{
    *os << c.name;
}

// Takes one reader through a whole enquiry: fill, receive, close. Reader must be named at each
// call, since it can't be deduced from a lambda passed as a std::function; naming it also settles
// the type of the lambda's auto parameter.
template <class Reader>
void Received(const std::function<void(Reader &)> &fill)
{
    Reader reader;
    fill(reader);
    reader.ReceiveTotal();
    reader.CloseTotal();
}

// One row for each enquiry and scale family. A new row needs a folder of its own under data/totals
// with the expected Filedef.ctl and the command file named in the second column.
const EnquiryCase kEnquiries[] = {
    {"plu12_kl", "Totalcom.012",
     [] {
         Received<Rq740TotalPlu_12>([](auto &r) {
             // The first argument selects the family, here and in the other readers that take one:
             // 0 in the kl rows, 1 in the t422 rows and 2 in the veldra rows. A value such as 3
             // gets no request lines at all.
             r.NewEnquiry(0, 900);
             r.AddDept(0);
             r.AddDept(5);
         });
     }},
    {"plu12_veldra", "Totalcom.012",
     [] {
         Received<Rq740TotalPlu_12>([](auto &r) {
             r.NewEnquiry(2, 898);
             r.AddDept(0);
         });
     }},
    {"plu12_t422", "Totalcom.012",
     [] {
         Received<Rq740TotalPlu_12>([](auto &r) {
             r.NewEnquiry(1, 900);
             r.AddDept(5);
         });
     }},
    {"promo13", "Totalcom.013",
     [] {
         Received<Rq740TotalPromo_13>([](auto &r) {
             r.NewEnquiry();
             r.AddDepartment(0, 0);
             r.AddDepartment(7, 1);
         });
     }},
    {"plucustomer112", "Totalcom.112",
     [] {
         Received<TotalPluCustomer_112>([](auto &r) {
             r.NewEnquiry();
             r.AddDept(0);
             r.AddDept(12);
         });
     }},
    {"grand88_kl", "Totalcom.088", [] { Rq740TotalGrand_88().ReceiveTotal(1); }},
    {"grand88_veldra", "Totalcom.088", [] { Rq740TotalGrand_88().ReceiveTotalVELDRA(0); }},
    {"group80_kl", "Totalcom.080",
     [] {
         Received<Rq740TotalGroup_80>([](auto &r) {
             r.NewEnquiry();
             r.AddLocalGroup(12, 1);
             r.AddLocalGroup(0, 1);
         });
     }},
    {"group80_veldra", "Totalcom.080", [] { Received<Rq740TotalGroup_80>([](auto &r) { r.NewEnquiryVELDRA(); }); }},
    {"oper84_veldra", "Totalcom.084",
     [] {
         Received<Rq740TotalOper_84>([](auto &r) {
             r.NewEnquiryVELDRA();
             r.AddOperator(3, 0);
         });
     }},
    {"hourly82", "Totalcom.082",
     [] {
         Received<Rq740TotalHourly_82>([](auto &r) {
             r.NewEnquiry();
             for (int hour : {0, 7, 23})
                 r.AddHour(hour, 1);
         });
     }},
    {"dept78", "Totalcom.078",
     [] {
         Received<Rq740TotalDept_78>([](auto &r) {
             r.NewEnquiry();
             r.AddDepartment(0, 1);
             r.AddDepartment(12, 0);
         });
     }},
    {"machine86_kl", "Totalcom.086",
     [] {
         Received<Rq740TotalMachine_86>([](auto &r) {
             // The second argument is the highest table index, not the number of scales. 1 leaves
             // room for the two scales added here, and 0 in the next row leaves room for one.
             r.NewEnquiry(0, 1);
             r.AddScale(7, 1, 23, 1);
             r.AddScale(8, 12, 3, 1);
         });
     }},
    {"machine86_t422", "Totalcom.086",
     [] {
         Received<Rq740TotalMachine_86>([](auto &r) {
             r.NewEnquiry(1, 0);
             r.AddScale(7, 1, 3, 1);
         });
     }},
    {"hand96", "Totalcom.096",
     [] {
         Received<Rq740TotalHand_96>([](auto &r) {
             r.NewEnquiry();
             r.AddDepartment(0, 0);
             r.AddDepartment(12, 0);
         });
     }},
    {"carcass107_kl", "Totalcom.107",
     [] {
         Received<Rq740CarcassTot_107>([](auto &r) {
             // Day first, then month, four-digit year and a time with seconds. NewEnquiry throws
             // Error on a text that does not fit this form or names no real moment.
             r.NewEnquiry(0, QStringLiteral("05/03/2003 09:07:30"));
             r.AddDept(0);
             r.AddDept(4);
         });
     }},
    {"carcass107_veldra_clear", "Totalcom.107",
     [] {
         // Written out in full because a clearing ends with ClearTotal where Received would call
         // ReceiveTotal.
         Rq740CarcassTot_107 r;
         r.NewEnquiry(2, QStringLiteral("05/03/2003 09:07:30"));
         r.AddDeptClearTotal(5);
         r.ClearTotal();
         r.CloseTotal();
     }},
    {"search09_kl", "SearchCom.009",
     [] {
         Rq740SearchPlu_09 r;
         r.NewEnquiry(0);
         r.AddScale(3);
         r.ReceiveTotal();
     }},
    {"search09_t422", "SearchCom.009",
     [] {
         Rq740SearchPlu_09 r;
         r.NewEnquiry(1);
         r.AddScale(3);
         r.ReceiveTotal();
     }},
    {"clear90_900", "Totalcom.090",
     [] { EXPECT_TRUE(Rq740TotalClear_90().TotalClear(900, QStringLiteral("05/03/2003 09:07:30"))); }},
    {"clear90_12", "Totalcom.090",
     [] { EXPECT_TRUE(Rq740TotalClear_90().TotalClear(12, QStringLiteral("31/12/2003 23:59:59"))); }},
    {"clear87", "Totalcom.T87", [] { EXPECT_TRUE(MachineTotalClear_87().TotalClear(1, 5)); }},
    {"clear106", "CommT422.106",
     [] {
         // The list has to be opened, filled and then sent. The result is read from IsError
         // afterwards, and the "OK,0" answer prepared by the test is what keeps it false.
         PluTotalClear_106 list;
         list.OpenPluDelete(0, 2, -1);
         list.AddPluDelete(123);
         list.AddPluDelete(45);
         list.SendPluDelete(1);
         EXPECT_FALSE(list.IsError());
     }},
};

class Enquiries : public ::testing::TestWithParam<EnquiryCase>
{
protected:
    // A new folder for each case, so no command file from an earlier row can satisfy a later one.
    // The readers are given no path, yet their files are read back through this object, so it must
    // outlive them.
    DriverFolder folder{DriverFolder::WithoutPrograms};
};

// Compares two files for each row: the job list, and the command file holding the enquiry itself.
// Both comparisons are on raw bytes, so line ends and separators count too.
TEST_P(Enquiries, WriteTheJobListAndTheEnquiryByteForByte)
{
    const EnquiryCase &c = GetParam();
    // Puts a job list in place as if an earlier job had left it. The expected Filedef.ctl of each
    // row settles what the enquiry makes of those lines.
    folder.write(QStringLiteral("Filedef.ctl"), "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    // Must come before run(), because the readers call the driver inside it and take their status
    // from this answer.
    folder.answer("OK,0\r\n");
    c.run();
    const QString name = QString::fromLatin1(c.name);
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), DataFile(name + QStringLiteral("/Filedef.ctl")));
    const QString command = QString::fromLatin1(c.commandFile);
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/") + command), DataFile(name + QLatin1Char('/') + command));
}

// The instantiated suite is registered as Totals/Enquiries. That is why the plain TESTs below can
// use the suite name Enquiries without clashing with the fixture, and why each of them makes its
// own DriverFolder.
INSTANTIATE_TEST_SUITE_P(Totals, Enquiries, ::testing::ValuesIn(kEnquiries),
                         [](const auto &param) { return std::string(param.param.name); });

// Family 3 is neither KL, T422 nor VELDRA. The departments are accepted without an error but leave
// no line, so the command file holds just its header, the enquiry number between bars.
TEST(Enquiries, AFamilyWithoutRequestsWritesTheHeaderAlone)
{
    DriverFolder folder{DriverFolder::WithoutPrograms};
    folder.answer("OK,0\r\n");
    Received<Rq740TotalPlu_12>([](auto &r) {
        r.NewEnquiry(3, 900);
        r.AddDept(5);
    });
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Totalcom.012")), "|12|\r\n");
    Rq740CarcassTot_107 carcass;
    carcass.NewEnquiry(3, QStringLiteral("05/03/2003 09:07:30"));
    carcass.AddDept(5);
    // The clearing form of the request must add nothing either, so both kinds are tried before the
    // one file is compared.
    carcass.AddDeptClearTotal(5);
    carcass.ReceiveTotal();
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Totalcom.107")), "|107|\r\n");
}

// Pins an order of steps in AddScale: the request line is written before the table bound is
// checked. Moving the check forward would change the file the driver gets.
TEST(Enquiries, AMachineTableFullRefusesTheNextScaleAfterWritingIt)
{
    DriverFolder folder{DriverFolder::WithoutPrograms};
    Rq740TotalMachine_86 reader;
    // An upper index of 2 gives the slots 0, 1 and 2. Scales 1 to 3 fit and the fourth call
    // throws.
    reader.NewEnquiry(0, 2);
    for (int scale = 1; scale <= 3; ++scale)
        reader.AddScale(scale, 1, scale, 1);
    EXPECT_THROW(reader.AddScale(4, 1, 4, 1), Error);
    folder.answer("OK,0\r\n");
    reader.ReceiveTotal();
    // The first field is 900 plus the host number, so host 1 gives 901, and the second is the
    // slave number. The line for slave 4 is there although its AddScale threw, so a caller who
    // catches the Error still asks for that scale.
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Totalcom.086")),
              "|K86|\r\n|901|,|1|,|1|\r\n|901|,|2|,|1|\r\n|901|,|3|,|1|\r\n|901|,|4|,|1|\r\n");
}

// The date is checked before anything is written. A rejected text therefore leaves neither a job
// list nor a command file that a later driver run could pick up.
TEST(Enquiries, ADateThatIsNoDateTouchesNoFile)
{
    DriverFolder folder{DriverFolder::WithoutPrograms};
    // In turn: a day that February lacks, the year put first, an empty text, and an hour past 23.
    // The first and last have the right shape, so checking the pattern alone would let them
    // through.
    for (const char *text : {"31/02/2003 10:00:00", "2003-03-05 10:00:00", "", "05/03/2003 25:00:00"}) {
        EXPECT_THROW(Rq740TotalClear_90().TotalClear(900, QString::fromLatin1(text)), Error) << text;
        EXPECT_THROW(Rq740CarcassTot_107().NewEnquiry(0, QString::fromLatin1(text)), Error) << text;
    }
    EXPECT_FALSE(folder.exists(QStringLiteral("Filedef.ctl")));
    EXPECT_FALSE(folder.exists(QStringLiteral("Com-File/Totalcom.090")));
    EXPECT_FALSE(folder.exists(QStringLiteral("Com-File/Totalcom.107")));
}

// TotalClear returns false both when it has nothing to do and when the driver fails. IsError tells
// the two apart.
TEST(Enquiries, AMachineClearOfAnotherFamilyDoesNothing)
{
    DriverFolder folder{DriverFolder::WithoutPrograms};
    // A failing answer is prepared before the first call on purpose: if family 0 did start the
    // driver, IsError would turn true and give it away.
    folder.answer("ERR,1\r\n");
    MachineTotalClear_87 clear;
    EXPECT_FALSE(clear.TotalClear(0, 5));
    EXPECT_FALSE(clear.IsError());
    EXPECT_FALSE(folder.exists(QStringLiteral("Filedef.ctl")));
    EXPECT_FALSE(clear.TotalClear(1, 5));  // the driver's failure
    EXPECT_TRUE(clear.IsError());
}

// ------------------------------------------------------------------ results

class Results : public ::testing::Test
{
protected:
    // The next run answers with the golden result file of that name.
    void AnswerWith(const QString &resultFile, const QByteArray &status = "OK,0\r\n")
    {
        // Must be called before each ReceiveTotal that is to see a new file. If the golden file is
        // absent, the marker text from DataFile becomes the result file and the value checks fail.
        folder.answer(status, QStringLiteral("Rec-File/") + resultFile,
                      DataFile(QStringLiteral("results/") + resultFile));
    }

    DriverFolder folder{DriverFolder::WithoutPrograms};
};

TEST_F(Results, ProductTotalsConvertEveryFieldAsTheScalesAlwaysHave)
{
    AnswerWith(QStringLiteral("Total.012"));
    Rq740TotalPlu_12 r;
    r.NewEnquiry(0, 900);
    r.AddDept(0);
    // Receiving already stands on the first record, so the getters can be read at once.
    // MoveNextTotal is needed from the second record on.
    r.ReceiveTotal();

    ASSERT_FALSE(r.EOFTotal());  // "|12|,|5|,|123|": the rest 0
    EXPECT_EQ(r.CodReparto(), 5);
    EXPECT_EQ(r.CodPlu(), 123);
    EXPECT_EQ(r.ZNormalValue(), 0.0);
    EXPECT_EQ(r.XOverrideWI(), 0.0);
    r.MoveNextTotal();
    EXPECT_EQ(r.CodReparto(), 0);  // the group number comes back as 0
    EXPECT_EQ(r.ZNormalValue(), 100.0);
    EXPECT_EQ(r.ZNormalWI(), 1.5);
    // A half is rounded to the even neighbour: "2.5" gives 2 here and "3.5" gives 4 below. Cutting
    // off would give 2 and 3, rounding halves up 3 and 4, so the pair rules out both.
    EXPECT_EQ(r.ZTransactionCount(), 2);  // "2.5"
    EXPECT_EQ(r.SalesValuesValid(), 1);
    EXPECT_EQ(r.ZSecondValue(), 20.0);    // field 10 passed over
    EXPECT_EQ(r.ZThirdValue(), 3.0);
    // Equals the sum of the three values just checked: 100 + 20 + 3.
    EXPECT_EQ(r.ZSalesValue(), 123.0);
    EXPECT_EQ(r.XTransactionCount(), 4);  // "3.5"
    EXPECT_EQ(r.XSalesValue(), r.XNormalValue());
    EXPECT_EQ(r.BCodCustomer(), 0);
    r.MoveNextTotal();
    // The blanks inside the number are dropped; reading does not stop at the first one, which
    // would give 1.
    EXPECT_EQ(r.ZNormalValue(), 1500.0);  // " 1 500"
    // 99999999999 does not fit a 32-bit integer. The count becomes 0, neither clipped to the
    // largest value nor wrapped.
    EXPECT_EQ(r.ZTransactionCount(), 0);  // eleven nines
    EXPECT_EQ(r.SalesValuesValid(), 1);
    r.MoveNextTotal();
    EXPECT_EQ(r.CodPlu(), 9);
    EXPECT_EQ(r.ZNormalValue(), 0.0);  // "abc"
    EXPECT_EQ(r.ZNormalWI(), 0.0);     // ""
    r.MoveNextTotal();
    ASSERT_FALSE(r.EOFTotal());  // the empty line is a record of zeros
    EXPECT_EQ(r.CodPlu(), 0);
    r.MoveNextTotal();
    EXPECT_EQ(r.CodPlu(), 10);
    r.MoveNextTotal();
    EXPECT_TRUE(r.EOFTotal());
    EXPECT_EQ(r.CodPlu(), 0);
    // Moving on past the end is harmless and leaves the reader at its end, where the getters give
    // zeros.
    r.MoveNextTotal();
    EXPECT_TRUE(r.EOFTotal());
    r.CloseTotal();

    // Eleven nines, "abc" and "", the empty line: three lines the layout does not fit.
    EXPECT_EQ(r.BadLineCount(), 3);
    EXPECT_EQ(r.FirstBadLine(), QStringLiteral("Total.012, riga 3: campo 8: 99999999999 fuori dall'intervallo di un intero"));
}

// The reader itself skips lines whose values are all zero, so callers see only promotions with
// something to report. Here one move goes from product 123 straight to 125.
TEST_F(Results, PromotionLinesWithoutValuesArePassedOver)
{
    AnswerWith(QStringLiteral("Total.013"));
    Rq740TotalPromo_13 r;
    r.NewEnquiry();
    r.AddDepartment(0, 0);
    r.ReceiveTotal();
    ASSERT_FALSE(r.EOFTotal());
    EXPECT_EQ(r.CodDepartment(), 0);
    EXPECT_EQ(r.CodPromo(), 5);
    EXPECT_EQ(r.CodPlu(), 123);
    EXPECT_EQ(r.PromoIT(), 2.0);
    r.MoveNextTotal();
    EXPECT_EQ(r.CodDepartment(), 7);
    EXPECT_EQ(r.TotalControl(), 1);
    EXPECT_EQ(r.CodPlu(), 125);
    EXPECT_EQ(r.PromoVL(), 150.0);
    EXPECT_EQ(r.PromoReductionVL(), 10.0);
    EXPECT_EQ(r.PromoWI(), 500.0);
    r.MoveNextTotal();
    // Skipping must also stop at the end of the file: with no usable line left, the move has to
    // end at EOF and not on a record of zeros.
    EXPECT_TRUE(r.EOFTotal());  // the last line has no values either
    // A line passed over for lack of values is well formed and is not counted as bad.
    EXPECT_EQ(r.BadLineCount(), 0);
}

// No MoveNextTotal is called here, so ReceiveTotal has to do the skipping as well. Otherwise the
// first line, product 123 with four zeros, would be delivered.
TEST_F(Results, APromotionFileOfZerosDeliversNothing)
{
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.013"),
                  "|13|,|900|,|0|,|5|,|123|,|0|,|0|,|0|,|0|\r\n|13|,|900|,|0|,|5|,|124|,|0|,|0|,|0|,|0|\r\n");
    Rq740TotalPromo_13 r;
    r.NewEnquiry();
    r.ReceiveTotal();
    EXPECT_TRUE(r.EOFTotal());
}

TEST_F(Results, CustomerProductTotalsKeepTheDepartmentAsRead)
{
    AnswerWith(QStringLiteral("Total.112"));
    TotalPluCustomer_112 r;
    r.NewEnquiry();
    r.AddDept(0);
    r.ReceiveTotal();
    EXPECT_EQ(r.CodReparto(), 0);
    EXPECT_EQ(r.CodPlu(), 123);
    EXPECT_EQ(r.BCodCustomer(), 15);
    EXPECT_EQ(r.ZNormalValue(), 1.0);
    EXPECT_EQ(r.ZTransactionCount(), 5);
    EXPECT_EQ(r.ZSecondValue(), 8.0);  // field 11 passed over
    // The sum of three parts again, as in the product totals: second value 8, normal value 1 and a
    // further 10 make 19.
    EXPECT_EQ(r.ZSalesValue(), 8.0 + 1.0 + 10.0);
    EXPECT_EQ(r.BTotalTareValue(), 17.0);
    r.MoveNextTotal();
    // Unlike the product totals of enquiry 12, where the group number 900 is turned into 0, this
    // reader hands 900 on unchanged.
    EXPECT_EQ(r.CodReparto(), 900);
    EXPECT_EQ(r.BTransactionCount(), 16.0);
    EXPECT_EQ(r.BTotalTareValue(), 0.0);  // 20 fields
    r.MoveNextTotal();
    EXPECT_TRUE(r.EOFTotal());
}

TEST_F(Results, GrandTotalsDropTheGroupField)
{
    AnswerWith(QStringLiteral("Total.088"));
    Rq740TotalGrand_88 r;
    // This reader has no separate NewEnquiry: the one call both writes the enquiry and receives
    // the answer.
    r.ReceiveTotal(1);
    EXPECT_EQ(r.SalesValue(), 1500.0);
    EXPECT_EQ(r.ReceiptCount(), 12.0);
    EXPECT_EQ(r.TaxValue(), 0.0);
    EXPECT_EQ(r.SalesValue9(), 0.0);
    r.MoveNextTotal();
    EXPECT_EQ(r.SalesValue(), 1.0);
    EXPECT_EQ(r.ReturnValue(), 11.0);
    EXPECT_EQ(r.ReturnCount(), 4);  // "3.5"
    EXPECT_EQ(r.TaxValue(), 13.0);
    // The golden line counts upwards through its fields: Tax0 to Tax9 run from 14 to 23 and
    // SalesValue0 to SalesValue9 from 24 to 33. Checking the ends of each run is enough to expose
    // a shift by one field.
    EXPECT_EQ(r.Tax0(), 14.0);
    EXPECT_EQ(r.Tax9(), 23.0);
    EXPECT_EQ(r.SalesValue0(), 24.0);
    EXPECT_EQ(r.SalesValue9(), 33.0);
    r.MoveNextTotal();
    // The value is delivered as 0, and the line is counted as bad below, so the loss can be
    // noticed.
    EXPECT_EQ(r.ReturnCount(), 0);  // beyond 32 bits
    EXPECT_EQ(r.BadLineCount(), 1);
}

TEST_F(Results, GroupOperatorAndHourlyTotalsPassOverTheirSecondField)
{
    AnswerWith(QStringLiteral("Total.080"));
    Rq740TotalGroup_80 groups;
    groups.NewEnquiry();
    groups.ReceiveTotal();
    EXPECT_EQ(groups.CodGruppoMerc(), 7);
    EXPECT_EQ(groups.PrePackItems(), 0.0);
    groups.MoveNextTotal();
    EXPECT_EQ(groups.CodGruppoMerc(), 12);
    EXPECT_EQ(groups.PrePackItems(), 1.0);
    EXPECT_EQ(groups.ReturnCount(), 10);
    EXPECT_EQ(groups.BadLineCount(), 0);  // field 2 is never read

    // The answer is set anew before each of the three readers, since each one looks for its own
    // result file.
    AnswerWith(QStringLiteral("Total.084"));
    Rq740TotalOper_84 operators;
    operators.NewEnquiry();
    operators.ReceiveTotal();
    EXPECT_EQ(operators.CodOperatore(), 3);
    EXPECT_EQ(operators.PrePackValue(), 8.0);  // value, weight, items
    EXPECT_EQ(operators.PrePackItems(), 10.0);
    EXPECT_EQ(operators.ReturnCount(), 2);  // "2.5"
    EXPECT_EQ(operators.OverrideValue(), 0.0);
    operators.MoveNextTotal();
    EXPECT_EQ(operators.CodOperatore(), 900);
    EXPECT_EQ(operators.OverrideCount(), 16);  // the 17th value is past the record

    AnswerWith(QStringLiteral("Total.082"));
    Rq740TotalHourly_82 hours;
    hours.NewEnquiry();
    hours.ReceiveTotal();
    EXPECT_EQ(hours.CodHour(), 7);
    EXPECT_EQ(hours.ReturnCount(), 12);
    hours.MoveNextTotal();
    EXPECT_EQ(hours.CodHour(), 23);
    EXPECT_EQ(hours.SalesValue(), 0.0);
}

TEST_F(Results, DepartmentTotalsGiveDepartmentZeroBack)
{
    AnswerWith(QStringLiteral("Total.078"));
    Rq740TotalDept_78 r;
    r.NewEnquiry();
    // Before anything is received the getters already give 0, so they may be called on a fresh
    // enquiry.
    EXPECT_EQ(r.CodDepartment(), 0);
    r.ReceiveTotal();
    EXPECT_EQ(r.CodDepartment(), 5);
    EXPECT_EQ(r.CounterValue(), 10.0);
    EXPECT_EQ(r.PrePackValue(), 20.0);
    EXPECT_EQ(r.SalesValue(), 30.0);
    EXPECT_EQ(r.TransactionCount(), 40.0);
    r.MoveNextTotal();
    EXPECT_EQ(r.CodDepartment(), 0);
    r.MoveNextTotal();
    EXPECT_EQ(r.CodDepartment(), 0);
    EXPECT_EQ(r.SalesValue(), 5.0);
}

// The result lines carry no scale id. The reader works it out from the key that AddScale stored:
// 900 plus the host number, followed by the digits of the slave number. Host 1 and slave 23 give
// 901 and 23, so 90123; host 12 and slave 3 give 912 and 3, so 9123.
TEST_F(Results, MachineTotalsFindTheirScaleByHostAndSlave)
{
    AnswerWith(QStringLiteral("Total.086"));
    Rq740TotalMachine_86 r;
    r.NewEnquiry(0, 5);
    r.AddScale(7, 1, 23, 1);   // key 90123
    r.AddScale(8, 12, 3, 1);   // key 9123
    r.AddScale(9, 12, 3, 1);   // the same key: the later scale
    EXPECT_EQ(r.IdScale(), 0);
    r.ReceiveTotal();
    EXPECT_EQ(r.IdScale(), 7);
    EXPECT_EQ(r.SalesValue(), 100.0);
    EXPECT_EQ(r.TotalWeight(), 1500.0);
    r.MoveNextTotal();
    // Scales 8 and 9 share the key 9123, and the one added last wins.
    EXPECT_EQ(r.IdScale(), 9);
    EXPECT_EQ(r.PrePackValue(), 200.0);
    r.MoveNextTotal();
    EXPECT_EQ(r.IdScale(), 0);  // the bare host number
    r.MoveNextTotal();
    EXPECT_EQ(r.IdScale(), 0);  // a scale not asked for
    // A line that matches no scale is still delivered with its values; only its id is 0. Callers
    // must allow for id 0 on a record that is not the end.
    EXPECT_EQ(r.SalesValue(), 1.0);
    r.MoveNextTotal();
    EXPECT_TRUE(r.EOFTotal());
    EXPECT_EQ(r.IdScale(), 0);
}

TEST_F(Results, ManualOperationTotalsReadThreeGroups)
{
    AnswerWith(QStringLiteral("Total.096"));
    Rq740TotalHand_96 r;
    r.NewEnquiry();
    r.ReceiveTotal();
    EXPECT_EQ(r.CodDepartment(), 3);
    EXPECT_EQ(r.WghdSaleVL(), 1500.0);
    EXPECT_EQ(r.NNoWghdReturnCN(), 0);
    r.MoveNextTotal();
    EXPECT_EQ(r.CodDepartment(), 0);
    EXPECT_EQ(r.WghdReturnWI(), 8.0);
    EXPECT_EQ(r.WghdTransCN(), 2);   // "2.5"
    EXPECT_EQ(r.WghdReturnCN(), 0);  // eleven nines
    // The second and third groups have ten fields each, numbered 1 to 10 and 11 to 20 in the
    // golden line. The first and last of each group are checked so that a wrong group offset
    // shows.
    EXPECT_EQ(r.PNoWghdSaleVL(), 1.0);
    EXPECT_EQ(r.PNoWghdReturnCN(), 10);
    EXPECT_EQ(r.NNoWghdSaleVL(), 11.0);
    EXPECT_EQ(r.NNoWghdReturnCN(), 20);
    r.MoveNextTotal();
    EXPECT_TRUE(r.EOFTotal());
    EXPECT_EQ(r.WghdSaleVL(), 0.0);
}

TEST_F(Results, CarcassDatesAreJoinedAsRead)
{
    AnswerWith(QStringLiteral("Total.107"));
    Rq740CarcassTot_107 r;
    EXPECT_EQ(r.CarcassNumber(), QString());
    r.NewEnquiry(0, QStringLiteral("05/03/2003 09:07:30"));
    r.AddDept(5);
    r.ReceiveTotal();
    EXPECT_EQ(r.CodReparto(), 5);
    EXPECT_EQ(r.CarcassNumber(), QStringLiteral("C-123"));
    EXPECT_EQ(r.TotalWeight(), 2.5);
    EXPECT_EQ(r.TransactionCount(), 2);
    // Day, month, year, hour and minute are joined without padding, hence "9:5" and not "09:05".
    // Code that parses this text must accept single digits.
    EXPECT_EQ(r.LastPackDate(), QStringLiteral("7/3/2003 9:5"));
    EXPECT_EQ(r.PreWeightModeWeight(), 100);
    EXPECT_EQ(r.WeightLimit(), 200);
    EXPECT_EQ(r.ExpiryDate(), QStringLiteral("31/12/2003"));

    // An empty day: the present time (a fixed format), and no expiry date.
    const QRegularExpression now(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)"));
    r.MoveNextTotal();
    EXPECT_EQ(r.CodReparto(), 900);
    // The present time can't be compared with a fixed value, so only its shape is checked. This
    // form is padded and has seconds, unlike the dates joined from the file.
    EXPECT_TRUE(now.match(r.LastPackDate()).hasMatch()) << r.LastPackDate().toStdString();
    EXPECT_EQ(r.ExpiryDate(), QStringLiteral("01/01/2000"));
    r.MoveNextTotal();  // the line ends after field 7
    EXPECT_TRUE(now.match(r.LastPackDate()).hasMatch());
    EXPECT_EQ(r.ExpiryDate(), QStringLiteral("01/01/2000"));
    r.MoveNextTotal();
    EXPECT_TRUE(r.EOFTotal());
    // At the end of the file the date is a fixed text, not the present time that stands in for an
    // empty day. The two cases must stay apart.
    EXPECT_EQ(r.LastPackDate(), QStringLiteral("01/01/1999 00:00"));
    EXPECT_EQ(r.ExpiryDate(), QStringLiteral("01/01/2000"));
    EXPECT_EQ(r.BadLineCount(), 0);  // dates are texts; short lines are tolerated
}

TEST_F(Results, TheSearchShowsEachProductOfTheScale)
{
    AnswerWith(QStringLiteral("Search.009"));
    Rq740SearchPlu_09 r;
    r.NewEnquiry(0);
    r.AddScale(3);
    r.ReceiveTotal();
    EXPECT_EQ(r.RecordCount(), 3);  // the empty line counts
    ASSERT_FALSE(r.EOFTotal());
    EXPECT_EQ(r.CodReparto(), 0);
    EXPECT_EQ(r.CodPlu(), 123);
    EXPECT_EQ(r.ArticleNumber(), QStringLiteral("12345"));
    EXPECT_EQ(r.PluType(), 6);
    EXPECT_EQ(r.Price(), 1250.0);
    EXPECT_EQ(r.RetailPrice3(), 1400.0);
    EXPECT_EQ(r.PromoType(), 1);
    EXPECT_EQ(r.WeightBreak1(), 125.0);
    EXPECT_EQ(r.WeightBreak2(), 50.0);
    EXPECT_EQ(r.WeightFree(), 0.5);
    EXPECT_EQ(r.EAN(), QString());  // it holds a "?"
    EXPECT_EQ(r.BarCodeCnt(), 1);
    EXPECT_EQ(r.CarcassPLU(), 1);
    EXPECT_EQ(r.CodPromoTimePeriod(), 11);
    EXPECT_EQ(r.PluText1(), QStringLiteral("Prosciutto crudo"));
    EXPECT_EQ(r.PluText2(), QString());
    r.MoveNextTotal();
    ASSERT_FALSE(r.EOFTotal());  // the empty line: every field 0 or empty
    EXPECT_EQ(r.CodPlu(), 0);
    // The exception among the empty fields: the promotion type reads 1 even when the line holds
    // nothing.
    EXPECT_EQ(r.PromoType(), 1);
    r.MoveNextTotal();
    EXPECT_EQ(r.CodReparto(), 5);
    EXPECT_EQ(r.ArticleNumber(), QString());
    EXPECT_EQ(r.PluText1(), QStringLiteral("abc Parola"));
    r.MoveNextTotal();
    EXPECT_TRUE(r.EOFTotal());
    EXPECT_EQ(r.CodPlu(), 0);
    EXPECT_EQ(r.PluText1(), QString());
    // One move too many and then closing must both leave the reader at its end.
    r.MoveNextTotal();
    r.CloseTotal();
    EXPECT_TRUE(r.EOFTotal());
}

// A code is the escape character, "<", a letter and ">". The cases show more than that: blanks at
// both ends are trimmed, a ">" goes even when no code precedes it, and a code cut off before its
// ">" goes as well. "1 > 0" keeps the blanks on both sides of the lost sign, so two remain.
TEST(StripControlCodes, DropsEveryInlineCode)
{
    const QString esc(QChar(27));
    struct Case
    {
        QString cell, shown;
    };
    for (const Case &c : {Case{esc + QStringLiteral("<C>crudo"), QStringLiteral("crudo")},
                          Case{QStringLiteral("  a") + esc + QStringLiteral("<B>b>c  "), QStringLiteral("abc")},
                          Case{QStringLiteral("1 > 0"), QStringLiteral("1  0")},
                          Case{esc + QStringLiteral("<R"), QString()}})
        EXPECT_EQ(Rq740SearchPlu_09::StripControlCodes(c.cell), c.shown) << c.cell.toStdString();
}

// Three runs of one reader on the same enquiry: a good one, one without a result file, and one the
// driver reports as failed. All but the first are at EOF at once, but only the reported failure
// sets the count back to 0.
TEST_F(Results, AFailedRunDeliversNothingAndKeepsTheSearchCount)
{
    AnswerWith(QStringLiteral("Search.009"));
    Rq740SearchPlu_09 r;
    r.NewEnquiry(2);
    r.AddScale(3);
    r.ReceiveTotal();
    EXPECT_EQ(r.RecordCount(), 3);
    r.CloseTotal();
    folder.answer("OK,0\r\n");
    // The answer just prepared brings no result file, so the one from the first run has to be
    // removed by hand. Otherwise it would be read again as if it were new.
    QFile::remove(folder.path(QStringLiteral("Rec-File/Search.009")));
    r.ReceiveTotal();
    EXPECT_TRUE(r.EOFTotal());
    EXPECT_EQ(r.RecordCount(), 3);  // no result file: the count stays

    // The result file is present and readable this time. The status "ERR" alone must keep its
    // records from being delivered.
    AnswerWith(QStringLiteral("Search.009"), "ERR,1\r\nbilancia 3 non risponde\r\n");
    r.ReceiveTotal();
    EXPECT_TRUE(r.IsError());
    EXPECT_TRUE(r.EOFTotal());
    EXPECT_EQ(r.RecordCount(), 0);
}

// ------------------------------------------------------- lines not readable

struct BadLineCase
{
    // Without a line end; the test adds it.
    const char *line;
    // The text after the "file, line" prefix, in UTF-8 because the messages contain an accented
    // letter.
    const char *fault;
};

class BadLines : public ::testing::TestWithParam<BadLineCase>
{
};

TEST_P(BadLines, AreCountedWithTheFirstOneNamed)
{
    DriverFolder folder{DriverFolder::WithoutPrograms};
    // Field 2 is the department and field 7 the transaction count, 40 here. The bad lines below
    // vary this layout.
    const QByteArray good = "|78|,|5|,|1|,|10|,|20|,|30|,|40|\r\n";
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.078"),
                  good + GetParam().line + "\r\n" + good + GetParam().line + "\r\n");
    Rq740TotalDept_78 r;
    r.NewEnquiry();
    r.ReceiveTotal();
    int records = 0;
    // All four lines must come through: a fault is recorded but does not drop the record or end
    // the reading.
    for (; !r.EOFTotal(); r.MoveNextTotal())
        ++records;
    EXPECT_EQ(records, 4);  // the values are still delivered as the scales always read them
    EXPECT_EQ(r.BadLineCount(), 2);
    EXPECT_EQ(r.FirstBadLine(), QStringLiteral("Total.078, riga 2: ") + QString::fromUtf8(GetParam().fault));
}

// Some rows differ in small but telling ways. "||" is a field that is present but holds no number,
// while ",," has no readable field at all. "780" and "7" show that the record number is compared
// whole, not by its beginning. "1e400" is written correctly but exceeds a double. The rows that
// stop after four fields are faulted for field 2, not for being short.
INSTANTIATE_TEST_SUITE_P(
    Totals, BadLines,
    ::testing::Values(BadLineCase{"|78|,|5|,|1|,|10|,|2O|,|30|,|40|", "campo 5: \"2O\" non è un numero"},
                      BadLineCase{"|78|,|5|,|1|,||,|20|,|30|,|40|", "campo 4: \"\" non è un numero"},
                      BadLineCase{"|78|,|5|,|1|,|1e400|,|20|,|30|,|40|", "campo 4: \"1e400\" non è un numero"},
                      BadLineCase{"|78|,|99999999999|,|1|,|10|", "campo 2: 99999999999 fuori dall'intervallo di un intero"},
                      BadLineCase{"|12|,|5|,|1|,|10|,|20|,|30|,|40|", "record \"12\" invece di \"78\""},
                      BadLineCase{"|780|,|5|,|1|,|10|,|20|,|30|,|40|", "record \"780\" invece di \"78\""},
                      BadLineCase{"|7|,|5|,|1|,|10|,|20|,|30|,|40|", "record \"7\" invece di \"78\""},
                      BadLineCase{"|78|,,|1|,|10|", "campo 2 non leggibile"},
                      BadLineCase{"|78|,|5|,|1|,|10|,|20|,|30|,|4", "campo 7 non racchiuso tra barre"},
                      BadLineCase{"", "riga vuota"}));

// Sets the limits of a bad line: missing fields at the end, an eighth field and a bare line feed
// are all accepted. A field without its bars is counted, though its value is still read.
TEST(BadLines, AShortLineAndExtraFieldsAreTolerated)
{
    DriverFolder folder{DriverFolder::WithoutPrograms};
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.078"),
                  "|78|,|5|\r\n|78|,|5|,|1|,|10|,|20|,|30|,|40|,|50|\n|78|, 5 ,|1|\r\n");
    Rq740TotalDept_78 r;
    r.NewEnquiry();
    r.ReceiveTotal();
    EXPECT_EQ(r.CodDepartment(), 5);
    r.MoveNextTotal();
    EXPECT_EQ(r.TransactionCount(), 40.0);
    r.MoveNextTotal();
    EXPECT_EQ(r.CodDepartment(), 5);  // " 5 ": bars missing, the field is cut as ever
    EXPECT_EQ(r.BadLineCount(), 1);
    EXPECT_EQ(r.FirstBadLine(), QStringLiteral("Total.078, riga 3: campo 2 non racchiuso tra barre"));
}

// Count and text belong to one ReceiveTotal. The second call follows without CloseTotal or
// NewEnquiry, so receiving itself has to clear both.
TEST(BadLines, EachReadingCountsAfresh)
{
    DriverFolder folder{DriverFolder::WithoutPrograms};
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.078"), "|78|,|x|\r\n");
    Rq740TotalDept_78 r;
    r.NewEnquiry();
    r.ReceiveTotal();
    EXPECT_EQ(r.BadLineCount(), 1);
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.078"), "|78|,|1|\r\n");
    r.ReceiveTotal();
    EXPECT_EQ(r.BadLineCount(), 0);
    EXPECT_EQ(r.FirstBadLine(), QString());
}

} // namespace
} // namespace rq740ol
