#include "installation/installjournal.h"

#include "lotrix/environment.h"
#include "lotrix/storechange.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/heldfolder.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/stringtable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::installation {

namespace {

using namespace ulvo::strings::patchinstaller;
using Place = InstallFolders::Place;

const QString kJournalName = QStringLiteral("UlvoPatch.journal");
const QString kAsideMark = QStringLiteral(".ulvopatch-");
// Where the installer records the digest of each journal it writes: a
// section of its own, which undoing the install's settings leaves alone.
const QString kAnchorSection = QStringLiteral("UlvoPatchGiornale");
const QString kAnchorKey = QStringLiteral("SHA256");

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool isThere(const Place &place)
{
    return place.folder->entry(place.name).kind != platform::HeldFolder::Kind::Missing;
}

// The file at destination is the copy the install placed there.
bool placedThere(const JournalFile &file, const Place &destination)
{
    return !file.placed.isEmpty() && FileDigest(*destination.folder, destination.name) == file.placed;
}

// The token of the install that staged file.staged beside its destination;
// empty when that is not an install's own name for it.
QString tokenOf(const JournalFile &file)
{
    const QFileInfo destination(file.destination);
    const QString prefix = QLatin1Char('.') + destination.fileName() + kAsideMark;
    const QString name = QFileInfo(file.staged).fileName();
    const QString suffix = QStringLiteral(".new");
    if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() <= prefix.size() + suffix.size())
        return QString();
    const QString token = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    return file.staged == AsideName(file.destination, token, "new") ? token : QString();
}

// A journal's value that is not of the form the installer writes.
ulvo::Error notAJournal(const QString &path, const QString &key)
{
    return ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, ulvo::LoadResString(kStrJournalForm).arg(key)));
}

ulvo::Error refused(const QString &path, const QString &why)
{
    return ulvo::Error(ulvo::LoadResString(kStrJournalRefused).arg(path, why));
}

// Empty when the journal stays within what an install writes; else why not.
// Checked before any of its paths is used, so that no path of megabytes
// reaches a message or a log.
QString beyondBounds(const InstallJournal &journal)
{
    if (journal.files.size() > kMaxJournalFiles)
        return ulvo::LoadResString(kStrJournalTooManyFiles).arg(journal.files.size()).arg(kMaxJournalFiles);
    for (const JournalFile &file : journal.files) {
        for (const QString *path : {&file.destination, &file.staged, &file.kept, &file.copyOf}) {
            const qsizetype bytes = QFile::encodeName(*path).size();
            if (bytes > kMaxJournalPathBytes)
                return ulvo::LoadResString(kStrJournalPathTooLong).arg(bytes).arg(kMaxJournalPathBytes);
        }
    }
    return QString();
}

QByteArray journalText(const InstallJournal &journal)
{
    QJsonArray files;
    for (const JournalFile &file : journal.files) {
        files.append(QJsonObject{{QStringLiteral("destination"), file.destination},
                                 {QStringLiteral("staged"), file.staged},
                                 {QStringLiteral("kept"), file.kept},
                                 {QStringLiteral("placed"), file.placed},
                                 {QStringLiteral("keptIdentity"), file.keptIdentity},
                                 {QStringLiteral("copyOf"), file.copyOf},
                                 {QStringLiteral("keptFile"), file.keptFile},
                                 {QStringLiteral("placedFile"), file.placedFile}});
    }
    QJsonObject settings;
    for (auto it = journal.settingsBefore.begin(); it != journal.settingsBefore.end(); ++it)
        settings.insert(it.key(), it.value());
    return QJsonDocument(QJsonObject{{QStringLiteral("committed"), journal.committed},
                                     {QStringLiteral("files"), files},
                                     {QStringLiteral("settings"), settings}})
        .toJson();
}

