// A key the archive no longer lists (an operator or a merchandise group
// deleted, a department taken off the family's network) is still on the
// scales with what they sold under it. An ordinary closing reads and stores
// an operator's and a group's totals under their codes before the clearing,
// and the retry of an owed clearing reads them again rather than taking
// them for keys read at nought, which would prove a clearing that never
// happened. A department the network no longer leads a reading to is read
// again where its scales answer for it, or else its sales are named as not
// stored and nothing is cleared until it is linked again. Each case runs
// under each way the records leave a scale and the driver free to answer
// (a line of noughts or none for a code holding nothing; a department no
// group of "Network.ctl" names reaching every scale that holds it, or none),
// by the window and by a batch run, judged against the simulator's booked
// sales: every key, operators included, stored once, nothing left on the
// scales, nothing owed.
#include "closingfixture.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ulvo;
using namespace ulvo::totals;

namespace {

using test::Family;
using test::kKl;
using test::kT422;
using test::kVeldra;

using test::BookedEvent;
using test::kYes;

// What the archive no longer lists.
enum class Unlisted { Operator, Group, Department, Carcass };

struct UnlistedCase
{
    const char *name;
    const Family *family;
    int scale;          // the one scale that sells
    Unlisted unlisted;  // what its first sale was made under
    const char *device; // "simulator.device" (see driver/simulatorstore.h)
    ClosingBy by;
};

void PrintTo(const UnlistedCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnlistedKeysFixture : public test::EuroCaseFixture<UnlistedCase>
{
protected:
    void SetUp() override
    {
        EuroCaseFixture::SetUp();
        ArchiveSentProducts();
        folder.write(QStringLiteral("simulator.device"), GetParam().device);
    }

    // The archive no longer lists what the scale's first sale was made
    // under; the scales still hold it.
    void Unlist()
    {
        const UnlistedCase &c = GetParam();
        switch (c.unlisted) {
        case Unlisted::Operator:
            run(QStringLiteral("DELETE FROM Operatore WHERE CodOperatore = %1").arg(FirstSale(QStringLiteral("operatore"))));
            break;
        case Unlisted::Group: {
            // The products leave the group in the archive (not yet sent).
            const QString group = FirstSale(QStringLiteral("gruppo"));
            run(QStringLiteral("UPDATE Plu SET CodGruppo = 0 WHERE CodGruppo = %1").arg(group));
            run(QStringLiteral("DELETE FROM GruppoMerc WHERE CodGruppoMerc = %1").arg(group));
            break;
        }
        case Unlisted::Department:
            OnNetwork(false);
            break;
        case Unlisted::Carcass:
            // The department of the scale no longer keeps carcass totals.
            run(QStringLiteral("UPDATE Reparto SET fCarcassa = 0, fCarcassaOnLine = 0, fCarcassaClearTot = 0 "
                               "WHERE CodReparto = %1")
                    .arg(c.family == &kKl ? 5 : 8));
            break;
        }
    }

    // Where the case's department is linked: its network, the machine
    // department that serves it there, and how the closing names it.
    struct Linked
    {
        int host;
        int machineDepartment;
        int department;
        const char *named;
    };
    Linked Link() const
    {
        const Family *f = GetParam().family;
        return f == &kKl     ? Linked{1, 2, 6, "reparto 6 (Gastronomia)"}
             : f == &kVeldra ? Linked{5, 1, 9, "reparto 9 (Serie R)"}
                             : Linked{4, 1, 8, "reparto 8 (Confezioni)"};
    }

    // The department of the case's scale on its network, or off it: its
    // machine department then serves a new store department 10, and the
    // driver's network description says so.
    void OnNetwork(bool on) const
    {
        const Linked l = Link();
        const Family *f = GetParam().family;
        run(QStringLiteral("INSERT OR IGNORE INTO Reparto (CodReparto, DesReparto) VALUES (10, 'Nuovo')"));
        run(QStringLiteral("DELETE FROM \"Rete-Reparto\" WHERE IdHostrete = %1 AND IdReparto_Scale = %2")
                .arg(l.host)
                .arg(l.machineDepartment));
        run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (%1, %2, %3)")
                .arg(on ? l.department : 10)
                .arg(l.host)
                .arg(l.machineDepartment));
        const auto now = [&](const Family *of, int department) { return f == of && !on ? 10 : department; };
        rq740ol::test::WriteNetwork(false, now(&kKl, 6), now(&kVeldra, 9), now(&kT422, 8));
    }

    // Five sales on the case's scale, and more until one is of its
    // department (the simulator draws the products at random, the common
    // products among them).
    void SellsTheDepartment() const
    {
        const qint64 before = LastSale();
        const QString department = QStringLiteral(" reparto=%1 ").arg(Link().department);
        const auto sold = [&] {
            const QStringList dump = folder.dump();
            return std::any_of(dump.begin(), dump.end(), [&](const QString &line) {
                return line.startsWith(QLatin1String("vendita ")) && line.section(QLatin1Char(' '), 1, 1).toLongLong() > before
                    && line.contains(department);
            });
        };
        BookSales(5, GetParam().scale);
        for (int more = 0; more < 50 && !sold(); ++more)
            BookSales(1, GetParam().scale);
        ASSERT_TRUE(sold());
    }

    // How the refusal names the department taken off the network.
    QString OffNetwork() const { return QString::fromLatin1(Link().named); }

    // Voids on the case's scale until the values they take back exceed what
    // it sold of its department and still holds: the grand total then
    // differs from the products read by less than its voids explain.
    void VoidsBeyondTheDepartment() const
    {
        const auto beyond = [&] {
            double department = 0;
            double back = 0;
            for (const QString &line : folder.dump()) {
                if (!line.startsWith(QLatin1String("vendita "))
                    || !line.contains(QStringLiteral(" bilancia=%1 ").arg(GetParam().scale))
                    || !line.contains(QLatin1String(" totali=1 ")))
                    continue;
                const double value = line.section(QStringLiteral(" valore="), 1).section(QLatin1Char(' '), 0, 0).toDouble();
                if (value < 0)
                    back -= value;
                else if (line.contains(QStringLiteral(" reparto=%1 ").arg(Link().department)))
                    department += value;
            }
            return back > department;
        };
        for (int more = 0; more < 50 && !beyond(); ++more)
            BookEvents(BookedEvent::Void, 1, GetParam().scale);
        ASSERT_TRUE(beyond());
    }

    // A field of the first sale booked on the case's scale.
    QString FirstSale(const QString &field) const
    {
        for (const QString &line : folder.dump()) {
            if (!line.startsWith(QLatin1String("vendita "))
                || !line.contains(QStringLiteral(" bilancia=%1 ").arg(GetParam().scale)))
                continue;
            for (const QString &word : line.split(QLatin1Char(' '))) {
                if (word.startsWith(field + QLatin1Char('=')))
                    return word.section(QLatin1Char('='), 1);
            }
        }
        ADD_FAILURE() << "no sale on scale " << GetParam().scale;
        return QString();
    }

    // The next clearing of the sales totals misses the case's scale, the
    // driver saying only that the run failed (SERIE R's clearing is sent
    // again, and fails again), and the machine totals read right after it
    // fail: nothing settles it at once. The family's closing leaves it owed.
    void ClearingMisses()
    {
        const UnlistedCase &c = GetParam();
        if (c.family == &kKl) {
            ClearingUntold(QString::number(c.scale));
        } else {
            statusOnly = true;
            FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("fail"), true);
        }
        EXPECT_EQ(c.family->closeDay(), kClosed);
        setProgress({});
        statusOnly = false;
        EXPECT_EQ(PendingFamilies(db()), std::vector{c.family->family});
    }

