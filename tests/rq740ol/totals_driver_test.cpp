// Totals end to end through the stand-in driver: products sent to a KL and a
// T422 network, sales booked on every scale (Vx_Relay --book-sales), every
// total read back equal to what the simulator booked (Vx_Relay --dump), and
// nothing left once the totals are cleared.
#include "driverfolder.h"
#include "simulatedstore.h"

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
#include "rq740ol/rq740totalgroup_80.h"
#include "rq740ol/rq740totalhand_96.h"
#include "rq740ol/rq740totalhourly_82.h"
#include "rq740ol/rq740totalmachine_86.h"
#include "rq740ol/rq740totaloper_84.h"
#include "rq740ol/rq740totalplu_12.h"
#include "rq740ol/rq740totalpromo_13.h"
#include "rq740ol/totalplucustomer_112.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cstdlib>

#include <QMap>
#include <QProcess>

#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace rq740ol {
namespace {

using test::DriverFolder;
using test::SendProducts;
using test::WriteNetwork;

// One fixed date and time handed to the carcass enquiries and to the clearing of totals. The pack
// dates read back are checked against today's date, so they must not come from this stamp.
const QString kStamp = QStringLiteral("05/03/2003 20:15:00");

// Value, weight or pieces, and count of a group of sales.
struct Sum
{
    double value = 0;
    // The weight for a weighed sale and the number of pieces for any other, so a sum over several
    // products may mix the two. The weight alone is kept in the next field.
    double quantity = 0;
    double weight = 0;
    int count = 0;

    // Compares all four fields exactly. Exact comparison of doubles holds here because the booked
    // amounts are whole numbers, which a double adds without rounding at these sizes.
    bool operator==(const Sum &) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of the type it prints.
void PrintTo(const Sum &s, std::ostream *os)
{
    *os << "{valore " << s.value << ", quantità " << s.quantity << ", peso " << s.weight << ", vendite " << s.count
        << "}";
}

// One booked sale as "--dump" prints it: "vendita 7 bilancia=3 famiglia=KL ...".
struct Booked
{
    QMap<QString, QString> field;

    // Gives 0 for a field that is absent or is not a number, because QString::toInt does so on
    // failure. A field name must therefore match the dump exactly, or it silently adds nothing.
    int Int(const char *name) const { return field.value(QLatin1String(name)).toInt(); }
    QString Text(const char *name) const { return field.value(QLatin1String(name)); }
    // With pesato=1, peso=500 and valore=750 the sum grows by value 750, quantity 500, weight 500
    // and count 1. With pesato=0 and pezzi=3 the quantity grows by 3 instead, while the weight
    // still takes whatever peso says.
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
    // Every test starts from a network with products and operators already sent to it. Sales
    // depend on this, since they are made from the products and the operators that the scales
    // hold.
    void SetUp() override
    {
        WriteNetwork();
        SendProducts();
        test::SendOperators();
    }

    // Books this many sales on each scale, not in all: with the six scales of the network, 30
    // gives 180 sales. A failed assertion here returns from this helper only and the test goes on,
    // so callers check the number of sales or that totals exist.
    void BookSales(int count)
    {
        QProcess relay;
        relay.start(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay"),
                    {QStringLiteral("--book-sales"), QString::number(count), folder.root()});
        // A timeout of -1 waits without limit. The result is false when the program could not be
        // started, and the exit code is looked at only after that has been ruled out.
        ASSERT_TRUE(relay.waitForFinished(-1));
        ASSERT_EQ(relay.exitCode(), 0) << relay.readAllStandardOutput().toStdString();
    }