InstallJournal parseJournal(const QString &path, const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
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
                                  std::pair{"kept", &file.kept}, std::pair{"placed", &file.placed},
                                  std::pair{"keptIdentity", &file.keptIdentity},
                                  std::pair{"copyOf", &file.copyOf}, std::pair{"keptFile", &file.keptFile},
                                  std::pair{"placedFile", &file.placedFile}}) {
            const QJsonValue entry = object.value(QLatin1String(key));
            // What a journal of an earlier install lacks reads as nothing
            // recorded, which the check then refuses wherever it is needed.
            const bool optional = field != &file.destination && field != &file.staged && field != &file.kept;
            if (entry.isUndefined() && optional)
                continue;
            if (!entry.isString())
                throw notAJournal(path, QLatin1String(key));
            *field = entry.toString();
        }
        journal.files.append(file);
    }
    const QJsonObject values = settings.toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!it.value().isString())
            throw notAJournal(path, it.key());
        journal.settingsBefore.insert(it.key(), it.value().toString());
    }
    if (const QString why = beyondBounds(journal); !why.isEmpty())
        throw refused(path, why);
    return journal;
}

// The journal's bytes, read through the installation folder with no link
// followed and never beyond the bound.
QByteArray readJournal(const Place &place)
{
    const QString path = place.folder->filePath(place.name);
    const platform::HeldFolder::Entry entry = place.folder->entry(place.name);
    if (entry.kind != platform::HeldFolder::Kind::File)
        throw refused(path, ulvo::LoadResString(kStrJournalNotAFile));
    if (entry.size > kMaxJournalBytes)
        throw refused(path, ulvo::LoadResString(kStrJournalTooBig).arg(entry.size).arg(kMaxJournalBytes));
    QFile in;
    if (!place.folder->openFile(in, place.name))
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, systemError()));
    QByteArray text = in.read(kMaxJournalBytes + 1);
    if (text.size() > kMaxJournalBytes)
        throw refused(path, ulvo::LoadResString(kStrJournalTooBig).arg(text.size()).arg(kMaxJournalBytes));
    if (in.error() != QFileDevice::NoError)
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, in.errorString()));
    return text;
}

QStringList anchors(const platform::SettingsStore &settings)
{
    return settings.value(kAnchorSection, kAnchorKey).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The settings name the digests of the journals an install may leave; on
// disk, settings folder included, when it returns.
void setAnchors(platform::SettingsStore &settings, const QStringList &digests)
{
    if (digests.isEmpty())
        settings.remove(kAnchorSection, kAnchorKey);
    else
        settings.setValue(kAnchorSection, kAnchorKey, digests.join(QLatin1Char(' ')));
    if (!settings.sync())
        throw ulvo::Error(ulvo::LoadResString(kStrNotAnchoredWrite).arg(settings.filePath(), settings.error()));
    SyncFolder(QFileInfo(settings.filePath()).absolutePath());
}

void writeJournal(const Place &place, const InstallJournal &journal, platform::SettingsStore &settings)
{
    const QString path = place.folder->filePath(place.name);
    if (const QString why = beyondBounds(journal); !why.isEmpty())
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, why));
    const QByteArray text = journalText(journal);
    if (text.size() > kMaxJournalBytes)
        throw ulvo::Error(ulvo::LoadResString(kStrJournal)
                              .arg(path, ulvo::LoadResString(kStrJournalTooBig).arg(text.size()).arg(kMaxJournalBytes)));
    const QString digest = digestOf(text);

    // The settings know the new journal before it is on disk, and the one
    // it replaces until then: whenever the installer stops, the journal on
    // disk is one they name.
    QStringList kept;
    if (isThere(place)) {
        try {
            const QString current = digestOf(readJournal(place));
            if (anchors(settings).contains(current))
                kept << current;
        } catch (const ulvo::Error &) {
            // A journal that cannot be read is no journal of this install.
        }
    }
    setAnchors(settings, kept + QStringList{digest});

    // Written beside, synced and renamed over: a journal is read whole or not
    // at all. Neither name is ever written through a link.
    const QString next = place.name + QStringLiteral(".new");
    if (!place.folder->remove(next) && errno != ENOENT)
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, systemError()));
    QFile out;
    // It names every file of the install: the owner's alone from its creation.
    if (!place.folder->createFile(out, next, 0600))
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, systemError()));
    if (out.write(text) != text.size() || !out.flush() || ::fsync(out.handle()) != 0)
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, out.errorString()));
    out.close();
    if (!place.folder->rename(next, *place.folder, place.name))
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, systemError()));
    place.folder->sync();
    setAnchors(settings, {digest});
}

