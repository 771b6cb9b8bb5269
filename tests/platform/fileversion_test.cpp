/*
 * Checks that a program's version is read from a ProductVersion= marker among its bytes and
 * returned as four parts of at least two digits. A missing file, a pipe or a malformed marker
 * gives an empty string. One test reads a program on disk; the table writes its own bytes to a
 * temporary file, so each case controls what the search meets.
 */
#include "platform/fileversion.h"
#include "tests/support/pipeguard.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <ostream>

using namespace platform;

TEST(FileVersion, ReadsTheStandInDriver)
{
    EXPECT_EQ(FileVersion::productVersion(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay")), QStringLiteral("06.08.00.00"));
}

TEST(FileVersion, MissingFileHasNoVersion)
{
    EXPECT_EQ(FileVersion::productVersion(QStringLiteral(ULVO_BIN_DIR "/no-such-program")), QString());
}

// A pipe in the program's place has no version, and is not waited on.
TEST(FileVersion, APipeHasNoVersionAndIsNotWaitedOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::PlantedPipe pipe(dir.filePath(QStringLiteral("Vx_Relay")));
    // Preset to a text that is no version, so the empty string below shows that the call ran to
    // its end.
    QString version = QStringLiteral("<not read>");
    EXPECT_TRUE(pipe.endsWithoutWaiting([&] { version = FileVersion::productVersion(dir.filePath(QStringLiteral("Vx_Relay"))); }));
    EXPECT_EQ(version, QString());
}

namespace {

// The bytes of a literal that may hold NULs, without its terminator.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    // The size comes from the array, since a plain char pointer would end the data at the first
    // NUL, and the Embedded case starts with one.
    return QByteArray(text, N - 1);
}

} // namespace

struct VersionCase
{
    const char *name;
    QByteArray bytes;
    const char *expected;
};

void PrintTo(const VersionCase &c, std::ostream *out)
{
    auto &os = *out;
    os << c.name;
}

class FileVersionMarker : public ::testing::TestWithParam<VersionCase> {};

TEST_P(FileVersionMarker, ReadsFromBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prog"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().bytes);
    // Closing writes out what is still buffered before the reader opens the file.
    f.close();
    EXPECT_EQ(FileVersion::productVersion(path), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileVersionMarker, ::testing::Values(
    VersionCase{"NoMarker", bytes("\x7f" "ELF\0\0 just bytes 06.08.00.00"), ""},
    VersionCase{"Empty", QByteArray(), ""},
    VersionCase{"Embedded", bytes("\0\1ProductVersion=06.08.00.12\0tail"), "06.08.00.12"},
    VersionCase{"PartsPaddedToTwoDigits", bytes("ProductVersion=6.8.0.123"), "06.08.00.123"},
    VersionCase{"AtEndOfFile", bytes("xxProductVersion=07.00.01.02"), "07.00.01.02"},
    VersionCase{"BareMarkerSkipped", bytes("ProductVersion=\0ProductVersion=06.09.00.00"), "06.09.00.00"},
    VersionCase{"ThreePartsOnly", bytes("ProductVersion=06.08.00"), ""},
    VersionCase{"PartAbove16Bits", bytes("ProductVersion=65536.1.1.1"), ""},
    VersionCase{"LargestPart", bytes("ProductVersion=65535.1.1.1"), "65535.01.01.01"}),
    [](const auto &tp) { return std::string(tp.param.name); });