    // The sales booked whose totals of that kind ("totali", "macchina",
    // "totalicarcassa") are still open.
    std::vector<Booked> Sales(const char *open = "totali") const
    {
        std::vector<Booked> sales;
        for (const QMap<QString, QString> &fields : folder.sales()) {
            const Booked sale{fields};
            // Clearing a kind of total closes its flag on the sale and leaves the sale in the
            // dump, so this filter is what turns the list of all sales into what a total should
            // still contain.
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
        // Department 0 holds the products common to all departments, so it must be asked for as
        // well as 5 and 6 to cover every KL sale.
        for (int department : {0, 5, 6})
            reader.AddDept(department);
        reader.ReceiveTotal();
        // A function that returns a value cannot use the ASSERT macros, so a failure is recorded
        // here and the reading carries on.
        EXPECT_FALSE(reader.IsError()) << reader.MessageLog().toStdString();
        std::map<std::pair<int, int>, Sum> totals;
        for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
            // Indexing creates a zeroed sum the first time a key is seen, and further records for
            // the same department and product add to it. The result does not depend on how many
            // records a total is spread over.
            Sum &sum = totals[{reader.CodReparto(), reader.CodPlu()}];
            // The value and the quantity of a sale are split over four blocks by the kind of price
            // used, so only the four together equal what was booked. Weight and count come as a
            // single figure.
            sum.value += reader.ZSecondValue() + reader.ZNormalValue() + reader.ZThirdValue() + reader.ZOverrideValue();
            sum.quantity += reader.ZSecondWI() + reader.ZNormalWI() + reader.ZThirdWI() + reader.ZOverrideWI();
            sum.weight += reader.BTotalWeight();
            sum.count += reader.ZTransactionCount();
        }
        reader.CloseTotal();
        EXPECT_EQ(reader.BadLineCount(), 0) << reader.FirstBadLine().toStdString();
        return totals;
    }

    // Fills only value and count. The sums expected by a test must leave quantity and weight at 0,
    // which is why they are not built with AddTo.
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

    // Family 0 asks for the three KL scales and any other value for the two T422 machines.
    // Quantity is not filled, so expected sums must leave it at 0 too.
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

    // Asks for department 8 alone, the one that both T422 products belong to. The customer is part
    // of the key, so the same product sold to two customers gives two sums.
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

    // Asks for department 5 for family 0 and for department 8 otherwise, and keys the sums by the
    // carcass number as text. Expected sums must be limited to the same department.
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
            // The pack time is the carcass's last sale as booked today; the expiry a week after it.
            const QDateTime packed = QDateTime::fromString(reader.LastPackDate(), QStringLiteral("d/M/yyyy H:m"));
            // Must be checked apart from the distance to today, because daysTo gives 0 when one of
            // the dates is invalid and the next check would then pass.
            EXPECT_TRUE(packed.isValid()) << reader.LastPackDate().toStdString();
            // One day of difference is allowed so that a run crossing midnight passes: a sale
            // packed at 23:59 and checked at 00:01 is a day away from the current date.
            EXPECT_LE(std::abs(packed.date().daysTo(QDate::currentDate())), 1);
            EXPECT_EQ(reader.ExpiryDate(), packed.date().addDays(7).toString(QStringLiteral("d/M/yyyy")));
        }
        EXPECT_EQ(reader.BadLineCount(), 0);
        return totals;
    }

    // Built before SetUp runs and destroyed after the test, so the folder exists for as long as
    // any reader or program of the test works in it.
    DriverFolder folder;
};

