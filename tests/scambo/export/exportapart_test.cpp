// An export whose range holds a closing stored apart (non-separable totals):
// the file leaves it out, and the export says so, naming the family, the
// closing and its amount, whatever the configuration's family and range
// select of it.
#include "tests/scambo/export/exportfixture.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

namespace {

using namespace ulvo::scambo;
using namespace ulvo::scambo::exporting;
using ulvo::ConfigTypeCode;

struct ApartCase : ulvo::test::LeftOutCase
{
    int day;  // of March 2026, the range's one day
};

void PrintTo(const ApartCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExportApartTest : public ulvo::test::ExportFixture, public ::testing::WithParamInterface<ApartCase>
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        // 5 March: a KL closing, then one of KL stored apart (two rows,
        // 16,50 €), and a T422 closing.
        for (const auto &[stamp, family] : {std::pair{"2026-03-05 18:30:05", 0}, std::pair{"2026-03-05 21:00:00", 0},
                                            std::pair{"2026-03-05 18:40:00", 1}})
            run(QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) VALUES ('%1', %2, 3)")
                    .arg(QLatin1String(stamp))
                    .arg(family));
        run(QStringLiteral("INSERT INTO Total_NonSeparabile (IdData, Chiusure, Macchine) VALUES "
                           "('2026-03-05 21:00:00', '05/03/2026 18:30:05', 'n. 2')"));
        Plu("Total_Plu", "2026-03-05 18:30:05", 5, 1, 1250, 1500, 3);
        Plu("Total_Plu", "2026-03-05 21:00:00", 5, 1, 1250, 1500, 3);
        Plu("Total_Plu", "2026-03-05 21:00:00", 6, 7, 400, 200, 1);
        Plu("Total_Plu", "2026-03-05 18:40:00", 8, 3, 400, 300, 1);
        config = DemoConfig("KL", ",");
        config.fields = {Field("CodReparto", 1, 3, "int"), Field("CodPlu", 4, 6, "int"),
                         Field("SalesValue", 10, 8, "float"), Field("SalesValue", 0, 0, "euro")};
    }

    ExportConfig config;
};

TEST_P(ExportApartTest, SaysWhichClosingStoredApartItLeavesOut)
{
    const ApartCase &c = GetParam();
    QString leftOut;
    const ExportRun job = DayRun(c.family, c.day, &leftOut);
    const int code = ExportPluTotals(ulvo::shared().gDatabase, config, job);
    EXPECT_EQ(leftOut, QString::fromUtf8(c.told));
    if (code == ExitCode::Success) {
        EXPECT_FALSE(Read(job.path).contains("   16.50")) << "the closing apart is not in the file";
        EXPECT_EQ(Read(job.path).count("\r\n"), c.family == ConfigTypeCode::All ? 2 : 1);
    }
}

#define ULVO_KL_APART                                                                                          \
    "Esportazione senza i totali non separabili della famiglia KL, chiusura del 05/03/2026 21:00:00 (16,50 €): " \
    "sono memorizzati a parte perché comprendono vendite di chiusure precedenti; il report dei totali li mostra a parte."

const ApartCase kCases[] = {
    {{"TheFamilysDay", ConfigTypeCode::KL, ULVO_KL_APART}, 5},
    {{"EveryFamily", ConfigTypeCode::All, ULVO_KL_APART}, 5},
    {{"AnotherFamily", ConfigTypeCode::T422, ""}, 5},
    {{"AnotherDay", ConfigTypeCode::KL, ""}, 4},
};

#undef ULVO_KL_APART

INSTANTIATE_TEST_SUITE_P(Cases, ExportApartTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ApartCase> &p) { return std::string(p.param.name); });

} // namespace
