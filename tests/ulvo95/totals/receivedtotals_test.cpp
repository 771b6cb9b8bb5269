// The readers into the received-totals tables, on total files the test
// writes: every value bound with its type into its column, the sums each
// family makes, texts kept as read, and what a failed reading leaves.
#include "tests/rq740ol/driverfolder.h"
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/core/dbfixture.h"

#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/totals/receivedtotals.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>
#include <vector>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

const QString kStamp = QStringLiteral("05/03/2026 20:15:00");

// Department 5, product 7: Z normal 100/2, override 10/1, 3 sales, second
// 20/4, third 30/5; X normal 40/11, 12 sales, X override 50/13.
const QByteArray kPluLine = "|12|,|5|,|7|,|100|,|2|,|10|,|1|,|3|,|1|,|0|,|20|,|4|,|30|,|5|,|0|,|0|,|6|,|7|,|8|,|9|,"
                            "|40|,|11|,|12|,|0|,|50|,|13|\r\n";

class ReceivedTotalsTest : public test::SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        Notifier::install(&notifier);
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        SharedDbTest::TearDown();
    }
    static QVariantList Row(const QString &sql)
    {
        QSqlQuery q = db().execSql(sql);
        QVariantList values;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                values.append(q.value(i));
        }
        return values;
    }

    rq740ol::test::DriverFolder folder{rq740ol::test::DriverFolder::WithoutPrograms};
    ulvotest::RecordingNotifier notifier;
};

struct PluCase
{
    const char *name;
    rq740ol::ScaleFamily family;
    QVariantList expected;  // NormalValue, NormalWI, TransactionCount, SalesValue, SalesWI
};

class PluRowTest : public ReceivedTotalsTest, public ::testing::WithParamInterface<PluCase>
{
};

TEST_P(PluRowTest, TakesTheFamilysBlockAndSums)
{
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.012"), kPluLine);
    EXPECT_TRUE(Products(db(), GetParam().family, kStamp));
    EXPECT_EQ(Row(QStringLiteral("SELECT NormalValue, NormalWI, TransactionCount, SalesValue, SalesWI FROM "
                                 "Total_Plu_Sub")),
              GetParam().expected);
    EXPECT_EQ(Row(QStringLiteral("SELECT IdData, CodReparto, CodPlu, BCodCustomer, ZSecondValue, Spare1, "
                                 "typeof(CodPlu), typeof(NormalValue) FROM Total_Plu_Sub")),
              (QVariantList{QStringLiteral("2026-03-05 20:15:00"), 5, 7, 0, 20.0, 0.0, QStringLiteral("integer"),
                            QStringLiteral("real")}));
}

INSTANTIATE_TEST_SUITE_P(
    Families, PluRowTest,
    ::testing::Values(PluCase{"KL", rq740ol::ScaleFamily::KL, {100.0, 2.0, 3, 160.0, 12.0}},
                      PluCase{"VELDRA", rq740ol::ScaleFamily::VELDRA, {40.0, 11.0, 12, 90.0, 24.0}}),
    [](const ::testing::TestParamInfo<PluCase> &p) { return std::string(p.param.name); });

TEST_F(ReceivedTotalsTest, ACarcassNumberWithAQuoteIsStoredAsRead)
{
    run(QStringLiteral("INSERT INTO Reparto (CodReparto, fCarcassa) VALUES (5, 1)"));
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.107"),
                  "|107|,|5|,|O'Neil|,|1000|,|2.5|,|3|,|2|,|7|,|3|,|2003|,|9|,|5|,|100|,|200|,|31|,|12|,|2003|\r\n");
    EXPECT_TRUE(Carcasses(db(), rq740ol::ScaleFamily::KL, kStamp));
    EXPECT_EQ(Row(QStringLiteral("SELECT CarcassNumber, TotalValue, TransactionCount FROM Total_Carcassa_Sub")),
              (QVariantList{QStringLiteral("O'Neil"), 1000.0, 2}));
}

struct FailedCase
{
    const char *name;
    QByteArray status;
    QByteArray result;
    const char *logged;  // in the reading's log messages
    bool written = true; // the driver writes the result file
};

