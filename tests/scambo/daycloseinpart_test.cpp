// The batch day closing whose KL closing stops (a result file spoiled, the
// disk full while it stores) while SERIE R is stored and cleared, and T422
// too, or stored with its clearing refused: the run's last line says which
// families were stored and cleared, which stored and not cleared, and which
// stored nothing, never that no totals were read; the next run stores the
// rest and clears what is owed. Judged against the sales the simulator booked.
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
    bool t422Refused;   // the scales refuse T422's clearing
    const char *cause;  // what the log says stopped KL
    const char *said;   // what the last line says of the families stored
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
    const InPartCase &c = GetParam();
    BookSales(5);
    const double kl = OpenValue("KL");
    const double t422 = OpenValue("T422");
    ASSERT_GT(kl, 0);
    if (c.diskFull)
        KlClosingStops([](qint64 bytes) { return std::make_shared<::test::FileSizeLimit>(rlim_t(bytes)); });
    else
        KlClosingStops();
    {
        // KL is stored nothing: the first clearing of the day is T422's.
        const ShowProgress refuse([this, refused = !c.t422Refused](const QString &now) mutable {
            if (!refused && now == QLatin1String("AZZERA TOTALI")) {
                folder.write(QStringLiteral("simulator.fault"), "fail");
                refused = true;
            }
        });
        EXPECT_EQ(Close(), ExitCode::DayCloseKl);
    }
    setProgress({});
    EXPECT_EQ(OpenValue("KL"), kl) << "nothing of KL cleared";
    EXPECT_EQ(OpenValue("T422"), c.t422Refused ? t422 : 0.0);
    EXPECT_EQ(OpenValue("VELDRA"), 0.0);
    EXPECT_EQ(Unbalanced(ulvo::test::kVeldra), QStringList());
    if (!c.t422Refused) {
        EXPECT_EQ(Unbalanced(ulvo::test::kT422), QStringList());
    }
    const QString told = Told(notifier);
    EXPECT_TRUE(told.contains(QString::fromUtf8(c.cause))) << told.toStdString();
    EXPECT_FALSE(lastLine.contains(QStringLiteral("non sono stati recuperati"))) << lastLine.toStdString();
    EXPECT_TRUE(lastLine.startsWith(QStringLiteral("L'operazione di chiusura è andata a buon fine solo in parte. ")))
        << lastLine.toStdString();
    EXPECT_TRUE(lastLine.contains(QString::fromUtf8(c.said))) << lastLine.toStdString();
    EXPECT_TRUE(lastLine.contains(QStringLiteral("Nulla memorizzato né azzerato: bilance KL; le loro vendite "
                                                 "sono ancora sulle macchine. Ripetere la chiusura giornata")))
        << lastLine.toStdString();

    // Repeated once the cause is gone: KL stored, T422's clearing done,
    // every sale once.
    EXPECT_EQ(Close(), ExitCode::Success);
    EXPECT_TRUE(lastLine.startsWith(QStringLiteral("Chiusura giornata completata il "))) << lastLine.toStdString();
    EXPECT_EQ(Open(), 0.0);
    for (const ulvo::test::Family *f : {&ulvo::test::kKl, &ulvo::test::kT422, &ulvo::test::kVeldra})
        EXPECT_EQ(Unbalanced(*f), QStringList()) << f->name;
    EXPECT_TRUE(PendingFamilies(db()).empty());
}

const InPartCase kInPartCases[] = {
    {"SpoiledResultFile", false, false, "riga corta",
     " Totali memorizzati e macchine azzerate: confezionatrici T422, bilance SERIE R. Nulla"},
    // A write the file limit cuts is one SQLite calls an I/O error.
    {"DiskFull", true, false, "disk I/O error",
     " Totali memorizzati e macchine azzerate: confezionatrici T422, bilance SERIE R. Nulla"},
    {"SpoiledAndT422NotCleared", false, true, "riga corta",
     " Totali memorizzati e macchine azzerate: bilance SERIE R. Totali memorizzati, ma macchine non azzerate del "
     "tutto: confezionatrici T422; "},
};

INSTANTIATE_TEST_SUITE_P(Cases, DayCloseInPartTest, ::testing::ValuesIn(kInPartCases),
                         [](const ::testing::TestParamInfo<InPartCase> &p) { return std::string(p.param.name); });

} // namespace
