// The code-table and operator records: the exact bytes of the job list and
// the command file of every family, each accepted by the stand-in driver.
#include "driverfolder.h"

#include "rq740ol/error.h"
#include "rq740ol/rq740discountrate_49.h"
#include "rq740ol/rq740localgroup_37.h"
#include "rq740ol/rq740netweight_54.h"
#include "rq740ol/rq740operator_32.h"
#include "rq740ol/rq740scrollmsg_40.h"
#include "rq740ol/rq740storedtare_55.h"
#include "rq740ol/rq740taxrate_51.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace rq740ol {
namespace {

using test::DriverFolder;
using test::Verdict;
using test::VerdictOf;

QByteArray Expected(const char *dataCase, const QString &file)
{
    return test::ExpectedFile(QLatin1String(dataCase) + QLatin1Char('/') + file);
}

void FillDiscounts(Rq740DiscountRate_49 &discounts)
{
    discounts.OpenDiscountRate(0, 9);
    discounts.AddDiscountRate(3, 10);
}

void FillMessages(Rq740ScrollMsg_40 &messages)
{
    messages.OpenScrollMsg(0, 3);
    messages.AddScrollMsg(1, QStringLiteral("Benvenuti, buona spesa!"));
    messages.AddScrollMsg(2, QString());
    messages.AddScrollMsg(3, QStringLiteral("Offerta € 1,99: caffè"));
}

void FillTares(Rq740StoredTare_55 &tares)
{
    tares.OpenStoredTare(0, 3);
    tares.AddStoredTare(1, 1.15);
    tares.AddStoredTare(2, 0.5);
}

void FillWeights(Rq740NetWeight_54 &weights)
{
    weights.OpenNetWeight(0, 3);
    weights.AddNetWeight(1, 250.9);
    weights.AddNetWeight(2, -0.5);
}

void FillGroups(Rq740LocalGroup_37 &groups)
{
    groups.OpenLocalGroup(0, 2);
    groups.AddLocalGroup(0, QStringLiteral("Frutta"), 12.0f);
    groups.AddLocalGroup(1, QStringLiteral("Verdura, ortaggi"), 12.5f);
}

void FillRates(Rq740TaxRate_51 &rates)
{
    rates.OpenTaxRate(0, 3);
    rates.AddTaxRate(0, 22);
    rates.AddTaxRate(1, 10);
    rates.AddTaxRate(2, 4.1);
    rates.AddTaxRate(3, -1.5);
}

void FillOperators(Rq740Operator_32 &operators)
{
    operators.OpenOperator(0, 5);
    operators.AddOperator(0, QStringLiteral(" "), 1, 0, 9, QString());
    operators.AddOperator(1, QStringLiteral("Mario, Rossi"), 1, 1, 0, QStringLiteral("1234"));
    operators.AddOperator(2, QString(), 0, 0, 5, QString());
}

// A new object, filled and sent once; its verdict.
template <class Record, class Fill>
Verdict Sent(Fill fill, void (Record::*send)(int), int iRep = -1)
{
    Record record;
    fill(record);
    (record.*send)(iRep);
    return VerdictOf(record);
}

struct GoldenCase
{
    const char *name;  // folder under data/ with the expected files
    QString commandFile;
    std::function<Verdict()> send;
};

void PrintTo(const GoldenCase &c, std::ostream *os)
{
    *os << c.name;
}

using R49 = Rq740DiscountRate_49;

const GoldenCase kGolden[] = {
    {"discount49_kl", "Command.049", [] { return Sent(FillDiscounts, &R49::SendDiscountRate); }},
    {"discount49_veldra", "CommandVEL.049", [] { return Sent(FillDiscounts, &R49::SendDiscountRateVELDRA); }},
    {"discount49_department0", "Command.049",
     [] {
         auto fill = [](R49 &d) {
             d.OpenDiscountRate(0, 2);
             d.AddDiscountRate(1, 0.29);
         };
         return Sent(fill, &R49::SendDiscountRate, 0);
     }},
    {"discount49_empty_range", "Command.049",
     [] {
         auto fill = [](R49 &d) {
             d.OpenDiscountRate(5, 3);
             d.AddDiscountRate(1, 7);
         };
         return Sent(fill, &R49::SendDiscountRate);
     }},
    {"scrollmsg40_kl", "Command.040", [] { return Sent(FillMessages, &Rq740ScrollMsg_40::SendScrollMsg); }},
    {"scrollmsg40_veldra", "CommandVEL.040",
     [] { return Sent(FillMessages, &Rq740ScrollMsg_40::SendScrollMsgVELDRA, 5); }},
    {"storedtare55_kl", "Command.055", [] { return Sent(FillTares, &Rq740StoredTare_55::SendStoredTare); }},
    {"storedtare55_veldra", "CommandVEL.055",
     [] { return Sent(FillTares, &Rq740StoredTare_55::SendStoredTareVELDRA); }},
    {"netweight54_kl", "Command.054", [] { return Sent(FillWeights, &Rq740NetWeight_54::SendNetWeight); }},
    {"localgroup37_kl", "Command.037", [] { return Sent(FillGroups, &Rq740LocalGroup_37::SendLocalGroup); }},
    {"localgroup37_veldra", "CommandVEL.037",
     [] { return Sent(FillGroups, &Rq740LocalGroup_37::SendLocalGroupVELDRA); }},
    {"taxrate51_kl", "Command.051", [] { return Sent(FillRates, &Rq740TaxRate_51::SendTaxRate, 3); }},
    {"taxrate51_veldra", "CommandVEL.051", [] { return Sent(FillRates, &Rq740TaxRate_51::SendTaxRateVELDRA); }},
    {"operator32_kl", "Command.032", [] { return Sent(FillOperators, &Rq740Operator_32::SendOperator); }},
    {"operator32_veldra", "CommandVEL.032",
     [] { return Sent(FillOperators, &Rq740Operator_32::SendOperatorVELDRA); }},
};

class GoldenFiles : public ::testing::TestWithParam<GoldenCase>
{
protected:
    DriverFolder folder;
};

TEST_P(GoldenFiles, WritesTheExactBytesAndTheDriverAcceptsThem)
{
    const GoldenCase &c = GetParam();
    const Verdict verdict = c.send();

    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), Expected(c.name, QStringLiteral("Filedef.ctl")));
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/") + c.commandFile), Expected(c.name, c.commandFile));
    EXPECT_FALSE(verdict.isError) << verdict.message.toStdString();
    EXPECT_EQ(folder.companions(), QStringList{QStringLiteral("Vx_Relay")});
}

