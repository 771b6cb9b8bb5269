#include "lotrix/filereplacement.h"

#include "lotrix/error.h"
#include "lotrix/sqliteconnection.h"
#include "platform/newfile.h"
#include "platform/privatefile.h"
#include "platform/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace lotrix {

namespace {

constexpr qint64 kChunk = 1 << 16;
// A source locked by a writer is retried this often, 100 ms apart.
constexpr int kBackupTries = 50;

QString copyFailure(const QString &source, const QString &destination, const QString &reason)
{
    return QStringLiteral("Impossibile copiare \"%1\" in \"%2\": %3").arg(source, destination, reason);
}

QString systemError()
{
    return platform::SystemError(errno);
}

QString renameFailure(const QString &from, const QString &to)
{
    return QStringLiteral("Impossibile rinominare \"%1\" in \"%2\": %3").arg(from, to, systemError());
}

// An unused hidden name beside name in folder, where the file it replaces is kept.
QString keptName(const platform::HeldFolder &folder, const QString &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString kept = QStringLiteral(".%1.old.%2.%3").arg(name).arg(::getpid()).arg(attempt);
        if (folder.entry(kept).kind == platform::HeldFolder::Kind::Missing)
            return kept;
    }
    errno = EEXIST;
    return QString();
}

// The whole of in written to out. A write cut short (a full disk) goes on
// with the rest, so that the system says why it stopped: a short write alone
// leaves Qt with no reason to give.
void copyInto(QFile &in, QFile &out, const QString &source, const QString &destination)
{
    if (!out.flush())
        throw Error(copyFailure(source, destination, out.errorString()));
    for (QByteArray chunk = in.read(kChunk); !chunk.isEmpty(); chunk = in.read(kChunk)) {
        const char *data = chunk.constData();
        qsizetype left = chunk.size();
        while (left > 0) {
            const ssize_t wrote = ::write(out.handle(), data, std::size_t(left));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                throw Error(copyFailure(source, destination, platform::SystemError(wrote < 0 ? errno : EIO)));
            data += wrote;
            left -= wrote;
        }
        // The file's own count of what it holds, for the checks of its caller.
        if (!out.seek(out.pos() + chunk.size()))
            throw Error(copyFailure(source, destination, out.errorString()));
    }
    if (in.error() != QFileDevice::NoError)
        throw Error(copyFailure(source, destination, in.errorString()));
}

void copyPlain(const QString &source, const QString &target, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(copyFailure(source, destination, in.errorString()));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(copyFailure(source, destination, out.errorString()));
    copyInto(in, out, source, destination);
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw Error(copyFailure(source, destination, systemError()));
}

