/*
 * Keeps an interrupted install recoverable: a journal names each file's destination, its staged
 * and kept copies and the digest of what was placed, along with the settings from before.
 * SettleUnfinishedInstall finds a journal left behind, locks the installation and has
 * SettleJournal check it, then complete a committed install or undo an uncommitted one. No file or
 * setting is changed until CheckJournal has accepted the whole journal. The journal is removed
 * last, so a settlement that throws leaves it for the next try.
 */
#include "ulvopatch/installjournal.h"

#include "lotrix/environment.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/stringtable.h"
#include "ulvopatch/kitplaces.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace ulvopatch {

namespace {

using namespace ulvo::strings::patchinstaller;

const QString kJournalName = QStringLiteral("UlvoPatch.journal");
const QString kAsideMark = QStringLiteral(".ulvopatch-");

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString folderOf(const QString &installDir)
{
    return QDir::cleanPath(installDir) + QLatin1Char('/');
}

// std::rename replaces an existing target in one step, where QFile::rename refuses one; replacing
// the journal and putting a kept file back both rest on that. It fails across file systems, and
// AsideName keeps the copies in the destination's own folder.
bool renamePath(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// exists() follows a link and is false for a dangling one, so the link itself is asked about too;
// otherwise such a leftover would be taken for an empty place.
bool isThere(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A path with nothing at it counts as success, which lets a settlement that was cut short be run
// again.
bool removeIfThere(const QString &path)
{
    return !isThere(path) || QFile::remove(path);
}

void removeJournal(const QString &path)
{
    if (!removeIfThere(path))
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, systemError()));
    SyncFolder(QFileInfo(path).absolutePath());
}

// The file at destination is the copy the install placed there.
bool placedThere(const JournalFile &file)
{
    // An empty digest must be ruled out first: FileDigest also gives an empty string for a file it
    // cannot read, and two empty strings would count as a match.
    return !file.placed.isEmpty() && FileDigest(file.destination) == file.placed;
}

// The token of the install that staged file.staged beside its destination;
// empty when that is not an install's own name for it.
QString tokenOf(const JournalFile &file)
{
    const QFileInfo destination(file.destination);
    const QString prefix = QLatin1Char('.') + destination.fileName() + kAsideMark;
    const QString name = QFileInfo(file.staged).fileName();
    const QString suffix = QStringLiteral(".new");
    // Example: for /u/a.exe staged as /u/.a.exe.ulvopatch-7.new the prefix has 17 characters, the
    // suffix 4 and the name 22, which leaves one for the token, "7". A name of 21 characters or
    // fewer has no room for a token.
    if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() <= prefix.size() + suffix.size())
        return QString();
    const QString token = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    // The file name alone says nothing about the folder: rebuilding the whole path refuses a
    // staged copy that lies anywhere but beside its destination.
    return file.staged == AsideName(file.destination, token, "new") ? token : QString();
}

// A journal's value that is not of the form the installer writes.
ulvo::Error notAJournal(const QString &path, const QString &key)
{
    return ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, ulvo::LoadResString(kStrJournalForm).arg(key)));
}

} // namespace

QString AsideName(const QString &destination, const QString &token, const char *tag)
{
    const QFileInfo info(destination);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + kAsideMark + token + QLatin1Char('.')
        + QLatin1String(tag);
}

// Gives the SHA-256 in hex, or an empty string when path is not a regular file or cannot be read;
// a caller has to take empty as unknown.
QString FileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

void RenameOver(const QString &from, const QString &to)
{
    if (!renamePath(from, to))
        throw ulvo::Error(ulvo::LoadResString(kStrNotRenamed).arg(from, to, systemError()));
}

// On Linux a renamed or removed entry is sure to be on disk only once its folder is synced. This
// is best effort: a folder that cannot be opened or synced is passed over without an error.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString PatchSection()
{
    return QStringLiteral("UlvoPatch");
}

QString JournalPath(const QString &installDir)
{
    return folderOf(installDir) + kJournalName;
}

