// Totals end to end through the stand-in driver: products sent to a KL and a
// T422 network, sales booked on every scale (Vx_Relay --book-sales), every
// total read back equal to what the simulator booked (Vx_Relay --dump), and
// nothing left once the totals are cleared.
#include "driverfolder.h"

#include "rq740ol/machinetotalclear_87.h"
#include "rq740ol/plu_101.h"
#include "rq740ol/plutotalclear_106.h"
#include "rq740ol/rq740carcasstot_107.h"
#include "rq740ol/rq740network.h"
#include "rq740ol/rq740plu_1.h"
#include "rq740ol/rq740searchplu_09.h"
#include "rq740ol/rq740totalclear_90.h"
#include "rq740ol/rq740totaldept_78.h"
#include "rq740ol/rq740totalgrand_88.h"
#include "rq740ol/rq740totalmachine_86.h"
#include "rq740ol/rq740totalplu_12.h"
#include "rq740ol/totalplucustomer_112.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>

#include <map>
#include <tuple>

namespace rq740ol {
namespace {

using test::DriverFolder;

const QString kStamp = QStringLiteral("05/03/2003 20:15:00");

// Value, weight or pieces, and count of a group of sales.
struct Sum
{
    double value = 0;
    double quantity = 0;
    double weight = 0;
    int count = 0;

    bool operator==(const Sum &) const = default;
};

void PrintTo(const Sum &s, std::ostream *os)
{
    *os << "{valore " << s.value << ", quantità " << s.quantity << ", peso " << s.weight << ", vendite " << s.count
        << "}";
}

// One booked sale as "--dump" prints it: "vendita 7 bilancia=3 famiglia=KL ...".
struct Booked
{
    QMap<QString, QString> field;

    int Int(const char *name) const { return field.value(QLatin1String(name)).toInt(); }
    QString Text(const char *name) const { return field.value(QLatin1String(name)); }
    void AddTo(Sum &sum) const
    {
        sum.value += Int("valore");
        sum.quantity += Int("pesato") ? Int("peso") : Int("pezzi");
        sum.weight += Int("peso");
        ++sum.count;
    }
};

class TotalsThroughTheDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteNetwork();
        SendProducts();
    }

    // KL host 1: scales 1 and 2 of department 5, scale 3 of department 6.
    // T422 host 4: machines 20 and 21 of department 8.
    static void WriteNetwork()
    {
        Rq740NetWork network;
        network.OpenNetworkKl(1, 1, QStringLiteral("TCP"), QString(), QString(), QString(),
                              QStringLiteral("10.0.0.1"), QStringLiteral("3001"), QStringLiteral("NRX314"), 900, true,
                              true);
        network.AddMachineKl(1, 0, 5, 1);
        network.AddMachineKl(2, 1, 5, 1);
        network.AddMachineKl(3, 2, 6, 2);
        network.CloseNetworkKl();
        network.OpenNetworkT422(4, 20, QStringLiteral("TCP"), QString(), QString(), QString(),
                                QStringLiteral("10.0.0.4"), QStringLiteral("3001"), QStringLiteral("NRT422"), 900, 8,
                                true, true);
        network.AddMachineT422(20, 0);
        network.AddMachineT422(21, 1);
        network.CloseNetworkT422();
        network.Commit();
    }

    static void SendProducts()
    {
        struct Product
        {
            int department, plu, unit, price;
            bool carcass;
        };
        for (const Product &p : {Product{5, 1, 0, 1500, false}, Product{5, 2, 1, 250, true},
                                 Product{0, 100, 0, 990, false}, Product{6, 7, 1, 120, false}}) {
            Rq740Plu_1 plu;
            plu.OpenPlu(p.department, 1, 1);
            plu.NewPlu();
            plu.CodPlu(p.plu);
            plu.CodTax1(4);
            plu.CodLocalGroup(3);
            plu.UnitOfMeasure(p.unit);
            plu.Price(p.price);
            plu.RetailPrice2(p.price + 10);
            plu.RetailPrice3(p.price + 20);
            plu.CarcassPLU(p.carcass);
            plu.PluText(QStringLiteral("Prodotto %1").arg(p.plu));
            plu.UpdatePlu();
            plu.SendPlu(1);
            ASSERT_FALSE(plu.IsError()) << plu.MessageLog().toStdString();
        }
        Plu_101 t422;
        t422.OpenPlu(8, 2, 1);
        t422.NewPlu();
        t422.CodPlu(31);
        t422.Price(800);
        t422.UpdatePlu();
        t422.NewPlu();
        t422.CodPlu(32);
        t422.Price(450);
        t422.UnitOfMeasure(1);
        t422.CarcassPLU(true);
        t422.UpdatePlu();
        t422.SendPlu(1);
        ASSERT_FALSE(t422.IsError()) << t422.MessageLog().toStdString();
    }

