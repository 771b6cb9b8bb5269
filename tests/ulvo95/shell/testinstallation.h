#pragma once
// A complete installation of ulvo95 in a temporary folder, configured and
// ready to start: "Ulvo95" (programs, marker, Database, Report, Import and the
// driver environment files in "Rq740"), the driver folder "Rq740" beside it
// with a driver of the expected version, and the settings pointing at both.
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace ulvotest {

// One statement on a database file through a connection of its own; the
// first value of its first row.
QVariant runOn(const QString &file, const QString &sql);

class TestInstallation
{
public:
    TestInstallation();

    QString installDir() const;
    QString driverDir() const;

    void writeMarker(const QByteArray &content);
    void removeMarker();
    // The driver program carrying this text (a version marker or not).
    void writeDriver(const QByteArray &content);
    void removeDriver();
    void writeDriversDef(const QByteArray &content);
    // A file or folder of the installation, by relative path.
    void removeInstallEntry(const QString &relative);
    // Overwrites a file of the installation with bytes that are no database.
    void spoilInstallFile(const QString &relative);
    // Runs a statement on the data database (closed again at once).
    void execData(const QString &sql);
    // Puts the application and data databases of the first release (schema
    // version 1) in place of this release's.
    void useFirstReleaseDatabases();
    // Those of the release of that schema version.
    void useEarlierDatabases(int version);
    int countRows(const QString &appTable);

    // Opens the program's one database on this installation (closed by the
    // destructor) and runs statements of the test on it.
    void openShared();
    void execShared(const QString &sql);
    ~TestInstallation();

private:
    QTemporaryDir m_root;
};

} // namespace ulvotest