// Each sale is added to every total it belongs to, then each kind of total is read through its own
// reader and compared whole. An extra or missing key in a map fails just as a wrong amount does.
TEST_F(TotalsThroughTheDriver, EveryTotalReadBackIsWhatWasBooked)
{
    BookSales(30);
    const std::vector<Booked> sales = Sales();
    ASSERT_EQ(sales.size(), std::size_t(30 * 6));

    std::map<std::pair<int, int>, Sum> plu;
    std::map<int, Sum> departments;
    std::map<int, Sum> kl, t422;  // by machine
    std::map<std::tuple<int, int, int>, Sum> customers;
    std::map<QString, Sum> carcasses;
    double grandValue = 0;
    double grandTax = 0;
    for (const Booked &s : sales) {
        if (s.Text("famiglia") == QLatin1String("KL")) {
            s.AddTo(plu[{s.Int("reparto"), s.Int("plu")}]);
            Sum &department = departments[s.Int("reparto")];
            // Added by hand instead of with AddTo, since the department reader gives neither
            // quantity nor weight and a value left in them would break the comparison.
            department.value += s.Int("valore");
            ++department.count;
            grandValue += s.Int("valore");
            grandTax += s.Int("imposta");
            // A dash stands for a sale without a carcass. Sales of other KL departments are left
            // out because the carcass enquiry asks only for department 5.
            if (s.Int("reparto") == 5 && s.Text("carcassa") != QLatin1String("-")) {
                Sum &carcass = carcasses[s.Text("carcassa")];
                carcass.value += s.Int("valore");
                carcass.weight += s.Int("peso");
                ++carcass.count;
            }
        } else if (s.Text("famiglia") == QLatin1String("T422")) {
            s.AddTo(customers[{s.Int("reparto"), s.Int("plu"), s.Int("cliente")}]);
        } else {
            // VELDRA sales enter none of the sums of this test; their totals are compared in the
            // test of the operator, hour and group totals.
            continue;
        }
        Sum &machine = (s.Text("famiglia") == QLatin1String("KL") ? kl : t422)[s.Int("bilancia")];
        machine.value += s.Int("valore");
        machine.weight += s.Int("peso");
        ++machine.count;
    }
    EXPECT_EQ(ReadPluTotals(), plu);
    EXPECT_EQ(ReadDepartmentTotals(), departments);
    EXPECT_EQ(ReadMachineTotals(0), kl);
    EXPECT_EQ(ReadMachineTotals(1), t422);
    std::map<std::tuple<int, int, int>, Sum> customerTotals = ReadCustomerTotals();
    // Indexing adds a zeroed sum for a key that was not read, and this fails the comparison
    // because a booked sum has a count of at least 1. After the loop every booked key is present,
    // so equal sizes prove that nothing else was read.
    for (auto &[key, sum] : customers)
        EXPECT_EQ(customerTotals[key], sum);
    EXPECT_EQ(customerTotals.size(), customers.size());
    EXPECT_EQ(ReadCarcassTotals(0), carcasses);

    Rq740TotalGrand_88 grand;
    grand.ReceiveTotal(1);
    ASSERT_FALSE(grand.EOFTotal());
    // The expected sum holds KL sales only, as it is added up in the KL branch above. VELDRA has a
    // separate call for its grand total.
    EXPECT_EQ(grand.SalesValue(), grandValue);
    EXPECT_EQ(grand.TaxValue(), grandTax);
    EXPECT_EQ(grand.SalesValue4(), grandValue);  // every product has VAT code 4
    EXPECT_EQ(grand.CounterValue() + grand.PrePackValue(), grandValue);
}

// Each sale is priced from the product it names, as sent (price, second and
// third price, unit), whichever products the scale holds beside it.
TEST_F(TotalsThroughTheDriver, EverySaleIsPricedFromItsOwnProduct)
{
    BookSales(40);
    struct Sent
    {
        int unit;
        qint64 price;
    };
    // family, department, product -> as SendProducts sent it
    const std::map<std::tuple<QString, int, int>, Sent> sent = {
        {{QStringLiteral("KL"), 5, 1}, {0, 1500}},    {{QStringLiteral("KL"), 5, 2}, {1, 250}},
        {{QStringLiteral("KL"), 0, 100}, {0, 990}},   {{QStringLiteral("KL"), 6, 7}, {1, 120}},
        {{QStringLiteral("VELDRA"), 9, 51}, {0, 700}}, {{QStringLiteral("VELDRA"), 9, 52}, {1, 300}},
        {{QStringLiteral("VELDRA"), 0, 100}, {0, 990}}, {{QStringLiteral("T422"), 8, 31}, {0, 800}},
        {{QStringLiteral("T422"), 8, 32}, {1, 450}}};
    const std::vector<Booked> sales = Sales();
    ASSERT_EQ(sales.size(), std::size_t(40 * 6));
    for (const Booked &s : sales) {
        const auto product = sent.find({s.Text("famiglia"), s.Int("reparto"), s.Int("plu")});
        // Stops the test when a sale names a product that was never sent, before the iterator is
        // dereferenced below.
        ASSERT_NE(product, sent.end()) << s.Text("famiglia").toStdString() << " " << s.Int("reparto") << " "
                                       << s.Int("plu");
        const int kind = s.Int("prezzo");
        // Kinds 2 and 3 are the second and third price, sent as 10 and 20 above the normal one.
        // Product 7 at 120 therefore sells at 130 or 140.
        qint64 price = product->second.price + (kind == 2 ? 10 : kind == 3 ? 20 : 0);
        // Kind 1 takes a tenth off, so 120 becomes 108. The integer division loses nothing because
        // every price in the table is a multiple of 10.
        if (kind == 1)
            price = price * 9 / 10;
        EXPECT_EQ(s.Int("pesato"), product->second.unit == 0 ? 1 : 0) << s.Int("plu");
        // A weighed price is for 1000 units of weight, and adding 500 before the division rounds
        // halves up: 1500 at weight 333 gives 499500, then 500000, then 500. A product sold by the
        // piece is simply multiplied.
        const qint64 value =
            s.Int("pesato") ? (price * s.Int("peso") + 500) / 1000 : price * s.Int("pezzi");
        EXPECT_EQ(s.Int("valore"), value) << s.Int("plu") << " prezzo " << kind;
    }
}

