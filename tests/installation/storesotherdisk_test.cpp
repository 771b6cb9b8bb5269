// The stores' folders on a disk of their own (a tmpfs mounted on the stores'
// base folder, which only root mounts), so that a switch copies each file
// across instead of renaming it. The folder of the store in use holds no
// copy of its files; a disk with too little room ends the switch as the
// help says a full disk ends a job (78), in the programs' words, with
// nothing changed; and a switch stopped half way is not settled while that
// disk is not there: the start says which folder is missing and touches
// nothing, and once the disk is back it settles the switch, leaving no copy
// of it behind.
#include "tests/installation/killedstores.h"
#include "tests/support/qstringprint.h"

#include "journal/changejournal.h"
#include "resources/strings/ids/journal.h"
#include "resources/strings/ids/multistore.h"
#include "resources/strings/stringtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using namespace storekill;
using ulvo::strings::journal::kStrFolderMissing;
using ulvo::strings::journal::kStrJournalRefused;
using ulvo::strings::multistore::kStrSwitchCompleted;
using ulvo::strings::multistore::kStrSwitchUndone;

QString text(int id)
{
    return ulvo::LoadResString(id);
}

bool mountTmpfs(const QString &folder, const char *options, QString *why)
{
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) == 0)
        return true;
    *why = QStringLiteral("no tmpfs can be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

class StoresOnAnotherDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a tmpfs of its own is mounted only by root";
        ASSERT_TRUE(QDir().mkpath(stores.baseFolder()));
        QString why;
        if (!mountTmpfs(stores.baseFolder(), "size=16m,mode=0755", &why))
            GTEST_SKIP() << why.toStdString();
        m_mounts = 1;
        ASSERT_NO_FATAL_FAILURE(stores.twoStores());
        stores.keepAsStart();
    }
    void TearDown() override
    {
        for (; m_mounts > 0; --m_mounts)
            EXPECT_EQ(::umount2(QFile::encodeName(stores.baseFolder()).constData(), MNT_DETACH), 0) << std::strerror(errno);
    }

    // The stores' disk as if not connected: an empty file system over it.
    void disconnect()
    {
        QString why;
        ASSERT_TRUE(mountTmpfs(stores.baseFolder(), "size=1m,mode=0755", &why)) << why.toStdString();
        ++m_mounts;
    }
    void reconnect()
    {
        ASSERT_EQ(::umount2(QFile::encodeName(stores.baseFolder()).constData(), 0), 0) << std::strerror(errno);
        --m_mounts;
    }

    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    KilledStores stores;

private:
    int m_mounts = 0;
};

// Before: the folder of the store in use kept the copy of its files the
// switch had brought in, while the README says it is empty.
TEST_F(StoresOnAnotherDisk, TheFolderOfTheStoreInUseHoldsNoCopyOfItsFiles)
{
    EXPECT_EQ(entries(stores.storeFolder(kFirst)), QStringList());
    const ProgramRun there = stores.switchTo(kSecond);
    ASSERT_EQ(there.status, 0) << there.err.toStdString();
    EXPECT_EQ(stores.working(), dataOf(kSecond));
    EXPECT_EQ(entries(stores.storeFolder(kSecond)), QStringList());
    EXPECT_EQ(stores.folder(kFirst), dataOf(kFirst));
    EXPECT_EQ(stores.leftovers(), QStringList());
}

