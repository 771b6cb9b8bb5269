#include "lotrix/multistore.h"

#include "lotrix/environment.h"
#include "lotrix/error.h"
#include "lotrix/storechange.h"
#include "platform/filelock.h"
#include "platform/filenames.h"
#include "platform/regularfile.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/multistore.h"
#include "resources/strings/stringtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace lotrix {

namespace {

using ulvo::strings::multistore::kStrFolderInUse;
using ulvo::strings::multistore::kStrNoSource;
using ulvo::strings::multistore::kStrNotAFile;
using ulvo::strings::multistore::kStrNotADatabase;

const QString kSection = QStringLiteral("MultiStore");
const QString kCurrentStore = QStringLiteral("CurrentStore");
const QString kNumStore = QStringLiteral("NumStore");
// A store name longer than this is refused: it becomes a folder name.
constexpr int kMaxNameLength = 50;

StoreInput &installedInput()
{
    static StoreInput installed;
    return installed;
}

QString storeKey(int iNum, const char *what)
{
    return QStringLiteral("Store_%1_%2").arg(iNum, 2, 10, QLatin1Char('0')).arg(QLatin1String(what));
}

int readNumber(const platform::SettingsStore &settings, const QString &key)
{
    const QString text = settings.value(kSection, key).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("Il valore \"%1\" dell'impostazione %2 non è un numero intero.")
                        .arg(text, key));
    return value;
}

// The store's name becomes the name of its folder, so only a plain name will do.
void checkPlainName(const QString &name)
{
    QString reason;
    if (name.isEmpty())
        reason = QStringLiteral("il nome è vuoto");
    else if (name != name.trimmed())
        reason = QStringLiteral("il nome inizia o finisce con uno spazio");
    else if (name == QLatin1String(".") || name == QLatin1String(".."))
        reason = QStringLiteral("\".\" e \"..\" non sono ammessi");
    else if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        reason = QStringLiteral("i caratteri \"/\" e \"\\\" non sono ammessi");
    else if (std::any_of(name.cbegin(), name.cend(),
                         [](QChar c) { return c.category() == QChar::Other_Control; }))
        reason = QStringLiteral("i caratteri di controllo non sono ammessi");
    else if (name.size() > kMaxNameLength)
        reason = QStringLiteral("il nome supera i %1 caratteri").arg(kMaxNameLength);
    if (!reason.isEmpty())
        throw Error(QStringLiteral("Il nome esercente \"%1\" non è valido: %2.").arg(name, reason));
}

// The data database and the store's driver files at one place and at
// another, in the order they are moved.
struct StoreFile
{
    QString here;
    QString there;
};

std::vector<StoreFile> storeFiles(const QString &database, const QString &folder, const QString &toDatabase,
                                  const QString &toFolder)
{
    std::vector<StoreFile> files{{database, toDatabase}};
    for (const QString &name : StoreControlFiles())
        files.push_back({platform::FileNames::resolve(folder, name), platform::FileNames::resolve(toFolder, name)});
    return files;
}

// The files of one set of places moved to the other, each by a rename: a
// driver file that neither side has (a new installation has no
// "Default.ctl") is left out; one the source lacks while its destination
// has one refuses the change, which would leave a file of another store
// there.
void moveStoreFiles(StoreChange &change, const std::vector<StoreFile> &files)
{
    for (const StoreFile &file : files) {
        const bool source = QFileInfo::exists(file.here);
        if (!source && !QFileInfo::exists(file.there))
            continue;
        if (!source)
            throw Error(ulvo::LoadResString(kStrNoSource).arg(file.here, file.there));
        change.move(file.here, file.there);
    }
}

// The data database and the store's driver files copied from one place to
// another; prepare finishes the database's copy.
void copyStoreFiles(StoreChange &change, const std::vector<StoreFile> &files, const FileReplacement::Prepare &prepare)
{
    change.copy(files.front().here, files.front().there, FileReplacement::Kind::Database, prepare);
    for (std::size_t i = 1; i < files.size(); ++i) {
        if (QFileInfo::exists(files[i].here))
            change.copy(files[i].here, files[i].there, FileReplacement::Kind::Plain);
    }
}

