// The start of ulvo95 from the installation marker to the main window, on a
// real installation in a temporary folder, with the windows answered by a
// script.
#include "testinstallation.h"
#include "tests/support/databasepages.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/pipeguard.h"
#include "tests/support/qstringprint.h"

#include "platform/settingsstore.h"
#include "resources/strings/ids/installation.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "installation/installmarker.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/shell/startup.h"
#include "installation/installjournal.h"
#include "ulvo95/widgets/formwait.h"
#include "platform/filelock.h"
#include "platform/heldfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QLockFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace ulvo;
using namespace ulvo::installation;
using namespace ulvo::strings::installation;
using namespace ulvo::shell;
using ulvotest::TestInstallation;

namespace {

// Records what the start shows and answers its windows.
class ScriptedUi : public StartupUi
{
public:
    QString askDriverFolder(const QString &proposal) override
    {
        asked = proposal;
        return driverAnswer ? *driverAnswer : proposal;
    }
    bool login() override
    {
        markerAtLogin = readInstallMarker(installDir);
        waitAtLogin = FormWait::current() != nullptr;
        ++logins;
        if (loginAnswer)
            shared().gUserLogin = QStringLiteral("Amministratore");
        return loginAnswer;
    }
    void showSplash() override { ++splashes; }
    void closeSplash() override {}
    void showMainWindow() override { ++mainWindows; }
    void alreadyRunning(const QString &text, const QString &title) override
    {
        message = text;
        messageTitle = title;
    }
    void startFailed(const QString &text, const QString &title) override
    {
        message = text;
        messageTitle = title;
    }
    void settled(const QString &text, const QString &) override
    {
        told = text;
        loginsWhenTold = logins;
    }

