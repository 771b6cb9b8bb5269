/*
 * Builds a throwaway installation in a temporary folder and points the program's settings at it,
 * so that tests run on real files. The constructor lays out folders, databases, placeholder files,
 * driver and marker; other methods then remove, spoil or replace single pieces to set up a fault.
 * openShared must come before execShared, which uses the shared connection, while execData and
 * countRows open the database files on their own through runOn. Settings and shared state belong
 * to the whole process, so only one installation can be in use at a time.
 */
#include "testinstallation.h"

#include "tests/support/earlierrelease.h"
#include "tests/ulvo95/core/dbfixture.h"
#include "platform/settingsstore.h"
#include "ulvo95/core/sharedstate.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

namespace ulvotest {

namespace {

// The assertion returns from this helper only: a file that can't be opened fails the test, but the
// caller carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

} // namespace

// Runs one statement over a private SQLite connection and returns the first column of the first
// row, or an invalid QVariant when there is no row. The random connection name keeps it apart from
// connections already open.
QVariant runOn(const QString &file, const QString &sql)
{
    const QString name = QUuid::createUuid().toString();
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        if (q.next())
            result = q.value(0);
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed; the block
    // above has ended both by now.
    QSqlDatabase::removeDatabase(name);
    return result;
}

namespace {

const char *const kEnvironmentFiles[] = {"general.ctl", "syscfg.ctl", "validate.ctl", "input.tpl", "output.tpl",
                                         "filedef.ctl", "T422.LFL", "T422.REG", "COLLEZIONE.REG"};

} // namespace

TestInstallation::TestInstallation()
{
    // Shared state outlives a single test, so a database still open from an earlier one is let go
    // before the new files are made.
    ulvo::shared().gDatabase.close();
    QDir root(m_root.path());
    for (const char *folder : {"Ulvo95/Database", "Ulvo95/Report", "Ulvo95/Import", "Ulvo95/Rq740", "Rq740", "run"})
        root.mkpath(QString::fromLatin1(folder));
    // The delivered databases, made once per test program.
    for (const char *name : {"ScaleApp.mdb", "Scale.mdb", "ScaleMng.mdb", "EmptyVDB.mdb"}) {
        const QString file = QString::fromLatin1(name);
        // QFile::copy creates no folders, so the mkpath calls above must come first. A constructor
        // can't use the ASSERT macros, hence EXPECT.
        EXPECT_TRUE(QFile::copy(QDir(ulvo::test::deliveredFolder()).filePath(file),
                                QDir(installDir()).filePath(QStringLiteral("Database/") + file)))
            << name;
    }
    for (const char *name : kEnvironmentFiles)
        writeFile(QDir(installDir()).filePath(QStringLiteral("Rq740/") + QString::fromLatin1(name)), "; demo\r\n");
    writeDriver("ProductVersion=06.08.00.00");
    writeMarker("INSTALLED\r\n");

    platform::SettingsStore settings;
    // Both sections are emptied first, so that an entry written by an earlier test and not set
    // below can't leak into this one.
    settings.removeSection(QStringLiteral("Environment"));
    settings.removeSection(QStringLiteral("Profile"));
    const QString dir = installDir();
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("Ulvo95D"), dir);
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("DBApp"), dir + QStringLiteral("/Database/ScaleApp.mdb"));
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("DBDati"), dir + QStringLiteral("/Database/Scale.mdb"));
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("DBMng"), dir + QStringLiteral("/Database/ScaleMng.mdb"));
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("Rq740DriverD"), driverDir());
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("ReportD"), dir + QStringLiteral("/Report"));
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("ImportD"), dir + QStringLiteral("/Import"));
    settings.setValue(QStringLiteral("Profile"), QStringLiteral("LastLogin"), QStringLiteral("Amministratore"));
    settings.sync();
}

