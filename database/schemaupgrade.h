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
#include "database/schemacheck.h"
#include "platform/error.h"

#include <QString>

#include <functional>
#include <vector>

class QSqlDatabase;

namespace ulvo {

class Database;

// The oldest schema version the steps start from: that of the first release.
constexpr int kOldestSchemaVersion = 1;

// A database the programs cannot use as it is and cannot carry forward: a
// version they do not know (newer, or none), one short of what its version
// says, or one holding a trigger of no version (see ForeignTriggers). The
// message names the file and why.
class SchemaRefused : public Error
{
public:
    using Error::Error;
};

// What a start (or a maintenance job) did to a database: carried it forward,
// from which version to which and how long it took; or made one of its
// version's objects again (missing, or another under its name: replaced);
// or removed an object of no version.
struct CarriedForward
{
    enum class Done { Carried, Made, Replaced, Removed };
    QString path;
    int from = 0;
    int to = 0;
    qint64 milliseconds = 0;
    Done done = Done::Carried;
    // Of Made, Replaced and Removed: the object as made, or as it stood.
    SchemaObject object = {};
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

// What is done with a trigger of no version on a table the programs write.
// It acts on what they store (a trigger that deletes each new product total,
// or doubles a grand total, leaves figures no scale sold) and may have done
// so already: the start refuses it by name, for a person to look at the
// stored days, and only the repair removes it, saying what it was. An index
// holds nothing and refuses or slows writes only: every start removes it,
// saying what it was.
enum class ForeignTriggers { Refuse, Remove };

// What whoever waits learns and decides while the files are carried.
struct CarryWatch
{
    CarryStarting starting;
    // How far the work got, done of total, weighed by what it goes through
    // (an index over years of totals weighs what their rows take): told
    // before each statement, while one runs as it gets on, and at the end;
    // each time it changes.
    std::function<void(int done, int total)> progress;
    // Asked before each statement and again and again while one runs (a
    // step's index over years of totals takes seconds): false stops the
    // carrying, which throws CarryStopped.
    std::function<bool()> goOn;
};

// Carries the application database at appPath and the data database at
// dataPath forward to kSchemaVersion, then settles each file's objects
// beside its tables in the same transaction: an index of this version it
// lacks or holds under its name with another definition made again, an
// index of no version on one of its tables removed, a trigger of this
// version it lacks made again, a trigger of no version on one of its tables
// refused or removed (triggers); and checks that each has every table and
// column this release makes for it. Returns what it did (nothing when both
// were current and whole). Throws SchemaRefused, both files left as they
// were; DbError when a file does not open or another program holds it past
// the wait (DbError::IsBusy).
std::vector<CarriedForward> CarryForward(const QString &appPath, const QString &dataPath,
                                         const CarryStarting &starting = {},
                                         ForeignTriggers triggers = ForeignTriggers::Refuse);
// The same under a watch that may be told the progress and stop the work:
// CarryStopped then, both files left as they were.
std::vector<CarriedForward> CarryForward(const QString &appPath, const QString &dataPath, const CarryWatch &watch,
                                         ForeignTriggers triggers = ForeignTriggers::Refuse);

// Settles the objects of the database attached as schemaName to db
// (unqualified when empty; the file at path, described as schema, of this
// version) as CarryForward does, against reference: first the objects of no
// version it removes, then the indexes and the triggers it makes, each told
// to each before it is removed or made. A trigger refused throws
// SchemaRefused before anything is changed. Throws DbError.
std::vector<CarriedForward> SettleObjects(const QSqlDatabase &db, const QString &schemaName, const QString &path,
                                          const Schema &schema, const Schema &reference, ForeignTriggers triggers,
                                          const CarryStarting &starting = {},
                                          const std::function<void(const SchemaObject &object)> &each = {});

// Why nothing may be stored through db now: an index or trigger on a table
// the programs write, in either file, that this version does not make as it
// stands (one put there while the programs run), named with what removes
// it; empty when there is none. Throws DbError.
QString ForeignObjectRefusal(const Database &db);

// The message that tells what CarryForward or SettleObjects did.
QString CarriedText(const CarriedForward &carried);

} // namespace ulvo
