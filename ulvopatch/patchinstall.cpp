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

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>

namespace ulvopatch {

namespace {

using namespace ulvo::strings::patchinstaller;

constexpr std::chrono::seconds kLoadCheckTimeout{60};

// The version a placed file carries, else its digest.
QString installedVersion(const InstallFolders::Place &place)
{
    QFile file;
    if (place.folder->openFile(file, place.name)) {
        if (const QString version = platform::FileVersion::productVersion(file); !version.isEmpty())
            return version;
    }
    return QStringLiteral("SHA-256 ") + FileDigest(*place.folder, place.name);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void renameIn(const InstallFolders::Place &from, const InstallFolders::Place &to, const QString &fromPath,
              const QString &toPath)
{
    if (!from.folder->rename(from.name, *to.folder, to.name))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrNotRenamed).arg(fromPath, toPath, systemError()));
}

// Writes a whole copy of source as the staged file, a new file reached with
// no link and on disk when it returns, with the permissions of what stands at
// the destination (of source while nothing does; a database 0600); returns
// the SHA-256 of the bytes written. A database is copied through SQLite's backup, so that the
// copy is whole and consistent: into a folder of the installer's own, as
// SQLite opens files by path, and from there into its place.
QString stageCopy(const QString &source, lotrix::FileReplacement::Kind kind, const InstallFolders::Place &staged,
                  const InstallFolders::Place &destination)
{
    const auto failed = [&](const QString &why) {
        return ulvo::Error(ulvo::LoadPatchResString(kStrNotCopied)
                               .arg(source, destination.folder->filePath(destination.name), why));
    };
    QTemporaryDir scratch;
    QFile in(source);
    if (kind == lotrix::FileReplacement::Kind::Database) {
        if (!scratch.isValid())
            throw failed(scratch.errorString());
        in.setFileName(scratch.filePath(QStringLiteral("copia.mdb")));
        lotrix::FileReplacement::stageCopy(source, in.fileName(), in.fileName(), kind);
    }
    if (!in.open(QIODevice::ReadOnly))
        throw failed(in.errorString());

    struct stat model = {};
    const platform::HeldFolder::Entry there = destination.folder->entry(destination.name);
    // A database and its dated copy hold the operators' PINs and the users'
    // password hashes: the owner's alone, whatever the file they replace allowed.
    const mode_t mode = kind == lotrix::FileReplacement::Kind::Database   ? mode_t(0600)
        : there.kind == platform::HeldFolder::Kind::File                   ? there.mode
        : ::stat(QFile::encodeName(source).constData(), &model) == 0      ? model.st_mode
                                                                           : mode_t(0644);
    QFile out;
    if (!staged.folder->createFile(out, staged.name, 0600))
        throw failed(systemError());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    constexpr qint64 kChunk = 1 << 16;
    for (QByteArray chunk = in.read(kChunk); !chunk.isEmpty(); chunk = in.read(kChunk)) {
        if (out.write(chunk) != chunk.size())
            throw failed(out.errorString());
        hash.addData(chunk);
    }
    if (in.error() != QFileDevice::NoError)
        throw failed(in.errorString());
    if (!out.flush() || ::fchmod(out.handle(), mode & 07777) != 0 || ::fsync(out.handle()) != 0)
        throw failed(systemError());
    return QString::fromLatin1(hash.result().toHex());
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

    // One installer at a time; an install cut short is settled before this
    // one. Every file of the installation is reached from here on through
    // these folders, held from the first time they are named.
    platform::FileLock installing;
    if (!TakeInstallLock(installing, env.ulvo95D))
        throw ulvo::Error(ulvo::LoadPatchResString(kStrInstallRunning), installing.error());
    InstallFolders folders(env);
    SettleJournal(folders, settings);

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
    // dated copies of the databases replaced, then the kit's files; and what
    // stands at each place now, which is what the install keeps aside.
    const QString token = QString::number(QRandomGenerator::system()->generate64(), 36);
    InstallJournal journal;
    std::vector<std::pair<QString, Kind>> sources;
    const auto add = [&](const QString &source, const QString &destination, Kind kind, const QString &copyOf) {
        const InstallFolders::Place place = folders.place(destination);
        const std::optional<QString> before = EntryIdentity(*place.folder, place.name);
        if (!before)
            throw ulvo::Error(ulvo::LoadPatchResString(kStrNotAFile).arg(destination));
        journal.files.append(JournalFile{destination, AsideName(destination, token, "new"),
                                         before->isEmpty() ? QString() : AsideName(destination, token, "old"),
                                         QString(), *before, copyOf});
        sources.emplace_back(source, kind);
    };
    for (const PatchCopy &copy : plan) {
        const InstallFolders::Place place = folders.place(copy.destination);
        if (copy.kind == Kind::Database && place.folder->entry(place.name).kind == platform::HeldFolder::Kind::File)
            add(copy.destination, DatedCopy(copy.destination, options.now), Kind::Database, copy.destination);
    }
    for (const PatchCopy &copy : plan)
        add(copy.source, copy.destination, copy.kind, QString());
    for (const QString &key : settings.keys(PatchSection()))
        journal.settingsBefore.insert(key, settings.value(PatchSection(), key));

    int step = 0;
    const auto done = [&](const QString &what) {
        if (options.onStep)
            options.onStep(++step, what);
    };
    try {
        WriteJournal(folders, journal, settings);
        done(QStringLiteral("giornale scritto"));
        // What each new copy is, recorded before any of them takes a file's
        // place: an undo removes or overwrites only the copy placed there.
        for (qsizetype i = 0; i < journal.files.size(); ++i) {
            JournalFile &file = journal.files[i];
            file.placed = stageCopy(sources[std::size_t(i)].first, sources[std::size_t(i)].second,
                                    folders.place(file.staged), folders.place(file.destination));
            done(QStringLiteral("copiato ") + file.staged);
        }
        WriteJournal(folders, journal, settings);
        done(QStringLiteral("copie registrate"));
        for (const JournalFile &file : journal.files) {
            const InstallFolders::Place destination = folders.place(file.destination);
            // What the journal recorded is what is moved aside, or nothing
            // stands there still: nothing written meanwhile is lost.
            if (EntryIdentity(*destination.folder, destination.name) != file.keptIdentity)
                throw ulvo::Error(ulvo::LoadPatchResString(kStrChangedMeanwhile).arg(file.destination));
            if (!file.kept.isEmpty()) {
                renameIn(destination, folders.place(file.kept), file.destination, file.kept);
                done(QStringLiteral("messo da parte ") + file.destination);
            }
            renameIn(folders.place(file.staged), destination, file.staged, file.destination);
            done(QStringLiteral("sostituito ") + file.destination);
        }
        folders.sync();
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
        for (const PatchCopy &copy : plan) {
            settings.setValue(PatchSection(), QStringLiteral("File_") + copy.name,
                              installedVersion(folders.place(copy.destination)));
        }
        if (!settings.sync())
            throw ulvo::Error(ulvo::LoadPatchResString(kStrSettingsNotWritten), settings.filePath());
        done(QStringLiteral("impostazioni scritte"));
        // From here on the install is the new one.
        journal.committed = true;
        WriteJournal(folders, journal, settings);
        done(QStringLiteral("aggiornamento confermato"));
    } catch (...) {
        // Undone as the next start would undo it; what cannot be undone now
        // stays in the journal for that start.
        try {
            SettleJournal(folders, settings);
        } catch (const ulvo::Error &e) {
            qWarning("ulvopatch: %s", qUtf8Printable(e.detail()));
        }
        throw;
    }
    SettleJournal(folders, settings);

    QStringList installed;
    for (const PatchCopy &copy : plan)
        installed << copy.destination;
    return installed;
}

StepHook StopAtStepFromEnvironment()
{
    const QString wanted = qEnvironmentVariable(kStopAtStepVariable);
    if (wanted.isEmpty())
        return {};
    bool numbered = false;
    const int stopAt = wanted.toInt(&numbered);
    return [wanted, numbered, stopAt](int step, const QString &done) {
        if (numbered ? step != stopAt : done != wanted)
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
