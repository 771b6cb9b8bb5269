// The reader frame, against a stand-in driver script that answers with a
// given status and result file.
#include "driverfolder.h"
#include "tests/support/pipeguard.h"

#include "rq740ol/totalreader.h"

#include <gtest/gtest.h>

#include <QFile>

#include <utility>
#include <vector>

namespace rq740ol {
namespace {

using test::DriverFolder;

// Reads records |49|,|id|,|value| from "Total.049".
class DiscountReader : public TotalReader
{
public:
    DiscountReader()
        : TotalReader(QStringLiteral("49"), QStringLiteral("Totalcom.049"), QStringLiteral("Total.049"))
    {
    }
    void Enquire(int department)
    {
        NewEnquiry(900);
        AddRequest({QString::number(department), QStringLiteral("0")});
        ReceiveTotal();
    }
    qint32 Id() const { return m_id; }
    double Value() const { return m_value; }

protected:
    void ResetValues() override
    {
        m_id = 0;
        m_value = 0;
    }
    void ReadValues(ResultFields &fields) override
    {
        fields.Code(m_id);
        fields.Number(m_value);
    }

private:
    qint32 m_id = -1;
    double m_value = -1;
};

class TotalReaderTest : public ::testing::Test
{
protected:
    // The driver: writes the status and, when given, the result file.
    void Answer(const QByteArray &status, const QByteArray &result)
    {
        if (result.isNull())
            folder.answer(status);
        else
            folder.answer(status, QStringLiteral("Rec-File/Total.049"), result);
    }

    DriverFolder folder{DriverFolder::WithoutPrograms};
};

TEST_F(TotalReaderTest, ReadsEveryRecordAndThenReportsTheEnd)
{
    Answer("OK,0\r\n", "|49|,|3|,|1000|\r\n|49|,|x|\n\r\n");
    DiscountReader reader;
    reader.Enquire(0);

    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")),
              "Com-File\\Totalcom.049 Rec-File\\Total.049 APPEND\r\nCSV LEADING CMDinHEADER 1 2\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Totalcom.049")), "|49|,|900|\r\n|0|,|0|\r\n");
    EXPECT_FALSE(reader.IsError());
    ASSERT_FALSE(reader.EOFTotal());
    EXPECT_EQ(reader.Id(), 3);
    EXPECT_EQ(reader.Value(), 1000.0);
    reader.MoveNextTotal();
    ASSERT_FALSE(reader.EOFTotal());
    EXPECT_EQ(reader.Id(), 0);  // "x" and the missing value read as 0
    EXPECT_EQ(reader.Value(), 0.0);
    reader.MoveNextTotal();
    ASSERT_FALSE(reader.EOFTotal());  // the empty line is a record of reset values
    reader.MoveNextTotal();
    EXPECT_TRUE(reader.EOFTotal());
    reader.MoveNextTotal();
    EXPECT_TRUE(reader.EOFTotal());
    reader.CloseTotal();
}

// The result file is read in large pieces: lines cut by a piece, a line
// longer than a piece, LF alone and a last line without its end read whole.
TEST_F(TotalReaderTest, LinesCutByTheReadsOrLongerThanThemAreReadWhole)
{
    QByteArray result;
    for (int id = 1; id <= 6000; ++id) {
        result += "|49|,|" + QByteArray::number(id) + "|,|" + QByteArray::number(id * 2) + "|"
            + (id % 2 ? "\r\n" : "\n");
        if (id == 3000)  // fields past the record's are ignored
            result += "|49|,|9999|,|7|,|" + QByteArray(200000, 'x') + "|\r\n";
    }
    result += "|49|,|6001|,|5|";
    Answer("OK,0\r\n", result);
    DiscountReader reader;
    reader.Enquire(0);
    int records = 0;
    qint64 ids = 0;
    for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
        ++records;
        ids += reader.Id();
        if (reader.Id() == 9999) {
            EXPECT_EQ(reader.Value(), 7.0);
        }
    }
    EXPECT_EQ(records, 6002);
    EXPECT_EQ(ids, 6000LL * 6001 / 2 + 9999 + 6001);
    EXPECT_EQ(reader.Value(), 0.0);  // reset at the end
    EXPECT_EQ(reader.BadLineCount(), 0) << reader.FirstBadLine().toStdString();
    reader.CloseTotal();
}

TEST_F(TotalReaderTest, AFailedRunLeavesNoRecords)
{
    Answer("ERR,1\r\nbilancia 3 non risponde\r\n", "|49|,|3|,|1000|\r\n");
    DiscountReader reader;
    reader.Enquire(3);
    EXPECT_TRUE(reader.IsError());
    EXPECT_TRUE(reader.EOFTotal());
    EXPECT_EQ(reader.MessageLog(), QStringLiteral("bilancia 3 non risponde\r\n"));
    EXPECT_EQ(folder.read(QStringLiteral("Rec-File/Total.049")), "");
}

TEST_F(TotalReaderTest, NoResultFileMeansNoRecords)
{
    folder.write(QStringLiteral("Rec-File/Total.049"), "|49|,|1|,|1|\r\n");
    Answer("OK,0\r\n", QByteArray());
    DiscountReader reader;
    reader.Enquire(3);
    EXPECT_FALSE(reader.IsError());
    EXPECT_TRUE(reader.EOFTotal());  // the old file was emptied before the run

    QFile::remove(folder.path(QStringLiteral("Rec-File/Total.049")));
    DiscountReader none;
    none.Enquire(3);
    EXPECT_TRUE(none.EOFTotal());
    EXPECT_FALSE(folder.exists(QStringLiteral("Rec-File/Total.049")));
}