    QString installDir;
    std::optional<QString> driverAnswer;
    bool loginAnswer = true;
    std::optional<QString> asked;
    std::optional<InstallState> markerAtLogin;
    bool waitAtLogin = false;
    int logins = 0;
    int splashes = 0;
    int mainWindows = 0;
    QString message;
    QString messageTitle;
    QString told;
    int loginsWhenTold = -1;
};

const QString kStartFailed = QStringLiteral(
    "Impossibile effettuare la partenze del sistema \n Si consiglia di disinstallare e riinstallare il prodotto");

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui.installDir = inst.installDir();
        shared().gUserLogin.clear();
    }
    void TearDown() override
    {
        shared().gDatabase.close();
        shared().gEnvironment.reset();
    }
    StartOutcome start()
    {
        UlvoStartup startup({inst.installDir()}, ui);
        return startup.Main();
    }
    QByteArray marker() const
    {
        QFile f(QDir(inst.installDir()).filePath(QStringLiteral("Ulvo95Ins.stp")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString database(const char *name) const
    {
        return QDir(inst.installDir()).filePath(QStringLiteral("Database/") + QLatin1String(name));
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString setting(const char *key) const
    {
        return platform::SettingsStore().value(QStringLiteral("Environment"), QString::fromLatin1(key));
    }

    TestInstallation inst;
    ScriptedUi ui;
};

// The marker decides between a normal start and the first configuration.
struct MarkerCase
{
    const char *name;
    const char *marker;
    bool firstConfiguration;
};

class MarkerTest : public StartupTest, public ::testing::WithParamInterface<MarkerCase>
{
};

TEST_P(MarkerTest, DecidesTheFirstConfiguration)
{
    inst.writeMarker(GetParam().marker);
    EXPECT_EQ(start(), StartOutcome::Started);
    EXPECT_EQ(ui.asked.has_value(), GetParam().firstConfiguration);
    EXPECT_EQ(ui.logins, 1);
    EXPECT_EQ(ui.mainWindows, 1);
    EXPECT_TRUE(ui.message.isEmpty());
    EXPECT_NE(shared().gEnvironment, nullptr);
    if (GetParam().firstConfiguration)
        EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
    else
        EXPECT_EQ(marker(), QByteArray(GetParam().marker));
}

INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerTest,
    ::testing::Values(MarkerCase{"installed", "INSTALLED\r\n", false},
                      MarkerCase{"installedWithMoreItems", "INSTALLED,x\r\n", false},
                      MarkerCase{"lowerCase", "installed\r\n", true},
                      MarkerCase{"notInstalled", "NOT_INSTALLED\r\n", true},
                      MarkerCase{"empty", "", true}),
    [](const ::testing::TestParamInfo<MarkerCase> &p) { return std::string(p.param.name); });

TEST_F(StartupTest, FirstConfigurationWritesDefaultsRelinksMergesAndMarksBeforeTheLogin)
{
    inst.writeMarker("NOT_INSTALLED\r\n");
    platform::SettingsStore().setValue(QStringLiteral("Environment"), QStringLiteral("ReportD"),
                                       QStringLiteral("/somewhere/else"));
    inst.writeDriversDef("# modelli\n\nKL-NUOVA\tNRX314 x\nT422-NUOVA NRT422 x\n");
    const int modelsBefore = inst.countRows("Services");

    EXPECT_EQ(start(), StartOutcome::Started);
    // "c:\Rq740" of the defaults is the folder beside the installation.
    EXPECT_EQ(ui.asked, inst.driverDir());
    EXPECT_EQ(setting("Rq740DriverD"), inst.driverDir());
    EXPECT_EQ(setting("Ulvo95D"), inst.installDir());
    EXPECT_EQ(setting("DBApp"), inst.installDir() + QStringLiteral("/Database/ScaleApp.mdb"));
    EXPECT_EQ(setting("DBDati"), inst.installDir() + QStringLiteral("/Database/Scale.mdb"));
    EXPECT_EQ(setting("DBMng"), inst.installDir() + QStringLiteral("/Database/ScaleMng.mdb"));
    EXPECT_EQ(setting("ReportD"), inst.installDir() + QStringLiteral("/Report"));
    EXPECT_EQ(setting("ImportD"), inst.installDir() + QStringLiteral("/Import"));
    EXPECT_EQ(platform::SettingsStore().value(QStringLiteral("Profile"), QStringLiteral("LastLogin")),
              QStringLiteral("Amministratore"));
    EXPECT_EQ(ui.markerAtLogin, InstallState::Installed);
    EXPECT_EQ(inst.countRows("Services"), modelsBefore + 2);
    // The driver environment was copied at the first start.
    EXPECT_TRUE(QFile::exists(QDir(inst.driverDir()).filePath(QStringLiteral("general.ctl"))));
    EXPECT_TRUE(QDir(QDir(inst.driverDir()).filePath(QStringLiteral("Com-File"))).exists());
}

// A first configuration whose settings cannot be written (a full disk) ends
// the start naming the settings file and why, never with the plain failure;
// the settings stay as they were and the next start configures again.
TEST_F(StartupTest, FirstConfigurationThatCannotWriteTheSettingsSaysWhy)
{
    inst.writeMarker("NOT_INSTALLED\r\n");
    platform::SettingsStore().setValue(QStringLiteral("Environment"), QStringLiteral("ReportD"),
                                       QStringLiteral("/somewhere/else"));
    const QString path = platform::SettingsStore().filePath();
    const auto bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QByteArray before = bytes();
    ASSERT_GT(before.size(), 400);
    StartOutcome outcome = StartOutcome::Started;
    {
        // Room for the lock and the marker, not for the settings.
        const test::FileSizeLimit limit(200);
        ASSERT_TRUE(limit.set());
        outcome = start();
    }
    EXPECT_EQ(outcome, StartOutcome::Failed);
    EXPECT_TRUE(ui.message.startsWith(QStringLiteral("Impossibile scrivere le impostazioni \"%1\": ").arg(path)))
        << ui.message.toStdString();
    EXPECT_GT(ui.message.size(), QStringLiteral("Impossibile scrivere le impostazioni \"%1\": ").arg(path).size());
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(marker(), QByteArray("NOT_INSTALLED\r\n"));
    EXPECT_EQ(ui.logins, 0);
}

TEST_F(StartupTest, CancelledLoginAfterFirstConfigurationLeavesInstalled)
{
    inst.writeMarker("NOT_INSTALLED\r\n");
    ui.loginAnswer = false;
    EXPECT_EQ(start(), StartOutcome::LoginCancelled);
    EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
    EXPECT_EQ(ui.mainWindows, 0);
    EXPECT_TRUE(ui.message.isEmpty());
}

// Each broken piece of the installation fails the start with the one message
// and asks the next start to configure again.
struct FailureCase
{
    const char *name;
    std::function<void(TestInstallation &)> breakIt;
};

class FailureTest : public StartupTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailureTest, ShowsTheStartFailureAndMarksNotInstalled)
{
    inst.writeMarker("INSTALLED\r\n");
    GetParam().breakIt(inst);
    EXPECT_EQ(start(), StartOutcome::Failed);
    EXPECT_EQ(ui.message, kStartFailed);
    EXPECT_EQ(ui.messageTitle, QStringLiteral("Attenzione"));
    EXPECT_EQ(marker(), QByteArray("NOT_INSTALLED\r\n"));
    EXPECT_EQ(ui.mainWindows, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Broken, FailureTest,
    ::testing::Values(
        FailureCase{"markerMissing", [](TestInstallation &i) { i.removeMarker(); }},
        FailureCase{"driverOlder", [](TestInstallation &i) { i.writeDriver("ProductVersion=06.07.00.00"); }},
        FailureCase{"driverMissing", [](TestInstallation &i) { i.removeDriver(); }},
        FailureCase{"reportFolderMissing", [](TestInstallation &i) { i.removeInstallEntry("Report"); }},
        FailureCase{"managementDatabaseMissing",
                    [](TestInstallation &i) { i.removeInstallEntry("Database/ScaleMng.mdb"); }}),
    [](const ::testing::TestParamInfo<FailureCase> &p) { return std::string(p.param.name); });

// A damaged database is no broken installation: the start names the repair,
// alone, and leaves the marker, the settings and both files as they are, so
// that the repair finds what there is to save.
struct DamageCase
{
    const char *name;
    std::function<void(TestInstallation &)> damage;
    const char *says;  // how the message begins; %1 the file damaged
    const char *file = "Scale.mdb";
    // The options are read after the login, as the start has always read them.
    bool afterLogin = false;
};

class DamageTest : public StartupTest, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamageTest, TheStartNamesTheRepairAndLeavesTheInstallationAsItIs)
{
    inst.writeMarker("INSTALLED\r\n");
    GetParam().damage(inst);
    const QByteArray data = bytes(database("Scale.mdb"));
    const QByteArray app = bytes(database("ScaleApp.mdb"));
    const QString folder = setting("Rq740DriverD");
    EXPECT_EQ(start(), StartOutcome::Failed);
    QString says = QString::fromUtf8(GetParam().says);
    if (says.contains(QLatin1String("%1")))
        says = says.arg(database(GetParam().file));
    EXPECT_TRUE(ui.message.startsWith(says)) << ui.message.toStdString();
    EXPECT_TRUE(ui.message.contains(QStringLiteral("\"scambo /A RIPARA_DB\""))) << ui.message.toStdString();
    EXPECT_FALSE(ui.message.contains(QStringLiteral("riinstallare"))) << ui.message.toStdString();
    EXPECT_EQ(ui.messageTitle, QStringLiteral("Attenzione"));
    EXPECT_EQ(ui.logins, GetParam().afterLogin ? 1 : 0);
    EXPECT_EQ(ui.mainWindows, 0);
    EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
    EXPECT_EQ(setting("Rq740DriverD"), folder);
    EXPECT_EQ(bytes(database("Scale.mdb")), data);
    EXPECT_EQ(bytes(database("ScaleApp.mdb")), app);
}

// A data database another program holds alone (a store switch, a
// compaction) is no broken installation either: said alone, the marker left.
TEST_F(StartupTest, ADatabaseAnotherProgramHoldsIsSaidAloneAndLeavesTheMarker)
{
    inst.writeMarker("INSTALLED\r\n");
    platform::FileLock other;
    ASSERT_TRUE(other.tryLock(database("Scale.mdb"), platform::FileLock::Mode::Exclusive));
    EXPECT_EQ(start(), StartOutcome::Failed);
    EXPECT_EQ(ui.message, QStringLiteral("Il database è in uso da un altro programma, che non lo ha liberato entro "
                                         "l'attesa: riprovare quando avrà finito"));
    EXPECT_EQ(ui.logins, 0);
    EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
}

// A page of a database file overwritten, as a bad sector leaves it.
void DamagePage(TestInstallation &i, const char *file, const char *object)
{
    const QString path = QDir(i.installDir()).filePath(QStringLiteral("Database/") + QLatin1String(file));
    const std::vector<ulvotest::DatabasePage> leaves = ulvotest::LeavesOf(path, QString::fromLatin1(object));
    ASSERT_FALSE(leaves.empty()) << object;
    ulvotest::OverwritePage(path, leaves.back().page);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, DamageTest,
    ::testing::Values(
        DamageCase{"dataFileNotADatabase", [](TestInstallation &i) { i.spoilInstallFile("Database/Scale.mdb"); },
                   "Il database \"%1\" è danneggiato: una sua parte non si può leggere. "},
        DamageCase{"applicationFileNotADatabase",
                   [](TestInstallation &i) { i.spoilInstallFile("Database/ScaleApp.mdb"); },
                   "Il database \"%1\" è danneggiato: una sua parte non si può leggere. ", "ScaleApp.mdb"},
        DamageCase{"schemaPageOfTheDataFile", [](TestInstallation &i) { DamagePage(i, "Scale.mdb", "sqlite_schema"); },
                   "Il database \"%1\" è danneggiato: una sua parte non si può leggere. "},
        DamageCase{"optionsRowPage", [](TestInstallation &i) { DamagePage(i, "Scale.mdb", "Opzioni"); },
                   "Un database dell'installazione è danneggiato: una sua parte non si può leggere. ", "Scale.mdb",
                   true},
        DamageCase{"optionsRowMissing", [](TestInstallation &i) { i.execData("DELETE FROM Opzioni"); },
                   "Nel database dei dati manca la riga delle opzioni: \"scambo /A RIPARA_DB\" la rimette con i "
                   "valori predefiniti, dicendo quali.", "Scale.mdb", true}),
    [](const ::testing::TestParamInfo<DamageCase> &p) { return std::string(p.param.name); });

TEST_F(StartupTest, MarkerMissingIsCreatedNotInstalled)
{
    inst.removeMarker();
    EXPECT_EQ(start(), StartOutcome::Failed);
    EXPECT_EQ(marker(), QByteArray("NOT_INSTALLED\r\n"));
    EXPECT_EQ(ui.logins, 0);
}

// Before: the start's words that send the user to install the product
// again, beside a system error in English, and the marker set so that the
// next start configured the installation anew.
TEST_F(StartupTest, ATemporaryFolderNoFileCanBeMadeInIsNamedAndLeavesTheInstallation)
{
    inst.writeMarker("INSTALLED\r\n");
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);
    const QByteArray before = qgetenv("TMPDIR");
    const QByteArray settings = bytes(platform::SettingsStore().filePath());
    for (const QString &folder : {scratch.filePath(QStringLiteral("manca")), file}) {
        SCOPED_TRACE(folder.toStdString());
        qputenv("TMPDIR", QFile::encodeName(folder));
        const StartOutcome outcome = start();
        qputenv("TMPDIR", before);
        EXPECT_EQ(outcome, StartOutcome::Failed);
        EXPECT_EQ(ui.message, LoadResString(kStrTempUnusable).arg(folder, LoadResString(kStrTempMissing)));
        EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
        EXPECT_EQ(bytes(platform::SettingsStore().filePath()), settings);
        EXPECT_EQ(ui.logins, 0);
    }
    // The folder back, the start goes on.
    EXPECT_EQ(start(), StartOutcome::Started);
}

