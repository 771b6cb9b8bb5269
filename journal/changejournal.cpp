#include "journal/changejournal.h"

#include "journal/fileidentity.h"
#include "platform/filelock.h"
#include "platform/heldfolder.h"
#include "platform/regularfile.h"
#include "platform/settingsstore.h"
#include "platform/systemerror.h"
#include "resources/strings/ids/journal.h"
#include "resources/strings/stringtable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace ulvo::journal {

namespace {

using namespace ulvo::strings::journal;

// The digests of the journals a change may leave: a section of their own,
// which putting a change's sections back leaves alone.
const QString kAnchorSection = QStringLiteral("Giornale");
const QString kAnchorKey = QStringLiteral("SHA256");
// The next journal is written under this name, then renamed over the journal.
const QString kNextSuffix = QStringLiteral(".new");
// What stands where a file should: a folder, a pipe, a file that cannot be read.
const QString kOther = QStringLiteral("<altro>");

QString text(int id)
{
    return LoadResString(id);
}

QString systemError(int code = errno)
{
    return platform::SystemError(code);
}

QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

bool isCleanAbsolute(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) && path.size() > 1 && QDir::cleanPath(path) == path;
}

QString nextName()
{
    return QString::fromLatin1(kJournalName) + kNextSuffix;
}

// --- the journal's text ------------------------------------------------------

QJsonObject toJson(const Section &values)
{
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Read as a change writes it, or not at all: a value of another kind is
// never taken for an empty one.
class Reader
{
public:
    explicit Reader(const QJsonObject &root)
        : m_root(root)
    {
    }

    QJsonValue value(const char *key) const { return m_root.value(QLatin1String(key)); }
    QString string(const char *key) const { return stringOf(value(key), QLatin1String(key)); }
    bool boolean(const char *key) const
    {
        const QJsonValue v = value(key);
        if (!v.isBool())
            throw notAJournal(QLatin1String(key));
        return v.toBool();
    }
    QStringList strings(const char *key) const
    {
        const QJsonValue v = value(key);
        if (!v.isArray())
            throw notAJournal(QLatin1String(key));
        QStringList list;
        for (const QJsonValue &item : v.toArray())
            list << stringOf(item, QLatin1String(key));
        return list;
    }
    Section section(const char *key) const
    {
        const QJsonValue v = value(key);
        if (!v.isObject())
            throw notAJournal(QLatin1String(key));
        Section values;
        const QJsonObject object = v.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            values.insert(it.key(), stringOf(it.value(), it.key()));
        return values;
    }
    QJsonObject object(const char *key) const
    {
        const QJsonValue v = value(key);
        if (!v.isObject())
            throw notAJournal(QLatin1String(key));
        return v.toObject();
    }

    static QString stringOf(const QJsonValue &v, const QString &key)
    {
        if (!v.isString())
            throw notAJournal(key);
        return v.toString();
    }
    static Error notAJournal(const QString &key) { return Error(text(kStrJournalForm).arg(key)); }

private:
    QJsonObject m_root;
};

Journal parseJournal(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw Error(text(kStrJournalForm).arg(error.errorString()));
    if (!document.isObject())
        throw Reader::notAJournal(QString());
    const Reader read(document.object());
    Journal journal;
    journal.change = read.string("change");
    journal.token = read.string("token");
    journal.before = read.string("before");
    journal.after = read.string("after");
    journal.committed = read.boolean("committed");
    const QJsonValue files = read.value("files");
    if (!files.isArray())
        throw Reader::notAJournal(QStringLiteral("files"));
    for (const QJsonValue &value : files.toArray()) {
        if (!value.isObject())
            throw Reader::notAJournal(QStringLiteral("files"));
        const Reader file(value.toObject());
        journal.files.append(JournalFile{file.string("destination"), file.string("staged"), file.string("kept"),
                                         file.string("placed"), file.string("keptIdentity"), file.string("copyOf"),
                                         file.string("from")});
    }
    journal.madeFolders = read.strings("madeFolders");
    journal.removedFolders = read.strings("removedFolders");
    journal.removed = read.strings("removed");
    // A journal written before removals were known by what they hold has
    // none: it removes nothing.
    if (!read.value("removedIdentities").isUndefined()) {
        journal.removedIdentities = read.strings("removedIdentities");
        if (journal.removedIdentities.size() != journal.removed.size())
            throw Reader::notAJournal(QStringLiteral("removedIdentities"));
    }
    const QJsonObject sections = read.object("sections");
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (!it.value().isObject())
            throw Reader::notAJournal(it.key());
        const Reader section(it.value().toObject());
        journal.sections.insert(it.key(), SectionChange{section.section("before"), section.section("after")});
    }
    return journal;
}

