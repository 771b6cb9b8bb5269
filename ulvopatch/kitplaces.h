#pragma once
// Where a kit's files go: the installation as section "Environment"
// describes it, and the one place (or two) each plain file name of a kit is
// installed to. The installer places a kit by these rules, and a journal
// found on disk is acted on only where it names these places, so both read
// them here. No window code: the programs link this with the journal.
#include "lotrix/filereplacement.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace ulvopatch {

// The installation as section "Environment" describes it; folders end in "/".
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

// ReadInstallation, with the kit of kitFolder and its release name.
std::optional<PatchEnvironment> CheckEnvironment(const platform::SettingsStore &settings,
                                                 const QString &kitFolder);

// Throws ulvo::Error naming the file unless name is a plain file name: not
// empty, no "/" or "\\", no "..", no drive prefix ("C:"), no control
// character, nothing a settings key cannot hold ("=", "]").
void CheckKitName(const QString &name);

// One place a kit file goes to.
struct KitPlace
{
    QString destination;
    lotrix::FileReplacement::Kind kind = lotrix::FileReplacement::Kind::Plain;
    bool library = false; // must load from its new place
};

// The places of the kit file name, in order (a driver file goes to two).
// Throws ulvo::Error naming the file for a name that is not plain, a file
// for Windows (".exe", ".dll"), a database with no path in the settings, or
// a name that leads (through a symbolic link) outside its folder.
std::vector<KitPlace> KitPlaces(const PatchEnvironment &env, const QString &name);

// "Scale.mdb" kept as "Scale_20261214_010203.mdb" beside it.
QString DatedCopy(const QString &path, const QDateTime &now);

// Empty when an install of some kit could write path: a place of its file
// name, or the dated copy of a database it replaces; else why not.
QString KitPlaceRefusal(const PatchEnvironment &env, const QString &path);

// Throws ulvo::Error naming the kit file name unless path, links followed,
// is a file of folder.
void StayInside(const QString &name, const QString &path, const QString &folder);

// The path itself, every link followed, or its clean absolute form while it
// does not exist.
QString RealPath(const QString &path);

} // namespace ulvopatch
