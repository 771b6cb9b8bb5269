#pragma once
// The one journal of every change of several of the installation's files: a
// kit's install and every change of the stores (a switch, the first store, a
// new store, the removal of every store). "Ulvo95.journal" in the
// installation folder names every file the change places (a new copy staged
// beside its place, or a file moved there by a rename), what stood there and
// where it is kept aside meanwhile, each by its name and by what it holds
// (ContentIdentity), never by device or inode, which a copy put back from a
// backup or a disk numbered anew changes; the folders it makes or removes,
// the files it removes, and the settings sections it changes, as they were
// and as they will be. The settings know the journal's digest before it is
// on disk. The new files are renamed in, what they replace kept aside; the
// sections are written last, with the digest of the committed journal, and
// only then does the journal say committed. Whenever a change stops, the
// next start of ulvo95, scambo or ulvopatch settles it: once committed and
// borne out by the files and the settings, what was kept aside goes;
// otherwise every file is put back and the sections as they were.
//
// A journal on disk is outside input. It is acted on only when the settings
// know its digest, every path it names is one its kind of change may touch
// (Rules), reached from the installation's folders with no link followed,
// and every file it would put back, remove or overwrite is, by what it
// holds, the one the change moved aside or placed; the state it declares is
// checked against the files and the settings it finds, and where they
// contradict a completion it is undone if the files allow, else refused. A
// file the change found, put back (or never moved) and written since, is
// still that file where the change's own stands elsewhere; a folder that
// holds files of the change and is not there (a disk not connected) refuses
// the journal; a file it removes once made goes only while it holds what the
// change found there. Refused, nothing is touched and the words say why.
#include "platform/error.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
class FileLock;
class HeldFolder;
class SettingsStore;
} // namespace platform

namespace ulvo::journal {

inline constexpr char kJournalName[] = "Ulvo95.journal";

// No change writes more: a journal beyond these is refused unread.
inline constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;
inline constexpr qsizetype kMaxTextBytes = 4096;
inline constexpr qsizetype kMaxEntries = 20000;

// One file a change places at destination.
struct JournalFile
{
    QString destination;
    QString staged;       // a new copy, written beside destination; empty for a move
    QString kept;         // where what stood at destination is moved aside; empty when nothing stood there
    QString placed;       // ContentIdentity of the file placed at destination
    QString keptIdentity; // EntryIdentity of what stood at destination when the change was planned
    QString copyOf = {};  // the file this one is a dated copy of (a kit's); empty otherwise
    QString from = {};    // a move: where the file placed at destination is renamed from
};

using Section = QMap<QString, QString>;

struct SectionChange
{
    Section before;
    Section after;
};

struct Journal
{
    QString change; // the kind of change, as its Rules name it
    QString token;  // in the names of the files it stages and keeps aside
    QString before; // what its words name as it was (a store, a release)
    QString after;  // and as the change leaves it
    bool committed = false;
    QList<JournalFile> files;
    QStringList madeFolders;    // undone: removed when left empty
    QStringList removedFolders; // completed: removed when left empty
    QStringList removed;        // completed: removed, each only while it holds what the change found
    // What each file of removed held when the change was planned
    // (EntryIdentity); a file holding anything else, or named by a journal
    // that records none, stays.
    QStringList removedIdentities;
    QMap<QString, SectionChange> sections;
};

// Another program changes the installation's files now: a program's start,
// a job or a change meeting it is busy, not failed.
class InstallationBusy : public ulvo::Error
{
public:
    using Error::Error;
};

// A journal that is not acted on: the words name it and say why.
class JournalRefused : public ulvo::Error
{
public:
    using Error::Error;
};

// What a kind of change may name in its journal, how its places are
// reached, and what the next start says once it settled one.
class Rules
{
public:
    struct Place
    {
        const platform::HeldFolder *folder = nullptr; // nullptr: the folder does not exist (yet)
        QString name;
    };

    virtual ~Rules() = default;

