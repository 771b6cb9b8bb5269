#include "ulvopatch/patchinstall.h"

#include "database/dbcreate.h"
#include "lotrix/environment.h"
#include "lotrix/network.h"
#include "lotrix/sqliteconnection.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/filenames.h"
#include "platform/fileversion.h"
#include "platform/processrunner.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/stringtable.h"
#include "ulvopatch/installjournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>

namespace ulvopatch {

namespace {

using namespace ulvo::strings::patchinstaller;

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

// The path itself, every link followed, or its clean absolute form while it
// does not exist.
QString realPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    if (info.isSymLink())
        return QDir::cleanPath(info.symLinkTarget());
    return QDir::cleanPath(info.absoluteFilePath());
}

// Refuses the kit when path, links followed, is not a file of folder.
void stayInside(const QString &name, const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    const QString home = realPath(folder);
    const QString lands = info.isSymLink() ? realPath(path) : realPath(info.absolutePath()) + QLatin1Char('/') + info.fileName();
    if (QFileInfo(lands).absolutePath() != home)
        throw ulvo::Error(ulvo::LoadPatchResString(kStrOutsideFolder).arg(name, home, lands));
}

int schemaVersion(const lotrix::SqliteConnection &db)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK)
        throw ulvo::Error(db.errorText());
    const int rc = sqlite3_step(statement);
    const int version = rc == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW)
        throw ulvo::Error(db.errorText());
    return version;
}

// A hidden name beside destination, so that its renames stay in one folder.
QString beside(const QString &destination, const QString &token, const char *tag)
{
    const QFileInfo info(destination);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".ulvopatch-") + token
        + QLatin1Char('.') + QLatin1String(tag);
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