// Why the file kept aside for file cannot be put back or removed; empty
// when it is what stood at the destination before the install.
QString keptRefusal(const JournalFile &file, const Place &kept)
{
    const std::optional<QString> identity = EntryIdentity(*kept.folder, kept.name);
    if (file.keptIdentity.isEmpty() || !identity || *identity != file.keptIdentity)
        return ulvo::LoadResString(kStrKeptNotOurs).arg(file.kept, file.destination);
    return QString();
}

// The dated copy a committed install made of the database or the marker at
// file's destination, before the one kept aside is removed.
QString datedCopyRefusal(const InstallJournal &journal, const JournalFile &file, InstallFolders &folders)
{
    const auto dated = std::find_if(journal.files.begin(), journal.files.end(), [&file](const JournalFile &other) {
        return other.copyOf == file.destination;
    });
    if (dated == journal.files.end())
        return ulvo::LoadResString(kStrNoDatedCopy).arg(file.destination, file.kept);
    const Place copy = folders.place(dated->destination);
    if (dated->placed.isEmpty() || FileDigest(*copy.folder, copy.name) != dated->placed)
        return ulvo::LoadResString(kStrDatedCopyNotOurs).arg(dated->destination, file.destination, file.kept);
    return QString();
}

// Why the journal may not act on file, a database, the installation marker,
// the dated copy of either or a network description; empty when it may. What the settings say does not
// count here: only what the install itself recorded of the files it made.
QString guardedRefusal(const InstallJournal &journal, const JournalFile &file, InstallFolders &folders)
{
    const PatchEnvironment &env = folders.environment();
    const Place destination = folders.place(file.destination);
    const bool there = isThere(destination);
    const auto placedByInstall = [&] {
        return !file.placedFile.isEmpty() && FileIdentity(*destination.folder, destination.name) == file.placedFile;
    };
    if (!file.copyOf.isEmpty() || IsDatedBackup(env, file.destination)) {
        // A dated copy is made anew by the install, never over another one.
        if (file.copyOf.isEmpty() || !file.kept.isEmpty())
            return ulvo::LoadResString(kStrDatedNeverReplaced).arg(file.destination);
        if (!journal.committed && there && !placedByInstall())
            return ulvo::LoadResString(kStrNotPlaced).arg(file.destination);
        return QString();
    }
    if (!KeepsDatedCopy(env, file.destination) && !IsNetworkDescription(env, file.destination))
        return QString();
    if (file.kept.isEmpty())
        return ulvo::LoadResString(kStrNeverAdded).arg(file.destination);
    const Place kept = folders.place(file.kept);
    const platform::HeldFolder::Entry keptEntry = kept.folder->entry(kept.name);
    if (keptEntry.kind == platform::HeldFolder::Kind::Missing)
        return QString();
    if (keptEntry.kind == platform::HeldFolder::Kind::Link)
        return ulvo::LoadResString(kStrKeptIsLink).arg(file.kept, file.destination);
    if (file.keptFile.isEmpty() || FileIdentity(*kept.folder, kept.name) != file.keptFile)
        return ulvo::LoadResString(kStrKeptNotOurs).arg(file.kept, file.destination);
    // Undone, the kept file goes back over the copy the install placed, never over another.
    if (!journal.committed && there && !placedByInstall())
        return ulvo::LoadResString(kStrNotPlaced).arg(file.destination);
    return QString();
}

void removeJournal(const Place &place, platform::SettingsStore &settings)
{
    if (!place.folder->remove(place.name) && errno != ENOENT)
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(place.folder->filePath(place.name), systemError()));
    place.folder->sync();
    // A journal no longer stands: the digest it was known by goes too.
    try {
        setAnchors(settings, {});
    } catch (const ulvo::Error &e) {
        qWarning("ulvopatch: %s", qUtf8Printable(e.message()));
    }
}

} // namespace

QString AsideName(const QString &destination, const QString &token, const char *tag)
{
    const QFileInfo info(destination);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + kAsideMark + token + QLatin1Char('.')
        + QLatin1String(tag);
}