    // The day closed as the case says: the window's person answering as the
    // subtotals show it, or a batch run with nobody to ask.
    DayOutcome CloseTheDay()
    {
        if (GetParam().by == ClosingBy::Window)
            return CloseDayOfEveryFamily(db(), kYes, Truthful(LastSale()), [](const QString &) {}, true, kYes,
                                         ClosingBy::Window);
        return CloseDayOfEveryFamily(
            db(), kYes, [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; },
            [](const QString &) {}, true, {}, ClosingBy::Batch);
    }

    // The day closes and every sale is stored once.
    void ClosedOnce()
    {
        const DayOutcome day = CloseTheDay();
        EXPECT_EQ(day.result, kClosed) << day.message.toStdString();
        ExpectBalanced();
        // Codes the archive does not list are stored only with a figure.
        for (const auto &[table, column, archive] :
             {std::tuple{"Total_Operatore", "CodOperatore", "Operatore"},
              std::tuple{"Total_GruppoMerc", "CodGruppoMerc", "GruppoMerc"}}) {
            EXPECT_EQ(Sum(QStringLiteral("SELECT COUNT(*) FROM %1 t WHERE t.SalesValue = 0 AND NOT EXISTS "
                                         "(SELECT 1 FROM %3 a WHERE a.%2 = t.%2)")
                              .arg(QLatin1String(table), QLatin1String(column), QLatin1String(archive))),
                      0.0)
                << table;
        }
    }

