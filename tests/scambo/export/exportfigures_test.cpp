// The export against the simulator's own figures: the live subtotals read
// from the scales, then the totals of the day closing, exported as euro
// cents, sum to the value of the sales the simulated scales booked.
#include "tests/scambo/queryregistration.h"
#include "tests/ulvo95/totals/closingfixture.h"

#include "platform/cp1252.h"
#include "scambo/export/exportengine.h"
#include "scambo/export/exportjobs.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/rq740kl_rx.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>
#include <ostream>
#include <set>

namespace {

using namespace ulvo::scambo;
using namespace ulvo::scambo::exporting;
using ulvo::ConfigTypeCode;

class ExportFiguresTest : public ulvo::test::ClosingFixture
{
protected:
    void SetUp() override
    {
        scambotest::registerOnce<&registerExportQueries>();
        ClosingFixture::SetUp();
        ulvo::shared().gPriceFactor = 100;
        ulvo::shared().gValutaRif = ulvo::CurrencyCode::Euro;
        config.name = QStringLiteral("DEMO");
        config.type = QStringLiteral("KL");
        // Department, product, value in cents.
        config.fields = {{QStringLiteral("CodReparto"), 0, 1, 4, QStringLiteral("int"), QString()},
                         {QStringLiteral("CodPlu"), 0, 5, 6, QStringLiteral("int"), QString()},
                         {QStringLiteral("SalesValue"), 0, 11, 10, QStringLiteral("euro"), QString()}};
        job.path = dir.filePath(QStringLiteral("totali.txt"));
        job.family = ConfigTypeCode::KL;
    }