    // Whether a journal whose change is so named is one of these rules'.
    virtual bool owns(const QString &change) const = 0;
    // In the hidden names beside a file: ".name<mark><token>.new".
    virtual QString mark() const = 0;
    // The held folder of path and its plain name; throws Error naming path
    // when its folder is reached through a link or is no folder.
    virtual Place place(const QString &path) = 0;
    // The folder path itself held; nullptr while it does not exist.
    virtual const platform::HeldFolder *reach(const QString &folder) = 0;
    // Why the journal may not name path as a file it places or removes;
    // empty when it may. Judged on the text, which must be clean and absolute.
    virtual QString fileRefusal(const QString &path) const = 0;
    // The same for a folder the change makes or removes.
    virtual QString folderRefusal(const QString &path) const;
    // Why the journal may not name path as a file it removes once made;
    // empty when it may. fileRefusal by default.
    virtual QString removalRefusal(const QString &path) const;
    // Why the journal may not act on file, beyond what every journal is
    // checked for, as it is about to complete (completing) or undo it.
    virtual QString guard(const Journal &journal, const JournalFile &file, bool completing);
    // fsync of every folder held so far.
    virtual void sync() const = 0;
    // What the next start says of a journal it completed or undid.
    virtual QString settledText(const Journal &journal, bool completed) const = 0;
};

// The lock every change of the installation's files holds exclusive, on the
// installation folder itself (no lock file is left there); a program's start
// holds it shared until its databases are open. False, with why in
// lock.error(), while another holds one that excludes it.
bool TakeChangeLock(platform::FileLock &lock, const QString &installDir, bool exclusive = true);
// The exclusive lock, or InstallationBusy with the words that say so.
void TakeChangeLockOrBusy(platform::FileLock &lock, const QString &installDir);

QString JournalPath(const QString &installDir);
// A journal, or the next one not yet in place, stands in the installation
// folder at installDir: a change is pending there.
bool JournalLeft(const QString &installDir);
// The hidden name beside destination under which a change stages its new
// copy (tag "new") or keeps what it replaces (tag "old").
QString AsideName(const QString &destination, const QString &mark, const QString &token, const char *tag);

// A journal found on disk, as read.
struct Pending
{
    QByteArray bytes;
    Journal journal;
};

// The journal in the installation folder, read with no link followed and
// never beyond its bound, and parsed; nothing when there is none. Throws
// JournalRefused naming it and why when it cannot be read or is not a journal.
std::optional<Pending> ReadPending(const platform::HeldFolder &install);

// Settles pending with rules, under the change lock: checks it (nothing is
// touched when it is refused: throws JournalRefused), then completes or
// undoes it as the files and the settings bear out, and removes it.
// afterCheck runs between the check and the act (for the tests). Returns what
// was done, in the rules' words; throws Error naming what is left when part
// of it could not be done (the journal stays for the next start).
QString Settle(const platform::HeldFolder &install, const Pending &pending, Rules &rules,
               platform::SettingsStore &settings, const std::function<void()> &afterCheck = {});

// Completes journal, which the change that wrote it has just committed, as
// Settle would once it found the files and the settings bear it out: what it
// kept aside, staged or removes goes, then the journal. Throws Error naming
// what is left (the journal then stays for the next start).
void CompleteCommitted(const platform::HeldFolder &install, const Journal &journal, Rules &rules,
                       platform::SettingsStore &settings);

// Throws Error saying why journal could not be settled by rules as the files
// and the settings now stand; nothing is touched. A change checks its own
// journal so before its first write: the next start could settle it.
void CheckJournal(const Journal &journal, Rules &rules, const platform::SettingsStore &settings);

// Replaces the journal whole; the settings know it first, and the one it
// replaces until it is in place. With sectionsAfter, the journal's sections
// as it leaves them are written in the same write of the settings, and
// written() runs between that write and the journal's. On disk when it
// returns. Throws Error.
void WriteJournal(const platform::HeldFolder &install, const Journal &journal, platform::SettingsStore &settings,
                  bool sectionsAfter = false, const std::function<void()> &written = {});
// Removes the journal and the digest the settings know it by.
void RemoveJournal(const platform::HeldFolder &install, platform::SettingsStore &settings);
// The journal's text as written on disk.
QByteArray JournalText(const Journal &journal);

} // namespace ulvo::journal
