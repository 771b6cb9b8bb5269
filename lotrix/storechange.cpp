#include "lotrix/storechange.h"

#include "journal/change.h"
#include "lotrix/environment.h"
#include "lotrix/error.h"
#include "platform/filelock.h"
#include "platform/heldfolder.h"
#include "platform/settingsstore.h"
#include "platform/systemerror.h"
#include "resources/strings/ids/journal.h"
#include "resources/strings/ids/multistore.h"
#include "resources/strings/stringtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <map>

#include <sys/stat.h>

namespace lotrix {

namespace {

using namespace ulvo::strings::multistore;
using ulvo::strings::journal::kStrUnreachable;
using Kind = StoreChange::Kind;
using ulvo::journal::Rules;

const QString kSection = QStringLiteral("MultiStore");
const QString kAsideMark = QStringLiteral(".esercente-");

// The kinds as the journal names them, in the order of Kind.
const QStringList kKindNames = {QStringLiteral("cambio"), QStringLiteral("attivazione"), QStringLiteral("nuovo"),
                                QStringLiteral("eliminazione")};

QString text(int id)
{
    return ulvo::LoadResString(id);
}

QString systemError(int code = errno)
{
    return platform::SystemError(code);
}

bool isControlFile(const QString &name)
{
    return std::any_of(StoreControlFiles().begin(), StoreControlFiles().end(),
                       [&name](const QString &file) { return name.compare(file, Qt::CaseInsensitive) == 0; });
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString absoluteClean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

StoreSettings readSection(const platform::SettingsStore &settings)
{
    StoreSettings values;
    for (const QString &key : settings.keys(kSection))
        values.insert(key, settings.value(kSection, key));
    return values;
}

// The folders a store change may touch, from the settings in force, each
// held by its descriptor from the first time it is reached: the data
// database's folder and the driver folder, the stores' base folder (the
// installation folder's path followed by ".MultiStore") and the stores'
// folders directly in it. A folder inside the installation folder is reached
// from it and a store's folder from the base folder, with no link followed;
// the others by their paths in the settings.
class StorePlaces : public Rules
{
public:
    explicit StorePlaces(const platform::SettingsStore &settings)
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

    bool owns(const QString &change) const override { return kKindNames.contains(change); }
    QString mark() const override { return kAsideMark; }

    bool isStoreFolder(const QString &path) const
    {
        return folderOf(path) == base && platform::HeldFolder::isPlainName(nameOf(path));
    }

    QString fileRefusal(const QString &path) const override
    {
        // The data database or a driver file of the store in use, or one of
        // the files of a store's folder.
        const QString folder = folderOf(path);
        const QString name = nameOf(path);
        const bool store = path == dataPath || (folder == driverDir && isControlFile(name))
            || (isStoreFolder(folder)
                && (name.compare(StoreDatabaseName(), Qt::CaseInsensitive) == 0 || isControlFile(name)));
        return store && QDir::cleanPath(path) == path ? QString() : text(kStrNotAStoreFile).arg(path);
    }

    QString folderRefusal(const QString &path) const override
    {
        return path == base || isStoreFolder(path) ? QString() : text(kStrNotAStoreFolder).arg(path);
    }

    QString removalRefusal(const QString &path) const override
    {
        // A working file is replaced by a change, never removed: only a
        // store's folder loses files.
        if (const QString why = fileRefusal(path); !why.isEmpty())
            return why;
        return isStoreFolder(folderOf(path)) ? QString() : text(kStrNotRemoved).arg(path);
    }

    Place place(const QString &path) override { return Place{reach(folderOf(path)), nameOf(path)}; }

    const platform::HeldFolder *reach(const QString &path) override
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

    void sync() const override
    {
        for (const auto &[path, folder] : m_held)
            folder.sync();
    }

    QString settledText(const ulvo::journal::Journal &journal, bool completed) const override
    {
        // Which stores a text names: the one in use before or the one after
        // as %1, or both, %1 before and %2 after.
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
            {{kStrSwitchUndone, Names::Both}, {kStrSwitchCompleted, Names::Both}},
            {{kStrCreateUndone, Names::After}, {kStrCreateCompleted, Names::After}},
            {{kStrAddUndone, Names::Both}, {kStrAddCompleted, Names::After}},
            {{kStrRemoveUndone, Names::Before}, {kStrRemoveCompleted, Names::Before}}};
        const Outcomes &outcomes = kOutcomes[std::max(qsizetype(0), kKindNames.indexOf(journal.change))];
        const Words &words = completed ? outcomes.completed : outcomes.undone;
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

    // The device of the folder holding path; 0 when it cannot be told.
    dev_t deviceOf(const QString &path)
    {
        struct stat st = {};
        const platform::HeldFolder *folder = reach(folderOf(path));
        return folder && ::fstat(folder->descriptor(), &st) == 0 ? st.st_dev : dev_t(0);
    }

private:
    std::map<QString, platform::HeldFolder> m_held;
};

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

std::unique_ptr<Rules> StoreRules()
{
    return std::make_unique<StorePlaces>(platform::SettingsStore());
}

QString SettleStoreChangeLeft()
{
    platform::SettingsStore settings;
    StorePlaces places(settings);
    platform::FileLock lock;
    ulvo::journal::TakeChangeLockOrBusy(lock, places.installDir);
    const platform::HeldFolder *install = places.reach(places.installDir);
    if (!install)
        return QString();
    const std::optional<ulvo::journal::Pending> pending = ulvo::journal::ReadPending(*install);
    if (!pending) {
        // Stopped before its first journal was in place: nothing was changed.
        if (ulvo::journal::JournalLeft(places.installDir))
            ulvo::journal::RemoveJournal(*install, settings);
        return QString();
    }
    if (!places.owns(pending->journal.change))
        throw Error(text(kStrOtherPending));
    return ulvo::journal::Settle(*install, *pending, places, settings);
}

struct StoreChange::Plan
{
    Plan()
        : places(settings)
    {
    }

    platform::FileLock lock;
    platform::SettingsStore settings;
    StorePlaces places;
    const platform::HeldFolder *install = nullptr;
    std::unique_ptr<ulvo::journal::Change> change;
    StoreSettings before;
    StoreSettings after;
    QString settled;
};

StoreChange::StoreChange(Kind kind, const QString &storeBefore, const QString &storeAfter)
    : m_plan(std::make_unique<Plan>())
{
    Plan &plan = *m_plan;
    ulvo::journal::TakeChangeLockOrBusy(plan.lock, plan.places.installDir);
    plan.install = plan.places.reach(plan.places.installDir);
    if (!plan.install)
        throw Error(text(kStrUnreachable).arg(plan.places.installDir, systemError(ENOENT)));
    // A change starts only when no journal is left: a store change is
    // settled first, and the user told; another kind is the start's to settle.
    if (const std::optional<ulvo::journal::Pending> pending = ulvo::journal::ReadPending(*plan.install)) {
        if (!plan.places.owns(pending->journal.change))
            throw Error(text(kStrOtherPending));
        plan.settled = ulvo::journal::Settle(*plan.install, *pending, plan.places, plan.settings);
    }
    plan.before = readSection(plan.settings);
    plan.after = plan.before;
    plan.change = std::make_unique<ulvo::journal::Change>(plan.places, *plan.install, plan.settings,
                                                          kKindNames.at(int(kind)), storeBefore, storeAfter);
}

StoreChange::~StoreChange() = default;

QString StoreChange::settled() const
{
    return m_plan->settled;
}

void StoreChange::copy(const QString &source, const QString &destination, FileReplacement::Kind kind,
                       const FileReplacement::Prepare &prepare)
{
    Plan &plan = *m_plan;
    const QString to = absoluteClean(destination);
    if (!QFileInfo(source).isFile())
        throw Error(text(kStrNoSource).arg(source, to));
    const Rules::Place there = plan.places.place(to);
    const platform::HeldFolder::Entry entry = there.folder ? there.folder->entry(there.name)
                                                           : platform::HeldFolder::Entry{};
    // What stands there is put aside whole, and back whole: a file only.
    if (entry.kind != platform::HeldFolder::Kind::Missing && entry.kind != platform::HeldFolder::Kind::File)
        throw Error(text(kStrNotAFile).arg(to));
    // A database is its owner's alone; any other copy keeps the mode of the
    // file it replaces, or of its source.
    mode_t mode = 0600;
    if (kind != FileReplacement::Kind::Database) {
        struct stat st = {};
        mode = entry.kind == platform::HeldFolder::Kind::File ? entry.mode & 0777
            : ::stat(QFile::encodeName(source).constData(), &st) == 0 ? st.st_mode & 0777
                                                                       : mode_t(0644);
    }
    plan.change->copy(
        to, source,
        [source, to, kind, prepare](QFile &out) { FileReplacement::writeContent(source, to, kind, out, prepare); },
        mode);
}

void StoreChange::move(const QString &from, const QString &destination)
{
    Plan &plan = *m_plan;
    const QString source = absoluteClean(from);
    const QString to = absoluteClean(destination);
    const Rules::Place there = plan.places.place(to);
    const platform::HeldFolder::Kind kind = there.folder ? there.folder->entry(there.name).kind
                                                         : platform::HeldFolder::Kind::Missing;
    if (kind != platform::HeldFolder::Kind::Missing && kind != platform::HeldFolder::Kind::File)
        throw Error(text(kStrNotAFile).arg(to));
    const Rules::Place origin = plan.places.place(source);
    if (!origin.folder || origin.folder->entry(origin.name).kind != platform::HeldFolder::Kind::File)
        throw Error(text(kStrNoSource).arg(source, to));
    // A rename stays within one file system; across two the file is copied
    // as it is (the change holds the data database alone). A working file
    // copied out is replaced by the chosen store's; a store's file copied in
    // goes from its folder once the change is made, as a rename would take
    // it: the folder of the store in use holds no older copy of its files.
    const dev_t device = plan.places.deviceOf(to);
    if (device == 0 || device != plan.places.deviceOf(source)) {
        copy(source, to, FileReplacement::Kind::Plain);
        if (plan.places.isStoreFolder(folderOf(source)))
            plan.change->remove(source);
        return;
    }
    plan.change->move(source, to);
}

void StoreChange::makeFolder(const QString &path)
{
    const QString folder = absoluteClean(path);
    if (!m_plan->places.reach(folder))
        m_plan->change->makeFolder(folder);
}

void StoreChange::remove(const QString &path)
{
    m_plan->change->remove(absoluteClean(path));
}

void StoreChange::removeFolder(const QString &path)
{
    Plan &plan = *m_plan;
    const QString folder = absoluteClean(path);
    const platform::HeldFolder *held = plan.places.reach(folder);
    if (!held)
        return;
    // The base folder goes only when the stores' folders leave it empty.
    if (plan.places.isStoreFolder(folder)) {
        for (const QString &name : QDir(held->path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            plan.change->remove(folder + QLatin1Char('/') + name);
    }
    plan.change->removeFolder(folder);
}

void StoreChange::setStoreSettings(const StoreSettings &after)
{
    m_plan->after = after;
}

void StoreChange::run(const std::function<void(int done, int total)> &progress)
{
    Plan &plan = *m_plan;
    plan.change->setSection(kSection, plan.before, plan.after);
    ulvo::journal::Change::Hooks hooks;
    hooks.progress = progress;
    plan.change->run(hooks);
}

} // namespace lotrix