// A store's database before it takes the working place: a file in its folder
// that is no database (another hand's) is refused, not renamed in.
void checkDatabase(const QString &path, const QString &store)
{
    QFile file;
    if (!QFileInfo::exists(path))
        return;
    if (!platform::RegularFile::open(file, path, platform::RegularFile::kAnySize, platform::RegularFile::Links::Refuse)
             .isEmpty()
        || file.read(16) != QByteArray("SQLite format 3", 16))
        throw Error(ulvo::LoadResString(kStrNotADatabase).arg(path, store));
}

StoreSettings readSection(const platform::SettingsStore &settings)
{
    StoreSettings values;
    for (const QString &key : settings.keys(kSection))
        values.insert(key, settings.value(kSection, key));
    return values;
}

// Another program with the data database open would go on writing into the
// replaced file: a change of the working files waits until every other one
// closed it. The lock is held while the object lives.
class DataAlone
{
public:
    DataAlone()
    {
        const QString data = Environment::requiredPath(platform::SettingsStore(), QStringLiteral("DBDati"));
        if (QFileInfo::exists(data) && !m_lock.tryLock(data, platform::FileLock::Mode::Exclusive))
            throw ulvo::journal::InstallationBusy(QStringLiteral("Il database \"%1\" è aperto da un altro programma: chiuderlo prima di "
                                       "cambiare esercente.")
                            .arg(data));
    }

private:
    platform::FileLock m_lock;
};

QString storeDatabase(const QString &folder)
{
    return platform::FileNames::resolve(folder, StoreDatabaseName());
}

QString absoluteClean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

MultiStore::MultiStore()
    : m_baseFolder(QDir::currentPath())
{
}

void MultiStore::setUlvoDir(const QString &dir)
{
    m_baseFolder = QString(dir).replace(QLatin1Char('\\'), QLatin1Char('/'))
        + QStringLiteral(".MultiStore");
    m_ulvoDirSet = !dir.isEmpty();
}

int MultiStore::Count() const
{
    return readNumber(platform::SettingsStore(), kNumStore);
}

int MultiStore::Current() const
{
    return readNumber(platform::SettingsStore(), kCurrentStore);
}

QString MultiStore::NameStore(int iNum) const
{
    return platform::SettingsStore().value(kSection, storeKey(iNum, "Name"));
}

