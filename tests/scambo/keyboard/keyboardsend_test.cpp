// Sending a stored keyboard configuration through the stand-in driver: the
// command file byte for byte, the keys the simulated scales hold, one log
// row per scale, a failed run and a send refused while the driver is in use.
#include "tests/scambo/keyboard/keyboardfixture.h"
#include "tests/ulvo95/transmission/logrows.h"

#include "rq740ol/driverclaim.h"
#include "scambo/keyboard/keyboardsend.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::scambo::keyboard;
using rq740ol::test::ExpectedFile;
using scambotest::KeyboardDbTest;

namespace {

const QString kJob = QStringLiteral("AGG. DEFINIZIONE TASTIERA");

class KeyboardSendTest : public KeyboardDbTest
{
protected:
    void store(int type, const QString &name, const char *rows)
    {
        run(QStringLiteral("INSERT INTO TabTastiera (TipoTast, NomeConfig, KeyPos, KeyFn, NumPlu, NumOper, NumTara, "
                           "NumRep, CodPannello) VALUES %1")
                .arg(QString::fromLatin1(rows).arg(type).arg(QLatin1Char('\'') + name + QLatin1Char('\''))));
    }
    QByteArray command() const { return driver.read(QStringLiteral("Com-File/Command.124")); }

    // The keys a simulated scale holds, as Vx_Relay --dump prints them.
    QStringList held(int scale) const
    {
        const QString prefix = QStringLiteral("bilancia %1 124 ").arg(scale);
        QStringList keys;
        for (const QString &line : driver.dump()) {
            if (line.startsWith(prefix))
                keys.append(line.mid(prefix.size()));
        }
        return keys;
    }
};

// A type-0 configuration with a product key, an operator key and a key
// reset to "Non Definito", stored and sent to the two KL scales.
TEST_F(KeyboardSendTest, DemoConfigurationReachesTwoScalesWithOneLogRowEach)
{
    store(0, QStringLiteral("Demo"),
          "(%1, %2, 2, '302', 0, 2, 0, 0, 3), (%1, %2, 1, '300', 1, 0, 0, 0, 3), (%1, %2, 128, '000', 0, 0, 0, 0, 3)");
    ASSERT_TRUE(SendKeyboard(shared().gDatabase, 0, QStringLiteral("Demo"), 1));
    EXPECT_EQ(command(), ExpectedFile(QStringLiteral("demo_scale1.txt")));
    ASSERT_TRUE(SendKeyboard(shared().gDatabase, 0, QStringLiteral("Demo"), 2));
    EXPECT_EQ(command(), ExpectedFile(QStringLiteral("demo_scale2.txt")));

    const std::vector<test::LogRow> log = test::logRows();
    ASSERT_EQ(log.size(), 2u);
    for (const test::LogRow &row : log) {
        EXPECT_EQ(row.command, kJob);
        EXPECT_EQ(row.error, 0) << row.message.toStdString();
    }
    EXPECT_EQ(held(1).size(), 3) << driver.dump().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(held(2).size(), 3);
    EXPECT_TRUE(held(4).isEmpty());
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join(QLatin1Char('\n')).toStdString();
}

// Type 1 keeps its additional keys at 71 to 197; the record maps them to the
// scale's additional area.
TEST_F(KeyboardSendTest, TypeOneSendsItsStoredPositions)
{
    store(1, QStringLiteral("KL-A"),
          "(%1, %2, 197, '303', 0, 0, 5, 0, 3), (%1, %2, 71, '300', 44, 0, 0, 0, 3), (%1, %2, 69, '212', 0, 0, 0, 0, 3)");
    ASSERT_TRUE(SendKeyboard(shared().gDatabase, 1, QStringLiteral("KL-A"), 2));
    EXPECT_EQ(command(), ExpectedFile(QStringLiteral("kla_scale2.txt")));
    EXPECT_EQ(held(2).size(), 3);
}

TEST_F(KeyboardSendTest, ASerieRScaleHoldsItsPanelKeys)
{
    store(5, QStringLiteral("R"), "(%1, %2, 140, '148', 0, 0, 0, 0, 7), (%1, %2, 1, '301', 0, 0, 0, 3, 3)");
    ASSERT_TRUE(SendKeyboard(shared().gDatabase, 5, QStringLiteral("R"), 4));
    EXPECT_EQ(command(), ExpectedFile(QStringLiteral("r117_scale4.txt")));
    EXPECT_EQ(held(4).size(), 2);
}

TEST_F(KeyboardSendTest, AConfigurationWithoutRowsStillRunsTheDriver)
{
    ASSERT_TRUE(SendKeyboard(shared().gDatabase, 0, QStringLiteral("Nuova"), 1));
    EXPECT_EQ(command(), QByteArray("|124|\r\n"));
    ASSERT_EQ(test::logRows().size(), 1u);
    EXPECT_EQ(test::logRows()[0].error, 0);
}

// The log row of a send names the scale and its family, SERIE R as the
// windows name it, whatever family's file carried the keys, and so does
// the row of a send that holds no key, for which the command file names no
// scale at all.
struct LoggedCase
{
    const char *name;
    int type;
    const char *config;
    const char *rows;  // stored first, when any
    int scale;
    const char *message;
};

void PrintTo(const LoggedCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyboardLogTest : public KeyboardSendTest, public ::testing::WithParamInterface<LoggedCase>
{
};

TEST_P(KeyboardLogTest, NamesTheScaleAndItsFamily)
{
    const LoggedCase &c = GetParam();
    if (*c.rows)
        store(c.type, QString::fromLatin1(c.config), c.rows);
    ASSERT_TRUE(SendKeyboard(shared().gDatabase, c.type, QString::fromLatin1(c.config), c.scale));
    const std::vector<test::LogRow> log = test::logRows();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, kJob);
    EXPECT_EQ(log[0].message, QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Sends, KeyboardLogTest,
    ::testing::Values(
        LoggedCase{"SerieR", 5, "R", "(%1, %2, 140, '148', 0, 0, 0, 0, 7), (%1, %2, 1, '301', 0, 0, 0, 3, 3)", 4,
                   "Bilancia 4 (Serie R 1, famiglia Serie R): configurazione \"R\", 2 tasti\r\n"
                   "Com-File\\Command.124: tastiera, SERIE R bilance 4\r\n"},
        LoggedCase{"OneKeyOnKl", 0, "Demo", "(%1, %2, 1, '300', 1, 0, 0, 0, 3)", 2,
                   "Bilancia 2 (KL 2, famiglia KL): configurazione \"Demo\", 1 tasto\r\n"
                   "Com-File\\Command.124: tastiera, KL bilance 2\r\n"},
        LoggedCase{"NoKeySerieR", 5, "Vuota", "", 5,
                   "Bilancia 5 (Serie R 2, famiglia Serie R): configurazione \"Vuota\", nessun tasto impostato\r\n"
                   "Com-File\\Command.124: tastiera, nessuna riga\r\n"},
        LoggedCase{"ScaleGoneFromTheNetwork", 0, "Nuova", "", 9,
                   "Bilancia 9 (non presente nella rete): configurazione \"Nuova\", nessun tasto impostato\r\n"
                   "Com-File\\Command.124: tastiera, nessuna riga\r\n"}),
    [](const ::testing::TestParamInfo<LoggedCase> &p) { return std::string(p.param.name); });

TEST_F(KeyboardSendTest, AFailedRunIsLoggedAsAnErrorAndNotShown)
{
    store(0, QStringLiteral("Demo"), "(%1, %2, 1, '300', 1, 0, 0, 0, 3)");
    driver.write(QStringLiteral("simulator.fault"), "fail");
    ASSERT_TRUE(SendKeyboard(shared().gDatabase, 0, QStringLiteral("Demo"), 1));
    const std::vector<test::LogRow> log = test::logRows();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, kJob);
    EXPECT_EQ(log[0].error, 1);
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_TRUE(held(1).isEmpty());
}

TEST_F(KeyboardSendTest, ASendWhileTheDriverIsInUseIsRefusedShownAndLogged)
{
    store(0, QStringLiteral("Demo"), "(%1, %2, 1, '300', 1, 0, 0, 0, 3)");
    rq740ol::DriverClaim other;
    other.Take(rq740ol::DriverClaim::Kind::NewJobList);
    EXPECT_FALSE(SendKeyboard(shared().gDatabase, 0, QStringLiteral("Demo"), 1));
    other.Release();
    const std::vector<test::LogRow> log = test::logRows();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, kJob);
    EXPECT_EQ(log[0].error, 1);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].contains(kJob)) << notifier.messages[0].toStdString();
    EXPECT_TRUE(held(1).isEmpty());
}

} // namespace
