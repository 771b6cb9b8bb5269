// Products sent through the stand-in driver: what each simulated scale holds
// after product, price, delete and clear-all jobs.
#include "driverfolder.h"

#include "rq740ol/plu_101.h"
#include "rq740ol/plu_151.h"
#include "rq740ol/plu_181.h"
#include "rq740ol/pluclear_5.h"
#include "rq740ol/pludeletecom_104.h"
#include "rq740ol/pludeletecus_154.h"
#include "rq740ol/pludeletesub_184.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740network.h"
#include "rq740ol/rq740plu_1.h"
#include "rq740ol/rq740pludelete_4.h"
#include "rq740ol/rq740pluprice_3.h"
#include "rq740ol/tabweight_191.h"
#include "rq740ol/tabweightdelete_194.h"
#include "tests/support/plantedlink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <initializer_list>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace rq740ol {
namespace {

using test::DriverFolder;

// KL hosts 1 (scale 1, department 5), 2 (scales 2 and 3, department 6) and
// 3 (scale 4, department 7); T422 host 4 (scales 20 and 21, department 8);
// ZT host 5 (scale 30, department 9).
void WriteNetwork()
{
    // Each host is described between an Open and its Close, its scales are added in between, and
    // Commit comes once, after the last host. A further host has to keep to that order.
    Rq740NetWork network;
    const QString tcp = QStringLiteral("TCP");
    const QString none;
    const QString port = QStringLiteral("3001");
    const QString kl = QStringLiteral("NRX314");
    network.OpenNetworkKl(1, 1, tcp, none, none, none, QStringLiteral("10.0.0.1"), port, kl, 900, true, true);
    network.AddMachineKl(1, 0, 5, 1);
    network.CloseNetworkKl();
    network.OpenNetworkKl(2, 2, tcp, none, none, none, QStringLiteral("10.0.0.2"), port, kl, 900, true, true);
    // Scales 2 and 3 share host 2 and department 6, so one product sent to department 6 must turn
    // up in two scales. Several expectations below rest on this pair.
    network.AddMachineKl(2, 0, 6, 2);
    network.AddMachineKl(3, 1, 6, 2);
    network.CloseNetworkKl();
    network.OpenNetworkKl(3, 4, tcp, none, none, none, QStringLiteral("10.0.0.3"), port, kl, 900, true, true);
    network.AddMachineKl(4, 0, 7, 3);
    network.CloseNetworkKl();
    // A T422 host takes its department in the Open call (8 here), so its machines carry just a
    // number and a position. For the KL hosts the department is given with each machine instead.
    network.OpenNetworkT422(4, 20, tcp, none, none, none, QStringLiteral("10.0.0.4"), port, QStringLiteral("NRT422"),
                            900, 8, true, true);
    network.AddMachineT422(20, 0);
    network.AddMachineT422(21, 1);
    network.CloseNetworkT422();
    network.OpenNetworkZT(5, 30, tcp, none, none, none, QStringLiteral("10.0.0.5"), port, QStringLiteral("ZT"), 900, 9,
                          0, true, true);
    network.AddMachineZT(30, 0, 9, 4);
    network.CloseNetworkZT();
    network.Commit();
}

// Queues one product list as a job. OpenPlu is told the number of records in advance, so the count
// is taken from the same list the loop walks. The 0 in OpenPlu and SendPlu leaves the job list and
// the driver run to the surrounding Batch, and outside a Batch nothing would reach the scales.
void SendProducts(int department, std::initializer_list<int> codes)
{
    Rq740Plu_1 p;
    p.OpenPlu(department, int(codes.size()), 0);
    for (const int code : codes) {
        p.NewPlu();
        p.CodPlu(code);
        // The price is the same for all codes. A test that needs to see a price change writes its
        // own record.
        p.Price(100);
        p.UpdatePlu();
    }
    p.SendPlu(0);
}

// Counterpart of SendProducts with the same count and the same zeros, so it also belongs inside a
// Batch. A delete entry is complete with one call per code and needs no New and Update pair.
void SendDeletes(int department, std::initializer_list<int> codes)
{
    Rq740PluDelete_4 d;
    d.OpenPluDelete(department, int(codes.size()), 0);
    for (const int code : codes)
        d.AddPluDelete(code);
    d.SendPluDelete(0);
}

// Tests build a network, queue jobs through Batch and then read the scales back from the folder's
// dump. The fixture is constructed anew for each test, so products held in one test are not seen
// by the next, while several batches within a test act on the same scales.
class ProductSimulator : public ::testing::Test
{
protected:
    // One driver run for what fill queues; its verdict.
    void Batch(const std::function<void()> &fill)
    {
        Rq740Environment environment;
        // This has to come before fill, because it empties the job list and would otherwise
        // discard the jobs just queued.
        environment.NewCommand();
        fill();
        environment.ExecCommand();
        EXPECT_FALSE(environment.IsError()) << environment.MessageLog().toStdString();
        // The text is kept for clean runs too: a run can succeed and still leave a note, as the
        // price list test shows with a product that is not held.
        lastMessages = environment.MessageLog();
    }

