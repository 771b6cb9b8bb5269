#include "ulvopatch/patchinstall.h"

#include "database/dbcreate.h"
#include "database/schemacheck.h"
#include "installation/installjournal.h"
#include "journal/change.h"
#include "installation/installmarker.h"
#include "lotrix/environment.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/filenames.h"
#include "platform/fileversion.h"
#include "platform/processrunner.h"
#include "platform/regularfile.h"
#include "platform/settingsstore.h"
#include "platform/systemerror.h"
#include "resources/strings/ids/patchinstaller.h"
#include "resources/strings/stringtable.h"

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
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace ulvopatch {

// The places of a kit's files and the journal, shared with the programs.
using namespace ulvo::installation;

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
    return platform::SystemError(errno);
}

// The system's temporary folder: where TMPDIR names one that does not exist,
// that name, so that a refusal says which folder is missing (Qt gives none).
QString temporaryFolder()
{
    if (const QString folder = QDir::tempPath(); !folder.isEmpty())
        return folder;
    return QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
}

// Free bytes of the file system of folder.
qint64 systemFreeBytes(const platform::HeldFolder &folder)
{
    struct statvfs st = {};
    if (::fstatvfs(folder.descriptor(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

// What an install writes into each file system, so that all of it is known
// to fit, with room to spare, before the first byte is written there.
class SpaceNeeded
{
public:
    explicit SpaceNeeded(const FreeBytes &freeBytes)
        : m_freeBytes(freeBytes ? freeBytes : FreeBytes(systemFreeBytes))
    {
    }

    // folder must stay open until check().
    void add(const platform::HeldFolder &folder, qint64 bytes)
    {
        // A folder that cannot be looked at counts on its own, and its free
        // space, which cannot be told either, refuses the install.
        struct stat st = {};
        Need &need = m_needs[::fstat(folder.descriptor(), &st) == 0 ? st.st_dev : dev_t(-1)];
        if (!need.folder)
            need.folder = &folder;
        need.bytes += bytes;
    }

    void check() const
    {
        // Beyond what the install writes: its journal, and the room the
        // programs need to go on working once it is done.
        constexpr qint64 kSpare = qint64(16) << 20;
        for (const auto &[device, need] : m_needs) {
            const qint64 free = m_freeBytes(*need.folder);
            if (need.bytes + kSpare > free)
                throw ulvo::Error(ulvo::LoadPatchResString(kStrNoSpace)
                                      .arg(need.folder->path())
                                      .arg(need.bytes)
                                      .arg(kSpare)
                                      .arg(std::max(free, qint64(0))));
        }
    }

private:
    struct Need
    {
        const platform::HeldFolder *folder = nullptr;
        qint64 bytes = 0;
    };
    FreeBytes m_freeBytes;
    std::map<dev_t, Need> m_needs;
};

// The kit's files as they stood when the install began: each opened once,
// by its name in the kit folder held by descriptor and with no link
// followed, a regular file of at most kMaxKitFileBytes, and copied into a
// folder of the installer's own that no one else may enter. The database
// check and every copy read these alone, so that what is installed is what
// was checked, whatever the kit folder holds meanwhile.
class TakenKit
{
public:
    // Opens every file; throws naming the first that is refused. Nothing is
    // written yet.
    TakenKit(const QString &patchFolder, const QStringList &names)
        : m_kit(platform::HeldFolder::open(patchFolder))
    {
        for (const QString &name : names) {
            const auto refused = [&](const QString &why) {
                return ulvo::Error(ulvo::LoadPatchResString(kStrKitFileRefused).arg(name, why));
            };
            if (!m_kit.isValid())
                throw refused(platform::SystemError(m_kit.errorCode()));
            const platform::HeldFolder::Entry entry = m_kit.entry(name);
            if (entry.kind == platform::HeldFolder::Kind::Link)
                throw refused(ulvo::LoadPatchResString(kStrKitLink));
            if (entry.kind == platform::HeldFolder::Kind::Folder)
                throw refused(ulvo::LoadPatchResString(kStrKitFolder));
            if (entry.kind != platform::HeldFolder::Kind::File)
                throw refused(platform::RegularFile::notRegularText());
            File &file = m_files[name];
            file.in = std::make_unique<QFile>();
            if (!m_kit.openFile(*file.in, name))
                throw refused(errno == EINVAL ? platform::RegularFile::notRegularText() : systemError());
            struct stat st = {};
            if (::fstat(file.in->handle(), &st) != 0)
                throw refused(systemError());
            file.size = qint64(st.st_size);
            if (file.size > kMaxKitFileBytes)
                throw refused(platform::RegularFile::tooLargeText(file.size, kMaxKitFileBytes));
            m_bytes += file.size;
        }
    }

    // The bytes of the file name, as opened.
    qint64 size(const QString &name) const { return m_files.at(name).size; }

    // Copies every file, as it was when opened, into a folder of the
    // installer's own in the system's temporary folder, once space says it
    // fits there (it also holds scratchBytes more meanwhile).
    void take(const FreeBytes &freeBytes, qint64 scratchBytes)
    {
        const QString folder = temporaryFolder();
        const platform::HeldFolder temporary = platform::HeldFolder::open(folder);
        if (!temporary.isValid())
            throw ulvo::Error(ulvo::LoadPatchResString(kStrNotCopied)
                                  .arg(m_kit.path(), folder, platform::SystemError(temporary.errorCode())));
        SpaceNeeded space(freeBytes);
        space.add(temporary, m_bytes + scratchBytes);
        space.check();
        m_dir.emplace();
        if (!m_dir->isValid())
            throw ulvo::Error(ulvo::LoadPatchResString(kStrNotCopied).arg(m_kit.path(), folder, m_dir->errorString()));
        const platform::HeldFolder own = platform::HeldFolder::open(m_dir->path());
        int number = 0;
        for (auto &[name, file] : m_files) {
            const auto failed = [&](const QString &why) {
                return ulvo::Error(ulvo::LoadPatchResString(kStrKitFileRefused).arg(name, why));
            };
            const QString copy = QString::number(number++);
            QFile out;
            if (!own.isValid() || !own.createFile(out, copy, 0600))
                throw failed(systemError());
            if (const QString why = copyWhole(*file.in, out, file.size); !why.isEmpty())
                throw failed(why);
            if (!out.flush())
                throw failed(out.errorString());
            file.in->close();
            file.path = own.filePath(copy);
        }
    }

    // The private copy of the kit file name.
    QString path(const QString &name) const { return m_files.at(name).path; }

private:
    // Copies in to out, which must hold size bytes and no more; empty, or why not.
    static QString copyWhole(QFile &in, QFile &out, qint64 size)
    {
        constexpr qint64 kChunk = 1 << 16;
        qint64 copied = 0;
        for (;;) {
            const QByteArray chunk = in.read(std::min(kChunk, size - copied + 1));
            if (in.error() != QFileDevice::NoError)
                return in.errorString();
            if (chunk.isEmpty())
                return QString();
            copied += chunk.size();
            // A file that grew since it was measured is not the one measured.
            if (copied > size)
                return platform::RegularFile::tooLargeText(copied, size);
            if (out.write(chunk) != chunk.size())
                return out.errorString();
        }
    }

    struct File
    {
        std::unique_ptr<QFile> in;
        qint64 size = 0;
        QString path;
    };
    platform::HeldFolder m_kit;
    std::optional<QTemporaryDir> m_dir;
    std::map<QString, File> m_files;
    qint64 m_bytes = 0;
};

// A file name's bytes for a message: ASCII as it is, any other byte as \xNN.
QString shownBytes(const QByteArray &raw)
{
    QString shown;
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7f ? QString(QLatin1Char(c))
                                             : QStringLiteral("\\x%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
    }
    return shown;
}

// Writes a whole copy of source into out, a new file reached with no link:
// a database through SQLite's backup, so that the copy is whole and
// consistent, into a folder of the installer's own (SQLite opens files by
// path) and from there into out.
void writeCopy(const QString &source, lotrix::FileReplacement::Kind kind, const QString &destination, QFile &out)
{
    const auto failed = [&](const QString &why) {
        return ulvo::Error(ulvo::LoadPatchResString(kStrNotCopied).arg(source, destination, why));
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
    constexpr qint64 kChunk = 1 << 16;
    for (QByteArray chunk = in.read(kChunk); !chunk.isEmpty(); chunk = in.read(kChunk)) {
        if (out.write(chunk) != chunk.size())
            throw failed(out.errorString());
    }
    if (in.error() != QFileDevice::NoError)
        throw failed(in.errorString());
}

} // namespace

QStringList ListPatchFiles(const QString &folder)
{
    // Every name, folders, hidden ones, links, pipes and devices included:
    // each is then a plain file of the kit or refuses it whole. Read from
    // the system, as a directory listing of Qt passes over a name it cannot
    // decode.
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(QFile::encodeName(folder).constData()), ::closedir);
    QStringList names;
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) != raw)
            throw ulvo::Error(ulvo::LoadPatchResString(kStrUndecodableName).arg(shownBytes(raw)));
        names << name;
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

std::vector<PatchCopy> BuildPatchPlan(const PatchEnvironment &env, const QStringList &names)
{
    const QString patchD = env.kitD + QStringLiteral("Patch/");
    std::vector<PatchCopy> plan;
    QStringList seen;
    for (const QString &name : names) {
        const std::vector<KitPlace> places = KitPlaces(env, name);
        // On this system "Scambo" and "scambo" are two files, but both would
        // take the place of one installed file, as FileNames::resolve finds it.
        for (const QString &other : seen)
            if (other.compare(name, Qt::CaseInsensitive) == 0)
                throw ulvo::Error(ulvo::LoadPatchResString(kStrSameName).arg(other, name));
        seen << name;
        const QString source = patchD + name;
        StayInside(name, source, patchD);
        for (const KitPlace &place : places)
            plan.push_back(PatchCopy{name, source, place.destination, place.kind, place.library, place.mode});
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

void CheckKitMarker(const PatchCopy &copy, const QString &content)
{
    QFile file(content);
    // Only the first line counts: read no further than a line could be.
    constexpr qint64 kLongestLine = 4096;
    if (!file.open(QIODevice::ReadOnly)
        || InstallMarkerState(file.readLine(kLongestLine)) != InstallState::Installed)
        throw ulvo::Error(ulvo::LoadPatchResString(kStrMarkerNotInstalled).arg(copy.name));
}

QStringList InstallPatch(const PatchEnvironment &env, platform::SettingsStore &settings,
                         const InstallOptions &options)
{
    using Kind = lotrix::FileReplacement::Kind;
    const QStringList names = ListPatchFiles(env.kitD + QStringLiteral("Patch"));
    const std::vector<PatchCopy> plan = BuildPatchPlan(env, names);
    TakenKit kit(env.kitD + QStringLiteral("Patch"), names);
    // A database is copied through a scratch file of the temporary folder,
    // one at a time: the kit's, and the one it replaces for its dated copy.
    qint64 scratch = 0;
    for (const PatchCopy &copy : plan) {
        if (copy.kind == Kind::Database)
            scratch = std::max({scratch, kit.size(copy.name), QFileInfo(copy.destination).size()});
    }
    kit.take(options.freeBytes, scratch);
    for (const PatchCopy &copy : plan) {
        if (copy.kind == Kind::Database)
            CheckKitDatabase(copy, kit.path(copy.name));
        if (IsInstallMarker(env, copy.destination))
            CheckKitMarker(copy, kit.path(copy.name));
    }

    // One change of the installation at a time; one cut short is settled
    // before this one. Every file of the installation is reached from here
    // on through the folders of the rules, held from the first time they
    // are named.
    platform::FileLock installing;
    ulvo::journal::TakeChangeLockOrBusy(installing, env.ulvo95D);
    KitRules rules(env);
    InstallFolders &folders = rules.folders();
    if (const QString settled = SettlePending(rules, settings); !settled.isEmpty())
        qWarning("ulvopatch: %s", qUtf8Printable(settled));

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
    ulvo::journal::Change change(rules, rules.installFolder(), settings, QString::fromLatin1(kInstallChange),
                                 settings.value(PatchSection(), QStringLiteral("Release")), env.release);
    SpaceNeeded space(options.freeBytes);
    const auto add = [&](const QString &source, mode_t newMode, Kind kind, qint64 bytes, const QString &destination,
                         const QString &copyOf) {
        const InstallFolders::Place place = folders.place(destination);
        const std::optional<QString> before = EntryIdentity(*place.folder, place.name);
        if (!before)
            throw ulvo::Error(ulvo::LoadPatchResString(kStrNotAFile).arg(destination));
        // A journal removes or puts back none of these but as this install
        // made them: it replaces a database or a network description that is
        // a file, and makes a dated copy only where none stands.
        if (!copyOf.isEmpty() && !before->isEmpty())
            throw ulvo::Error(ulvo::LoadPatchResString(kStrDatedCopyStands).arg(destination));
        const platform::HeldFolder::Entry there = place.folder->entry(place.name);
        if (copyOf.isEmpty() && there.kind != platform::HeldFolder::Kind::File
            && (KeepsDatedCopy(env, destination) || IsNetworkDescription(env, destination)))
            throw ulvo::Error(ulvo::LoadPatchResString(kStrNothingToReplace).arg(destination));
        // A database and its dated copy hold the operators' PINs and the
        // users' password hashes: the owner's alone, whatever the file they
        // replace allowed.
        const mode_t mode = kind == Kind::Database                        ? mode_t(0600)
            : there.kind == platform::HeldFolder::Kind::File ? there.mode & 0755
                                                               : newMode;
        change.copy(
            destination, source,
            [source, kind, destination](QFile &out) { writeCopy(source, kind, destination, out); }, mode, copyOf);
        space.add(*place.folder, bytes);
    };
    for (const PatchCopy &copy : plan) {
        const InstallFolders::Place place = folders.place(copy.destination);
        const platform::HeldFolder::Entry kept = place.folder->entry(place.name);
        if (KeepsDatedCopy(env, copy.destination) && kept.kind == platform::HeldFolder::Kind::File)
            add(copy.destination, kept.mode & 0755, copy.kind, kept.size, DatedCopy(copy.destination, options.now),
                copy.destination);
    }
    for (const PatchCopy &copy : plan)
        add(kit.path(copy.name), copy.mode, copy.kind, kit.size(copy.name), copy.destination, QString());
    // The install's settings as they were, and as it leaves them once every
    // copy is staged: the release, the date and each file's version.
    // The moment is in the dated copies' names too: a later start knows them by it.
    ulvo::journal::Section before;
    for (const QString &key : settings.keys(PatchSection()))
        before.insert(key, settings.value(PatchSection(), key));
    ulvo::journal::Section planned = before;
    planned.insert(QStringLiteral("Release"), env.release);
    planned.insert(QStringLiteral("Data"), options.now.toString(Qt::ISODate));
    change.setSection(PatchSection(), before, planned);

    // The journal is one its own check accepts: nothing is placed that a
    // later start would refuse to complete or undo.
    try {
        ulvo::journal::CheckJournal(change.journal(), rules, settings);
    } catch (const ulvo::Error &e) {
        throw ulvo::Error(ulvo::LoadPatchResString(kStrOwnJournalRefused).arg(e.message()), e.detail());
    }
    // Every new copy is staged beside its place before any is renamed: all
    // of them must fit at once.
    space.check();

    int step = 0;
    ulvo::journal::Change::Hooks hooks;
    hooks.step = [&](const QString &what) {
        if (options.onStep)
            options.onStep(++step, what);
    };
    hooks.staged = [&](ulvo::journal::Journal &journal) {
        ulvo::journal::Section after = planned;
        for (const PatchCopy &copy : plan) {
            const auto file = std::find_if(journal.files.begin(), journal.files.end(), [&copy](const JournalFile &f) {
                return f.destination == copy.destination && f.copyOf.isEmpty();
            });
            if (file != journal.files.end() && !after.contains(QStringLiteral("File_") + copy.name))
                after.insert(QStringLiteral("File_") + copy.name, installedVersion(folders.place(file->staged)));
        }
        journal.sections[PatchSection()].after = after;
    };
    hooks.beforeCommit = [&] {
        for (const PatchCopy &copy : plan) {
            if (!copy.library)
                continue;
            hooks.step(QStringLiteral("controllo di ") + copy.destination);
            const QString failure = options.loadCheck ? options.loadCheck(copy.destination) : QString();
            if (!failure.isEmpty())
                throw ulvo::Error(ulvo::LoadPatchResString(kStrLibraryNotLoaded).arg(copy.destination, failure));
        }
    };
    try {
        change.run(hooks);
    } catch (const ulvo::journal::NotUndone &e) {
        // The user is told what stays and who settles it, never that nothing changed.
        throw JournalLeft(ulvo::LoadPatchResString(kStrJournalLeft).arg(JournalPath(env.ulvo95D), settings.filePath())
                              + e.cause() + QLatin1Char('\n') + e.left(),
                          e.detail());
    }

    QStringList installed;
    for (const PatchCopy &copy : plan)
        installed << copy.destination;
    return installed;
}

QString FailureText(const ulvo::Error &e)
{
    // A change left for the next start, or one another program makes: what
    // stays, or that nothing was touched, is in the words themselves.
    if (dynamic_cast<const JournalLeft *>(&e) || dynamic_cast<const ulvo::journal::InstallationBusy *>(&e))
        return e.message();
    return ulvo::LoadPatchResString(kStrNotInstalled) + e.message();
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
