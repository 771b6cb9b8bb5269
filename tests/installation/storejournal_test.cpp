// The journal of a store switch cut short is outside input: the next start
// acts on it only when the settings know it, every file it names is a
// store's file in the installation's folders reached with no link, and every
// file it would put back or overwrite is, by what it holds, the one the
// switch moved aside, moved or made. Otherwise nothing is touched, the
// journal stays and the start says why; scambo then ends with 78 and
// ulvopatch installs nothing.
#include "tests/installation/killedstores.h"

#include "installation/installjournal.h"
#include "journal/changejournal.h"
#include "platform/filelock.h"
#include "platform/settingsstore.h"
#include "platform/systemerror.h"
#include "resources/strings/ids/journal.h"
#include "resources/strings/ids/multistore.h"
#include "resources/strings/stringtable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace storekill;
using namespace ulvo::strings::journal;
using ulvo::strings::multistore::kStrNotAStoreFile;
using ulvo::strings::multistore::kStrNotAStoreFolder;
using ulvo::strings::multistore::kStrNotRemoved;
using ulvo::strings::multistore::kStrSwitchUndone;
using Files = QMap<QString, QByteArray>;

QString text(int id)
{
    return ulvo::LoadResString(id);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<manca>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A switch from Negozio1 to Negozio2 stopped with the working files moved
// into Negozio1's folder (an older copy of its database found there kept
// aside) and Negozio2's data database moved in, its "default.ctl" not yet.
class StoreJournalTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(stores.twoStores());
        // An older copy of Negozio1's database in its folder, as a copy made
        // across two file systems leaves one: the switch keeps it aside.
        const QString older = stores.storeFolder(kFirst) + QStringLiteral("/Scale.mdb");
        EXPECT_TRUE(QFile::copy(stores.installDir() + QStringLiteral("/Database/Scale.mdb"), older));
        ulvotest::runOn(older, QStringLiteral("UPDATE Opzioni SET DesNegozio = 'Dati vecchi'"));
        stores.keepAsStart();
        QStringList steps;
        stores.scambo(KilledStores::switchArgs(kSecond), 0, &steps);
        static const QRegularExpression placing(QStringLiteral("^(\\d+) rename .*/Rq740/default\\.ctl$"));
        const QRegularExpressionMatch step = placing.match(steps.filter(placing).value(0));
        ASSERT_TRUE(step.hasMatch());
        stores.backToStart();
        ASSERT_TRUE(stores.scambo(KilledStores::switchArgs(kSecond), step.captured(1).toInt()).killed);
        ASSERT_TRUE(QFile::exists(journal()));
    }

    QString journal() const { return ulvo::journal::JournalPath(stores.installDir()); }
    QJsonObject journalObject() const { return stores.journalObject(); }
    void rewriteJournal(const QJsonObject &object) const { stores.rewriteJournal(object); }
    // The file moved aside for destination, as the journal names it.
    QString keptOf(const QString &destination) const
    {
        for (const QJsonValue &file : journalObject().value(QStringLiteral("files")).toArray()) {
            if (file[QStringLiteral("destination")].toString() == destination)
                return file[QStringLiteral("kept")].toString();
        }
        return QString();
    }
    // Every file below the installation's folder, settings included.
    Files files() const
    {
        Files found;
        QDirIterator it(stores.root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found.insert(path, readAll(path));
        }
        return found;
    }
    QString refusal(const QString &why) const { return text(kStrJournalRefused).arg(journal(), why); }

    KilledStores stores;
};

struct Tampering
{
    const char *name;
    std::function<QString(StoreJournalTest &)> apply; // the reason the start must give
};

void PrintTo(const Tampering &row, std::ostream *os)
{
    *os << row.name;
}

class RefusedJournalTest : public StoreJournalTest, public ::testing::WithParamInterface<Tampering>
{
};