TEST_F(StartupTest, DriverNewerThanExpectedStarts)
{
    inst.writeMarker("INSTALLED\r\n");
    inst.writeDriver("ProductVersion=06.09.00.00");
    EXPECT_EQ(start(), StartOutcome::Started);
}

TEST_F(StartupTest, FirstStartWindowClosedLeavesTheDriverFolderEmptyAndFails)
{
    inst.writeMarker("NOT_INSTALLED\r\n");
    ui.driverAnswer = QString();
    EXPECT_EQ(start(), StartOutcome::Failed);
    EXPECT_EQ(ui.message, kStartFailed);
    EXPECT_TRUE(setting("Rq740DriverD").isEmpty());
    EXPECT_EQ(marker(), QByteArray("NOT_INSTALLED\r\n"));
}

TEST_F(StartupTest, MissingImportFolderIsCreated)
{
    inst.writeMarker("INSTALLED\r\n");
    inst.removeInstallEntry("Import");
    EXPECT_EQ(start(), StartOutcome::Started);
    EXPECT_TRUE(QDir(QDir(inst.installDir()).filePath(QStringLiteral("Import"))).exists());
}

TEST_F(StartupTest, SecondInstanceIsRefusedWhileTheFirstRuns)
{
    inst.writeMarker("INSTALLED\r\n");
    UlvoStartup first({inst.installDir()}, ui);
    ASSERT_EQ(first.Main(), StartOutcome::Started);
    ScriptedUi second;
    second.installDir = inst.installDir();
    UlvoStartup again({inst.installDir()}, second);
    EXPECT_EQ(again.Main(), StartOutcome::AlreadyRunning);
    EXPECT_EQ(second.message, QStringLiteral("Ulvo95 è già attivo"));
    EXPECT_EQ(second.messageTitle, QStringLiteral("Attenzione"));
    EXPECT_EQ(second.logins, 0);
    EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
}

