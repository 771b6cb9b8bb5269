// The process-wide driver settings: the driver time-out as the settings give it.
#include "platform/settingsstore.h"
#include "rq740ol/driversettings.h"

#include <gtest/gtest.h>

#include <string>

namespace rq740ol {
namespace {

using namespace std::chrono_literals;

// Checks how the stored text of Environment/DriverTimeout becomes the driver time-out. Each case
// stores its text, clears the time-out given by code, then compares what ReadDriverTimeout() and
// DriverTimeout() return, and the problem text with it. The fixture removes the setting after each
// case, as the cases share one store.
struct TimeoutCase
{
    const char *name;
    const char *setting;  // nullptr: not set
    std::chrono::milliseconds timeout;
    // True when a problem text is expected too; a missing or empty setting gives the same 1800
    // seconds without one.
    bool refused;
};

void PrintTo(const TimeoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class DriverTimeoutSetting : public ::testing::TestWithParam<TimeoutCase>
{
protected:
    ~DriverTimeoutSetting() override { settings.remove(QStringLiteral("Environment"), QStringLiteral("DriverTimeout")); }
    platform::SettingsStore settings;
};

TEST_P(DriverTimeoutSetting, HoldsFromOneSecondToOneDay)
{
    const TimeoutCase &c = GetParam();
    // A null setting stores nothing, which keeps "missing" apart from "empty".
    if (c.setting)
        settings.setValue(QStringLiteral("Environment"), QStringLiteral("DriverTimeout"), QString::fromLatin1(c.setting));
    // With no time-out given by code, DriverTimeout() below has to follow the setting.
    DriverSettings::SetDriverTimeout(std::nullopt);
    const DriverSettings::TimeoutSetting read = DriverSettings::ReadDriverTimeout();
    EXPECT_EQ(read.timeout, c.timeout);
    EXPECT_EQ(DriverSettings::DriverTimeout(), c.timeout);
    if (c.refused) {
        EXPECT_EQ(read.problem, QStringLiteral("L'impostazione Environment/DriverTimeout (\"%1\") non è un numero di "
                                               "secondi da 1 a 86400: si usa il valore predefinito di 1800 secondi")
                                    .arg(QString::fromLatin1(c.setting)));
    } else {
        EXPECT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
    }
}

// Both limits are tried from each side: 86400 is taken, 86401 falls back to 1800 s. "largest"
// would overflow 64 bits if turned into milliseconds. The names end up in the test names, so they
// must be unique and without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Settings, DriverTimeoutSetting,
    ::testing::Values(TimeoutCase{"missing", nullptr, 1800s, false}, TimeoutCase{"empty", "", 1800s, false},
                      TimeoutCase{"oneSecond", "1", 1s, false}, TimeoutCase{"blanks", " 60 ", 60s, false},
                      TimeoutCase{"oneDay", "86400", 86400s, false}, TimeoutCase{"zero", "0", 1800s, true},
                      TimeoutCase{"negative", "-5", 1800s, true}, TimeoutCase{"dayAndASecond", "86401", 1800s, true},
                      TimeoutCase{"tenBillion", "10000000000", 1800s, true},
                      TimeoutCase{"largest", "9223372036854775807", 1800s, true},
                      TimeoutCase{"notANumber", "mezz'ora", 1800s, true},
                      TimeoutCase{"decimal", "1,5", 1800s, true}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace rq740ol