QString MultiStore::DirStore(int iNum) const
{
    return platform::SettingsStore()
        .value(kSection, storeKey(iNum, "Dir"))
        .replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString MultiStore::EmptyVDB() const
{
    const QString installation = Environment::path(platform::SettingsStore(), QStringLiteral("Ulvo95D"));
    if (installation.isEmpty())
        return QStringLiteral("/Database/EmptyVDB.mdb");
    return platform::FileNames::resolve(installation, QStringLiteral("Database/EmptyVDB.mdb"));
}

int MultiStore::FindStore(const QString &name) const
{
    const QString wanted = name.trimmed().toUpper();
    const int count = Count();
    for (int k = 1; k <= count; ++k) {
        if (NameStore(k).trimmed().toUpper() == wanted)
            return k;
    }
    return 0;
}

// Nothing is copied or deleted before the caller has said where the installation is.
QString MultiStore::baseFolder() const
{
    if (!m_ulvoDirSet)
        throw Error(QStringLiteral("La cartella di installazione non è indicata: "
                                   "impossibile gestire gli esercenti."));
    return m_baseFolder;
}

// A store folder is a real folder directly inside the base folder: a link
// there would let two stores share one folder.
bool MultiStore::isStoreFolder(const QString &folder) const
{
    if (folder.trimmed().isEmpty())
        return false;
    const QString base = absoluteClean(baseFolder());
    const QString dir = absoluteClean(folder);
    const QFileInfo info(dir);
    if (info.path() != base || info.isSymLink())
        return false;
    if (!info.exists())
        return true;
    const QString realBase = QFileInfo(base).canonicalFilePath();
    return !realBase.isEmpty() && QFileInfo(QFileInfo(dir).canonicalFilePath()).path() == realBase;
}

QString MultiStore::storeFolder(int iNum) const
{
    const QString folder = DirStore(iNum);
    if (!isStoreFolder(folder))
        throw Error(QStringLiteral("La cartella dell'esercente %1 (\"%2\") non è nella cartella "
                                   "degli esercenti \"%3\".")
                        .arg(iNum)
                        .arg(folder, baseFolder()));
    return absoluteClean(folder);
}

void MultiStore::Load(const QString &sNameStore)
{
    m_storeError = 1;
    m_settled.clear();
    if (sNameStore.isEmpty() || Count() <= 0)
        return;
    const int current = Current();
    const QString from = storeFolder(current);
    const int k = FindStore(sNameStore);
    // The store in use is in use already: nothing moves.
    if (k == current)
        m_storeError = 0;
    if (k == 0 || k == current)
        return;
    // Every refusal before the first file is written.
    const QString to = storeFolder(k);
    checkDatabase(storeDatabase(to), NameStore(k));
    const DataAlone alone;
    const platform::SettingsStore settings;
    const QString data = Environment::requiredPath(settings, QStringLiteral("DBDati"));
    const QString driver = Environment::requiredPath(settings, QStringLiteral("Rq740DriverD"));
    // The working files go into the folder of the store in use and the
    // chosen store's out of its folder into their places, in one journaled
    // change: never a mix of two stores, never one store's files under
    // another's name.
    StoreChange change(StoreChange::Kind::Switch, NameStore(current), NameStore(k));
    m_settled = change.settled();
    moveStoreFiles(change, storeFiles(data, driver, storeDatabase(from), from));
    moveStoreFiles(change, storeFiles(storeDatabase(to), to, data, driver));
    StoreSettings after = readSection(settings);
    after.insert(kCurrentStore, QString::number(k));
    change.setStoreSettings(after);
    change.run(m_progress);
    m_storeError = 0;
}

void MultiStore::Create(const QString &sFirstStore)
{
    m_storeError = 1;
    m_settled.clear();
    if (Count() != 0)
        return;
    const QString base = baseFolder();
    checkPlainName(sFirstStore);
    const QString folder = base + QLatin1Char('/') + sFirstStore;
    const platform::SettingsStore settings;
    StoreChange change(StoreChange::Kind::Create, QString(), sFirstStore);
    m_settled = change.settled();
    // The folders usually exist already. The working files are the new
    // store's, in use: its folder holds none of them, and what an earlier
    // store left there goes.
    change.makeFolder(base);
    change.makeFolder(folder);
    for (const QString &name : QStringList{StoreDatabaseName()} + StoreControlFiles()) {
        const QString left = platform::FileNames::resolve(folder, name);
        const QFileInfo info(left);
        // Something other than a file there would refuse the store's files
        // at the first switch away from it: refused now, before anything.
        if ((info.exists() || info.isSymLink()) && (!info.isFile() || info.isSymLink()))
            throw Error(ulvo::LoadResString(kStrNotAFile).arg(left));
        if (info.exists())
            change.remove(left);
    }
    StoreSettings after = readSection(settings);
    after.insert(kCurrentStore, QStringLiteral("1"));
    after.insert(kNumStore, QStringLiteral("1"));
    after.insert(storeKey(1, "Name"), sFirstStore);
    after.insert(storeKey(1, "Dir"), folder);
    change.setStoreSettings(after);
    change.run(m_progress);
    m_storeError = 0;
}

void MultiStore::Add(const QString &sStore, const Prepare &prepare)
{
    m_storeError = 1;
    m_settled.clear();
    const int count = Count();
    if (count <= 0 || sStore.isEmpty())
        return;
    const QString base = baseFolder();
    CheckNewName(sStore);
    const int n = count + 1;
    const platform::SettingsStore settings;
    const QString folder = absoluteClean(base + QLatin1Char('/') + sStore);
    if (!isStoreFolder(folder))
        throw Error(QStringLiteral("La cartella dell'esercente %1 (\"%2\") non è nella cartella "
                                   "degli esercenti \"%3\".")
                        .arg(n)
                        .arg(folder, base));
    // The new store's folder is its own: files found there would be taken
    // for its copies.
    if (QFileInfo(folder).isDir()
        && !QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        throw Error(ulvo::LoadResString(kStrFolderInUse).arg(folder));
    const QString templates = platform::FileNames::resolve(
        Environment::requiredPath(settings, QStringLiteral("Ulvo95D")), QStringLiteral("Rq740"));
    // Every driver file of the working set must have its starting copy,
    // or the new store could never be opened.
    const QString data = Environment::requiredPath(settings, QStringLiteral("DBDati"));
    const QString driver = Environment::requiredPath(settings, QStringLiteral("Rq740DriverD"));
    for (const QString &name : StoreControlFiles()) {
        if (QFileInfo::exists(platform::FileNames::resolve(driver, name))
            && !QFileInfo::exists(platform::FileNames::resolve(templates, name)))
            throw Error(QStringLiteral("Manca il file iniziale \"%1\" di un nuovo esercente nella cartella "
                                       "\"%2\".")
                            .arg(name, templates));
    }
    const DataAlone alone;
    const int current = Current();
    const QString from = storeFolder(current);
    // The working files go into the folder of the store in use, and the new
    // store's, the empty data database and the installation's driver files,
    // take their places: one change. Its own folder stays empty while it is
    // in use.
    StoreChange change(StoreChange::Kind::Add, NameStore(current), sStore);
    m_settled = change.settled();
    change.makeFolder(folder);
    moveStoreFiles(change, storeFiles(data, driver, storeDatabase(from), from));
    copyStoreFiles(change, storeFiles(EmptyVDB(), templates, data, driver), prepare);
    StoreSettings after = readSection(settings);
    after.insert(storeKey(n, "Name"), sStore);
    after.insert(storeKey(n, "Dir"), base + QLatin1Char('/') + sStore);
    after.insert(kNumStore, QString::number(n));
    after.insert(kCurrentStore, QString::number(n));
    change.setStoreSettings(after);
    change.run(m_progress);
    m_storeError = 0;
}

void MultiStore::CheckNewName(const QString &sStore) const
{
    checkPlainName(sStore);
    // The same name would give the new store the folder, and the saved data, of the old one.
    if (FindStore(sStore) != 0)
        throw Error(QStringLiteral("Esiste già un esercente con il nome \"%1\".").arg(sStore.trimmed()));
}

bool MultiStore::CanLoad(int iNum) const
{
    if (iNum < 1 || iNum > Count())
        return false;
    if (iNum == Current())
        return true;
    const QString folder = DirStore(iNum);
    if (!m_ulvoDirSet || !isStoreFolder(folder) || !QFileInfo::exists(storeDatabase(folder)))
        return false;
    const QString driver = Environment::path(platform::SettingsStore(), QStringLiteral("Rq740DriverD"));
    for (const QString &name : StoreControlFiles()) {
        if (!QFileInfo::exists(platform::FileNames::resolve(folder, name))
            && QFileInfo::exists(platform::FileNames::resolve(driver, name)))
            return false;
    }
    return true;
}

void MultiStore::Delete(const QString &)
{
}

void MultiStore::Destroy()
{
    m_storeError = 1;
    m_settled.clear();
    const int count = Count();
    if (count <= 0)
        return;
    const QString base = baseFolder();
    QString inUse;
    try {
        inUse = NameStore(Current());
    } catch (const Error &) {
        // Only named in what a later start says of a removal cut short.
    }
    // Nothing outside the store folders is touched; what cannot be removed
    // is left behind.
    StoreChange change(StoreChange::Kind::Remove, inUse, QString());
    m_settled = change.settled();
    for (int i = 1; i <= count; ++i) {
        const QString folder = DirStore(i);
        if (isStoreFolder(folder))
            change.removeFolder(absoluteClean(folder));
    }
    change.removeFolder(absoluteClean(base));
    change.setStoreSettings({});
    change.run(m_progress);
    m_storeError = 0;
}

void MultiStore::setInput(StoreInput dialogs)
{
    installedInput() = std::move(dialogs);
}

const StoreInput &MultiStore::input()
{
    return installedInput();
}

void MultiStore::Load_Input(QWidget *parent)
{
    m_storeError = 1;
    const QString name = input().chooseStore ? input().chooseStore(*this, parent) : QString();
    Load(name);
}

void MultiStore::Add_Input(QWidget *parent)
{
    m_storeError = 1;
    const QString name = input().newStoreName ? input().newStoreName(parent) : QString();
    Add(name);
}

} // namespace lotrix
