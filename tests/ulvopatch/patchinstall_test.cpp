#include "ulvopatch/patchinstall.h"
#include "installation/installjournal.h"

#include "../lotrix/installation.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/settingsstore.h"
#include "platform/systemerror.h"
#include "tests/support/delivereddatabases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using ulvo::installation::PatchEnvironment;

namespace {

const QString kEnv = QStringLiteral("Environment");

QString installer()
{
    return QStringLiteral(ULVO_BIN_DIR "/ulvopatch");
}

// Statements on a database file through a connection of their own.
void runOn(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kit"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString &sql : statements)
            EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kit"));
}

// A delivered database, made from the system's own schema, marked with a
// number in its header (PRAGMA application_id), which leaves the schema as
// it is: a kit's database must be exactly the delivered one.
void deliveredDatabase(const QString &name, const QString &path, int marker)
{
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QDir(ulvo::test::deliveredFolder()).filePath(name), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    runOn(path, {QStringLiteral("PRAGMA application_id = %1").arg(marker)});
}

// The mark of a database placed from a kit.
int markOf(const QString &path)
{
    int mark = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mark"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("PRAGMA application_id"), db);
            if (query.next())
                mark = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mark"));
    return mark;
}

// The settings moved onto a small tmpfs of their own (which only root
// mounts), as they were, for as long as it lives: XDG_CONFIG_HOME names it.
// unavailable() says why it could not be made (the test then skips).
class SmallSettingsDisk
{
public:
    SmallSettingsDisk()
    {
        if (::geteuid() != 0) {
            m_unavailable = QStringLiteral("a tmpfs of its own is mounted only by root");
            return;
        }
        m_mountPoint = QFile::encodeName(m_disk.path());
        if (!m_disk.isValid() || ::mount("tmpfs", m_mountPoint.constData(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
            m_unavailable = QStringLiteral("no tmpfs can be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
        QFile shop(platform::SettingsStore().filePath());
        if (shop.open(QIODevice::ReadOnly))
            m_settings = shop.readAll();
        m_config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_mountPoint);
        restoreSettings();
    }
    ~SmallSettingsDisk()
    {
        if (!m_mounted)
            return;
        qputenv("XDG_CONFIG_HOME", m_config);
        EXPECT_EQ(::umount2(m_mountPoint.constData(), MNT_DETACH), 0);
    }
    SmallSettingsDisk(const SmallSettingsDisk &) = delete;
    SmallSettingsDisk &operator=(const SmallSettingsDisk &) = delete;

    const QString &unavailable() const { return m_unavailable; }
    // The settings file on the disk as it was when the disk was made.
    void restoreSettings() const
    {
        QDir(m_disk.filePath(QStringLiteral("Ulvo95"))).removeRecursively();
        QDir().mkpath(m_disk.filePath(QStringLiteral("Ulvo95")));
        Installation::writeText(platform::SettingsStore().filePath(), m_settings);
    }
    const QByteArray &settings() const { return m_settings; }
    // Fills the disk, leaving free bytes free at the most.
    void fill(qint64 free = 0) const
    {
        QFile fill(fillerPath());
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size()) {
        }
        const qint64 size = fill.size();
        fill.close();
        ASSERT_TRUE(QFile::resize(fillerPath(), std::max<qint64>(0, size - free)));
    }
    void empty() const { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return m_disk.filePath(QStringLiteral("riempitivo")); }

    QTemporaryDir m_disk;
    QByteArray m_mountPoint;
    QByteArray m_config;
    QByteArray m_settings;
    QString m_unavailable;
    bool m_mounted = false;
};

constexpr int kNewData = 7;

// An installation with a report folder and the three database paths, and a
// kit folder beside it.
class PatchKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(reportDir());
        QDir().mkpath(patchDir());
        Installation::writeDatabase(appDatabase(), QStringLiteral("app"));
        platform::SettingsStore settings;
        settings.setValue(kEnv, QStringLiteral("ReportD"), reportDir());
        settings.setValue(kEnv, QStringLiteral("DBApp"), appDatabase());
        settings.setValue(kEnv, QStringLiteral("DBMng"), m_inst.ulvoDir() + QStringLiteral("/Database/ScaleMng.mdb"));
        settings.removeSection(QStringLiteral("UlvoPatch"));
        ASSERT_TRUE(settings.sync());
        Installation::writeText(m_inst.ulvoDir() + QStringLiteral("/scambo"), "old scambo");
        Installation::writeText(reportDir() + QStringLiteral("/Totali.rpt"), "old report");
    }
    QString reportDir() const { return m_inst.ulvoDir() + QStringLiteral("/Report"); }
    QString appDatabase() const { return m_inst.ulvoDir() + QStringLiteral("/Database/ScaleApp.mdb"); }
    QString kitDir() const { return m_inst.root() + QStringLiteral("/Kit"); }
    QString patchDir() const { return kitDir() + QStringLiteral("/Patch"); }
    void kitFile(const QString &name, const QByteArray &content) const
    {
        Installation::writeText(patchDir() + QLatin1Char('/') + name, content);
    }
    void kitLibrary(const QString &name) const
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ULVO_BIN_DIR "/librq740ol.so"), patchDir() + QLatin1Char('/') + name));
    }
    PatchEnvironment environment() const
    {
        const auto env = ulvo::installation::CheckEnvironment(platform::SettingsStore(), kitDir());
        EXPECT_TRUE(env.has_value());
        return env.value_or(PatchEnvironment{});
    }
    QStringList install(const ulvopatch::InstallOptions &options) const
    {
        platform::SettingsStore settings;
        return ulvopatch::InstallPatch(environment(), settings, options);
    }
    static ulvopatch::InstallOptions childCheck()
    {
        ulvopatch::InstallOptions options;
        options.loadCheck = ulvopatch::ChildLoadCheck(installer());
        options.now = QDateTime(QDate(2026, 12, 14), QTime(1, 2, 3));
        return options;
    }
    // The installer run in the kit folder without a screen, as a batch runs
    // it: its exit status, -1 when it had not ended within the guard time
    // (it is then killed), and its standard error.
    std::pair<int, QString> runInstaller() const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(kitDir());
        process.start(installer(), {});
        // A guard against a wait without end on a loaded machine, not a timing goal.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {-1, QString::fromUtf8(process.readAllStandardError())};
        }
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }
    // A kit of a new report and what plant puts beside it: refused whole,
    // naming the file named, and nothing changed. The refusal's text.
    QString refusedKit(const std::function<void()> &plant, const QString &named)
    {
        QDir(patchDir()).removeRecursively();
        QDir().mkpath(patchDir());
        kitFile(QStringLiteral("Totali.rpt"), "new report");
        plant();
        const auto before = state();
        QString message;
        try {
            install(childCheck());
            ADD_FAILURE() << "installed: " << named.toStdString();
        } catch (const ulvo::Error &e) {
            message = e.message();
            EXPECT_TRUE(message.contains(QLatin1Char('"') + named + QLatin1Char('"'))) << e.what();
        }
        EXPECT_EQ(state(), before) << named.toStdString();
        return message;
    }
    // The installation and the settings, to show that a refused kit changed nothing.
    QMap<QString, QByteArray> state() const
    {
        QMap<QString, QByteArray> files = m_inst.snapshot();
        for (auto it = files.begin(); it != files.end();)
            it = it.key().startsWith(kitDir()) ? files.erase(it) : std::next(it);
        const auto section = Installation::settingsSection(QStringLiteral("UlvoPatch"));
        for (auto it = section.begin(); it != section.end(); ++it)
            files.insert(QStringLiteral("setting ") + it.key(), it.value().toUtf8());
        return files;
    }

    Installation m_inst;
};

TEST(AddBackslash, ClosesAFolderOnce)
{
    EXPECT_EQ(ulvo::installation::AddBackslash(QStringLiteral("/opt/Ulvo95  ")), QStringLiteral("/opt/Ulvo95/"));
    EXPECT_EQ(ulvo::installation::AddBackslash(QStringLiteral("/opt/Ulvo95/")), QStringLiteral("/opt/Ulvo95/"));
    EXPECT_EQ(ulvo::installation::AddBackslash(QStringLiteral("C:\\Ulvo95\\")), QStringLiteral("C:\\Ulvo95\\"));
    EXPECT_EQ(ulvo::installation::AddBackslash(QString()), QStringLiteral("/"));
}

