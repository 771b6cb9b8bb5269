#pragma once
// One change of several of the installation's files, made through the
// journal (changejournal.h): planned file by file, checked as the next start
// would check its journal before anything is written, then made whole or,
// on any failure, undone as that start would undo it. The caller holds the
// change lock (TakeChangeLockOrBusy) and has settled any journal left before.
//
// A file is placed at its destination either as a new copy, written beside
// it and renamed in, or by renaming a file of the same file system to it,
// which costs the same whatever the file holds. What stood there is kept
// aside under a hidden name until the change is made.
#include "journal/changejournal.h"

#include <QString>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <sys/types.h>

class QFile;

namespace ulvo::journal {

// A change that failed and could not be undone at once (a full disk refuses
// the settings as they were): its journal, and the digest the settings keep
// of it, stay for the next start, which completes or undoes it.
class NotUndone : public ulvo::Error
{
public:
    NotUndone(const QString &message, const QString &detail, QString cause, QString left)
        : Error(message, detail)
        , m_cause(std::move(cause))
        , m_left(std::move(left))
    {
    }

    // Why the change failed, and why it could not be undone.
    const QString &cause() const { return m_cause; }
    const QString &left() const { return m_left; }

private:
    QString m_cause;
    QString m_left;
};

class Change
{
public:
    // On the installation whose folder install holds, through rules; change,
    // before and after as the journal names them.
    Change(Rules &rules, const platform::HeldFolder &install, platform::SettingsStore &settings, const QString &change,
           const QString &before, const QString &after);

    // Writes a new file's whole content into out, a new file open for
    // writing; throws Error.
    using Writer = std::function<void(QFile &out)>;
    // A new copy at destination, written by write and given mode once whole.
    // source names where it comes from in messages; copyOf marks a dated
    // copy (a kit's). Throws Error when something other than a file or a
    // link stands at destination.
    void copy(const QString &destination, const QString &source, const Writer &write, mode_t mode,
              const QString &copyOf = QString());
    // The file at from renamed to destination, of the same file system.
    // Throws Error when no regular file stands at from.
    void move(const QString &from, const QString &destination);
    // A folder made before any file is placed; undone, removed when empty.
    void makeFolder(const QString &path);
    // Once the change is made: a file removed, while it holds what it holds
    // now; a folder removed when empty.
    void remove(const QString &path);
    void removeFolder(const QString &path);
    // A section of the settings as the change leaves it.
    void setSection(const QString &name, const Section &before, const Section &after);

    const Journal &journal() const { return m_journal; }

    struct Hooks
    {
        // After each step of the run, named ("sostituito /path/file").
        std::function<void(const QString &done)> step;
        // How far the run got, in steps.
        std::function<void(int done, int total)> progress;
        // Every copy staged, before the journal records what each is.
        std::function<void(Journal &journal)> staged;
        // Every file in place, before the change is committed; a throw undoes it.
        std::function<void()> beforeCommit;
    };

    // Makes the change. Throws Error, every file and the settings as they
    // were, or NotUndone. Once committed, what is left to remove a failure
    // leaves to the next start.
    void run(const Hooks &hooks = {});

private:
    struct Copy
    {
        Writer write;
        QString source;
        mode_t mode = 0600;
    };

    // What stands at destination once the files planned before it are
    // placed; sets kept and keptIdentity of file.
    void whatStands(JournalFile &file);
    void failed(const Error &e);

    Rules &m_rules;
    const platform::HeldFolder &m_install;
    platform::SettingsStore &m_settings;
    Journal m_journal;
    std::vector<Copy> m_copies;  // one a file of the journal, empty for a move
    std::set<QString> m_vacated; // taken away by a move planned earlier
};

} // namespace ulvo::journal