    // "scale record code" for every product row the scales hold: "1 01 10".
    QStringList Held() const
    {
        // Matches rows such as "bilancia 1 01 |000010|,|0|" and captures scale, record code, first
        // field and, if there is one, a numeric second field. The pattern is static so that it is
        // compiled once.
        static const QRegularExpression row(QStringLiteral(R"(^bilancia (\d+) (01Z?|101|151|181|191) \|(\d+)\|(?:,\|(\d+)\|)?)"));
        QStringList held;
        for (const QString &line : folder.dump()) {
            const QRegularExpressionMatch m = row.match(line);
            if (!m.hasMatch())
                continue;
            // Going through a number drops the padding, so "000010" becomes 10. The rows stay in
            // dump order, and the comparisons in the tests therefore check the order as well.
            QString entry = m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ')
                + QString::number(m.captured(3).toLongLong());
            // A 151 row is told apart by product and customer together, giving for example "20 151
            // 123/15". For the other codes the second field is no part of the key and is left out.
            if (m.captured(2) == QLatin1String("151"))
                entry += QLatin1Char('/') + QString::number(m.captured(4).toLongLong());
            held.append(entry);
        }
        return held;
    }

    QStringList Dump(const QString &startingWith) const
    {
        // The prefix must be escaped because the bars around fields mean alternatives in a
        // pattern. Unescaped, "KL 900 01 |000010|" would end in an empty alternative and match
        // every row.
        return folder.dump().filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(startingWith)));
    }

    DriverFolder folder;
    QString lastMessages;
};

TEST_F(ProductSimulator, TwoDepartmentsInOneBatchReachTheirOwnScalesAndDeleteListsRemoveThem)
{
    WriteNetwork();
    Batch([] {
        SendProducts(5, {10, 11});
        SendProducts(6, {20});
    });
    EXPECT_EQ(Held(), (QStringList{"1 01 10", "1 01 11", "2 01 20", "3 01 20"}));

    Batch([] { SendDeletes(5, {10, 11}); });
    EXPECT_EQ(Held(), (QStringList{"2 01 20", "3 01 20"}));
    // Code 99 is held by no scale. Batch still expects a clean run, so deleting an absent product
    // counts as success.
    Batch([] { SendDeletes(6, {20, 99}); });
    EXPECT_TRUE(Held().isEmpty());
}

TEST_F(ProductSimulator, AProductSentAgainReplacesTheOneHeld)
{
    WriteNetwork();
    Batch([] { SendProducts(5, {10}); });
    Batch([] {
        // The record is written out here because SendProducts would send the old price of 100
        // again and the replacement could not be seen.
        Rq740Plu_1 p;
        p.OpenPlu(5, 1, 0);
        p.NewPlu();
        p.CodPlu(10);
        p.Price(250);
        p.UpdatePlu();
        p.SendPlu(0);
    });
    const QStringList rows = Dump(QStringLiteral("bilancia 1 01 "));
    // A second row would mean that the product was added beside the old one. The assertion also
    // guards the call to first() below.
    ASSERT_EQ(rows.size(), 1);
    // Code and price are padded to six digits, and the price is the eighth field, after the code
    // and six zeros.
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("bilancia 1 01 |000010|,|0|,|0|,|0|,|0|,|0|,|0|,|000250|,")));
}

