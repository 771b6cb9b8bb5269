#include "ulvopatch/patchinstall.h"

#include "lotrix/environment.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/filenames.h"
#include "platform/fileversion.h"
#include "platform/processrunner.h"
#include "platform/settingsstore.h"
#include "resources/strings/stringtable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdio>
#include <dlfcn.h>

namespace ulvopatch {

namespace {

constexpr int kStrRefusedFile = 5802;
constexpr int kStrDatabaseInUse = 5803;
constexpr int kStrLibraryNotLoaded = 5804;
constexpr int kStrNoDatabasePath = 5805;
constexpr int kStrSettingsNotWritten = 5809;
constexpr int kStrCheckExit = 5810;
constexpr int kStrSameName = 5811;

const QString kEnvironment = QStringLiteral("Environment");
const QString kPatchSection = QStringLiteral("UlvoPatch");
constexpr std::chrono::seconds kLoadCheckTimeout{60};

// Files that go beside the programs, by their upper-cased names.
constexpr std::array kInstallationFiles{"ULVO95", "SCAMBO", "EAN128PROFILE.INI", "ULVO95INS.STP", "ULVOUPG"};

bool exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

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
    if (path.isEmpty())
        throw ulvo::Error(ulvo::LoadPatchResString(kStrNoDatabasePath).arg(name));
    return path;
}

// "Scale.mdb" kept as "Scale_20261214_010203.mdb" beside it.
QString datedCopy(const QString &path, const QDateTime &now)
{
    const QFileInfo info(path);
    QString name = info.completeBaseName() + QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return info.absolutePath() + QLatin1Char('/') + name;
}

QString installedVersion(const QString &path)
{
    const QString version = platform::FileVersion::productVersion(path);
    if (!version.isEmpty())
        return version;
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return QStringLiteral("SHA-256 ") + QString::fromLatin1(hash.result().toHex());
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

std::optional<PatchEnvironment> CheckEnvironment(const platform::SettingsStore &settings, const QString &kitFolder)
{
    using lotrix::Environment::path;
    PatchEnvironment env;
    env.ulvo95D = path(settings, QStringLiteral("Ulvo95D"));
    if (!exists(env.ulvo95D))
        return std::nullopt;
    env.ulvo95D = AddBackslash(env.ulvo95D);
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
    env.driverCopyD = env.ulvo95D + QStringLiteral("Rq740/");
    env.kitD = AddBackslash(QDir(kitFolder).absolutePath());
    env.release = readRelease(env.kitD);
    return env;
}

QStringList ListPatchFiles(const QString &folder)
{
    // Hidden files are the installer's or the system's, never part of a patch.
    return QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

std::vector<PatchCopy> BuildPatchPlan(const PatchEnvironment &env, const QStringList &names)
{
    using Kind = lotrix::FileReplacement::Kind;
    using platform::FileNames::resolve;
    const QString patchD = env.kitD + QStringLiteral("Patch/");
    std::vector<PatchCopy> plan;
    const auto add = [&](const QString &name, const QString &destination, Kind kind, bool library) {
        plan.push_back(PatchCopy{name, patchD + name, destination, kind, library});
    };
    QStringList seen;
    for (const QString &name : names) {
        const QString upper = name.toUpper();
        if (upper.endsWith(QLatin1String(".EXE")) || upper.endsWith(QLatin1String(".DLL")))
            throw ulvo::Error(ulvo::LoadPatchResString(kStrRefusedFile).arg(name));
        // On this system "Scambo" and "scambo" are two files, but both would
        // take the place of one installed file.
        for (const QString &other : seen)
            if (other.toUpper() == upper)
                throw ulvo::Error(ulvo::LoadPatchResString(kStrSameName).arg(other, name));
        seen << name;

        if (std::find(kInstallationFiles.begin(), kInstallationFiles.end(), upper) != kInstallationFiles.end())
            add(name, resolve(env.ulvo95D, name), Kind::Plain, false);
        else if (upper.startsWith(QLatin1String("LIB")) && upper.contains(QLatin1String(".SO")))
            add(name, resolve(env.ulvo95D, name), Kind::Plain, true);
        else if (upper == QLatin1String("SCALE.MDB"))
            add(name, databaseTarget(env.dbDati, name), Kind::Database, false);
        else if (upper == QLatin1String("SCALEAPP.MDB"))
            add(name, databaseTarget(env.dbApp, name), Kind::Database, false);
        else if (upper == QLatin1String("SCALEMNG.MDB"))
            add(name, databaseTarget(env.dbMng, name), Kind::Database, false);
        else if (upper == QLatin1String("EMPTYVDB.MDB"))
            add(name, resolve(env.ulvo95D, QStringLiteral("Database/") + name), Kind::Database, false);
        else if (upper.contains(QLatin1String(".RPT")))
            add(name, resolve(env.reportD, name), Kind::Plain, false);
        else {
            add(name, resolve(env.driverD, name), Kind::Plain, false);
            add(name, resolve(env.driverCopyD, name), Kind::Plain, false);
        }
    }
    return plan;
}

QStringList InstallPatch(const PatchEnvironment &env, platform::SettingsStore &settings,
                         const InstallOptions &options)
{
    const std::vector<PatchCopy> plan = BuildPatchPlan(env, ListPatchFiles(env.kitD + QStringLiteral("Patch")));

    // Every program holds the data database while it has the databases open:
    // no database is replaced under a running program.
    platform::FileLock installation;
    const bool databases = std::any_of(plan.begin(), plan.end(), [](const PatchCopy &copy) {
        return copy.kind == lotrix::FileReplacement::Kind::Database;
    });
    if (databases && QFileInfo::exists(env.dbDati)
        && !installation.tryLock(env.dbDati, platform::FileLock::Mode::Exclusive))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrDatabaseInUse).arg(env.dbDati), installation.error());

    QStringList dated;
    try {
        lotrix::FileReplacement replacement;
        if (options.beforeReplace)
            replacement.setBeforeReplace(options.beforeReplace);
        for (const PatchCopy &copy : plan) {
            if (copy.kind == lotrix::FileReplacement::Kind::Database && QFileInfo::exists(copy.destination)) {
                dated << datedCopy(copy.destination, options.now);
                lotrix::FileReplacement::copy(copy.destination, dated.last(), copy.kind);
            }
            replacement.add(copy.source, copy.destination, copy.kind);
        }
        replacement.apply();
        for (const PatchCopy &copy : plan) {
            if (!copy.library)
                continue;
            const QString failure = options.loadCheck ? options.loadCheck(copy.destination) : QString();
            if (!failure.isEmpty())
                throw ulvo::Error(ulvo::LoadPatchResString(kStrLibraryNotLoaded).arg(copy.destination, failure));
        }
        settings.setValue(kPatchSection, QStringLiteral("Release"), env.release);
        settings.setValue(kPatchSection, QStringLiteral("Data"), options.now.toString(Qt::ISODate));
        for (const PatchCopy &copy : plan)
            settings.setValue(kPatchSection, QStringLiteral("File_") + copy.name, installedVersion(copy.destination));
        if (!settings.sync())
            throw ulvo::Error(ulvo::LoadPatchResString(kStrSettingsNotWritten), settings.filePath());
        replacement.commit();
    } catch (...) {
        for (const QString &path : dated)
            QFile::remove(path);
        throw;
    }
    QStringList installed;
    for (const PatchCopy &copy : plan)
        installed << copy.destination;
    return installed;
}

LoadCheck ChildLoadCheck(const QString &program)
{
    return [program](const QString &library) -> QString {
        const platform::ProcessResult result = platform::ProcessRunner::run(
            program, {QString::fromLatin1(kLoadCheckArg), library}, QFileInfo(library).absolutePath(),
            kLoadCheckTimeout);
        if (!result.started || result.timedOut || result.crashed)
            return result.error;
        if (result.exitCode != 0)
            return ulvo::LoadPatchResString(kStrCheckExit).arg(result.exitCode);
        return QString();
    };
}

int TryLoadLibrary(const char *path)
{
    void *handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    return 0;
}

} // namespace ulvopatch
