// The demo store on a disk of its own, a small tmpfs (which only root
// mounts), filled up: each job that meets the full disk says the disk is
// full, ends with the code the help gives (78; the export 11, its file not
// written; the day closing 7) and changes nothing: the databases (a damaged
// one the repair could not rebuild too) and an earlier export stay byte for
// byte as they were.
#include "tests/support/databasepages.h"
#include "tests/support/demoinstallation.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <ostream>

#include <sys/mount.h>
#include <unistd.h>

namespace {

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct FullCase
{
    const char *name;
    const char *job;
    qint64 free;        // bytes left free on the disk
    int code;
    const char *said;   // besides the full disk
    // A table of the application database whose page is first overwritten,
    // as a bad sector leaves it; none: the databases are sound.
    const char *damaged = nullptr;
};

void PrintTo(const FullCase &c, std::ostream *os)
{
    *os << c.name;
}

class DiskFullTest : public ::testing::TestWithParam<FullCase>
{
protected:
    static void SetUpTestSuite()
    {
        root = new QTemporaryDir;
        disk = root->filePath(QStringLiteral("disco"));
        QDir().mkpath(disk);
        if (::geteuid() != 0) {
            unavailable = QStringLiteral("a tmpfs of its own is mounted only by root");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=48m,mode=0700") != 0) {
            unavailable = QStringLiteral("no tmpfs can be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted = true;
        demo = new ulvotest::DemoInstallation(disk);
        if (demo->made().first != 0)
            return;
        // A night's work stored, and the export of the day written once.
        night = demo->nightsWork(10);
        if (night.first == 0)
            night = demo->bash(QStringLiteral("cd demo/Ulvo95 && ./scambo /A ESPORTA_TOTALI /T KL /C DEMO /F totali.txt /L SI"));
    }
    static void TearDownTestSuite()
    {
        delete demo;
        if (mounted)
            EXPECT_EQ(::umount2(QFile::encodeName(disk).constData(), MNT_DETACH), 0) << std::strerror(errno);
        delete root;
    }
    void SetUp() override
    {
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        ASSERT_EQ(demo->made().first, 0) << demo->made().second.toStdString();
        ASSERT_EQ(night.first, 0) << night.second.toStdString();
    }
    void TearDown() override { QFile::remove(filler()); }

    static QString filler() { return QDir(disk).filePath(QStringLiteral("riempitivo")); }
    // Fills the disk, then frees about bytes of it.
    static void LeaveFree(qint64 bytes)
    {
        QFile file(filler());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        const QByteArray block(1 << 16, 'x');
        while (file.write(block) == block.size()) {
        }
        const QByteArray page(4096, 'x');
        while (file.write(page) == page.size()) {
        }
        file.close();
        ASSERT_TRUE(QFile::resize(filler(), std::max<qint64>(0, file.size() - bytes)));
    }
    static QByteArray Hash(const QString &relative)
    {
        return QCryptographicHash::hash(Bytes(demo->path(relative)), QCryptographicHash::Sha256);
    }

    static inline QTemporaryDir *root = nullptr;
    static inline QString disk;
    static inline QString unavailable;
    static inline bool mounted = false;
    static inline ulvotest::DemoInstallation *demo = nullptr;
    static inline std::pair<int, QString> night;
};

TEST_P(DiskFullTest, TheJobSaysTheDiskIsFullWithItsCodeAndChangesNothing)
{
    const FullCase &c = GetParam();
    const QStringList kept{QStringLiteral("Ulvo95/Database/ScaleApp.mdb"), QStringLiteral("Ulvo95/Database/Scale.mdb"),
                           QStringLiteral("Ulvo95/totali.txt")};
    if (c.damaged) {
        const QString app = demo->path(kept.front());
        const std::vector<ulvotest::DatabasePage> leaves = ulvotest::LeavesOf(app, QString::fromLatin1(c.damaged));
        ASSERT_FALSE(leaves.empty()) << c.damaged;
        ulvotest::OverwritePage(app, leaves.front().page);
    }
    std::vector<QByteArray> before;
    for (const QString &file : kept)
        before.push_back(Hash(file));
    LeaveFree(c.free);

    const auto [status, said] = demo->bash(QStringLiteral("cd demo/Ulvo95 && ./scambo ") + QString::fromLatin1(c.job));
    EXPECT_EQ(status, c.code) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Il disco è pieno"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("in uso da un altro programma"))) << said.toStdString();
    // Its own lines only, none of SQLite's or of a library's.
    const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(QLatin1String("scambo "))) << "a line of its own: " << line.toStdString();
    // The job's last line before the code (and before the exit-code file
    // that the full disk left unwritten) says the disk is full and what to
    // do, never to look at the scales.
    ASSERT_GE(lines.size(), 2) << said.toStdString();
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral("Codice di uscita %1").arg(c.code))) << said.toStdString();
    qsizetype job = lines.size() - 2;
    if (job > 0 && lines[job].contains(QLatin1String("SetErrorLevelUlvo.bat")))
        --job;
    const QString last = lines[job];
    EXPECT_TRUE(last.contains(QStringLiteral("Il disco è pieno")) && last.contains(QStringLiteral("Liberare spazio"), Qt::CaseInsensitive))
        << last.toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("controllare le macchine"))) << last.toStdString();
    // Every file error in the program's words, the log's own too, which is
    // said once however many lines the log could not take.
    EXPECT_FALSE(said.contains(QLatin1String("No space left on device"))) << said.toStdString();
    const QString unwritten =
        QStringLiteral("Il registro \"%1\" non si può scrivere").arg(demo->path(QStringLiteral("Ulvo95/Scambo.log")));
    EXPECT_LE(said.count(unwritten), 1) << said.toStdString();
    for (qsizetype i = 0; i < kept.size(); ++i)
        EXPECT_EQ(Hash(kept[i]), before[std::size_t(i)]) << kept[i].toStdString();
    QFile::remove(filler());
    // With room again, the job runs.
    const auto [again, output] = demo->bash(QStringLiteral("cd demo/Ulvo95 && ./scambo ") + QString::fromLatin1(c.job));
    EXPECT_EQ(again, 0) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, DiskFullTest,
    ::testing::Values(
        // Not even the lock a compaction takes can be written.
        FullCase{"CompactionWithNoRoomAtAll", "/A COMPATTA_DB", 0, 78, "Il file di blocco"},
        // Room for the lock, none for the copy a compaction writes.
        FullCase{"CompactionWithNoRoomForTheCopy", "/A COMPATTA_DB", 64 * 1024, 78,
                 "la compattazione scrive una copia del database accanto a esso e le serve lo spazio di quella copia"},
        FullCase{"Export", "/A ESPORTA_TOTALI /T KL /C DEMO /F totali.txt /L SI", 0, 11, "totali.txt"},
        FullCase{"Import", "/C DEMO /T KL /F Import/prodotti.txt /L SI", 0, 78,
                 "Il database non ha potuto scrivere perché il disco è pieno"},
        FullCase{"DayClosing", "/A CHIUSURA_GIORNATA /L SI", 0, 7, "ripetere la chiusura giornata"},
        // Room for the lock, none for the new file of a repair: the damaged
        // file stays as it was, to be repaired once there is room.
        FullCase{"RepairOfADamagedFile", "/A RIPARA_DB", 64 * 1024, 78,
                 "non è stato ricostruito ed è rimasto com'era", "Funzione"}),
    [](const ::testing::TestParamInfo<FullCase> &p) { return std::string(p.param.name); });

} // namespace