    void BookSales(int count)
    {
        QProcess relay;
        relay.start(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay"),
                    {QStringLiteral("--book-sales"), QString::number(count), folder.root()});
        ASSERT_TRUE(relay.waitForFinished());
        ASSERT_EQ(relay.exitCode(), 0) << relay.readAllStandardOutput().toStdString();
    }

    // The sales booked whose totals of that kind ("totali", "macchina",
    // "totalicarcassa") are still open.
    std::vector<Booked> Sales(const char *open = "totali") const
    {
        std::vector<Booked> sales;
        for (const QString &line : folder.dump()) {
            if (!line.startsWith(QLatin1String("vendita ")))
                continue;
            Booked sale;
            for (const QString &word : line.split(QLatin1Char(' '))) {
                const qsizetype at = word.indexOf(QLatin1Char('='));
                if (at > 0)
                    sale.field.insert(word.left(at), word.mid(at + 1));
            }
            if (sale.Int(open) == 1)
                sales.push_back(sale);
        }
        return sales;
    }

    // KL product totals by department and product, summed as the reception sums them.
    static std::map<std::pair<int, int>, Sum> ReadPluTotals()
    {
        Rq740TotalPlu_12 reader;
        reader.NewEnquiry(0, 900);
        for (int department : {0, 5, 6})
            reader.AddDept(department);
        reader.ReceiveTotal();
        EXPECT_FALSE(reader.IsError()) << reader.MessageLog().toStdString();
        std::map<std::pair<int, int>, Sum> totals;
        for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
            Sum &sum = totals[{reader.CodReparto(), reader.CodPlu()}];
            sum.value += reader.ZSecondValue() + reader.ZNormalValue() + reader.ZThirdValue() + reader.ZOverrideValue();
            sum.quantity += reader.ZSecondWI() + reader.ZNormalWI() + reader.ZThirdWI() + reader.ZOverrideWI();
            sum.weight += reader.BTotalWeight();
            sum.count += reader.ZTransactionCount();
        }
        reader.CloseTotal();
        EXPECT_EQ(reader.BadLineCount(), 0) << reader.FirstBadLine().toStdString();
        return totals;
    }

    static std::map<int, Sum> ReadDepartmentTotals()
    {
        Rq740TotalDept_78 reader;
        reader.NewEnquiry();
        for (int department : {0, 5, 6})
            reader.AddDepartment(department, 1);
        reader.ReceiveTotal();
        std::map<int, Sum> totals;
        for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
            Sum &sum = totals[reader.CodDepartment()];
            sum.value += reader.SalesValue();
            sum.count += int(reader.TransactionCount());
            EXPECT_EQ(reader.CounterValue() + reader.PrePackValue(), reader.SalesValue());
        }
        EXPECT_EQ(reader.BadLineCount(), 0);
        return totals;
    }

    static std::map<int, Sum> ReadMachineTotals(int family)
    {
        Rq740TotalMachine_86 reader;
        reader.NewEnquiry(family, 5);
        if (family == 0) {
            for (const auto &[scale, slave] : {std::pair(1, 0), std::pair(2, 1), std::pair(3, 2)})
                reader.AddScale(scale, 1, slave, 1);
        } else {
            reader.AddScale(20, 4, 0, 1);
            reader.AddScale(21, 4, 1, 1);
        }
        reader.ReceiveTotal();
        std::map<int, Sum> totals;
        for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
            Sum &sum = totals[reader.IdScale()];
            sum.value += reader.SalesValue();
            sum.weight += reader.TotalWeight();
            sum.count += int(reader.TransactionCount());
        }
        EXPECT_EQ(reader.BadLineCount(), 0);
        return totals;
    }

    static std::map<std::tuple<int, int, int>, Sum> ReadCustomerTotals()
    {
        TotalPluCustomer_112 reader;
        reader.NewEnquiry();
        reader.AddDept(8);
        reader.ReceiveTotal();
        std::map<std::tuple<int, int, int>, Sum> totals;
        for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
            Sum &sum = totals[{reader.CodReparto(), reader.CodPlu(), reader.BCodCustomer()}];
            sum.value += reader.ZSecondValue() + reader.ZNormalValue() + reader.ZThirdValue();
            sum.quantity += reader.ZOverrideWI() + reader.ZNormalWI();
            sum.weight += reader.BTotalWeight();
            sum.count += reader.ZTransactionCount();
        }
        EXPECT_EQ(reader.BadLineCount(), 0);
        return totals;
    }

    static std::map<QString, Sum> ReadCarcassTotals(int family)
    {
        Rq740CarcassTot_107 reader;
        reader.NewEnquiry(family, kStamp);
        reader.AddDept(family == 0 ? 5 : 8);
        reader.ReceiveTotal();
        std::map<QString, Sum> totals;
        for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
            Sum &sum = totals[reader.CarcassNumber()];
            sum.value += reader.TotalValue();
            sum.weight += reader.TotalWeight();
            sum.count += reader.TransactionCount();
            EXPECT_NE(reader.ExpiryDate(), QStringLiteral("01/01/2000"));
        }
        EXPECT_EQ(reader.BadLineCount(), 0);
        return totals;
    }

    DriverFolder folder;
};

