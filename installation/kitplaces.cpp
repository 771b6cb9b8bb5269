#include "installation/kitplaces.h"

#include "lotrix/environment.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/filenames.h"
#include "platform/regularfile.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/patchinstaller.h"
#include "rq740ol/driverprograms.h"
#include "resources/strings/stringtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace ulvo::installation {

namespace {

using namespace ulvo::strings::patchinstaller;
using Kind = lotrix::FileReplacement::Kind;

// Files that go beside the programs, by their names in any case, and which
// of them are programs.
constexpr std::array kInstallationFiles{"ULVO95", "SCAMBO", "EAN128PROFILE.INI", "ULVO95INS.STP", "ULVOUPG"};
constexpr std::array kPrograms{"ULVO95", "SCAMBO", "ULVOUPG"};

// Files the programs write themselves from the databases, by their
// names in any case: the network description and the department defaults. A
// kit's copy would stand against what the databases say.
constexpr std::array kProgramsOwnFiles{"NETWORK.CTL", "DEFAULT.CTL"};

const QString kInstallMarker = QStringLiteral("Ulvo95Ins.stp");

// One of the driver's programs, in any case.
bool driverProgramName(const QString &name)
{
    for (const char *program : {rq740ol::kDriverProgram, rq740ol::kOpenProgram, rq740ol::kCloseProgram}) {
        if (name.compare(QLatin1String(program), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Names are compared as FileNames::resolve finds a file: case-folded, so
// that no spelling a guard lets through reaches a file it refuses.
bool sameName(const QString &name, const char *other)
{
    return name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0;
}

template <std::size_t N>
bool listed(const std::array<const char *, N> &names, const QString &name)
{
    return std::any_of(names.begin(), names.end(), [&name](const char *other) { return sameName(name, other); });
}

bool endsWith(const QString &name, const char *end)
{
    return name.endsWith(QLatin1String(end), Qt::CaseInsensitive);
}

// The kit's database files, each placed over the path of its setting.
constexpr std::array kDatabaseFiles{"Scale.mdb", "ScaleApp.mdb", "ScaleMng.mdb", "EmptyVDB.mdb"};

bool exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Read as the kit's other files: in the kit folder held by descriptor, with
// no link followed, a regular file of a bounded size; missing, it names no
// release.
QString readRelease(const QString &kitFolder)
{
    const QString name = QFileInfo(platform::FileNames::resolve(kitFolder, QStringLiteral("Release.stp"))).fileName();
    const platform::HeldFolder kit = platform::HeldFolder::open(kitFolder);
    const platform::HeldFolder::Entry entry = kit.entry(name);
    if (entry.kind == platform::HeldFolder::Kind::Missing)
        return QString();
    const auto refused = [&](const QString &why) {
        return ulvo::Error(ulvo::LoadPatchResString(kStrKitFileRefused).arg(name, why));
    };
    QFile file;
    if (entry.kind == platform::HeldFolder::Kind::Link)
        throw refused(ulvo::LoadPatchResString(kStrKitLink));
    if (entry.kind != platform::HeldFolder::Kind::File || !kit.openFile(file, name))
        throw refused(platform::RegularFile::notRegularText());
    const std::optional<QByteArray> bytes = platform::RegularFile::readRest(file, kMaxReleaseBytes);
    if (!bytes)
        throw refused(file.error() != QFileDevice::NoError
                          ? file.errorString()
                          : platform::RegularFile::tooLargeText(file.size(), kMaxReleaseBytes));
    const qsizetype end = bytes->indexOf('\n');
    QByteArray line = end < 0 ? *bytes : bytes->left(end);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return platform::Cp1252::decode(line).trimmed();
}

QString databaseTarget(const QString &path, const QString &name)
{
    if (path.isEmpty())
        throw ulvo::Error(ulvo::LoadPatchResString(kStrNoDatabasePath).arg(name));
    return path;
}

// A setting's path written clean, as every place built from it.
QString cleanSetting(const QString &path)
{
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

QString withoutSlash(const QString &folder)
{
    return folder.size() > 1 && folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
}

QString folderOf(const QString &path)
{
    return withoutSlash(path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
}

QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The installation's "Database" folder, in the case it has on disk.
QString databaseFolder(const PatchEnvironment &env)
{
    return platform::FileNames::resolve(env.ulvo95D, QStringLiteral("Database")) + QLatin1Char('/');
}

// A place of the rules before any file is looked at: folder empty for a
// database's own path from the settings.
struct Rule
{
    QString folder;
    KitPlace place;
};

std::vector<Rule> rulesOf(const PatchEnvironment &env, const QString &name)
{
    CheckKitName(name);
    if (endsWith(name, ".EXE") || endsWith(name, ".DLL"))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrRefusedFile).arg(name));
    // What SQLite keeps beside a database it writes: placed anywhere, it is
    // no file of the system, and beside a database it would change it.
    if (endsWith(name, "-WAL") || endsWith(name, "-JOURNAL"))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrWorkingFile).arg(name));
    const auto in = [&name](const QString &folder, bool library = false, mode_t mode = 0644) {
        return Rule{folder, KitPlace{folder + name, Kind::Plain, library, mode}};
    };
    const auto database = [](const QString &destination) {
        return Rule{QString(), KitPlace{destination, Kind::Database, false, 0600}};
    };

    if (listed(kInstallationFiles, name))
        return {in(env.ulvo95D, false, listed(kPrograms, name) ? 0755 : 0644)};
    if (name.startsWith(QLatin1String("LIB"), Qt::CaseInsensitive) && name.contains(QLatin1String(".SO"), Qt::CaseInsensitive))
        return {in(env.ulvo95D, true)};
    if (sameName(name, "SCALE.MDB"))
        return {database(databaseTarget(env.dbDati, name))};
    if (sameName(name, "SCALEAPP.MDB"))
        return {database(databaseTarget(env.dbApp, name))};
    if (sameName(name, "SCALEMNG.MDB"))
        return {database(databaseTarget(env.dbMng, name))};
    if (sameName(name, "EMPTYVDB.MDB")) {
        Rule rule = in(databaseFolder(env), false, 0600);
        rule.place.kind = Kind::Database;
        return {rule};
    }
    if (name.contains(QLatin1String(".RPT"), Qt::CaseInsensitive))
        return {in(env.reportD)};
    return {in(env.driverD), in(env.driverCopyD)};
}

// Where each database of a kit goes; none for a database the settings name no path for.
QStringList databasePlaces(const PatchEnvironment &env)
{
    QStringList places;
    for (const char *database : kDatabaseFiles) {
        try {
            for (const Rule &rule : rulesOf(env, QString::fromLatin1(database)))
                places << rule.place.destination;
        } catch (const ulvo::Error &) {
            // No path for that database: no copy of it either.
        }
    }
    return places;
}

// The places an install keeps a dated copy of: the databases and the
// installation marker.
QStringList datedCopyPlaces(const PatchEnvironment &env)
{
    return databasePlaces(env) << platform::FileNames::resolve(env.ulvo95D, kInstallMarker);
}

} // namespace

QString AddBackslash(const QString &folder)
{
    qsizetype end = folder.size();
    while (end > 0 && folder.at(end - 1).isSpace())
        --end;
    QString text = folder.left(end);
    if (!text.endsWith(QLatin1Char('/')) && !text.endsWith(QLatin1Char('\\')))
        text += QLatin1Char('/');
    return text;
}

std::optional<PatchEnvironment> ReadInstallation(const platform::SettingsStore &settings)
{
    using lotrix::Environment::path;
    PatchEnvironment env;
    env.ulvo95D = path(settings, QStringLiteral("Ulvo95D"));
    if (!exists(env.ulvo95D))
        return std::nullopt;
    env.ulvo95D = AddBackslash(cleanSetting(env.ulvo95D));
    env.dbApp = cleanSetting(path(settings, QStringLiteral("DBApp")));
    env.dbDati = cleanSetting(path(settings, QStringLiteral("DBDati")));
    env.dbMng = cleanSetting(path(settings, QStringLiteral("DBMng")));
    env.driverD = path(settings, QStringLiteral("Rq740DriverD"));
    if (!exists(env.driverD))
        return std::nullopt;
    env.driverD = AddBackslash(cleanSetting(env.driverD));
    env.reportD = path(settings, QStringLiteral("ReportD"));
    if (!exists(env.reportD))
        return std::nullopt;
    env.reportD = AddBackslash(cleanSetting(env.reportD));
    env.driverCopyD = env.ulvo95D + QStringLiteral("Rq740/");
    return env;
}

std::optional<PatchEnvironment> CheckEnvironment(const platform::SettingsStore &settings, const QString &kitFolder)
{
    std::optional<PatchEnvironment> env = ReadInstallation(settings);
    if (!env)
        return std::nullopt;
    env->kitD = AddBackslash(QDir(kitFolder).absolutePath());
    env->release = readRelease(env->kitD);
    return env;
}

void CheckKitName(const QString &name)
{
    // A hidden name is the installer's own (the copies beside a file) or the
    // system's, never a file of the kit.
    if (name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") && !name.contains(QLatin1String("..")))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrHiddenName).arg(name));
    // No folder, "..", drive ("C:") or device, nothing a settings key cannot
    // hold ("=", "]").
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String(".."))
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrNotPlainName).arg(name));
    // The files of an installation have plain ASCII names: any other letter
    // may fold onto one of them (KELVIN SIGN onto "k"), and a name the
    // system cannot decode reads here as another name.
    const auto plain = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
            || c == QLatin1Char('-');
    };
    const auto other = std::find_if_not(name.begin(), name.end(), plain);
    if (other == name.end())
        return;
    // A blank is named, as a code would leave the user to look it up.
    const QString shown = *other == QLatin1Char(' ')
        ? ulvo::LoadPatchResString(kStrBlank)
        : QStringLiteral("U+%1").arg(other->unicode(), 4, 16, QLatin1Char('0')).toUpper();
    throw ulvo::Error(ulvo::LoadPatchResString(kStrNotAsciiName).arg(name, shown));
}