TEST_F(TotalsThroughTheDriver, ClearedTotalsReadZero)
{
    BookSales(10);
    // Shows that there were totals to clear; without it the empty results below would prove
    // nothing.
    ASSERT_FALSE(ReadPluTotals().empty());

    // The two codes are those used to ask for product totals, 900 for KL and 898 for VELDRA, and
    // each needs its own clearing.
    EXPECT_TRUE(Rq740TotalClear_90().TotalClear(900, kStamp));
    EXPECT_TRUE(Rq740TotalClear_90().TotalClear(898, kStamp));
    EXPECT_TRUE(ReadPluTotals().empty());
    EXPECT_TRUE(ReadDepartmentTotals().empty());
    // A cleared machine may still answer with a record of noughts, so the amounts are compared and
    // the map is not required to be empty.
    for (const auto &[scale, sum] : ReadMachineTotals(0))
        EXPECT_EQ(sum, Sum{}) << scale;
    Rq740TotalGrand_88 grand;
    grand.ReceiveTotal(1);
    EXPECT_EQ(grand.SalesValue(), 0.0);
    EXPECT_EQ(grand.TransactionCount(), 0.0);

    // T422: the product totals of each department, then each machine.
    PluTotalClear_106 products;
    // The deletion is opened for department 8, filled with products and only then sent. Both T422
    // products have to be listed for the customer totals to come back empty.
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

// Reads every record of a reader into sums keyed by key(reader), value(reader) and count(reader).
template <class Reader, class Key>
std::map<Key, Sum> ReadAll(Reader &reader, const std::function<Key(const Reader &)> &key,
                           const std::function<double(const Reader &)> &value,
                           const std::function<int(const Reader &)> &count)
{
    // Quantity and weight stay at 0, so expected sums may hold only value and count. The reader
    // must already have received its total, as this only walks the records up to the end.
    std::map<Key, Sum> totals;
    for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
        Sum &sum = totals[key(reader)];
        sum.value += value(reader);
        sum.count += count(reader);
    }
    EXPECT_EQ(reader.BadLineCount(), 0) << reader.FirstBadLine().toStdString();
    return totals;
}