// Two logins on one machine share the installation, its databases and its
// driver folder: the lock lies beside the marker, not in a login's folders.
TEST_F(StartupTest, TheProgramOfAnotherLoginOnTheSameInstallationIsRefused)
{
    inst.writeMarker("INSTALLED\r\n");
    QLockFile otherLogin(QDir(inst.installDir()).filePath(QStringLiteral("Ulvo95.lock")));
    ASSERT_TRUE(otherLogin.tryLock(0));
    EXPECT_EQ(start(), StartOutcome::AlreadyRunning);
    EXPECT_EQ(ui.logins, 0);

    otherLogin.unlock();
    EXPECT_EQ(start(), StartOutcome::Started);
}

// A program stopped between creating its lock file and writing it leaves an
// empty file that names no process: the next start takes it over, unless it
// is new (a program writing it now) or a live process holds it.
TEST_F(StartupTest, AnEmptyLockLeftByAStoppedProgramIsTakenOver)
{
    const QString path = QDir(inst.installDir()).filePath(QStringLiteral("Ulvo95.lock"));
    struct Case
    {
        const char *name;
        qint64 ageSeconds;
        bool heldByAnother;
        bool taken;
    };
    const Case cases[] = {
        {"left an hour ago", 3600, false, true},
        {"being written now", 0, false, false},
        {"held by a running program", 3600, true, false},
    };
    for (const Case &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                     QFileDevice::FileModificationTime));
        file.close();
        const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        if (c.heldByAnother) {
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        std::unique_ptr<QLockFile> lock = takeInstanceLock(inst.installDir());
        EXPECT_EQ(lock != nullptr, c.taken) << c.name;
        ::close(holder);
        if (lock) {
            qint64 pid = 0;
            QString host;
            QString application;
            EXPECT_TRUE(lock->getLockInfo(&pid, &host, &application)) << c.name;
            EXPECT_EQ(pid, QCoreApplication::applicationPid()) << c.name;
        }
        lock.reset();
        QFile::remove(path);
    }
}

// A kit's install killed after it put its own marker in place of the old
// one: the start puts the old one back before it reads it, and does not start
// while an installer runs.
TEST_F(StartupTest, AnInstallCutShortIsUndoneBeforeTheMarkerIsRead)
{
    inst.writeMarker("INSTALLED\r\n");
    const QString dir = inst.installDir();
    const QString path = dir + QStringLiteral("/Ulvo95Ins.stp");
    const QString kept = dir + QStringLiteral("/.Ulvo95Ins.stp.ulvopatch-x.old");
    ASSERT_TRUE(QFile::rename(path, kept));
    inst.writeMarker("NOT_INSTALLED\r\n");
    // As the installer records them: what it moved aside and what it placed,
    // each by what it holds.
    // The dated copy of the marker it was to make comes first, named with
    // the install's moment, not made yet.
    installation::InstallJournal journal;
    journal.change = QString::fromLatin1(installation::kInstallChange);
    journal.token = QStringLiteral("x");
    journal.after = QStringLiteral("SP 2");
    const QDateTime moment(QDate(2026, 12, 14), QTime(1, 2, 3));
    const QString dated = installation::DatedCopy(path, moment);
    journal.files.append({dated, installation::AsideName(dated, QStringLiteral("x"), "new"), QString(), QString(),
                          QString(), path});
    journal.files.append({path, dir + QStringLiteral("/.Ulvo95Ins.stp.ulvopatch-x.new"), kept,
                          installation::FileDigest(path), installation::FileDigest(kept), QString()});
    journal.sections.insert(installation::PatchSection(),
                            {{}, {{QStringLiteral("Data"), moment.toString(Qt::ISODate)}}});
    installation::WriteJournal(installation::JournalPath(dir), journal);

    {
        platform::FileLock installer;
        ASSERT_TRUE(journal::TakeChangeLock(installer, dir));
        EXPECT_EQ(start(), StartOutcome::Failed);
        EXPECT_TRUE(ui.message.contains(QStringLiteral("sta cambiando i file dell'installazione"))) << ui.message.toStdString();
        EXPECT_TRUE(QFile::exists(kept));
        EXPECT_EQ(marker(), QByteArray("NOT_INSTALLED\r\n"));
    }
    shared().gDatabase.close();
    ui.message.clear();
    EXPECT_EQ(start(), StartOutcome::Started);
    EXPECT_FALSE(ui.asked.has_value());
    EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(installation::JournalPath(dir)));
}

// A switch from store 1 to store 2 cut short before any file moved: its
// journal, known to the settings, which already name store 2. Returns the
// journal's path.
QString writeCutShortSwitch(const QString &installDir)
{
    const QByteArray journal = QJsonDocument(QJsonObject{
        {QStringLiteral("change"), QStringLiteral("cambio")}, {QStringLiteral("token"), QStringLiteral("1-a")},
        {QStringLiteral("before"), QStringLiteral("Negozio1")}, {QStringLiteral("after"), QStringLiteral("Negozio2")},
        {QStringLiteral("committed"), false}, {QStringLiteral("files"), QJsonArray()},
        {QStringLiteral("madeFolders"), QJsonArray()}, {QStringLiteral("removedFolders"), QJsonArray()},
        {QStringLiteral("removed"), QJsonArray()},
        {QStringLiteral("sections"),
         QJsonObject{{QStringLiteral("MultiStore"),
                      QJsonObject{{QStringLiteral("before"), QJsonObject{{QStringLiteral("CurrentStore"), QStringLiteral("1")}}},
                                  {QStringLiteral("after"), QJsonObject{{QStringLiteral("CurrentStore"), QStringLiteral("2")}}}}}}}})
                                   .toJson();
    QFile file(installation::JournalPath(installDir));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(journal);
    file.close();
    // As the switch left them: the journal known, the new store written.
    platform::SettingsStore settings;
    settings.setValue(QStringLiteral("Giornale"), QStringLiteral("SHA256"),
                      QString::fromLatin1(QCryptographicHash::hash(journal, QCryptographicHash::Sha256).toHex()));
    settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("CurrentStore"), QStringLiteral("2"));
    EXPECT_TRUE(settings.sync());
    return file.fileName();
}

