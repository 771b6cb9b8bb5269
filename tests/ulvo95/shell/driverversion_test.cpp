// The driver check: which driver releases let ulvo95 3.8 start.
#include "ulvo95/shell/driverversion.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace ulvo;
using namespace ulvo::shell;

namespace {

struct DriverCase
{
    const char *name;
    std::optional<const char *> marker;  // nullopt: no driver program at all
    const char *version;
    // 0 for release 06.08, 1 for a newer one, 2 for an older one, for a program without a version
    // and for a missing file.
    int check;
};

class DriverVersionTest : public ::testing::TestWithParam<DriverCase>
{
};

TEST_P(DriverVersionTest, VersionAndVerdict)
{
    const DriverCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vx_Relay"));
    if (c.marker) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The marker sits between other bytes, so it has to be searched for within the file. The
        // literal is split after \x7f because E is a hex digit and would be read as part of the
        // escape.
        f.write(QByteArray("\x7f" "ELF padding ") + *c.marker + QByteArray(" more padding"));
    }
    EXPECT_EQ(shell::GetFileVersion(path).toStdString(), c.version);
    EXPECT_EQ(shell::CheckDriverVersion(path), c.check);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, DriverVersionTest,
    ::testing::Values(DriverCase{"expected", "ProductVersion=06.08.00.00", "06.08.00.00", 0},
                      DriverCase{"expectedWithBuild", "ProductVersion=6.8.1.12", "06.08.01.12", 0},
                      DriverCase{"newerMinor", "ProductVersion=06.09.00.00", "06.09.00.00", 1},
                      DriverCase{"newerMajor", "ProductVersion=07.00.00.00", "07.00.00.00", 1},
                      DriverCase{"olderMinor", "ProductVersion=06.07.00.00", "06.07.00.00", 2},
                      DriverCase{"olderMajor", "ProductVersion=05.20.00.00", "05.20.00.00", 2},
                      DriverCase{"noVersion", "no version here", "", 2},
                      DriverCase{"missing", std::nullopt, "", 2}),
    [](const ::testing::TestParamInfo<DriverCase> &p) { return std::string(p.param.name); });

} // namespace