    // The records and the sum of their cents.
    std::pair<int, double> Exported() const
    {
        QFile f(job.path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = platform::Cp1252::decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        double cents = 0;
        for (const QString &line : lines) {
            EXPECT_EQ(line.size(), 20) << line.toStdString();
            // The KL departments of the store, 0 the common products.
            EXPECT_TRUE(line.startsWith(QLatin1String("0000")) || line.startsWith(QLatin1String("0005"))
                        || line.startsWith(QLatin1String("0006")))
                << line.toStdString();
            cents += line.mid(10, 10).toDouble();
        }
        return {int(lines.size()), cents};
    }

    // The export's range: the days of the closings stored, as the database
    // dates them (a closing may fall either side of midnight).
    void ClosedDays()
    {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT MIN(IdData), MAX(IdData) FROM Total_Grand"));
        ASSERT_TRUE(q.next() && !q.value(0).isNull());
        job.from = QDateTime(QDate::fromString(q.value(0).toString().left(10), Qt::ISODate), QTime(0, 0, 0));
        job.to = QDateTime(QDate::fromString(q.value(1).toString().left(10), Qt::ISODate), QTime(23, 59, 59));
    }

    ExportConfig config;
    ExportRun job;
    QTemporaryDir dir;
};

TEST_F(ExportFiguresTest, SubtotalsAndClosedTotalsMatchTheScales)
{
    BookSales(12);
    const double open = OpenValue("KL");
    ASSERT_GT(open, 0);

    ReadSubtotals(db(), kProducts, job.family);
    job.mode = TotalsMode::Subtotals;
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    const auto [subRecords, subCents] = Exported();
    EXPECT_EQ(subCents, open);
    EXPECT_GT(subRecords, 0);

    ASSERT_EQ(ulvo::totals::CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    job.mode = TotalsMode::Closed;
    ClosedDays();
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    const auto [records, cents] = Exported();
    EXPECT_EQ(cents, BookedValue("KL"));
    EXPECT_EQ(records, subRecords) << "one record per product total, as before the closing";
}

// A clearing reached scales 1 and 3 and not scale 2, whose day was kept
// apart; the next closing cleared it after a day of sales and returns: the
// export of the closed totals holds every sale the scales booked, once.
TEST_F(ExportFiguresTest, WhatAPartialClearingLeftIsExportedOnce)
{
    BookSales(6);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 2"));
    ASSERT_EQ(ulvo::totals::CloseDay(db(), rq740ol::ScaleFamily::KL), 0);
    ulvo::totals::setProgress({});
    BookSales(4);
    BookReturns(1);
    ASSERT_TRUE(ulvo::totals::RetryClearing(db(), rq740ol::ScaleFamily::KL));

    job.mode = TotalsMode::Closed;
    ClosedDays();
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    EXPECT_EQ(Exported().second, BookedValue("KL"));
}

// ---- A family's export is what its scales sold -------------------------------

struct FamilyCase
{
    const char *name;
    ConfigTypeCode family;
    const char *booked;        // the simulator's family name; nullptr: every family
    std::set<int> departments; // the departments its records may carry
    bool commonLinked;         // department 0 linked to the KL and the VELDRA networks
    TotalsMode mode;
};

void PrintTo(const FamilyCase &c, std::ostream *os) { *os << c.name; }

const std::set<int> kKlDepartments = {0, 5, 6};
const std::set<int> kVeldraDepartments = {0, 9};
const std::set<int> kEvery = {0, 5, 6, 8, 9};

const FamilyCase kFamilyCases[] = {
    {"KlLinked", ConfigTypeCode::KL, "KL", kKlDepartments, true, TotalsMode::Closed},
    {"KlNotLinked", ConfigTypeCode::KL, "KL", kKlDepartments, false, TotalsMode::Closed},
    {"VeldraLinked", ConfigTypeCode::R, "VELDRA", kVeldraDepartments, true, TotalsMode::Closed},
    {"VeldraNotLinked", ConfigTypeCode::R, "VELDRA", kVeldraDepartments, false, TotalsMode::Closed},
    {"T422", ConfigTypeCode::T422, "T422", {8}, true, TotalsMode::Closed},
    {"EveryFamily", ConfigTypeCode::All, nullptr, kEvery, true, TotalsMode::Closed},
    {"KlSubtotalsLinked", ConfigTypeCode::KL, "KL", kKlDepartments, true, TotalsMode::Subtotals},
    {"KlSubtotalsNotLinked", ConfigTypeCode::KL, "KL", kKlDepartments, false, TotalsMode::Subtotals},
    {"VeldraSubtotalsLinked", ConfigTypeCode::R, "VELDRA", kVeldraDepartments, true, TotalsMode::Subtotals},
};

class FamilyExportTest : public ExportFiguresTest, public ::testing::WithParamInterface<FamilyCase>
{
protected:
    // Cents by department as the records carry them.
    std::map<int, double> ExportedByDepartment() const
    {
        QFile f(job.path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        std::map<int, double> cents;
        for (const QString &line : platform::Cp1252::decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            cents[line.left(4).toInt()] += line.mid(10, 10).toDouble();
        return cents;
    }
};

// The common products of department 0 reach the KL and the VELDRA scales
// whether or not a network links that department; each family's export
// holds exactly the sales its own scales booked, department 0 included,
// before the closing (the subtotals read from every family) and after it.
TEST_P(FamilyExportTest, HoldsWhatTheFamilysScalesBooked)
{
    const FamilyCase &c = GetParam();
    if (!c.commonLinked)
        run(QStringLiteral("DELETE FROM \"Rete-Reparto\" WHERE CodReparto = 0"));
    BookSales(30);
    const QStringList dump = folder.dump();
    ASSERT_GT(BookedProducts(dump, "KL").count({0, 100}), 0u) << "the KL scales sold common products";
    ASSERT_GT(BookedProducts(dump, "VELDRA").count({0, 100}), 0u) << "the VELDRA scale sold common products";

    job.family = c.family;
    job.mode = c.mode;
    if (c.mode == TotalsMode::Subtotals) {
        ReadSubtotals(db(), kProducts, ConfigTypeCode::All);
    } else {
        ASSERT_EQ(ulvo::totals::CloseAllFamilies(db(), [](const QString &) {}), 0);
        ClosedDays();
    }
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);

    // The simulator's own figures, by department: price units are cents.
    std::map<int, double> booked;
    for (const auto &[key, value] : BookedProducts(dump, c.booked))
        booked[key.first] += value;
    const std::map<int, double> exported = ExportedByDepartment();
    for (const auto &[department, cents] : exported)
        EXPECT_TRUE(c.departments.count(department)) << "a record of department " << department;
    EXPECT_EQ(exported, booked) << "department by department, the common products' 0 included";
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyExportTest, ::testing::ValuesIn(kFamilyCases),
                         [](const ::testing::TestParamInfo<FamilyCase> &p) { return std::string(p.param.name); });

} // namespace