    // The retry of the owed clearing reads the scale exactly as stored on
    // every key: it is presumed to hold the owed closing still, and every
    // sale is stored once.
    void PresumedStillHeld()
    {
        const DayOutcome retry = CloseTheDay();
        EXPECT_TRUE(retry.message.contains(QStringLiteral("conserva ancora quelle vendite"))) << retry.message.toStdString();
        EXPECT_EQ(retry.result, kClosed) << retry.message.toStdString();
        ExpectBalanced();
    }

    // The driver reaches a department only through the network's groups.
    bool Routed() const { return QByteArray(GetParam().device).contains("routed"); }

    // The day is refused for the family, naming the department off its
    // network, and nothing is cleared.
    void RefusedNamingTheDepartment()
    {
        const Family &f = *GetParam().family;
        const double open = OpenValue(f.name);
        const DayOutcome day = CloseTheDay();
        EXPECT_NE(day.result & f.failedBit, 0) << day.message.toStdString();
        EXPECT_TRUE(day.message.contains(OffNetwork())) << day.message.toStdString();
        EXPECT_EQ(OpenValue(f.name), open) << "nothing cleared";
    }
};

using UnlistedKeysTest = UnlistedKeysFixture;
using OffNetworkTest = UnlistedKeysFixture;
using SmallSalesOffNetworkTest = UnlistedKeysFixture;
using UnlistedCarcassTest = UnlistedKeysFixture;

// A plain day: the scale sells, the archive drops the key, the day closes
// with no fault anywhere; then the scale sells under it again.
TEST_P(UnlistedKeysTest, APlainDayStoresWhatTheScalesHoldUnderIt)
{
    BookSales(5, GetParam().scale);
    Unlist();
    ClosedOnce();
    BookSales(5, GetParam().scale);
    ClosedOnce();
}

// The clearing misses the scale; the archive then drops the key. The retry
// reads the scale exactly as the owed closing stored it, the key included:
// nothing proves a clearing, and the scale is presumed to hold it still.
// Then the scale sells under the key again.
TEST_P(UnlistedKeysTest, TheRetryOfAnOwedClearingReadsItAgain)
{
    BookSales(5, GetParam().scale);
    ClearingMisses();
    Unlist();
    PresumedStillHeld();
    BookSales(5, GetParam().scale);
    ClosedOnce();
}