void copyDatabase(const QString &source, const QString &target, const QString &destination)
{
    const SqliteConnection from(source, SqliteConnection::Mode::ReadOnly);
    const SqliteConnection to(target, SqliteConnection::Mode::ReadWrite);
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        throw Error(copyFailure(source, destination, to.errorText()));
    int rc = SQLITE_OK;
    for (int tries = 0; tries < kBackupTries; ++tries) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw Error(copyFailure(source, destination,
                                // A full disk in the programs' words, as every other file error says it.
                                (rc & 0xff) == SQLITE_FULL ? platform::SystemError(ENOSPC)
                                                           : QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace

FileReplacement::~FileReplacement()
{
    undo();
}

void FileReplacement::add(const QString &source, const QString &destination, Kind kind)
{
    m_items.push_back(Item{source, destination, kind, nullptr, {}, false});
}

void FileReplacement::setBeforeReplace(std::function<void(const QString &)> hook)
{
    m_beforeReplace = std::move(hook);
}

void FileReplacement::stage(Item &item) const
{
    if (!QFileInfo(item.source).isFile())
        throw Error(copyFailure(item.source, item.destination, QStringLiteral("il file non esiste")));
    item.staged = std::make_shared<platform::NewFile>(item.destination);
    platform::NewFile &out = *item.staged;
    // A database is its owner's alone; a plain copy takes the place of the
    // file it replaces, so it keeps that file's permissions (never those of
    // a link's target).
    const platform::HeldFolder::Entry there = out.folder().entry(QFileInfo(item.destination).fileName());
    // A folder under the name is not a file this copy may put aside.
    if (there.kind == platform::HeldFolder::Kind::Folder)
        throw Error(copyFailure(item.source, item.destination, QStringLiteral("al suo posto c'è una cartella")));
    struct stat sourceStat = {};
    const mode_t mode = item.kind == Kind::Database                  ? mode_t(0600)
        : there.kind == platform::HeldFolder::Kind::File             ? there.mode & 07777
        : ::stat(QFile::encodeName(item.source).constData(), &sourceStat) == 0 ? sourceStat.st_mode & 07777
                                                                     : mode_t(0644);
    if (!out.open(platform::NewFile::Start::Empty, mode & 0600))
        throw Error(QStringLiteral("Impossibile creare un file temporaneo nella cartella \"%1\": %2")
                        .arg(QFileInfo(item.destination).absolutePath(), out.errorString()));
    writeContent(item.source, item.destination, item.kind, out.file());
    if (::fchmod(out.file().handle(), mode) != 0 || ::fsync(out.file().handle()) != 0)
        throw Error(copyFailure(item.source, item.destination, systemError()));
}

void FileReplacement::writeContent(const QString &source, const QString &destination, Kind kind, QFile &out,
                                   const Prepare &prepare)
{
    if (!QFileInfo(source).isFile())
        throw Error(copyFailure(source, destination, QStringLiteral("il file non esiste")));
    // SQLite opens files by path: a database is copied first into a folder
    // of this process's own, and from there into the new file.
    QTemporaryDir scratch;
    QFile in(source);
    if (kind == Kind::Database) {
        if (!scratch.isValid())
            throw Error(copyFailure(source, destination, scratch.errorString()));
        in.setFileName(scratch.filePath(QStringLiteral("copia.mdb")));
        stageCopy(source, in.fileName(), destination, kind);
        if (prepare)
            prepare(in.fileName());
    }
    if (!in.open(QIODevice::ReadOnly))
        throw Error(copyFailure(source, destination, in.errorString()));
    copyInto(in, out, source, destination);
    if (!out.flush())
        throw Error(copyFailure(source, destination, out.errorString()));
}

void FileReplacement::stageCopy(const QString &source, const QString &target, const QString &destination, Kind kind)
{
    if (kind == Kind::Database) {
        // The connection opens an existing file only. A database holds the
        // operators' PINs and the users' password hashes: its copy is the
        // owner's alone before a page is written, whatever the file it
        // replaces allowed.
        QFile empty(target);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(copyFailure(source, destination, empty.errorString()));
        empty.close();
        if (QString why; !platform::PrivateFile::restrict(target, &why))
            throw Error(copyFailure(source, destination, why));
        copyDatabase(source, target, destination);
        return;
    }
    copyPlain(source, target, destination);
    // The copy takes the place of the file it replaces, so it keeps that file's permissions.
    const QString model = QFileInfo::exists(destination) ? destination : source;
    QFile::setPermissions(target, QFile::permissions(model));
}

void FileReplacement::place(Item &item) const
{
    if (m_beforeReplace)
        m_beforeReplace(item.destination);
    const platform::HeldFolder &folder = item.staged->folder();
    const QString name = QFileInfo(item.destination).fileName();
    if (folder.entry(name).kind != platform::HeldFolder::Kind::Missing) {
        const QString kept = keptName(folder, name);
        if (kept.isEmpty() || !folder.rename(name, folder, kept))
            throw Error(renameFailure(item.destination, folder.filePath(kept)));
        item.kept = kept;
    }
    if (!item.staged->commit())
        throw Error(QStringLiteral("Impossibile rinominare il file nuovo in \"%1\": %2")
                        .arg(item.destination, item.staged->errorString()));
    item.placed = true;
}

void FileReplacement::apply()
{
    try {
        for (Item &item : m_items)
            stage(item);
        for (Item &item : m_items)
            place(item);
    } catch (...) {
        undo();
        throw;
    }
}

void FileReplacement::commit()
{
    for (Item &item : m_items) {
        if (!item.kept.isEmpty() && !item.staged->folder().remove(item.kept))
            qWarning("lotrix: file sostituito non rimosso: %s",
                     qUtf8Printable(item.staged->folder().filePath(item.kept)));
    }
    m_items.clear();
}

void FileReplacement::undo() noexcept
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        Item &item = *it;
        if (!item.staged)
            continue;
        const platform::HeldFolder &folder = item.staged->folder();
        const QString name = QFileInfo(item.destination).fileName();
        if (!item.kept.isEmpty()) {
            if (!folder.rename(item.kept, folder, name))
                qWarning("lotrix: impossibile ripristinare %s, il file precedente è in %s",
                         qUtf8Printable(item.destination), qUtf8Printable(folder.filePath(item.kept)));
        } else if (item.placed) {
            folder.remove(name);
        }
        item.staged->cancel();  // a copy never put in place
    }
    m_items.clear();
}

void FileReplacement::copy(const QString &source, const QString &destination, Kind kind)
{
    FileReplacement replacement;
    replacement.add(source, destination, kind);
    replacement.apply();
    replacement.commit();
}

} // namespace lotrix
