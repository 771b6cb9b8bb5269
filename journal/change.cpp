/*
 * Collects a plan of file copies, moves, folders, removals and settings sections in one journal,
 * then carries it out so that an interrupted run can be settled from disk. Planning calls only
 * look at the disk and fill m_journal, with m_copies running parallel to its files. run() writes
 * the journal first, stages the copies, records their identities, renames files into place in
 * planned order, then commits. Until the commit, an Error leads to failed(), which works from the
 * journal on disk, not from m_journal.
 */
#include "journal/change.h"

#include "journal/fileidentity.h"
#include "platform/heldfolder.h"
#include "platform/settingsstore.h"
#include "platform/systemerror.h"
#include "resources/strings/ids/journal.h"
#include "resources/strings/stringtable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::journal {

namespace {

using namespace ulvo::strings::journal;

QString text(int id)
{
    return LoadResString(id);
}

QString systemError()
{
    return platform::SystemError(errno);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

Change::Change(Rules &rules, const platform::HeldFolder &install, platform::SettingsStore &settings,
               const QString &change, const QString &before, const QString &after)
    : m_rules(rules)
    , m_install(install)
    , m_settings(settings)
{
    m_journal.change = change;
    m_journal.before = before;
    m_journal.after = after;
    // Process id and random number in lower-case hex, the number padded to eight digits: id 4660
    // and 0xabc give "1234-00000abc". checkNames accepts only digits, lower-case letters and
    // hyphens here, 64 at most.
    m_journal.token = QStringLiteral("%1-%2")
                          .arg(QCoreApplication::applicationPid(), 0, 16)
                          .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

void Change::whatStands(JournalFile &file)
{
    // By the time this file is placed, an earlier move has emptied the destination, so kept and
    // keptIdentity stay empty although a file still stands there now.
    if (m_vacated.count(file.destination) != 0)
        return;
    const Rules::Place there = m_rules.place(file.destination);
    // No value means something that is not a file, which is refused; an empty one means nothing
    // stands there. A folder not there yet counts as nothing, as makeFolder may be about to make
    // it.
    const std::optional<QString> identity = there.folder ? EntryIdentity(*there.folder, there.name) : QString();
    if (!identity)
        throw Error(text(kStrOther).arg(file.destination));
    file.keptIdentity = *identity;
    // For /a/b with mark M and token T this is /a/.bMT.old: in the same folder as the destination,
    // and exactly the name checkNames works out again.
    if (!identity->isEmpty())
        file.kept = AsideName(file.destination, m_rules.mark(), m_journal.token, "old");
}

// Writes nothing yet: write is kept and called by run(), so whatever it captures must live until
// then.
void Change::copy(const QString &destination, const QString &source, const Writer &write, mode_t mode,
                  const QString &copyOf)
{
    JournalFile file;
    file.destination = destination;
    file.staged = AsideName(destination, m_rules.mark(), m_journal.token, "new");
    file.copyOf = copyOf;
    // Throws before either list has grown, so a refused file leaves the plan as it was.
    whatStands(file);
    m_journal.files.append(file);
    m_copies.push_back(Copy{write, source, mode});
}

// A move out of a place must be planned before the file that refills it: run() goes in this order
// and would otherwise find the new file at from.
void Change::move(const QString &from, const QString &destination)
{
    JournalFile file;
    file.destination = destination;
    file.from = from;
    const Rules::Place source = m_rules.place(from);
    // Known already at planning, unlike a copy's, which run() fills in once the copy is written.
    file.placed = source.folder ? ContentIdentity(*source.folder, source.name) : QString();
    if (file.placed.isEmpty())
        throw Error(text(kStrNotCopied).arg(from, destination, text(kStrNothingThere).arg(from)));
    whatStands(file);
    m_vacated.insert(from);
    m_vacated.erase(destination);
    m_journal.files.append(file);
    // Keeps m_copies in step with the journal's files, as run() reads both by the same index.
    m_copies.push_back(Copy{});
}

// Folders are made in the order given and removed in reverse by an undo, so a parent comes before
// what it contains.
void Change::makeFolder(const QString &path)
{
    m_journal.madeFolders << path;
}

void Change::remove(const QString &path)
{
    // Known by what it holds now: only that file goes once the change is made.
    const Rules::Place there = m_rules.place(path);
    m_journal.removed << path;
    // One identity for each path, or parseJournal refuses the journal. An empty one, for nothing
    // or no file there, matches no later file, so complete() leaves whatever appears there.
    m_journal.removedIdentities << (there.folder ? EntryIdentity(*there.folder, there.name).value_or(QString())
                                                : QString());
}

// Removed in the order given, and one still holding something is left: plan inner folders before
// outer ones.
void Change::removeFolder(const QString &path)
{
    m_journal.removedFolders << path;
}

// Both are whole sections, compared key by key: CheckJournal refuses the change if the settings
// hold neither.
void Change::setSection(const QString &name, const Section &before, const Section &after)
{
    m_journal.sections.insert(name, SectionChange{before, after});
}

void Change::failed(const Error &e)
{
    // Undone as the next start would undo it; what cannot be undone now
    // stays in the journal for that start.
    try {
        // Settle compares the digest of the bytes read with those in the settings. With no journal
        // on disk no file was touched yet, and only a half-written next journal and its digest
        // need clearing.
        if (const std::optional<Pending> pending = ReadPending(m_install))
            Settle(m_install, *pending, m_rules, m_settings);
        else
            RemoveJournal(m_install, m_settings);
    } catch (const Error &left) {
        qWarning("giornale: %s", qUtf8Printable(left.detail()));
        throw NotUndone(text(kStrNotUndone)
                            .arg(JournalPath(m_install.path()), m_settings.filePath(),
                                 e.message() + QLatin1Char('\n') + left.message()),
                        e.detail(), e.message(), left.message());
    }
}

void Change::run(const Hooks &hooks)
{
    Journal &journal = m_journal;
    // The change is one the next start would settle, whenever it stops.
    CheckJournal(journal, m_rules, m_settings);

    int copies = 0;
    int kept = 0;
    for (const JournalFile &file : journal.files) {
        copies += file.from.isEmpty() ? 1 : 0;
        kept += file.kept.isEmpty() ? 0 : 1;
    }
    // One copy replacing a file gives 5 + 1 + 1 + 1 = 8: seven calls of step, the last being the
    // clean-up after the commit.
    const int total = 5 + copies + kept + int(journal.files.size());
    int done = 0;
    const auto step = [&](const QString &what) {
        if (hooks.step)
            hooks.step(what);
        if (hooks.progress)
            hooks.progress(++done, total);
    };
    try {
        WriteJournal(m_install, journal, m_settings);
        step(QStringLiteral("giornale scritto"));
        for (const QString &folder : journal.madeFolders) {
            const platform::HeldFolder *parent = m_rules.reach(folderOf(folder));
            if (!parent || ::mkdirat(parent->descriptor(), QFile::encodeName(nameOf(folder)).constData(), 0755) != 0)
                throw Error(text(kStrFolderNotMade).arg(folder, systemError()));
            parent->sync();
        }
        // Every new copy beside its place, and what it is, before any is renamed.
        for (qsizetype i = 0; i < journal.files.size(); ++i) {
            JournalFile &file = journal.files[i];
            const Copy &copy = m_copies[std::size_t(i)];
            if (!file.from.isEmpty())
                continue;
            const Rules::Place staged = m_rules.place(file.staged);
            QFile out;
            if (!staged.folder || !staged.folder->createFile(out, staged.name, 0600))
                throw Error(text(kStrNotCopied).arg(copy.source, file.destination, systemError()));
            copy.write(out);
            // The buffer is flushed first, as fsync sees only what the kernel has. The mode is
            // widened from 0600 only once the content is whole, and the mask drops file type bits:
            // 0100755 becomes 0755.
            if (!out.flush() || ::fchmod(out.handle(), copy.mode & 07777) != 0 || ::fsync(out.handle()) != 0)
                throw Error(text(kStrNotCopied).arg(copy.source, file.destination, systemError()));
            out.close();
            file.placed = ContentIdentity(*staged.folder, staged.name);
            step(QStringLiteral("copiato ") + file.staged);
        }
        if (hooks.staged)
            hooks.staged(journal);
        // Until placed is on disk, newInPlace cannot recognise a renamed copy as the change's own,
        // so no rename may come before this write.
        WriteJournal(m_install, journal, m_settings);
        step(QStringLiteral("copie registrate"));
        std::set<QString> vacated;
        for (const JournalFile &file : journal.files) {
            const Rules::Place destination = m_rules.place(file.destination);
            // What the journal recorded is what is moved aside, or what an
            // earlier move took away: nothing written meanwhile is lost.
            const QString expected = vacated.count(file.destination) != 0 ? QString() : file.keptIdentity;
            if (EntryIdentity(*destination.folder, destination.name) != expected)
                throw Error(text(kStrChangedMeanwhile).arg(file.destination));
            const Rules::Place source = m_rules.place(file.from.isEmpty() ? file.staged : file.from);
            if (!file.from.isEmpty() && ContentIdentity(*source.folder, source.name) != file.placed)
                throw Error(text(kStrChangedMeanwhile).arg(file.from));
            // Aside first, then in: newInPlace takes a file with the new bytes but no kept file
            // beside it for the old one.
            if (!file.kept.isEmpty()) {
                const Rules::Place aside = m_rules.place(file.kept);
                if (!destination.folder->rename(destination.name, *aside.folder, aside.name))
                    throw Error(text(kStrNotRenamed).arg(file.destination, file.kept, systemError()));
                step(QStringLiteral("messo da parte ") + file.destination);
            }
            if (!source.folder->rename(source.name, *destination.folder, destination.name))
                throw Error(text(kStrNotRenamed)
                                .arg(file.from.isEmpty() ? file.staged : file.from, file.destination, systemError()));
            // Follows the renames as m_vacated followed the plan. A copy adds an empty path, which
            // is never a destination.
            vacated.insert(file.from);
            vacated.erase(file.destination);
            step(QStringLiteral("sostituito ") + file.destination);
        }
        m_rules.sync();
        if (hooks.beforeCommit)
            hooks.beforeCommit();
        // The sections and the committed journal's digest in one write of the
        // settings, then the committed journal: from there the change is made.
        journal.committed = true;
        // Stopped between the two writes, the journal on disk is still the uncommitted one, its
        // digest still listed, so the next start puts the sections back.
        WriteJournal(m_install, journal, m_settings, true, [&] { step(QStringLiteral("impostazioni scritte")); });
        step(QStringLiteral("cambio confermato"));
    } catch (const Error &e) {
        journal.committed = false;
        failed(e);
        throw;
    }
    // What is left to remove, a failure leaves to the next start.
    try {
        // Removes the journal only after everything else went; until then it stays, marked
        // committed, and the next start can finish from it.
        CompleteCommitted(m_install, journal, m_rules, m_settings);
        if (hooks.progress)
            hooks.progress(total, total);
    } catch (const Error &e) {
        qWarning("giornale: %s", qUtf8Printable(e.detail()));
    }
}

} // namespace ulvo::journal
