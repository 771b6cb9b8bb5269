#pragma once
// Carries the databases of an installation made by an earlier release
// forward to this release's schema, when a program starts, before anything
// reads them.
//
// Each database carries its schema version (PRAGMA user_version). The step
// that takes a file from version N-1 to N is upgrade/app/NNN.sql for the
// application database and upgrade/data/NNN.sql for the data database (NNN
// is N in three digits); a version that changes one file only has no step for
// the other. A step's statements name the schema they change: "main." for
// the application database, "dati." for the data database, attached to it as
// the programs attach it. Every step from each file's version to
// kSchemaVersion runs in one transaction over both files, with the new
// versions: stopped at any point, both files stay as they were.
#include "platform/error.h"

#include <QString>

#include <functional>
#include <vector>

namespace ulvo {

// The oldest schema version the steps start from: that of the first release.
constexpr int kOldestSchemaVersion = 1;

// A database the programs cannot use as it is and cannot carry forward: a
// version they do not know (newer, or none), or one short of what its
// version says. The message names the file and why.
class SchemaRefused : public Error
{
public:
    using Error::Error;
};

// A database carried forward: from which version to which, and how long it
// took; or, with index named, one of its version's indexes made again
// (missing, or replaced when another index had its name).
struct CarriedForward
{
    QString path;
    int from = 0;
    int to = 0;
    QString index;
    bool replaced = false;
    qint64 milliseconds = 0;
};

// A carrying forward stopped by whoever waited for it (CarryWatch::goOn):
// both files are left as they were, at their earlier version; the message
// says so.
class CarryStopped : public Error
{
public:
    using Error::Error;
};

// Before each piece of work that may take long on years of totals (a file
// carried forward, an index made): what it is about to do, in words.
using CarryStarting = std::function<void(const QString &text)>;

// What whoever waits learns and decides while the files are carried.
struct CarryWatch
{
    CarryStarting starting;
    // How many of the work's statements are done, of how many: told before
    // each and at the end (an index found to be made again adds one).
    std::function<void(int done, int total)> progress;
    // Asked before each statement and again and again while one runs (a
    // step's index over years of totals takes seconds): false stops the
    // carrying, which throws CarryStopped.
    std::function<bool()> goOn;
};

// Carries the application database at appPath and the data database at
// dataPath forward to kSchemaVersion, makes again every index of that
// version each lacks or holds under its name with another definition, then
// checks that each has every table and column this release makes for it.
// Returns what it did (nothing when both were current and whole). Throws
// SchemaRefused, both files left as they were; CarryStopped likewise;
// DbError when a file does not open or another program holds it past the
// wait (DbError::IsBusy).
std::vector<CarriedForward> CarryForward(const QString &appPath, const QString &dataPath, const CarryWatch &watch);
std::vector<CarriedForward> CarryForward(const QString &appPath, const QString &dataPath,
                                         const CarryStarting &starting = {});

// The message that tells a carrying forward, or an index made again.
QString CarriedText(const CarriedForward &carried);

} // namespace ulvo
