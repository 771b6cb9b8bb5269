#pragma once
// The data migration: the tables of an earlier archive carried into a data
// database of the current layout (mode 0, the working data database) or each
// store's database rebuilt from the empty database and refilled from its old
// content (mode 1). One plan in code takes the place of the management
// database's links and saved queries: the tables are emptied and filled in a
// fixed order, copying the columns both layouts share.
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

class QSqlDatabase;

namespace ulvo {
class Database;
class Notifier;
}

namespace ulvo::scambo::maintenance {

class ArchiveReader;

// One step of the plan, under the name of the saved query it stands for.
struct MigrationStep
{
    enum class Kind { Delete, Append, Update };
    const char *query;
    Kind kind;
    const char *table;
};
// The 46 deletions, then the 44 appends and the 3 updates, in their order.
std::span<const MigrationStep> MigrationPlan();

// A row of the archive that the current layout refuses (a value it does not
// admit, a reference to a row that is not there): left out, and named.
struct DroppedRow
{
    QString table;
    QString key;          // "Column=value, ..." of its key, as the archive holds it
    QString reason;
    QStringList values;   // "Column = value" of every column of the archive but a password or a PIN
};

struct MigrationOutcome
{
    std::vector<std::pair<QString, int>> rows; // table and rows migrated, in plan order
    QStringList unmappedColumns;               // "Table.Column" of the archive with no place
    QStringList missingTables;                 // tables the archive does not have
    std::vector<DroppedRow> dropped;           // rows left out, in the order met
};

// Runs the plan on the tables of schema ("main", "dati") of db, reading old;
// step is called after each step. No transaction of its own: the caller's
// covers it. A row the layout refuses, or one whose reference is not there
// once every table is filled, is left out and listed in the outcome; any
// other failure throws ulvo::Error.
MigrationOutcome MigrateTables(const QSqlDatabase &db, const QString &schema, ArchiveReader &old,
                               const std::function<void()> &step = {});

struct MigrationRequest
{
    int iTipoForm = 0;   // 0 an earlier archive into the working data database, 1 the stores
    QString oldArchive;  // mode 0: the earlier archive
    // Status text, bar value and maximum, as the run goes.
    std::function<void(const QString &status, int value, int maximum)> progress;
    // Mode 1: each store's folder and name when its turn comes.
    std::function<void(const QString &folder, const QString &name)> storeShown;
};

// The file that lists the rows a migration left out: the archive's path
// followed by " Scartati.txt", beside it.
QString DroppedRowsFile(const QString &archive);

// Runs one migration with the shared state of the program (databases, the
// installation and driver folders); the outcome, or why nothing was changed,
// goes through notifier. Each row left out is named in "Scambo.log" and
// written, with its values, to DroppedRowsFile. 0 when it succeeded.
int runDataMigration(ulvo::Database &db, const MigrationRequest &request, ulvo::Notifier &notifier);

} // namespace ulvo::scambo::maintenance
