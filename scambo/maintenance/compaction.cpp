#include "scambo/maintenance/compaction.h"

#include "platform/error.h"
#include "platform/privatefile.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/installationlock.h"
#include "scambo/app/jobcontext.h"
#include "scambo/maintenance/fileconnection.h"
#include "scambo/maintenance/repair.h"
#include "dbaccess/dberror.h"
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
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::database;
using namespace ulvo::strings::scambo;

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
    // The copy is the owner's alone from its first byte (SQLite fills an
    // empty file as it would a new one).
    if (QString why; !platform::PrivateFile::create(copy, &why))
        fail(copy + QStringLiteral(": ") + why);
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
    if (!SyncToDisk(copy, 0)) {
        const QString why = SystemError();
        QFile::remove(copy);
        fail(why);
    }
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = SystemError();
        QFile::remove(copy);
        fail(why);
    }
    SyncToDisk(QFileInfo(path).absolutePath(), O_DIRECTORY);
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

// Holds a database file against every writer, this system's or another
// program's, with SQLite's own write lock (a write transaction begun on a
// connection of its own), which every program takes before it writes the
// file: one in a write transaction keeps it, so the hold is refused (busy)
// once the wait is over, and one that would begin a write waits for the
// hold to go. Nothing is written through it. A file SQLite cannot take as a
// database has no writer to keep out: it is not held, and the work on it
// says what is wrong.
class WriteHold
{
public:
    explicit WriteHold(QString path)
        : m_path(std::move(path))
    {
        take();
    }
    ~WriteHold() { release(); }
    WriteHold(const WriteHold &) = delete;
    WriteHold &operator=(const WriteHold &) = delete;

    // The file at the path was replaced: hold the new one.
    void renew()
    {
        release();
        take();
    }

private:
    void take()
    {
        m_connection = std::make_unique<FileConnection>(m_path);
        QSqlQuery begin;
        if (m_connection->run(begin, QStringLiteral("BEGIN IMMEDIATE")))
            return;
        const QString why = m_connection->error();
        m_connection.reset();
        if (DbError(m_path, why).busy())
            throw BusyError(LoadResString(kStrInstallationBusy), m_path + QStringLiteral(": ") + why);
        qWarning("%s: %s", qUtf8Printable(m_path), qUtf8Printable(why));
    }
    void release()
    {
        if (!m_connection)
            return;
        QSqlQuery rollback;
        m_connection->run(rollback, QStringLiteral("ROLLBACK"));
        m_connection.reset();
    }

    QString m_path;
    std::unique_ptr<FileConnection> m_connection;
};

// Closes the program's database, takes the files for itself, holds both
// against other programs' writes (see WriteHold) before either is touched,
// then works on the application database and the data database in turn,
// telling each done.
void OnBothFiles(JobContext &context, int doneText, void (*work)(const QString &path))
{
    SharedState &s = context.state;
    context.database().close();
    const InstallationLock alone(s.gUlvo95D, s.gDBDati, InstallationLock::DataFile::Hold);
    const WriteHold app(s.gDBApp);
    const WriteHold data(s.gDBDati);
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

void CompactAfterJob(JobContext &context)
{
    try {
        CloseAndCompact(context);
    } catch (const Error &e) {
        context.notifier.message(Notifier::Kind::Information, LoadResString(kStrNotCompacted).arg(e.message()));
    }
}

void CloseAndRepair(JobContext &context)
{
    SharedState &s = context.state;
    context.database().close();
    const InstallationLock alone(s.gUlvo95D, s.gDBDati, InstallationLock::DataFile::Hold);
    WriteHold app(s.gDBApp);
    WriteHold data(s.gDBDati);
    for (const QString &path : {s.gDBApp, s.gDBDati}) {
        try {
            CheckDb(path);
        } catch (const Error &e) {
            // A damaged file is rebuilt from what can still be read.
            context.notifier.message(Notifier::Kind::Warning, e.message());
            if (!QFileInfo(path).isFile())
                throw;
            context.notifier.message(Notifier::Kind::Information, RepairReport(path, RebuildDb(path)));
            // The rebuilt file took the place of the one held.
            (path == s.gDBApp ? app : data).renew();
        }
        CompactDb(path);
        context.notifier.message(Notifier::Kind::Information, LoadResString(kStrChecked).arg(path));
    }
}

} // namespace ulvo::scambo::maintenance
