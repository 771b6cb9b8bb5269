#include "scambo/maintenance/compaction.h"

#include "database/dbcreate.h"
#include "database/schemacheck.h"
#include "database/schemaupgrade.h"
#include "platform/error.h"
#include "platform/privatefile.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/ids/maintenance.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/batchnotifier.h"
#include "scambo/app/installationlock.h"
#include "scambo/app/jobcontext.h"
#include "scambo/maintenance/fileconnection.h"
#include "scambo/maintenance/repair.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"

#include <QCoreApplication>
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

QString DeliveredName(const SharedState &state, const QString &path)
{
    if (path == state.gDBApp)
        return QStringLiteral("ScaleApp.mdb");
    if (path == state.gDBDati)
        return QStringLiteral("Scale.mdb");
    return QString();
}

QStringList CompactDb(const QString &path, const QString &deliveredName, ForeignTriggers triggers)
{
    QStringList remade;
    const auto fail = [&](const QString &why) {
        // A full disk in the words of a compaction, which needs room for a
        // copy; SQLite's or the system's go to the detail.
        if (DbError::SaysDiskFull(why))
            throw Error(LoadResString(kStrCompactFailed).arg(path, LoadResString(kStrCompactNoRoom)), why);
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
            // A page that cannot be read: the file is named with the repair,
            // SQLite's words go to the detail.
            if (const DbError said(path, why); DbError::IsDamaged(said))
                throw said;
            fail(why);
        }
    }
    // The copy is the job's alone: the objects of its version are made right
    // there, and those of none removed, so that the file put in place holds
    // exactly them.
    if (!deliveredName.isEmpty()) {
        try {
            remade = SettleCopyObjects(copy, path, deliveredName, triggers);
        } catch (const Error &e) {
            QFile::remove(copy);
            fail(e.message());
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
    return remade;
}

QStringList SettleCopyObjects(const QString &file, const QString &path, const QString &deliveredName,
                              ForeignTriggers triggers)
{
    QStringList settled;
    const Schema *delivered = DeliveredSchema(deliveredName);
    FileConnection db(file);
    QSqlQuery q;
    // Only a file of this version is held against this version's objects.
    const bool current = delivered && db.run(q, QStringLiteral("PRAGMA user_version")) && q.next()
        && q.value(0).toInt() == kSchemaVersion;
    // A statement still open would hold the schema against the changes.
    q.finish();
    if (!current)
        return settled;
    const Schema described = DescribeSchema(db.database(), QStringLiteral("main"));
    for (const CarriedForward &done : SettleObjects(db.database(), QString(), path, described, *delivered, triggers))
        settled << CarriedText(done);
    return settled;
}

void CheckDb(const QString &path, Check check)
{
    const auto damaged = [&](const QString &why) {
        throw Error(LoadResString(kStrDamaged).arg(path, why));
    };
    if (!QFileInfo(path).isFile())
        damaged(LoadResString(kStrNoFile));
    FileConnection db(path);
    QSqlQuery query;
    if (!db.run(query, check == Check::Quick ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check")))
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
// then compacts those of paths (the application database, the data
// database, or both, in that order) in turn, telling each done.
void OnFiles(JobContext &context, const QStringList &paths, int doneText, Notifier &tell)
{
    SharedState &s = context.state;
    context.database().close();
    const InstallationLock alone(s.gUlvo95D, s.gDBDati, InstallationLock::DataFile::Hold);
    const WriteHold app(s.gDBApp);
    const WriteHold data(s.gDBDati);
    for (const QString &path : paths) {
        for (const QString &line : CompactDb(path, DeliveredName(s, path)))
            tell.message(Notifier::Kind::Information, line);
        tell.message(Notifier::Kind::Information, LoadResString(doneText).arg(path));
    }
}

// Where a compaction after a job tells what it did: the run's log, never a
// box, since the person who ran the job has nothing to do about it. A
// batch's notifier is that log; a window's would show a box, so its lines go
// to the installation's "Scambo.log" (and the error output) instead.
class AfterJobLog : public Notifier
{
public:
    explicit AfterJobLog(JobContext &context)
        : m_batch(dynamic_cast<BatchNotifier *>(&context.notifier))
        , m_window(QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')))
    {
        m_window.setLogFolder(context.state.gUlvo95D);
    }
    void message(Kind kind, const QString &text, const QString &title = QString()) override
    {
        if (m_batch)
            m_batch->message(kind, text, title);
        else
            m_window.message(kind, text, title);
    }
    Answer question(const QString &, const QString &, Answer defaultAnswer) override { return defaultAnswer; }

private:
    BatchNotifier *m_batch;
    BatchNotifier m_window;
};

} // namespace

FreePages MeasureFreePages(const QString &path)
{
    FreePages measured;
    FileConnection db(path);
    QSqlQuery q;
    if (db.run(q, QStringLiteral("PRAGMA page_count")) && q.next())
        measured.pages = q.value(0).toLongLong();
    if (db.run(q, QStringLiteral("PRAGMA freelist_count")) && q.next())
        measured.free = q.value(0).toLongLong();
    measured.read = db.error().isEmpty();
    return measured;
}

bool WorthCompacting(const FreePages &measured)
{
    // A file that cannot be measured is compacted: the compaction says why
    // it cannot be, as it always did.
    if (!measured.read)
        return true;
    return measured.free > 0 && measured.free * kWorthCompactingShare >= measured.pages;
}

void CloseAndCompact(JobContext &context)
{
    OnFiles(context, {context.state.gDBApp, context.state.gDBDati}, kStrCompacted, context.notifier);
}

void CompactAfterJob(JobContext &context)
{
    AfterJobLog log(context);
    QStringList worth;
    for (const QString &path : {context.state.gDBApp, context.state.gDBDati}) {
        const FreePages measured = MeasureFreePages(path);
        if (WorthCompacting(measured))
            worth << path;
        else
            log.message(Notifier::Kind::Information,
                        LoadResString(ulvo::strings::maintenance::kStrNotWorthCompacting)
                            .arg(path)
                            .arg(measured.free)
                            .arg(measured.pages));
    }
    if (worth.isEmpty())
        return;
    try {
        OnFiles(context, worth, kStrCompacted, log);
    } catch (const Error &e) {
        log.message(Notifier::Kind::Information, LoadResString(kStrNotCompacted).arg(e.message()));
    }
}

namespace {

// Checks each file, application database first, rebuilds it when it is
// damaged and compacts it, stopping at the first failure.
QStringList repairFiles(JobContext &context)
{
    SharedState &s = context.state;
    const InstallationLock alone(s.gUlvo95D, s.gDBDati, InstallationLock::DataFile::Hold);
    WriteHold app(s.gDBApp);
    WriteHold data(s.gDBDati);
    const auto tell = [&](const QString &text) { context.notifier.message(Notifier::Kind::Information, text); };
    // The run's last line: what the repair did to each file.
    QStringList done;
    for (const QString &path : {s.gDBApp, s.gDBDati}) {
        // An empty file, or one that is no database, holds nothing to check:
        // it is replaced by a delivered one and named for what it was.
        bool rebuild = QFileInfo(path).isFile() && FoundAt(path) != RepairOutcome::Found::Database;
        if (!rebuild) {
            try {
                CheckDb(path);
            } catch (const Error &e) {
                if (!QFileInfo(path).isFile())
                    throw;
                // A damaged file is rebuilt from what can still be read; what
                // SQLite found in it goes to the log alone, as detail.
                qWarning("%s", qUtf8Printable(e.detail()));
                context.notifier.message(Notifier::Kind::Warning, LoadResString(kStrRebuilding).arg(path));
                rebuild = true;
            }
        }
        if (rebuild) {
            const RepairOutcome outcome = RebuildDb(path, DeliveredName(s, path), tell);
            context.notifier.message(Notifier::Kind::Information, RepairReport(path, outcome));
            done << RepairSummary(path, outcome);
            // The rebuilt file took the place of the one held; it is made
            // whole and compact already, and is not written again.
            (path == s.gDBApp ? app : data).renew();
            continue;
        }
        // The repair is what removes a trigger of no version: the start refuses it.
        for (const QString &line : CompactDb(path, DeliveredName(s, path), ForeignTriggers::Remove))
            context.notifier.message(Notifier::Kind::Information, line);
        context.notifier.message(Notifier::Kind::Information, LoadResString(kStrChecked).arg(path));
        done << LoadResString(kStrRepairFileSound).arg(path);
    }
    return done;
}

} // namespace

void CloseAndRepair(JobContext &context)
{
    SharedState &s = context.state;
    context.database().close();
    const QStringList done = repairFiles(context);
    // Sound now, files of an earlier release are carried forward as a start
    // carries them, a trigger of no version removed and said.
    for (const CarriedForward &carried :
         CarryForward(s.gDBApp, s.gDBDati, [&](const QString &text) { context.notifier.message(Notifier::Kind::Information, text); },
                      ForeignTriggers::Remove))
        context.notifier.message(Notifier::Kind::Information, CarriedText(carried));
    // The job's own last line: what it did to each file.
    context.notifier.message(Notifier::Kind::Information, LoadResString(kStrRepairDone).arg(done.join(QStringLiteral("; "))));
}

} // namespace ulvo::scambo::maintenance
