#include "installation/installjournal.h"

#include "installation/installationlog.h"
#include "installation/tempfolder.h"
#include "lotrix/environment.h"
#include "lotrix/storechange.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/heldfolder.h"
#include "platform/settingsstore.h"
#include "platform/systemerror.h"
#include "resources/strings/ids/journal.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/stringtable.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace ulvo::installation {

namespace {

using namespace ulvo::strings::patchinstaller;
using ulvo::strings::journal::kStrJournalForm;
using ulvo::strings::journal::kStrJournalRefused;
using ulvo::strings::journal::kStrChangeRunning;
using ulvo::strings::journal::kStrNotPlaced;
using Place = InstallFolders::Place;

const QString kAsideMark = QStringLiteral(".ulvopatch-");

QString text(int id)
{
    return ulvo::LoadResString(id);
}

bool isThere(const Place &place)
{
    return place.folder->entry(place.name).kind != platform::HeldFolder::Kind::Missing;
}

// The dated copy an install made of the database or the marker at file's
// destination: named by the journal, and once completed standing as made,
// before the one kept aside is removed.
QString datedCopyRefusal(const InstallJournal &journal, const JournalFile &file, InstallFolders &folders,
                         bool completing)
{
    const auto dated = std::find_if(journal.files.begin(), journal.files.end(), [&file](const JournalFile &other) {
        return other.copyOf == file.destination;
    });
    if (dated == journal.files.end())
        return text(kStrNoDatedCopy).arg(file.destination, file.kept);
    if (!completing)
        return QString();
    const Place copy = folders.place(dated->destination);
    if (dated->placed.isEmpty() || journal::ContentIdentity(*copy.folder, copy.name) != dated->placed)
        return text(kStrDatedCopyNotOurs).arg(dated->destination, file.destination, file.kept);
    return QString();
}

// The journal's words for a journal whose change no rules own.
journal::JournalRefused notOurs(const QString &installDir, const QString &change)
{
    return journal::JournalRefused(
        text(kStrJournalRefused).arg(JournalPath(installDir), text(kStrJournalForm).arg(change)));
}

// With the change lock held: the journal of the installation at installDir,
// through kit's rules when it is a kit's (none: its folders cannot be told
// from the settings) or the stores' when it is theirs.
QString settleWith(const QString &installDir, KitRules *kit, platform::SettingsStore &settings,
                   const SettleHook &afterCheck)
{
    const platform::HeldFolder install = platform::HeldFolder::open(QDir::cleanPath(installDir));
    if (!install.isValid())
        return QString();
    const std::optional<journal::Pending> pending = journal::ReadPending(install);
    if (!pending) {
        // Stopped before its first journal was in place: nothing was changed.
        if (install.entry(QString::fromLatin1(journal::kJournalName) + QStringLiteral(".new")).kind
            != platform::HeldFolder::Kind::Missing)
            journal::RemoveJournal(install, settings);
        return QString();
    }
    const QString change = pending->journal.change;
    if (change == QLatin1String(kInstallChange)) {
        if (!kit)
            throw journal::JournalRefused(text(kStrJournalUnchecked).arg(JournalPath(installDir)));
        return journal::Settle(kit->installFolder(), *pending, *kit, settings, afterCheck);
    }
    std::unique_ptr<journal::Rules> stores = lotrix::StoreRules();
    if (!stores->owns(change))
        throw notOurs(installDir, change);
    const platform::HeldFolder *held = stores->reach(QDir::cleanPath(installDir));
    if (!held)
        return QString();
    return journal::Settle(*held, *pending, *stores, settings, afterCheck);
}

} // namespace

