// The journal of a store switch cut short is outside input: the next start
// acts on it only when the settings know it, every file it names is a
// store's file in the installation's folders reached with no link, and every
// file it would put back or overwrite is the one the switch moved aside or
// made. Otherwise nothing is touched, the journal stays and the start says
// why; scambo then ends with 78 and ulvopatch installs nothing.
#include "tests/installation/killedstores.h"

#include "lotrix/storechange.h"
#include "platform/filelock.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/multistore.h"
#include "resources/strings/stringtable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace storekill;
using namespace ulvo::strings::multistore;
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

// A switch from Negozio1 to Negozio2 stopped with the working data database
// and the stores' files replaced, the driver's "default.ctl" put aside and
// its new copy not yet in place.
class StoreJournalTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(stores.twoStores());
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

    QString journal() const { return stores.installDir() + QStringLiteral("/MultiStore.journal"); }
    QJsonObject journalObject() const { return QJsonDocument::fromJson(readAll(journal())).object(); }
    // The journal rewritten, and known to the settings as a switch knows its own.
    void rewriteJournal(const QJsonObject &object) const
    {
        const QByteArray bytes = QJsonDocument(object).toJson();
        writeAll(journal(), bytes);
        platform::SettingsStore settings;
        settings.setValue(QStringLiteral("MultiStoreGiornale"), QStringLiteral("SHA256"),
                          QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        ASSERT_TRUE(settings.sync());
    }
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

    QString done;
    EXPECT_EQ(lotrix::SettleUnfinishedStoreChange(&done), refusal(why));
    EXPECT_EQ(done, QString());
    EXPECT_EQ(files(), before);

    // scambo does not start, and says why in its log too; nor does the installer install.
    const ProgramRun scambo = stores.switchTo(kFirst);
    EXPECT_EQ(scambo.status, 78);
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
                      settings.removeSection(QStringLiteral("MultiStoreGiornale"));
                      EXPECT_TRUE(settings.sync());
                      return text(kStrNotAnchored).arg(settings.filePath());
                  }},
        Tampering{"NamesAFileOfNoStore",
                  [](StoreJournalTest &fixture) {
                      QJsonObject object = fixture.journalObject();
                      const QString application = fixture.stores.installDir() + QStringLiteral("/Database/ScaleApp.mdb");
                      object.insert(QStringLiteral("removed"), QJsonArray{application});
                      fixture.rewriteJournal(object);
                      return text(kStrNotAStoreFile).arg(application);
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
                      return text(kStrUnreachable).arg(folder, QString::fromLocal8Bit(std::strerror(ELOOP)));
                  }},
        Tampering{"KeptFileChanged",
                  [](StoreJournalTest &fixture) {
                      const QString data = fixture.stores.installDir() + QStringLiteral("/Database/Scale.mdb");
                      const QString kept = fixture.keptOf(data);
                      QFile file(kept);
                      EXPECT_TRUE(file.open(QIODevice::Append));
                      file.write("x");
                      return text(kStrKeptNotOurs).arg(kept, data);
                  }},
        Tampering{"PlacedFileReplaced",
                  [](StoreJournalTest &fixture) {
                      const QString data = fixture.stores.installDir() + QStringLiteral("/Database/Scale.mdb");
                      const QByteArray bytes = readAll(data);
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
// install) the start leaves the journal alone; afterwards it undoes the
// switch and says so.
TEST_F(StoreJournalTest, WaitsForAnotherProgramChangingTheInstallation)
{
    platform::FileLock other;
    ASSERT_TRUE(lotrix::StoreChange::TakeInstallationLock(other, stores.installDir()));
    const Files before = files();
    QString done;
    EXPECT_EQ(lotrix::SettleUnfinishedStoreChange(&done), text(kStrChangeRunning).arg(stores.installDir()));
    EXPECT_EQ(files(), before);

    other.unlock();
    EXPECT_EQ(lotrix::SettleUnfinishedStoreChange(&done), QString());
    EXPECT_EQ(done, text(kStrSwitchUndone).arg(kFirst, kSecond));
    EXPECT_EQ(stores.current(), kFirst);
    EXPECT_EQ(stores.working(), dataOf(kFirst));
    EXPECT_EQ(stores.store(kSecond), dataOf(kSecond));
    EXPECT_EQ(stores.leftovers(), QStringList());
}

} // namespace