const UnlistedCase kKeyCases[] = {
    {"KlOperatorByBatch", &kKl, 2, Unlisted::Operator, "", ClosingBy::Batch},
    {"KlOperatorByWindow", &kKl, 2, Unlisted::Operator, "", ClosingBy::Window},
    {"KlOperatorZeroLinesByBatch", &kKl, 2, Unlisted::Operator, "zero-lines", ClosingBy::Batch},
    {"KlGroupByBatch", &kKl, 2, Unlisted::Group, "", ClosingBy::Batch},
    {"KlGroupZeroLinesByWindow", &kKl, 2, Unlisted::Group, "zero-lines", ClosingBy::Window},
    {"SerieROperatorByBatch", &kVeldra, 30, Unlisted::Operator, "", ClosingBy::Batch},
    {"SerieROperatorZeroLinesByWindow", &kVeldra, 30, Unlisted::Operator, "zero-lines", ClosingBy::Window},
    {"SerieRGroupByBatch", &kVeldra, 30, Unlisted::Group, "", ClosingBy::Batch},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnlistedKeysTest, ::testing::ValuesIn(kKeyCases),
                         test::CaseName<UnlistedCase>);

// The scale sells, then its department is taken off the network before any
// closing stored it: no reading of the family reaches it, and its sales are
// in the family's grand total alone. The closing is refused naming it,
// nothing cleared; linked again, the day closes. Taken off again after that
// closing stored it, it is read again where the driver reaches every scale
// that holds it; a driver that goes by the network reaches none, and the
// closing is refused again.
TEST_P(OffNetworkTest, APlainDayIsRefusedUntilItIsReadOnce)
{
    SellsTheDepartment();
    OnNetwork(false);
    RefusedNamingTheDepartment();
    OnNetwork(true);
    ClosedOnce();
    OnNetwork(false);
    SellsTheDepartment();
    if (Routed()) {
        RefusedNamingTheDepartment();
        OnNetwork(true);
    }
    ClosedOnce();
}

// The clearing misses the scale; its department is then taken off the
// network. The retry reads it again where the driver reaches every scale
// that holds it, and the scale is presumed to hold the owed closing still;
// where the driver reaches none, the closing is refused naming it, and never
// takes the department's key for one read at nought.
TEST_P(OffNetworkTest, TheRetryOfAnOwedClearingNeverTakesItForNought)
{
    SellsTheDepartment();
    ClearingMisses();
    OnNetwork(false);
    if (Routed()) {
        RefusedNamingTheDepartment();
        OnNetwork(true);
    }
    PresumedStillHeld();
}

const UnlistedCase kDepartmentCases[] = {
    {"KlByBatch", &kKl, 3, Unlisted::Department, "", ClosingBy::Batch},
    {"KlRoutedByWindow", &kKl, 3, Unlisted::Department, "routed", ClosingBy::Window},
    {"KlRoutedZeroLinesByBatch", &kKl, 3, Unlisted::Department, "routed zero-lines", ClosingBy::Batch},
    {"SerieRByWindow", &kVeldra, 30, Unlisted::Department, "", ClosingBy::Window},
    {"SerieRRoutedByBatch", &kVeldra, 30, Unlisted::Department, "routed", ClosingBy::Batch},
    {"SerieRByBatch", &kVeldra, 30, Unlisted::Department, "", ClosingBy::Batch},
};

INSTANTIATE_TEST_SUITE_P(Cases, OffNetworkTest, ::testing::ValuesIn(kDepartmentCases),
                         test::CaseName<UnlistedCase>);

// The scale sells a little of its department and voids more than that;
// the department is then taken off the network before any closing stored
// it. The grand total differs from the products read by less than the voids
// explain, so that nothing in the figures shows the sales no reading
// reached: the closing names the department before it stores or clears
// anything (the window's person, asked, says the scales may hold it), and is
// refused; linked again, the day closes with every sale stored once. T422's
// machines take no voids: their totals hold every sale, any one of the
// department shows, and the refusal names the department all the same.
TEST_P(SmallSalesOffNetworkTest, SalesBelowTheDayVoidsAreNotClearedUnread)
{
    SellsTheDepartment();
    if (GetParam().family != &kT422)
        VoidsBeyondTheDepartment();
    OnNetwork(false);
    RefusedNamingTheDepartment();
    OnNetwork(true);
    ClosedOnce();
}

