// The readers into the received-totals tables, on total files the test
// writes: every value bound with its type into its column, the sums each
// family makes, texts kept as read, and what a failed reading leaves.
#include "tests/rq740ol/driverfolder.h"
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/core/dbfixture.h"

#include "ulvo95/core/notifier.h"
#include "ulvo95/totals/receivedtotals.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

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
                                                "WHERE Error <> 0 AND Command = 'RICEZIONE TOTALI REPARTO '"));
    ASSERT_TRUE(log.next());
    EXPECT_TRUE(log.value(0).toString().contains(QString::fromUtf8(GetParam().logged))) << log.value(0).toString().toStdString();
    if (GetParam().result.isEmpty()) {
        EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM Total_Reparto_Sub")), QVariantList{0});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedReadingTest,
    ::testing::Values(FailedCase{"DriverError", "ERR,1\r\nBilancia 3 non risponde\r\n", {}, "Bilancia 3 non risponde"},
                      FailedCase{"UnreadableLine", "OK,0\r\n", "|78|,|5|,|1|,|10|\r\n|78|,|x|\r\n",
                                 "righe dei totali non leggibili"},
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

// A driver that writes an empty result file read nothing: no totals, no fault.
TEST_F(ReceivedTotalsTest, AnEmptyResultFileIsAReadingWithoutTotals)
{
    folder.write(QStringLiteral("Rec-File/Total.078"), "|78|,|6|,|1|,|10|,|20|,|30|,|40|\r\n");
    folder.answer("OK,0\r\n", QStringLiteral("Rec-File/Total.078"), "");
    EXPECT_TRUE(Departments(db(), rq740ol::ScaleFamily::KL, kStamp, 1));
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM Total_Reparto_Sub")), QVariantList{0});
}

} // namespace
