#include "lotrix/multistore.h"

#include "lotrix/environment.h"
#include "lotrix/error.h"
#include "lotrix/filereplacement.h"
#include "platform/filelock.h"
#include "platform/filenames.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>

#include <QList>

#include <algorithm>
#include <utility>

namespace lotrix {

namespace {

const QString kSection = QStringLiteral("MultiStore");
const QString kCurrentStore = QStringLiteral("CurrentStore");
const QString kNumStore = QStringLiteral("NumStore");
const QString kDatabaseFile = QStringLiteral("Scale.mdb");
// The driver files that depend on the store, in the order they are copied.
const QStringList kControlFiles = {QStringLiteral("default.ctl"), QStringLiteral("network.ctl"),
                                   QStringLiteral("T422.LFL")};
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

// The data database and the store's driver files, from one place to another.
void addStoreFiles(FileReplacement &replacement, const QString &fromDatabase,
                   const QString &fromFolder, const QString &toDatabase, const QString &toFolder)
{
    replacement.add(fromDatabase, toDatabase, FileReplacement::Kind::Database);
    for (const QString &name : kControlFiles) {
        const QString from = platform::FileNames::resolve(fromFolder, name);
        const QString to = platform::FileNames::resolve(toFolder, name);
        // A driver file that neither side has yet (a new installation has no
        // "Default.ctl") is left out; one side without it still fails.
        if (!QFileInfo::exists(from) && !QFileInfo::exists(to))
            continue;
        replacement.add(from, to, FileReplacement::Kind::Plain);
    }
}

// The keys of a settings section, to put back as they were.
using SectionValues = QList<std::pair<QString, QString>>;

SectionValues readSection(const platform::SettingsStore &settings, const QString &section)
{
    SectionValues values;
    for (const QString &key : settings.keys(section))
        values.append({key, settings.value(section, key)});
    return values;
}

void restoreSection(platform::SettingsStore &settings, const QString &section, const SectionValues &values)
{
    settings.removeSection(section);
    for (const auto &[key, value] : values)
        settings.setValue(section, key, value);
    settings.sync();
}

QString storeDatabase(const QString &folder)
{
    return platform::FileNames::resolve(folder, kDatabaseFile);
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

void MultiStore::SaveCurrent()
{
    const platform::SettingsStore settings;
    const QString folder = storeFolder(Current());
    FileReplacement replacement;
    addStoreFiles(replacement, Environment::requiredPath(settings, QStringLiteral("DBDati")),
                  Environment::requiredPath(settings, QStringLiteral("Rq740DriverD")),
                  storeDatabase(folder), folder);
    replacement.apply();
    replacement.commit();
}

void MultiStore::Load(const QString &sNameStore)
{
    m_storeError = 1;
    if (sNameStore.isEmpty() || Count() <= 0)
        return;
    // Another program with the data database open would go on writing into
    // the replaced file: the switch waits until every other one closed it.
    platform::FileLock alone;
    const QString data = Environment::requiredPath(platform::SettingsStore(), QStringLiteral("DBDati"));
    if (QFileInfo::exists(data) && !alone.tryLock(data, platform::FileLock::Mode::Exclusive))
        throw Error(QStringLiteral("Il database \"%1\" è aperto da un altro programma: chiuderlo prima di "
                                   "cambiare esercente.")
                        .arg(data));
    SaveCurrent();
    const int k = FindStore(sNameStore);
    if (k == 0)
        return;
    platform::SettingsStore settings;
    const QString folder = storeFolder(k);
    // All working files are replaced together, or none: never a mix of two stores.
    FileReplacement replacement;
    addStoreFiles(replacement, storeDatabase(folder), folder,
                  Environment::requiredPath(settings, QStringLiteral("DBDati")),
                  Environment::requiredPath(settings, QStringLiteral("Rq740DriverD")));
    replacement.apply();
    // Until the new current store is recorded the previous files can come back.
    settings.setValue(kSection, kCurrentStore, QString::number(k));
    Environment::sync(settings);
    replacement.commit();
    m_storeError = 0;
}

void MultiStore::Create(const QString &sFirstStore)
{
    m_storeError = 1;
    if (Count() != 0)
        return;
    const QString base = baseFolder();
    checkPlainName(sFirstStore);
    const QString folder = base + QLatin1Char('/') + sFirstStore;
    platform::SettingsStore settings;
    const SectionValues before = readSection(settings, kSection);
    const bool makesBase = !QFileInfo::exists(base);
    const bool makesFolder = !QFileInfo::exists(folder);
    try {
        settings.setValue(kSection, kCurrentStore, QStringLiteral("1"));
        settings.setValue(kSection, kNumStore, QStringLiteral("1"));
        settings.setValue(kSection, storeKey(1, "Name"), sFirstStore);
        settings.setValue(kSection, storeKey(1, "Dir"), folder);
        Environment::sync(settings);
        // The folders usually exist already; a real failure shows in the copy.
        QDir().mkdir(base);
        QDir().mkdir(folder);
        SaveCurrent();
    } catch (...) {
        // No half-made store: the settings and the folders go back as they were.
        restoreSection(settings, kSection, before);
        if (makesFolder)
            QDir().rmdir(folder);
        if (makesBase)
            QDir().rmdir(base);
        throw;
    }
    m_storeError = 0;
}

void MultiStore::Add(const QString &sStore, const Prepare &prepare)
{
    m_storeError = 1;
    const int count = Count();
    if (count <= 0 || sStore.isEmpty())
        return;
    const QString base = baseFolder();
    CheckNewName(sStore);
    const int n = count + 1;
    platform::SettingsStore settings;
    const SectionValues before = readSection(settings, kSection);
    const QString planned = absoluteClean(base + QLatin1Char('/') + sStore);
    const bool makesFolder = !QFileInfo::exists(planned);
    try {
        settings.setValue(kSection, storeKey(n, "Name"), sStore);
        settings.setValue(kSection, storeKey(n, "Dir"), base + QLatin1Char('/') + sStore);
        settings.setValue(kSection, kNumStore, QString::number(n));
        Environment::sync(settings);
        const QString folder = storeFolder(n);
        QDir().mkdir(folder);
        const QString templates = platform::FileNames::resolve(
            Environment::requiredPath(settings, QStringLiteral("Ulvo95D")), QStringLiteral("Rq740"));
        // Every driver file of the working set must have its starting copy,
        // or the new store could never be opened.
        const QString driver = Environment::requiredPath(settings, QStringLiteral("Rq740DriverD"));
        for (const QString &name : kControlFiles) {
            if (QFileInfo::exists(platform::FileNames::resolve(driver, name))
                && !QFileInfo::exists(platform::FileNames::resolve(templates, name)))
                throw Error(QStringLiteral("Manca il file iniziale \"%1\" di un nuovo esercente nella cartella "
                                           "\"%2\".")
                                .arg(name, templates));
        }
        FileReplacement replacement;
        addStoreFiles(replacement, EmptyVDB(), templates, storeDatabase(folder), folder);
        replacement.apply();
        replacement.commit();
        if (prepare)
            prepare(folder);
        // Load finds the new store by its name and leaves StoreError 0 once it is active.
        Load(sStore);
        if (m_storeError != 0)
            throw Error(QStringLiteral("Il nuovo esercente \"%1\" non è stato attivato.").arg(sStore));
    } catch (...) {
        // No half-made store: its entry and its folder go, the previous store stays active.
        m_storeError = 1;
        restoreSection(settings, kSection, before);
        if (makesFolder) {
            QDir dir(planned);
            for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
                dir.remove(file);
            QDir().rmdir(planned);
        }
        throw;
    }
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
    for (const QString &name : kControlFiles) {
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
    const int count = Count();
    if (count <= 0)
        return;
    const QString base = baseFolder();
    // Deletions that fail are left behind; nothing outside the store folders is touched.
    for (int i = 1; i <= count; ++i) {
        const QString folder = DirStore(i);
        if (!isStoreFolder(folder))
            continue;
        QDir dir(absoluteClean(folder));
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &file : files)
            dir.remove(file);
        QDir().rmdir(dir.absolutePath());
    }
    QDir().rmdir(base);
    platform::SettingsStore settings;
    settings.removeSection(kSection);
    Environment::sync(settings);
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