TEST_F(PatchKit, EnvironmentReadsFoldersAndTrimmedRelease)
{
    platform::SettingsStore settings;
    settings.setValue(kEnv, QStringLiteral("ReportD"), reportDir() + QStringLiteral("/"));
    ASSERT_TRUE(settings.sync());
    Installation::writeText(kitDir() + QStringLiteral("/release.STP"), "  3.2 SP1 \r\nsecond line\r\n");
    const PatchEnvironment env = environment();
    EXPECT_EQ(env.ulvo95D, m_inst.ulvoDir() + QStringLiteral("/"));
    EXPECT_EQ(env.reportD, reportDir() + QStringLiteral("/"));
    EXPECT_EQ(env.driverCopyD, m_inst.ulvoDir() + QStringLiteral("/Rq740/"));
    EXPECT_EQ(env.kitD, kitDir() + QStringLiteral("/"));
    EXPECT_EQ(env.release, QStringLiteral("3.2 SP1"));

    QFile::remove(kitDir() + QStringLiteral("/release.STP"));
    EXPECT_EQ(environment().release, QString());
}

TEST_F(PatchKit, EnvironmentFailsWithoutAnyOfTheThreeFolders)
{
    for (const char *key : {"Ulvo95D", "Rq740DriverD", "ReportD"}) {
        platform::SettingsStore settings;
        const QString kept = settings.value(kEnv, QString::fromLatin1(key));
        settings.setValue(kEnv, QString::fromLatin1(key), m_inst.root() + QStringLiteral("/missing"));
        ASSERT_TRUE(settings.sync());
        EXPECT_FALSE(ulvo::installation::CheckEnvironment(settings, kitDir()).has_value()) << key;
        settings.setValue(kEnv, QString::fromLatin1(key), kept);
        ASSERT_TRUE(settings.sync());
    }
}

struct RuleCase
{
    const char *name;
    std::vector<const char *> destinations; // relative to the test root
    bool library = false;
};

TEST_F(PatchKit, EveryNameGoesToItsPlace)
{
    const std::vector<RuleCase> cases{
        {"scambo", {"Ulvo95/scambo"}},
        {"ULVO95", {"Ulvo95/ULVO95"}},
        {"Ean128Profile.ini", {"Ulvo95/Ean128Profile.ini"}},
        {"Ulvo95Ins.stp", {"Ulvo95/Ulvo95Ins.stp"}},
        {"librq740ol.so", {"Ulvo95/librq740ol.so"}, true},
        {"liblotrix.so.2", {"Ulvo95/liblotrix.so.2"}, true},
        {"scale.MDB", {"Ulvo95/Database/Scale.mdb"}},
        {"ScaleApp.mdb", {"Ulvo95/Database/ScaleApp.mdb"}},
        {"ScaleMng.mdb", {"Ulvo95/Database/ScaleMng.mdb"}},
        {"EmptyVDB.mdb", {"Ulvo95/Database/EmptyVDB.mdb"}},
        {"Report.rpt", {"Ulvo95/Report/Report.rpt"}},
        {"Old.RPT.bak", {"Ulvo95/Report/Old.RPT.bak"}},
        {"totali.RPT", {"Ulvo95/Report/Totali.rpt"}}, // the installed file, whatever its case
        {"drivers.def", {"Driver/drivers.def", "Ulvo95/Rq740/drivers.def"}},
        {"general.ctl", {"Driver/general.ctl", "Ulvo95/Rq740/general.ctl"}},
    };
    const PatchEnvironment env = environment();
    for (const RuleCase &c : cases) {
        const auto plan = ulvopatch::BuildPatchPlan(env, {QString::fromLatin1(c.name)});
        ASSERT_EQ(plan.size(), c.destinations.size()) << c.name;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].destination, m_inst.root() + QLatin1Char('/') + QString::fromLatin1(c.destinations[i]))
                << c.name;
            EXPECT_EQ(plan[i].source, patchDir() + QLatin1Char('/') + QString::fromLatin1(c.name));
            EXPECT_EQ(plan[i].library, c.library) << c.name;
            EXPECT_EQ(plan[i].kind == lotrix::FileReplacement::Kind::Database,
                      QString::fromLatin1(c.name).toUpper().endsWith(QLatin1String(".MDB")))
                << c.name;
        }
    }
}

TEST_F(PatchKit, WindowsFilesAndTwinNamesRefuseTheKitAndChangeNothing)
{
    for (const QStringList &names : {QStringList{QStringLiteral("Report.rpt"), QStringLiteral("Scambo.EXE")},
                                     QStringList{QStringLiteral("Report.rpt"), QStringLiteral("rq740ol.dll")},
                                     QStringList{QStringLiteral("scambo"), QStringLiteral("Scambo")}}) {
        QDir(patchDir()).removeRecursively();
        QDir().mkpath(patchDir());
        for (const QString &name : names)
            kitFile(name, "new");
        const auto before = state();
        EXPECT_THROW(install(childCheck()), ulvo::Error) << names.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(state(), before);
    }
}

TEST_F(PatchKit, EmptyOrMissingPatchFolderInstallsNothing)
{
    EXPECT_TRUE(install(childCheck()).isEmpty());
    QDir(patchDir()).removeRecursively();
    EXPECT_TRUE(install(childCheck()).isEmpty());
}

