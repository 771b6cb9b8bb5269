#pragma once
// Installs a patch kit over an installation: the kit folder holds
// "Release.stp" (first line: the release name) and "Patch/" with the files.
// Every file goes to its place by its name; the whole kit is placed or none of
// it, a replaced database is kept as a dated copy, and each new library must
// load from its new place before the change is kept.
#include "lotrix/filereplacement.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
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

// Reads the environment; nothing when the installation, driver or report
// folder does not exist.
std::optional<PatchEnvironment> CheckEnvironment(const platform::SettingsStore &settings,
                                                 const QString &kitFolder);

// The files of folder (not its sub-folders, not hidden files), by name; none
// when the folder is missing.
QStringList ListPatchFiles(const QString &folder);

// One file of the kit and the place it goes to.
struct PatchCopy
{
    QString name;        // as listed in the kit
    QString source;
    QString destination;
    lotrix::FileReplacement::Kind kind = lotrix::FileReplacement::Kind::Plain;
    bool library = false; // must load from its new place
};

// The places of the kit's files, in the order of the names; a file for
// Windows (".exe", ".dll") refuses the whole kit (throws ulvo::Error).
std::vector<PatchCopy> BuildPatchPlan(const PatchEnvironment &env, const QStringList &names);

// Empty when library loads, else why it does not.
using LoadCheck = std::function<QString(const QString &library)>;

struct InstallOptions
{
    LoadCheck loadCheck;
    // Passed to FileReplacement::setBeforeReplace.
    std::function<void(const QString &destination)> beforeReplace;
    QDateTime now = QDateTime::currentDateTime();
};

// Places the kit's files and records the release and the installed versions
// in settings section "UlvoPatch". Returns the installed paths; throws
// ulvo::Error, every file left as it was.
QStringList InstallPatch(const PatchEnvironment &env, platform::SettingsStore &settings,
                         const InstallOptions &options);

// Loads library in a child process: this program started with kLoadCheckArg.
LoadCheck ChildLoadCheck(const QString &program);
inline constexpr const char *kLoadCheckArg = "--prova-libreria";
// The child's side: 0 when the library loads.
int TryLoadLibrary(const char *path);

} // namespace ulvopatch