QString TestInstallation::installDir() const { return QDir(m_root.path()).filePath(QStringLiteral("Ulvo95")); }
// Stands beside the installation, not inside it: the Rq740 folder under Ulvo95 holds the
// environment files, this one the driver.
QString TestInstallation::driverDir() const { return QDir(m_root.path()).filePath(QStringLiteral("Rq740")); }

void TestInstallation::writeMarker(const QByteArray &content)
{
    writeFile(QDir(installDir()).filePath(QStringLiteral("Ulvo95Ins.stp")), content);
}

void TestInstallation::removeMarker()
{
    QFile::remove(QDir(installDir()).filePath(QStringLiteral("Ulvo95Ins.stp")));
}

void TestInstallation::writeDriver(const QByteArray &content)
{
    writeFile(QDir(driverDir()).filePath(QStringLiteral("Vx_Relay")), QByteArray("\x7f" "ELF ") + content + " end");
}

void TestInstallation::removeDriver()
{
    QFile::remove(QDir(driverDir()).filePath(QStringLiteral("Vx_Relay")));
}

void TestInstallation::writeDriversDef(const QByteArray &content)
{
    writeFile(QDir(driverDir()).filePath(QStringLiteral("drivers.def")), content);
}

// Takes a file or a whole folder, relative to the installation folder. A path that doesn't exist
// is passed over silently.
void TestInstallation::removeInstallEntry(const QString &relative)
{
    const QString path = QDir(installDir()).filePath(relative);
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

void TestInstallation::spoilInstallFile(const QString &relative)
{
    // The file stays in place under its name but holds 4096 letters x, so a check for mere
    // existence still passes.
    writeFile(QDir(installDir()).filePath(relative), QByteArray(4096, 'x'));
}

void TestInstallation::useFirstReleaseDatabases()
{
    useEarlierDatabases(1);
}

// Replaces only ScaleApp.mdb and Scale.mdb; ScaleMng.mdb and EmptyVDB.mdb stay as delivered. Call
// it before openShared, which opens these two files.
void TestInstallation::useEarlierDatabases(int version)
{
    const QString folder = QDir(installDir()).filePath(QStringLiteral("Database"));
    for (const char *name : {"ScaleApp.mdb", "Scale.mdb"})
        QFile::remove(QDir(folder).filePath(QString::fromLatin1(name)));
    ulvo::test::writeEarlierDatabases(folder, version);
}

void TestInstallation::execData(const QString &sql)
{
    // Works on the data file directly, so openShared isn't needed. The result is dropped, but a
    // failing statement still fails the test.
    runOn(QDir(installDir()).filePath(QStringLiteral("Database/Scale.mdb")), sql);
}

int TestInstallation::countRows(const QString &appTable)
{
    // The table name is one of the test's own constants.
    return runOn(QDir(installDir()).filePath(QStringLiteral("Database/ScaleApp.mdb")),
                 QStringLiteral("SELECT COUNT(*) FROM ") + appTable)
        .toInt();
}

TestInstallation::~TestInstallation()
{
    // Closed in the body, before the members go, so the database is let go ahead of m_root.
    ulvo::shared().gDatabase.close();
}

void TestInstallation::openShared()
{
    // The paths as the program's start reads them from the settings: the
    // jobs that work on the files themselves (compaction) use them.
    ulvo::SharedState &s = ulvo::shared();
    // The constructor fills only the settings; these shared fields are set here, and the open
    // below takes its two paths from them.
    s.gUlvo95D = installDir();
    s.gDBApp = QDir(installDir()).filePath(QStringLiteral("Database/ScaleApp.mdb"));
    s.gDBDati = QDir(installDir()).filePath(QStringLiteral("Database/Scale.mdb"));
    s.gDatabase.open(s.gDBApp, s.gDBDati);
}

void TestInstallation::execShared(const QString &sql)
{
    // Needs openShared first, as it runs on the program's own connection and so sees the same
    // database as the code under test.
    QSqlQuery q(ulvo::shared().gDatabase.connection());
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
}

} // namespace ulvotest