TEST_F(PatchKit, InstallsProgramLibraryReportAndUnknownFileWithTheirVersions)
{
    Installation::writeText(kitDir() + QStringLiteral("/Release.stp"), " SP 7 \r\n");
    kitFile(QStringLiteral("scambo"), "new scambo");
    kitLibrary(QStringLiteral("librq740ol.so"));
    kitFile(QStringLiteral("TOTALI.rpt"), "new report");
    kitFile(QStringLiteral("leggimi.txt"), "abc");

    const QStringList installed = install(childCheck());

    const QString inst = m_inst.ulvoDir();
    EXPECT_EQ(installed, (QStringList{m_inst.driverDir() + QStringLiteral("/leggimi.txt"),
                                      inst + QStringLiteral("/Rq740/leggimi.txt"), inst + QStringLiteral("/librq740ol.so"),
                                      inst + QStringLiteral("/scambo"), reportDir() + QStringLiteral("/Totali.rpt")}));
    EXPECT_EQ(Installation::readText(inst + QStringLiteral("/scambo")), QStringLiteral("new scambo"));
    EXPECT_EQ(Installation::readText(reportDir() + QStringLiteral("/Totali.rpt")), QStringLiteral("new report"));
    EXPECT_EQ(Installation::readText(m_inst.driverDir() + QStringLiteral("/leggimi.txt")), QStringLiteral("abc"));
    EXPECT_EQ(Installation::readText(inst + QStringLiteral("/Rq740/leggimi.txt")), QStringLiteral("abc"));

    const auto section = Installation::settingsSection(QStringLiteral("UlvoPatch"));
    EXPECT_EQ(section.value(QStringLiteral("Release")), QStringLiteral("SP 7"));
    // SHA-256 of "abc" as published with the algorithm.
    EXPECT_EQ(section.value(QStringLiteral("File_leggimi.txt")),
              QStringLiteral("SHA-256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_TRUE(section.value(QStringLiteral("File_librq740ol.so")).startsWith(QStringLiteral("SHA-256 ")));
    EXPECT_TRUE(section.contains(QStringLiteral("File_scambo")));
}

TEST_F(PatchKit, LibraryThatDoesNotLoadLeavesEveryFileAsItWas)
{
    kitFile(QStringLiteral("scambo"), "new scambo");
    kitFile(QStringLiteral("Totali.rpt"), "new report");
    kitFile(QStringLiteral("liblotrix.so"), "not a shared object");
    const auto before = state();
    try {
        install(childCheck());
        FAIL() << "a library that does not load was kept";
    } catch (const ulvo::Error &e) {
        EXPECT_TRUE(e.message().contains(m_inst.ulvoDir() + QStringLiteral("/liblotrix.so"))) << e.what();
    }
    EXPECT_EQ(state(), before);
}

TEST_F(PatchKit, CopyFailingHalfWayLeavesEveryFileAsItWas)
{
    kitFile(QStringLiteral("scambo"), "new scambo");
    kitFile(QStringLiteral("Totali.rpt"), "new report");
    kitFile(QStringLiteral("leggimi.txt"), "abc");
    deliveredDatabase(QStringLiteral("Scale.mdb"), patchDir() + QStringLiteral("/Scale.mdb"), kNewData);
    const auto before = state();
    ulvopatch::InstallOptions options = childCheck();
    int placed = 0;
    options.onStep = [&placed](int, const QString &done) {
        if (done.startsWith(QLatin1String("sostituito")) && ++placed == 4)
            throw ulvo::Error(QStringLiteral("disco pieno"));
    };
    EXPECT_THROW(install(options), ulvo::Error);
    EXPECT_EQ(placed, 4);
    EXPECT_EQ(state(), before);
}

TEST_F(PatchKit, DatabaseWaitsForEveryProgramToCloseItAndIsKeptDated)
{
    deliveredDatabase(QStringLiteral("Scale.mdb"), patchDir() + QStringLiteral("/Scale.mdb"), kNewData);
    kitFile(QStringLiteral("scambo"), "new scambo");
    const QString data = m_inst.dataDatabase();
    const QString oldMarker = Installation::readDatabase(data);
    {
        // What a running ulvo95 holds while its databases are open.
        platform::FileLock running;
        ASSERT_TRUE(running.tryLock(data, platform::FileLock::Mode::Shared));
        const auto before = state();
        EXPECT_THROW(install(childCheck()), ulvo::Error);
        EXPECT_EQ(state(), before);
    }
    // The database the kit replaces was readable by everyone.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    install(childCheck());
    const QString dated = m_inst.ulvoDir() + QStringLiteral("/Database/Scale_20261214_010203.mdb");
    EXPECT_EQ(markOf(data), kNewData);
    EXPECT_EQ(Installation::readDatabase(dated), oldMarker);
    EXPECT_EQ(Installation::readText(m_inst.ulvoDir() + QStringLiteral("/scambo")), QStringLiteral("new scambo"));
    // Both hold the operators' PINs and the users' password hashes: each is
    // its owner's alone.
    for (const QString &path : {data, dated}) {
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << path.toStdString();
    }
}

// A kit file changed in the kit folder once the kit was checked (between the
// check and the copies): the install places what was checked, as it was
// checked, and never what took its place.
TEST_F(PatchKit, AKitFileChangedAfterTheCheckIsInstalledAsItWasChecked)
{
    const QString outside = m_inst.root() + QStringLiteral("/Altrove");
    QDir().mkpath(outside);
    struct Case
    {
        const char *name;
        std::function<void()> makeKit;
        std::function<void()> swap; // once the kit is checked
        std::function<void()> expect;
    };
    const QString driverCopy = m_inst.ulvoDir() + QStringLiteral("/Rq740/leggimi.txt");
    const QString driverFile = m_inst.driverDir() + QStringLiteral("/leggimi.txt");
    const QString secret = outside + QStringLiteral("/segreto.txt");
    const auto modeOf = [](const QString &path) {
        struct stat st{};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(0);
    };
    const std::vector<Case> cases{
        {"the kit's Scale.mdb renamed over by one with a trigger",
         [&] { deliveredDatabase(QStringLiteral("Scale.mdb"), patchDir() + QStringLiteral("/Scale.mdb"), kNewData); },
         [&] {
             const QString other = outside + QStringLiteral("/Scale.mdb");
             deliveredDatabase(QStringLiteral("Scale.mdb"), other, kNewData + 1);
             runOn(other, {QStringLiteral("CREATE TRIGGER Svuota AFTER INSERT ON Plu BEGIN DELETE FROM Plu; END")});
             ASSERT_TRUE(::rename(QFile::encodeName(other).constData(),
                                  QFile::encodeName(patchDir() + QStringLiteral("/Scale.mdb")).constData())
                         == 0);
         },
         [&] {
             EXPECT_EQ(markOf(m_inst.dataDatabase()), kNewData);
         }},
        {"a plain kit file swapped for a link to a private file",
         [&] {
             kitFile(QStringLiteral("leggimi.txt"), "new notes");
             Installation::writeText(secret, "the owner's secret");
             ASSERT_TRUE(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
         },
         [&] {
             ASSERT_TRUE(QFile::remove(patchDir() + QStringLiteral("/leggimi.txt")));
             ASSERT_TRUE(QFile::link(secret, patchDir() + QStringLiteral("/leggimi.txt")));
         },
         [&] {
             for (const QString &path : {driverFile, driverCopy}) {
                 EXPECT_EQ(Installation::readText(path), QStringLiteral("new notes")) << path.toStdString();
                 // The kit file's own mode, as the test wrote it.
                 EXPECT_EQ(modeOf(path), 0644u) << path.toStdString();
             }
             EXPECT_EQ(Installation::readText(secret), QStringLiteral("the owner's secret"));
         }},
    };
    const mode_t oldMask = ::umask(022);
    for (const Case &c : cases) {
        QDir(patchDir()).removeRecursively();
        QDir().mkpath(patchDir());
        c.makeKit();
        ulvopatch::InstallOptions options = childCheck();
        bool swapped = false;
        options.onStep = [&](int, const QString &done) {
            if (done == QLatin1String("giornale scritto")) {
                c.swap();
                swapped = true;
            }
        };
        try {
            install(options);
        } catch (const ulvo::Error &e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
        EXPECT_TRUE(swapped) << c.name;
        c.expect();
        // Nothing of the database that took the kit's place was installed.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(m_inst.dataDatabase());
            ASSERT_TRUE(db.open());
            QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'Svuota'"),
                            db);
            ASSERT_TRUE(query.next());
            EXPECT_EQ(query.value(0).toInt(), 0) << c.name;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }
    ::umask(oldMask);
}

// The install journal is its owner's alone from the moment it is made, even
// for an installer started with a umask that lets everyone write.
TEST_F(PatchKit, TheJournalIsTheOwnersAloneUnderAnyUmask)
{
    kitFile(QStringLiteral("scambo"), "new scambo");
    kitFile(QStringLiteral("Totali.rpt"), "new report");
    const QString journal = m_inst.ulvoDir() + QStringLiteral("/Ulvo95.journal");
    ulvopatch::InstallOptions options = childCheck();
    int seen = 0;
    options.onStep = [&](int, const QString &done) {
        struct stat st{};
        if (::lstat(QFile::encodeName(journal).constData(), &st) != 0)
            return;
        ++seen;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << done.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0600u) << done.toStdString();
    };
    const mode_t oldMask = ::umask(0);
    EXPECT_NO_THROW(install(options));
    ::umask(oldMask);
    EXPECT_GT(seen, 3);
}

// The files SQLite keeps beside a database while it writes are no files of
// a kit: a kit holding one is refused whole, whatever it is named after.
TEST_F(PatchKit, ADatabasesWorkingFileRefusesTheKit)
{
    for (const char *name : {"Scale.mdb-wal", "Scale.mdb-journal", "ScaleApp.MDB-WAL", "EmptyVDB.mdb-Journal",
                             "altro-wal", "Network.ctl-journal"}) {
        const QString file = QString::fromLatin1(name);
        refusedKit([&] { kitFile(file, "pages of a database"); }, file);
    }
}

// Every name that is not a plain file name refuses the whole kit, naming it,
// whatever place its letters would give it.
TEST_F(PatchKit, HostileNamesRefuseTheWholeKit)
{
    const std::vector<QString> hostile{
        QStringLiteral("/etc/passwd"),                      // absolute
        QStringLiteral("\\..\\..\\escaped.txt"),            // backslash climbs
        QStringLiteral("\\..\\..\\..\\..\\..\\..\\..\\elsewhere\\abs.txt"),
        QStringLiteral("..\\escaped.txt"),
        QStringLiteral("../escaped.txt"),
        QStringLiteral(".."),
        QStringLiteral("Totali..rpt"),                      // holds ".."
        QStringLiteral("C:\\Windows\\win.ini"),             // drive prefixes
        QStringLiteral("c:autoexec.bat"),
        QStringLiteral("\\\\.\\PhysicalDrive0"),            // device prefixes
        QStringLiteral("\\\\?\\C:\\x.txt"),
        QStringLiteral("//server/share/x.txt"),
        QStringLiteral("Report/Totali.rpt"),                // separators where none belong
        QStringLiteral("Report\\Totali.rpt"),
        QStringLiteral("\\Totali.rpt"),
        QStringLiteral("scambo\\"),
        QStringLiteral("a=b.txt"),                          // no settings key holds these
        QStringLiteral("Totali]rpt"),
        QStringLiteral("riga\nnuova.txt"),
        QStringLiteral("tab\t.txt"),
        QStringLiteral(""),
        QStringLiteral("."),
        QStringLiteral(".config.ini"),                      // hidden
        QStringLiteral(".nascosto.ctl"),
        QStringLiteral("..ctl"),
    };
    const PatchEnvironment env = environment();
    for (const QString &name : hostile) {
        try {
            ulvopatch::BuildPatchPlan(env, {QStringLiteral("Totali.rpt"), name});
            ADD_FAILURE() << "accepted: " << name.toStdString();
        } catch (const ulvo::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1Char('"') + name + QLatin1Char('"'))) << e.what();
        }
    }
    // Names that only look alike stay plain names.
    for (const char *name : {"Totali.rpt.bak", "leggimi.txt", "Vx_Relay.txt", "libnuova.so.2", "config.ini."})
        EXPECT_NO_THROW(ulvopatch::BuildPatchPlan(env, {QString::fromLatin1(name)})) << name;
}