TEST_F(TotalsThroughTheDriver, OperatorHourGroupAndVeldraTotalsAreWhatWasBooked)
{
    BookSales(40);
    std::map<int, Sum> operators, hours, groups;
    Sum veldra;             // department 9
    double veldraAll = 0;   // its common products too
    std::map<std::pair<int, int>, Sum> promotions;  // product, promotion: value, reduction as weight
    for (const Booked &s : Sales()) {
        if (s.Text("famiglia") == QLatin1String("KL")) {
            for (std::map<int, Sum> *byCode : {&operators, &hours, &groups}) {
                // The address of the map tells which field of the sale is its key, so one loop
                // fills all three maps with the same value and count.
                const char *field = byCode == &operators ? "operatore" : byCode == &hours ? "ora" : "gruppo";
                Sum &sum = (*byCode)[s.Int(field)];
                sum.value += s.Int("valore");
                ++sum.count;
            }
        } else if (s.Text("famiglia") == QLatin1String("VELDRA")) {
            veldraAll += s.Int("valore");
            // Products common to all departments count only towards the grand total. The product,
            // promotion and manual totals below are asked for department 9 alone.
            if (s.Int("reparto") != 9)
                continue;
            s.AddTo(veldra);
            if (s.Int("promozione") != 0) {
                Sum &promotion = promotions[{s.Int("plu"), s.Int("promozione")}];
                promotion.value += s.Int("valore");
                promotion.weight += s.Int("sconto");
            }
        }
    }

    Rq740TotalOper_84 byOperator;
    byOperator.NewEnquiry();
    // Codes 0 and 3 have no KL sales. A record for either would create a key that the expected map
    // lacks, so this also checks that unused codes get no line.
    for (int code = 0; code <= 3; ++code)
        byOperator.AddOperator(code, 1);
    byOperator.ReceiveTotal();
    // The template arguments are written out because a lambda cannot be deduced as a
    // std::function. The extra parentheses keep the commas between them from splitting the macro's
    // arguments.
    EXPECT_EQ((ReadAll<Rq740TotalOper_84, int>(
                  byOperator, [](const auto &r) { return r.CodOperatore(); }, [](const auto &r) { return r.SalesValue(); },
                  [](const auto &r) { return int(r.TransactionCount()); })),
              operators);
    Rq740TotalHourly_82 byHour;
    byHour.NewEnquiry();
    for (int hour = 0; hour < 24; ++hour)
        byHour.AddHour(hour, 1);
    byHour.ReceiveTotal();
    EXPECT_EQ((ReadAll<Rq740TotalHourly_82, int>(
                  byHour, [](const auto &r) { return r.CodHour(); }, [](const auto &r) { return r.SalesValue(); },
                  [](const auto &r) { return int(r.TransactionCount()); })),
              hours);
    Rq740TotalGroup_80 byGroup;
    byGroup.NewEnquiry();
    byGroup.AddLocalGroup(3, 1);
    byGroup.ReceiveTotal();
    // No transaction count is taken from the group records, so the count function returns 0 and
    // the expected sum is rebuilt with the value alone.
    EXPECT_EQ((ReadAll<Rq740TotalGroup_80, int>(
                  byGroup, [](const auto &r) { return r.CodGruppoMerc(); },
                  [](const auto &r) { return r.PrePackValue() + r.CounterValue(); },
                  [](const auto &) { return 0; })),
              (std::map<int, Sum>{{3, Sum{groups[3].value, 0, 0, 0}}}));

    // VELDRA: the X block, the promotions, the manual operations, the grand total.
    Rq740TotalPlu_12 plu;
    plu.NewEnquiry(2, 898);
    plu.AddDept(9);
    plu.ReceiveTotal();
    Sum read;
    for (; !plu.EOFTotal(); plu.MoveNextTotal()) {
        EXPECT_EQ(plu.CodReparto(), 9);
        // VELDRA figures are taken from the X block, where the KL reading above uses the Z block
        // of the same reader.
        read.value += plu.XOverrideValue() + plu.XNormalValue();
        read.quantity += plu.XOverrideWI() + plu.XNormalWI();
        read.weight += plu.BTotalWeight();
        read.count += plu.XTransactionCount();
    }
    EXPECT_EQ(read, veldra);
    Rq740TotalPromo_13 promo;
    promo.NewEnquiry();
    promo.AddDepartment(9, 0);
    promo.ReceiveTotal();
    std::map<std::pair<int, int>, Sum> promoRead;
    for (; !promo.EOFTotal(); promo.MoveNextTotal()) {
        Sum &sum = promoRead[{promo.CodPlu(), promo.CodPromo()}];
        sum.value += promo.PromoVL();
        // The reduction is carried in the weight field only to compare it along with the value;
        // the expected map was filled in the same way.
        sum.weight += promo.PromoReductionVL();
    }
    EXPECT_EQ(promoRead, promotions);
    Rq740TotalHand_96 hand;
    hand.NewEnquiry();
    hand.AddDepartment(9, 0);
    hand.ReceiveTotal();
    ASSERT_FALSE(hand.EOFTotal());
    EXPECT_EQ(hand.CodDepartment(), 9);
    // Weighed and unweighed sales are reported apart, and only together do they match the sales of
    // the department.
    EXPECT_EQ(hand.WghdSaleVL() + hand.PNoWghdSaleVL(), veldra.value);
    EXPECT_EQ(hand.WghdTransCN() + hand.PNoWghdTransCN(), veldra.count);
    Rq740TotalGrand_88 grand;
    grand.ReceiveTotalVELDRA(0);
    EXPECT_EQ(grand.SalesValue(), veldraAll);
}

