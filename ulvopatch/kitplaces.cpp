/*
 * Turns a kit file name into its destinations, and answers the reverse question of whether a given
 * path could be such a destination. ReadInstallation fills a PatchEnvironment from the settings
 * and CheckEnvironment adds the kit's folder and release; KitPlaces then picks the destinations
 * from that and the upper-cased name, the first matching rule winning. KitPlaceRefusal runs the
 * same KitPlaces on a path's own file name, so a changed rule changes both what an install writes
 * and which journals are accepted. Folders are compared after RealPath, so two spellings of one
 * folder agree.
 */
#include "ulvopatch/kitplaces.h"

#include "lotrix/environment.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/filenames.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/stringtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace ulvopatch {

namespace {

using namespace ulvo::strings::patchinstaller;
using Kind = lotrix::FileReplacement::Kind;

// Files that go beside the programs, by their upper-cased names.
constexpr std::array kInstallationFiles{"ULVO95", "SCAMBO", "EAN128PROFILE.INI", "ULVO95INS.STP", "ULVOUPG"};

// The kit's database files, each placed over the path of its setting.
constexpr std::array kDatabaseFiles{"Scale.mdb", "ScaleApp.mdb", "ScaleMng.mdb", "EmptyVDB.mdb"};

bool exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// A missing or unreadable "Release.stp" gives an empty release, not an error, and the caller goes
// on with it.
QString readRelease(const QString &kitFolder)
{
    QFile file(platform::FileNames::resolve(kitFolder, QStringLiteral("Release.stp")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return platform::Cp1252::decode(line).trimmed();
}

QString databaseTarget(const QString &path, const QString &name)
{
    // KitPlaceRefusal relies on this error to pass over a database that has no path.
    if (path.isEmpty())
        throw ulvo::Error(ulvo::LoadPatchResString(kStrNoDatabasePath).arg(name));
    return path;
}

// The same file: the same name in the same folder, its links followed.
bool samePlace(const QString &a, const QString &b)
{
    const QFileInfo one(a);
    const QFileInfo two(b);
    // The folders are resolved, but the last component is compared as written, case included, even
    // where it is a link.
    return one.fileName() == two.fileName() && RealPath(one.absolutePath()) == RealPath(two.absolutePath());
}

// A copy DatedCopy makes of database, whatever its moment.
bool isDatedCopy(const QString &path, const QString &database)
{
    const QFileInfo info(path);
    const QFileInfo of(database);
    if (RealPath(info.absolutePath()) != RealPath(of.absolutePath()))
        return false;
    // Must keep accepting what DatedCopy builds. The base name is escaped because it may hold
    // dots: "a.b.mdb" gives "a.b", eight digits, six digits, then ".mdb". The digits are checked
    // for shape, not for being a real date.
    QString pattern = QRegularExpression::escape(of.completeBaseName()) + QStringLiteral("_\\d{8}_\\d{6}");
    if (!of.suffix().isEmpty())
        pattern += QStringLiteral("\\.") + QRegularExpression::escape(of.suffix());
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(info.fileName()).hasMatch();
}

} // namespace

QString AddBackslash(const QString &folder)
{
    // An empty or blank text comes out as "/", the root, so callers test the path before they call
    // this.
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
    env.ulvo95D = AddBackslash(env.ulvo95D);
    // The database paths are not tested here: an empty one stops the install only when the kit
    // brings that database.
    env.dbApp = path(settings, QStringLiteral("DBApp"));
    env.dbDati = path(settings, QStringLiteral("DBDati"));
    env.dbMng = path(settings, QStringLiteral("DBMng"));
    env.driverD = path(settings, QStringLiteral("Rq740DriverD"));
    if (!exists(env.driverD))
        return std::nullopt;
    env.driverD = AddBackslash(env.driverD);
    env.reportD = path(settings, QStringLiteral("ReportD"));
    if (!exists(env.reportD))
        return std::nullopt;
    env.reportD = AddBackslash(env.reportD);
    // Joined without a separator, so it needs the "/" added to ulvo95D above. The folder need not
    // exist yet.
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
    // ".." is refused anywhere in the name, so "a..b" fails too.
    bool plain = !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1String(".."))
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    // "C:name" names a file of drive C on the system the kits come from.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter() && name.at(0).unicode() < 128)
        plain = false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c == QLatin1Char('=') || c == QLatin1Char(']'))
            plain = false;
    }
    if (!plain)
        throw ulvo::Error(ulvo::LoadPatchResString(kStrNotPlainName).arg(name));
}