TEST_P(RefusedJournalTest, TouchesNothingAndSaysWhy)
{
    const QString why = GetParam().apply(*this);
    const Files before = files();

    {
        const ulvo::installation::StartSettlement settled = ulvo::installation::SettleAtStart(QStringLiteral("ulvo95"));
        EXPECT_EQ(settled.refusal, refusal(why));
        EXPECT_FALSE(settled.busy);
        EXPECT_EQ(settled.done, QString());
    }
    EXPECT_EQ(files(), before);

    // scambo does not start, and says why in its log too; nor does the installer install.
    const ProgramRun scambo = stores.switchTo(kFirst);
    EXPECT_EQ(scambo.status, 78);
    // Its reason once, not "X (X)".
    EXPECT_EQ(scambo.err.count(why), 1) << scambo.err.toStdString();
    EXPECT_TRUE(readAll(stores.installDir() + QStringLiteral("/Scambo.log")).contains(refusal(why).toUtf8()));
    const ProgramRun installer = stores.run(QStringLiteral(ULVO_BIN_DIR "/ulvopatch"), {}, 0);
    EXPECT_EQ(installer.status, 2);
    EXPECT_TRUE(installer.err.contains(refusal(why))) << installer.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    StoreJournal, RefusedJournalTest,
    ::testing::Values(
        Tampering{"NotKnownToTheSettings",
                  [](StoreJournalTest &) {
                      platform::SettingsStore settings;
                      settings.removeSection(QStringLiteral("Giornale"));
                      EXPECT_TRUE(settings.sync());
                      return text(kStrNotAnchored).arg(settings.filePath());
                  }},
        Tampering{"NamesAFileOfNoStore",
                  [](StoreJournalTest &fixture) {
                      QJsonObject object = fixture.journalObject();
                      const QString application = fixture.stores.installDir() + QStringLiteral("/Database/ScaleApp.mdb");
                      object.insert(QStringLiteral("removed"), QJsonArray{application});
                      object.insert(QStringLiteral("removedIdentities"), QJsonArray{QString()});
                      fixture.rewriteJournal(object);
                      return text(kStrNotAStoreFile).arg(application);
                  }},
        // Before: a journal could name the working data database among the
        // files a change removes once made.
        Tampering{"RemovesAWorkingFile",
                  [](StoreJournalTest &fixture) {
                      QJsonObject object = fixture.journalObject();
                      const QString data = fixture.stores.installDir() + QStringLiteral("/Database/Scale.mdb");
                      object.insert(QStringLiteral("removed"), QJsonArray{data});
                      object.insert(QStringLiteral("removedIdentities"), QJsonArray{KilledStores::identityOf(data)});
                      fixture.rewriteJournal(object);
                      return text(kStrNotRemoved).arg(data);
                  }},
        Tampering{"NamesAFolderOutsideTheStores",
                  [](StoreJournalTest &fixture) {
                      QJsonObject object = fixture.journalObject();
                      const QString outside = fixture.stores.root() + QStringLiteral("/Altrove");
                      object.insert(QStringLiteral("madeFolders"), QJsonArray{outside});
                      fixture.rewriteJournal(object);
                      return text(kStrNotAStoreFolder).arg(outside);
                  }},
        Tampering{"StoreFolderIsALink",
                  [](StoreJournalTest &fixture) {
                      // The folder moved elsewhere, a link in its place.
                      const QString folder = fixture.stores.storeFolder(kFirst);
                      const QString elsewhere = fixture.stores.root() + QStringLiteral("/Altrove");
                      EXPECT_TRUE(QDir().rename(folder, elsewhere));
                      EXPECT_TRUE(QFile::link(elsewhere, folder));
                      return text(kStrUnreachable).arg(folder, platform::SystemError(ELOOP));
                  }},
        Tampering{"KeptFileChanged",
                  [](StoreJournalTest &fixture) {
                      const QString data = fixture.stores.storeFolder(kFirst) + QStringLiteral("/Scale.mdb");
                      const QString kept = fixture.keptOf(data);
                      QFile file(kept);
                      EXPECT_TRUE(file.open(QIODevice::Append));
                      file.write("x");
                      return text(kStrKeptNotOurs).arg(kept, data);
                  }},
        Tampering{"MovedFileChanged",
                  [](StoreJournalTest &fixture) {
                      // Another file in its place, not a copy of it.
                      const QString data = fixture.stores.installDir() + QStringLiteral("/Database/Scale.mdb");
                      QByteArray bytes = readAll(data);
                      bytes[100] = char(bytes[100] ^ 1);
                      QFile::remove(data);
                      writeAll(data, bytes);
                      return text(kStrNotPlaced).arg(data);
                  }},
        Tampering{"JournalIsALink",
                  [](StoreJournalTest &fixture) {
                      const QString copy = fixture.stores.root() + QStringLiteral("/giornale");
                      EXPECT_TRUE(QFile::rename(fixture.journal(), copy));
                      EXPECT_TRUE(QFile::link(copy, fixture.journal()));
                      return text(kStrJournalNotAFile);
                  }},
        Tampering{"ValueOfAnotherKind",
                  [](StoreJournalTest &fixture) {
                      QJsonObject object = fixture.journalObject();
                      object.insert(QStringLiteral("committed"), QStringLiteral("no"));
                      fixture.rewriteJournal(object);
                      return text(kStrJournalForm).arg(QStringLiteral("committed"));
                  }}),
    [](const auto &row) { return std::string(row.param.name); });

// While another program changes the installation (a switch, a kit's
// install) the start leaves the journal alone and is busy; afterwards it
// undoes the switch and says so.
TEST_F(StoreJournalTest, WaitsForAnotherProgramChangingTheInstallation)
{
    platform::FileLock other;
    ASSERT_TRUE(ulvo::journal::TakeChangeLock(other, stores.installDir()));
    const Files before = files();
    ulvo::installation::StartSettlement settled = ulvo::installation::SettleAtStart(QStringLiteral("ulvo95"));
    EXPECT_EQ(settled.refusal, text(kStrChangeRunning).arg(stores.installDir()));
    EXPECT_TRUE(settled.busy);
    EXPECT_EQ(files(), before);

    other.unlock();
    settled = ulvo::installation::SettleAtStart(QStringLiteral("ulvo95"));
    EXPECT_EQ(settled.refusal, QString());
    EXPECT_EQ(settled.done, text(kStrSwitchUndone).arg(kFirst, kSecond));
    EXPECT_EQ(stores.current(), kFirst);
    EXPECT_EQ(stores.working(), dataOf(kFirst));
    EXPECT_EQ(stores.store(kSecond), dataOf(kSecond));
    EXPECT_EQ(stores.leftovers(), QStringList());
}

// A copy of the installation put back from a backup holds the same files
// under other inodes: the journal takes each for what it holds.
TEST_F(StoreJournalTest, ACopyPutBackIsSettledAsTheFilesItHolds)
{
    stores.copyAwayAndBack();
    const ulvo::installation::StartSettlement settled = ulvo::installation::SettleAtStart(QStringLiteral("ulvo95"));
    EXPECT_EQ(settled.refusal, QString());
    EXPECT_EQ(settled.done, text(kStrSwitchUndone).arg(kFirst, kSecond));
    EXPECT_EQ(stores.working(), dataOf(kFirst));
    EXPECT_EQ(stores.folder(kFirst).database, QStringLiteral("Dati vecchi"));
    EXPECT_EQ(stores.store(kSecond), dataOf(kSecond));
    EXPECT_EQ(stores.leftovers(), QStringList());
}

} // namespace
