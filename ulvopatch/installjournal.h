#pragma once
// The journal of a kit's install, "UlvoPatch.journal" in the installation
// folder: every file the install replaces or adds, where its new copy is
// staged and where the file it replaces is kept, the digest of each new copy
// once staged, the installer's settings as they were, and whether the
// install was committed. It is on disk before the first file is staged or
// renamed. Until it says committed the install is undone (the kept files
// renamed back, the added ones removed, the settings put back); once
// committed only the kept files are left to remove. The installer, ulvo95
// and scambo each settle a journal they find with no installer running, so
// the installation is wholly the old one or wholly the new one, settings
// included. A journal on disk is outside input: it is acted on only when
// every file it names is one an install could have written there (see
// CheckJournal); otherwise nothing is touched and the journal is left for
// the user. No window code: the programs link this.
#include <QList>
#include <QMap>
#include <QString>

namespace platform {
class FileLock;
class SettingsStore;
} // namespace platform

namespace ulvopatch {

struct PatchEnvironment;

struct JournalFile
{
    QString destination;
    QString staged; // the new file, until it is renamed onto destination
    QString kept;   // where destination is moved aside; empty when it did not exist
    QString placed; // FileDigest of the staged file; empty until every file is staged
};

struct InstallJournal
{
    QList<JournalFile> files;
    // The installer's settings section before the install.
    QMap<QString, QString> settingsBefore;
    bool committed = false;
};

// Renames from over to; throws ulvo::Error saying why not.
void RenameOver(const QString &from, const QString &to);
// Puts the renames made in folder on disk.
void SyncFolder(const QString &folder);

// The hidden name beside destination where an install stages its new copy
// (tag "new") or keeps the file it replaces (tag "old"), so that its renames
// stay in one folder; token tells one install from another.
QString AsideName(const QString &destination, const QString &token, const char *tag);
// The SHA-256 of a file's bytes in hexadecimal; empty when it cannot be read.
QString FileDigest(const QString &path);

// The section of the settings an install writes.
QString PatchSection();
QString JournalPath(const QString &installDir);

// Replaces the journal whole; on disk when it returns. Throws ulvo::Error.
void WriteJournal(const QString &path, const InstallJournal &journal);
// Throws ulvo::Error when it cannot be read or is not a journal.
InstallJournal ReadJournal(const QString &path);

// Throws ulvo::Error saying why journal cannot be acted on in env: a file it
// names is no place of a kit file (nor the dated copy of a database), a new
// or kept copy is not the install's own name beside its file, or a file it
// would remove as added by the install is not the copy the install placed.
void CheckJournal(const InstallJournal &journal, const PatchEnvironment &env);

// Every file as before the install, and the settings. Goes through every
// file even when one fails, then throws ulvo::Error naming what is left. A
// file the install added is removed only when it is the copy it placed.
void UndoInstall(const InstallJournal &journal, platform::SettingsStore &settings);
// Removes the files the committed install kept aside.
void CompleteInstall(const InstallJournal &journal);

// Held by the installer for its whole run and by whoever settles a journal;
// false (lock.error() says why) while another holds it.
bool TakeInstallLock(platform::FileLock &lock, const QString &installDir);

// With the install lock held: completes or undoes the journal of the
// installation env describes, if there is one, and removes it. Throws
// ulvo::Error naming the journal and why, the journal kept: nothing is
// touched when CheckJournal refuses it.
void SettleJournal(const PatchEnvironment &env, platform::SettingsStore &settings);

// The start-up call of the programs: settles an install that was cut short
// on the installation the settings name. Empty when the installation is
// whole; else why the program must not start on it (an installer runs on
// it, or the journal cannot be read, checked or settled), in Italian and
// logged.
QString SettleUnfinishedInstall();

} // namespace ulvopatch