// Kit files named as they came from the other system: the kit is refused and
// no byte changes anywhere, neither inside the installation nor above it.
TEST_F(PatchKit, HostileKitOnDiskChangesNothingAnywhere)
{
    const QString above = QFileInfo(m_inst.root()).absolutePath();
    for (const QString &name : {QStringLiteral("\\..\\..\\escaped.txt"),
                                QStringLiteral("\\..\\..\\..\\..\\..\\..\\..\\elsewhere\\abs.txt"),
                                QStringLiteral("C:autoexec.bat"), QStringLiteral("riga\nnuova.txt")}) {
        QDir(patchDir()).removeRecursively();
        QDir().mkpath(patchDir());
        kitFile(QStringLiteral("Totali.rpt"), "new report");
        kitFile(name, "hostile");
        QMap<QString, QByteArray> before = m_inst.snapshot();
        const auto settingsBefore = QFile(platform::SettingsStore().filePath()).exists()
            ? Installation::readText(platform::SettingsStore().filePath()) : QString();

        const auto [status, err] = runInstaller();
        EXPECT_EQ(status, 2) << err.toStdString();
        EXPECT_TRUE(err.contains(name)) << err.toStdString();
        EXPECT_EQ(m_inst.snapshot(), before) << name.toStdString();
        EXPECT_EQ(Installation::readText(platform::SettingsStore().filePath()), settingsBefore);
        EXPECT_FALSE(QFileInfo::exists(above + QStringLiteral("/escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/elsewhere")));
    }
}

// A name leads outside its folder through a symbolic link: in the kit, or
// where it would be placed. A link that stays in its folder is a plain file.
TEST_F(PatchKit, LinksLeadingOutsideRefuseTheKit)
{
    const QString outside = m_inst.root() + QStringLiteral("/Altrove");
    QDir().mkpath(outside);
    Installation::writeText(outside + QStringLiteral("/bersaglio.txt"), "outside");

    // Placed: the report folder's file is a link to a file elsewhere.
    QFile::remove(reportDir() + QStringLiteral("/Totali.rpt"));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/bersaglio.txt"), reportDir() + QStringLiteral("/Totali.rpt")));
    kitFile(QStringLiteral("TOTALI.rpt"), "new report");
    auto before = m_inst.snapshot();
    try {
        install(childCheck());
        ADD_FAILURE() << "a link leading outside was followed";
    } catch (const ulvo::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"TOTALI.rpt\""))) << e.what();
        EXPECT_TRUE(e.message().contains(outside + QStringLiteral("/bersaglio.txt"))) << e.what();
    }
    EXPECT_EQ(m_inst.snapshot(), before);
    EXPECT_EQ(QFileInfo(reportDir() + QStringLiteral("/Totali.rpt")).symLinkTarget(),
              outside + QStringLiteral("/bersaglio.txt"));

    // In the kit: a kit file that is a link to a file elsewhere.
    QDir(patchDir()).removeRecursively();
    QDir().mkpath(patchDir());
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/bersaglio.txt"), patchDir() + QStringLiteral("/leggimi.txt")));
    before = m_inst.snapshot();
    EXPECT_THROW(install(childCheck()), ulvo::Error);
    EXPECT_EQ(m_inst.snapshot(), before);

    // A link to a file of the same folder is replaced like any file.
    QDir(patchDir()).removeRecursively();
    QDir().mkpath(patchDir());
    Installation::writeText(reportDir() + QStringLiteral("/Vendite.rpt"), "old sales");
    ASSERT_TRUE(QFile::link(reportDir() + QStringLiteral("/Vendite.rpt"), reportDir() + QStringLiteral("/Copia.rpt")));
    kitFile(QStringLiteral("Copia.rpt"), "new copy");
    install(childCheck());
    EXPECT_FALSE(QFileInfo(reportDir() + QStringLiteral("/Copia.rpt")).isSymLink());
    EXPECT_EQ(Installation::readText(reportDir() + QStringLiteral("/Copia.rpt")), QStringLiteral("new copy"));
    EXPECT_EQ(Installation::readText(reportDir() + QStringLiteral("/Vendite.rpt")), QStringLiteral("old sales"));
}

// A folder of the installation replaced by a link to one elsewhere (the
// installation's copy of the driver files, the report folder): the kit is
// refused before anything is written, the folder elsewhere keeps every byte.
TEST_F(PatchKit, AFolderOfTheInstallationThatIsALinkRefusesTheKit)
{
    const QString outside = m_inst.root() + QStringLiteral("/Altrove");
    for (const QString &folder : {m_inst.ulvoDir() + QStringLiteral("/Rq740"), reportDir()}) {
        QDir(outside).removeRecursively();
        QDir().mkpath(outside);
        Installation::writeText(outside + QStringLiteral("/leggimi.txt"), "outside notes");
        Installation::writeText(outside + QStringLiteral("/Totali.rpt"), "outside report");
        ASSERT_TRUE(QFile::rename(folder, folder + QStringLiteral(".vero")));
        ASSERT_TRUE(QFile::link(outside, folder));
        QDir(patchDir()).removeRecursively();
        QDir().mkpath(patchDir());
        kitFile(QStringLiteral("leggimi.txt"), "new notes");
        kitFile(QStringLiteral("Totali.rpt"), "new report");
        const auto before = state();
        try {
            install(childCheck());
            ADD_FAILURE() << "installed through " << folder.toStdString();
        } catch (const ulvo::Error &e) {
            EXPECT_TRUE(e.message().contains(folder)) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("collegamento simbolico"))) << e.what();
        }
        EXPECT_EQ(state(), before) << folder.toStdString();
        EXPECT_EQ(Installation::readText(outside + QStringLiteral("/leggimi.txt")), QStringLiteral("outside notes"));
        EXPECT_EQ(Installation::readText(outside + QStringLiteral("/Totali.rpt")), QStringLiteral("outside report"));
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QFile::rename(folder + QStringLiteral(".vero"), folder));
    }
}