// A store switch cut short is undone before the marker is read, as its
// journal says, and the start tells which it did before the login.
TEST_F(StartupTest, AStoreSwitchCutShortIsSettledAndToldBeforeTheLogin)
{
    QFile file(writeCutShortSwitch(inst.installDir()));
    const platform::SettingsStore settings;

    EXPECT_EQ(start(), StartOutcome::Started);
    EXPECT_EQ(ui.told, QStringLiteral("Il cambio dall'esercente \"Negozio1\" all'esercente \"Negozio2\" era stato "
                                      "interrotto ed è stato annullato: l'esercente attivo è \"Negozio1\", con i suoi "
                                      "file."));
    EXPECT_EQ(ui.loginsWhenTold, 0);
    EXPECT_EQ(settings.value(QStringLiteral("MultiStore"), QStringLiteral("CurrentStore")), QStringLiteral("1"));
    EXPECT_FALSE(file.exists());
}

// An installation of the first release: its databases are carried forward
// before anything reads them, and the program starts on them.
// The steps a wait window shows while it is up, each once, its titles and
// the furthest its bar got; with cancel, Annulla is pressed as soon as the
// window shows a step.
class WaitSteps : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *) override
    {
        frmWait *wait = FormWait::current();
        if (!wait || !wait->isVisible())
            return false;
        if (!titles.contains(wait->windowTitle()))
            titles << wait->windowTitle();
        if (wait->prgAvanzamento->isVisible())
            bar = std::max(bar, std::pair(wait->prgAvanzamento->value(), wait->prgAvanzamento->maximum()));
        if (!wait->txtTitolo->text().isEmpty() && (steps.isEmpty() || steps.last() != wait->txtTitolo->text())) {
            steps << wait->txtTitolo->text();
            const QFontMetrics metrics(wait->txtTitolo->font());
            const QRect need = metrics.boundingRect(QRect(0, 0, wait->txtTitolo->contentsRect().width(), 100000),
                                                    Qt::TextWordWrap, wait->txtTitolo->text());
            mostLines = std::max(mostLines, need.height() / metrics.lineSpacing());
            if (onStep)
                onStep();
            if (cancel && wait->cmdAnnulla->isEnabled())
                wait->cmdAnnulla->click();
        }
        return false;
    }
    bool cancel = false;
    std::function<void()> onStep;  // as each step is first shown
    QStringList steps;
    int mostLines = 0;  // the lines of the longest step, as the window wraps it
    QStringList titles;
    std::pair<int, int> bar{-1, -1};  // value, maximum
};

// The lines ulvo95 wrote to the installation's log.
QStringList loggedByUlvo95(const QString &installDir)
{
    QFile file(QDir(installDir).filePath(QStringLiteral("Scambo.log")));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.contains(QStringLiteral(" ulvo95 ")))
                lines << line.section(QStringLiteral(" ulvo95 "), 1);
        }
    }
    return lines;
}

TEST_F(StartupTest, TheDatabasesOfTheFirstReleaseAreCarriedForward)
{
    inst.writeMarker("INSTALLED\r\n");
    inst.useFirstReleaseDatabases();
    inst.execData("UPDATE Opzioni SET DesNegozio = '001 - Negozio del 2025'");
    WaitSteps wait;
    QCoreApplication::instance()->installEventFilter(&wait);
    EXPECT_EQ(start(), StartOutcome::Started) << ui.message.toStdString();
    QCoreApplication::instance()->removeEventFilter(&wait);
    // The wait window of the start, once titled for the work, said what was
    // under way, file by file, and how far it got, and was gone before the
    // login.
    const QString folder = QDir(inst.installDir()).filePath(QStringLiteral("Database/"));
    const QStringList steps = {QStringLiteral("Aggiornamento del database \"%1ScaleApp.mdb\" dalla versione 1 dello "
                                              "schema alla 4...").arg(folder),
                               QStringLiteral("Aggiornamento del database \"%1Scale.mdb\" dalla versione 1 dello "
                                              "schema alla 4...").arg(folder)};
    ASSERT_EQ(wait.steps.size(), 4) << wait.steps.join(u'\n').toStdString();
    EXPECT_EQ(wait.steps.mid(0, 2), QStringList({QStringLiteral("Controllo dell'installazione..."),
                                                 QStringLiteral("Controllo dei database...")}));
    // On screen each path is cut from its start, the file's name and the
    // folders nearest it whole, so that the step reads on two lines; the log
    // below keeps it whole.
    for (int i = 0; i < 2; ++i) {
        const QString shown = wait.steps[2 + i];
        const QRegularExpression step(QStringLiteral("^Aggiornamento del database \"…[^\"]*/Database/%1\" dalla "
                                                     "versione 1 dello schema alla 4\\.\\.\\.$")
                                          .arg(QLatin1String(i == 0 ? "ScaleApp\\.mdb" : "Scale\\.mdb")));
        EXPECT_TRUE(shown.contains(step)) << shown.toStdString();
    }
    EXPECT_LE(wait.mostLines, 2);
    EXPECT_EQ(wait.titles, QStringList({QStringLiteral("Avvio di Ulvo95"), QStringLiteral("Aggiornamento dei database")}));
    EXPECT_GT(wait.bar.second, 0);
    EXPECT_EQ(wait.bar.first, wait.bar.second) << "the bar reached its end";
    EXPECT_FALSE(ui.waitAtLogin);
    // The installation's log says what was under way and, once both files
    // were committed, what was done, as for Scambo's start.
    const QStringList logged = loggedByUlvo95(inst.installDir());
    ASSERT_EQ(logged.size(), 4) << logged.join(u'\n').toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(logged[i], QStringLiteral("info: ") + steps[i]) << logged[i].toStdString();
        EXPECT_TRUE(logged[2 + i].startsWith(
            QStringLiteral("info: Il database \"%1%2\" è stato aggiornato dalla versione 1 dello schema alla 4 in ")
                .arg(folder, QLatin1String(i == 0 ? "ScaleApp.mdb" : "Scale.mdb"))))
            << logged[2 + i].toStdString();
    }
    EXPECT_EQ(shared().gDesNegozio, QStringLiteral("001 - Negozio del 2025"));
    shared().gDatabase.close();
    for (const char *name : {"ScaleApp.mdb", "Scale.mdb"}) {
        const QString path = QDir(inst.installDir()).filePath(QStringLiteral("Database/") + QString::fromLatin1(name));
        EXPECT_EQ(ulvotest::runOn(path, QStringLiteral("PRAGMA user_version")).toInt(), 4) << name;
    }
    EXPECT_EQ(ulvotest::runOn(QDir(inst.installDir()).filePath(QStringLiteral("Database/Scale.mdb")),
                              QStringLiteral("SELECT COUNT(*) FROM Total_Azzeramento"))
                  .toInt(),
              0);
}

