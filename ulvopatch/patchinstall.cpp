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
#include <QMap>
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

// The kit's files as they stood when the install began: each opened once,
// by its name in the kit folder held by descriptor and with no link
// followed, and copied into a folder of the installer's own that no one else
// may enter. The database check and every copy read these alone, so what is
// installed is what was checked, whatever the kit folder holds meanwhile.
class TakenKit
{
public:
    TakenKit(const QString &patchFolder, const QStringList &names)
    {
        const platform::HeldFolder kit = platform::HeldFolder::open(patchFolder);
        const platform::HeldFolder own = platform::HeldFolder::open(m_dir.path());
        for (const QString &name : names) {
            const auto failed = [&](const QString &why) {
                return ulvo::Error(ulvo::LoadPatchResString(kStrKitNotAFile).arg(name, why));
            };
            if (!kit.isValid() || !m_dir.isValid() || !own.isValid())
                throw failed(m_dir.isValid() ? QString::fromLocal8Bit(std::strerror(kit.errorCode())) : m_dir.errorString());
            QFile in;
            if (!kit.openFile(in, name))
                throw failed(systemError());
            struct stat st = {};
            if (::fstat(in.handle(), &st) != 0)
                throw failed(systemError());
            const QString copy = QString::number(m_files.size());
            QFile out;
            if (!own.createFile(out, copy, 0600))
                throw failed(systemError());
            constexpr qint64 kChunk = 1 << 16;
            for (QByteArray chunk = in.read(kChunk); !chunk.isEmpty(); chunk = in.read(kChunk)) {
                if (out.write(chunk) != chunk.size())
                    throw failed(out.errorString());
            }
            if (in.error() != QFileDevice::NoError)
                throw failed(in.errorString());
            if (!out.flush())
                throw failed(out.errorString());
            m_files.insert(name, File{own.filePath(copy), st.st_mode});
        }
    }

    // The private copy of the kit file name.
    QString path(const QString &name) const { return m_files.value(name).path; }
    // The permissions the kit file had.
    mode_t mode(const QString &name) const { return m_files.value(name).mode; }

private:
    struct File
    {
        QString path;
        mode_t mode = 0;
    };
    QTemporaryDir m_dir;
    QMap<QString, File> m_files;
};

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
QString stageCopy(const QString &source, mode_t sourceMode, lotrix::FileReplacement::Kind kind,
                  const InstallFolders::Place &staged, const InstallFolders::Place &destination)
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

    const platform::HeldFolder::Entry there = destination.folder->entry(destination.name);
    // A database and its dated copy hold the operators' PINs and the users'
    // password hashes: the owner's alone, whatever the file they replace allowed.
    const mode_t mode = kind == lotrix::FileReplacement::Kind::Database ? mode_t(0600)
        : there.kind == platform::HeldFolder::Kind::File                 ? there.mode
                                                                         : sourceMode;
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

void CheckKitDatabase(const PatchCopy &copy, const QString &content)
{
    // Made before the kit's file is read: a failure here is the installer's, not the kit's.
    const ulvo::Schema *delivered = ulvo::DeliveredSchema(copy.name);
    QString why;
    try {
        const ulvo::Schema kit = ulvo::DescribeFile(content);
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
    const QStringList names = ListPatchFiles(env.kitD + QStringLiteral("Patch"));
    const std::vector<PatchCopy> plan = BuildPatchPlan(env, names);
    const TakenKit kit(env.kitD + QStringLiteral("Patch"), names);
    for (const PatchCopy &copy : plan) {
        if (copy.kind == Kind::Database)
            CheckKitDatabase(copy, kit.path(copy.name));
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
    struct Source
    {
        QString path;
        mode_t mode = 0644;
        Kind kind = Kind::Plain;
    };
    std::vector<Source> sources;
    const auto add = [&](const Source &source, const QString &destination, const QString &copyOf) {
        const InstallFolders::Place place = folders.place(destination);
        const std::optional<QString> before = EntryIdentity(*place.folder, place.name);
        if (!before)
            throw ulvo::Error(ulvo::LoadPatchResString(kStrNotAFile).arg(destination));
        // A journal removes or puts back none of these but as this install
        // made them: it replaces a database or a network description that is
        // a file, and makes a dated copy only where none stands.
        if (!copyOf.isEmpty() && !before->isEmpty())
            throw ulvo::Error(ulvo::LoadPatchResString(kStrDatedCopyStands).arg(destination));
        const QString keptFile = FileIdentity(*place.folder, place.name);
        if (copyOf.isEmpty() && keptFile.isEmpty()
            && (IsDatabasePlace(env, destination) || IsNetworkDescription(env, destination)))
            throw ulvo::Error(ulvo::LoadPatchResString(kStrNothingToReplace).arg(destination));
        JournalFile file{destination, AsideName(destination, token, "new"),
                         before->isEmpty() ? QString() : AsideName(destination, token, "old"),
                         QString(), *before, copyOf};
        file.keptFile = keptFile;
        journal.files.append(file);
        sources.push_back(source);
    };
    for (const PatchCopy &copy : plan) {
        const InstallFolders::Place place = folders.place(copy.destination);
        if (copy.kind == Kind::Database && place.folder->entry(place.name).kind == platform::HeldFolder::Kind::File)
            add(Source{copy.destination, 0600, Kind::Database}, DatedCopy(copy.destination, options.now),
                copy.destination);
    }
    for (const PatchCopy &copy : plan)
        add(Source{kit.path(copy.name), kit.mode(copy.name), copy.kind}, copy.destination, QString());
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
            const Source &source = sources[std::size_t(i)];
            const InstallFolders::Place staged = folders.place(file.staged);
            file.placed = stageCopy(source.path, source.mode, source.kind, staged, folders.place(file.destination));
            file.placedFile = FileIdentity(*staged.folder, staged.name);
            done(QStringLiteral("copiato ") + file.staged);
        }
        WriteJournal(folders, journal, settings);
        done(QStringLiteral("copie registrate"));
        for (const JournalFile &file : journal.files) {
            const InstallFolders::Place destination = folders.place(file.destination);
            // What the journal recorded is what is moved aside, or nothing
            // stands there still: nothing written meanwhile is lost.
            if (EntryIdentity(*destination.folder, destination.name) != file.keptIdentity
                || FileIdentity(*destination.folder, destination.name) != file.keptFile)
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
