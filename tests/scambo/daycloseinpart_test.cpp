// The batch day closing whose KL closing stops (a result file spoiled, the
// disk full while it stores) while T422 and SERIE R are stored and cleared:
// the run's last line says which families were stored and cleared and which
// stored nothing, never that no totals were read; the next run stores the
// rest. Judged against the sales the simulator booked.
#include "tests/scambo/batchdayclosefixture.h"
#include "tests/support/filesizelimit.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace scambotest;

namespace {

struct InPartCase
{
    const char *name;
    bool diskFull;
    const char *cause;  // what the log says stopped KL
};

void PrintTo(const InPartCase &c, std::ostream *os)
{
    *os << c.name;
}

class DayCloseInPartTest : public BatchDayCloseTest, public ::testing::WithParamInterface<InPartCase>
{
};

TEST_P(DayCloseInPartTest, TheLastLineNamesTheFamiliesStoredAndThoseNot)
{
    BookSales(5);
    const double kl = OpenValue("KL");
    ASSERT_GT(kl, 0);
    if (GetParam().diskFull)
        KlClosingStops([](qint64 bytes) { return std::make_shared<::test::FileSizeLimit>(rlim_t(bytes)); });
    else
        KlClosingStops();
    EXPECT_EQ(Close(), ExitCode::DayCloseKl);
    setProgress({});
    EXPECT_EQ(OpenValue("KL"), kl) << "nothing of KL cleared";
    for (const ulvo::test::Family *f : {&ulvo::test::kT422, &ulvo::test::kVeldra}) {
        EXPECT_EQ(OpenValue(f->name), 0.0) << f->name;
        EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
    }
    const QString told = Told(notifier);
    EXPECT_TRUE(told.contains(QString::fromUtf8(GetParam().cause))) << told.toStdString();
    EXPECT_FALSE(lastLine.contains(QStringLiteral("non sono stati recuperati"))) << lastLine.toStdString();
    EXPECT_TRUE(lastLine.startsWith(QStringLiteral("L'operazione di chiusura è andata a buon fine solo in parte. ")))
        << lastLine.toStdString();
    EXPECT_TRUE(lastLine.contains(QStringLiteral("Totali memorizzati e macchine azzerate: confezionatrici T422, bilance SERIE R.")))
        << lastLine.toStdString();
    EXPECT_TRUE(lastLine.contains(QStringLiteral("Nulla memorizzato né azzerato: bilance KL; le loro vendite "
                                                 "sono ancora sulle macchine. Ripetere la chiusura giornata")))
        << lastLine.toStdString();

    // Repeated once the cause is gone: KL stored, every sale once.
    EXPECT_EQ(Close(), ExitCode::Success);
    EXPECT_EQ(lastLine, QString());
    EXPECT_EQ(Open(), 0.0);
    for (const ulvo::test::Family *f : {&ulvo::test::kKl, &ulvo::test::kT422, &ulvo::test::kVeldra})
        EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

const InPartCase kInPartCases[] = {
    {"SpoiledResultFile", false, "riga corta"},
    // A write the file limit cuts is one SQLite calls an I/O error.
    {"DiskFull", true, "disk I/O error"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DayCloseInPartTest, ::testing::ValuesIn(kInPartCases),
                         [](const ::testing::TestParamInfo<InPartCase> &p) { return std::string(p.param.name); });

} // namespace
