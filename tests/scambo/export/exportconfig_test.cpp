// Export configurations in the database, the formats as the window gives
// them, the output-file test and the date range defaults.
#include "tests/scambo/export/exportfixture.h"

#include "scambo/export/exportcatalogue.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

using namespace ulvo::scambo::exporting;
using ulvo::ConfigTypeCode;

// These tests take export configurations through the shared database (create, load, change, save,
// load again) and check that a save touches one configuration and is all or nothing. The formats
// and type codes are plain conversions, checked from tables without a database. The output-file
// test works in a temporary folder and looks for traces left behind. The date tests store closings
// and then ask for the default day and range, passing a fixed today so that the clock plays no
// part.
class ExportConfigTest : public ulvo::test::ExportFixture
{
};

// A configuration is known by its kind, its code and its type together. The code is compared
// without regard to letter case: "demo" finds "DEMO", and creating "Demo" throws instead of adding
// a second one or overwriting the first.
TEST_F(ExportConfigTest, ANewConfigurationIsTheTemplateStoredOnce)
{
    EXPECT_FALSE(ExportConfigExists(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL")));
    CreateExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"));
    EXPECT_TRUE(ExportConfigExists(ulvo::shared().gDatabase, kProducts, QStringLiteral("demo"), QStringLiteral("KL")));
    EXPECT_FALSE(ExportConfigExists(ulvo::shared().gDatabase, kCarcasses, QStringLiteral("DEMO"), QStringLiteral("KL")));
    EXPECT_FALSE(ExportConfigExists(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("T422")));
    EXPECT_THROW(CreateExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("Demo"), QStringLiteral("KL")), ulvo::DbError);

    const std::optional<ExportConfig> c = LoadExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"));
    ASSERT_TRUE(c);
    // The loaded fields include those not placed in the record; layout() below is what drops them,
    // a start of 0 meaning not placed.
    EXPECT_EQ(c->fields.size(), ExportTemplate(kProducts).size());
    EXPECT_EQ(c->formats.dateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(c->formats.separator, QStringLiteral("."));
    EXPECT_EQ(c->formats.decimals, 3);
    // Only placed rows make the record, in order of their start.
    const QList<ExportField> layout = c->layout();
    ASSERT_FALSE(layout.isEmpty());
    for (qsizetype i = 1; i < layout.size(); ++i)
        EXPECT_LE(layout[i - 1].start, layout[i].start);
    EXPECT_TRUE(std::none_of(layout.begin(), layout.end(), [](const ExportField &f) { return f.start == 0; }));
}

TEST_F(ExportConfigTest, SavingReplacesTheRowsAndTheFormatsOfThatConfigurationOnly)
{
    CreateExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"));
    // Same code and type but another kind: the save below must leave its rows alone.
    CreateExportConfig(ulvo::shared().gDatabase, kCarcasses, QStringLiteral("DEMO"), QStringLiteral("KL"));
    ExportConfig c = *LoadExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"));
    c.fields = {Field("CodPlu", 1, 6, "int"), Field("", 7, 2, "flr", "<CRLF>")};
    // The blank separator is stored as empty, and "x", not being a number, gives the default of 3
    // decimals.
    c.formats = NormalizeFormats(QStringLiteral("ddmmyy"), QStringLiteral("   "), QStringLiteral("x"),
                                 QStringLiteral("1;18"));
    SaveExportConfig(ulvo::shared().gDatabase, c);
    const ExportConfig back = *LoadExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"));
    ASSERT_EQ(back.fields.size(), 2);
    // The default is stored as the text <CRLF>, not as the line break itself.
    EXPECT_EQ(back.fields[1].valDefault, QStringLiteral("<CRLF>"));
    EXPECT_EQ(back.formats.dateFormat, QStringLiteral("ddmmyy"));
    EXPECT_EQ(back.formats.separator, QString());
    EXPECT_EQ(back.formats.decimals, 3);
    EXPECT_EQ(back.formats.skipDepartments, QStringLiteral("1;18"));
    EXPECT_EQ(LoadExportConfig(ulvo::shared().gDatabase, kCarcasses, QStringLiteral("DEMO"), QStringLiteral("KL"))->fields.size(),
              ExportTemplate(kCarcasses).size());
    const std::vector<ulvo::scambo::import::ConfigEntry> list = ExportCatalogue(ulvo::shared().gDatabase).list(kProducts);
    // Two configurations are stored, but the list holds only the kind asked for.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].descr, QStringLiteral("DEMO - KL"));
    EXPECT_EQ(list[0].kind, kProducts);
}

TEST_F(ExportConfigTest, AFailedSaveLeavesTheStoredRows)
{
    CreateExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"));
    ExportConfig c = *LoadExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"));
    // The trigger makes the database refuse a row starting at 99, so the save fails while writing
    // its rows, not before it begins.
    run(QStringLiteral("CREATE TRIGGER dati.refuse BEFORE INSERT ON TabExportPlu WHEN NEW.Start = 99 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The first field is acceptable and only the second is refused, so a save that kept its
    // partial work would show up in the count of rows.
    c.fields = {Field("CodPlu", 1, 6, "int"), Field("CodReparto", 99, 2, "int")};
    EXPECT_THROW(SaveExportConfig(ulvo::shared().gDatabase, c), ulvo::DbError);
    // The template's full count means that the removal of the old rows was undone along with the
    // failed insert.
    EXPECT_EQ(LoadExportConfig(ulvo::shared().gDatabase, kProducts, QStringLiteral("DEMO"), QStringLiteral("KL"))->fields.size(),
              ExportTemplate(kProducts).size());
}

TEST(ExportFormats, AsTheWindowGivesThem)
{
    struct
    {
        const char *decimals;
        // Spaces around the number are ignored and 1 to 9 are kept; anything else, such as "0",
        // "10" or no text, gives 3.
        int stored;
    } cases[] = {{"0", 3}, {"x", 3}, {"", 3}, {"10", 3}, {"1", 1}, {"9", 9}, {" 4 ", 4}};
    for (const auto &c : cases) {
        EXPECT_EQ(NormalizeFormats(QString(), QString(), QString::fromLatin1(c.decimals), QString()).decimals, c.stored)
            << c.decimals;
    }
    // A separator that is not all blank keeps its spaces: " ," stays two characters, while three
    // spaces became empty in the save test above.
    EXPECT_EQ(NormalizeFormats(QString(), QStringLiteral(" ,"), QString(), QStringLiteral("  ")).separator,
              QStringLiteral(" ,"));
    EXPECT_EQ(NormalizeFormats(QString(), QStringLiteral(" ,"), QString(), QStringLiteral("  ")).skipDepartments,
              QString());
}

TEST(ExportTypeCode, ComparedExactly)
{
    // Nothing is trimmed or folded: " KL", "kl" and "rw" count as unknown, and an unknown type
    // falls back to 0, the same index as KL. So "rw" gives 0 and not the 4 of "RW".
    const std::pair<const char *, int> cases[] = {{"KL", 0},  {"T422", 1}, {"R", 2},  {"ZT", 3},  {"RW", 4},
                                                  {"*", -1},  {" KL", 0},  {"kl", 0}, {"rw", 0},  {"XYZ", 0}};
    for (const auto &[type, index] : cases)
        EXPECT_EQ(TipoConfIndex(QString::fromLatin1(type)), index) << type;
}

TEST(ExportOutputFile, TestedWithoutTouchingTheTarget)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("totali.txt"));
    EXPECT_TRUE(TestOutputFile(file, false));
    EXPECT_TRUE(TestOutputFile(file, true));
    // A file that does not exist yet passes the test, but must not exist because of it.
    EXPECT_FALSE(QFile::exists(file)) << "the test created the file";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("VECCHIO\r\n");
    }
    EXPECT_TRUE(TestOutputFile(file, false));
    // "VECCHIO" and its CR LF make 9 bytes; opening the file with truncation would leave 0.
    EXPECT_EQ(QFileInfo(file).size(), 9) << "the test emptied the file";
    // Three targets that cannot be written as a file: one in a folder that does not exist, a
    // folder itself, and an empty path.
    EXPECT_FALSE(TestOutputFile(dir.filePath(QStringLiteral("manca/totali.txt")), false));
    EXPECT_FALSE(TestOutputFile(dir.path(), false));
    EXPECT_FALSE(TestOutputFile(QString(), false));
    // Hidden files are listed too, so a probe whose name starts with a dot would be counted; only
    // totali.txt may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "a probe was left behind";
}

class ExportDatesTest : public ulvo::test::ExportFixture
{
protected:
    // Switches the option that narrows today's range from the whole day to the last closing. Each
    // test sets it first, so none relies on the stored default.
    static void Option(bool on) { run(QStringLiteral("UPDATE Opzioni SET bLastTotalDay = %1").arg(int(on))); }
    const QDate today{2026, 3, 5};
    const QDate yesterday{2026, 3, 4};
};

// The option is on, but with no closing to point at the range falls back to the whole day, from
// 00:00:00 to 23:59:59.
TEST_F(ExportDatesTest, NoStoredTotalsGiveToday)
{
    Option(true);
    EXPECT_EQ(LastTotalDate(ulvo::shared().gDatabase, ConfigTypeCode::All, today), today);
    EXPECT_EQ(LastTotalDateFrom(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::KL, today, today), QDateTime(today, QTime(0, 0, 0)));
    EXPECT_EQ(LastTotalDateTo(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::KL, today, today), QDateTime(today, QTime(23, 59, 59)));
}

TEST_F(ExportDatesTest, OptionOffGivesTheWholeDay)
{
    Option(false);
    // A closing of today is stored, so only the option being off can explain the whole day below.
    Plu("Total_Plu", "2026-03-05 18:30:05", 5, 1, 100, 1, 1);
    EXPECT_EQ(LastTotalDateFrom(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::KL, today, today), QDateTime(today, QTime(0, 0, 0)));
    EXPECT_EQ(LastTotalDateTo(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::KL, today, today), QDateTime(today, QTime(23, 59, 59)));
}

TEST_F(ExportDatesTest, OptionOnGivesTheInstantOfTodaysLastClosingOfTheFamily)
{
    Option(true);
    Plu("Total_Plu", "2026-03-05 18:30:05", 5, 1, 100, 1, 1);
    Plu("Total_Plu", "2026-03-05 20:00:00", 8, 3, 100, 1, 1);  // T422
    // From and to are both this instant, so the range holds that one closing and leaves out
    // earlier ones of the same day.
    const QDateTime closing(today, QTime(18, 30, 5));
    EXPECT_EQ(LastTotalDate(ulvo::shared().gDatabase, ConfigTypeCode::KL, today), today);
    EXPECT_EQ(LastTotalDateFrom(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::KL, today, today), closing);
    EXPECT_EQ(LastTotalDateTo(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::KL, today, today), closing);
    // For all families the later T422 closing at 20:00:00 wins, though KL alone gives 18:30:05.
    EXPECT_EQ(LastTotalDateTo(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::All, today, today), QDateTime(today, QTime(20, 0, 0)));
    // Another day is always the whole day.
    EXPECT_EQ(LastTotalDateFrom(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::KL, yesterday, today), QDateTime(yesterday, QTime(0, 0, 0)));
    // The carcass totals have their own last closing: none here.
    EXPECT_EQ(LastTotalDateTo(ulvo::shared().gDatabase, kCarcasses, ConfigTypeCode::KL, today, today), QDateTime(today, QTime(23, 59, 59)));
}

TEST_F(ExportDatesTest, TheLastClosingIsTheLastStoredNotTheLargestStamp)
{
    Option(true);
    // A closing taken with the PC's clock a year ahead, then today's, stored after it.
    for (const char *stamp : {"2027-03-05 19:00:00", "2026-03-05 18:30:05"}) {
        run(QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('%1', 0, 3)")
                .arg(QLatin1String(stamp)));
        Plu("Total_Plu", stamp, 5, 1, 100, 1, 1);
    }
    const QDateTime closing(today, QTime(18, 30, 5));
    EXPECT_EQ(LastTotalDate(ulvo::shared().gDatabase, ConfigTypeCode::KL, today), today);
    EXPECT_EQ(LastTotalDateTo(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::KL, today, today), closing);
}

// The default day is that of the last closing, here yesterday. Its range is still the whole day
// and not 19:00:00, as the option narrows the range only when the day asked for is today.
TEST_F(ExportDatesTest, YesterdaysClosingIsTheDefaultDay)
{
    Option(true);
    Plu("Total_Plu", "2026-03-04 19:00:00", 5, 1, 100, 1, 1);
    EXPECT_EQ(LastTotalDate(ulvo::shared().gDatabase, ConfigTypeCode::KL, today), yesterday);
    EXPECT_EQ(LastTotalDateFrom(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::KL, yesterday, today), QDateTime(yesterday, QTime(0, 0, 0)));
    EXPECT_EQ(LastTotalDateTo(ulvo::shared().gDatabase, kProducts, ConfigTypeCode::KL, yesterday, today), QDateTime(yesterday, QTime(23, 59, 59)));
}

} // namespace