INSTANTIATE_TEST_SUITE_P(CodeRecords, GoldenFiles, ::testing::ValuesIn(kGolden),
                         [](const auto &param) { return std::string(param.param.name); });

class CodeRecords : public ::testing::Test
{
protected:
    DriverFolder folder;
};

TEST_F(CodeRecords, TheSameObjectSentToBothFamiliesLeavesBothFilesAndTheLastJob)
{
    Rq740DiscountRate_49 discounts;
    FillDiscounts(discounts);
    discounts.SendDiscountRate();
    discounts.SendDiscountRateVELDRA();

    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.049")), Expected("discount49_kl", "Command.049"));
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/CommandVEL.049")), Expected("discount49_veldra", "CommandVEL.049"));
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), Expected("discount49_veldra", "Filedef.ctl"));
    EXPECT_FALSE(discounts.IsError());
    const QStringList held = folder.dump();
    EXPECT_TRUE(held.contains(QStringLiteral("KL 900 49 |3|,|1000|"))) << held.join('\n').toStdString();
    EXPECT_TRUE(held.contains(QStringLiteral("VELDRA 898 49 |3|,|1000|"))) << held.join('\n').toStdString();
}

TEST_F(CodeRecords, NetWeightMakesItsJobTheOnlyOneWhenCreated)
{
    folder.write(QStringLiteral("Filedef.ctl"), "Com-File\\Command.001\r\nCSV LEADING CMDinHEADER 1\r\n");
    const Rq740NetWeight_54 weights;
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), Expected("netweight54_kl", "Filedef.ctl"));
}

