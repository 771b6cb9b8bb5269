#pragma once
// A kit's install as a change of the installation's one journal
// (journal/changejournal.h), and the settling, at each program's start, of
// whatever change a program stopped left: a kit's install or a change of the
// stores.
//
// A kit's journal names only the places of a kit's files and the dated
// copies the install makes of the databases and of the marker it replaces,
// reached from the installation's folders with no link followed
// (InstallFolders). Whatever the settings say, a database, the marker or a
// network description is never removed, and is put back only from the file
// the install kept of it, over the copy the install placed; a dated copy is
// never replaced, and removed only when it is the one the install made. No
// window code: the programs link this.
#include "installation/kitplaces.h"
#include "journal/changejournal.h"
#include "journal/fileidentity.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform {
class FileLock;
class SettingsStore;
} // namespace platform

namespace ulvo::installation {

using InstallJournal = journal::Journal;
using journal::EntryIdentity;
using journal::InstallationBusy;
using journal::JournalFile;
using journal::JournalPath;

// The change a kit's install is, as its journal names it.
inline constexpr char kInstallChange[] = "aggiornamento";

// The hidden name beside destination where an install stages its new copy
// (tag "new") or keeps the file it replaces (tag "old").
QString AsideName(const QString &destination, const QString &token, const char *tag);
// The SHA-256 of a file's bytes in hexadecimal; empty when it cannot be read.
QString FileDigest(const QString &path);
// The same for name of folder, a regular file reached with no link.
QString FileDigest(const platform::HeldFolder &folder, const QString &name);

// The section of the settings an install writes.
QString PatchSection();

// The rules of a kit's journal on the installation env describes, reached
// through the folders an install holds.
class KitRules : public journal::Rules
{
public:
    explicit KitRules(const PatchEnvironment &env);

    InstallFolders &folders() { return m_folders; }
    // The installation folder, held.
    const platform::HeldFolder &installFolder();

    bool owns(const QString &change) const override;
    QString mark() const override;
    Place place(const QString &path) override;
    const platform::HeldFolder *reach(const QString &folder) override;
    QString fileRefusal(const QString &path) const override;
    QString guard(const journal::Journal &journal, const JournalFile &file, bool completing) override;
    void sync() const override;
    QString settledText(const journal::Journal &journal, bool completed) const override;

private:
    InstallFolders m_folders;
};

// For the tests: journal written on the installation folder of path, known
// to the settings in force as a change of this installation.
void WriteJournal(const QString &path, const InstallJournal &journal);

// Runs between the check of a journal and the act on it, for the tests.
using SettleHook = std::function<void()>;

// With the change lock held: the journal left on kit's installation, a
// kit's install (settled through kit) or a change of the stores, completed
// or undone and removed. Returns what was done, in Italian; empty when there
// was none. Throws journal::JournalRefused naming the journal and why,
// nothing touched, or Error when part of it could not be done.
QString SettlePending(KitRules &kit, platform::SettingsStore &settings, const SettleHook &afterCheck = {});
// The same through folders of its own.
QString SettleJournal(const PatchEnvironment &env, platform::SettingsStore &settings,
                      const SettleHook &afterCheck = {});

// What a program's start found of a change cut short.
struct StartSettlement
{
    // Why the program must not start on the installation; empty when it may.
    QString refusal;
    // The refusal is another program changing the installation now: busy,
    // to be tried again, not a fault of the installation.
    bool busy = false;
    // What was completed or undone, in Italian; empty when nothing was.
    QString done;
    // The change lock, shared: kept until the program's databases are open,
    // so that no change begins on them meanwhile.
    std::shared_ptr<platform::FileLock> hold;
};

// The start-up call of the programs: refuses a temporary folder no file
// can be made in (TemporaryFolderRefusal); on the installation the settings
// name, waits for no other program (busy while one changes the
// installation), settles a change cut short, and says what it did on
// standard error and in "Scambo.log", for program (the name the log gives
// it). progress hears the settling's steps, for a wait window.
StartSettlement SettleAtStart(const QString &program, const std::function<void(int done, int total)> &progress = {});

} // namespace ulvo::installation