// Before: 30, "Impossibile copiare … : Errore sconosciuto".
TEST_F(StoresOnAnotherDisk, TooLittleRoomEndsTheSwitchAsAFullDiskWithNothingChanged)
{
    // Less room than the data database takes.
    struct statvfs disk = {};
    ASSERT_EQ(::statvfs(QFile::encodeName(stores.baseFolder()).constData(), &disk), 0);
    const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    const qint64 database = QFileInfo(stores.installDir() + QStringLiteral("/Database/Scale.mdb")).size();
    ASSERT_GT(free, database);
    QFile filler(stores.baseFolder() + QStringLiteral("/riempimento"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    ASSERT_TRUE(filler.resize(free - database / 2));
    ASSERT_EQ(::posix_fallocate(filler.handle(), 0, free - database / 2), 0);
    filler.close();
    const QString before = stores.describe({kFirst, kSecond});

    const ProgramRun there = stores.switchTo(kSecond);
    EXPECT_EQ(there.status, 78) << there.err.toStdString();
    EXPECT_TRUE(there.err.contains(QStringLiteral("Il disco è pieno"))) << there.err.toStdString();
    EXPECT_TRUE(there.err.contains(QStringLiteral("Spazio esaurito sul dispositivo"))) << there.err.toStdString();
    EXPECT_FALSE(there.err.contains(QStringLiteral("sconosciuto"))) << there.err.toStdString();
    EXPECT_EQ(stores.describe({kFirst, kSecond}), before);
    EXPECT_EQ(stores.leftovers(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(ulvo::journal::JournalPath(stores.installDir())));
}

struct Stop
{
    const char *name;
    const char *step;  // the steps the switch is stopped after
    int nth;           // which of them, from 0
    int after;         // stopped that many steps after it
};

void PrintTo(const Stop &stop, std::ostream *os)
{
    *os << stop.name;
}

class SettledWithTheDiskBack : public StoresOnAnotherDisk, public ::testing::WithParamInterface<Stop>
{
};

// Before: the start undid the switch saying that the files "mostravano il
// cambio a metà", and the copies it had made on that disk stayed for good.
TEST_P(SettledWithTheDiskBack, NotWhileItIsMissing)
{
    const QStringList steps = stores.changeSteps(QStringLiteral(ULVO_BIN_DIR "/scambo"), KilledStores::switchArgs(kSecond));
    const QString line = steps.filter(QRegularExpression(QString::fromLatin1(GetParam().step))).value(GetParam().nth);
    ASSERT_FALSE(line.isEmpty()) << steps.join(QLatin1Char('\n')).toStdString();
    stores.backToStart();
    const int step = line.section(QLatin1Char(' '), 0, 0).toInt() + GetParam().after;
    ASSERT_TRUE(stores.scambo(KilledStores::switchArgs(kSecond), step).killed);
    const QString left = stores.describe({kFirst, kSecond});
    const QByteArray journal = QJsonDocument(stores.journalObject()).toJson();

    ASSERT_NO_FATAL_FAILURE(disconnect());
    const ProgramRun refused = stores.switchTo(kFirst);
    EXPECT_EQ(refused.status, 78) << refused.err.toStdString();
    const QString missing = text(kStrFolderMissing).arg(stores.storeFolder(kFirst));
    EXPECT_TRUE(refused.err.contains(text(kStrJournalRefused).arg(ulvo::journal::JournalPath(stores.installDir()), missing)))
        << refused.err.toStdString();
    EXPECT_EQ(QJsonDocument(stores.journalObject()).toJson(), journal);
    ASSERT_NO_FATAL_FAILURE(reconnect());
    EXPECT_EQ(stores.describe({kFirst, kSecond}), left);

    const ProgramRun back = stores.switchTo(kFirst);
    EXPECT_EQ(back.status, 0) << back.err.toStdString();
    EXPECT_TRUE(back.err.contains(text(kStrSwitchUndone).arg(kFirst, kSecond))
                || back.err.contains(text(kStrSwitchCompleted).arg(kFirst, kSecond)))
        << back.err.toStdString();
    EXPECT_EQ(stores.current(), kFirst);
    EXPECT_EQ(stores.working(), dataOf(kFirst));
    EXPECT_EQ(stores.store(kSecond), dataOf(kSecond));
    EXPECT_EQ(entries(stores.storeFolder(kFirst)), QStringList());
    EXPECT_EQ(stores.leftovers(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    StoresOnAnotherDisk, SettledWithTheDiskBack,
    ::testing::Values(Stop{"ACopyMadeOnThatDisk", "^\\d+ open .*\\.MultiStore/.*\\.new$", 0, 1},
                      Stop{"ACopyPlacedThere", "^\\d+ rename .*\\.MultiStore/[^/]+/Scale\\.mdb$", 0, 1},
                      // The third journal is the committed one.
                      Stop{"Committed", "^\\d+ rename .*/Ulvo95\\.journal$", 2, 1}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