void CheckKitName(const QString &name)
{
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

std::vector<PatchCopy> BuildPatchPlan(const PatchEnvironment &env, const QStringList &names)
{
    using Kind = lotrix::FileReplacement::Kind;
    using platform::FileNames::resolve;
    const QString patchD = env.kitD + QStringLiteral("Patch/");
    std::vector<PatchCopy> plan;
    const auto source = [&](const QString &name) {
        const QString path = patchD + name;
        stayInside(name, path, patchD);
        return path;
    };
    // A file placed by its name inside folder.
    const auto place = [&](const QString &name, const QString &folder, bool library) {
        const QString destination = resolve(folder, name);
        stayInside(name, destination, folder);
        plan.push_back(PatchCopy{name, source(name), destination, Kind::Plain, library});
    };
    // A database placed over the path of its setting.
    const auto database = [&](const QString &name, const QString &destination) {
        plan.push_back(PatchCopy{name, source(name), destination, Kind::Database, false});
    };
    QStringList seen;
    for (const QString &name : names) {
        CheckKitName(name);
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
            place(name, env.ulvo95D, false);
        else if (upper.startsWith(QLatin1String("LIB")) && upper.contains(QLatin1String(".SO")))
            place(name, env.ulvo95D, true);
        else if (upper == QLatin1String("SCALE.MDB"))
            database(name, databaseTarget(env.dbDati, name));
        else if (upper == QLatin1String("SCALEAPP.MDB"))
            database(name, databaseTarget(env.dbApp, name));
        else if (upper == QLatin1String("SCALEMNG.MDB"))
            database(name, databaseTarget(env.dbMng, name));
        else if (upper == QLatin1String("EMPTYVDB.MDB")) {
            const QString folder = resolve(env.ulvo95D, QStringLiteral("Database")) + QLatin1Char('/');
            const QString destination = resolve(folder, name);
            stayInside(name, destination, folder);
            database(name, destination);
        } else if (upper.contains(QLatin1String(".RPT")))
            place(name, env.reportD, false);
        else {
            place(name, env.driverD, false);
            place(name, env.driverCopyD, false);
        }
    }
    return plan;
}

void CheckKitDatabase(const PatchCopy &copy)
{
    QString why;
    try {
        const lotrix::SqliteConnection db(copy.source, lotrix::SqliteConnection::Mode::ReadOnly);
        const int version = schemaVersion(db);
        const QString upper = copy.name.toUpper();
        const bool dataFile = upper == QLatin1String("SCALE.MDB") || upper == QLatin1String("EMPTYVDB.MDB");
        if (version != ulvo::kSchemaVersion)
            why = ulvo::LoadPatchResString(kStrSchemaVersion).arg(version).arg(ulvo::kSchemaVersion);
        else if (const QStringList missing = dataFile ? lotrix::missingDataTables(db, "main") : QStringList();
                 !missing.isEmpty())
            why = ulvo::LoadPatchResString(kStrMissingTable).arg(missing.first());
    } catch (const ulvo::Error &e) {
        qWarning("ulvopatch: %s: %s", qUtf8Printable(copy.source), qUtf8Printable(e.detail()));
        why = ulvo::LoadPatchResString(kStrNotADatabase);
    }
    if (!why.isEmpty())
        throw ulvo::Error(ulvo::LoadPatchResString(kStrNotOurDatabase).arg(copy.name, why));
}

QStringList InstallPatch(const PatchEnvironment &env, platform::SettingsStore &settings,
                         const InstallOptions &options)
{
    using Kind = lotrix::FileReplacement::Kind;
    const std::vector<PatchCopy> plan = BuildPatchPlan(env, ListPatchFiles(env.kitD + QStringLiteral("Patch")));
    for (const PatchCopy &copy : plan) {
        if (copy.kind == Kind::Database)
            CheckKitDatabase(copy);
    }

    // One installer at a time; an install cut short is settled before this one.
    platform::FileLock installing;
    if (!TakeInstallLock(installing, env.ulvo95D))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrInstallRunning), installing.error());
    SettleJournal(env.ulvo95D, settings);

    // Every program holds the data database while it has the databases open:
    // no database is replaced under a running program.
    platform::FileLock installation;
    const bool databases = std::any_of(plan.begin(), plan.end(), [](const PatchCopy &copy) {
        return copy.kind == Kind::Database;
    });
    if (databases && QFileInfo::exists(env.dbDati)
        && !installation.tryLock(env.dbDati, platform::FileLock::Mode::Exclusive))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrDatabaseInUse).arg(env.dbDati), installation.error());

    // What the journal lists, with where each new file comes from: first the
    // dated copies of the databases replaced, then the kit's files.
    const QString token = QString::number(QRandomGenerator::system()->generate64(), 36);
    InstallJournal journal;
    std::vector<std::pair<QString, Kind>> sources;
    const auto add = [&](const QString &source, const QString &destination, Kind kind) {
        const bool exists = QFileInfo::exists(destination) || QFileInfo(destination).isSymLink();
        journal.files.append(JournalFile{destination, beside(destination, token, "new"),
                                         exists ? beside(destination, token, "old") : QString()});
        sources.emplace_back(source, kind);
    };
    for (const PatchCopy &copy : plan) {
        if (copy.kind == Kind::Database && QFileInfo::exists(copy.destination))
            add(copy.destination, datedCopy(copy.destination, options.now), Kind::Database);
    }
    for (const PatchCopy &copy : plan)
        add(copy.source, copy.destination, copy.kind);
    for (const QString &key : settings.keys(PatchSection()))
        journal.settingsBefore.insert(key, settings.value(PatchSection(), key));

    int step = 0;
    const auto done = [&](const QString &what) {
        if (options.onStep)
            options.onStep(++step, what);
    };
    const QString journalPath = JournalPath(env.ulvo95D);
    try {
        WriteJournal(journalPath, journal);
        done(QStringLiteral("giornale scritto"));
        for (qsizetype i = 0; i < journal.files.size(); ++i) {
            const JournalFile &file = journal.files.at(i);
            lotrix::FileReplacement::stageCopy(sources[std::size_t(i)].first, file.staged, file.destination,
                                               sources[std::size_t(i)].second);
            done(QStringLiteral("copiato ") + file.staged);
        }
        QStringList folders;
        for (const JournalFile &file : journal.files) {
            if (!file.kept.isEmpty()) {
                RenameOver(file.destination, file.kept);
                done(QStringLiteral("messo da parte ") + file.destination);
            }
            RenameOver(file.staged, file.destination);
            done(QStringLiteral("sostituito ") + file.destination);
            folders << QFileInfo(file.destination).absolutePath();
        }
        folders.removeDuplicates();
        for (const QString &folder : folders)
            SyncFolder(folder);
        for (const PatchCopy &copy : plan) {
            if (!copy.library)
                continue;
            done(QStringLiteral("controllo di ") + copy.destination);
            const QString failure = options.loadCheck ? options.loadCheck(copy.destination) : QString();
            if (!failure.isEmpty())
                throw ulvo::Error(ulvo::LoadPatchResString(kStrLibraryNotLoaded).arg(copy.destination, failure));
        }
        settings.setValue(PatchSection(), QStringLiteral("Release"), env.release);
        settings.setValue(PatchSection(), QStringLiteral("Data"), options.now.toString(Qt::ISODate));
        for (const PatchCopy &copy : plan)
            settings.setValue(PatchSection(), QStringLiteral("File_") + copy.name, installedVersion(copy.destination));
        if (!settings.sync())
            throw ulvo::Error(ulvo::LoadPatchResString(kStrSettingsNotWritten), settings.filePath());
        done(QStringLiteral("impostazioni scritte"));
        // From here on the install is the new one.
        journal.committed = true;
        WriteJournal(journalPath, journal);
        done(QStringLiteral("aggiornamento confermato"));
    } catch (...) {
        // Undone as the next start would undo it; what cannot be undone now
        // stays in the journal for that start.
        try {
            SettleJournal(env.ulvo95D, settings);
        } catch (const ulvo::Error &e) {
            qWarning("ulvopatch: %s", qUtf8Printable(e.detail()));
        }
        throw;
    }
    SettleJournal(env.ulvo95D, settings);

    QStringList installed;
    for (const PatchCopy &copy : plan)
        installed << copy.destination;
    return installed;
}

StepHook StopAtStepFromEnvironment()
{
    bool ok = false;
    const int stopAt = qEnvironmentVariableIntValue(kStopAtStepVariable, &ok);
    if (!ok)
        return {};
    return [stopAt](int step, const QString &done) {
        if (step != stopAt)
            return;
        std::fprintf(stderr, "ulvopatch: passo %d (%s)\n", step, qUtf8Printable(done));
        std::fflush(stderr);
        std::raise(SIGSTOP);
    };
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
