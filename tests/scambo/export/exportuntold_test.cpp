// Closings the closing journal does not list (its rows lost by a repair, or
// carried over from an archive that kept none): a family's export still
// holds what that family's scales sold, the common products of department 0
// (linked to the networks of KL and of SERIE R) with the closing whose other
// departments are the family's; a row that nothing ties to one family is in
// no family's file, and the export says how many and how much it left out.
#include "tests/scambo/export/exportfixture.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace ulvo::scambo;
using namespace ulvo::scambo::exporting;
using ulvo::ConfigTypeCode;

struct UntoldCase : ulvo::test::LeftOutCase
{
    QStringList records;  // "department value", as the file holds them
};

void PrintTo(const UntoldCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExportUntoldTest : public ulvo::test::ExportFixture, public ::testing::WithParamInterface<UntoldCase>
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        // SERIE R sells department 3; department 0, the common products, is
        // sent to the KL and the SERIE R scales alike.
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (3, 'Pescheria')"));
        run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES "
                           "(2, 'SERIE R', 2, 3)"));
        run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES "
                           "(3, 2, 1), (0, 1, 9), (0, 2, 9)"));
        // 5 March: a KL closing, a SERIE R closing and one that sold only
        // common products; the journal lists none of them.
        Plu("Total_Plu", "2026-03-05 18:30:00", 5, 1, 1250, 1500, 3);
        Plu("Total_Plu", "2026-03-05 18:30:00", 0, 2, 300, 100, 1);
        Plu("Total_Plu", "2026-03-05 18:31:00", 3, 5, 700, 400, 2);
        Plu("Total_Plu", "2026-03-05 18:31:00", 0, 2, 200, 80, 1);
        Plu("Total_Plu", "2026-03-05 18:32:00", 0, 2, 150, 50, 1);
        config = DemoConfig("", ".");
        config.fields = {Field("CodReparto", 1, 3, "int"), Field("SalesValue", 4, 8, "float")};
    }

    ExportConfig config;
};

TEST_P(ExportUntoldTest, EachFamilyGetsItsOwnClosingsAndWhatNoneCanTakeIsSaid)
{
    const UntoldCase &c = GetParam();
    config.type = c.family == ConfigTypeCode::All ? QStringLiteral("*")
                  : c.family == ConfigTypeCode::KL ? QStringLiteral("KL")
                                                    : QStringLiteral("R");
    QString leftOut;
    const ExportRun job = DayRun(c.family, 5, &leftOut);
    ASSERT_EQ(ExportPluTotals(ulvo::shared().gDatabase, config, job), ExitCode::Success);
    QStringList records;
    for (const QByteArray &line : Read(job.path).split('\n')) {
        if (!line.trimmed().isEmpty())
            records << QStringLiteral("%1 %2").arg(line.left(3).toInt()).arg(line.mid(3, 8).trimmed().toDouble(), 0, 'f', 2);
    }
    records.sort();
    QStringList expected = c.records;
    expected.sort();
    EXPECT_EQ(records, expected);
    EXPECT_EQ(leftOut, QString::fromUtf8(c.told));
}

#define ULVO_UNTOLD                                                                                                \
    "Esportazione senza le righe di totali per prodotto delle chiusure dal 05/03/2026 18:32:00 al 05/03/2026 "     \
    "18:32:00 di cui non si sa la famiglia (righe: 1, per 1,50 €): il registro delle chiusure non le elenca (una "  \
    "riparazione del database non ha potuto leggerlo) e il loro reparto è collegato a reti di più famiglie. Sono "  \
    "ancora nel database; il report dei totali le mostra."

INSTANTIATE_TEST_SUITE_P(
    Families, ExportUntoldTest,
    ::testing::Values(UntoldCase{{"Kl", ConfigTypeCode::KL, ULVO_UNTOLD}, {QStringLiteral("5 12.50"), QStringLiteral("0 3.00")}},
                      UntoldCase{{"SerieR", ConfigTypeCode::R, ULVO_UNTOLD},
                                 {QStringLiteral("3 7.00"), QStringLiteral("0 2.00")}},
                      UntoldCase{{"All", ConfigTypeCode::All, ""},
                                 {QStringLiteral("5 12.50"), QStringLiteral("0 3.00"), QStringLiteral("3 7.00"),
                                  QStringLiteral("0 2.00"), QStringLiteral("0 1.50")}}),
    [](const ::testing::TestParamInfo<UntoldCase> &p) { return std::string(p.param.name); });

} // namespace
