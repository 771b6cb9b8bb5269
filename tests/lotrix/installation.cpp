/*
 * Builds and inspects the folder tree the store tests run on. The constructor lays out an
 * installation with an empty database, driver templates and a first working set marked "A", then
 * writes settings that point at them. The write functions put a marker into the files of a set,
 * and the reading side turns a set back into a list of four markers that a test can compare at
 * once. Databases are small SQLite files, each reached through a named connection that lives for
 * one call.
 */
#include "installation.h"

#include "platform/filenames.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The order fixes where each file's marker stands in the lists that setOf returns. Templates and
// store folders get these names in lower case, so the spelling may differ between folders.
const QStringList kDriverFiles = {QStringLiteral("Default.ctl"), QStringLiteral("Network.ctl"),
                                  QStringLiteral("T422.LFL")};

// The database marker comes first, then one per driver file. A missing file still fills its place
// with "<missing>", so the list keeps its length of four.
QStringList setOf(const QString &database, const QString &folder)
{
    QStringList markers{Installation::readDatabase(database)};
    for (const QString &name : kDriverFiles)
        markers << Installation::readText(platform::FileNames::resolve(folder, name));
    return markers;
}

} // namespace

Installation::Installation()
{
    // The folders come first, because neither SQLite nor QFile makes a missing parent folder.
    QDir().mkpath(ulvoDir() + QStringLiteral("/Database"));
    QDir().mkpath(ulvoDir() + QStringLiteral("/Rq740"));
    QDir().mkpath(driverDir());
    writeDatabase(ulvoDir() + QStringLiteral("/Database/EmptyVDB.mdb"), QStringLiteral("empty"));
    for (const QString &name : kDriverFiles)
        writeText(ulvoDir() + QStringLiteral("/Rq740/") + name.toLower(), "template");
    writeWorkingSet(QStringLiteral("A"));

    // Both sections are emptied before they are filled, so that stores and paths written by an
    // earlier test do not reach this one.
    platform::SettingsStore settings;
    settings.removeSection(QStringLiteral("MultiStore"));
    settings.removeSection(QStringLiteral("Environment"));
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("Ulvo95D"), ulvoDir());
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("DBDati"), dataDatabase());
    settings.setValue(QStringLiteral("Environment"), QStringLiteral("Rq740DriverD"), driverDir());
    EXPECT_TRUE(settings.sync());
}

void Installation::writeWorkingSet(const QString &marker) const
{
    writeDatabase(dataDatabase(), marker);
    for (const QString &name : kDriverFiles)
        writeText(platform::FileNames::resolve(driverDir(), name), marker.toUtf8());
}

QStringList Installation::workingSet() const
{
    return setOf(dataDatabase(), driverDir());
}

void Installation::writeStoreSet(const QString &folder, const QString &marker)
{
    QDir().mkpath(folder);
    writeDatabase(folder + QStringLiteral("/Scale.mdb"), marker);
    for (const QString &name : kDriverFiles)
        writeText(folder + QLatin1Char('/') + name.toLower(), marker.toUtf8());
}

QStringList Installation::storeSet(const QString &folder)
{
    return setOf(folder + QStringLiteral("/Scale.mdb"), folder);
}

// A folder appears with the fixed text "<dir>", so a folder that is added or removed changes the
// result too. The map is sorted by path, which makes two snapshots comparable whatever order the
// directory is read in.
QMap<QString, QByteArray> Installation::snapshot() const
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, it.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                     : QByteArray("<dir>"));
    }
    return files;
}

QMap<QString, QString> Installation::settingsSection(const QString &section)
{
    const platform::SettingsStore settings;
    QMap<QString, QString> values;
    for (const QString &key : settings.keys(section))
        values.insert(key, settings.value(section, key));
    return values;
}

void Installation::writeDatabase(const QString &path, const QString &marker, const QStringList &moreTables)
{
    // On an existing database with a Marker table, CREATE TABLE would fail, so the file is made
    // anew.
    QFile::remove(path);
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which must not be called while they are in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE Marker (Text TEXT)")));
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO Marker (Text) VALUES (?)")));
        query.addBindValue(marker);
        ASSERT_TRUE(query.exec());
        for (const QString &table : moreTables)
            ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE \"%1\" (Id INTEGER)").arg(table)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

// The marker of a database, or "<missing>" / "<not a database>".
QString Installation::readDatabase(const QString &path)
{
    if (!QFile::exists(path))
        return QStringLiteral("<missing>");
    // Stays the result when opening or querying fails. SQLite reads the header only on first
    // access, so a plain text file is typically found out by the query and not by open.
    QString marker = QStringLiteral("<not a database>");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(path);
        // Read-only mode keeps a mere look from creating or changing the file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT Text FROM Marker"), db);
            if (query.next())
                marker = query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return marker;
}

void Installation::writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// An empty file gives an empty text, which differs from the "<missing>" of a file that does not
// open.
QString Installation::readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}