TEST_F(ProductSimulator, APriceListChangesThePricesOfTheProductsHeld)
{
    WriteNetwork();
    Batch([] { SendProducts(5, {10}); });
    Batch([] {
        Rq740PluPrice_3 prices;
        prices.OpenPluPrice(5, 2, 0);
        prices.AddPluPrice(10, 150, 140, 130);
        // Product 99 is not held. The run stays clean and the price is not stored; the driver just
        // names the code in its messages, which the last expectation reads.
        prices.AddPluPrice(99, 1, 1, 1);
        prices.SendPluPrice(0);
    });
    const QStringList rows = Dump(QStringLiteral("bilancia 1 01 "));
    ASSERT_EQ(rows.size(), 1);
    QString error;
    // Dropping the first three words ("bilancia", "1", "01") leaves the bare record. A failed
    // split gives an empty list, and value() then returns empty strings, so the expectations fail
    // without reading out of range.
    const QStringList fields = RecordSyntax::Split(rows.first().section(QLatin1Char(' '), 3), &error).value_or(QStringList());
    // Indexes count from 0. The three prices of the list entry land apart in the product record:
    // 150 in field 8, 140 in field 21 and 130 in field 22.
    EXPECT_EQ(fields.value(7), QStringLiteral("000150"));
    EXPECT_EQ(fields.value(20), QStringLiteral("000140"));
    EXPECT_EQ(fields.value(21), QStringLiteral("000130"));
    EXPECT_TRUE(lastMessages.contains(QStringLiteral("prodotti non presenti: 99"))) << lastMessages.toStdString();
}

TEST_F(ProductSimulator, ZtProductsKeepTheirLayoutAndTheDeleteListRemovesThem)
{
    WriteNetwork();
    Batch([] {
        Rq740Plu_1 p;
        // ZT products use their own Open and Update calls but share NewPlu, CodPlu and SendPlu.
        // The row is then held under 01Z, while the delete list below is the same one the KL
        // departments use.
        p.OpenPluZT(9, 1, 0);
        p.NewPlu();
        p.CodPlu(7);
        p.UpdatePluZT();
        p.SendPlu(0);
    });
    EXPECT_EQ(Held(), QStringList{"30 01Z 7"});
    Batch([] { SendDeletes(9, {7}); });
    EXPECT_TRUE(Held().isEmpty());
}

TEST_F(ProductSimulator, T422ProductsSubProductsAndTablesAreHeldAndDeleted)
{
    WriteNetwork();
    Batch([] {
        Plu_101 base;
        base.OpenPlu(8, 1, 0);
        base.NewPlu();
        base.CodPlu(123);
        base.UpdatePlu();
        base.SendPlu(0);
        Plu_151 variant;
        variant.OpenPlu(8, 1, 0);
        variant.NewPlu();
        variant.CodPlu(123);
        // The customer is part of the key, so the delete list further down has to name both 123
        // and 15.
        variant.CodCustomer(15);
        variant.UpdatePlu();
        variant.SendPlu(0);
        Plu_181 sub;
        sub.OpenPlu(8, 1, 0);
        sub.NewPlu();
        sub.CodPlu(900001);
        sub.UpdatePlu();
        sub.SendPlu(0);
        TabWeight_191 table;
        table.OpenTab(8, 0);
        // A table is opened without a count; its number comes with NewTab, and AddTab stands
        // between NewTab and UpdateTab.
        table.NewTab(7);
        table.AddTab();
        table.UpdateTab();
        table.SendTab(0);
    });
    // Both scales of department 8 must hold all four kinds of record.
    const QStringList held{"20 101 123", "20 151 123/15", "20 181 900001", "20 191 7",
                           "21 101 123", "21 151 123/15", "21 181 900001", "21 191 7"};
    EXPECT_EQ(Held(), held);

    Batch([] {
        PluDeleteCom_104 base;
        base.OpenPluDelete(8, 1, 0);
        base.AddPluDelete(123);
        base.SendPluDelete(0);
        PluDeleteCus_154 variant;
        variant.OpenPluDelete(8, 1, 0);
        variant.AddPluDelete(123, 15);
        variant.SendPluDelete(0);
        PluDeleteSub_184 sub;
        sub.OpenPluDelete(8, 1, 0);
        sub.AddPluDelete(900001);
        sub.SendPluDelete(0);
        TabWeightDelete_194 table;
        table.OpenTabWeight(8, 1, 0);
        table.AddTabWeight(7);
        // This call closes the list and queues the job, as SendPluDelete does for the product
        // lists.
        table.DeleteTabWeight(0);
    });
    EXPECT_TRUE(Held().isEmpty());
}