std::vector<KitPlace> KitPlaces(const PatchEnvironment &env, const QString &name)
{
    CheckKitName(name);
    // The driver is installed and updated as a whole with its own installer.
    if (driverProgramName(name))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrKitDriverProgram).arg(name));
    if (listed(kProgramsOwnFiles, name))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrProgramsOwnFile).arg(name));
    std::vector<KitPlace> places;
    for (Rule &rule : rulesOf(env, name)) {
        // A file placed by its name inside its folder, in the case it has there.
        if (!rule.folder.isEmpty()) {
            rule.place.destination = platform::FileNames::resolve(rule.folder, name);
            StayInside(name, rule.place.destination, rule.folder);
        }
        places.push_back(rule.place);
    }
    return places;
}

QString DatedCopy(const QString &path, const QDateTime &now)
{
    const QFileInfo info(path);
    QString name = info.completeBaseName() + QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return info.absolutePath() + QLatin1Char('/') + name;
}

QString KitPlaceRefusal(const PatchEnvironment &env, const QString &path)
{
    const QString refused = ulvo::LoadResString(kStrNotAKitPlace).arg(path);
    // The text is the one the installer writes: clean, so that no ".." is
    // walked to reach a place that the text only seems to name.
    if (path.isEmpty() || QDir::isRelativePath(path) || QDir::cleanPath(path) != path)
        return refused;
    // A database goes over the path of its setting, whatever its name there,
    // and the one it replaces is kept as a dated copy beside it, as is the
    // marker.
    for (const QString &place : datedCopyPlaces(env)) {
        if (path == place || IsDatedCopy(path, place))
            return QString();
    }
    try {
        for (const Rule &rule : rulesOf(env, nameOf(path))) {
            if (path == rule.place.destination)
                return QString();
        }
    } catch (const ulvo::Error &e) {
        return e.message();
    }
    return refused;
}