// One unreadable field must not fail the run or stop the reading: the reader reports no error and
// the line shows up in the count of bad lines. The count is complete only once the reader has
// reached its end.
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
    // The number of records is known before the first one is passed: scale 3 holds product 7 of
    // department 6 and the common product 100.
    EXPECT_EQ(search.RecordCount(), 2);
    std::map<int, std::pair<int, double>> products;  // product: department, price
    for (; !search.EOFTotal(); search.MoveNextTotal()) {
        products[search.CodPlu()] = {search.CodReparto(), search.Price()};
        EXPECT_EQ(search.PluText1(), QStringLiteral("Prodotto %1").arg(search.CodPlu()));
        EXPECT_EQ(search.CodTax1(), 4);
    }
    EXPECT_EQ(products, (std::map<int, std::pair<int, double>>{{7, {6, 120}}, {100, {0, 990}}}));

    // VELDRA asks for its scale alone: the products sent for all departments come with the scale's own.
    Rq740SearchPlu_09 veldra;
    veldra.NewEnquiry(2);
    veldra.AddScale(30);
    veldra.ReceiveTotal();
    ASSERT_FALSE(veldra.IsError()) << veldra.MessageLog().toStdString();
    products.clear();
    for (; !veldra.EOFTotal(); veldra.MoveNextTotal())
        products[veldra.CodPlu()] = {veldra.CodReparto(), veldra.Price()};
    EXPECT_EQ(products, (std::map<int, std::pair<int, double>>{{51, {9, 700}}, {52, {9, 300}}, {100, {0, 990}}}));

    Rq740SearchPlu_09 t422;
    t422.NewEnquiry(1);
    t422.AddScale(20);
    t422.ReceiveTotal();
    EXPECT_FALSE(t422.IsError()) << t422.MessageLog().toStdString();
    // For T422 the search ends at once without an error, so an empty answer has to be told apart
    // from a failed one by IsError.
    EXPECT_TRUE(t422.EOFTotal());
}

// The KL and VELDRA scales were sent operators 1 and 2 (and the empty
// slots of the table); the T422 machines hold none and sell without one.
TEST_F(TotalsThroughTheDriver, SalesGoOnlyToTheOperatorsAScaleHolds)
{
    BookSales(20);
    std::map<QString, std::set<int>> operators;
    for (const Booked &s : Sales())
        operators[s.Text("famiglia")].insert(s.Int("operatore"));
    EXPECT_EQ(operators[QStringLiteral("KL")], (std::set<int>{1, 2}));
    EXPECT_EQ(operators[QStringLiteral("VELDRA")], (std::set<int>{1, 2}));
    EXPECT_EQ(operators[QStringLiteral("T422")], (std::set<int>{0}));
}

// Where the records leave it open, the simulator answers each way on
// request ("simulator.device"): a code asked that the scales hold nothing
// of gets no line, or a line of noughts; a department that no group of
// "Network.ctl" names (department 6 after its machine department went to
// department 10) is answered by every scale that holds it, or by none.
struct DeviceCase
{
    // Written as it stands to "simulator.device": words separated by a space, or nothing for the
    // default behaviour.
    const char *device;
    bool zeroLines;     // operator 50 and department 7 answered with noughts
    bool offNetwork;    // department 6 answered
};

class DeviceBehaviour : public TotalsThroughTheDriver, public ::testing::WithParamInterface<DeviceCase>
{
};