TEST_F(ProductSimulator, ClearAllRemovesEveryProductOfTheDepartmentAtOnce)
{
    WriteNetwork();
    Batch([] {
        SendProducts(5, {10, 11});
        SendProducts(6, {20});
    });
    PluClear_5 clear;
    // PluClear needs no Batch: it writes its own job, runs the driver and returns the verdict, so
    // the scales can be read straight afterwards.
    EXPECT_TRUE(clear.PluClear(5)) << clear.MessageLog().toStdString();
    EXPECT_EQ(Held(), (QStringList{"2 01 20", "3 01 20"}));
    // Just the clear is listed. The two product jobs of the batch before it are gone from the job
    // list, so they are not sent again.
    EXPECT_EQ(folder.read(QStringLiteral("Filedef.ctl")), "Com-File\\Command.005\r\nCSV LEADING CMDinHEADER 1\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.005")), "|05|\r\n|5|\r\n");

    EXPECT_TRUE(clear.PluClear(900)) << clear.MessageLog().toStdString();  // every KL scale
    EXPECT_TRUE(Held().isEmpty());
}

// The group a code names must exist: a clear that reaches no scale is no success.
TEST_F(ProductSimulator, ACodeThatReachesNoScaleFailsTheRun)
{
    WriteNetwork();
    PluClear_5 clear;
    EXPECT_FALSE(clear.PluClear(0));
    // The department is written as given, and the refusal comes from the driver run after the file
    // was made. A product send treats 0 differently, as the next test shows.
    EXPECT_EQ(folder.read(QStringLiteral("Com-File/Command.005")), "|05|\r\n|0|\r\n");
    EXPECT_EQ(clear.MessageLog(), QStringLiteral("Com-File\\Command.005: nessuna bilancia nel gruppo 0\r\n"));
}

TEST_F(ProductSimulator, WithoutANetworkProductsAreKeptPerDepartment)
{
    // With no network there are no scale rows, so Held() would find nothing. Rows are named by
    // family and department instead, and department 0 is written as 900 for sends and deletes
    // alike.
    Batch([] {
        SendProducts(0, {10});
        SendProducts(5, {11});
    });
    EXPECT_EQ(Dump(QStringLiteral("KL 900 01 |000010|")).size(), 1);
    EXPECT_EQ(Dump(QStringLiteral("KL 5 01 |000011|")).size(), 1);
    Batch([] { SendDeletes(0, {10}); });
    EXPECT_TRUE(Dump(QStringLiteral("KL 900 01 ")).isEmpty());
    PluClear_5 clear;
    EXPECT_TRUE(clear.PluClear(5)) << clear.MessageLog().toStdString();
    EXPECT_TRUE(Dump(QStringLiteral("KL 5 01 ")).isEmpty());
}

