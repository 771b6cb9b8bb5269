#include "ulvopatch/installjournal.h"

#include "lotrix/environment.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/stringtable.h"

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

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString folderOf(const QString &installDir)
{
    return QDir::cleanPath(installDir) + QLatin1Char('/');
}

bool renamePath(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool isThere(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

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

} // namespace

void RenameOver(const QString &from, const QString &to)
{
    if (!renamePath(from, to))
        throw ulvo::Error(ulvo::LoadResString(kStrNotRenamed).arg(from, to, systemError()));
}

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
                                 {QStringLiteral("kept"), file.kept}});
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
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, error.errorString()));
    const QJsonObject root = document.object();
    InstallJournal journal;
    journal.committed = root.value(QStringLiteral("committed")).toBool();
    for (const QJsonValue &value : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        journal.files.append(JournalFile{file.value(QStringLiteral("destination")).toString(),
                                         file.value(QStringLiteral("staged")).toString(),
                                         file.value(QStringLiteral("kept")).toString()});
    }
    const QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it)
        journal.settingsBefore.insert(it.key(), it.value().toString());
    return journal;
}

void UndoInstall(const InstallJournal &journal, platform::SettingsStore &settings)
{
    QStringList left;
    QStringList folders;
    for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) {
        const JournalFile &file = *it;
        if (file.kept.isEmpty()) {
            // Nothing stood there before: whatever stands there now is the install's.
            if (!removeIfThere(file.destination))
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

    settings.removeSection(PatchSection());
    for (auto it = journal.settingsBefore.begin(); it != journal.settingsBefore.end(); ++it)
        settings.setValue(PatchSection(), it.key(), it.value());
    if (!settings.sync())
        left << settings.filePath();
    if (!left.isEmpty())
        throw ulvo::Error(ulvo::LoadResString(kStrNotSettled).arg(left.join(QStringLiteral(", "))));
}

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

void SettleJournal(const QString &installDir, platform::SettingsStore &settings)
{
    const QString path = JournalPath(installDir);
    if (!QFileInfo::exists(path))
        return;
    const InstallJournal journal = ReadJournal(path);
    if (journal.committed)
        CompleteInstall(journal);
    else
        UndoInstall(journal, settings);
    removeJournal(path);
}

QString SettleUnfinishedInstall()
{
    platform::SettingsStore settings;
    const QString installDir = lotrix::Environment::path(settings, QStringLiteral("Ulvo95D")).trimmed();
    // The usual start: no journal, nothing taken, nothing written.
    if (installDir.isEmpty() || !QFileInfo::exists(JournalPath(installDir)))
        return QString();
    try {
        platform::FileLock lock;
        if (!TakeInstallLock(lock, installDir))
            throw ulvo::Error(ulvo::LoadResString(kStrInstallRunning), lock.error());
        SettleJournal(installDir, settings);
    } catch (const ulvo::Error &e) {
        qWarning("ulvopatch: %s (%s)", qUtf8Printable(e.message()), qUtf8Printable(e.detail()));
        return e.message();
    }
    return QString();
}

} // namespace ulvopatch