bool IsDatabasePlace(const PatchEnvironment &env, const QString &path)
{
    if (databasePlaces(env).contains(path))
        return true;
    // "EmptyVDB.mdb" in whatever case the kit or the folder spells it.
    try {
        for (const Rule &rule : rulesOf(env, nameOf(path))) {
            if (rule.place.kind == Kind::Database && rule.place.destination == path)
                return true;
        }
    } catch (const ulvo::Error &) {
        // No name of a kit file: no database either.
    }
    return false;
}

bool IsDatedCopy(const QString &path, const QString &database)
{
    if (folderOf(path) != folderOf(database))
        return false;
    const QFileInfo of(nameOf(database));
    QString pattern = QRegularExpression::escape(of.completeBaseName()) + QStringLiteral("_\\d{8}_\\d{6}");
    if (!of.suffix().isEmpty())
        pattern += QStringLiteral("\\.") + QRegularExpression::escape(of.suffix());
    // As the database's own name, in any case.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern), QRegularExpression::CaseInsensitiveOption)
        .match(nameOf(path))
        .hasMatch();
}

bool IsDatedBackup(const PatchEnvironment &env, const QString &path)
{
    const QStringList places = datedCopyPlaces(env);
    return std::any_of(places.begin(), places.end(), [&path](const QString &place) { return IsDatedCopy(path, place); });
}