class FailedReadingTest : public ReceivedTotalsTest, public ::testing::WithParamInterface<FailedCase>
{
};

TEST_P(FailedReadingTest, EmptiesTheTableLogsAndReturnsFalse)
{
    run(QStringLiteral("INSERT INTO Total_Reparto_Sub (IdData, CodDepartment) VALUES ('ieri', 1)"));
    // A result file of an earlier run must not pass for this one's.
    folder.write(QStringLiteral("Rec-File/Total.078"), "|78|,|6|,|1|,|10|,|20|,|30|,|40|\r\n");
    folder.answer(GetParam().status, GetParam().written ? QStringLiteral("Rec-File/Total.078") : QString(),
                  GetParam().result);
    EXPECT_FALSE(Departments(db(), rq740ol::ScaleFamily::KL, kStamp, 1));
    QSqlQuery log = db().execSql(QStringLiteral("SELECT group_concat(Message, '') FROM ErrorLog "
                                                "WHERE Error <> 0 AND Command = 'RICEZIONE TOTALI REPARTO KL'"));
    ASSERT_TRUE(log.next());
    EXPECT_TRUE(log.value(0).toString().contains(QString::fromUtf8(GetParam().logged))) << log.value(0).toString().toStdString();
    if (GetParam().result.isEmpty()) {
        EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM Total_Reparto_Sub")), QVariantList{0});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedReadingTest,
    ::testing::Values(FailedCase{"DriverError", "ERR,1\r\nBilancia 3 non risponde\r\n", {}, "Bilancia 3 non risponde"},
                      // The reading stops at the first line it cannot trust, the one named.
                      FailedCase{"UnreadableLine", "OK,0\r\n", "|78|,|5|,|1|,|10|\r\n|78|,|x|\r\n",
                                 "totali non leggibili: Total.078, riga 1: riga corta: manca il campo 5"},
                      FailedCase{"ShortLine", "OK,0\r\n", "|78|,|5|,|1|,|10|,|20|,|30|,|40|\r\n|78|,|6|,|1|,|10|\r\n",
                                 "riga 2: riga corta: manca il campo 5"},
                      FailedCase{"LongLine", "OK,0\r\n", "|78|,|5|,|1|,|10|,|20|,|30|,|40|,|50|\r\n",
                                 "riga 1: riga lunga"},
                      FailedCase{"TwentyDigits", "OK,0\r\n", "|78|,|5|,|1|,|99999999999999999999|,|20|,|30|,|40|\r\n",
                                 "campo 4: 1e+20 oltre la capacità di un totale"},
                      FailedCase{"Exponent", "OK,0\r\n", "|78|,|5|,|1|,|10|,|20|,|1e300|,|40|\r\n",
                                 "campo 6: 1e+300 oltre la capacità di un totale"},
                      FailedCase{"KeyReadTwice", "OK,0\r\n",
                                 "|78|,|5|,|1|,|10|,|20|,|30|,|40|\r\n|78|,|5|,|1|,|10|,|20|,|30|,|40|\r\n",
                                 "Totali letti due volte per CodDepartment 5"},
                      FailedCase{"NoResultFile", "OK,0\r\n", {}, "il driver non ha scritto il file dei risultati", false}),
    [](const ::testing::TestParamInfo<FailedCase> &p) { return std::string(p.param.name); });

// Two products each read twice: the first line that repeats an earlier one
// is named, not the smallest key repeated.
TEST_F(ReceivedTotalsTest, TheFirstProductReadAgainIsNamed)
{
    auto line = [](int plu) {
        return "|12|,|5|,|" + QByteArray::number(plu)
            + "|,|100|,|2|,|10|,|1|,|3|,|1|,|0|,|20|,|4|,|30|,|5|,|0|,|0|,|6|,|7|,|8|,|9|,|40|,|11|,|12|,|0|,|50|,|13|\r\n";
    };
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.012"), line(9) + line(3) + line(9) + line(3));
    EXPECT_FALSE(Products(db(), rq740ol::ScaleFamily::KL, kStamp));
    QSqlQuery log = db().execSql(QStringLiteral("SELECT group_concat(Message, '') FROM ErrorLog WHERE Error <> 0"));
    ASSERT_TRUE(log.next());
    EXPECT_TRUE(log.value(0).toString().contains(
        QStringLiteral("Totali letti due volte per CodReparto 5, CodPlu 9, BCodCustomer 0")))
        << log.value(0).toString().toStdString();
}

// The keys of a reading, each a department and a code, in reading order:
// the row named is the first that repeats an earlier key, whatever the
// keys' order and however often each repeats, and whatever the size of the
// codes (a code too large or negative to be kept packed, from the first row
// or after many).
TEST(FirstReadTwiceTest, NamesTheFirstRowThatRepeatsAKey)
{
    struct Case
    {
        std::vector<std::pair<int, int>> read;
        const char *named;
    };
    const Case cases[] = {
        {{}, ""},
        {{{5, 1}}, ""},
        {{{5, 1}, {6, 1}, {5, 2}}, ""},
        {{{5, 1}, {5, 1}}, "CodReparto 5, CodPlu 1"},
        {{{5, 9}, {5, 3}, {5, 3}, {5, 9}}, "CodReparto 5, CodPlu 3"},
        {{{7, 2}, {5, 1}, {7, 2}, {5, 1}, {7, 2}}, "CodReparto 7, CodPlu 2"},
        {{{5, 1}, {6, 4}, {6, 4}, {5, 1}, {5, 1}}, "CodReparto 6, CodPlu 4"},
        {{{9, 9}, {1, 1}, {2, 2}, {3, 3}, {1, 1}, {9, 9}}, "CodReparto 1, CodPlu 1"},
        {{{5, 2097151}, {5, 2097151}}, "CodReparto 5, CodPlu 2097151"},
        {{{0, 2097152}, {1, 0}, {5, 2097152}}, ""},
        {{{5, 3000000}, {5, 1}, {5, 3000000}}, "CodReparto 5, CodPlu 3000000"},
        {{{5, 1}, {6, 2}, {-1, 7}, {6, 2}, {5, 1}}, "CodReparto 6, CodPlu 2"},
        {{{5, 1}, {2147483647, 1}, {-1, 1}, {5, 2}}, ""},
        {{{-1, 1}, {-1, 2}, {-1, 1}}, "CodReparto -1, CodPlu 1"},
    };
    for (const Case &c : cases) {
        ReadKeys keys;
        for (const auto &[department, plu] : c.read)
            keys.add(Key{department, plu, 0});
        EXPECT_EQ(keys.firstReadTwice({QStringLiteral("CodReparto"), QStringLiteral("CodPlu")}),
                  QString::fromLatin1(c.named))
            << c.named;
    }
}

// ---- What the reading checks take of the product rows --------------------------

// A KL product line: department, code, Z normal value and weight, sales
// count, then the rest of kPluLine.
QByteArray ProductLine(int plu, const char *normalWeight, const char *sales, const char *normalValue = "100")
{
    return "|12|,|5|,|" + QByteArray::number(plu) + "|,|" + normalValue + "|,|" + normalWeight + "|,|10|,|1|,|" + sales
        + "|,|1|,|0|,|20|,|4|,|30|,|5|,|0|,|0|,|6|,|7|,|8|,|9|,|40|,|11|,|12|,|0|,|50|,|13|\r\n";
}

struct FiguresCase
{
    const char *name;
    QByteArray lines;
    // The sum of SalesValue (normal + second 20 + third 30 + override 10),
    // its largest, with the override values 10, the largest count.
    double products, topProduct, sold, topCount;
    QString beyond;  // "plu department quantity transactions", or empty
};

class ProductFiguresTest : public ReceivedTotalsTest, public ::testing::WithParamInterface<FiguresCase>
{
protected:
    static QString Figures(const ProductFigures &f)
    {
        QString text = QStringLiteral("%1 %2 %3 %4").arg(f.products).arg(f.topProduct).arg(f.sold).arg(f.topCount);
        if (f.beyond)
            text += QStringLiteral(" / %1 %2 %3 %4")
                        .arg(f.beyond->plu, f.beyond->department)
                        .arg(f.beyond->quantity, 0, 'f', 0)
                        .arg(f.beyond->transactions);
        return text;
    }
    static QString Expected(const FiguresCase &c)
    {
        QString text = QStringLiteral("%1 %2 %3 %4").arg(c.products).arg(c.topProduct).arg(c.sold).arg(c.topCount);
        if (!c.beyond.isEmpty())
            text += QStringLiteral(" / ") + c.beyond;
        return text;
    }
};

// The figures are the same whether the checks take them as the reading
// noted them or read them from the table.
TEST_P(ProductFiguresTest, AsNotedByTheReadingAndAsReadFromTheTable)
{
    const FiguresCase &c = GetParam();
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.012"), c.lines);
    EXPECT_TRUE(Products(db(), rq740ol::ScaleFamily::KL, kStamp));
    EXPECT_EQ(Figures(productFigures(db())), Expected(c)) << "as noted";
    EXPECT_EQ(Figures(productFigures(db())), Expected(c)) << "as read";
}

// A weight of 11 digits in 3 sales (and 8 by the piece) is more than 8
// transactions can weigh: SalesWI = 4 + weight + 5 + 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductFiguresTest,
    ::testing::Values(
        FiguresCase{"OneProduct", ProductLine(7, "2", "3"), 160, 160, 170, 3, {}},
        FiguresCase{"ReturnsCountBySize", ProductLine(7, "2", "3") + ProductLine(8, "-2", "-9", "-300"), -80, 160,
                    -60, 9, {}},
        FiguresCase{"TheHeaviestBeyondIsNamed",
                    ProductLine(7, "99999999999", "3") + ProductLine(9, "399999999999", "3") + ProductLine(4, "2", "3"),
                    480, 160, 510, 3, QStringLiteral("9 5 400000000009 8")}),
    [](const ::testing::TestParamInfo<FiguresCase> &p) { return std::string(p.param.name); });