// A line longer than any record (the bound, a mebibyte) is passed over
// unread: a bad line with reset values, the lines around it read as usual.
TEST_F(TotalReaderTest, ALineLongerThanAnyRecordIsABadLineNeverKeptWhole)
{
    const QByteArray longLine = "|49|,|5|,|7|,|" + QByteArray(Rq740olMain::kMaxResultLineBytes, 'x') + "|\r\n";
    Answer("OK,0\r\n", "|49|,|3|,|1000|\r\n" + longLine + "|49|,|4|,|2000|\r\n");
    DiscountReader reader;
    reader.Enquire(0);
    std::vector<std::pair<qint32, double>> records;
    for (; !reader.EOFTotal(); reader.MoveNextTotal())
        records.emplace_back(reader.Id(), reader.Value());
    EXPECT_EQ(records, (std::vector<std::pair<qint32, double>>{{3, 1000.0}, {0, 0.0}, {4, 2000.0}}));
    EXPECT_EQ(reader.BadLineCount(), 1);
    EXPECT_EQ(reader.FirstBadLine(),
              QStringLiteral("Total.049, riga 2: riga più lunga di %1 byte").arg(Rq740olMain::kMaxResultLineBytes));
    EXPECT_EQ(reader.UntrustedLineCount(), 1);
    reader.CloseTotal();
}

// A reader told to stop at the first line a closing cannot trust ends there,
// whatever follows: of a file of one record and then a hundred thousand
// blank lines, it delivers the record, counts one bad line, the one after
// it, and reads no other (each would count); the driver is free at once. A
// bad first line ends the reading as soon as the reader is told.
TEST_F(TotalReaderTest, StoppedAtTheFirstUntrustedLineItReadsNoFurther)
{
    const QByteArray blanks = QByteArray("\r\n").repeated(100000);
    Answer("OK,0\r\n", "|49|,|3|,|1000|\r\n" + blanks + "|49|,|4|,|2000|\r\n");
    DiscountReader reader;
    reader.Enquire(0);
    reader.StopAtUntrustedLine();
    std::vector<std::pair<qint32, double>> records;
    for (; !reader.EOFTotal(); reader.MoveNextTotal())
        records.emplace_back(reader.Id(), reader.Value());
    EXPECT_EQ(records, (std::vector<std::pair<qint32, double>>{{3, 1000.0}}));
    EXPECT_EQ(reader.UntrustedLineCount(), 1);
    EXPECT_EQ(reader.BadLineCount(), 1);
    EXPECT_EQ(reader.FirstUntrustedLine(), QStringLiteral("Total.049, riga 2: riga vuota"));
    // The reading ended: another enquiry gets the driver without a CloseTotal.
    Answer("OK,0\r\n", blanks + "|49|,|4|,|2000|\r\n");
    DiscountReader next;
    next.Enquire(0);
    next.StopAtUntrustedLine();
    EXPECT_TRUE(next.EOFTotal());
    EXPECT_EQ(next.Id(), 0);
    EXPECT_EQ(next.UntrustedLineCount(), 1);
    EXPECT_EQ(next.FirstUntrustedLine(), QStringLiteral("Total.049, riga 1: riga vuota"));
    next.CloseTotal();
    reader.CloseTotal();
}

// A result file or a status that is a pipe, or a result file larger than
// any reading leaves (a sparse file past kMaxResultBytes), left by the
// driver once it ended, is refused at once: the reading fails naming it,
// the driver is free again and nothing was read into memory.
TEST_F(TotalReaderTest, AResultFileThatIsAPipeOrOverTheBoundIsRefusedAtOnce)
{
    const QString result = folder.path(QStringLiteral("Rec-File/Total.049"));
    const QString status = folder.path(QStringLiteral("Status.Log"));
    struct Driver
    {
        const char *what;
        QByteArray leaves; // after the status answer
        QString named;
    };
    const std::vector<Driver> drivers{
        {"pipe", "mkfifo Rec-File/Total.049\n", result},
        {"over the bound", "truncate -s " + QByteArray::number(Rq740olMain::kMaxResultBytes + 1) + " Rec-File/Total.049\n",
         result},
        {"status as a pipe", "rm -f Status.Log\nmkfifo Status.Log\n", status},
    };
    for (const Driver &driver : drivers) {
        const char *what = driver.what;
        const QString &named = driver.named;
        folder.write(QStringLiteral("status.answer"), "OK,0\r\n");
        folder.replaceDriver("#!/bin/sh\ncp status.answer Status.Log\n" + driver.leaves);
        QString refusal;
        EXPECT_TRUE(::test::EndsWithoutWaiting(named, [&] {
            DiscountReader reader;
            try {
                reader.Enquire(0);
                ADD_FAILURE() << what << ": read as records";
            } catch (const Error &e) {
                refusal = e.message();
            }
        })) << what;
        EXPECT_TRUE(refusal.contains(named)) << what << ": " << refusal.toStdString();
        // The driver is free: another reading runs.
        Answer("OK,0\r\n", "|49|,|3|,|1000|\r\n");
        DiscountReader next;
        next.Enquire(0);
        EXPECT_EQ(next.Id(), 3) << what;
        next.CloseTotal();
    }
}

} // namespace
} // namespace rq740ol