bool IsInstallMarker(const PatchEnvironment &env, const QString &path)
{
    return folderOf(path) == withoutSlash(env.ulvo95D) && nameOf(path).compare(kInstallMarker, Qt::CaseInsensitive) == 0;
}

bool KeepsDatedCopy(const PatchEnvironment &env, const QString &path)
{
    return IsDatabasePlace(env, path) || IsInstallMarker(env, path);
}

bool IsNetworkDescription(const PatchEnvironment &env, const QString &path)
{
    const QString folder = folderOf(path);
    if (folder != withoutSlash(env.driverD) && folder != withoutSlash(env.driverCopyD))
        return false;
    const QString name = nameOf(path);
    return name.compare(QLatin1String("Network.ctl"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("general.ctl"), Qt::CaseInsensitive) == 0;
}

bool IsDriverProgram(const PatchEnvironment &env, const QString &path)
{
    const QString folder = folderOf(path);
    if (folder != withoutSlash(env.driverD) && folder != withoutSlash(env.driverCopyD))
        return false;
    return driverProgramName(nameOf(path));
}

bool IsProgramsOwnFile(const QString &name)
{
    return listed(kProgramsOwnFiles, name);
}

InstallFolders::InstallFolders(const PatchEnvironment &env)
    : m_env(env)
{
    const QString installation = withoutSlash(env.ulvo95D);
    QStringList paths{installation};
    for (const QString &folder : {env.driverCopyD, databaseFolder(env), env.driverD, env.reportD})
        paths << withoutSlash(folder);
    for (const QString &database : {env.dbApp, env.dbDati, env.dbMng}) {
        if (!database.isEmpty())
            paths << folderOf(database);
    }
    paths.removeDuplicates();
    const QString inside = installation + QLatin1Char('/');
    m_folders.reserve(std::size_t(paths.size()));
    for (const QString &path : paths)
        m_folders.push_back(Held{path, path.startsWith(inside) ? path.mid(inside.size()) : QString(), {}});
}

const platform::HeldFolder &InstallFolders::reach(Held &held)
{
    if (held.folder.isValid())
        return held.folder;
    // Below the installation folder nothing is followed: neither "Rq740"
    // nor "Report" may be a link to a folder elsewhere.
    held.folder = held.relative.isEmpty() ? platform::HeldFolder::open(held.path)
                                          : reach(m_folders.front()).below(held.relative);
    if (!held.folder.isValid()) {
        const int code = held.folder.errorCode();
        const QString why = code == ELOOP || code == ENOTDIR ? ulvo::LoadResString(kStrFolderIsLink)
                                                             : QString::fromLocal8Bit(std::strerror(code));
        throw ulvo::Error(ulvo::LoadResString(kStrFolderNotReached).arg(held.folder.failedPath(), why));
    }
    return held.folder;
}

InstallFolders::Place InstallFolders::place(const QString &path)
{
    if (QDir::isRelativePath(path) || QDir::cleanPath(path) != path)
        throw ulvo::Error(ulvo::LoadResString(kStrNotAKitPlace).arg(path));
    const QString folder = folderOf(path);
    const QString name = nameOf(path);
    for (Held &held : m_folders) {
        if (held.path == folder && platform::HeldFolder::isPlainName(name))
            return Place{&reach(held), name};
    }
    throw ulvo::Error(ulvo::LoadResString(kStrNotAKitPlace).arg(path));
}

const platform::HeldFolder *InstallFolders::folder(const QString &path)
{
    for (Held &held : m_folders) {
        if (held.path == path)
            return &reach(held);
    }
    return nullptr;
}

void InstallFolders::sync() const
{
    for (const Held &held : m_folders) {
        if (held.folder.isValid())
            held.folder.sync();
    }
}

void StayInside(const QString &name, const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    const QString home = RealPath(folder);
    const QString lands = info.isSymLink() ? RealPath(path) : RealPath(info.absolutePath()) + QLatin1Char('/') + info.fileName();
    if (QFileInfo(lands).absolutePath() != home)
        throw ulvo::Error(ulvo::LoadPatchResString(kStrOutsideFolder).arg(name, home, lands));
}

QString RealPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    if (info.isSymLink())
        return QDir::cleanPath(info.symLinkTarget());
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace ulvo::installation