TEST_P(DeviceBehaviour, AnswersAsTheDeviceIsSet)
{
    const DeviceCase &c = GetParam();
    BookSales(20);
    // The network is rewritten only after the sales are booked, so scale 3 keeps its sales of
    // department 6 while no group names that department any more.
    WriteNetwork(false, 10);
    folder.write(QStringLiteral("simulator.device"), c.device);
    Sum six;
    for (const Booked &s : Sales()) {
        if (s.Text("famiglia") == QLatin1String("KL") && s.Int("reparto") == 6)
            s.AddTo(six);
    }
    // Without such a sale both settings would expect a count of 0 and the test could not tell them
    // apart.
    ASSERT_GT(six.count, 0) << "scale 3 sold department 6";

    const auto transactions = [](const auto &r) { return int(r.TransactionCount()); };
    // Only the counts matter in this test, so values are left at 0.
    const auto none = [](const auto &) { return 0.0; };
    Rq740TotalOper_84 byOperator;
    byOperator.NewEnquiry();
    for (int code : {1, 2, 50})
        byOperator.AddOperator(code, 1);
    byOperator.ReceiveTotal();
    std::map<int, Sum> operators = ReadAll<Rq740TotalOper_84, int>(
        byOperator, [](const auto &r) { return r.CodOperatore(); }, none, transactions);
    // Has to come before the next check, because indexing the map with 50 adds the key when it is
    // absent.
    EXPECT_EQ(operators.contains(50), c.zeroLines);
    EXPECT_EQ(operators[50].count, 0);

    Rq740TotalDept_78 byDepartment;
    byDepartment.NewEnquiry();
    for (int department : {5, 6, 7})
        byDepartment.AddDepartment(department, 1);
    byDepartment.ReceiveTotal();
    std::map<int, Sum> departments = ReadAll<Rq740TotalDept_78, int>(
        byDepartment, [](const auto &r) { return r.CodDepartment(); }, none, transactions);
    // No group names department 7 either, so "routed" leaves it without a line even when lines of
    // noughts are asked for.
    EXPECT_EQ(departments.contains(7), c.zeroLines && !QByteArray(c.device).contains("routed"));
    EXPECT_EQ(departments[6].count, c.offNetwork ? six.count : 0);

    Rq740TotalPlu_12 byProduct;
    byProduct.NewEnquiry(0, 900);
    byProduct.AddDept(6);
    byProduct.ReceiveTotal();
    // The sums are keyed by department, not by product, so all records of department 6 fall into
    // one count that can be compared with the booked sales.
    std::map<int, Sum> products = ReadAll<Rq740TotalPlu_12, int>(
        byProduct, [](const auto &r) { return r.CodReparto(); }, none,
        [](const auto &r) { return r.ZTransactionCount(); });
    EXPECT_EQ(products[6].count, c.offNetwork ? six.count : 0);
}

// Each of the two behaviours is tried alone, together and not at all, since "routed" also
// suppresses some of the lines that "zero-lines" would give.
const DeviceCase kDevices[] = {
    {"", false, true},
    {"zero-lines", true, true},
    {"routed", false, false},
    {"routed zero-lines", true, false},
};

INSTANTIATE_TEST_SUITE_P(Devices, DeviceBehaviour, ::testing::ValuesIn(kDevices),
                         [](const ::testing::TestParamInfo<DeviceCase> &p) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and refuses an empty one. The prefix covers the default case,
                             // and "routed zero-lines" becomes "Device_routed_zero_lines".
                             QByteArray name = QByteArray("Device_") + p.param.device;
                             return name.replace(' ', '_').replace('-', '_').toStdString();
                         });

// A behaviour the simulator does not know refuses the run, naming it.
TEST_F(TotalsThroughTheDriver, AnUnknownDeviceBehaviourIsRefused)
{
    // A known word comes first, to show that one unknown word refuses the whole run and is the one
    // named in the message.
    folder.write(QStringLiteral("simulator.device"), "zero-lines sometimes\n");
    Rq740TotalOper_84 reader;
    reader.NewEnquiry();
    reader.AddOperator(1, 1);
    reader.ReceiveTotal();
    EXPECT_TRUE(reader.IsError());
    EXPECT_TRUE(reader.MessageLog().contains(QStringLiteral("simulator.device: comportamento sconosciuto \"sometimes\"")))
        << reader.MessageLog().toStdString();
}

// Uses the folder without the fixture, so no network or products have been written when the
// program starts.
TEST(BookSales, NeedsTheScalesOfANetworkAndACount)
{
    DriverFolder folder;
    for (const QStringList &arguments : {QStringList{QStringLiteral("--book-sales"), QStringLiteral("5"), folder.root()},
                                         QStringList{QStringLiteral("--book-sales"), QStringLiteral("x"), folder.root()}}) {
        QProcess relay;
        relay.start(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay"), arguments);
        ASSERT_TRUE(relay.waitForFinished(-1));
        EXPECT_NE(relay.exitCode(), 0) << arguments.join(QLatin1Char(' ')).toStdString();
    }
    // A refused booking must leave no database behind, so the refusal has to come before anything
    // is stored.
    EXPECT_FALSE(folder.exists(QStringLiteral("simulator.db")));
}

} // namespace
} // namespace rq740ol