TEST_F(TotalsThroughTheDriver, EveryTotalReadBackIsWhatWasBooked)
{
    BookSales(30);
    const std::vector<Booked> sales = Sales();
    ASSERT_EQ(sales.size(), std::size_t(30 * 5));

    std::map<std::pair<int, int>, Sum> plu;
    std::map<int, Sum> departments;
    std::map<int, Sum> machines;
    std::map<std::tuple<int, int, int>, Sum> customers;
    std::map<QString, Sum> carcasses;
    double grandValue = 0;
    double grandTax = 0;
    for (const Booked &s : sales) {
        if (s.Text("famiglia") == QLatin1String("KL")) {
            s.AddTo(plu[{s.Int("reparto"), s.Int("plu")}]);
            Sum &department = departments[s.Int("reparto")];
            department.value += s.Int("valore");
            ++department.count;
            grandValue += s.Int("valore");
            grandTax += s.Int("imposta");
            if (s.Int("reparto") == 5 && s.Text("carcassa") != QLatin1String("-")) {
                Sum &carcass = carcasses[s.Text("carcassa")];
                carcass.value += s.Int("valore");
                carcass.weight += s.Int("peso");
                ++carcass.count;
            }
        } else {
            s.AddTo(customers[{s.Int("reparto"), s.Int("plu"), s.Int("cliente")}]);
        }
        Sum &machine = machines[s.Int("bilancia")];
        machine.value += s.Int("valore");
        machine.weight += s.Int("peso");
        ++machine.count;
    }
    EXPECT_EQ(ReadPluTotals(), plu);
    EXPECT_EQ(ReadDepartmentTotals(), departments);
    std::map<int, Sum> kl, t422;
    for (const auto &[scale, sum] : machines)
        (scale < 20 ? kl : t422)[scale] = sum;
    EXPECT_EQ(ReadMachineTotals(0), kl);
    EXPECT_EQ(ReadMachineTotals(1), t422);
    std::map<std::tuple<int, int, int>, Sum> customerTotals = ReadCustomerTotals();
    for (auto &[key, sum] : customers)
        EXPECT_EQ(customerTotals[key], sum);
    EXPECT_EQ(customerTotals.size(), customers.size());
    EXPECT_EQ(ReadCarcassTotals(0), carcasses);

    Rq740TotalGrand_88 grand;
    grand.ReceiveTotal(1);
    ASSERT_FALSE(grand.EOFTotal());
    EXPECT_EQ(grand.SalesValue(), grandValue);
    EXPECT_EQ(grand.TaxValue(), grandTax);
    EXPECT_EQ(grand.SalesValue4(), grandValue);  // every product has VAT code 4
    EXPECT_EQ(grand.CounterValue() + grand.PrePackValue(), grandValue);
}