void WriteJournal(const QString &path, const InstallJournal &journal)
{
    QJsonArray files;
    for (const JournalFile &file : journal.files) {
        files.append(QJsonObject{{QStringLiteral("destination"), file.destination},
                                 {QStringLiteral("staged"), file.staged},
                                 {QStringLiteral("kept"), file.kept},
                                 {QStringLiteral("placed"), file.placed}});
    }
    QJsonObject settings;
    for (auto it = journal.settingsBefore.begin(); it != journal.settingsBefore.end(); ++it)
        settings.insert(it.key(), it.value());
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("committed"), journal.committed},
                                                      {QStringLiteral("files"), files},
                                                      {QStringLiteral("settings"), settings}})
                                .toJson();

    // Written beside, synced and renamed over: a journal is read whole or not at all.
    const QString next = path + QStringLiteral(".new");
    QFile out(next);
    // The sync comes before the rename: the other way round, a crash could leave the journal's
    // name on contents that never reached the disk. A short write counts as a failure too, and the
    // journal at path then stays as it was.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size() || !out.flush()
        || ::fsync(out.handle()) != 0)
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, out.errorString()));
    out.close();
    if (!renamePath(next, path))
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, systemError()));
    SyncFolder(QFileInfo(path).absolutePath());
}

InstallJournal ReadJournal(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, in.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, error.errorString()));
    // Read as the installer writes it, or not at all: a value of another
    // kind is never taken for an empty one.
    if (!document.isObject())
        throw notAJournal(path, QString());
    const QJsonObject root = document.object();
    const QJsonValue committed = root.value(QStringLiteral("committed"));
    const QJsonValue files = root.value(QStringLiteral("files"));
    const QJsonValue settings = root.value(QStringLiteral("settings"));
    if (!committed.isBool())
        throw notAJournal(path, QStringLiteral("committed"));
    if (!files.isArray())
        throw notAJournal(path, QStringLiteral("files"));
    if (!settings.isObject())
        throw notAJournal(path, QStringLiteral("settings"));
    InstallJournal journal;
    journal.committed = committed.toBool();
    for (const QJsonValue &value : files.toArray()) {
        if (!value.isObject())
            throw notAJournal(path, QStringLiteral("files"));
        const QJsonObject object = value.toObject();
        JournalFile file;
        for (auto [key, field] : {std::pair{"destination", &file.destination}, std::pair{"staged", &file.staged},
                                  std::pair{"kept", &file.kept}, std::pair{"placed", &file.placed}}) {
            // A missing key comes back as Undefined and fails isString() just like a wrong type.
            // Only "placed" may be absent; its digest then stays empty, which placedThere does not
            // match.
            const QJsonValue text = object.value(QLatin1String(key));
            // A journal written before the digests were kept has none.
            if (text.isUndefined() && field == &file.placed)
                continue;
            if (!text.isString())
                throw notAJournal(path, QLatin1String(key));
            *field = text.toString();
        }
        journal.files.append(file);
    }
    const QJsonObject values = settings.toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!it.value().isString())
            throw notAJournal(path, it.key());
        journal.settingsBefore.insert(it.key(), it.value().toString());
    }
    return journal;
}

// Changes nothing and throws at the first entry refused. The settlement will rename and delete by
// these paths, so each must be a place that KitPlaceRefusal lets through or a copy named after
// one.
void CheckJournal(const InstallJournal &journal, const PatchEnvironment &env)
{
    QString token;
    for (const JournalFile &file : journal.files) {
        if (const QString why = KitPlaceRefusal(env, file.destination); !why.isEmpty())
            throw ulvo::Error(why);
        // The new and the kept copy carry the install's own names beside
        // their file, those of one install.
        const QString own = tokenOf(file);
        // The first file sets the token and the later ones have to repeat it: "7" followed by "8"
        // is refused, since one journal describes one install.
        if (own.isEmpty() || (!token.isEmpty() && own != token))
            throw ulvo::Error(ulvo::LoadResString(kStrNotAside).arg(file.staged, file.destination));
        token = own;
        if (!file.kept.isEmpty() && file.kept != AsideName(file.destination, token, "old"))
            throw ulvo::Error(ulvo::LoadResString(kStrNotAside).arg(file.kept, file.destination));
        // Undone, a file the install added is removed: only the copy it put there.
        if (!journal.committed && file.kept.isEmpty() && isThere(file.destination) && !placedThere(file))
            throw ulvo::Error(ulvo::LoadResString(kStrNotPlaced).arg(file.destination));
    }
}