QString FileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString FileDigest(const platform::HeldFolder &folder, const QString &name)
{
    QFile file;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!folder.openFile(file, name) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString FileIdentity(const platform::HeldFolder &folder, const QString &name)
{
    QFile file;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    struct stat st = {};
    if (!folder.openFile(file, name) || ::fstat(file.handle(), &st) != 0 || !hash.addData(&file))
        return QString();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(QString::fromLatin1(hash.result().toHex()));
}

std::optional<QString> EntryIdentity(const platform::HeldFolder &folder, const QString &name)
{
    switch (folder.entry(name).kind) {
    case platform::HeldFolder::Kind::Missing:
        return QString();
    case platform::HeldFolder::Kind::File:
        if (QString digest = FileDigest(folder, name); !digest.isEmpty())
            return digest;
        return std::nullopt;
    case platform::HeldFolder::Kind::Link:
        return QStringLiteral("link ") + digestOf(QFile::encodeName(folder.linkTarget(name)));
    case platform::HeldFolder::Kind::Folder:
    case platform::HeldFolder::Kind::Other:
        break;
    }
    return std::nullopt;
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
    return QDir::cleanPath(installDir) + QLatin1Char('/') + kJournalName;
}

void WriteJournal(InstallFolders &folders, const InstallJournal &journal, platform::SettingsStore &settings)
{
    writeJournal(folders.place(JournalPath(folders.environment().ulvo95D)), journal, settings);
}

void WriteJournal(const QString &path, const InstallJournal &journal)
{
    const platform::HeldFolder folder = platform::HeldFolder::open(QFileInfo(path).absolutePath());
    if (!folder.isValid())
        throw ulvo::Error(ulvo::LoadResString(kStrJournal).arg(path, QString::fromLocal8Bit(std::strerror(folder.errorCode()))));
    platform::SettingsStore settings;
    writeJournal(Place{&folder, QFileInfo(path).fileName()}, journal, settings);
}

void CheckJournal(const InstallJournal &journal, InstallFolders &folders)
{
    const PatchEnvironment &env = folders.environment();
    if (const QString why = beyondBounds(journal); !why.isEmpty())
        throw ulvo::Error(why);
    // First what the text says, each place reached from the installation's
    // folders; then, with nothing left to follow, what stands there.
    QString token;
    QSet<QString> named;
    for (const JournalFile &file : journal.files) {
        if (const QString why = KitPlaceRefusal(env, file.destination); !why.isEmpty())
            throw ulvo::Error(why);
        if (named.contains(file.destination))
            throw ulvo::Error(ulvo::LoadResString(kStrNamedTwice).arg(file.destination));
        named.insert(file.destination);
        // The new and the kept copy carry the install's own names beside
        // their file, those of one install.
        const QString own = tokenOf(file);
        if (own.isEmpty() || (!token.isEmpty() && own != token))
            throw ulvo::Error(ulvo::LoadResString(kStrNotAside).arg(file.staged, file.destination));
        token = own;
        if (!file.kept.isEmpty() && file.kept != AsideName(file.destination, token, "old"))
            throw ulvo::Error(ulvo::LoadResString(kStrNotAside).arg(file.kept, file.destination));
        // The driver's programs are there before any install: none adds them.
        if (file.kept.isEmpty() && IsDriverProgram(env, file.destination))
            throw ulvo::Error(ulvo::LoadResString(kStrDriverProgram).arg(file.destination));
        if (!file.copyOf.isEmpty()
            && (!KeepsDatedCopy(env, file.copyOf) || !IsDatedCopy(file.destination, file.copyOf)))
            throw ulvo::Error(ulvo::LoadResString(kStrNotDatedCopy).arg(file.destination, file.copyOf));
        folders.place(file.destination);
    }
    for (const JournalFile &file : journal.files) {
        if (const QString why = guardedRefusal(journal, file, folders); !why.isEmpty())
            throw ulvo::Error(why);
        const Place destination = folders.place(file.destination);
        const std::optional<Place> kept = file.kept.isEmpty() ? std::nullopt : std::optional(folders.place(file.kept));
        if (kept && isThere(*kept)) {
            if (const QString why = keptRefusal(file, *kept); !why.isEmpty())
                throw ulvo::Error(why);
            // Once committed the kept database or marker is removed: only
            // with the copy of it the install made and recorded.
            if (journal.committed && KeepsDatedCopy(env, file.destination)
                && !file.keptIdentity.startsWith(QLatin1String("link "))) {
                if (const QString why = datedCopyRefusal(journal, file, folders); !why.isEmpty())
                    throw ulvo::Error(why);
            }
        }
        // Undone, what stands at a destination goes: only the copy the install put there.
        if (!journal.committed && isThere(destination) && (!kept || isThere(*kept))
            && !placedThere(file, destination))
            throw ulvo::Error(ulvo::LoadResString(kStrNotPlaced).arg(file.destination));
    }
}

void UndoInstall(const InstallJournal &journal, InstallFolders &folders, platform::SettingsStore &settings)
{
    QStringList left;
    for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) {
        const JournalFile &file = *it;
        const Place destination = folders.place(file.destination);
        if (file.kept.isEmpty()) {
            // Nothing stood there before: the copy the install placed goes.
            if (isThere(destination) && !destination.folder->remove(destination.name))
                left << file.destination;
        } else if (const Place kept = folders.place(file.kept); isThere(kept)) {
            // Moved aside, so the new file may stand in its place: put it back over it.
            if (!kept.folder->rename(kept.name, *destination.folder, destination.name))
                left << ulvo::LoadResString(kStrNotRestored).arg(file.destination, file.kept);
        }
        const Place staged = folders.place(file.staged);
        if (isThere(staged) && !staged.folder->remove(staged.name))
            left << file.staged;
    }
    folders.sync();

    settings.removeSection(PatchSection());
    for (auto it = journal.settingsBefore.begin(); it != journal.settingsBefore.end(); ++it)
        settings.setValue(PatchSection(), it.key(), it.value());
    if (!settings.sync())
        left << settings.filePath() + QStringLiteral(" (") + settings.error() + QLatin1Char(')');
    if (!left.isEmpty())
        throw ulvo::Error(ulvo::LoadResString(kStrNotSettled).arg(left.join(QStringLiteral(", "))));
}

