#include "ulvopatch/patchinstall.h"

#include "database/dbcreate.h"
#include "database/schemacheck.h"
#include "lotrix/environment.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/filenames.h"
#include "platform/fileversion.h"
#include "platform/processrunner.h"
#include "platform/settingsstore.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/stringtable.h"
#include "ulvopatch/installjournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>

namespace ulvopatch {

namespace {

using namespace ulvo::strings::patchinstaller;

constexpr std::chrono::seconds kLoadCheckTimeout{60};

QString installedVersion(const QString &path)
{
    const QString version = platform::FileVersion::productVersion(path);
    if (!version.isEmpty())
        return version;
    return QStringLiteral("SHA-256 ") + FileDigest(path);
}

} // namespace

QStringList ListPatchFiles(const QString &folder)
{
    // Hidden files are the installer's or the system's, never part of a patch.
    return QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

std::vector<PatchCopy> BuildPatchPlan(const PatchEnvironment &env, const QStringList &names)
{
    const QString patchD = env.kitD + QStringLiteral("Patch/");
    std::vector<PatchCopy> plan;
    QStringList seen;
    for (const QString &name : names) {
        const std::vector<KitPlace> places = KitPlaces(env, name);
        // On this system "Scambo" and "scambo" are two files, but both would
        // take the place of one installed file.
        const QString upper = name.toUpper();
        for (const QString &other : seen)
            if (other.toUpper() == upper)
                throw ulvo::Error(ulvo::LoadPatchResString(kStrSameName).arg(other, name));
        seen << name;
        const QString source = patchD + name;
        StayInside(name, source, patchD);
        for (const KitPlace &place : places)
            plan.push_back(PatchCopy{name, source, place.destination, place.kind, place.library});
    }
    return plan;
}

void CheckKitDatabase(const PatchCopy &copy)
{
    // Made before the kit's file is read: a failure here is the installer's, not the kit's.
    const ulvo::Schema *delivered = ulvo::DeliveredSchema(copy.name);
    QString why;
    try {
        const ulvo::Schema kit = ulvo::DescribeFile(copy.source);
        if (!delivered) {
            // Only the four databases go to a database's place.
            qWarning("ulvopatch: %s: no delivered database of that name", qUtf8Printable(copy.name));
            why = ulvo::LoadPatchResString(kStrNotADatabase);
        } else if (kit.version != ulvo::kSchemaVersion)
            why = ulvo::LoadPatchResString(kStrSchemaVersion).arg(kit.version).arg(ulvo::kSchemaVersion);
        else
            why = ulvo::SchemaDifference(kit, *delivered);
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
    SettleJournal(env, settings);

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
        journal.files.append(JournalFile{destination, AsideName(destination, token, "new"),
                                         exists ? AsideName(destination, token, "old") : QString(), QString()});
        sources.emplace_back(source, kind);
    };
    for (const PatchCopy &copy : plan) {
        if (copy.kind == Kind::Database && QFileInfo::exists(copy.destination))
            add(copy.destination, DatedCopy(copy.destination, options.now), Kind::Database);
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
        // What each new copy is, before any of them takes a file's place: an
        // undo removes an added file only when it is the copy placed there.
        for (JournalFile &file : journal.files)
            file.placed = FileDigest(file.staged);
        WriteJournal(journalPath, journal);
        done(QStringLiteral("copie registrate"));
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
            SettleJournal(env, settings);
        } catch (const ulvo::Error &e) {
            qWarning("ulvopatch: %s", qUtf8Printable(e.detail()));
        }
        throw;
    }
    SettleJournal(env, settings);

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
