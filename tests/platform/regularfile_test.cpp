/*
 * Checks that RegularFile turns away what cannot be read as an ordinary file of bounded size, and
 * that SettingsStore keeps to the same rule for its own file. The fixture gives each test a
 * temporary folder, in which real files, links, a pipe and a folder are planted. Calls that could
 * block on the pipe run inside endsWithoutWaiting, so a hang shows up as a failed expectation. A
 * refusal is judged by its Italian reason as well as by the bytes that did not come.
 */
#include "platform/regularfile.h"
#include "platform/settingsstore.h"
#include "tests/support/filebytes.h"
#include "tests/support/pipeguard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace platform;

namespace {

using test::writeFile;

class RegularFileTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works in a folder that was
    // not made.
    void SetUp() override { ASSERT_TRUE(root.isValid()); }
    QString path(const char *name) const { return root.filePath(QLatin1String(name)); }

    QTemporaryDir root;
};

// What is no regular file is refused at once, whatever the read: a pipe
// (which would hold open() until a writer comes), a device that never ends,
// a folder; a link only where links are refused. Nothing is opened.
TEST_F(RegularFileTest, APipeADeviceOrAFolderIsRefusedAtOnce)
{
    writeFile(path("file.txt"), "text\r\n");
    ASSERT_TRUE(QFile::link(path("file.txt"), path("link.txt")));
    // The device is reached through a link, so the Follow case shows that the link's target is
    // what gets judged, not the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.txt")));
    const test::PlantedPipe pipe(path("pipe.txt"));
    QDir().mkpath(path("folder.txt"));
    struct Case
    {
        const char *name;
        RegularFile::Links links;
        bool refused;
    };
    for (const Case &c : {Case{"file.txt", RegularFile::Links::Refuse, false},
                          Case{"link.txt", RegularFile::Links::Follow, false},
                          Case{"link.txt", RegularFile::Links::Refuse, true},
                          Case{"zero.txt", RegularFile::Links::Follow, true},
                          Case{"pipe.txt", RegularFile::Links::Follow, true},
                          Case{"folder.txt", RegularFile::Links::Follow, true},
                          Case{"missing.txt", RegularFile::Links::Follow, true}}) {
        // Starts non-empty, so an empty reason after a good read proves that read() cleared it.
        QString why = QStringLiteral("<not set>");
        std::optional<QByteArray> bytes;
        EXPECT_TRUE(pipe.endsWithoutWaiting([&] { bytes = RegularFile::read(path(c.name), 1024, &why, c.links); }))
            << c.name;
        EXPECT_EQ(bytes.has_value(), !c.refused) << c.name << ": " << why.toStdString();
        EXPECT_EQ(why.isEmpty(), !c.refused) << c.name;
        if (!c.refused) {
            EXPECT_EQ(*bytes, QByteArray("text\r\n")) << c.name;
        }
    }
    EXPECT_TRUE(RegularFile::refusal(path("pipe.txt")).contains(QStringLiteral("non è un file ordinario")));
    EXPECT_FALSE(RegularFile::refusal(path("zero.txt")).isEmpty());
    EXPECT_TRUE(RegularFile::refusal(path("file.txt")).isEmpty());
    // A missing file is not refused for its kind: refusal() stays empty, although read() above
    // fails on it with a reason.
    EXPECT_TRUE(RegularFile::refusal(path("missing.txt")).isEmpty());
}

// A file over the bound is refused by its size, before a byte is read.
TEST_F(RegularFileTest, AFileOverTheBoundIsRefusedByItsSize)
{
    writeFile(path("small.txt"), QByteArray(100, 'x'));
    {
        QFile sparse(path("large.txt"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        // Sets the length to 4 GiB without writing data, so the file takes next to no space where
        // sparse files are supported.
        ASSERT_TRUE(sparse.resize(qint64(1) << 32));
    }
    QString why;
    // The bound is inclusive: 100 bytes pass at 100 and are refused at 99.
    EXPECT_EQ(RegularFile::read(path("small.txt"), 100, &why), QByteArray(100, 'x'));
    EXPECT_EQ(RegularFile::read(path("small.txt"), 99, &why), std::nullopt);
    EXPECT_EQ(why, QStringLiteral("è di 100 byte, più dei 99 ammessi"));
    QFile file;
    EXPECT_EQ(RegularFile::open(file, path("large.txt"), 1 << 20),
              QStringLiteral("è di 4294967296 byte, più dei 1048576 ammessi"));
    // A refused open leaves the caller's QFile closed.
    EXPECT_FALSE(file.isOpen());
}

// A settings file that is a pipe is never opened: every key reads as its
// default, nothing is written and the store says why.
TEST(SettingsStorePipe, ASettingsFileThatIsAPipeReadsAsDefaultsWithoutWaiting)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // The folder must exist before a pipe can be made at the store's path.
    QDir().mkpath(config.filePath(QStringLiteral("Ulvo95")));
    SettingsStore store;
    const test::PlantedPipe pipe(store.filePath());
    QString value;
    // Starts true, so the false expected below can only come from sync().
    bool written = true;
    EXPECT_TRUE(pipe.endsWithoutWaiting([&] {
        value = store.value(QStringLiteral("Environment"), QStringLiteral("Ulvo95D"), QStringLiteral("predefinito"));
        store.setValue(QStringLiteral("Environment"), QStringLiteral("Ulvo95D"), QStringLiteral("/altrove"));
        written = store.sync();
    }));
    EXPECT_EQ(value, QStringLiteral("predefinito"));
    EXPECT_FALSE(written);
    EXPECT_TRUE(store.problem().contains(QStringLiteral("non è un file ordinario"))) << store.problem().toStdString();
    EXPECT_TRUE(RegularFile::refusal(store.filePath()).contains(QStringLiteral("non è un file ordinario")));
    qputenv("XDG_CONFIG_HOME", previous);
}

} // namespace