// Annulla of the wait window stops the carrying forward: the start ends
// saying so, both files stay as they were (those of the second release,
// byte for byte), the installation is not to be configured again, and the
// log says it was stopped. The next start carries them forward.
TEST_F(StartupTest, AnnullaStopsTheCarryingAndLeavesBothFilesAsTheyWere)
{
    inst.writeMarker("INSTALLED\r\n");
    inst.useEarlierDatabases(2);
    const QString data = database("Scale.mdb");
    const QString app = database("ScaleApp.mdb");
    const QByteArray dataBefore = bytes(data);
    const QByteArray appBefore = bytes(app);
    const QString stopped = QStringLiteral("Aggiornamento dei database annullato: sono rimasti com'erano (versione 2 "
                                           "dello schema) e questi programmi non possono usarli finché non sono "
                                           "aggiornati; il prossimo avvio di ulvo95 o di Scambo li aggiorna.");
    {
        WaitSteps wait;
        wait.cancel = true;
        QCoreApplication::instance()->installEventFilter(&wait);
        EXPECT_EQ(start(), StartOutcome::Failed);
        QCoreApplication::instance()->removeEventFilter(&wait);
        ASSERT_FALSE(wait.steps.isEmpty());
    }
    EXPECT_EQ(ui.message, stopped);
    EXPECT_EQ(ui.messageTitle, QStringLiteral("Attenzione"));
    EXPECT_EQ(ui.logins, 0);
    EXPECT_EQ(FormWait::current(), nullptr);
    EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
    EXPECT_EQ(bytes(data), dataBefore);
    EXPECT_EQ(bytes(app), appBefore);
    ASSERT_FALSE(loggedByUlvo95(inst.installDir()).isEmpty());
    EXPECT_EQ(loggedByUlvo95(inst.installDir()).last(), QStringLiteral("avviso: ") + stopped);

    ui.message.clear();
    EXPECT_EQ(start(), StartOutcome::Started) << ui.message.toStdString();
    shared().gDatabase.close();
    EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("PRAGMA user_version")).toInt(), 4);
}

// The schema version a database file's header holds, read without opening it.
int headerVersion(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(60))
        return -1;
    const QByteArray bytes = file.read(4);
    return bytes.size() == 4 ? int(quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16
                                   | quint32(quint8(bytes[2])) << 8 | quint32(quint8(bytes[3])))
                             : -1;
}

// Every wait of the start shows itself from its first moment: the wait
// window, titled for the start, is up saying what is under way before a
// store switch cut short is settled, and again before the databases are
// checked, as each step is first shown the journal or the earlier version
// still there; the message of the settled switch and the login each take
// its place. On current databases with nothing to settle it is up too.
TEST_F(StartupTest, TheWaitWindowIsUpBeforeTheFirstSlowStep)
{
    inst.writeMarker("INSTALLED\r\n");
    inst.useEarlierDatabases(2);
    const QString journal = writeCutShortSwitch(inst.installDir());
    struct Seen
    {
        QString step;
        QString title;
        bool journal;
        int version;
        bool stoppable;
    };
    std::vector<Seen> seen;
    WaitSteps wait;
    wait.onStep = [&] {
        const frmWait *window = FormWait::current();
        seen.push_back({window->txtTitolo->text(), window->windowTitle(), QFile::exists(journal),
                        headerVersion(database("Scale.mdb")), window->cmdAnnulla->isEnabled()});
    };
    QCoreApplication::instance()->installEventFilter(&wait);
    EXPECT_EQ(start(), StartOutcome::Started) << ui.message.toStdString();
    QCoreApplication::instance()->removeEventFilter(&wait);
    ASSERT_GE(seen.size(), 3u) << wait.steps.join(u'\n').toStdString();
    EXPECT_EQ(seen[0].step, QStringLiteral("Controllo dell'installazione..."));
    EXPECT_EQ(seen[0].title, QStringLiteral("Avvio di Ulvo95"));
    EXPECT_TRUE(seen[0].journal) << "shown after the switch was settled";
    EXPECT_FALSE(seen[0].stoppable);
    EXPECT_EQ(seen[1].step, QStringLiteral("Controllo dei database..."));
    EXPECT_EQ(seen[1].title, QStringLiteral("Avvio di Ulvo95"));
    EXPECT_EQ(seen[1].version, 2) << "shown after the databases were carried forward";
    EXPECT_FALSE(seen[1].stoppable);
    EXPECT_TRUE(seen[2].step.startsWith(QStringLiteral("Aggiornamento del database"))) << seen[2].step.toStdString();
    EXPECT_EQ(seen[2].title, QStringLiteral("Aggiornamento dei database"));
    EXPECT_TRUE(seen[2].stoppable);
    EXPECT_FALSE(ui.told.isEmpty());
    EXPECT_FALSE(ui.waitAtLogin);
    EXPECT_EQ(FormWait::current(), nullptr);

    // Nothing to settle, nothing to carry: up all the same while it checks.
    shared().gDatabase.close();
    WaitSteps again;
    QCoreApplication::instance()->installEventFilter(&again);
    EXPECT_EQ(start(), StartOutcome::Started) << ui.message.toStdString();
    QCoreApplication::instance()->removeEventFilter(&again);
    EXPECT_EQ(again.steps, QStringList({QStringLiteral("Controllo dell'installazione..."),
                                        QStringLiteral("Controllo dei database...")}));
    EXPECT_EQ(again.titles, QStringList{QStringLiteral("Avvio di Ulvo95")});
    EXPECT_FALSE(ui.waitAtLogin);
}