const UnlistedCase kSmallSalesCases[] = {
    {"KlByWindow", &kKl, 3, Unlisted::Department, "", ClosingBy::Window},
    {"KlRoutedZeroLinesByBatch", &kKl, 3, Unlisted::Department, "routed zero-lines", ClosingBy::Batch},
    {"SerieRByBatch", &kVeldra, 30, Unlisted::Department, "", ClosingBy::Batch},
    {"SerieRRoutedByWindow", &kVeldra, 30, Unlisted::Department, "routed", ClosingBy::Window},
    {"SerieRZeroLinesByBatch", &kVeldra, 30, Unlisted::Department, "zero-lines", ClosingBy::Batch},
    {"T422ByBatch", &kT422, 20, Unlisted::Department, "", ClosingBy::Batch},
    {"T422RoutedZeroLinesByWindow", &kT422, 20, Unlisted::Department, "routed zero-lines", ClosingBy::Window},
};

INSTANTIATE_TEST_SUITE_P(Cases, SmallSalesOffNetworkTest, ::testing::ValuesIn(kSmallSalesCases),
                         test::CaseName<UnlistedCase>);

// The scale sells a carcass's cut; the carcass clearing fails, the driver
// saying only that the run failed, and the closing leaves it owed. The
// department then stops keeping carcass totals in the archive (no carcass
// enquiry would ask for it by its mode). The retry still reads its carcasses,
// exactly as stored: the scale is presumed to hold them still and the
// clearing takes them once read; never taken for carcasses read at nought,
// which would prove a clearing that never happened. Once a reading finds
// none of its carcasses, the department is read by its mode again: what the
// scale sells after stays on it, neither stored nor cleared, and no sale is
// lost or stored twice.
TEST_P(UnlistedCarcassTest, TheRetryOfAnOwedCarcassClearingReadsItAgain)
{
    const UnlistedCase &c = GetParam();
    SellACarcass(c.scale);
    statusOnly = true;
    FaultAt(QStringLiteral("CANCELLAZIONE TOTALI CARCASSA"), QStringLiteral("fail"));
    EXPECT_EQ(c.family->closeDay(), kClosed);
    setProgress({});
    statusOnly = false;
    ASSERT_EQ(PendingFamilies(db()), std::vector{c.family->family});
    ASSERT_TRUE(HoldsOpenCarcass(c.family->name));
    Unlist();
    const DayOutcome retry = CloseTheDay();
    EXPECT_EQ(retry.result, kClosed) << retry.message.toStdString();
    EXPECT_FALSE(retry.message.contains(QLatin1String("azzerat"))
                 && !retry.message.contains(QLatin1String("conserva")))
        << retry.message.toStdString();
    ExpectBalanced();
    EXPECT_FALSE(HoldsOpenCarcass(c.family->name));
    SellACarcass(c.scale);
    ClosedOnce();
}

const UnlistedCase kCarcassCases[] = {
    {"KlByBatch", &kKl, 2, Unlisted::Carcass, "", ClosingBy::Batch},
    {"KlZeroLinesByWindow", &kKl, 2, Unlisted::Carcass, "zero-lines", ClosingBy::Window},
    {"T422ByWindow", &kT422, 20, Unlisted::Carcass, "", ClosingBy::Window},
    {"T422RoutedByBatch", &kT422, 20, Unlisted::Carcass, "routed", ClosingBy::Batch},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnlistedCarcassTest, ::testing::ValuesIn(kCarcassCases),
                         test::CaseName<UnlistedCase>);

} // namespace