// Empty when every text of the journal stays within what a change writes;
// else why not. Checked before any of them reaches a message.
QString beyondBounds(const Journal &journal)
{
    QStringList texts{journal.change, journal.token, journal.before, journal.after};
    for (const JournalFile &file : journal.files)
        texts << file.destination << file.staged << file.kept << file.placed << file.keptIdentity << file.copyOf
              << file.from;
    texts << journal.madeFolders << journal.removedFolders << journal.removed << journal.removedIdentities;
    for (auto it = journal.sections.begin(); it != journal.sections.end(); ++it) {
        texts << it.key();
        for (const Section *values : {&it->before, &it->after})
            texts << values->keys() << values->values();
    }
    const auto tooLong = [](const QString &each) { return QFile::encodeName(each).size() > kMaxTextBytes; };
    if (texts.size() > kMaxEntries || std::any_of(texts.begin(), texts.end(), tooLong))
        return text(kStrJournalBeyond).arg(kMaxEntries).arg(kMaxTextBytes);
    return QString();
}

// --- the settings ------------------------------------------------------------

QStringList anchors(const platform::SettingsStore &settings)
{
    return settings.value(kAnchorSection, kAnchorKey).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

Section readSection(const platform::SettingsStore &settings, const QString &name)
{
    Section values;
    for (const QString &key : settings.keys(name))
        values.insert(key, settings.value(name, key));
    return values;
}

void syncFolderOf(const QString &file)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The digests of the journals that may stand on disk and, when given, the
// sections, in one write of the settings: on disk, folder included, when it
// returns.
void writeSettings(platform::SettingsStore &settings, const QStringList &digests,
                   const QMap<QString, Section> &sections = {})
{
    QMap<QString, Section> all = sections;
    all.insert(kAnchorSection, digests.isEmpty() ? Section() : Section{{kAnchorKey, digests.join(QLatin1Char(' '))}});
    settings.replaceSections(all);
    if (!settings.sync())
        throw Error(text(kStrSettingsNotWritten).arg(settings.filePath(), settings.error()));
    syncFolderOf(settings.filePath());
}

// --- what stands where -------------------------------------------------------

// A folder the change makes may not be there yet, and one it removes may be
// gone already; any other holds files of the change.
bool mayBeMissing(const Journal &journal, const QString &folder)
{
    const auto within = [&folder](const QString &made) {
        return folder == made || folder.startsWith(made + QLatin1Char('/'));
    };
    return std::any_of(journal.madeFolders.begin(), journal.madeFolders.end(), within)
        || std::any_of(journal.removedFolders.begin(), journal.removedFolders.end(), within);
}

// What every path the journal names holds now, by EntryIdentity ("" for
// nothing, kOther for what is no file), read once through the rules' folders.
class View
{
public:
    View(const Journal &journal, Rules &rules)
    {
        const auto look = [&](const QString &path) {
            if (path.isEmpty() || m_ids.contains(path))
                return;
            const Rules::Place place = rules.place(path);
            if (!place.folder) {
                m_ids.insert(path, QString());
                if (m_missing.isEmpty() && !mayBeMissing(journal, folderOf(path)))
                    m_missing = folderOf(path);
                return;
            }
            m_ids.insert(path, EntryIdentity(*place.folder, place.name).value_or(kOther));
        };
        for (const JournalFile &file : journal.files) {
            for (const QString *path : {&file.destination, &file.staged, &file.kept, &file.from})
                look(*path);
        }
    }

    QString at(const QString &path) const { return m_ids.value(path); }
    bool there(const QString &path) const { return !path.isEmpty() && !at(path).isEmpty(); }
    void set(const QString &path, const QString &identity) { m_ids.insert(path, identity); }
    // A folder holding files of the change that is not there (a disk not
    // connected): nothing of it can be told; empty when every one is there.
    const QString &missing() const { return m_missing; }

private:
    QMap<QString, QString> m_ids;
    QString m_missing;
};

bool isMove(const JournalFile &file)
{
    return !file.from.isEmpty();
}

// The new file of the i-th file of journal stands at its place, as its undo
// finds it in view. A file's bytes alone do not say so: two stores' files,
// a copy and the file it replaces, may hold the same bytes.
bool newInPlace(const Journal &journal, qsizetype i, const View &view)
{
    const JournalFile &file = journal.files[i];
    if (file.placed.isEmpty() || view.at(file.destination) != file.placed)
        return false;
    // What stood there was moved aside first: a file with the new one's
    // bytes that was never moved aside is the old one.
    if (!file.keptIdentity.isEmpty() && !view.there(file.kept))
        return false;
    // A move left its place, and a place an earlier move of the change took
    // its file from was left by that file first.
    if (isMove(file) && view.there(file.from))
        return false;
    for (qsizetype j = 0; j < i; ++j) {
        const JournalFile &earlier = journal.files[j];
        if (earlier.from == file.destination && view.at(earlier.destination) != earlier.placed)
            return false;
    }
    return true;
}

// What the change found at the place of the i-th file of journal, when the
// file standing there now holds something else: the file it found there,
// put back by an undo (or never moved) and changed since, is taken for what
// it is where the change's own file for that place stands elsewhere and the
// found one nowhere else. Its identity as the change found it; nothing when
// the file cannot be placed so.
std::optional<QString> foundChanged(const Journal &journal, qsizetype i, const View &view)
{
    const JournalFile &file = journal.files[i];
    const QString now = view.at(file.destination);
    // A change said committed may have removed what it kept aside: the file
    // in its place could be its own.
    if (journal.committed || now.isEmpty() || now == kOther || now == file.placed)
        return std::nullopt;
    QString found = file.keptIdentity;
    // Nothing stood there but the file an earlier move of the change took away.
    for (qsizetype j = i - 1; j >= 0 && found.isEmpty(); --j) {
        const JournalFile &earlier = journal.files[j];
        if (earlier.from != file.destination)
            continue;
        if (view.at(earlier.destination) == earlier.placed)
            return std::nullopt;
        found = earlier.placed;
    }
    if (found.isEmpty())
        return std::nullopt;
    // The change's own file: back where its move took it from, or a copy
    // never renamed in (before it would be, the found file is moved aside).
    const bool ownElsewhere = isMove(file) ? view.at(file.from) == file.placed
                                           : view.there(file.staged) || !file.keptIdentity.isEmpty();
    if (!ownElsewhere)
        return std::nullopt;
    return found;
}

// What undoing a file does, one act each; nullptr: the walk only looks.
struct UndoActs
{
    std::function<void(const JournalFile &)> moveBack;     // destination renamed back to from
    std::function<void(const JournalFile &)> removePlaced; // the copy at destination removed
    std::function<void(const JournalFile &)> putBack;      // kept renamed back to destination
    std::function<void(const JournalFile &)> removeStaged;
};

// Walks the undo of journal, last file first, on view, changing view as the
// undo does (and doing it, with acts); empty when it can be done, else why not.
QString undoWalk(const Journal &journal, View &view, const UndoActs *acts = nullptr)
{
    for (qsizetype i = journal.files.size() - 1; i >= 0; --i) {
        const JournalFile &file = journal.files[i];
        if (newInPlace(journal, i, view)) {
            if (isMove(file))
                view.set(file.from, file.placed);
            view.set(file.destination, QString());
            if (acts)
                (isMove(file) ? acts->moveBack : acts->removePlaced)(file);
        }
        if (view.there(file.kept)) {
            if (view.there(file.destination))
                return text(kStrNotPlaced).arg(file.destination);
            view.set(file.destination, file.keptIdentity);
            view.set(file.kept, QString());
            if (acts)
                acts->putBack(file);
        } else {
            // Nothing was put aside: what the change found is still in place,
            // or the file an earlier move of the change has yet to take away.
            const QString now = view.at(file.destination);
            bool expected = now == file.keptIdentity;
            for (qsizetype j = 0; j < i && !expected; ++j)
                expected = journal.files[j].from == file.destination && now == journal.files[j].placed;
            // Work done in it since (a program that went on over the
            // pending change) does not make it another file.
            if (const std::optional<QString> found = expected ? std::nullopt : foundChanged(journal, i, view)) {
                view.set(file.destination, *found);
                expected = true;
            }
            if (!expected)
                return file.keptIdentity.isEmpty() ? text(kStrNotPlaced).arg(file.destination)
                                                   : text(kStrLost).arg(file.destination, file.kept);
        }
        if (isMove(file) && view.at(file.from) != file.placed)
            return text(kStrMovedLost).arg(file.from, file.destination);
        if (view.there(file.staged)) {
            view.set(file.staged, QString());
            if (acts)
                acts->removeStaged(file);
        }
    }
    return QString();
}

// Empty when the files bear out a committed change; else the first that does not.
QString completedOn(const Journal &journal, const View &view)
{
    for (qsizetype i = 0; i < journal.files.size(); ++i) {
        const JournalFile &file = journal.files[i];
        // A file still where a move took it from, unless a later file of the
        // change was placed there.
        const bool refilled = std::any_of(journal.files.begin() + i + 1, journal.files.end(),
                                          [&file](const JournalFile &later) { return later.destination == file.from; });
        if (isMove(file) && !refilled && view.at(file.from) == file.placed)
            return text(kStrNotMoved).arg(file.from, file.destination);
        if (!isMove(file) && view.there(file.staged))
            return text(kStrNotRenamedIn).arg(file.staged, file.destination);
        if (!view.there(file.destination))
            return text(kStrNothingThere).arg(file.destination);
        if (!file.keptIdentity.isEmpty() && !view.there(file.kept) && view.at(file.destination) == file.keptIdentity
            && file.keptIdentity != file.placed)
            return text(kStrStillBefore).arg(file.destination);
    }
    return QString();
}

// What every path of the journal says by its text alone, then each place
// reached with no link followed; throws Error why not.
void checkNames(const Journal &journal, Rules &rules)
{
    if (const QString why = beyondBounds(journal); !why.isEmpty())
        throw Error(why);
    static const QRegularExpression token(QStringLiteral("^[0-9a-z-]{1,64}$"));
    if (!token.match(journal.token).hasMatch())
        throw Reader::notAJournal(QStringLiteral("token"));
    const auto fileOk = [&rules](const QString &path) {
        QString why = rules.fileRefusal(path);
        if (why.isEmpty() && !isCleanAbsolute(path))
            why = text(kStrNotAFileOfAChange).arg(path);
        if (!why.isEmpty())
            throw Error(why);
    };
    QSet<QString> named;
    for (const JournalFile &file : journal.files) {
        fileOk(file.destination);
        if (named.contains(file.destination.toLower()))
            throw Error(text(kStrNamedTwice).arg(file.destination));
        named.insert(file.destination.toLower());
        if (isMove(file))
            fileOk(file.from);
        const QString staged = isMove(file) ? QString() : AsideName(file.destination, rules.mark(), journal.token, "new");
        if (file.staged != staged)
            throw Error(text(kStrNotAside).arg(file.staged, file.destination));
        if (!file.kept.isEmpty() && file.kept != AsideName(file.destination, rules.mark(), journal.token, "old"))
            throw Error(text(kStrNotAside).arg(file.kept, file.destination));
    }
    for (const QString &path : journal.removed) {
        fileOk(path);
        if (const QString why = rules.removalRefusal(path); !why.isEmpty())
            throw Error(why);
    }
    for (const QString &path : journal.madeFolders + journal.removedFolders) {
        const QString why = isCleanAbsolute(path) ? rules.folderRefusal(path) : text(kStrNotAFolderOfAChange).arg(path);
        if (!why.isEmpty())
            throw Error(why);
    }
    for (const QString &path : journal.removed + journal.removedFolders + journal.madeFolders)
        rules.place(path);
}

// What the settings hold of each section of the journal, against what it
// says they were and will be.
struct SectionsState
{
    QString notAfter;    // why they are not as the change leaves them; empty when they are
    QString neither;     // why they are neither as before nor as after; empty when either
};

SectionsState sectionsState(const Journal &journal, const platform::SettingsStore &settings)
{
    SectionsState state;
    for (auto it = journal.sections.begin(); it != journal.sections.end(); ++it) {
        const Section now = readSection(settings, it.key());
        if (now != it->after && state.notAfter.isEmpty())
            state.notAfter = text(kStrSettingsNotAfter).arg(settings.filePath(), it.key());
        if (now != it->after && now != it->before && state.neither.isEmpty())
            state.neither = text(kStrSettingsNeither).arg(settings.filePath(), it.key());
    }
    return state;
}

// The outcome the files and the settings bear out for journal, or why none.
struct Decision
{
    bool completing = false;
    bool claimNotBorne = false; // said committed, undone: the files or the settings did not bear it out
};

Decision decide(const Journal &journal, Rules &rules, const platform::SettingsStore &settings)
{
    checkNames(journal, rules);
    View view(journal, rules);
    if (!view.missing().isEmpty())
        throw Error(text(kStrFolderMissing).arg(view.missing()));
    for (const JournalFile &file : journal.files) {
        for (const QString *path : {&file.destination, &file.staged, &file.kept, &file.from}) {
            if (view.at(*path) == kOther)
                throw Error(text(kStrOther).arg(*path));
        }
        // Only the file moved aside is put back or removed.
        if (view.there(file.kept) && view.at(file.kept) != file.keptIdentity)
            throw Error(text(kStrKeptNotOurs).arg(file.kept, file.destination));
    }
    const SectionsState sections = sectionsState(journal, settings);
    QString claimWhy;
    if (journal.committed) {
        claimWhy = sections.notAfter.isEmpty() ? completedOn(journal, view) : sections.notAfter;
        if (claimWhy.isEmpty())
            return Decision{true, false};
    }
    View undone = view;
    QString why = undoWalk(journal, undone);
    if (why.isEmpty())
        why = sections.neither;
    if (!why.isEmpty())
        throw Error(journal.committed ? text(kStrClaimed).arg(claimWhy, why) : why);
    return Decision{false, journal.committed};
}

void removeIfThere(const Rules::Place &place, const QString &path, QStringList &left)
{
    if (place.folder && place.folder->entry(place.name).kind != platform::HeldFolder::Kind::Missing
        && !place.folder->remove(place.name))
        left << path;
}

bool removeFolder(const platform::HeldFolder &parent, const QString &name)
{
    return ::unlinkat(parent.descriptor(), QFile::encodeName(name).constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Every file as before the change and the sections as they were. Goes
// through every file even when one fails, then throws Error naming what is left.
void undo(const Journal &journal, Rules &rules, platform::SettingsStore &settings, const QString &journalPath)
{
    QStringList left;
    const auto rename = [&](const QString &from, const QString &to) {
        const Rules::Place source = rules.place(from);
        const Rules::Place target = rules.place(to);
        if (!source.folder || !target.folder || !source.folder->rename(source.name, *target.folder, target.name))
            left << text(kStrNotRestored).arg(to, from);
    };
    const auto remove = [&](const QString &path) { removeIfThere(rules.place(path), path, left); };
    const UndoActs acts{[&](const JournalFile &file) { rename(file.destination, file.from); },
                        [&](const JournalFile &file) { remove(file.destination); },
                        [&](const JournalFile &file) { rename(file.kept, file.destination); },
                        [&](const JournalFile &file) { remove(file.staged); }};
    View view(journal, rules);
    if (const QString why = undoWalk(journal, view, &acts); !why.isEmpty())
        left << why;
    rules.sync();
    // A folder the change made goes when nothing is left in it.
    for (auto it = journal.madeFolders.rbegin(); it != journal.madeFolders.rend(); ++it) {
        if (const platform::HeldFolder *parent = rules.reach(folderOf(*it)))
            removeFolder(*parent, nameOf(*it));
    }
    rules.sync();
    // Settings already as they were are not written again: a change whose
    // commit the disk refused undoes itself on a disk that is still full.
    QMap<QString, Section> before;
    bool asBefore = true;
    for (auto it = journal.sections.begin(); it != journal.sections.end(); ++it) {
        before.insert(it.key(), it->before);
        asBefore = asBefore && readSection(settings, it.key()) == it->before;
    }
    if (!asBefore) {
        settings.replaceSections(before);
        if (!settings.sync())
            left << settings.filePath() + QStringLiteral(": ") + settings.error();
    }
    if (!left.isEmpty())
        throw Error(text(kStrNotSettled).arg(journalPath, left.join(QStringLiteral("; "))));
}

// What a committed change leaves: what it kept aside or staged, and what it removes.
void complete(const Journal &journal, Rules &rules, const QString &journalPath)
{
    QStringList left;
    QStringList gone;
    for (const JournalFile &file : journal.files)
        gone << file.kept << file.staged;
    for (const QString &path : gone) {
        if (!path.isEmpty())
            removeIfThere(rules.place(path), path, left);
    }
    // A file is removed only while it holds what the change found there:
    // one put there or changed since is no file the change meant.
    for (qsizetype i = 0; i < journal.removed.size(); ++i) {
        const QString &path = journal.removed[i];
        const Rules::Place place = rules.place(path);
        if (!place.folder)
            continue;
        const std::optional<QString> now = EntryIdentity(*place.folder, place.name);
        if (now && now->isEmpty())
            continue;
        if (i < journal.removedIdentities.size() && now == journal.removedIdentities[i])
            removeIfThere(place, path, left);
        else
            qWarning("giornale: %s non si rimuove: non è il file che il cambio vi aveva trovato", qUtf8Printable(path));
    }
    // A folder that still holds something stays, as a removal leaves it.
    for (const QString &path : journal.removedFolders) {
        if (const platform::HeldFolder *parent = rules.reach(folderOf(path));
            parent && !removeFolder(*parent, nameOf(path)) && errno != ENOTEMPTY && errno != EEXIST)
            left << path;
    }
    rules.sync();
    if (!left.isEmpty())
        throw Error(text(kStrNotSettled).arg(journalPath, left.join(QStringLiteral("; "))));
}

} // namespace

QString Rules::folderRefusal(const QString &path) const
{
    return text(kStrNotAFolderOfAChange).arg(path);
}

QString Rules::removalRefusal(const QString &path) const
{
    return fileRefusal(path);
}

QString Rules::guard(const Journal &, const JournalFile &, bool)
{
    return QString();
}

bool TakeChangeLock(platform::FileLock &lock, const QString &installDir, bool exclusive)
{
    return lock.tryLock(QDir::cleanPath(installDir),
                        exclusive ? platform::FileLock::Mode::Exclusive : platform::FileLock::Mode::Shared);
}

void TakeChangeLockOrBusy(platform::FileLock &lock, const QString &installDir)
{
    if (!TakeChangeLock(lock, installDir))
        throw InstallationBusy(text(kStrChangeRunning).arg(QDir::cleanPath(installDir)),
                               QDir::cleanPath(installDir) + QStringLiteral(": ") + lock.error());
}

QString JournalPath(const QString &installDir)
{
    return QDir::cleanPath(installDir) + QLatin1Char('/') + QString::fromLatin1(kJournalName);
}

bool JournalLeft(const QString &installDir)
{
    if (installDir.trimmed().isEmpty())
        return false;
    const auto there = [&installDir](const QString &name) {
        const QFileInfo file(QDir(installDir).filePath(name));
        return file.exists() || file.isSymLink();
    };
    return there(QString::fromLatin1(kJournalName)) || there(nextName());
}

QString AsideName(const QString &destination, const QString &mark, const QString &token, const char *tag)
{
    return folderOf(destination) + QStringLiteral("/.") + nameOf(destination) + mark + token + QLatin1Char('.')
        + QLatin1String(tag);
}

QByteArray JournalText(const Journal &journal)
{
    QJsonArray files;
    for (const JournalFile &file : journal.files) {
        files.append(QJsonObject{{QStringLiteral("destination"), file.destination},
                                 {QStringLiteral("staged"), file.staged},
                                 {QStringLiteral("kept"), file.kept},
                                 {QStringLiteral("placed"), file.placed},
                                 {QStringLiteral("keptIdentity"), file.keptIdentity},
                                 {QStringLiteral("copyOf"), file.copyOf},
                                 {QStringLiteral("from"), file.from}});
    }
    QJsonObject sections;
    for (auto it = journal.sections.begin(); it != journal.sections.end(); ++it)
        sections.insert(it.key(), QJsonObject{{QStringLiteral("before"), toJson(it->before)},
                                              {QStringLiteral("after"), toJson(it->after)}});
    return QJsonDocument(QJsonObject{{QStringLiteral("change"), journal.change},
                                     {QStringLiteral("token"), journal.token},
                                     {QStringLiteral("before"), journal.before},
                                     {QStringLiteral("after"), journal.after},
                                     {QStringLiteral("committed"), journal.committed},
                                     {QStringLiteral("files"), files},
                                     {QStringLiteral("madeFolders"), QJsonArray::fromStringList(journal.madeFolders)},
                                     {QStringLiteral("removedFolders"), QJsonArray::fromStringList(journal.removedFolders)},
                                     {QStringLiteral("removed"), QJsonArray::fromStringList(journal.removed)},
                                     {QStringLiteral("removedIdentities"), QJsonArray::fromStringList(journal.removedIdentities)},
                                     {QStringLiteral("sections"), sections}})
        .toJson();
}

std::optional<Pending> ReadPending(const platform::HeldFolder &install)
{
    const QString name = QString::fromLatin1(kJournalName);
    const QString path = install.filePath(name);
    const auto refused = [&path](const QString &why) { return JournalRefused(text(kStrJournalRefused).arg(path, why)); };
    const platform::HeldFolder::Entry entry = install.entry(name);
    if (entry.kind == platform::HeldFolder::Kind::Missing)
        return std::nullopt;
    if (entry.kind != platform::HeldFolder::Kind::File)
        throw refused(text(kStrJournalNotAFile));
    if (entry.size > kMaxJournalBytes)
        throw refused(text(kStrJournalTooBig).arg(entry.size).arg(kMaxJournalBytes));
    QFile in;
    if (!install.openFile(in, name))
        throw refused(text(kStrJournalUnreadable).arg(systemError()));
    std::optional<QByteArray> bytes = platform::RegularFile::readRest(in, kMaxJournalBytes);
    if (!bytes)
        throw refused(text(kStrJournalUnreadable).arg(in.errorString()));
    try {
        Journal journal = parseJournal(*bytes);
        if (const QString why = beyondBounds(journal); !why.isEmpty())
            throw Error(why);
        return Pending{*bytes, std::move(journal)};
    } catch (const Error &e) {
        throw refused(e.message());
    }
}

void CheckJournal(const Journal &journal, Rules &rules, const platform::SettingsStore &settings)
{
    const Decision decision = decide(journal, rules, settings);
    for (const JournalFile &file : journal.files) {
        if (const QString why = rules.guard(journal, file, decision.completing); !why.isEmpty())
            throw Error(why);
    }
}

QString Settle(const platform::HeldFolder &install, const Pending &pending, Rules &rules,
               platform::SettingsStore &settings, const std::function<void()> &afterCheck)
{
    const QString path = install.filePath(QString::fromLatin1(kJournalName));
    const Journal &journal = pending.journal;
    Decision decision;
    try {
        decision = decide(journal, rules, settings);
        for (const JournalFile &file : journal.files) {
            if (const QString why = rules.guard(journal, file, decision.completing); !why.isEmpty())
                throw Error(why);
        }
        // Last, as the paths named above may be what the user must see: the
        // journal is one a change of this installation wrote.
        if (!anchors(settings).contains(digestOf(pending.bytes)))
            throw Error(text(kStrNotAnchored).arg(settings.filePath()));
    } catch (const Error &e) {
        throw JournalRefused(text(kStrJournalRefused).arg(path, e.message()));
    }
    if (afterCheck)
        afterCheck();
    if (decision.completing)
        complete(journal, rules, path);
    else
        undo(journal, rules, settings, path);
    RemoveJournal(install, settings);
    QString said = rules.settledText(journal, decision.completing);
    if (decision.claimNotBorne)
        said += QLatin1Char(' ') + text(kStrClaimNotBorne);
    return said;
}

void CompleteCommitted(const platform::HeldFolder &install, const Journal &journal, Rules &rules,
                       platform::SettingsStore &settings)
{
    complete(journal, rules, install.filePath(QString::fromLatin1(kJournalName)));
    RemoveJournal(install, settings);
}

void WriteJournal(const platform::HeldFolder &install, const Journal &journal, platform::SettingsStore &settings,
                  bool sectionsAfter, const std::function<void()> &written)
{
    const QString name = QString::fromLatin1(kJournalName);
    const QString path = install.filePath(name);
    const auto failed = [&path](const QString &why) { return Error(text(kStrJournalNotWritten).arg(path, why)); };
    if (const QString why = beyondBounds(journal); !why.isEmpty())
        throw failed(why);
    const QByteArray bytes = JournalText(journal);
    if (bytes.size() > kMaxJournalBytes)
        throw failed(text(kStrJournalTooBig).arg(bytes.size()).arg(kMaxJournalBytes));
    // The settings know the new journal before it is on disk, and the one it
    // replaces until then: whenever the change stops, the journal on disk is
    // one they name.
    QStringList digests;
    try {
        if (const std::optional<Pending> current = ReadPending(install); current) {
            if (anchors(settings).contains(digestOf(current->bytes)))
                digests << digestOf(current->bytes);
        }
    } catch (const Error &) {
        // A journal that cannot be read is no journal of this change.
    }
    const QString digest = digestOf(bytes);
    QMap<QString, Section> sections;
    if (sectionsAfter) {
        for (auto it = journal.sections.begin(); it != journal.sections.end(); ++it)
            sections.insert(it.key(), it->after);
    }
    writeSettings(settings, digests + QStringList{digest}, sections);
    if (written)
        written();

    // Written beside, synced and renamed over: a journal is read whole or not
    // at all. Neither name is ever written through a link.
    if (!install.remove(nextName()) && errno != ENOENT)
        throw failed(systemError());
    QFile out;
    // It names every file of the change: the owner's alone from its creation.
    if (!install.createFile(out, nextName(), 0600))
        throw failed(systemError());
    if (out.write(bytes) != bytes.size() || !out.flush() || ::fsync(out.handle()) != 0)
        throw failed(out.errorString());
    out.close();
    if (!install.rename(nextName(), install, name))
        throw failed(systemError());
    install.sync();
    // The journal it replaces stands no more.
    if (!digests.isEmpty())
        writeSettings(settings, {digest});
}

void RemoveJournal(const platform::HeldFolder &install, platform::SettingsStore &settings)
{
    // A next journal never put in place says nothing: it goes first.
    for (const QString &name : {nextName(), QString::fromLatin1(kJournalName)}) {
        if (!install.remove(name) && errno != ENOENT)
            throw Error(text(kStrJournalNotWritten).arg(install.filePath(name), systemError()));
    }
    install.sync();
    // No journal stands any more: the digests it was known by go too.
    try {
        writeSettings(settings, {});
    } catch (const Error &e) {
        qWarning("giornale: %s", qUtf8Printable(e.message()));
    }
}

} // namespace ulvo::journal