// Failures are collected and thrown together at the end, so one stubborn file does not keep the
// others from being restored. A second run passes over what is done: a kept copy already moved
// back is no longer there, and its destination is left alone.
void UndoInstall(const InstallJournal &journal, platform::SettingsStore &settings)
{
    QStringList left;
    QStringList folders;
    for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) {
        const JournalFile &file = *it;
        if (file.kept.isEmpty()) {
            // Nothing stood there before: the copy the install placed goes.
            if (isThere(file.destination) && (!placedThere(file) || !QFile::remove(file.destination)))
                left << file.destination;
        } else if (isThere(file.kept)) {
            // Moved aside, so the new file may stand in its place: put it back over it.
            if (!renamePath(file.kept, file.destination))
                left << ulvo::LoadResString(kStrNotRestored).arg(file.destination, file.kept);
        }
        if (!removeIfThere(file.staged))
            left << file.staged;
        folders << QFileInfo(file.destination).absolutePath();
    }
    folders.removeDuplicates();
    for (const QString &folder : folders)
        SyncFolder(folder);

    // The whole section goes first, so that keys the install added vanish too; writing the old
    // values back alone would leave them.
    settings.removeSection(PatchSection());
    for (auto it = journal.settingsBefore.begin(); it != journal.settingsBefore.end(); ++it)
        settings.setValue(PatchSection(), it.key(), it.value());
    if (!settings.sync())
        left << settings.filePath();
    if (!left.isEmpty())
        throw ulvo::Error(ulvo::LoadResString(kStrNotSettled).arg(left.join(QStringLiteral(", "))));
}

// The placed files stay as they are and only the copies beside them go; each file is tried before
// anything is thrown.
void CompleteInstall(const InstallJournal &journal)
{
    QStringList left;
    for (const JournalFile &file : journal.files) {
        if (!file.kept.isEmpty() && !removeIfThere(file.kept))
            left << file.kept;
        if (!removeIfThere(file.staged))
            left << file.staged;
    }
    if (!left.isEmpty())
        throw ulvo::Error(ulvo::LoadResString(kStrNotSettled).arg(left.join(QStringLiteral(", "))));
}

bool TakeInstallLock(platform::FileLock &lock, const QString &installDir)
{
    // The folder itself is locked: no lock file is left in the installation.
    return lock.tryLock(QDir::cleanPath(installDir), platform::FileLock::Mode::Exclusive);
}

void SettleJournal(const PatchEnvironment &env, platform::SettingsStore &settings)
{
    const QString path = JournalPath(env.ulvo95D);
    // Asked again although SettleUnfinishedInstall has looked: that look came before the lock, and
    // another process may have settled the install since.
    if (!isThere(path))
        return;
    const InstallJournal journal = ReadJournal(path);
    try {
        CheckJournal(journal, env);
    } catch (const ulvo::Error &e) {
        throw ulvo::Error(ulvo::LoadResString(kStrJournalRefused).arg(path, e.message()), e.detail());
    }
    if (journal.committed)
        CompleteInstall(journal);
    else
        UndoInstall(journal, settings);
    // Reached only when the settlement did not throw; removed any earlier, a failure would leave
    // copies that no journal names.
    removeJournal(path);
}

// Returns an empty string when there was nothing to settle or the settlement succeeded, otherwise
// the message to show. An ulvo::Error ends here, and its detail goes only to the log.
QString SettleUnfinishedInstall()
{
    platform::SettingsStore settings;
    const QString installDir = lotrix::Environment::path(settings, QStringLiteral("Ulvo95D")).trimmed();
    // The usual start: no journal, nothing taken, nothing written.
    if (installDir.isEmpty() || !isThere(JournalPath(installDir)))
        return QString();
    try {
        platform::FileLock lock;
        if (!TakeInstallLock(lock, installDir))
            throw ulvo::Error(ulvo::LoadResString(kStrInstallRunning), lock.error());
        // Which files an install could write is read from the folders the
        // settings name: without them the journal cannot be checked.
        const std::optional<PatchEnvironment> env = ReadInstallation(settings);
        if (!env)
            throw ulvo::Error(ulvo::LoadResString(kStrJournalUnchecked).arg(JournalPath(installDir)));
        SettleJournal(*env, settings);
    } catch (const ulvo::Error &e) {
        qWarning("ulvopatch: %s (%s)", qUtf8Printable(e.message()), qUtf8Printable(e.detail()));
        return e.message();
    }
    return QString();
}

} // namespace ulvopatch