// The installation's copy of the driver files swapped for a link to a
// folder elsewhere once the install has begun: the install goes on in the
// folder it began in, and the folder elsewhere keeps every byte.
TEST_F(PatchKit, AFolderSwappedDuringTheInstallChangesNothingOutside)
{
    const QString outside = m_inst.root() + QStringLiteral("/Altrove");
    QDir().mkpath(outside);
    Installation::writeText(outside + QStringLiteral("/leggimi.txt"), "outside notes");
    const QString copy = m_inst.ulvoDir() + QStringLiteral("/Rq740");
    kitFile(QStringLiteral("leggimi.txt"), "new notes");
    ulvopatch::InstallOptions options = childCheck();
    bool swapped = false;
    options.onStep = [&](int, const QString &done) {
        if (done == QLatin1String("giornale scritto")) {
            ASSERT_TRUE(QFile::rename(copy, copy + QStringLiteral(".vero")));
            ASSERT_TRUE(QFile::link(outside, copy));
            swapped = true;
        }
    };
    install(options);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("leggimi.txt")});
    EXPECT_EQ(Installation::readText(outside + QStringLiteral("/leggimi.txt")), QStringLiteral("outside notes"));
    EXPECT_EQ(Installation::readText(copy + QStringLiteral(".vero/leggimi.txt")), QStringLiteral("new notes"));
    EXPECT_EQ(Installation::readText(m_inst.driverDir() + QStringLiteral("/leggimi.txt")), QStringLiteral("new notes"));
}

// A database of a kit must be exactly this release's for the file it
// replaces: made from the delivered schema it installs. One short of a
// table, a column, an index, of another schema version or no database at
// all, or one with an object more (a trigger, a view, a table of the other
// database) or an object made otherwise (a key dropped, a number column
// made text, a trigger's body) refuses the kit, every file as it was.
TEST_F(PatchKit, DatabaseWithoutThisSystemsSchemaRefusesTheKit)
{
    struct SchemaCase
    {
        const char *kitName;
        const char *delivered; // the delivered database it starts from; none: a text file
        const char *statement; // what spoils it, one statement a line
        const char *why;
    };
    // A table made again in place of the delivered one.
    const auto remade = [](const char *table, const char *columns) {
        return QStringLiteral("CREATE TABLE Nuova (%2)\nINSERT INTO Nuova SELECT * FROM %1\nDROP TABLE %1\n"
                              "ALTER TABLE Nuova RENAME TO %1")
            .arg(QLatin1String(table), QLatin1String(columns))
            .toStdString();
    };
    const std::string droppedKey =
        remade("Tara", "CodTara INTEGER NOT NULL, ValoreTara REAL DEFAULT 0, fEdit INTEGER DEFAULT 0, LastEdit TEXT");
    const std::string textNumbers =
        remade("Iva", "CodIva TEXT NOT NULL PRIMARY KEY, ValoreIva TEXT DEFAULT 0, fEdit INTEGER DEFAULT 0, LastEdit TEXT");
    const std::vector<SchemaCase> cases{
        {"scale.MDB", nullptr, nullptr, "non è un database SQLite leggibile"},
        {"Scale.mdb", "ScaleMng.mdb", nullptr, "manca la tabella BarCode"},
        {"Scale.mdb", "Scale.mdb", "DROP TABLE Plu", "manca la tabella Plu"},
        {"EmptyVDB.mdb", "EmptyVDB.mdb", "DROP TABLE Total_Grand", "manca la tabella Total_Grand"},
        {"Scale.mdb", "Scale.mdb", "PRAGMA user_version = 0", "la versione dello schema è 0 invece di 4"},
        {"ScaleApp.mdb", "ScaleApp.mdb", "PRAGMA user_version = 7", "la versione dello schema è 7 invece di 4"},
        {"ScaleMng.mdb", "Scale.mdb", "PRAGMA user_version = 0", "la versione dello schema è 0 invece di 4"},
        // The right version and every table, one short of a column.
        {"Scale.mdb", "Scale.mdb", "ALTER TABLE Plu RENAME COLUMN DesPlu TO Descrizione",
         "manca la colonna DesPlu della tabella Plu"},
        {"EmptyVDB.mdb", "EmptyVDB.mdb", "ALTER TABLE Opzioni DROP COLUMN DesNegozio",
         "manca la colonna DesNegozio della tabella Opzioni"},
        {"ScaleApp.mdb", "ScaleApp.mdb", "ALTER TABLE Total_Plu_Sub RENAME COLUMN SalesValue TO Valore",
         "manca la colonna SalesValue della tabella Total_Plu_Sub"},
        // The right version and no table at all.
        {"ScaleApp.mdb", "ScaleMng.mdb", nullptr, "manca la tabella "},
        // Every table and column, and a trigger that empties a department
        // whenever a product of it is imported.
        {"Scale.mdb", "Scale.mdb",
         "CREATE TRIGGER Svuota AFTER INSERT ON Plu BEGIN "
         "DELETE FROM Plu WHERE CodReparto = NEW.CodReparto AND CodPlu <> NEW.CodPlu; END",
         "ha in più il trigger Svuota"},
        {"EmptyVDB.mdb", "EmptyVDB.mdb",
         "CREATE TRIGGER NuovoReparto AFTER INSERT ON Reparto BEGIN DELETE FROM Plu; END",
         "ha in più il trigger NuovoReparto"},
        {"Scale.mdb", "Scale.mdb", droppedKey.c_str(),
         "la tabella Tara ha come chiave primaria nessuna colonna invece di CodTara"},
        {"Scale.mdb", "Scale.mdb", textNumbers.c_str(),
         "la colonna CodIva della tabella Iva è di tipo TEXT invece di INTEGER"},
        {"Scale.mdb", "Scale.mdb", "CREATE VIEW Vendite AS SELECT CodPlu, DesPlu FROM Plu",
         "ha in più la vista Vendite"},
        {"Scale.mdb", "Scale.mdb", "DROP INDEX PluPromoEnd", "manca l'indice PluPromoEnd"},
        {"Scale.mdb", "Scale.mdb",
         "DROP TRIGGER BarCode_InUse\nCREATE TRIGGER BarCode_InUse BEFORE DELETE ON BarCode BEGIN SELECT 1; END",
         "il trigger BarCode_InUse non ha la definizione di questa versione"},
        // An application database holding a table of the data database's
        // would take its place in every query that names it.
        {"ScaleApp.mdb", "ScaleApp.mdb", "CREATE TABLE Plu (CodReparto INTEGER, CodPlu INTEGER, PzUnita REAL)",
         "ha in più la tabella Plu"},
        {"ScaleApp.mdb", "ScaleApp.mdb", "CREATE TABLE Reparto (CodReparto INTEGER, DesReparto TEXT)",
         "ha in più la tabella Reparto"},
        {"ScaleApp.mdb", "ScaleApp.mdb", "CREATE TABLE \"Rete-Reparto\" (CodReparto INTEGER, IdHostrete INTEGER)",
         "ha in più la tabella Rete-Reparto"},
        // A trigger under a name SQLite keeps for itself, written straight
        // into the schema: a price trigger, one that empties a department.
        {"Scale.mdb", "Scale.mdb",
         "PRAGMA writable_schema = ON\nINSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
         "('trigger', 'sqlite_wipe', 'Plu', 0, 'CREATE TRIGGER sqlite_wipe AFTER UPDATE OF PzUnita ON Plu BEGIN "
         "UPDATE Plu SET PzUnita = 0.01 WHERE rowid = NEW.rowid; END')",
         "ha in più il trigger sqlite_wipe"},
        {"EmptyVDB.mdb", "EmptyVDB.mdb",
         "PRAGMA writable_schema = ON\nINSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
         "('trigger', 'SQLITE_Wipe', 'Plu', 0, 'CREATE TRIGGER SQLITE_Wipe AFTER INSERT ON Plu BEGIN "
         "DELETE FROM Plu WHERE CodReparto = NEW.CodReparto AND CodPlu <> NEW.CodPlu; END')",
         "ha in più il trigger SQLITE_Wipe"},
    };
    Installation::writeDatabase(m_inst.ulvoDir() + QStringLiteral("/Database/ScaleMng.mdb"), QStringLiteral("mng"));
    for (const SchemaCase &c : cases) {
        QDir(patchDir()).removeRecursively();
        QDir().mkpath(patchDir());
        kitFile(QStringLiteral("Totali.rpt"), "new report");
        const QString path = patchDir() + QLatin1Char('/') + QString::fromLatin1(c.kitName);
        if (!c.delivered)
            kitFile(QString::fromLatin1(c.kitName), "SQLite format 3 but not really");
        else
            deliveredDatabase(QString::fromLatin1(c.delivered), path, kNewData);
        if (c.statement)
            runOn(path, QString::fromUtf8(c.statement).split(QLatin1Char('\n')));
        const auto before = state();
        try {
            install(childCheck());
            ADD_FAILURE() << c.kitName << " from " << (c.delivered ? c.delivered : "text") << " was installed: "
                          << (c.statement ? c.statement : "");
        } catch (const ulvo::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1Char('"') + QString::fromLatin1(c.kitName) + QLatin1Char('"')))
                << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.why))) << e.what() << " for " << c.why;
        }
        EXPECT_EQ(state(), before) << c.kitName;
    }
    // Each delivered database is accepted for its own file.
    QDir(patchDir()).removeRecursively();
    QDir().mkpath(patchDir());
    const char *const names[] = {"Scale.mdb", "ScaleApp.mdb", "ScaleMng.mdb", "EmptyVDB.mdb"};
    for (int i = 0; i < 4; ++i)
        deliveredDatabase(QString::fromLatin1(names[i]), patchDir() + QLatin1Char('/') + QString::fromLatin1(names[i]),
                          kNewData + i);
    install(childCheck());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(markOf(m_inst.ulvoDir() + QStringLiteral("/Database/") + QString::fromLatin1(names[i])), kNewData + i)
            << names[i];
}

