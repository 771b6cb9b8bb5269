/*
 * Checks that SettingsStore keeps text values in an INI file under XDG_CONFIG_HOME and that a
 * failed write neither damages the file nor passes unnoticed. Both fixtures point that variable at
 * a folder of their own before a test builds its store, and put the old value back afterwards.
 * Values are often read through a second store, so that the file is tested and not what the first
 * store remembers. The failure tests save a full set of settings, make writing fail by a file size
 * limit or a full tmpfs, then compare the bytes and look for the system's error text.
 */
#include "platform/settingsstore.h"
#include "tests/support/filesizelimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace platform;

namespace {

// A file that cannot be opened gives the same empty result as an empty one, so callers that depend
// on the content must check its size or its values as well.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Asks the C library for the text rather than fixing it here, so the comparison does not depend on
// the wording or language of the system.
QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The settings of an installation: a few sections of paths, about 600 bytes.
void writeInstallationSettings(SettingsStore &store, const QString &root)
{
    // The failure tests change one of these keys, DBDati or ReportD, and read others back to show
    // that the rest of the file survived.
    const QString env = QStringLiteral("Environment");
    store.setValue(env, QStringLiteral("Ulvo95D"), root + QStringLiteral("/Ulvo95"));
    store.setValue(env, QStringLiteral("DBApp"), root + QStringLiteral("/Ulvo95/Database/ScaleApp.mdb"));
    store.setValue(env, QStringLiteral("DBDati"), root + QStringLiteral("/Ulvo95/Database/Scale.mdb"));
    store.setValue(env, QStringLiteral("DBMng"), root + QStringLiteral("/Ulvo95/Database/ScaleMng.mdb"));
    store.setValue(env, QStringLiteral("Rq740DriverD"), root + QStringLiteral("/Rq740"));
    store.setValue(env, QStringLiteral("ReportD"), root + QStringLiteral("/Ulvo95/Report"));
    store.setValue(QStringLiteral("Negozio"), QStringLiteral("Corrente"), QStringLiteral("Negozio principale"));
    store.setValue(QStringLiteral("UlvoPatch"), QStringLiteral("Release"), QStringLiteral("SP 1"));
    store.setValue(QStringLiteral("UlvoPatch"), QStringLiteral("Data"), QStringLiteral("2026-12-14T01:02:03"));
}

using test::FileSizeLimit;

} // namespace

// Every test gets its own configuration folder.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // Saved before it is overwritten, as TearDown() needs the old value.
        previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous); }

    QTemporaryDir config;
    QByteArray previous;
};

TEST_F(SettingsStoreTest, FileLivesUnderXdgConfigHome)
{
    SettingsStore store;
    EXPECT_EQ(store.filePath(), config.path() + QStringLiteral("/Ulvo95/Ulvo95.ini"));
    // Building a store creates no file; the first setValue() below does so at once, without a call
    // to sync().
    EXPECT_FALSE(QFile::exists(store.filePath()));
    store.setValue(QStringLiteral("Environment"), QStringLiteral("Rq740DriverD"), QStringLiteral("/opt/driver"));
    EXPECT_TRUE(QFile::exists(store.filePath()));
    // The name given to the constructor serves for both the folder and the file.
    EXPECT_EQ(SettingsStore(QStringLiteral("Scambo")).filePath(), config.path() + QStringLiteral("/Scambo/Scambo.ini"));
}

TEST_F(SettingsStoreTest, MissingKeyReadsAsTheDefault)
{
    const SettingsStore store;
    EXPECT_EQ(store.value(QStringLiteral("Environment"), QStringLiteral("DriverTimeout")), QString());
    EXPECT_EQ(store.value(QStringLiteral("Environment"), QStringLiteral("DriverTimeout"), QStringLiteral("1800")),
              QStringLiteral("1800"));
    // Asked after the reads above: reading with a default does not add the key.
    EXPECT_FALSE(store.contains(QStringLiteral("Environment"), QStringLiteral("DriverTimeout")));
}

TEST_F(SettingsStoreTest, ValuesRoundTripAsText)
{
    // Texts that an INI file can easily alter: commas that look like a list, a semicolon, an
    // equals sign, brackets and quotes, a leading @, blanks at both ends, and an empty value.
    const QStringList values = {QStringLiteral("/opt/Ulvo 95/Database/ScaleApp.mdb"), QStringLiteral("0,60"),
                                QStringLiteral("a, b; c=d [x] \"q\""), QStringLiteral("€ àèìòù"),
                                QStringLiteral("@Variant(x)"), QStringLiteral("  spazi  "), QString()};
    {
        SettingsStore writer;
        for (int i = 0; i < values.size(); ++i)
            writer.setValue(QStringLiteral("Prove"), QStringLiteral("K%1").arg(i), values.at(i));
        EXPECT_TRUE(writer.sync());
    }
    const SettingsStore reader; // a fresh store reads what the first wrote
    // The default differs from all the values, so the stored empty text is told apart from a
    // missing key.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(reader.value(QStringLiteral("Prove"), QStringLiteral("K%1").arg(i), QStringLiteral("default")),
                  values.at(i)) << i;
}

