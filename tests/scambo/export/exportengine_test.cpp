// The export engine on a small store: the files it writes byte for byte, the
// family, department and range filters, and what an export that finds no
// totals or stops on an error leaves behind.
#include "tests/scambo/export/exportfixture.h"
#include "tests/support/plantedlink.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

namespace {

using namespace ulvo::scambo;
using namespace ulvo::scambo::exporting;
using ulvo::ConfigTypeCode;

// Each test starts from the same rows, layout and run, changes one of them and calls the engine
// directly on the shared database. The result shows in the exit code, the bytes at job.path and
// the texts left in status and error.
class ExportEngineTest : public ulvo::test::ExportFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it stores the departments, networks and products that the totals
        // below refer to.
        ExportFixture::SetUp();
        // 5 March: KL 5/1, 6/7 and 9/4, T422 8/3; 4 March: KL 5/1.
        Plu("Total_Plu", "2026-03-05 18:30:05", 5, 1, 1250, 1500, 3);
        Plu("Total_Plu", "2026-03-05 18:30:05", 6, 7, 990, 2000, 2);
        Plu("Total_Plu", "2026-03-05 18:30:05", 9, 4, 45678, 120, 1);
        // It bears the same second as the KL rows, so only the family filter can keep it out.
        Plu("Total_Plu", "2026-03-05 18:30:05", 8, 3, 400, 300, 1);
        // The same product a day earlier, so only the date range can keep it out.
        Plu("Total_Plu", "2026-03-04 19:00:00", 5, 1, 300, 250, 1);
        // Position 10 belongs to no field and comes out as a space: 5/1 gives 005, 000001, a
        // space, then its text cut to twelve characters, "Prosciutto c".
        config = DemoConfig("KL", ",");
        // Department, product, text, date, value, weight, record number; the
        // last row's end ends the record.
        config.fields = {Field("CodReparto", 1, 3, "int"),  Field("DesPlu", 11, 12, "text"),
                         Field("CodPlu", 4, 6, "int"),      Field("IdData", 23, 8, "data"),
                         Field("SalesValue", 31, 8, "float"), Field("SalesWI", 39, 6, "int"),
                         Field("", 45, 3, "nrec"),          Field("SalesValue", 0, 0, "euro")};
        job.path = Path("totali.txt");
        job.family = ConfigTypeCode::KL;
        job.from = QDateTime(QDate(2026, 3, 5), QTime(0, 0, 0));
        job.to = QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59));
        job.status = [this](const QString &text) { status = text; };
        // The engine writes through this pointer, and the lambda above captures this, so job must
        // not be run once the fixture is gone.
        job.error = &error;
    }

    ExportConfig config;
    ExportRun job;
    // Holds the last text reported, as each call overwrites the one before.
    QString status;
    QString error;
};

TEST_F(ExportEngineTest, OneRecordPerProductTotalOfTheFamilyAndDay)
{
    EXPECT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    EXPECT_EQ(Read(job.path), Expected("plu_kl.txt"));
    EXPECT_EQ(status, QStringLiteral("Esportazione conclusa correttamente"));
}

TEST_F(ExportEngineTest, EveryFamilyWithAStar)
{
    job.family = ConfigTypeCode::All;
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    // Each record ends in CR LF, so the count is the number of records: three KL products and 8/3,
    // without the row of 4 March.
    EXPECT_EQ(Read(job.path).count("\r\n"), 4);
    EXPECT_TRUE(Read(job.path).contains("Arrosto"));
}

TEST_F(ExportEngineTest, LeftOutDepartmentsLeaveNoGapInTheNumbers)
{
    // The list must give department 6 in spite of the blanks, the leading zero and the empty entry
    // after the semicolon.
    job.skipDepartments = QStringLiteral(" 06 ; ");
    int max = 0;
    int last = 0;
    job.started = [&max](int n) { max = n; };
    job.progress = [&last](int n) { last = n; };
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    EXPECT_EQ(Read(job.path), Expected("plu_kl_no6.txt"));
    // Both figures count the totals read, the left-out 6/7 included, so they reach 3 while the
    // file holds only 5/1 and 9/4.
    EXPECT_EQ(max, 3);
    EXPECT_EQ(last, 3);
}

TEST_F(ExportEngineTest, AppendKeepsTheOldRecordsAndNumbersFromOne)
{
    Write(job.path, "VECCHIO\r\n");
    job.append = true;
    job.skipDepartments = QStringLiteral("6");
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    // The new part is compared with the same file as an export started anew, which proves that the
    // old record is not counted in the numbering.
    EXPECT_EQ(Read(job.path), "VECCHIO\r\n" + Expected("plu_kl_no6.txt"));
}

TEST_F(ExportEngineTest, NoTotalsLeaveTheEarlierFileAsItWas)
{
    Write(job.path, "VECCHIO\r\n");
    // A mark that any reported status would overwrite; finding it again below shows that the
    // engine reported none.
    status = QStringLiteral("prima");
    job.from = QDateTime(QDate(2026, 3, 6), QTime(0, 0, 0));
    job.to = QDateTime(QDate(2026, 3, 6), QTime(23, 59, 59));
    EXPECT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::ExportNoTotals);
    EXPECT_EQ(Read(job.path), "VECCHIO\r\n");
    EXPECT_EQ(status, QStringLiteral("prima"));
}

