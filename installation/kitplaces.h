#pragma once
// Where a kit's files go: the installation as section "Environment"
// describes it, and the one place (or two) each plain file name of a kit is
// installed to. The installer places a kit by these rules, and a journal
// found on disk is acted on only where it names these places, so both read
// them here, and reach those places through the folders an install holds
// open (InstallFolders). No window code: the programs link this with the
// journal.
#include "lotrix/filereplacement.h"
#include "platform/heldfolder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace ulvo::installation {

// The installation as section "Environment" describes it; folders end in "/"
// and, like the database paths, are written clean (no ".", ".." or "//").
struct PatchEnvironment
{
    QString ulvo95D;     // installation folder
    QString dbApp;       // application database
    QString dbDati;      // data database
    QString dbMng;       // management database
    QString driverD;     // driver folder
    QString reportD;     // report folder
    QString driverCopyD; // the installation's own copy of the driver files
    QString kitD;        // the kit folder
    QString release;     // first line of "Release.stp", trimmed
};

// Blanks on the right are dropped and "/" added unless the text ends in "/" or "\".
QString AddBackslash(const QString &folder);

// Reads the installation's folders and database paths; nothing when the
// installation, driver or report folder does not exist. The kit fields stay
// empty.
std::optional<PatchEnvironment> ReadInstallation(const platform::SettingsStore &settings);

// ReadInstallation, with the kit of kitFolder and its release name. A
// "Release.stp" that is a link, no regular file (a pipe, a device) or over
// kMaxReleaseBytes refuses the kit: throws ulvo::Error naming it.
std::optional<PatchEnvironment> CheckEnvironment(const platform::SettingsStore &settings,
                                                 const QString &kitFolder);

// Throws ulvo::Error naming the file unless name is a plain file name: not
// empty, not hidden (a leading "."), no "/" or "\\", no "..", no drive
// prefix ("C:"), no control character, nothing a settings key cannot hold
// ("=", "]").
void CheckKitName(const QString &name);

// One place a kit file goes to.
struct KitPlace
{
    QString destination;
    lotrix::FileReplacement::Kind kind = lotrix::FileReplacement::Kind::Plain;
    bool library = false; // must load from its new place
    // The installation's own mode for a new file there: 0755 for a program,
    // 0644 for any other file, 0600 for a database.
    mode_t mode = 0644;
};

// The places of the kit file name, in order (a driver file goes to two).
// Throws ulvo::Error naming the file for a name that is not plain, a file
// for Windows (".exe", ".dll"), a database's working file ("-wal",
// "-journal"), one of the driver's programs (which come with the driver),
// a file the programs write themselves from the databases (the network
// description and the department defaults), a database with no path in the
// settings, or a name that leads (through a symbolic link) outside its
// folder.
std::vector<KitPlace> KitPlaces(const PatchEnvironment &env, const QString &name);

// A kit file is never larger: a bigger one (a program, a library or a
// database is far smaller) is refused before anything is copied.
inline constexpr qint64 kMaxKitFileBytes = qint64(1) << 30;
// "Release.stp" is one line of a name, and read no further than this.
inline constexpr qint64 kMaxReleaseBytes = 64 * 1024;

// "Scale.mdb" kept as "Scale_20261214_010203.mdb" beside it.
QString DatedCopy(const QString &path, const QDateTime &now);

// Empty when an install of some kit could write path: a place of its file
// name, or the dated copy of a database it replaces; else why not. Judged on
// the text alone, which must be clean and absolute: the folder is then
// reached through InstallFolders.
QString KitPlaceRefusal(const PatchEnvironment &env, const QString &path);

// path is where a kit's database goes (a database path of the settings, or
// "EmptyVDB.mdb" of the installation's "Database").
bool IsDatabasePlace(const PatchEnvironment &env, const QString &path);
// path is the dated copy DatedCopy makes of database, whatever its moment.
bool IsDatedCopy(const QString &path, const QString &database);
// path is the dated copy of one of the databases of the settings or of the
// installation marker.
bool IsDatedBackup(const PatchEnvironment &env, const QString &path);
// path is the installation marker "Ulvo95Ins.stp" (any case) of the
// installation folder.
bool IsInstallMarker(const PatchEnvironment &env, const QString &path);
// An install replacing path keeps a dated copy of what stood there, and a
// journal never removes it: a database or the installation marker.
bool KeepsDatedCopy(const PatchEnvironment &env, const QString &path);
// path is a network description ("Network.ctl", "general.ctl", any case) in
// the driver folder or the installation's copy of it.
bool IsNetworkDescription(const PatchEnvironment &env, const QString &path);
// path is the place of one of the driver's programs in the driver folder or
// the installation's copy of it.
bool IsDriverProgram(const PatchEnvironment &env, const QString &path);
// name is a file the programs write themselves from the databases (the
// network description, the department defaults), which no kit holds.
bool IsProgramsOwnFile(const QString &name);

// The folders an install writes to, each held by its descriptor from the
// first time a path names it to the end: the installation folder, its
// "Rq740" and "Database", the driver and report folders and the folders of
// the three databases. A folder inside the installation folder is reached
// from it with no link followed in any component; one outside it by its path
// in the settings. A check and the act that follows it go through the same
// descriptors, so that renaming a folder or putting a link in its place in
// between changes nothing.
class InstallFolders
{
public:
    explicit InstallFolders(const PatchEnvironment &env);

    struct Place
    {
        const platform::HeldFolder *folder = nullptr;
        QString name;
    };

    // The held folder and the plain name of path, which must be clean,
    // absolute and in one of the folders; throws ulvo::Error why not (a
    // folder that is a link, or is reached through one, included).
    Place place(const QString &path);
    // One of the folders itself, held; nullptr for a path that is none of them.
    const platform::HeldFolder *folder(const QString &path);
    // fsync of every folder held so far.
    void sync() const;
    const PatchEnvironment &environment() const { return m_env; }

private:
    struct Held
    {
        QString path;     // clean, no closing "/"
        QString relative; // below the installation folder; empty for the folder itself or one outside
        platform::HeldFolder folder;
    };
    const platform::HeldFolder &reach(Held &held);

    PatchEnvironment m_env;
    std::vector<Held> m_folders; // fixed at construction: places point into it
};

// Throws ulvo::Error naming the kit file name unless path, links followed,
// is a file of folder: the message for a name that leads elsewhere, before
// anything is placed.
void StayInside(const QString &name, const QString &path, const QString &folder);

// The path itself, every link followed, or its clean absolute form while it
// does not exist.
QString RealPath(const QString &path);

} // namespace ulvo::installation