TEST_F(TotalsThroughTheDriver, ClearedTotalsReadZero)
{
    BookSales(10);
    ASSERT_FALSE(ReadPluTotals().empty());

    EXPECT_TRUE(Rq740TotalClear_90().TotalClear(900, kStamp));
    EXPECT_TRUE(ReadPluTotals().empty());
    EXPECT_TRUE(ReadDepartmentTotals().empty());
    for (const auto &[scale, sum] : ReadMachineTotals(0))
        EXPECT_EQ(sum, Sum{}) << scale;
    Rq740TotalGrand_88 grand;
    grand.ReceiveTotal(1);
    EXPECT_EQ(grand.SalesValue(), 0.0);
    EXPECT_EQ(grand.TransactionCount(), 0.0);

    // T422: the product totals of each department, then each machine.
    PluTotalClear_106 products;
    products.OpenPluDelete(8, 2, -1);
    products.AddPluDelete(31);
    products.AddPluDelete(32);
    products.SendPluDelete(1);
    EXPECT_FALSE(products.IsError()) << products.MessageLog().toStdString();
    EXPECT_TRUE(ReadCustomerTotals().empty());
    MachineTotalClear_87 machines;
    EXPECT_TRUE(machines.TotalClear(1, 20));
    EXPECT_TRUE(machines.TotalClear(1, 21));
    for (const auto &[scale, sum] : ReadMachineTotals(1))
        EXPECT_EQ(sum, Sum{}) << scale;

    // Carcass totals are cleared by their own enquiry.
    EXPECT_FALSE(ReadCarcassTotals(1).empty());
    Rq740CarcassTot_107 carcasses;
    carcasses.NewEnquiry(1, kStamp);
    carcasses.AddDeptClearTotal(8);
    carcasses.ClearTotal();
    EXPECT_FALSE(carcasses.IsError());
    carcasses.CloseTotal();
    EXPECT_TRUE(ReadCarcassTotals(1).empty());
    EXPECT_TRUE(Sales("totali").empty());
}

TEST_F(TotalsThroughTheDriver, AMalformedTotalLineIsCountedNotLost)
{
    BookSales(5);
    folder.write(QStringLiteral("simulator.fault"), "malformed-totals\n");
    Rq740TotalPlu_12 reader;
    reader.NewEnquiry(0, 900);
    reader.AddDept(5);
    reader.ReceiveTotal();
    EXPECT_FALSE(reader.IsError());
    while (!reader.EOFTotal())
        reader.MoveNextTotal();
    EXPECT_EQ(reader.BadLineCount(), 1);
    EXPECT_EQ(reader.FirstBadLine(), QStringLiteral("Total.012, riga 1: campo 26: \"#!\" non è un numero"));
    // Read again: the fault was used once.
    EXPECT_FALSE(ReadPluTotals().empty());
}

TEST_F(TotalsThroughTheDriver, TheSearchReadsBackTheProductsOfAScale)
{
    Rq740SearchPlu_09 search;
    search.NewEnquiry(0);
    search.AddScale(3);
    search.ReceiveTotal();
    ASSERT_FALSE(search.IsError()) << search.MessageLog().toStdString();
    EXPECT_EQ(search.RecordCount(), 2);
    std::map<int, std::pair<int, double>> products;  // product: department, price
    for (; !search.EOFTotal(); search.MoveNextTotal()) {
        products[search.CodPlu()] = {search.CodReparto(), search.Price()};
        EXPECT_EQ(search.PluText1(), QStringLiteral("Prodotto %1").arg(search.CodPlu()));
        EXPECT_EQ(search.CodTax1(), 4);
    }
    EXPECT_EQ(products, (std::map<int, std::pair<int, double>>{{7, {6, 120}}, {100, {0, 990}}}));

    Rq740SearchPlu_09 t422;
    t422.NewEnquiry(1);
    t422.AddScale(20);
    t422.ReceiveTotal();
    EXPECT_FALSE(t422.IsError()) << t422.MessageLog().toStdString();
    EXPECT_TRUE(t422.EOFTotal());
}

} // namespace
} // namespace rq740ol
