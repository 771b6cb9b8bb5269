#include "lotrix/filereplacement.h"

#include "lotrix/error.h"
#include "lotrix/sqliteconnection.h"
#include "platform/privatefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtGlobal>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A new hidden file beside the destination, so that renames stay in one folder.
QString reserveName(const QString &destination, const QString &tag)
{
    const QFileInfo info(destination);
    QTemporaryFile file(info.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + info.fileName()
                        + tag + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        throw Error(QStringLiteral("Impossibile creare un file temporaneo nella cartella \"%1\": %2")
                        .arg(info.absolutePath(), file.errorString()));
    return file.fileName();
}

void renameOver(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Error(QStringLiteral("Impossibile rinominare \"%1\" in \"%2\": %3")
                        .arg(from, to, systemError()));
}

void copyPlain(const QString &source, const QString &target, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(copyFailure(source, destination, in.errorString()));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(copyFailure(source, destination, out.errorString()));
    for (QByteArray chunk = in.read(kChunk); !chunk.isEmpty(); chunk = in.read(kChunk)) {
        if (out.write(chunk) != chunk.size())
            throw Error(copyFailure(source, destination, out.errorString()));
    }
    if (in.error() != QFileDevice::NoError)
        throw Error(copyFailure(source, destination, in.errorString()));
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
        throw Error(copyFailure(source, destination, QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace

FileReplacement::~FileReplacement()
{
    undo();
}

void FileReplacement::add(const QString &source, const QString &destination, Kind kind)
{
    m_items.push_back(Item{source, destination, kind, {}, {}, false});
}

void FileReplacement::setBeforeReplace(std::function<void(const QString &)> hook)
{
    m_beforeReplace = std::move(hook);
}

void FileReplacement::stage(Item &item) const
{
    if (!QFileInfo(item.source).isFile())
        throw Error(copyFailure(item.source, item.destination, QStringLiteral("il file non esiste")));
    item.temporary = reserveName(item.destination, QString());
    stageCopy(item.source, item.temporary, item.destination, item.kind);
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
    if (QFileInfo::exists(item.destination)) {
        item.kept = reserveName(item.destination, QStringLiteral(".old"));
        renameOver(item.destination, item.kept);
    }
    renameOver(item.temporary, item.destination);
    item.temporary.clear();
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
        if (!item.kept.isEmpty() && !QFile::remove(item.kept))
            qWarning("lotrix: file sostituito non rimosso: %s", qUtf8Printable(item.kept));
    }
    m_items.clear();
}

void FileReplacement::undo() noexcept
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        Item &item = *it;
        if (!item.kept.isEmpty()) {
            if (std::rename(QFile::encodeName(item.kept).constData(),
                            QFile::encodeName(item.destination).constData()) != 0)
                qWarning("lotrix: impossibile ripristinare %s, il file precedente è in %s",
                         qUtf8Printable(item.destination), qUtf8Printable(item.kept));
        } else if (item.placed) {
            QFile::remove(item.destination);
        }
        if (!item.temporary.isEmpty())
            QFile::remove(item.temporary);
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
