#include "scambo/maintenance/compaction.h"

#include "platform/error.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/installationlock.h"
#include "scambo/app/jobcontext.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace ulvo::scambo {

namespace {

constexpr int kStrCompactFailed = 1526;
constexpr int kStrDamaged = 1527;
constexpr int kStrCompacted = 1534;
constexpr int kStrChecked = 1535;
constexpr int kStrNoFile = 3801;

// A connection of its own on one database file, removed when it goes.
class FileConnection
{
public:
    explicit FileConnection(const QString &path)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        // "mode=rw": a missing file is an error, never a new empty database;
        // read-write, so that a journal left by a stopped writer is rolled back.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rw"));
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~FileConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    // Runs sql with the values bound; the driver's text on failure.
    bool run(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
    {
        if (!m_error.isEmpty())
            return false;
        query = QSqlQuery(QSqlDatabase::database(m_name, false));
        if (!query.prepare(sql)) {
            m_error = query.lastError().text();
            return false;
        }
        for (const QVariant &v : values)
            query.addBindValue(v);
        if (!query.exec()) {
            m_error = query.lastError().text();
            return false;
        }
        return true;
    }
    QString error() const { return m_error; }

private:
    QString m_name;
    QString m_error;
};

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes the file's data, or the folder's entries, to the disk.
bool syncToDisk(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void requireFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw Error(LoadResString(kStrCompactFailed).arg(path, LoadResString(kStrNoFile)));
}

} // namespace

QString CompactionCopy(const QString &path)
{
    return path + QStringLiteral("Cp.mdb");
}

void CompactDb(const QString &path)
{
    const auto fail = [&](const QString &why) {
        throw Error(LoadResString(kStrCompactFailed).arg(path, why));
    };
    requireFile(path);
    const QString copy = CompactionCopy(path);
    // Only ever a copy: the file itself is replaced in one step.
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        fail(copy);
    {
        FileConnection db(path);
        QSqlQuery query;
        if (!db.run(query, QStringLiteral("VACUUM INTO ?"), {QFileInfo(copy).absoluteFilePath()})) {
            const QString why = db.error();
            QFile::remove(copy);
            fail(why);
        }
    }
    // A journal still there would be applied to the new file at its next opening.
    if (QFileInfo(path + QStringLiteral("-journal")).size() > 0) {
        QFile::remove(copy);
        fail(path + QStringLiteral("-journal"));
    }
    QFile::setPermissions(copy, QFile::permissions(path));
    if (!syncToDisk(copy, 0)) {
        const QString why = systemError();
        QFile::remove(copy);
        fail(why);
    }
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = systemError();
        QFile::remove(copy);
        fail(why);
    }
    syncToDisk(QFileInfo(path).absolutePath(), O_DIRECTORY);
}

void CheckDb(const QString &path)
{
    const auto damaged = [&](const QString &why) {
        throw Error(LoadResString(kStrDamaged).arg(path, why));
    };
    if (!QFileInfo(path).isFile())
        damaged(LoadResString(kStrNoFile));
    FileConnection db(path);
    QSqlQuery query;
    if (!db.run(query, QStringLiteral("PRAGMA integrity_check")))
        damaged(db.error());
    if (query.next() && query.value(0).toString() != QLatin1String("ok"))
        damaged(query.value(0).toString());
    if (!db.run(query, QStringLiteral("PRAGMA foreign_key_check")))
        damaged(db.error());
    if (query.next()) {
        // table, rowid, referred table
        damaged(QStringLiteral("%1 (riga %2) -> %3")
                    .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString()));
    }
}

namespace {

// Closes the program's database, takes the files for itself, then works on
// the application database and the data database in turn, telling each done.
void OnBothFiles(JobContext &context, int doneText, void (*work)(const QString &path))
{
    SharedState &s = context.state;
    s.gDatabase.close();
    const InstallationLock alone(s.gUlvo95D, s.gDBDati, InstallationLock::DataFile::Hold);
    for (const QString &path : {s.gDBApp, s.gDBDati}) {
        work(path);
        context.notifier.message(Notifier::Kind::Information, LoadResString(doneText).arg(path));
    }
}

} // namespace

void CloseAndCompact(JobContext &context)
{
    OnBothFiles(context, kStrCompacted, &CompactDb);
}

void CloseAndRepair(JobContext &context)
{
    OnBothFiles(context, kStrChecked, [](const QString &path) {
        CheckDb(path);
        CompactDb(path);
    });
}

} // namespace ulvo::scambo