std::vector<KitPlace> KitPlaces(const PatchEnvironment &env, const QString &name)
{
    using platform::FileNames::resolve;
    CheckKitName(name);
    // The tests below ignore case, and their order matters: "libx.so.rpt" meets the library rule
    // before the report rule and goes to the installation folder.
    const QString upper = name.toUpper();
    if (upper.endsWith(QLatin1String(".EXE")) || upper.endsWith(QLatin1String(".DLL")))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrRefusedFile).arg(name));
    // A file placed by its name inside folder.
    const auto in = [&](const QString &folder, bool library = false) {
        const QString destination = resolve(folder, name);
        StayInside(name, destination, folder);
        return KitPlace{destination, Kind::Plain, library};
    };
    const auto database = [](const QString &destination) { return KitPlace{destination, Kind::Database, false}; };

    if (std::find(kInstallationFiles.begin(), kInstallationFiles.end(), upper) != kInstallationFiles.end())
        return {in(env.ulvo95D)};
    // Looks for ".SO" anywhere, so that versioned names such as "libx.so.1" count as libraries.
    if (upper.startsWith(QLatin1String("LIB")) && upper.contains(QLatin1String(".SO")))
        return {in(env.ulvo95D, true)};
    // These three databases skip StayInside, since their settings may name any folder and any file
    // name.
    if (upper == QLatin1String("SCALE.MDB"))
        return {database(databaseTarget(env.dbDati, name))};
    if (upper == QLatin1String("SCALEAPP.MDB"))
        return {database(databaseTarget(env.dbApp, name))};
    if (upper == QLatin1String("SCALEMNG.MDB"))
        return {database(databaseTarget(env.dbMng, name))};
    // This database has no setting: its place is fixed in the installation's "Database" folder.
    // Folder and file are resolved one after the other, as the second is looked up in the first.
    if (upper == QLatin1String("EMPTYVDB.MDB")) {
        const QString folder = resolve(env.ulvo95D, QStringLiteral("Database")) + QLatin1Char('/');
        const QString destination = resolve(folder, name);
        StayInside(name, destination, folder);
        return {database(destination)};
    }
    if (upper.contains(QLatin1String(".RPT")))
        return {in(env.reportD)};
    // Any plain name no rule above claimed is taken for a driver file, so an unknown name is not
    // refused here.
    return {in(env.driverD), in(env.driverCopyD)};
}

QString DatedCopy(const QString &path, const QDateTime &now)
{
    // The name is exact to the second, so two calls for one path within the same second give the
    // same name. A database without a suffix gets no trailing dot.
    const QFileInfo info(path);
    QString name = info.completeBaseName() + QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return info.absolutePath() + QLatin1Char('/') + name;
}

QString KitPlaceRefusal(const PatchEnvironment &env, const QString &path)
{
    const QString refused = ulvo::LoadResString(kStrNotAKitPlace).arg(path);
    if (path.isEmpty() || QDir::isRelativePath(path))
        return refused;
    // A database goes over the path of its setting, whatever its name there,
    // and the one it replaces is kept as a dated copy beside it.
    for (const char *database : kDatabaseFiles) {
        // The try stands inside the loop so that one database without a path does not end the
        // search through the others.
        try {
            for (const KitPlace &place : KitPlaces(env, QString::fromLatin1(database))) {
                if (samePlace(path, place.destination) || isDatedCopy(path, place.destination))
                    return QString();
            }
        } catch (const ulvo::Error &) {
            // No path for that database: no copy of it either.
        }
    }
    try {
        // The path's own file name is put through the rules as if a kit had brought it, so a
        // ".dll" is refused with the message an install would give.
        for (const KitPlace &place : KitPlaces(env, QFileInfo(path).fileName())) {
            if (samePlace(path, place.destination))
                return QString();
        }
    } catch (const ulvo::Error &e) {
        return e.message();
    }
    return refused;
}

void StayInside(const QString &name, const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    const QString home = RealPath(folder);
    // A link is judged by where it leads. Any other file may not exist yet, so its folder is
    // resolved and the name appended.
    const QString lands = info.isSymLink() ? RealPath(path) : RealPath(info.absolutePath()) + QLatin1Char('/') + info.fileName();
    // The folders must be equal, not merely nested: for "/opt/u/", a link to "/opt/u/sub/x" is
    // refused just as one to "/etc/x" is, while one to "/opt/u/y" passes.
    if (QFileInfo(lands).absolutePath() != home)
        throw ulvo::Error(ulvo::LoadPatchResString(kStrOutsideFolder).arg(name, home, lands));
}

QString RealPath(const QString &path)
{
    const QFileInfo info(path);
    // Empty when nothing exists at the path, which includes a link whose target is missing.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A dangling link still yields its target, so StayInside sees where a write through it would
    // land.
    if (info.isSymLink())
        return QDir::cleanPath(info.symLinkTarget());
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace ulvopatch
