// The driver list "drivers.def" and its merge into table Services.
#include "dbfixture.h"

#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvomain.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <vector>

namespace ulvo::test {
namespace {

// The file is opened without text mode, so the bytes reach the disk as given and a "\r\n" in a
// case stays "\r\n". It is closed when file goes out of scope, before the reader opens it. A
// failed ASSERT_TRUE leaves only this helper; the calling test is marked failed but runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// family, model name, keyword, flag
using Row = std::vector<QString>;

// The table also holds unused rows, which are told by their empty family. Dropping them lets the
// tests compare only what was read, in table order, without knowing how many rows the table has.
std::vector<Row> filledRows(const DriverList &table)
{
    std::vector<Row> rows;
    for (const DriverListRow &r : table) {
        if (!r.family.isEmpty())
            rows.push_back({r.family, r.modelName, r.keyword, r.flag});
    }
    return rows;
}

TEST(TabToSpaceTest, EveryTabBecomesOneBlank)
{
    // Tabs are replaced one for one: the two between A and B give two blanks, and the blank
    // already at the end stays. Nothing is merged or trimmed.
    EXPECT_EQ(UlvoMain::TabToSpace(QStringLiteral("\tA\t\tB ")), QStringLiteral(" A  B "));
}

struct ReadCase
{
    const char *name;
    const char *content;
    std::vector<Row> rows;
};

class ReadDriversDefTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadDriversDefTest, FillsTheRowsOfKnownKeywords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drivers.def"));
    writeFile(path, GetParam().content);
    DriverList table;
    UlvoMain::ReadDriversDef(path, table);
    EXPECT_EQ(filledRows(table), GetParam().rows);
}

const Row kKl{"0", "KL-1", "NRX314", "1"};
const Row kVeldra{"2", "R-1", "VEL", "1"};

// A known keyword sets family and flag: NRX314 gives 0 and 1, NRT422 gives 1 and 0, VEL gives 2
// and 1, in either case of letters. An unknown keyword skips just its own line, so R-1 after
// NRQ999 is still read. A line of fewer than three words ends the whole reading, so R-2 after "R-1
// VEL" is lost although it is well formed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDriversDefTest,
    ::testing::Values(
        ReadCase{"families", "# models\n\nKL-1\tNRX314 a\nT-1 NRT422 b c\nR-1 VEL c\n",
                 {kKl, {"1", "T-1", "NRT422", "0"}, kVeldra}},
        ReadCase{"lower_case_keyword", "r-2 vel x\n", {{"2", "r-2", "vel", "1"}}},
        ReadCase{"blanks_and_crlf", "  KL-1    NRX314   a  \r\nR-1\t\tVEL\tc\r\n", {kKl, kVeldra}},
        ReadCase{"unknown_keyword_skipped", "X-1 NRQ999 a\nR-1 VEL c\n", {kVeldra}},
        ReadCase{"two_words_end_the_reading", "KL-1 NRX314 a\nR-1 VEL\nR-2 VEL c\n", {kKl}},
        ReadCase{"one_word_ends_the_reading", "KL-1\nR-1 VEL c\n", {}}),
    [](const auto &c) { return std::string(c.param.name); });

TEST(ReadDriversDefTest, AMissingFileFillsNothing)
{
    DriverList table;
    UlvoMain::ReadDriversDef(QStringLiteral("/nonexistent/drivers.def"), table);
    EXPECT_TRUE(filledRows(table).empty());
}

TEST(ReadDriversDefTest, TakesAtMost500Models)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drivers.def"));
    QByteArray content;
    // One model more than the table takes. The last row kept must be M500, which shows that the
    // surplus is dropped at the end and does not overwrite an earlier row.
    for (int i = 1; i <= 501; ++i)
        content += "M" + QByteArray::number(i) + " VEL x\n";
    writeFile(path, content);
    DriverList table;
    UlvoMain::ReadDriversDef(path, table);
    const std::vector<Row> rows = filledRows(table);
    // This has to be an ASSERT: back() on an empty vector is undefined, so the test must stop here
    // if nothing was read.
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.back()[1], QStringLiteral("M500"));
}

class ImportDriversTest : public SharedDbTest
{
protected:
    // Models added beyond the delivered ones: code, name, driver, family, flag.
    std::vector<Row> addedModels()
    {
        // The delivered models have codes up to 4, so the filter leaves just what the import
        // added. Ordering by code shows the order in which the codes were given out.
        QSqlQuery q = db().execSql(QStringLiteral(
            "SELECT CodTipoScale, DesTipoScale, Driver, CodGroupScale, IsSubRep FROM Services "
            "WHERE CodTipoScale > 4 ORDER BY CodTipoScale"));
        std::vector<Row> rows;
        while (q.next())
            rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()});
        return rows;
    }
    QTemporaryDir m_driver;
};

TEST_F(ImportDriversTest, AddsNewModelsAfterTheLargestCodeInFileOrder)
{
    // The three models get 5, 6 and 7, in the order of their lines. The driver is stored as the
    // file spells it, so "vel" stays in small letters although it is recognised as family 2.
    writeFile(m_driver.filePath(QStringLiteral("drivers.def")),
              "# driver models\n\nKL-1 NRX314 a\nT-1 NRT422 b\nR-1 vel c\n");
    shared().gRq740DriverD = m_driver.path();
    UlvoMain::ImportDrivers(shared().gDatabase, shared().gRq740DriverD);
    EXPECT_EQ(addedModels(), (std::vector<Row>{{"5", "KL-1", "NRX314", "0", "1"},
                                               {"6", "T-1", "NRT422", "1", "0"},
                                               {"7", "R-1", "vel", "2", "1"}}));
}

TEST_F(ImportDriversTest, AModelAlreadyThereInAnyCaseIsNotAddedAgain)
{
    // The list is found although its name is written with capitals. "nrx314" adds nothing because
    // a delivered model already has that name in another case. R-1 is added once as code 5; the
    // two lines after it must be checked against the row just added, not only against those there
    // at the start.
    writeFile(m_driver.filePath(QStringLiteral("Drivers.Def")),
              "nrx314 NRX314 a\nR-1 VEL c\nr-1 VEL c\nR-1 VEL c\n");
    UlvoMain::ImportDrivers(db(), m_driver.path());
    EXPECT_EQ(addedModels(), (std::vector<Row>{{"5", "R-1", "VEL", "2", "1"}}));
}

TEST_F(ImportDriversTest, AMissingListAddsNothing)
{
    UlvoMain::ImportDrivers(db(), m_driver.path());
    EXPECT_TRUE(addedModels().empty());
}

TEST_F(ImportDriversTest, ANameWithAnApostropheIsMerged)
{
    // An apostrophe would end a quoted SQL text early. The line stands twice so that both the
    // insert and the search for an existing model meet the name.
    writeFile(m_driver.filePath(QStringLiteral("drivers.def")), "L'uno NRX314 a\nL'uno NRX314 a\n");
    UlvoMain::ImportDrivers(db(), m_driver.path());
    EXPECT_EQ(addedModels(), (std::vector<Row>{{"5", "L'uno", "NRX314", "0", "1"}}));
}

} // namespace
} // namespace ulvo::test