// What the reading noted no longer stands once the table is written or the
// rows are rolled back: the checks read the table as it is.
TEST_F(ReceivedTotalsTest, ProductFiguresFollowTheTableWrittenOrRolledBackAfterTheReading)
{
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.012"), ProductLine(7, "2", "3"));
    EXPECT_TRUE(Products(db(), rq740ol::ScaleFamily::KL, kStamp));
    run(QStringLiteral("UPDATE Total_Plu_Sub SET NormalWI = 99999999999, SalesValue = 1000"));
    ProductFigures f = productFigures(db());
    EXPECT_EQ(f.products, 1000.0);
    ASSERT_TRUE(f.beyond);
    EXPECT_EQ(f.beyond->quantity, 99999999999.0);

    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.012"), ProductLine(7, "2", "3"));
    EXPECT_TRUE(Products(db(), rq740ol::ScaleFamily::KL, kStamp));
    run(QStringLiteral("DELETE FROM Total_Plu_Sub"));
    EXPECT_EQ(productFigures(db()).products, 0.0) << "emptied whole";

    {
        DbTransaction transaction(db());
        folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.012"), ProductLine(7, "2", "3"));
        EXPECT_TRUE(Products(db(), rq740ol::ScaleFamily::KL, kStamp));
    }
    EXPECT_EQ(productFigures(db()).products, 0.0) << "rolled back";
}

// A driver that writes an empty result file read nothing: no totals, no fault.
TEST_F(ReceivedTotalsTest, AnEmptyResultFileIsAReadingWithoutTotals)
{
    folder.write(QStringLiteral("Rec-File/Total.078"), "|78|,|6|,|1|,|10|,|20|,|30|,|40|\r\n");
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.078"), "");
    EXPECT_TRUE(Departments(db(), rq740ol::ScaleFamily::KL, kStamp, 1));
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM Total_Reparto_Sub")), QVariantList{0});
}

} // namespace