// A text with a bar would split its record on the scale, a line break would
// add records: nothing is written and the driver does not run.
TEST_F(CodeRecords, TextThatWouldSplitARecordIsRefusedBeforeAnythingIsWritten)
{
    for (const QString &text : {QStringLiteral("a|b"), QStringLiteral("a\rb"), QStringLiteral("a\nb")}) {
        folder.write(QStringLiteral("Filedef.ctl"), "previous");
        folder.write(QStringLiteral("Com-File/Command.032"), "previous");
        Rq740Operator_32 operators;
        operators.OpenOperator(0, 2);
        operators.AddOperator(1, QStringLiteral("Anna"), 1, 0, 9, text);
        EXPECT_THROW(operators.SendOperator(), Error);
        EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), "previous");
        EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.032")), "previous");
    }
    EXPECT_TRUE(folder.companions().isEmpty());
}

// The scales need the operators' PINs, so they travel; the files that carry
// them are readable by their owner only, an older file of the same name
// included, and their bytes stay those of the record.
TEST_F(CodeRecords, CommandFilesCarryingAPinAreReadableByTheirOwnerOnly)
{
    struct Case
    {
        const char *name;
        QString file;
        void (Rq740Operator_32::*send)(int);
        bool older;  // a world-readable file of that name is there first
    };
    const Case cases[] = {
        {"operator32_kl", QStringLiteral("Command.032"), &Rq740Operator_32::SendOperator, false},
        {"operator32_veldra", QStringLiteral("CommandVEL.032"), &Rq740Operator_32::SendOperatorVELDRA, false},
        {"operator32_kl", QStringLiteral("Command.032"), &Rq740Operator_32::SendOperator, true},
    };
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const Case &c : cases) {
        const QString path = folder.path(QStringLiteral("Com-File/") + c.file);
        QFile::remove(path);
        if (c.older) {
            folder.write(QStringLiteral("Com-File/") + c.file, "|32|,|900|\r\n|1|,|Anna|,|1|,|0|,|9|,|9999|\r\n");
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther);
        }
        const Verdict verdict = Sent(FillOperators, c.send);
        EXPECT_FALSE(verdict.isError) << c.file.toStdString() << ": " << verdict.message.toStdString();
        EXPECT_EQ(folder.read(QStringLiteral("Com-File/") + c.file), Expected(c.name, c.file)) << c.file.toStdString();
        const QFileDevice::Permissions mode = QFileInfo(path).permissions();
        EXPECT_TRUE(mode & QFileDevice::ReadOwner) << c.file.toStdString();
        EXPECT_EQ(mode & kOthers, QFileDevice::Permissions()) << c.file.toStdString() << " older " << c.older;
    }
}

TEST_F(CodeRecords, AnIdOutsideTheTableIsAnError)
{
    Rq740StoredTare_55 tares;
    EXPECT_THROW(tares.AddStoredTare(0, 1), Error);  // before any open
    EXPECT_THROW(tares.SendStoredTare(), Error);
    EXPECT_THROW(tares.OpenStoredTare(0, -1), Error);
    tares.OpenStoredTare(0, 3);
    EXPECT_THROW(tares.AddStoredTare(4, 1), Error);
    EXPECT_THROW(tares.AddStoredTare(-1, 1), Error);
    tares.OpenStoredTare(-1, 3);
    EXPECT_THROW(tares.SendStoredTare(), Error);
    EXPECT_FALSE(folder.exists(QStringLiteral("Com-File/Command.055")));
}

TEST_F(CodeRecords, AMissingCommandFolderIsAnError)
{
    QDir(folder.path(QStringLiteral("Com-File"))).removeRecursively();
    Rq740TaxRate_51 rates;
    rates.OpenTaxRate(0, 1);
    EXPECT_THROW(rates.SendTaxRate(), Error);
}

} // namespace
} // namespace rq740ol