TEST_F(SettingsStoreTest, KeysKeepTheirCaseAndSectionsStayApart)
{
    SettingsStore store;
    store.setValue(QStringLiteral("Windows"), QStringLiteral("MDIFormMain_Width"), QStringLiteral("9600"));
    store.setValue(QStringLiteral("Environment"), QStringLiteral("MDIFormMain_Width"), QStringLiteral("1"));
    EXPECT_EQ(store.value(QStringLiteral("Windows"), QStringLiteral("MDIFormMain_Width")), QStringLiteral("9600"));
    EXPECT_EQ(store.value(QStringLiteral("Environment"), QStringLiteral("MDIFormMain_Width")), QStringLiteral("1"));
    // keys() gives the bare names, without the section, and leaves out the same key of the other
    // section.
    EXPECT_EQ(store.keys(QStringLiteral("Windows")), QStringList{QStringLiteral("MDIFormMain_Width")});
}

TEST_F(SettingsStoreTest, RemoveKeyAndSection)
{
    SettingsStore store;
    store.setValue(QStringLiteral("A"), QStringLiteral("k1"), QStringLiteral("1"));
    store.setValue(QStringLiteral("A"), QStringLiteral("k2"), QStringLiteral("2"));
    store.setValue(QStringLiteral("B"), QStringLiteral("k1"), QStringLiteral("3"));
    // k1 exists in both sections; the last check shows that neither this call nor removeSection()
    // reaches into B.
    store.remove(QStringLiteral("A"), QStringLiteral("k1"));
    EXPECT_EQ(store.keys(QStringLiteral("A")), QStringList{QStringLiteral("k2")});
    store.removeSection(QStringLiteral("A"));
    EXPECT_TRUE(store.keys(QStringLiteral("A")).isEmpty());
    EXPECT_EQ(store.value(QStringLiteral("B"), QStringLiteral("k1")), QStringLiteral("3"));
}

