#include "lotrix/storechange.h"

#include "lotrix/environment.h"
#include "lotrix/error.h"
#include "platform/filelock.h"
#include "platform/heldfolder.h"
#include "platform/regularfile.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/multistore.h"
#include "resources/strings/stringtable.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lotrix {

namespace {

using namespace ulvo::strings::multistore;
using Kind = StoreChange::Kind;

const QString kSection = QStringLiteral("MultiStore");
const QString kJournalName = QStringLiteral("MultiStore.journal");
// The next journal is written under this name, then renamed over the journal.
const QString kNextJournalName = kJournalName + QStringLiteral(".new");
// The digests of the journals a change may leave: a section of their own,
// which putting the stores' section back leaves alone.
const QString kAnchorSection = QStringLiteral("MultiStoreGiornale");
const QString kAnchorKey = QStringLiteral("SHA256");
const QString kAsideMark = QStringLiteral(".esercente-");

// No change writes more: a journal beyond these is refused unread.
constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;
constexpr qsizetype kMaxTextBytes = 4096;
constexpr qsizetype kMaxEntries = 20000;

// The kinds as the journal names them, in the order of Kind.
const QStringList kKindNames = {QStringLiteral("salvataggio"), QStringLiteral("cambio"), QStringLiteral("attivazione"),
                                QStringLiteral("nuovo"), QStringLiteral("eliminazione")};

QString systemError(int code = errno)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString text(int id)
{
    return ulvo::LoadResString(id);
}

// One file the change copies: staged beside its destination, then renamed
// onto it, what stood there kept aside until the change is committed.
struct JournalFile
{
    QString destination;
    QString staged;
    QString kept;       // empty when nothing stood at destination
    QString keptFile;   // FileIdentity of what stood at destination
    QString placedFile; // FileIdentity of the staged copy, once written
};

struct Journal
{
    Kind kind = Kind::Save;
    QString token;
    QString before; // the store in use before the change, by name
    QString after;  // and once it is made
    QList<JournalFile> files;
    QStringList madeFolders;    // undone: removed when left empty
    QStringList removedFolders; // committed: removed, with the files of removed
    QStringList removed;
    StoreSettings settingsBefore;
    StoreSettings settingsAfter;
    bool committed = false;
};

bool isControlFile(const QString &name)
{
    return std::any_of(StoreControlFiles().begin(), StoreControlFiles().end(),
                       [&name](const QString &file) { return name.compare(file, Qt::CaseInsensitive) == 0; });
}

bool isCleanAbsolute(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) && QDir::cleanPath(path) == path && path.size() > 1;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString asideName(const QString &destination, const QString &token, const char *tag)
{
    return folderOf(destination) + QStringLiteral("/.") + nameOf(destination) + kAsideMark + token + QLatin1Char('.')
        + QLatin1String(tag);
}

// A regular file of folder reached with no link, as the file system knows
// it: its device and inode, which a rename keeps and no other file shares,
// its size and the time its content last changed; empty for anything else.
QString fileIdentity(const platform::HeldFolder &folder, const QString &name)
{
    struct stat st = {};
    if (!folder.isValid() || !platform::HeldFolder::isPlainName(name)
        || ::fstatat(folder.descriptor(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(st.st_mode))
        return QString();
    return QStringLiteral("%1 %2 %3 %4.%5")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec));
}

QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The folders a change may touch, from the settings in force, each held by
// its descriptor from the first time it is reached: the data database's
// folder and the driver folder, the stores' base folder (the installation
// folder's path followed by ".MultiStore") and the stores' folders directly
// in it. A folder inside the installation folder is reached from it and a
// store's folder from the base folder, with no link followed; the others by
// their paths in the settings.
class Places
{
public:
    explicit Places(const platform::SettingsStore &settings)
        : installDir(QDir::cleanPath(Environment::requiredPath(settings, QStringLiteral("Ulvo95D"))))
        , dataPath(QDir::cleanPath(Environment::requiredPath(settings, QStringLiteral("DBDati"))))
        , driverDir(QDir::cleanPath(Environment::requiredPath(settings, QStringLiteral("Rq740DriverD"))))
        // The text as the settings hold it: "C:\Prog\" gives "C:/Prog/.MultiStore".
        , base(QDir::cleanPath(Environment::requiredPath(settings, QStringLiteral("Ulvo95D"))
                               + QStringLiteral(".MultiStore")))
    {
    }

