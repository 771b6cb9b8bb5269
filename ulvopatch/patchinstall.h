#pragma once
// Installs a patch kit over an installation: the kit folder holds
// "Release.stp" (first line: the release name) and "Patch/" with the files.
// Every file goes to its place by its plain name, never outside that place;
// a database must carry exactly this release's schema for its file. The
// whole kit is placed or none of it, through the install journal, even when
// the installer is killed; a replaced database is kept as a dated copy, and
// each new library must load from its new place before the change is kept.
#include "installation/kitplaces.h"
#include "platform/error.h"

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

// Every name in folder (sub-folders, hidden names, links, pipes and devices
// included: the plan and the kit refuse them), by name; none when the
// folder is missing. Throws ulvo::Error for a name that is not text (not
// UTF-8), which refuses the kit whole.
QStringList ListPatchFiles(const QString &folder);

// One file of the kit and the place it goes to.
struct PatchCopy
{
    QString name;        // as listed in the kit
    QString source;
    QString destination;
    lotrix::FileReplacement::Kind kind = lotrix::FileReplacement::Kind::Plain;
    bool library = false; // must load from its new place
    mode_t mode = 0644;   // of a new file there (KitPlace::mode)
};

// The places of the kit's files, in the order of the names. The whole kit is
// refused (throws ulvo::Error naming the file) for a name KitPlaces refuses
// or two names that differ only in case.
std::vector<PatchCopy> BuildPatchPlan(const ulvo::installation::PatchEnvironment &env, const QStringList &names);

// Throws ulvo::Error naming the kit file and the first difference unless the
// database content (the installer's own copy of copy.source) is exactly this release's for the file it replaces:
// its schema version, and every table, column (type, key, NOT NULL,
// default), index, view and trigger as the creation scripts make them, and
// nothing more. A kit's application database can thus hold no table of the
// data database's, which would take its place in every query.
void CheckKitDatabase(const PatchCopy &copy, const QString &content);

// Free bytes of the file system of folder; -1 when it cannot be told.
using FreeBytes = std::function<qint64(const platform::HeldFolder &folder)>;

// Throws ulvo::Error naming the kit file unless the marker content (the
// installer's own copy of copy.source) says "INSTALLED" as the start reads
// it: a kit's marker never makes the next start redo the first
// configuration, which would reset the settings.
void CheckKitMarker(const PatchCopy &copy, const QString &content);

// Empty when library loads, else why it does not.
using LoadCheck = std::function<QString(const QString &library)>;

// Called at each step of an install, numbered from 1, with what was just
// done; a throw fails the install there.
using StepHook = std::function<void(int step, const QString &done)>;

struct InstallOptions
{
    LoadCheck loadCheck;
    StepHook onStep;
    QDateTime now = QDateTime::currentDateTime();
    FreeBytes freeBytes; // the file system's own when empty
};

// An install that failed once its journal was on disk and could not be
// undone at once (a full disk refuses the settings as they were): the
// journal, and the digest the settings keep of it, stay for the next start of
// ulvopatch, ulvo95 or scambo, which completes or undoes it.
class JournalLeft : public ulvo::Error
{
public:
    using Error::Error;
};

// What the installer says of an install that failed with e: that no file was
// changed, or for JournalLeft what stays and who settles it; then why.
QString FailureText(const ulvo::Error &e);

// Settles a change that was cut short, then places the kit's files and
// records the release and the installed versions in settings section
// "UlvoPatch", as one change of the installation's journal. Returns the
// installed paths; throws ulvo::Error, every file and the settings left as
// they were (InstallationBusy while another program changes the
// installation), or JournalLeft. Every refusal comes before the first
// write: a kit file that is a link, no regular file or over
// kMaxKitFileBytes, a kit that does not fit in the temporary folder or the
// folders it goes to, a journal its own check would refuse.
QStringList InstallPatch(const ulvo::installation::PatchEnvironment &env, platform::SettingsStore &settings,
                         const InstallOptions &options);

// For the tests that kill the installer between two steps: with
// kStopAtStepVariable set to N the installer says "passo N" on standard
// error at step N and stops itself (SIGSTOP); set to a step's text
// ("sostituito /path/file"), at the step that says it. No hook when it is
// not set.
inline constexpr const char *kStopAtStepVariable = "ULVOPATCH_STOP_AT_STEP";
StepHook StopAtStepFromEnvironment();

// Loads library in a child process: this program started with kLoadCheckArg.
LoadCheck ChildLoadCheck(const QString &program);
inline constexpr const char *kLoadCheckArg = "--prova-libreria";
// The child's side: 0 when the library loads.
int TryLoadLibrary(const char *path);

} // namespace ulvopatch