TEST_F(SettingsStoreTest, HandEditedValueWithCommasReadsAsText)
{
    SettingsStore store;
    // No setValue() has run yet, so the folder is not there and must be made by hand.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store.filePath()).absolutePath()));
    QFile ini(store.filePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Export]\nSeparatori=a,b,c\n");
    // Closing flushes the buffered text to disk before the store reads it.
    ini.close();
    EXPECT_EQ(store.value(QStringLiteral("Export"), QStringLiteral("Separatori")), QStringLiteral("a,b,c"));
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedBySync)
{
    // The configuration folder cannot be created where a file stands.
    QFile blocker(config.filePath(QStringLiteral("Ulvo95")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore store;
    store.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    // setValue() returns nothing here, so its failure is learnt from sync().
    EXPECT_FALSE(store.sync());
}

// A write that fails half-way (every file this process writes cut at 64
// bytes) leaves the settings as they were, and says why.
TEST_F(SettingsStoreTest, AWriteCutShortKeepsTheSettingsAndSaysWhy)
{
    SettingsStore store;
    writeInstallationSettings(store, config.path());
    ASSERT_TRUE(store.sync());
    const QByteArray before = bytesOf(store.filePath());
    // Proves that the file was really read, and that it is long enough for a cut at 64 bytes to
    // show.
    ASSERT_GT(before.size(), 400);
    {
        // The inner block ends the limit before the checks, which later need a full write to
        // succeed.
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.set());
        store.setValue(QStringLiteral("Environment"), QStringLiteral("DBDati"), QStringLiteral("/altrove/Scale.mdb"));
    }
    EXPECT_EQ(bytesOf(store.filePath()), before);
    // The limit is gone by now, yet sync() still reports the failed change. Only the next
    // successful setValue() below makes it true again.
    EXPECT_FALSE(store.sync());
    EXPECT_TRUE(store.error().contains(systemText(EFBIG))) << store.error().toStdString();
    // Nothing is left beside the settings, and the next change lands whole.
    EXPECT_EQ(QDir(QFileInfo(store.filePath()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Ulvo95.ini")});
    store.setValue(QStringLiteral("Environment"), QStringLiteral("DBDati"), QStringLiteral("/altrove/Scale.mdb"));
    EXPECT_TRUE(store.sync()) << store.error().toStdString();
    // Fresh stores read the file itself: the changed key has its new value and an untouched one
    // its old value.
    EXPECT_EQ(SettingsStore().value(QStringLiteral("Environment"), QStringLiteral("DBDati")), QStringLiteral("/altrove/Scale.mdb"));
    EXPECT_EQ(SettingsStore().value(QStringLiteral("Environment"), QStringLiteral("Ulvo95D")),
              config.path() + QStringLiteral("/Ulvo95"));
}

// The settings on a file system of their own, a small tmpfs, filled up to a
// few bytes: a change that does not fit leaves the settings whole as they
// were and is reported; one that fits lands whole. Never an empty or cut
// file.
class SettingsOnAFullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp() leaves out the test body, but TearDown() still runs.
        if (::geteuid() != 0)
            GTEST_SKIP() << "a tmpfs of its own is mounted only by root";
        ASSERT_TRUE(disk.isValid());
        // 256k is room for 64 blocks of 4096 bytes, so filling it takes little time and memory.
        if (::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", 0, "size=256k,mode=0700") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
        // Set only once the mount has succeeded; it tells TearDown() whether there is anything to
        // undo.
        mounted = true;
        previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", disk.path().toUtf8());
    }
    void TearDown() override
    {
        if (!mounted)
            return;
        qputenv("XDG_CONFIG_HOME", previous);
        // The unmount comes before the QTemporaryDir member is destroyed, which then removes the
        // bare folder. MNT_DETACH takes the mount out of the tree even if something still holds it
        // open.
        EXPECT_EQ(::umount2(QFile::encodeName(disk.path()).constData(), MNT_DETACH), 0) << std::strerror(errno);
    }

    // Fills the disk, then frees about bytes of it.
    void leaveFree(qint64 bytes)
    {
        QFile filler(disk.filePath(QStringLiteral("riempitivo")));
        // Unbuffered, so each write reaches the file system and the loop sees at once when the
        // disk is full.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        const qint64 size = filler.size();
        filler.close();
        // Rounds down to whole blocks, then cuts off the wanted amount: a filler of 245760 bytes
        // with 4096 to free shrinks to 241664. The lower bound of 0 keeps the size from going
        // negative.
        ASSERT_TRUE(QFile::resize(filler.fileName(), std::max<qint64>(0, (size / 4096) * 4096 - bytes)));
    }

    QTemporaryDir disk;
    bool mounted = false;
    QByteArray previous;
};

TEST_F(SettingsOnAFullDisk, AChangeLandsWholeOrLeavesTheSettingsWholeAsTheyWere)
{
    // More than 600 characters, so the changed file is clearly larger than the one it replaces.
    const QString longer = QStringLiteral("/opt/un percorso molto più lungo di quello di prima/") + QString(600, QLatin1Char('d'));
    for (const qint64 free : {0, 4096, 8192}) {
        SCOPED_TRACE(free);
        // The filler of the previous round goes first, or the fresh settings would find no room.
        // The old settings go next, so that each round starts from the same file.
        QFile::remove(disk.filePath(QStringLiteral("riempitivo")));
        QDir(disk.filePath(QStringLiteral("Ulvo95"))).removeRecursively();
        SettingsStore store;
        writeInstallationSettings(store, QStringLiteral("/srv/negozio"));
        ASSERT_TRUE(store.sync()) << store.error().toStdString();
        const QByteArray before = bytesOf(store.filePath());
        // Filled only after the settings are safely written and their bytes taken for comparison.
        leaveFree(free);

        store.setValue(QStringLiteral("Environment"), QStringLiteral("ReportD"), longer);
        const bool written = store.sync();
        const QByteArray after = bytesOf(store.filePath());
        const SettingsStore reader;
        // With 4096 or 8192 bytes free either outcome is accepted, as long as the file agrees with
        // what sync() said.
        if (written) {
            EXPECT_EQ(reader.value(QStringLiteral("Environment"), QStringLiteral("ReportD")), longer);
        } else {
            EXPECT_EQ(after, before);
            EXPECT_TRUE(store.error().contains(systemText(ENOSPC))) << store.error().toStdString();
        }
        // Whole either way: every other key is there.
        EXPECT_EQ(reader.value(QStringLiteral("Environment"), QStringLiteral("DBDati")),
                  QStringLiteral("/srv/negozio/Ulvo95/Database/Scale.mdb"));
        EXPECT_EQ(reader.value(QStringLiteral("UlvoPatch"), QStringLiteral("Release")), QStringLiteral("SP 1"));
        // With no block free the change must fail, which makes sure that the failure branch above
        // is really exercised.
        if (free == 0) {
            EXPECT_FALSE(written);
        }
    }
}