// A database these programs cannot use (of a newer release, or holding a
// trigger of no version on a table they write) is named with why, before
// the login; the installation is not to be configured again, so its marker
// stays, and neither file is touched.
TEST_F(StartupTest, ADatabaseTheProgramsCannotUseIsRefusedByName)
{
    const QString data = QDir(inst.installDir()).filePath(QStringLiteral("Database/Scale.mdb"));
    const QString app = QDir(inst.installDir()).filePath(QStringLiteral("Database/ScaleApp.mdb"));
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("PRAGMA user_version = 5"),
         QStringLiteral("Il database \"%1\" è della versione 5 dello schema, più recente di questi programmi "
                        "(versione 4): va usato con i programmi che l'hanno aggiornato.")},
        {QStringLiteral("CREATE TRIGGER Svuota AFTER INSERT ON Total_Plu BEGIN DELETE FROM Total_Plu "
                        "WHERE rowid = NEW.rowid; END"),
         QStringLiteral("Il database \"%1\" contiene il trigger Svuota sulla tabella Total_Plu, che non è di questa "
                        "versione e cambierebbe quello che i programmi vi scrivono: finché c'è, i programmi non usano "
                        "il database. Lo rimuove \"scambo /A RIPARA_DB\".")},
    };
    inst.writeMarker("INSTALLED\r\n");
    for (const auto &[plant, says] : cases) {
        SCOPED_TRACE(plant.toStdString());
        inst.execData(plant);
        const QByteArray dataBefore = bytes(data);
        const QByteArray appBefore = bytes(app);
        ui.message.clear();
        EXPECT_EQ(start(), StartOutcome::Failed);
        EXPECT_EQ(ui.message, says.arg(data));
        EXPECT_EQ(ui.messageTitle, QStringLiteral("Attenzione"));
        EXPECT_EQ(ui.logins, 0);
        EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
        EXPECT_EQ(bytes(data), dataBefore);
        EXPECT_EQ(bytes(app), appBefore);
        inst.execData(plant.startsWith(QLatin1String("PRAGMA")) ? QStringLiteral("PRAGMA user_version = 4")
                                                                : QStringLiteral("DROP TRIGGER Svuota"));
    }
}

TEST_F(StartupTest, NormalStartFillsTheSharedStateAndTheDriverEnvironment)
{
    inst.writeMarker("INSTALLED\r\n");
    inst.execData("UPDATE Opzioni SET DesNegozio = '001 - Negozio di prova'");
    EXPECT_EQ(start(), StartOutcome::Started);
    EXPECT_EQ(shared().gDesNegozio, QStringLiteral("001 - Negozio di prova"));
    EXPECT_EQ(shared().gUlvo95D, inst.installDir());
    EXPECT_EQ(shared().gRq740DriverD, inst.driverDir());
    EXPECT_EQ(rq740ol::Rq740Environment::DriverFolder(), inst.driverDir());
    EXPECT_FALSE(rq740ol::Rq740Environment::TransColl());
    EXPECT_EQ(ui.splashes, 1);
}

// The texts shown by shared code during a start.
class ShownTexts : public Notifier
{
public:
    ShownTexts() { Notifier::install(this); }
    ~ShownTexts() override { Notifier::install(nullptr); }
    void message(Kind, const QString &text, const QString &) override { texts.append(text); }
    Answer question(const QString &, const QString &, Answer answer) override { return answer; }
    QStringList texts;
};

// A driver time-out out of bounds is said at the start; the start goes on.
TEST_F(StartupTest, ADriverTimeOutOutOfBoundsIsSaidAtTheStart)
{
    inst.writeMarker("INSTALLED\r\n");
    for (const char *value : {"600", "0"}) {
        platform::SettingsStore settings;
        settings.setValue(QStringLiteral("Environment"), QStringLiteral("DriverTimeout"), QString::fromLatin1(value));
        settings.sync();
        ShownTexts shown;
        EXPECT_EQ(start(), StartOutcome::Started);
        const QStringList expected =
            value == QByteArrayView("0")
                ? QStringList{QStringLiteral("L'impostazione Environment/DriverTimeout (\"0\") non è un numero di "
                                             "secondi da 1 a 86400: si usa il valore predefinito di 1800 secondi")}
                : QStringList{};
        EXPECT_EQ(shown.texts, expected) << value;
        shared().gDatabase.close();
        shared().gEnvironment.reset();
    }
    platform::SettingsStore().remove(QStringLiteral("Environment"), QStringLiteral("DriverTimeout"));
}

TEST_F(StartupTest, ReceiptCollectionFollowsTheOptionAndTheNetworks)
{
    inst.writeMarker("INSTALLED\r\n");
    inst.execData("UPDATE Opzioni SET bCollScon = 1");
    inst.execData("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, \"Transaction\") VALUES (1, 'Banco', 0, 1)");
    EXPECT_EQ(start(), StartOutcome::Started);
    EXPECT_TRUE(rq740ol::Rq740Environment::TransColl());
}

