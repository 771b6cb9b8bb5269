#pragma once
// The journal of a kit's install, "UlvoPatch.journal" in the installation
// folder: every file the install replaces or adds, where its new copy is
// staged and where the file it replaces is kept, what stood there before,
// the digest of each new copy once staged, the installer's settings as they
// were, and whether the install was committed. It is on disk before the
// first file is staged or renamed. Until it says committed the install is
// undone (the kept files renamed back, the added ones removed, the settings
// put back); once committed only the kept files are left to remove. The
// installer, ulvo95 and scambo each settle a journal they find with no
// installer running, so the installation is wholly the old one or wholly the
// new one, settings included.
//
// A journal on disk is outside input. It is acted on only when every file it
// names is one an install could have written there, reached from the
// installation's folders with no link followed (InstallFolders); when every
// file it would put back, remove or overwrite is, by its digest, the one the
// install recorded; and when the settings hold its digest, which the
// installer records there before the journal is written, so that a journal
// that no install of this installation wrote is never taken for one.
// Otherwise nothing is touched and the journal is left for the user. No
// window code: the programs link this.
#include "installation/kitplaces.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class FileLock;
class SettingsStore;
} // namespace platform

namespace ulvo::installation {

struct JournalFile
{
    QString destination;
    QString staged; // the new file, until it is renamed onto destination
    QString kept;   // where destination is moved aside; empty when it did not exist
    QString placed; // FileDigest of the staged file; empty until every file is staged
    // What stood at destination before the install (EntryIdentity), recorded
    // before anything is moved: the kept file must be it.
    QString keptIdentity;
    // For the dated copy of a database or of the marker: its destination.
    QString copyOf;
    // FileIdentity of what stood at destination before the install and of
    // the staged copy, recorded when each was there: a database, the marker,
    // their dated copies and a network description are put back or removed
    // only by these.
    QString keptFile = {};
    QString placedFile = {};
};

struct InstallJournal
{
    QList<JournalFile> files;
    // The installer's settings section before the install.
    QMap<QString, QString> settingsBefore;
    bool committed = false;
};

// No install writes more: a journal beyond these is refused unread (and a kit
// whose journal would be, before anything is changed).
inline constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;
inline constexpr qsizetype kMaxJournalPathBytes = 4096;
inline constexpr qsizetype kMaxJournalFiles = 1000;

// Puts the renames made in folder on disk.
void SyncFolder(const QString &folder);

// The hidden name beside destination where an install stages its new copy
// (tag "new") or keeps the file it replaces (tag "old"), so that its renames
// stay in one folder; token tells one install from another.
QString AsideName(const QString &destination, const QString &token, const char *tag);
// The SHA-256 of a file's bytes in hexadecimal; empty when it cannot be read.
QString FileDigest(const QString &path);
// The same for name of folder, a regular file reached with no link.
QString FileDigest(const platform::HeldFolder &folder, const QString &name);
// A regular file of folder reached with no link, as the file system knows
// it: its device, inode, size and FileDigest; empty for anything else.
QString FileIdentity(const platform::HeldFolder &folder, const QString &name);
// What stands at name of folder: empty when nothing, the FileDigest of a
// regular file, "link " and the SHA-256 of the text of a link; nothing for
// anything else (a folder, a pipe) or a file that cannot be read.
std::optional<QString> EntryIdentity(const platform::HeldFolder &folder, const QString &name);

// The section of the settings an install writes.
QString PatchSection();
QString JournalPath(const QString &installDir);

// Replaces the journal whole, after recording its digest in the settings;
// on disk when it returns. Throws ulvo::Error.
void WriteJournal(InstallFolders &folders, const InstallJournal &journal, platform::SettingsStore &settings);
// The same on the installation folder of path, with the settings in force.
void WriteJournal(const QString &path, const InstallJournal &journal);

// Throws ulvo::Error saying why journal cannot be acted on: a file it names
// is no place of a kit file (nor the dated copy of a database) or is reached
// through a link, a new or kept copy is not the install's own name beside
// its file, a file named twice, one of the driver's programs named as added,
// a file it would put back that is not the one the install moved aside, a
// file it would remove or overwrite that is not the copy the install placed,
// or a database or the installation marker it would remove without the
// dated copy the install made. Whatever the settings say, a database, the
// marker or a network description is never removed, and is put back only
// from the regular file the install kept of it, as FileIdentity recorded
// it, over the copy the install placed; a dated copy of a database or of
// the marker is never replaced, and removed only when it is the one the
// install made.
void CheckJournal(const InstallJournal &journal, InstallFolders &folders);

// Every file as before the install, and the settings. Goes through every
// file even when one fails, then throws ulvo::Error naming what is left.
void UndoInstall(const InstallJournal &journal, InstallFolders &folders, platform::SettingsStore &settings);
// Removes the files the committed install kept aside.
void CompleteInstall(const InstallJournal &journal, InstallFolders &folders);

// Held by the installer for its whole run and by whoever settles a journal;
// false (lock.error() says why) while another holds it.
bool TakeInstallLock(platform::FileLock &lock, const QString &installDir);

// Runs between the check of a journal and the act on it, for the tests.
using SettleHook = std::function<void()>;

// With the install lock held: completes or undoes the journal of the
// installation the folders belong to, if there is one, and removes it.
// Throws ulvo::Error naming the journal and why, the journal kept: nothing is
// touched when it is refused.
void SettleJournal(InstallFolders &folders, platform::SettingsStore &settings, const SettleHook &afterCheck = {});
// The same through folders of its own.
void SettleJournal(const PatchEnvironment &env, platform::SettingsStore &settings, const SettleHook &afterCheck = {});

// The start-up call of the programs: settles an install that was cut short
// on the installation the settings name. Empty when the installation is
// whole; else why the program must not start on it (an installer runs on
// it, or the journal cannot be read, checked or settled), in Italian and
// logged.
QString SettleUnfinishedInstall();

} // namespace ulvo::installation
