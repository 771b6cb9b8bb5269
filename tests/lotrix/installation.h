#pragma once
// A temporary installation for the store tests: the installation folder with
// "Database/EmptyVDB.mdb" and the "Rq740" driver templates, the working data
// database, a driver folder, and section "Environment" pointing at them.
// Every file of a store set carries one marker text, so a test sees at once
// which store a file came from.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

class Installation
{
public:
    Installation();

    QString root() const { return m_dir.path(); }
    QString ulvoDir() const { return root() + QStringLiteral("/Ulvo95"); }
    QString baseFolder() const { return ulvoDir() + QStringLiteral(".MultiStore"); }
    QString dataDatabase() const { return ulvoDir() + QStringLiteral("/Database/Scale.mdb"); }
    QString driverDir() const { return root() + QStringLiteral("/Driver"); }

    // The working files: data database and the driver's three store files.
    void writeWorkingSet(const QString &marker) const;
    QStringList workingSet() const;
    // The four files of a store folder, as copied there.
    static void writeStoreSet(const QString &folder, const QString &marker);
    static QStringList storeSet(const QString &folder);

    // Every file and folder below the root with its content.
    QMap<QString, QByteArray> snapshot() const;
    static QMap<QString, QString> settingsSection(const QString &section);

    static void writeDatabase(const QString &path, const QString &marker,
                              const QStringList &moreTables = {});
    static QString readDatabase(const QString &path);
    static void writeText(const QString &path, const QByteArray &text);
    static QString readText(const QString &path);

private:
    QTemporaryDir m_dir;
};

// Readable texts in test names and failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