TEST_F(ExportEngineTest, AValueThatDoesNotFitStopsTheExportAndKeepsTheEarlierFile)
{
    Write(job.path, "VECCHIO\r\n");
    // The first two rows still fit, 12,50 in five characters and 9,90 in four, so the error comes
    // after good records and the earlier file must survive even then.
    config.fields[4].len = 5;  // 456,78 of the third row takes six
    EXPECT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::ExportPluErrors);
    EXPECT_EQ(Read(job.path), "VECCHIO\r\n");
    EXPECT_TRUE(status.startsWith(QStringLiteral("Si sono verificati degli errori, controllare "))) << status.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("riga 3"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("SalesValue"))) << error.toStdString();
}

TEST_F(ExportEngineTest, TheRangeEndsAreIncludedToTheSecond)
{
    // The row of 4 March is stamped 19:00:00, before this instant if milliseconds counted; it must
    // be exported, so they are dropped from the start of the range.
    job.from = QDateTime(QDate(2026, 3, 4), QTime(19, 0, 0, 999));
    job.to = QDateTime(QDate(2026, 3, 5), QTime(18, 30, 5, 500));
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    EXPECT_EQ(Read(job.path).count("\r\n"), 4);
}

TEST_F(ExportEngineTest, SubtotalsIgnoreTheRange)
{
    // SubPlu stamps both rows 7 March, outside the range of the run. The family still counts: 0 is
    // KL and 1 is T422, so 8/3 stays out.
    SubPlu(0, 5, 1, 100, 10, 1);
    SubPlu(1, 8, 3, 200, 20, 1);
    job.mode = TotalsMode::Subtotals;
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    // After the text come the date 20260307, 100 cents as 00001,00, 10 grams as 000010 and the
    // record number 001.
    EXPECT_EQ(Read(job.path), QByteArray("005000001 Prosciutto c2026030700001,00000010001\r\n"));
}

TEST_F(ExportEngineTest, CarcassTotals)
{
    run(QStringLiteral("INSERT INTO Total_Carcassa (IdData, CarcassNumber, TotalValue, TotalWeight, TotalItem, "
                       "TransactionCount, ExpiryDate, CodGroupScale) VALUES "
                       "('2026-03-05 18:30:05', 'IT123', 12345, 1500, 3, 3, NULL, 0), "
                       "('2026-03-05 18:30:05', 'IT999', 100, 200, 1, 1, NULL, 1)"));
    config.kind = kCarcasses;
    config.fields = {Field("CarcassNumber", 1, 6, "text"), Field("TotalValue", 7, 8, "float"),
                     Field("TotalWeight", 15, 7, "float"), Field("ExpiryDate", 22, 8, "data"),
                     Field("TotalValue", 30, 6, "euro"),   Field("", 36, 2, "nrec")};
    job.skipDepartments = QStringLiteral("5");  // no effect on carcasses
    ASSERT_EQ(ExportCarcassTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    // 12345 cents give 00123,45 and 1500 grams 0001,50; the NULL date leaves eight blanks, the
    // euro field gives the bare cents 012345, and the nrec field stays blank for carcasses. IT999
    // is of family 1 and left out.
    EXPECT_EQ(Read(job.path), QByteArray("IT123 00123,450001,50        012345  \r\n"));

    // 123,45 takes six characters. The file of the first export now plays the earlier file that
    // the failed one must leave alone.
    config.fields[1].len = 5;
    EXPECT_EQ(ExportCarcassTotals(ulvo::shared().gDatabase, config, job), ExitCode::ExportCarcassErrors);
    EXPECT_EQ(Read(job.path), QByteArray("IT123 00123,450001,50        012345  \r\n"));
}

TEST_F(ExportEngineTest, ATextTheFileCannotHoldStopsTheExport)
{
    // The check mark has no code in cp1252 and stands third in the text, well inside the twelve
    // characters exported.
    run(QStringLiteral("UPDATE Plu SET DesPlu = 'Pr✓sciutto' WHERE CodPlu = 1"));
    EXPECT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::ExportPluErrors);
    EXPECT_FALSE(QFile::exists(job.path));
}

// A link planted under the export file, to a file outside: the outside file
// keeps its bytes, whether the export starts anew or adds to the file (a
// link's target is never taken for an earlier export), and the name holds
// the export alone, a file of its own.
TEST_F(ExportEngineTest, TheExportReplacesALinkPlantedUnderItsName)
{
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "aggiunta" : "nuovo");
        const ::test::PlantedLink link(job.path, Path("privato.txt"));
        job.append = append;
        ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
        link.expectReplaced();
        // The same bytes are expected with append, so nothing of the link's target may come before
        // the records.
        EXPECT_EQ(Read(job.path), Expected("plu_kl.txt"));
    }
}

// Under umask 000 the export is no wider than 0644, also over a wider file.
TEST_F(ExportEngineTest, TheExportIsNoWiderThanReadableByAllWrittenByItsOwner)
{
    Write(job.path, "VECCHIO\r\n");
    // In Qt's flags 0x7777 grants read, write and execute to owner, user, group and others.
    ASSERT_TRUE(QFile::setPermissions(job.path, QFileDevice::Permissions(0x7777)));
    // The umask belongs to the whole process, so it is put back before the ASSERT below, which
    // could leave the test early.
    const mode_t previous = ::umask(0);
    const int code = ExportPluTotals(ulvo::shared().gDatabase, config, job);
    ::umask(previous);
    ASSERT_EQ(code, ExitCode::Success);
    EXPECT_EQ(::test::permissions(job.path), mode_t(0644));
}

} // namespace