// The program itself without a screen: the outcome on standard error and in the exit status.
TEST_F(PatchKit, ProgramReportsOnStandardErrorWithoutAScreen)
{
    kitFile(QStringLiteral("Totali.rpt"), "new report");
    Installation::writeText(kitDir() + QStringLiteral("/Release.stp"), "SP 8\r\n");
    const auto run = [this] { return runInstaller(); };
    auto [code, text] = run();
    EXPECT_EQ(code, 0) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Service Pack Ulvo95 SP 8"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Installazione aggiornamento Ulvo95 completata"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Insatallazione"))) << text.toStdString();
    EXPECT_TRUE(text.contains(reportDir() + QStringLiteral("/Totali.rpt"))) << text.toStdString();
    EXPECT_EQ(Installation::readText(reportDir() + QStringLiteral("/Totali.rpt")), QStringLiteral("new report"));

    kitFile(QStringLiteral("Ulvo95.exe"), "windows");
    std::tie(code, text) = run();
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Ulvo95.exe"))) << text.toStdString();

    platform::SettingsStore settings;
    settings.setValue(kEnv, QStringLiteral("ReportD"), m_inst.root() + QStringLiteral("/missing"));
    ASSERT_TRUE(settings.sync());
    std::tie(code, text) = run();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Impossibile effettuare la partenze del sistema"))) << text.toStdString();

    // A settings file that is a pipe is no missing installation: said alone,
    // at once, with no advice to install the product again.
    const QString kept = settings.filePath() + QStringLiteral(".tenuto");
    ASSERT_TRUE(QFile::rename(settings.filePath(), kept));
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings.filePath()).constData(), 0600), 0);
    std::tie(code, text) = run();
    EXPECT_EQ(code, 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Il file \"%1\" non si può leggere: ").arg(settings.filePath())))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("riinstallare"))) << text.toStdString();
    ASSERT_TRUE(QFile::remove(settings.filePath()));
    ASSERT_TRUE(QFile::rename(kept, settings.filePath()));
}

// The driver's programs come with the driver: a kit holding one, in any
// case, is refused before anything is written, whether the program stands
// in both driver folders, in one (the driver folder, as an installation
// has it) or in none. No journal is left for a start to refuse.
TEST_F(PatchKit, AKitHoldingADriverProgramIsRefusedAndChangesNothing)
{
    Installation::writeText(m_inst.driverDir() + QStringLiteral("/Vx_Relay"), "the real driver");
    Installation::writeText(m_inst.driverDir() + QStringLiteral("/Vx_Close"), "the real companion");
    Installation::writeText(m_inst.ulvoDir() + QStringLiteral("/Rq740/Vx_Close"), "its copy");
    for (const char *name : {"Vx_Relay", "VX_RELAY", "vx_relay", "Vx_Open", "vx_open", "VX_OPEN", "Vx_Close",
                             "vx_close", "VX_CLOSE"}) {
        const QString file = QString::fromLatin1(name);
        const QString refusal = refusedKit([&] { kitFile(file, "10 bytes!!"); }, file);
        EXPECT_TRUE(refusal.contains(QStringLiteral("programma del driver"))) << refusal.toStdString();
        EXPECT_FALSE(QFileInfo::exists(m_inst.ulvoDir() + QStringLiteral("/Ulvo95.journal"))) << name;
        EXPECT_EQ(ulvo::installation::SettleAtStart(QStringLiteral("ulvopatch")).refusal, QString()) << name;
    }
}

// What a kit may hold: plain regular files only. A hidden name, a pipe or a
// link beside a plain file refuses the kit whole, as does a file the
// programs write themselves from the databases (the network description,
// the department defaults) and a marker the start would not read as an
// installed installation: nothing is written, and the kit's plain file is
// not installed.
TEST_F(PatchKit, WhatAKitMayNotHoldRefusesItWhole)
{
    struct Case
    {
        const char *what;
        std::function<void()> plant;
        const char *says;
    };
    const QString outside = m_inst.root() + QStringLiteral("/Altrove");
    QDir().mkpath(outside);
    Installation::writeText(outside + QStringLiteral("/segreto.txt"), "the owner's secret");
    Installation::writeText(m_inst.driverDir() + QStringLiteral("/Network.ctl"), "the shop's network");
    Installation::writeText(m_inst.ulvoDir() + QStringLiteral("/Ulvo95Ins.stp"), "INSTALLED\r\n");
    const auto file = [this](const char *name) { return patchDir() + QLatin1Char('/') + QString::fromLatin1(name); };
    const std::vector<Case> cases{
        {"hidden name", [&] { kitFile(QStringLiteral(".nascosto.ctl"), "hidden"); }, ".nascosto.ctl"},
        {"hidden name of dots", [&] { kitFile(QStringLiteral("..ctl"), "hidden"); }, "..ctl"},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file("tubo.ctl")).constData(), 0644), 0); },
         "tubo.ctl"},
        {"link to a private file", [&] { ASSERT_TRUE(QFile::link(outside + QStringLiteral("/segreto.txt"), file("note.txt"))); },
         "note.txt"},
        {"link to a pipe's place", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file("zero.txt"))); },
         "zero.txt"},
        {"network description", [&] { kitFile(QStringLiteral("Network.ctl"), "10 bytes!!"); }, "Network.ctl"},
        {"network description in capitals", [&] { kitFile(QStringLiteral("NETWORK.CTL"), "10 bytes!!"); }, "NETWORK.CTL"},
        {"department defaults", [&] { kitFile(QStringLiteral("default.ctl"), "10 bytes!!"); }, "default.ctl"},
        {"marker asking for the first configuration",
         [&] { kitFile(QStringLiteral("Ulvo95Ins.stp"), "NOT_INSTALLED\r\n"); }, "Ulvo95Ins.stp"},
        {"marker of no state", [&] { kitFile(QStringLiteral("ulvo95ins.STP"), "10 bytes!!"); }, "ulvo95ins.STP"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        refusedKit(c.plant, QString::fromLatin1(c.says));
        EXPECT_EQ(Installation::readText(reportDir() + QStringLiteral("/Totali.rpt")), QStringLiteral("old report"))
            << c.what;
    }
}