    const QString installDir;
    const QString dataPath;
    const QString driverDir;
    const QString base;

    struct Place
    {
        const platform::HeldFolder *folder = nullptr; // nullptr: the folder does not exist (yet)
        QString name;

        bool exists() const { return folder && folder->entry(name).kind != platform::HeldFolder::Kind::Missing; }
        QString identity() const { return folder ? fileIdentity(*folder, name) : QString(); }
    };

    bool isStoreFolder(const QString &path) const
    {
        return folderOf(path) == base && platform::HeldFolder::isPlainName(nameOf(path));
    }
    // A store's file at path: the data database or a driver file of the
    // store in use, or one of the files of a store's folder.
    bool isStoreFile(const QString &path) const
    {
        const QString folder = folderOf(path);
        const QString name = nameOf(path);
        if (path == dataPath)
            return true;
        if (folder == driverDir)
            return isControlFile(name);
        return isStoreFolder(folder)
            && (name.compare(StoreDatabaseName(), Qt::CaseInsensitive) == 0 || isControlFile(name));
    }

    // The held folder of path, a file (or folder) directly in one of the
    // folders above; throws Error naming path when it is reached through a
    // link or is no folder.
    Place place(const QString &path) { return Place{reach(folderOf(path)), nameOf(path)}; }

    // Folder path itself, nullptr when it does not exist.
    const platform::HeldFolder *reach(const QString &path)
    {
        if (const auto found = m_held.find(path); found != m_held.end())
            return &found->second;
        platform::HeldFolder held;
        if (isStoreFolder(path)) {
            const platform::HeldFolder *stores = reach(base);
            if (!stores)
                return nullptr;
            held = stores->below(nameOf(path));
        } else if (path.startsWith(installDir + QLatin1Char('/'))) {
            const platform::HeldFolder *install = reach(installDir);
            if (!install)
                return nullptr;
            held = install->below(path.mid(installDir.size() + 1));
        } else {
            held = platform::HeldFolder::open(path);
        }
        if (!held.isValid()) {
            if (held.errorCode() == ENOENT)
                return nullptr;
            throw Error(text(kStrUnreachable).arg(path, systemError(held.errorCode())));
        }
        return &m_held.emplace(path, std::move(held)).first->second;
    }

