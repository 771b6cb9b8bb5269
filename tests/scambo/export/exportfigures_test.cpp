// The export against the simulator's own figures: the live subtotals read
// from the scales, then the totals of the day closing, exported as euro
// cents, sum to the value of the sales the simulated scales booked.
#include "tests/scambo/queryregistration.h"
#include "tests/ulvo95/totals/closingfixture.h"

#include "platform/cp1252.h"
#include "scambo/export/exportengine.h"
#include "scambo/export/exportjobs.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/rq740kl_rx.h"

#include <QFile>
#include <QTemporaryDir>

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
    job.from = QDateTime(QDate::currentDate(), QTime(0, 0, 0));
    job.to = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    const auto [records, cents] = Exported();
    EXPECT_EQ(cents, BookedValue("KL"));
    EXPECT_EQ(records, subRecords) << "one record per product total, as before the closing";
}

} // namespace