// A kit's names are plain ASCII names: a letter that folds onto another (the
// KELVIN SIGN onto the "k" of "Network.ctl", which the lookup would take for
// it), any other letter or sign, a folder in "Patch" and a name that is not
// UTF-8 each refuse the kit whole, before any write, saying what they are.
TEST_F(PatchKit, AKitNameThatIsNotPlainRefusesTheKitWhole)
{
    Installation::writeText(m_inst.driverDir() + QStringLiteral("/Network.ctl"), "the shop's network");
    const QByteArray undecodable = QFile::encodeName(patchDir()) + "/Networ\xff.ctl";
    struct Case
    {
        const char *what;
        std::function<void()> plant;
        QString says;
    };
    const std::vector<Case> cases{
        {"KELVIN SIGN", [&] { kitFile(QStringLiteral("Networ\u212A.ctl"), "a network"); },
         QStringLiteral("\"Networ\u212A.ctl\"")},
        {"its code", [&] { kitFile(QStringLiteral("Networ\u212A.ctl"), "a network"); }, QStringLiteral("U+212A")},
        {"accented letter", [&] { kitFile(QStringLiteral("citt\u00E0.txt"), "notes"); }, QStringLiteral("U+00E0")},
        {"blank", [&] { kitFile(QStringLiteral("leggi mi.txt"), "notes"); },
         QStringLiteral("Il pacchetto contiene il file \"leggi mi.txt\": il nome di un file del pacchetto si scrive "
                        "solo con lettere senza accenti, cifre e i segni \".\", \"_\" e \"-\", e vi compare il "
                        "carattere spazio. Il pacchetto non è installato.")},
        {"folder",
         [&] {
             QDir().mkpath(patchDir() + QStringLiteral("/Sotto"));
             kitFile(QStringLiteral("Sotto/Totali.rpt"), "a report in a folder");
         },
         QStringLiteral("\"Sotto\" del pacchetto non si installa: è una cartella")},
        {"name that is not UTF-8",
         [&] {
             const int fd = ::open(undecodable.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
             ASSERT_GE(fd, 0) << std::strerror(errno);
             ASSERT_EQ(::write(fd, "a network", 9), 9);
             ::close(fd);
         },
         QStringLiteral("non è testo leggibile (Networ\\xff.ctl)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(patchDir()).removeRecursively();
        QDir().mkpath(patchDir());
        kitFile(QStringLiteral("Totali.rpt"), "new report");
        c.plant();
        const auto before = state();
        try {
            install(childCheck());
            ADD_FAILURE() << "installed";
        } catch (const ulvo::Error &e) {
            EXPECT_TRUE(e.message().contains(c.says)) << e.what();
        }
        EXPECT_EQ(state(), before);
        EXPECT_EQ(Installation::readText(reportDir() + QStringLiteral("/Totali.rpt")), QStringLiteral("old report"));
        EXPECT_EQ(Installation::readText(m_inst.driverDir() + QStringLiteral("/Network.ctl")),
                  QStringLiteral("the shop's network"));
        // A listing of Qt passes over the undecodable name: it goes by its bytes.
        ::unlink(undecodable.constData());
    }
}

// The settings on a nearly full disk of their own (a small tmpfs, which only
// root mounts): an install either ends whole, the settings naming the new
// release, or is refused with every file and the settings byte for byte as
// they were; never settings cut or emptied, which no start could read.
TEST_F(PatchKit, OnAFullSettingsDiskAnInstallIsWholeOrChangesNothing)
{
    const SmallSettingsDisk disk;
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    const QByteArray settings = disk.settings();
    Installation::writeText(kitDir() + QStringLiteral("/Release.stp"), "SP 9\r\n");
    kitFile(QStringLiteral("leggimi.txt"), "notes");

    for (const qint64 free : {0, 4096, 8192}) {
        SCOPED_TRACE(free);
        disk.restoreSettings();
        disk.fill(free);
        const auto before = state();
        bool installed = false;
        try {
            install(childCheck());
            installed = true;
        } catch (const ulvo::Error &e) {
            EXPECT_TRUE(e.message().contains(platform::SystemError(ENOSPC))) << e.what();
        }
        disk.empty();
        QFile now(platform::SettingsStore().filePath());
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        const QByteArray after = now.readAll();
        if (installed) {
            EXPECT_EQ(Installation::settingsSection(QStringLiteral("UlvoPatch")).value(QStringLiteral("Release")),
                      QStringLiteral("SP 9"));
        } else {
            EXPECT_EQ(after, settings);
            EXPECT_EQ(state(), before);
        }
        // Whole either way: the installation as the settings describe it.
        EXPECT_EQ(Installation::settingsSection(kEnv).value(QStringLiteral("ReportD")), reportDir());
        EXPECT_EQ(Installation::settingsSection(kEnv).value(QStringLiteral("DBDati")), m_inst.dataDatabase());
        if (free == 0)
            EXPECT_FALSE(installed);
    }
}

// An install that fails on a disk so full that the settings cannot be
// written. Once the settings say it made, before its journal does, nothing
// can be undone at once: the user is told that the journal and its digest
// stay for the next start, never that no file was changed, and that start
// puts every file and the settings back. Before it wrote the settings, they
// need no writing back: it is undone at once, and says so. (Before, that
// one too was left for the next start.)
TEST_F(PatchKit, AnInstallLeftForTheNextStartSaysSoNotThatNothingChanged)
{
    const SmallSettingsDisk disk;
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    kitFile(QStringLiteral("leggimi.txt"), "notes");
    const auto before = state();
    const QString journal = ulvo::installation::JournalPath(m_inst.ulvoDir());
    const QString log = m_inst.ulvoDir() + QStringLiteral("/Scambo.log");

    for (const char *failingAt : {"giornale scritto", "impostazioni scritte"}) {
        SCOPED_TRACE(failingAt);
        const bool settingsWritten = QLatin1String(failingAt) == QLatin1String("impostazioni scritte");
        ulvopatch::InstallOptions options = childCheck();
        options.onStep = [&](int, const QString &done) {
            if (done != QLatin1String(failingAt))
                return;
            disk.fill();
            throw ulvo::Error(QString::fromLocal8Bit(std::strerror(ENOSPC)));
        };
        QString shown;
        try {
            install(options);
            ADD_FAILURE() << "installed";
        } catch (const ulvo::Error &e) {
            shown = ulvopatch::FailureText(e);
        }
        if (!settingsWritten) {
            EXPECT_TRUE(shown.contains(QStringLiteral("nessun file è stato cambiato"))) << shown.toStdString();
            EXPECT_FALSE(QFileInfo::exists(journal));
            disk.empty();
            EXPECT_EQ(state(), before);
            continue;
        }
        EXPECT_TRUE(shown.startsWith(QStringLiteral(
            "Aggiornamento non completato e non ancora annullato: il giornale \"%1\" e la sua impronta nelle "
            "impostazioni \"%2\" restano, e la prossima partenza di ulvopatch, Ulvo95 o Scambo completerà "
            "l'aggiornamento o rimetterà ogni file com'era.\n%3\n")
                                              .arg(journal, platform::SettingsStore().filePath(),
                                                   QString::fromLocal8Bit(std::strerror(ENOSPC)))))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("nessun file è stato cambiato"))) << shown.toStdString();
        EXPECT_TRUE(QFileInfo::exists(journal));

        // With room again, the next start settles it: everything as before,
        // and the start says so in the installation's log.
        disk.empty();
        EXPECT_EQ(ulvo::installation::SettleAtStart(QStringLiteral("ulvopatch")).refusal, QString());
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_TRUE(Installation::readText(log).contains(
            QStringLiteral("Un aggiornamento era stato interrotto ed è stato annullato")))
            << Installation::readText(log).toStdString();
        QFile::remove(log);
        EXPECT_EQ(state(), before);
    }
}

// TMPDIR naming a folder that does not exist: the kit is refused before any
// write, naming that folder.
TEST_F(PatchKit, ATemporaryFolderThatDoesNotExistIsNamed)
{
    const QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString missing = parent.filePath(QStringLiteral("manca"));
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(missing));
    const auto back = qScopeGuard([&] {
        if (oldTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemporary);
    });
    kitFile(QStringLiteral("Totali.rpt"), "new report");
    const auto before = state();
    try {
        install(childCheck());
        ADD_FAILURE() << "installed";
    } catch (const ulvo::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Impossibile copiare \"%1\" in \"%2\": ")
                                               .arg(kitDir() + QStringLiteral("/Patch"), missing)))
            << e.what();
    }
    EXPECT_EQ(state(), before);
}