// A file the start reads left as a pipe (the settings, the marker, the
// journal of either database), which would hold the start in open() for
// ever: the start fails at once naming it, asks for no first configuration
// and leaves the pipe where it was for whoever must look at it.
TEST_F(StartupTest, AFileThatIsAPipeEndsTheStartAtOnceNamingIt)
{
    const QDir install(inst.installDir());
    const QString pipe = QStringLiteral("al suo posto c'è una pipe (FIFO), non un file");
    const QString notRegular = QStringLiteral("non è un file ordinario");
    for (const auto &[path, says] : {std::pair{platform::SettingsStore().filePath(), pipe},
                                     std::pair{install.filePath(QStringLiteral("Ulvo95Ins.stp")), pipe},
                                     std::pair{install.filePath(QStringLiteral("Database/Scale.mdb-journal")), notRegular},
                                     std::pair{install.filePath(QStringLiteral("Database/ScaleApp.mdb-journal")), notRegular}}) {
        QFile file(path);
        const QByteArray kept = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        {
            const test::PlantedPipe pipe(path);
            ui.message.clear();
            ui.asked.reset();
            StartOutcome outcome = StartOutcome::Started;
            EXPECT_TRUE(pipe.endsWithoutWaiting([&] { outcome = start(); })) << path.toStdString();
            EXPECT_EQ(outcome, StartOutcome::Failed) << path.toStdString();
            EXPECT_TRUE(ui.message.contains(QLatin1Char('"') + path + QLatin1Char('"'))) << ui.message.toStdString();
            EXPECT_TRUE(ui.message.contains(says)) << ui.message.toStdString();
            EXPECT_FALSE(ui.asked.has_value()) << path.toStdString();
            struct stat st{};
            EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << path.toStdString();
        }
        shared().gDatabase.close();
        QFile::remove(path);
        if (!kept.isEmpty()) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kept);
            file.close();
        }
    }
    EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
    EXPECT_EQ(start(), StartOutcome::Started) << ui.message.toStdString();
}

// Under the lock's name only a regular file of a live program is a lock: a
// pipe (whose owner would be read for ever), a link, leading nowhere or to a
// file, or a folder ends the start at once, named with what it is and left
// as it is; it is never taken for a program that runs.
TEST_F(StartupTest, ALockNameThatHoldsNoLockEndsTheStartNamingIt)
{
    const QDir install(inst.installDir());
    const QString lock = install.filePath(QStringLiteral("Ulvo95.lock"));
    const QString file = install.filePath(QStringLiteral("altro.lock"));
    const QString nowhere = install.filePath(QStringLiteral("nessuno/Ulvo95.lock"));
    struct Case
    {
        const char *what;
        std::function<void()> plant;
        QString says;
        mode_t kind;
    };
    const std::vector<Case> cases{
        {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0); },
         QStringLiteral("al suo posto c'è una pipe (FIFO), non un file"), S_IFIFO},
        {"dangling link", [&] { ASSERT_TRUE(QFile::link(nowhere, lock)); },
         QStringLiteral("è un collegamento simbolico che non porta a nessun file"), S_IFLNK},
        {"link to a file",
         [&] {
             QFile target(file);
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             ASSERT_TRUE(QFile::link(file, lock));
         },
         QStringLiteral("è un collegamento simbolico"), S_IFLNK},
        {"folder", [&] { ASSERT_TRUE(install.mkdir(QStringLiteral("Ulvo95.lock"))); },
         QStringLiteral("al suo posto c'è una cartella, non un file"), S_IFDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        ui.message.clear();
        StartOutcome outcome = StartOutcome::Started;
        EXPECT_TRUE(test::EndsWithoutWaiting(lock, [&] { outcome = start(); }));
        EXPECT_EQ(outcome, StartOutcome::Failed);
        EXPECT_EQ(ui.message, QStringLiteral("Il file di blocco \"%1\": %2. Non è il blocco di un programma in "
                                             "funzione, ma finché è lì nessun programma può prendere il suo: va "
                                             "rimosso prima di avviare Ulvo95 o Scambo.")
                                  .arg(lock, c.says));
        EXPECT_EQ(ui.logins, 0);
        struct stat st{};
        ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
        QFile::remove(lock);
        install.rmdir(QStringLiteral("Ulvo95.lock"));
    }
    EXPECT_EQ(marker(), QByteArray("INSTALLED\r\n"));
    EXPECT_EQ(start(), StartOutcome::Started) << ui.message.toStdString();
}

// A marker that is a link leading nowhere, or to a folder, is no missing
// marker: the start ends naming it with what it is, leaves it as it is and
// asks for no first configuration.
TEST_F(StartupTest, AMarkerThatIsALinkToNoFileEndsTheStartNamingIt)
{
    const QDir install(inst.installDir());
    const QString marker = install.filePath(QStringLiteral("Ulvo95Ins.stp"));
    const QString nowhere = install.filePath(QStringLiteral("nessuno/Ulvo95Ins.stp"));
    const QString folder = install.filePath(QStringLiteral("Report"));
    const std::vector<std::pair<QString, QString>> cases{
        {nowhere, QStringLiteral("è un collegamento simbolico che non porta a nessun file")},
        {folder, QStringLiteral("al suo posto c'è una cartella, non un file")},
    };
    for (const auto &[target, says] : cases) {
        SCOPED_TRACE(says.toStdString());
        QFile::remove(marker);
        ASSERT_TRUE(QFile::link(target, marker));
        ui.message.clear();
        EXPECT_EQ(start(), StartOutcome::Failed);
        EXPECT_EQ(ui.message, QStringLiteral("Il file \"%1\" non si può leggere: %2").arg(marker, says));
        EXPECT_FALSE(ui.asked.has_value());
        EXPECT_EQ(QFile::symLinkTarget(marker), target);
    }
}

} // namespace