void CompleteInstall(const InstallJournal &journal, InstallFolders &folders)
{
    QStringList left;
    for (const JournalFile &file : journal.files) {
        for (const QString *aside : {&file.kept, &file.staged}) {
            if (aside->isEmpty())
                continue;
            const Place place = folders.place(*aside);
            if (isThere(place) && !place.folder->remove(place.name))
                left << *aside;
        }
    }
    folders.sync();
    if (!left.isEmpty())
        throw ulvo::Error(ulvo::LoadResString(kStrNotSettled).arg(left.join(QStringLiteral(", "))));
}

bool TakeInstallLock(platform::FileLock &lock, const QString &installDir)
{
    // The one lock of every change of the installation's files, a store's too.
    return lotrix::StoreChange::TakeInstallationLock(lock, installDir);
}

void SettleJournal(InstallFolders &folders, platform::SettingsStore &settings, const SettleHook &afterCheck)
{
    const QString path = JournalPath(folders.environment().ulvo95D);
    const Place place = folders.place(path);
    if (!isThere(place))
        return;
    const QByteArray text = readJournal(place);
    const InstallJournal journal = parseJournal(path, text);
    try {
        CheckJournal(journal, folders);
        // Last, as the paths named above may be what the user must see: the
        // journal is the one the installer wrote on this installation.
        if (!anchors(settings).contains(digestOf(text)))
            throw ulvo::Error(ulvo::LoadResString(kStrNotAnchored).arg(settings.filePath()));
    } catch (const ulvo::Error &e) {
        throw ulvo::Error(ulvo::LoadResString(kStrJournalRefused).arg(path, e.message()), e.detail());
    }
    if (afterCheck)
        afterCheck();
    if (journal.committed)
        CompleteInstall(journal, folders);
    else
        UndoInstall(journal, folders, settings);
    removeJournal(place, settings);
}

void SettleJournal(const PatchEnvironment &env, platform::SettingsStore &settings, const SettleHook &afterCheck)
{
    InstallFolders folders(env);
    SettleJournal(folders, settings, afterCheck);
}

QString SettleUnfinishedInstall()
{
    platform::SettingsStore settings;
    const QString installDir = lotrix::Environment::path(settings, QStringLiteral("Ulvo95D")).trimmed();
    // The usual start: no journal, nothing taken, nothing written.
    const QFileInfo journal(JournalPath(installDir));
    if (installDir.isEmpty() || (!journal.exists() && !journal.isSymLink()))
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

} // namespace ulvo::installation