// A price list with an entry never added reaches the driver as empty fields;
// the driver refuses the whole run and says where.
TEST_F(ProductSimulator, AListWithAHoleIsRefusedByTheDriver)
{
    Rq740PluPrice_3 prices;
    // The mode 1 here and the 1 given to SendPluPrice let the list start its own job list and run
    // the driver without a Batch. Two entries are announced and one is added.
    prices.OpenPluPrice(5, 2, 1);
    prices.AddPluPrice(10, 1, 2, 3);
    prices.SendPluPrice(1);
    EXPECT_TRUE(prices.IsError());
    EXPECT_EQ(prices.MessageLog(),
              QStringLiteral("Com-File\\Command.003, riga 3: campo 1: \"\" non è un numero intero\r\n"));
    EXPECT_FALSE(prices.DateLog().isEmpty());
}

// Links planted under the network description and every name a product
// send writes: the outside files keep their bytes, the products reach their
// scales, and each name holds a file of its own.
TEST_F(ProductSimulator, LinksPlantedUnderTheNamesASendWritesAreReplacedNeverFollowed)
{
    QDir().mkpath(folder.path(QStringLiteral("fuori")));
    struct Planted
    {
        const char *name;
        ::test::PlantedLink::After after;
    };
    // The names with FileOrNothing may be absent once the run is over; the other three must be
    // there as files.
    const Planted planted[] = {
        {"Network.ctl", ::test::PlantedLink::After::File},
        {"Com-File/Command.001", ::test::PlantedLink::After::File},
        {"filedef.ctl", ::test::PlantedLink::After::File},
        {"Rq740ol.run", ::test::PlantedLink::After::FileOrNothing},
        {"Rq740ol.lock", ::test::PlantedLink::After::FileOrNothing},
        {"Status.Log", ::test::PlantedLink::After::FileOrNothing},
    };
    std::vector<std::unique_ptr<::test::PlantedLink>> links;
    for (const Planted &p : planted) {
        const QString name = QString::fromLatin1(p.name);
        // The outside files lie side by side in one folder, because fileName() drops "Com-File/".
        // Names added to the table must therefore differ in their last part.
        links.push_back(std::make_unique<::test::PlantedLink>(
            folder.path(name), folder.path(QStringLiteral("fuori/") + QFileInfo(name).fileName())));
    }
    // The links have to be in place before this call, since Network.ctl is one of the planted
    // names.
    WriteNetwork();
    Batch([] { SendProducts(5, {10, 11}); });
    EXPECT_EQ(Held(), (QStringList{"1 01 10", "1 01 11"}));
    // The links were pushed in table order, so the same index finds the name and the expected
    // outcome.
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(planted[i].name);
        links[i]->expectReplaced(planted[i].after);
    }
}

// Under umask 000 no file a send leaves in the driver folder is wider than
// 0644, also where an earlier file was.
TEST_F(ProductSimulator, UnderAnyUmaskTheDriverFilesAreNoWiderThanOwnerWrites)
{
    const char *const names[] = {"Network.ctl", "Com-File/Command.001", "Filedef.ctl", "Rq740ol.run", "Status.Log"};
    for (const char *name : names) {
        folder.write(QLatin1String(name), "prima");
        // In Qt's flags 0x7777 sets read, write and execute for owner, user, group and others, so
        // each earlier file starts as wide as 0777.
        ASSERT_TRUE(QFile::setPermissions(folder.path(QLatin1String(name)), QFileDevice::Permissions(0x7777)));
    }
    // A mask of 0 takes nothing away from the mode a file is created with, so a mode that is too
    // wide would show. The mask belongs to the whole process and is put back before the checks.
    const mode_t previous = ::umask(0);
    WriteNetwork();
    Batch([] { SendProducts(5, {10}); });
    ::umask(previous);
    EXPECT_EQ(Held(), QStringList{"1 01 10"});
    for (const char *name : names)
        EXPECT_EQ(::test::permissions(folder.path(QLatin1String(name))), mode_t(0644)) << name;
}

} // namespace
} // namespace rq740ol