QString AsideName(const QString &destination, const QString &token, const char *tag)
{
    return journal::AsideName(QFileInfo(destination).absoluteFilePath(), kAsideMark, token, tag);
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

QString PatchSection()
{
    return QStringLiteral("UlvoPatch");
}

KitRules::KitRules(const PatchEnvironment &env)
    : m_folders(env)
{
}

const platform::HeldFolder &KitRules::installFolder()
{
    const QString path = QDir::cleanPath(m_folders.environment().ulvo95D);
    const platform::HeldFolder *install = m_folders.folder(path);
    if (!install)
        throw ulvo::Error(text(kStrNotAKitPlace).arg(path));
    return *install;
}

bool KitRules::owns(const QString &change) const
{
    return change == QLatin1String(kInstallChange);
}

QString KitRules::mark() const
{
    return kAsideMark;
}

KitRules::Place KitRules::place(const QString &path)
{
    const InstallFolders::Place place = m_folders.place(path);
    return Place{place.folder, place.name};
}

const platform::HeldFolder *KitRules::reach(const QString &folder)
{
    return m_folders.folder(folder);
}

QString KitRules::fileRefusal(const QString &path) const
{
    // What the programs write from the databases no install places, so no
    // journal of one puts it back or removes it.
    if (IsProgramsOwnFile(QFileInfo(path).fileName()))
        return text(kStrNeverAKitFile).arg(path);
    return KitPlaceRefusal(m_folders.environment(), path);
}

QString KitRules::guard(const InstallJournal &journal, const JournalFile &file, bool completing)
{
    const PatchEnvironment &env = m_folders.environment();
    // The driver's programs are there before any install: none adds them.
    if (file.kept.isEmpty() && IsDriverProgram(env, file.destination))
        return text(kStrDriverProgram).arg(file.destination);
    if (!file.from.isEmpty())
        return text(kStrNotAKitPlace).arg(file.from);
    if (!file.copyOf.isEmpty() && (!KeepsDatedCopy(env, file.copyOf) || !IsDatedCopy(file.destination, file.copyOf)))
        return text(kStrNotDatedCopy).arg(file.destination, file.copyOf);
    // What the settings say does not count here: only what the install
    // recorded of the files it made.
    const InstallFolders::Place destination = m_folders.place(file.destination);
    const bool there = isThere(destination);
    const auto placedByInstall = [&] {
        return !file.placed.isEmpty() && journal::ContentIdentity(*destination.folder, destination.name) == file.placed;
    };
    if (!file.copyOf.isEmpty() || IsDatedBackup(env, file.destination)) {
        // A dated copy is made anew by the install, never over another one,
        // and carries the moment the install recorded in its name: a copy
        // of another moment (the shop's own backup) is none of its.
        if (file.copyOf.isEmpty() || !file.kept.isEmpty())
            return text(kStrDatedNeverReplaced).arg(file.destination);
        const QDateTime moment = QDateTime::fromString(
            journal.sections.value(PatchSection()).after.value(QStringLiteral("Data")), Qt::ISODate);
        if (!moment.isValid() || DatedCopy(file.copyOf, moment) != file.destination)
            return text(kStrNotThisInstallsCopy).arg(file.destination, file.copyOf);
        if (!completing && there && !placedByInstall())
            return ulvo::LoadResString(kStrNotPlaced).arg(file.destination);
        return QString();
    }
    if (!KeepsDatedCopy(env, file.destination) && !IsNetworkDescription(env, file.destination))
        return QString();
    if (file.kept.isEmpty())
        return text(kStrNeverAdded).arg(file.destination);
    const InstallFolders::Place kept = m_folders.place(file.kept);
    const platform::HeldFolder::Entry keptEntry = kept.folder->entry(kept.name);
    if (keptEntry.kind == platform::HeldFolder::Kind::Missing)
        return QString();
    if (keptEntry.kind == platform::HeldFolder::Kind::Link || file.keptIdentity.startsWith(QLatin1String("link ")))
        return text(kStrKeptIsLink).arg(file.kept, file.destination);
    // Undone, the kept file goes back over the copy the install placed, never over another.
    if (!completing && there && !placedByInstall())
        return ulvo::LoadResString(kStrNotPlaced).arg(file.destination);
    // A database or the marker is put back, or removed once completed, only
    // beside the copy of it the install made and recorded: put back, the
    // journal names that copy; removed, the copy stands as it was made.
    if (KeepsDatedCopy(env, file.destination))
        return datedCopyRefusal(journal, file, m_folders, completing);
    return QString();
}

void KitRules::sync() const
{
    m_folders.sync();
}

QString KitRules::settledText(const InstallJournal &journal, bool completed) const
{
    // A kit without "Release.stp" has no name to give.
    if (journal.after.isEmpty())
        return text(completed ? kStrUnnamedInstallCompleted : kStrUnnamedInstallUndone);
    return text(completed ? kStrInstallCompleted : kStrInstallUndone).arg(journal.after);
}

void WriteJournal(const QString &path, const InstallJournal &journal)
{
    const platform::HeldFolder folder = platform::HeldFolder::open(QFileInfo(path).absolutePath());
    if (!folder.isValid())
        throw ulvo::Error(platform::SystemError(folder.errorCode()));
    platform::SettingsStore settings;
    journal::WriteJournal(folder, journal, settings);
}

QString SettlePending(KitRules &kit, platform::SettingsStore &settings, const SettleHook &afterCheck)
{
    return settleWith(kit.folders().environment().ulvo95D, &kit, settings, afterCheck);
}

QString SettleJournal(const PatchEnvironment &env, platform::SettingsStore &settings, const SettleHook &afterCheck)
{
    KitRules kit(env);
    return SettlePending(kit, settings, afterCheck);
}

StartSettlement SettleAtStart(const QString &program, const std::function<void(int done, int total)> &progress)
{
    StartSettlement outcome;
    // Every program writes its working files there, the settling included:
    // a folder it cannot write is named before anything is touched.
    if (const QString why = TemporaryFolderRefusal(); !why.isEmpty()) {
        outcome.refusal = why;
        return outcome;
    }
    platform::SettingsStore settings;
    // What a write of the settings stopped half way left beside them goes.
    settings.removeLeftovers();
    const QString installDir = QDir::cleanPath(lotrix::Environment::path(settings, QStringLiteral("Ulvo95D")).trimmed());
    // Without an installation folder the start's own checks say what is missing.
    if (installDir.isEmpty() || !QFileInfo(installDir).isDir())
        return outcome;
    const auto busy = [&](const platform::FileLock &lock) {
        outcome.refusal = text(kStrChangeRunning).arg(installDir);
        outcome.busy = true;
        qWarning("%s: %s: %s", qUtf8Printable(program), qUtf8Printable(installDir), qUtf8Printable(lock.error()));
        outcome.hold.reset();
        return outcome;
    };
    outcome.hold = std::make_shared<platform::FileLock>();
    if (!journal::TakeChangeLock(*outcome.hold, installDir, false))
        return busy(*outcome.hold);
    // The usual start: no journal, nothing written.
    if (!journal::JournalLeft(installDir))
        return outcome;

    // Settled alone: no other program starts or changes anything meanwhile.
    outcome.hold->unlock();
    if (!journal::TakeChangeLock(*outcome.hold, installDir, true))
        return busy(*outcome.hold);
    if (progress)
        progress(0, 1);
    try {
        const std::optional<PatchEnvironment> env = ReadInstallation(settings);
        std::optional<KitRules> kit;
        if (env)
            kit.emplace(*env);
        outcome.done = settleWith(installDir, kit ? &*kit : nullptr, settings, {});
    } catch (const ulvo::Error &e) {
        // The program says the refusal, once; what the words leave out goes
        // to standard error alone.
        if (e.detail() != e.message())
            std::fprintf(stderr, "%s: %s\n", qUtf8Printable(program), qUtf8Printable(OneLine(e.detail())));
        outcome.refusal = e.message();
        outcome.hold.reset();
        return outcome;
    }
    if (progress)
        progress(1, 1);
    if (!outcome.done.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(program), qUtf8Printable(OneLine(outcome.done)));
        AppendToLog(installDir, program, QStringLiteral("avviso"), outcome.done);
    }
    outcome.hold->unlock();
    if (!journal::TakeChangeLock(*outcome.hold, installDir, false))
        return busy(*outcome.hold);
    return outcome;
}

} // namespace ulvo::installation