// A kit file gets the installation's own mode, whatever the kit's mode and
// the umask: a new program 0755, any other new file 0644; a replaced file
// keeps its mode, without setuid, setgid or writing by others.
TEST_F(PatchKit, AKitFileGetsTheInstallationsOwnMode)
{
    struct Case
    {
        const char *name;
        mode_t kitMode;
        const char *place;   // relative to the installation folder
        mode_t installedMode; // 0: nothing stood there
        mode_t expected;
    };
    const std::vector<Case> cases{
        {"leggimi.txt", 0666, "Report/../../Driver/leggimi.txt", 0, 0644},
        {"script.sh", 0777, "Report/../../Driver/script.sh", 0, 0644},
        {"Nuovo.rpt", 04755, "Report/Nuovo.rpt", 0, 0644},
        {"ulvoupg", 04777, "ulvoupg", 0, 0755},
        {"ulvo95", 0600, "ulvo95", 0, 0755},
        {"Totali.rpt", 0644, "Report/Totali.rpt", 0666, 0644},
        {"scambo", 0755, "scambo", 06755, 0755},
        {"Ean128Profile.ini", 0644, "Ean128Profile.ini", 0600, 0600},
    };
    for (const Case &c : cases) {
        const QString installed = QDir::cleanPath(m_inst.ulvoDir() + QLatin1Char('/') + QString::fromLatin1(c.place));
        if (c.installedMode) {
            Installation::writeText(installed, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(installed).constData(), c.installedMode), 0);
        }
        kitFile(QString::fromLatin1(c.name), "new");
        ASSERT_EQ(::chmod(QFile::encodeName(patchDir() + QLatin1Char('/') + QString::fromLatin1(c.name)).constData(),
                          c.kitMode),
                  0);
    }
    const mode_t oldMask = ::umask(0);
    EXPECT_NO_THROW(install(childCheck()));
    ::umask(oldMask);
    for (const Case &c : cases) {
        const QString installed = QDir::cleanPath(m_inst.ulvoDir() + QLatin1Char('/') + QString::fromLatin1(c.place));
        struct stat st{};
        ASSERT_EQ(::lstat(QFile::encodeName(installed).constData(), &st), 0) << c.name;
        EXPECT_EQ(st.st_mode & 07777, c.expected) << c.name << " installed as " << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(Installation::readText(installed), QStringLiteral("new")) << c.name;
    }
}

// The installation marker of a kit is placed as a database is: the one it
// replaces kept as a dated copy beside it, with its own mode.
TEST_F(PatchKit, TheMarkerIsReplacedWithADatedCopyKept)
{
    const QString marker = m_inst.ulvoDir() + QStringLiteral("/Ulvo95Ins.stp");
    Installation::writeText(marker, "INSTALLED\r\n");
    kitFile(QStringLiteral("ULVO95INS.STP"), "INSTALLED,SP 3\r\n");
    install(childCheck());
    EXPECT_EQ(Installation::readText(marker), QStringLiteral("INSTALLED,SP 3\r\n"));
    const QString dated = m_inst.ulvoDir() + QStringLiteral("/Ulvo95Ins_20261214_010203.stp");
    EXPECT_EQ(Installation::readText(dated), QStringLiteral("INSTALLED\r\n"));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(dated).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(ulvo::installation::SettleAtStart(QStringLiteral("ulvopatch")).refusal, QString());
}

// "Release.stp" is read as the kit's files are: a pipe, a link (to a
// device or a file) or a file of megabytes refuses the kit at once, with
// no wait and no read without end; the installer ends 2 saying why.
TEST_F(PatchKit, AReleaseFileThatIsNoPlainFileRefusesTheKitAtOnce)
{
    kitFile(QStringLiteral("Totali.rpt"), "new report");
    const QString release = kitDir() + QStringLiteral("/Release.stp");
    const std::vector<std::pair<const char *, std::function<void()>>> cases{
        {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(release).constData(), 0644), 0); }},
        {"link to a device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), release)); }},
        {"link to a file", [&] {
             Installation::writeText(kitDir() + QStringLiteral("/altro.txt"), "SP 9\r\n");
             ASSERT_TRUE(QFile::link(kitDir() + QStringLiteral("/altro.txt"), release));
         }},
        {"file of megabytes with no line end", [&] {
             QFile file(release);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(ulvo::installation::kMaxReleaseBytes + 1));
         }},
    };
    const auto before = state();
    for (const auto &[what, plant] : cases) {
        QFile::remove(release);
        plant();
        const auto [status, err] = runInstaller();
        EXPECT_EQ(status, 2) << what << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("\"Release.stp\""))) << what << ": " << err.toStdString();
        EXPECT_EQ(state(), before) << what;
    }
}

// A kit file larger than any a kit brings (a sparse file of a gigabyte and
// more) is refused by its size before a byte is copied; a kit that does not
// fit in the folders it goes to, or in the temporary folder it is first
// copied into, before anything is written.
TEST_F(PatchKit, AKitTooLargeForItsBoundOrTheFreeSpaceIsRefusedBeforeAnyWrite)
{
    const QTemporaryDir otherKit;
    ASSERT_TRUE(otherKit.isValid());
    // The installer's own copies go to a temporary folder of the test's.
    const QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const auto nothingTemporary = [&] {
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
    };

    QDir().mkpath(otherKit.filePath(QStringLiteral("Patch")));
    {
        QFile huge(otherKit.filePath(QStringLiteral("Patch/archivio.dat")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(ulvo::installation::kMaxKitFileBytes + 1));
    }
    Installation::writeText(otherKit.filePath(QStringLiteral("Patch/Totali.rpt")), "new report");
    auto before = state();
    {
        const auto env = ulvo::installation::CheckEnvironment(platform::SettingsStore(), otherKit.path());
        ASSERT_TRUE(env.has_value());
        platform::SettingsStore settings;
        try {
            ulvopatch::InstallPatch(*env, settings, childCheck());
            ADD_FAILURE() << "a file over the bound was installed";
        } catch (const ulvo::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"archivio.dat\""))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::number(ulvo::installation::kMaxKitFileBytes + 1))) << e.what();
        }
    }
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(nothingTemporary());

    // Free space told by the hook: no room in the installation's folders,
    // then none in the temporary folder.
    kitFile(QStringLiteral("Totali.rpt"), "new report");
    kitFile(QStringLiteral("leggimi.txt"), "notes");
    const QString root = m_inst.root();
    const std::vector<std::pair<const char *, std::function<bool(const QString &)>>> full{
        {"installation", [&root](const QString &folder) { return folder.startsWith(root); }},
        {"temporary folder", [&temporary](const QString &folder) { return folder == temporary.path(); }},
    };
    for (const auto &[where, fullFolder] : full) {
        ulvopatch::InstallOptions options = childCheck();
        options.freeBytes = [isFull = fullFolder](const platform::HeldFolder &folder) -> qint64 {
            return isFull(folder.path()) ? 4096 : qint64(1) << 40;
        };
        before = state();
        try {
            install(options);
            ADD_FAILURE() << "installed with no room in the " << where;
        } catch (const ulvo::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("lo spazio non basta"))) << e.what();
            // The room kept free is named, so that the refusal never reads as if the kit fitted.
            EXPECT_TRUE(e.message().contains(QStringLiteral("altri %1 byte").arg(qint64(16) << 20))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("solo 4096"))) << e.what();
        }
        EXPECT_EQ(state(), before) << where;
        EXPECT_TRUE(nothingTemporary()) << where;
        EXPECT_EQ(Installation::readText(reportDir() + QStringLiteral("/Totali.rpt")), QStringLiteral("old report"));
    }
    if (oldTemporary.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemporary);
}

} // namespace