    void sync() const
    {
        for (const auto &[path, folder] : m_held)
            folder.sync();
    }

private:
    std::map<QString, platform::HeldFolder> m_held;
};

QJsonObject toJson(const StoreSettings &values)
{
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QByteArray journalText(const Journal &journal)
{
    QJsonArray files;
    for (const JournalFile &file : journal.files) {
        files.append(QJsonObject{{QStringLiteral("destination"), file.destination},
                                 {QStringLiteral("staged"), file.staged},
                                 {QStringLiteral("kept"), file.kept},
                                 {QStringLiteral("keptFile"), file.keptFile},
                                 {QStringLiteral("placedFile"), file.placedFile}});
    }
    return QJsonDocument(
               QJsonObject{{QStringLiteral("change"), kKindNames.at(int(journal.kind))},
                           {QStringLiteral("token"), journal.token},
                           {QStringLiteral("before"), journal.before},
                           {QStringLiteral("after"), journal.after},
                           {QStringLiteral("committed"), journal.committed},
                           {QStringLiteral("files"), files},
                           {QStringLiteral("madeFolders"), QJsonArray::fromStringList(journal.madeFolders)},
                           {QStringLiteral("removedFolders"), QJsonArray::fromStringList(journal.removedFolders)},
                           {QStringLiteral("removed"), QJsonArray::fromStringList(journal.removed)},
                           {QStringLiteral("settingsBefore"), toJson(journal.settingsBefore)},
                           {QStringLiteral("settingsAfter"), toJson(journal.settingsAfter)}})
        .toJson();
}

// Read as a change writes it, or not at all: a value of another kind is
// never taken for an empty one.
class JournalReader
{
public:
    explicit JournalReader(const QJsonObject &root)
        : m_root(root)
    {
    }

    QJsonValue value(const QString &key) const { return m_root.value(key); }
    QString string(const QString &key) const { return stringOf(value(key), key); }
    bool boolean(const QString &key) const
    {
        const QJsonValue v = value(key);
        if (!v.isBool())
            throw notAJournal(key);
        return v.toBool();
    }
    QStringList strings(const QString &key) const
    {
        const QJsonValue v = value(key);
        if (!v.isArray())
            throw notAJournal(key);
        QStringList list;
        for (const QJsonValue &item : v.toArray())
            list << stringOf(item, key);
        return list;
    }
    StoreSettings settings(const QString &key) const
    {
        const QJsonValue v = value(key);
        if (!v.isObject())
            throw notAJournal(key);
        StoreSettings values;
        const QJsonObject object = v.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            values.insert(it.key(), stringOf(it.value(), key));
        return values;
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
        throw JournalReader::notAJournal(QString());
    const JournalReader read(document.object());
    Journal journal;
    const qsizetype kind = kKindNames.indexOf(read.string(QStringLiteral("change")));
    if (kind < 0)
        throw JournalReader::notAJournal(QStringLiteral("change"));
    journal.kind = Kind(kind);
    journal.token = read.string(QStringLiteral("token"));
    journal.before = read.string(QStringLiteral("before"));
    journal.after = read.string(QStringLiteral("after"));
    journal.committed = read.boolean(QStringLiteral("committed"));
    const QJsonValue files = read.value(QStringLiteral("files"));
    if (!files.isArray())
        throw JournalReader::notAJournal(QStringLiteral("files"));
    for (const QJsonValue &value : files.toArray()) {
        if (!value.isObject())
            throw JournalReader::notAJournal(QStringLiteral("files"));
        const JournalReader file(value.toObject());
        journal.files.append(JournalFile{file.string(QStringLiteral("destination")), file.string(QStringLiteral("staged")),
                                         file.string(QStringLiteral("kept")), file.string(QStringLiteral("keptFile")),
                                         file.string(QStringLiteral("placedFile"))});
    }
    journal.madeFolders = read.strings(QStringLiteral("madeFolders"));
    journal.removedFolders = read.strings(QStringLiteral("removedFolders"));
    journal.removed = read.strings(QStringLiteral("removed"));
    journal.settingsBefore = read.settings(QStringLiteral("settingsBefore"));
    journal.settingsAfter = read.settings(QStringLiteral("settingsAfter"));
    return journal;
}

// Empty when every text of the journal stays within what a change writes;
// else why not. Checked before any of them reaches a message.
QString beyondBounds(const Journal &journal)
{
    QStringList texts{journal.token, journal.before, journal.after};
    for (const JournalFile &file : journal.files)
        texts << file.destination << file.staged << file.kept << file.keptFile << file.placedFile;
    texts << journal.madeFolders << journal.removedFolders << journal.removed;
    for (const StoreSettings *values : {&journal.settingsBefore, &journal.settingsAfter}) {
        texts << values->keys();
        texts << values->values();
    }
    const auto tooLong = [](const QString &each) { return QFile::encodeName(each).size() > kMaxTextBytes; };
    if (texts.size() > kMaxEntries || std::any_of(texts.begin(), texts.end(), tooLong))
        return text(kStrJournalBeyond).arg(kMaxEntries).arg(kMaxTextBytes);
    return QString();
}

// Throws Error saying why journal may not be acted on; nothing is touched.
void checkJournal(const Journal &journal, Places &places)
{
    if (const QString why = beyondBounds(journal); !why.isEmpty())
        throw Error(why);
    static const QRegularExpression token(QStringLiteral("^[0-9a-f-]{1,64}$"));
    if (!token.match(journal.token).hasMatch())
        throw JournalReader::notAJournal(QStringLiteral("token"));
    // First what the text says, then, each place reached with no link
    // followed, what stands there.
    QSet<QString> named;
    for (const JournalFile &file : journal.files) {
        if (!isCleanAbsolute(file.destination) || !places.isStoreFile(file.destination))
            throw Error(text(kStrNotAStoreFile).arg(file.destination));
        if (named.contains(file.destination.toLower()))
            throw Error(text(kStrNamedTwice).arg(file.destination));
        named.insert(file.destination.toLower());
        if (file.staged != asideName(file.destination, journal.token, "new"))
            throw Error(text(kStrNotAside).arg(file.staged, file.destination));
        if (!file.kept.isEmpty() && file.kept != asideName(file.destination, journal.token, "old"))
            throw Error(text(kStrNotAside).arg(file.kept, file.destination));
    }
    for (const QString &path : journal.removed) {
        if (!isCleanAbsolute(path) || !places.isStoreFolder(folderOf(path)))
            throw Error(text(kStrNotAStoreFile).arg(path));
    }
    for (const QString &path : journal.madeFolders + journal.removedFolders) {
        if (!isCleanAbsolute(path) || (path != places.base && !places.isStoreFolder(path)))
            throw Error(text(kStrNotAStoreFolder).arg(path));
    }

    for (const QString &path : journal.removed + journal.removedFolders + journal.madeFolders)
        places.place(path);
    for (const JournalFile &file : journal.files) {
        const Places::Place destination = places.place(file.destination);
        places.place(file.staged);
        const bool keptThere = !file.kept.isEmpty() && places.place(file.kept).exists();
        // Only the file moved aside is put back or removed.
        if (keptThere && (file.keptFile.isEmpty() || places.place(file.kept).identity() != file.keptFile))
            throw Error(text(kStrKeptNotOurs).arg(file.kept, file.destination));
        if (journal.committed)
            continue;
        // Undone, what stands at the destination goes only when it is the
        // copy the change made; never moved aside, it must be the file that
        // stood there.
        const bool ours = !file.placedFile.isEmpty() && destination.identity() == file.placedFile;
        if (keptThere || file.keptFile.isEmpty()) {
            if (destination.exists() && !ours)
                throw Error(text(kStrNotPlaced).arg(file.destination));
        } else if (destination.identity() != file.keptFile) {
            throw Error(text(kStrLost).arg(file.destination, file.kept));
        }
    }
}

QStringList anchors(const platform::SettingsStore &settings)
{
    return settings.value(kAnchorSection, kAnchorKey).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Writes the settings with the digests of the journals that may stand on
// disk and, when given, the stores' section, in one write: on disk, settings
// folder included (as every settings write is), when it returns.
void syncWithAnchors(platform::SettingsStore &settings, const QStringList &digests,
                     const StoreSettings *section = nullptr)
{
    QMap<QString, StoreSettings> sections;
    sections.insert(kAnchorSection, digests.isEmpty() ? StoreSettings()
                                                      : StoreSettings{{kAnchorKey, digests.join(QLatin1Char(' '))}});
    if (section)
        sections.insert(kSection, *section);
    settings.replaceSections(sections);
    Environment::sync(settings);
}

StoreSettings readSection(const platform::SettingsStore &settings)
{
    StoreSettings values;
    for (const QString &key : settings.keys(kSection))
        values.insert(key, settings.value(kSection, key));
    return values;
}

// The journal's bytes, read through the installation folder with no link
// followed and never beyond the bound; nothing when there is none.
std::optional<QByteArray> readJournal(const platform::HeldFolder &install)
{
    const platform::HeldFolder::Entry entry = install.entry(kJournalName);
    if (entry.kind == platform::HeldFolder::Kind::Missing)
        return std::nullopt;
    if (entry.kind != platform::HeldFolder::Kind::File)
        throw Error(text(kStrJournalNotAFile));
    if (entry.size > kMaxJournalBytes)
        throw Error(text(kStrJournalTooBig).arg(kMaxJournalBytes));
    QFile in;
    if (!install.openFile(in, kJournalName))
        throw Error(text(kStrJournalUnreadable).arg(systemError()));
    std::optional<QByteArray> bytes = platform::RegularFile::readRest(in, kMaxJournalBytes);
    if (!bytes)
        throw Error(text(kStrJournalUnreadable).arg(in.errorString()));
    return bytes;
}

// Replaces the journal whole; the settings know it first (in the same write
// as section, when given), and the one it replaces until it is in place. On
// disk when it returns.
void writeJournal(const platform::HeldFolder &install, const Journal &journal, platform::SettingsStore &settings,
                  const StoreSettings *section = nullptr)
{
    const QString path = install.filePath(kJournalName);
    const auto failed = [&path](const QString &why) { return Error(text(kStrJournalNotWritten).arg(path, why)); };
    const QByteArray bytes = journalText(journal);
    QStringList digests;
    try {
        if (const std::optional<QByteArray> current = readJournal(install); current) {
            if (anchors(settings).contains(digestOf(*current)))
                digests << digestOf(*current);
        }
    } catch (const Error &) {
        // A journal that cannot be read is no journal of this change.
    }
    const QString digest = digestOf(bytes);
    syncWithAnchors(settings, digests + QStringList{digest}, section);

    const QString next = kNextJournalName;
    if (!install.remove(next) && errno != ENOENT)
        throw failed(systemError());
    QFile out;
    if (!install.createFile(out, next, 0600))
        throw failed(systemError());
    if (out.write(bytes) != bytes.size() || !out.flush() || ::fsync(out.handle()) != 0)
        throw failed(out.errorString());
    out.close();
    if (!install.rename(next, install, kJournalName))
        throw failed(systemError());
    install.sync();
}

void removeJournal(const platform::HeldFolder &install, platform::SettingsStore &settings)
{
    // A next journal never put in place says nothing: it goes first.
    for (const QString &name : {kNextJournalName, kJournalName}) {
        if (!install.remove(name) && errno != ENOENT)
            throw Error(text(kStrJournalNotWritten).arg(install.filePath(name), systemError()));
    }
    install.sync();
    // No journal stands any more: the digests it was known by go too.
    try {
        syncWithAnchors(settings, {});
    } catch (const Error &e) {
        qWarning("lotrix: %s", qUtf8Printable(e.message()));
    }
}

bool removeFolder(const platform::HeldFolder &parent, const QString &name)
{
    return ::unlinkat(parent.descriptor(), QFile::encodeName(name).constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Every file as before the change and the section as it was. Goes through
// every file even when one fails, then throws Error naming what is left.
void undo(const Journal &journal, Places &places, platform::SettingsStore &settings)
{
    QStringList left;
    for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) {
        const JournalFile &file = *it;
        const Places::Place destination = places.place(file.destination);
        if (!file.kept.isEmpty()) {
            if (const Places::Place kept = places.place(file.kept); kept.exists()
                && !kept.folder->rename(kept.name, *destination.folder, destination.name))
                left << file.kept;
        } else if (destination.exists() && !destination.folder->remove(destination.name)) {
            // Nothing stood there: the copy the change placed goes.
            left << file.destination;
        }
        if (const Places::Place staged = places.place(file.staged); staged.exists()
            && !staged.folder->remove(staged.name))
            left << file.staged;
    }
    places.sync();
    // A folder the change made goes when nothing is left in it.
    for (auto it = journal.madeFolders.rbegin(); it != journal.madeFolders.rend(); ++it) {
        if (const platform::HeldFolder *parent = places.reach(folderOf(*it)))
            removeFolder(*parent, nameOf(*it));
    }
    places.sync();
    settings.replaceSections({{kSection, journal.settingsBefore}});
    if (!settings.sync())
        left << settings.filePath() + QStringLiteral(" (") + settings.error() + QLatin1Char(')');
    if (!left.isEmpty())
        throw Error(text(kStrNotSettled).arg(left.join(QStringLiteral(", "))));
}

// What a committed change leaves: the files kept aside, and what it removes.
void complete(const Journal &journal, Places &places)
{
    QStringList left;
    QStringList gone = journal.removed;
    for (const JournalFile &file : journal.files)
        gone << file.kept << file.staged;
    for (const QString &path : gone) {
        if (path.isEmpty())
            continue;
        if (const Places::Place place = places.place(path); place.exists() && !place.folder->remove(place.name))
            left << path;
    }
    // A folder that still holds something stays, as a removal leaves it.
    for (const QString &path : journal.removedFolders) {
        if (const platform::HeldFolder *parent = places.reach(folderOf(path)); parent
            && !removeFolder(*parent, nameOf(path)) && errno != ENOTEMPTY && errno != EEXIST)
            left << path;
    }
    places.sync();
    if (!left.isEmpty())
        throw Error(text(kStrNotSettled).arg(left.join(QStringLiteral(", "))));
}

// What the next start says of a change it settled.
QString settledText(const Journal &journal)
{
    // Which stores a text names: the one in use before or the one after as
    // %1, or both, %1 before and %2 after.
    enum class Names { Before, After, Both };
    struct Words
    {
        int id;
        Names names;
    };
    struct Outcomes
    {
        Words undone;
        Words completed;
    };
    static const Outcomes kOutcomes[] = {
        {{kStrSaveUndone, Names::Before}, {kStrSaveCompleted, Names::Before}},
        {{kStrSwitchUndone, Names::Both}, {kStrSwitchCompleted, Names::Both}},
        {{kStrCreateUndone, Names::After}, {kStrCreateCompleted, Names::After}},
        {{kStrAddUndone, Names::Both}, {kStrAddCompleted, Names::After}},
        {{kStrRemoveUndone, Names::Before}, {kStrRemoveCompleted, Names::Before}}};
    const Outcomes &outcomes = kOutcomes[int(journal.kind)];
    const Words &words = journal.committed ? outcomes.completed : outcomes.undone;
    const QString said = text(words.id);
    switch (words.names) {
    case Names::Before:
        return said.arg(journal.before);
    case Names::After:
        return said.arg(journal.after);
    case Names::Both:
        break;
    }
    return said.arg(journal.before, journal.after);
}

// With the installation lock held: the journal of the installation, if
// there is one, completed or undone and removed. Empty when there was none;
// else what was done. Throws Error naming the journal and why, the journal
// kept: nothing is touched when it is refused.
QString settle(Places &places, platform::SettingsStore &settings)
{
    const platform::HeldFolder *install = places.reach(places.installDir);
    if (!install)
        return QString();
    const QString path = install->filePath(kJournalName);
    Journal journal;
    QByteArray bytes;
    try {
        const std::optional<QByteArray> read = readJournal(*install);
        if (!read) {
            // Stopped before its first journal was in place: nothing was changed.
            if (install->entry(kNextJournalName).kind != platform::HeldFolder::Kind::Missing)
                removeJournal(*install, settings);
            return QString();
        }
        bytes = *read;
        journal = parseJournal(bytes);
        checkJournal(journal, places);
        // Last, as the paths named above may be what the user must see: the
        // journal is one a change of this installation wrote.
        if (!anchors(settings).contains(digestOf(bytes)))
            throw Error(text(kStrNotAnchored).arg(settings.filePath()));
    } catch (const Error &e) {
        throw Error(text(kStrJournalRefused).arg(path, e.message()), e.detail());
    }
    if (journal.committed)
        complete(journal, places);
    else
        undo(journal, places, settings);
    removeJournal(*install, settings);
    return settledText(journal);
}

} // namespace

QString StoreDatabaseName()
{
    return QStringLiteral("Scale.mdb");
}

const QStringList &StoreControlFiles()
{
    static const QStringList files = {QStringLiteral("default.ctl"), QStringLiteral("network.ctl"),
                                      QStringLiteral("T422.LFL")};
    return files;
}

struct StoreChange::Plan
{
    struct Source
    {
        QString path;
        FileReplacement::Kind kind;
        FileReplacement::Prepare prepare;
        mode_t mode;
    };

    explicit Plan(const QString &installDir)
        : installDir(installDir)
    {
    }

    QString installDir;
    platform::FileLock lock;
    platform::SettingsStore settings;
    std::unique_ptr<Places> places;
    Journal journal;
    std::vector<Source> sources; // one a file of the journal
    bool settingsGiven = false;
};

StoreChange::StoreChange(Kind kind, const QString &storeBefore, const QString &storeAfter)
    : m_plan(std::make_unique<Plan>(Environment::requiredPath(platform::SettingsStore(), QStringLiteral("Ulvo95D"))))
{
    Plan &plan = *m_plan;
    if (!TakeInstallationLock(plan.lock, plan.installDir))
        throw Error(text(kStrChangeRunning).arg(plan.installDir), plan.lock.error());
    plan.places = std::make_unique<Places>(plan.settings);
    plan.journal.kind = kind;
    plan.journal.before = storeBefore;
    plan.journal.after = storeAfter;
    plan.journal.token = QStringLiteral("%1-%2")
                             .arg(QCoreApplication::applicationPid(), 0, 16)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    plan.journal.settingsBefore = readSection(plan.settings);
}

StoreChange::~StoreChange() = default;

void StoreChange::copy(const QString &source, const QString &destination, FileReplacement::Kind kind,
                       const FileReplacement::Prepare &prepare)
{
    Plan &plan = *m_plan;
    const QString to = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    if (!QFileInfo(source).isFile())
        throw Error(text(kStrNoSource).arg(source, to));
    const Places::Place there = plan.places->place(to);
    const platform::HeldFolder::Entry entry = there.folder ? there.folder->entry(there.name)
                                                           : platform::HeldFolder::Entry{};
    // What stands there is put aside whole, and back whole: a file only.
    if (entry.kind != platform::HeldFolder::Kind::Missing && entry.kind != platform::HeldFolder::Kind::File)
        throw Error(text(kStrNotAFile).arg(to));
    const QString token = plan.journal.token;
    JournalFile file{to, asideName(to, token, "new"),
                     entry.kind == platform::HeldFolder::Kind::File ? asideName(to, token, "old") : QString(),
                     there.identity(), QString()};
    // A database is its owner's alone; any other copy keeps the mode of the
    // file it replaces, or of its source.
    mode_t mode = 0600;
    if (kind != FileReplacement::Kind::Database) {
        struct stat st = {};
        mode = entry.kind == platform::HeldFolder::Kind::File ? entry.mode & 0777
            : ::stat(QFile::encodeName(source).constData(), &st) == 0 ? st.st_mode & 0777
                                                                       : mode_t(0644);
    }
    plan.journal.files.append(file);
    plan.sources.push_back(Plan::Source{source, kind, prepare, mode});
}

void StoreChange::makeFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!m_plan->places->reach(folder))
        m_plan->journal.madeFolders << folder;
}

void StoreChange::removeFolder(const QString &path)
{
    Plan &plan = *m_plan;
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const platform::HeldFolder *held = plan.places->reach(folder);
    if (!held)
        return;
    // The base folder goes only when the stores' folders leave it empty.
    if (plan.places->isStoreFolder(folder)) {
        for (const QString &name : QDir(held->path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            plan.journal.removed << folder + QLatin1Char('/') + name;
    }
    plan.journal.removedFolders << folder;
}

void StoreChange::setStoreSettings(const StoreSettings &after)
{
    m_plan->journal.settingsAfter = after;
    m_plan->settingsGiven = true;
}

void StoreChange::run()
{
    Plan &plan = *m_plan;
    Journal &journal = plan.journal;
    Places &places = *plan.places;
    if (!plan.settingsGiven)
        journal.settingsAfter = journal.settingsBefore;
    // The change is one that the next start would settle.
    checkJournal(journal, places);
    const platform::HeldFolder *install = places.reach(places.installDir);
    if (!install)
        throw Error(text(kStrUnreachable).arg(places.installDir, systemError(ENOENT)));
    try {
        writeJournal(*install, journal, plan.settings);
        for (const QString &folder : journal.madeFolders) {
            const platform::HeldFolder *parent = places.reach(folderOf(folder));
            if (!parent || ::mkdirat(parent->descriptor(), QFile::encodeName(nameOf(folder)).constData(), 0755) != 0)
                throw Error(text(kStrFolderNotMade).arg(folder, systemError()));
            parent->sync();
        }
        // Every new copy beside its place, and what it is, before any is renamed.
        for (qsizetype i = 0; i < journal.files.size(); ++i) {
            JournalFile &file = journal.files[i];
            const Plan::Source &source = plan.sources[std::size_t(i)];
            const Places::Place staged = places.place(file.staged);
            QFile out;
            if (!staged.folder || !staged.folder->createFile(out, staged.name, 0600))
                throw Error(text(kStrNotCopied).arg(source.path, file.destination, systemError()));
            FileReplacement::writeContent(source.path, file.destination, source.kind, out, source.prepare);
            if (::fchmod(out.handle(), source.mode) != 0 || ::fsync(out.handle()) != 0)
                throw Error(text(kStrNotCopied).arg(source.path, file.destination, systemError()));
            out.close();
            file.placedFile = staged.identity();
        }
        if (!journal.files.isEmpty())
            writeJournal(*install, journal, plan.settings);
        for (const JournalFile &file : journal.files) {
            const Places::Place destination = places.place(file.destination);
            // What the journal recorded is what is moved aside: nothing
            // written meanwhile is lost.
            if (destination.identity() != file.keptFile)
                throw Error(text(kStrChangedMeanwhile).arg(file.destination));
            if (!file.kept.isEmpty()) {
                const Places::Place kept = places.place(file.kept);
                if (!destination.folder->rename(destination.name, *kept.folder, kept.name))
                    throw Error(text(kStrNotRenamed).arg(file.destination, file.kept, systemError()));
            }
            const Places::Place staged = places.place(file.staged);
            if (!staged.folder->rename(staged.name, *destination.folder, destination.name))
                throw Error(text(kStrNotRenamed).arg(file.staged, file.destination, systemError()));
        }
        places.sync();
        // The section of the stores and the committed journal's digest in
        // one write: from here the change is made.
        journal.committed = true;
        writeJournal(*install, journal, plan.settings, &journal.settingsAfter);
    } catch (const Error &) {
        // Undone as the next start would undo it; what cannot be undone now
        // stays in the journal for that start.
        try {
            settle(places, plan.settings);
        } catch (const Error &e) {
            qWarning("lotrix: %s", qUtf8Printable(e.detail()));
        }
        throw;
    }
    // What is left to remove, a failure leaves to the next start.
    try {
        complete(journal, places);
        removeJournal(*install, plan.settings);
    } catch (const Error &e) {
        qWarning("lotrix: %s", qUtf8Printable(e.detail()));
    }
}

bool StoreChange::TakeInstallationLock(platform::FileLock &lock, const QString &installDir)
{
    // The folder itself is locked: no lock file is left in the installation.
    return lock.tryLock(QDir::cleanPath(installDir), platform::FileLock::Mode::Exclusive);
}

QString SettleUnfinishedStoreChange(QString *done)
{
    platform::SettingsStore settings;
    const QString installDir = Environment::path(settings, QStringLiteral("Ulvo95D")).trimmed();
    // The usual start: no journal, nothing taken, nothing written.
    const auto there = [&installDir](const QString &name) {
        const QFileInfo journal(QDir(installDir).filePath(name));
        return journal.exists() || journal.isSymLink();
    };
    if (installDir.isEmpty() || (!there(kJournalName) && !there(kNextJournalName)))
        return QString();
    try {
        platform::FileLock lock;
        if (!StoreChange::TakeInstallationLock(lock, installDir))
            throw Error(text(kStrChangeRunning).arg(installDir), lock.error());
        Places places(settings);
        const QString settled = settle(places, settings);
        if (done)
            *done = settled;
    } catch (const Error &e) {
        qWarning("lotrix: %s (%s)", qUtf8Printable(e.message()), qUtf8Printable(e.detail()));
        return e.message();
    }
    return QString();
}

} // namespace lotrix
