/*
 * Keeps the simulator's rows in SQLite, in one of two tables: Held, keyed by family and
 * department, or ScaleHeld, keyed by scale. The sign of Holder::scale picks the table on each
 * call, and Where supplies the leading bind values in the order the matching statement expects, so
 * the SQL texts and Where have to change together. Fields are joined into one text on writing and
 * split again on reading, while Dump prints the stored text as it is. No writing method opens a
 * transaction of its own: the caller groups them with Begin, Commit or Rollback. UseNetwork brings
 * the Scale table in line with the network of the run, and Staging collects rows in a temporary
 * table before copying them group by group.
 */
#include "driver/simulatorstore.h"

#include "driver/networkdescription.h"
#include "platform/filenames.h"
#include "platform/privatefile.h"
#include "rq740ol/recordlayouts.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <map>

namespace vx {

namespace {

// Fields holds the whole row as one joined text, so records with different numbers of fields share
// this table. The primary key is what makes INSERT OR REPLACE overwrite a row of the same key.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Held ("
    " Family TEXT NOT NULL, Department INTEGER NOT NULL, Record TEXT NOT NULL,"
    " Key TEXT NOT NULL, Fields TEXT NOT NULL,"
    " PRIMARY KEY (Family, Department, Record, Key))");
const QString kDeleteTable =
    QStringLiteral("DELETE FROM Held WHERE Family = ? AND Department = ? AND Record = ?");
const QString kInsertRow =
    QStringLiteral("INSERT OR REPLACE INTO Held (Family, Department, Record, Key, Fields) VALUES (?, ?, ?, ?, ?)");
// Keys are text, so they are sorted by number first: "2" comes before "10", where plain text order
// would reverse them. Keys not starting with a number cast to 0, and the second sort on Key puts
// those, and ties such as "7" and "007", in a fixed order.
const QString kDump = QStringLiteral(
    "SELECT Family, Department, Record, Fields FROM Held"
    " ORDER BY Family, Department, Record, CAST(Key AS INTEGER), Key");

const QString kCreateScales = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Scale ("
    " Id INTEGER NOT NULL PRIMARY KEY, Family TEXT NOT NULL, Host INTEGER NOT NULL, Slot INTEGER NOT NULL,"
    " Link TEXT NOT NULL, Address TEXT NOT NULL, Clock TEXT NOT NULL DEFAULT '')");
const QString kCreateScaleHeld = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS ScaleHeld ("
    " Scale INTEGER NOT NULL, Record TEXT NOT NULL, Key TEXT NOT NULL, Fields TEXT NOT NULL,"
    " PRIMARY KEY (Scale, Record, Key))");
// Host -1 marks a scale as not yet seen in the current network. The upsert below overwrites the
// mark with the real host, and whatever still has it afterwards is forgotten.
const QString kMarkScales = QStringLiteral("UPDATE Scale SET Host = -1");
// An upsert rather than INSERT OR REPLACE, because replacing would delete the old row and reset
// Clock to its default. Clock is missing from the SET list, so a known scale keeps the clock it
// was given.
const QString kPutScale = QStringLiteral(
    "INSERT INTO Scale (Id, Family, Host, Slot, Link, Address) VALUES (?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (Id) DO UPDATE SET Family = excluded.Family, Host = excluded.Host, Slot = excluded.Slot,"
    " Link = excluded.Link, Address = excluded.Address");
// Finds the rows through the marked entries of Scale, so it has to run before those entries are
// deleted.
const QString kForgetHeld =
    QStringLiteral("DELETE FROM ScaleHeld WHERE Scale IN (SELECT Id FROM Scale WHERE Host = -1)");
const QString kForgetScales = QStringLiteral("DELETE FROM Scale WHERE Host = -1");
const QString kDeleteScaleTable = QStringLiteral("DELETE FROM ScaleHeld WHERE Scale = ? AND Record = ?");
const QString kInsertScaleRow =
    QStringLiteral("INSERT OR REPLACE INTO ScaleHeld (Scale, Record, Key, Fields) VALUES (?, ?, ?, ?)");
const QString kSetClock = QStringLiteral("UPDATE Scale SET Clock = ? WHERE Id = ?");
const QString kDumpScales = QStringLiteral(
    "SELECT Id, Family, Host, Slot, Link, Address, Clock FROM Scale ORDER BY Id");
const QString kDumpScaleHeld = QStringLiteral(
    "SELECT Record, Fields FROM ScaleHeld WHERE Scale = ? ORDER BY Record, CAST(Key AS INTEGER), Key");

// Rows of one holder: a scale's, or a family's department's.
const QString kRemoveScaleRow = QStringLiteral("DELETE FROM ScaleHeld WHERE Scale = ? AND Record = ? AND Key = ?");
const QString kScaleRow = QStringLiteral("SELECT Fields FROM ScaleHeld WHERE Scale = ? AND Record = ? AND Key = ?");
const QString kRemoveRow =
    QStringLiteral("DELETE FROM Held WHERE Family = ? AND Department = ? AND Record = ? AND Key = ?");
const QString kRow =
    QStringLiteral("SELECT Fields FROM Held WHERE Family = ? AND Department = ? AND Record = ? AND Key = ?");
const QString kScaleRows = QStringLiteral(
    "SELECT Key, Fields FROM ScaleHeld WHERE Scale = ? AND Record = ? ORDER BY CAST(Key AS INTEGER), Key");
const QString kCountScaleRows = QStringLiteral("SELECT COUNT(*) FROM ScaleHeld WHERE Scale = ? AND Record = ?");
const QString kCountRows =
    QStringLiteral("SELECT COUNT(*) FROM Held WHERE Family = ? AND Department = ? AND Record = ?");
const QString kRows = QStringLiteral(
    "SELECT Key, Fields FROM Held WHERE Family = ? AND Department = ? AND Record = ? ORDER BY CAST(Key AS INTEGER), Key");

// No primary key here: a key staged twice stays as two rows, and their order is settled only when
// the group is put.
const QString kCreateStaged =
    QStringLiteral("CREATE TEMP TABLE Staged (Grp INTEGER NOT NULL, Key TEXT NOT NULL, Fields TEXT NOT NULL)");
// Lets the count by group and the copy of one group find their rows without scanning the whole
// table for each group.
const QString kIndexStaged = QStringLiteral("CREATE INDEX temp.StagedGrp ON Staged (Grp)");
const QString kDropStaged = QStringLiteral("DROP TABLE IF EXISTS temp.Staged");
const QString kStage = QStringLiteral("INSERT INTO temp.Staged (Grp, Key, Fields) VALUES (?, ?, ?)");
const QString kStagedGroups = QStringLiteral("SELECT Grp, COUNT(*) FROM temp.Staged GROUP BY Grp ORDER BY Grp");
// The placeholders are scale, record and then group, which is Where with the group appended. ORDER
// BY rowid replays the rows in the order staged: if key 5 was staged with A and later with B, B is
// inserted last and replaces A.
const QString kPutStagedScale = QStringLiteral(
    "INSERT OR REPLACE INTO ScaleHeld (Scale, Record, Key, Fields)"
    " SELECT ?, ?, Key, Fields FROM temp.Staged WHERE Grp = ? ORDER BY rowid");
const QString kPutStaged = QStringLiteral(
    "INSERT OR REPLACE INTO Held (Family, Department, Record, Key, Fields)"
    " SELECT ?, ?, ?, Key, Fields FROM temp.Staged WHERE Grp = ? ORDER BY rowid");

// Gives two values for a scale and three for a family's department, in the order of the
// placeholders. Statements that need a key or a group take it as the last value, so callers can
// append it.
QVariantList Where(const Holder &holder, const QString &record)
{
    if (holder.scale >= 0)
        return {holder.scale, record};
    return {holder.family, holder.department, record};
}

QString NameOf(const Holder &holder)
{
    return holder.scale >= 0 ? QStringLiteral("bilancia %1").arg(holder.scale)
                             : QStringLiteral("%1 reparto %2").arg(holder.family).arg(holder.department);
}

// A read cut short is an error, never the end of what the scales hold.
void Ended(const QSqlQuery &query, const QString &operation = QStringLiteral("lettura"))
{
    // QSqlQuery::next returns false both after the last row and on an error, so a finished loop
    // proves nothing until lastError is looked at.
    if (query.lastError().isValid())
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
}

} // namespace

// Reads the words separated by any white space, in any letter case; a repeated word counts once. A
// file that cannot be opened, as when there is none, gives an empty set, while an unknown word
// throws.
std::set<Behaviour> DeviceBehaviours(const QString &folder)
{
    static const std::map<QString, Behaviour> kWords = {{QStringLiteral("zero-lines"), Behaviour::ZeroLines},
                                                        {QStringLiteral("routed"), Behaviour::Routed}};
    QFile file(platform::FileNames::resolve(folder, QStringLiteral("simulator.device")));
    std::set<Behaviour> behaviours;
    if (!file.open(QIODevice::ReadOnly))
        return behaviours;
    for (const QString &word : QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                        Qt::SkipEmptyParts)) {
        const auto found = kWords.find(word.toLower());
        if (found == kWords.end())
            throw StoreError(QStringLiteral("simulator.device: comportamento sconosciuto \"%1\"").arg(word));
        behaviours.insert(found->second);
    }
    return behaviours;
}

// The behaviours are read in the initialiser list, so an unknown word throws before the database
// file is created or the connection registered. The connection name is fixed, and Qt replaces a
// connection when the same name is added again, so one process can have only one store at a time.
SimulatorStore::SimulatorStore(const QString &folder)
    : m_connection(QStringLiteral("simulator"))
    , m_folder(folder)
    , m_behaviours(DeviceBehaviours(folder))
{
    const QString path = platform::FileNames::resolve(folder, QStringLiteral("simulator.db"));
    // The scales' operators and their PINs are kept here: the file is the
    // owner's alone from the start.
    const QFileInfo file(path);
    // QFileInfo::exists follows links and is false for one whose target is missing, hence the
    // separate question about the link. An existing file or a link is left to SQLite to open.
    if (QString why; !file.exists() && !file.isSymLink() && !platform::PrivateFile::create(path, &why))
        throw StoreError(QStringLiteral("simulator.db: %1").arg(why));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open())
        throw StoreError(QStringLiteral("simulator.db: %1").arg(db.lastError().text()));
    Exec(QStringLiteral("creazione"), kCreate);
    Exec(QStringLiteral("creazione"), kCreateScales);
    Exec(QStringLiteral("creazione"), kCreateScaleHeld);
    // A staged send goes to a file beside the database, not to memory.
    Exec(QStringLiteral("creazione"), QStringLiteral("PRAGMA temp_store = FILE"));
}

SimulatorStore::~SimulatorStore()
{
    // The false keeps Qt from opening the connection just to close it. The QSqlDatabase here is a
    // temporary, gone before the next line, as removeDatabase expects no copy or query of the
    // connection still in use; a Staging has to end before its store for the same reason.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

// Prepares and runs one statement, binding values by position, and turns either failure into a
// StoreError that names the operation. The count returned is what RemoveRows and RemoveRecord
// report; the other callers ignore it.
int SimulatorStore::Exec(const QString &operation, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    if (!query.prepare(sql))
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
    return query.numRowsAffected();
}

void SimulatorStore::Begin()
{
    if (!QSqlDatabase::database(m_connection).transaction())
        throw StoreError(QStringLiteral("simulator.db: impossibile iniziare la transazione"));
}

void SimulatorStore::Commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!db.commit())
        throw StoreError(QStringLiteral("simulator.db, conferma: %1").arg(db.lastError().text()));
}

void SimulatorStore::Rollback()
{
    QSqlDatabase::database(m_connection).rollback();
}

// Deletes and then inserts as separate statements, so only a transaction of the caller makes the
// exchange whole. Empty rows leave the record with nothing held, and of two rows with the same key
// the later stays.
void SimulatorStore::ReplaceTable(const QString &family, int department, const QString &record,
                                  const std::vector<HeldRow> &rows)
{
    Exec(QStringLiteral("sostituzione della tabella %1").arg(record), kDeleteTable, {family, department, record});
    // Scale -1 sends PutRows to the Held table, the one just emptied.
    PutRows(Holder{-1, family, department}, record, rows);
}

void SimulatorStore::Dump(QTextStream &out)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    const auto read = [&](QSqlQuery &query, const QString &sql, const QVariantList &values = {}) {
        // Rows are written as they are read: nothing of the result is kept.
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw StoreError(QStringLiteral("simulator.db, lettura: %1").arg(query.lastError().text()));
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            throw StoreError(QStringLiteral("simulator.db, lettura: %1").arg(query.lastError().text()));
    };
    QSqlQuery query(db);
    read(query, kDump);
    while (query.next()) {
        // The arg overload with several strings replaces all the places in one pass, so a "%1"
        // inside the stored fields is printed as it is and not taken for a place to fill.
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString())
            << '\n';
    }
    Ended(query);
    // A second query is needed because the list of scales is still being stepped through while the
    // rows of each scale are read; running them on the same object would end the outer loop's
    // result.
    QSqlQuery held(db);
    read(query, kDumpScales);
    while (query.next()) {
        const QString clock = query.value(6).toString();
        out << QStringLiteral("bilancia %1 %2 host %3 posizione %4 %5 %6 orologio %7")
                   .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
                        clock.isEmpty() ? QStringLiteral("-") : clock)
            << '\n';
        read(held, kDumpScaleHeld, {query.value(0)});
        while (held.next())
            out << QStringLiteral("bilancia %1 %2 %3").arg(query.value(0).toString(), held.value(0).toString(),
                                                          held.value(1).toString())
                << '\n';
        Ended(held);
    }
    Ended(query);
}

// Without a network the stored scales and their rows are left untouched, and only the choice for
// this run changes. The description is kept by pointer and not copied, so it has to outlive its
// use through Network().
void SimulatorStore::UseNetwork(const NetworkDescription *network, const std::set<int> &absent)
{
    m_network = network;
    m_absent = absent;
    if (!network)
        return;
    // The order matters: mark every scale, overwrite the mark for those in the network, then
    // delete held rows before scales. With scales 1, 2 and 3 stored and a network of 1 and 3, only
    // 2 still has Host -1 at the end and loses its rows and its entry.
    Exec(QStringLiteral("rete"), kMarkScales);
    for (const SimulatedScale &scale : network->Scales()) {
        Exec(QStringLiteral("bilancia %1").arg(scale.id), kPutScale,
             {scale.id, scale.family, scale.host, scale.slot, scale.link, scale.address});
    }
    Exec(QStringLiteral("rete"), kForgetHeld);
    Exec(QStringLiteral("rete"), kForgetScales);
}

// The counterpart of ReplaceTable for one scale, with the same need for a transaction around it.
// Each row goes through Exec, so an error names the key of the row that failed.
void SimulatorStore::ReplaceScaleTable(int scale, const QString &record, const std::vector<HeldRow> &rows)
{
    Exec(QStringLiteral("sostituzione del record %1 della bilancia %2").arg(record, QString::number(scale)), kDeleteScaleTable,
         {scale, record});
    for (const HeldRow &row : rows) {
        Exec(QStringLiteral("riga %1 del record %2 della bilancia %3").arg(row.key, record, QString::number(scale)),
             kInsertScaleRow, {scale, record, row.key, rq740ol::RecordSyntax::Join(row.fields)});
    }
}

// An UPDATE only: for a scale that is not in the table it changes nothing and raises no error.
void SimulatorStore::SetClock(int scale, const QString &clock)
{
    Exec(QStringLiteral("orologio della bilancia %1").arg(scale), kSetClock, {clock, scale});
}

void SimulatorStore::PutRows(const Holder &holder, const QString &record, const std::vector<HeldRow> &rows)
{
    // One statement for every row: a product send holds thousands of them.
    QSqlQuery query(QSqlDatabase::database(m_connection));
    const auto fail = [&](const QString &operation) {
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
    };
    // The statement chosen here and the values from Where both depend on the sign of holder.scale,
    // so the number of placeholders always agrees with the values bound below.
    if (!query.prepare(holder.scale >= 0 ? kInsertScaleRow : kInsertRow))
        fail(QStringLiteral("righe del record %1, %2").arg(record, NameOf(holder)));
    const QVariantList where = Where(holder, record);
    for (const HeldRow &row : rows) {
        // Key and fields follow the holder's values: for a scale they land at positions 2 and 3,
        // for a family's department at 3 and 4. Binding by explicit position lets the prepared
        // statement be used again for the next row.
        int at = 0;
        for (const QVariant &value : where)
            query.bindValue(at++, value);
        query.bindValue(at++, row.key);
        query.bindValue(at, rq740ol::RecordSyntax::Join(row.fields));
        if (!query.exec())
            fail(QStringLiteral("riga %1 del record %2, %3").arg(row.key, record, NameOf(holder)));
    }
}

int SimulatorStore::RemoveRows(const Holder &holder, const QString &record, const QStringList &keys)
{
    int removed = 0;
    for (const QString &key : keys) {
        // A key that is not held adds 0, so asking for keys 1, 2 and 9 when only 1 and 2 are held
        // returns 2. A key listed twice is counted once, since the second delete finds nothing.
        removed += Exec(QStringLiteral("cancellazione della riga %1 del record %2, %3").arg(key, record, NameOf(holder)),
                        holder.scale >= 0 ? kRemoveScaleRow : kRemoveRow, Where(holder, record) << key);
    }
    return removed;
}

int SimulatorStore::RemoveRecord(const Holder &holder, const QString &record)
{
    return Exec(QStringLiteral("cancellazione del record %1, %2").arg(record, NameOf(holder)),
                holder.scale >= 0 ? kDeleteScaleTable : kDeleteTable, Where(holder, record));
}

// Tells a missing row from a damaged one: no row of that key gives nullopt, while stored text that
// cannot be split into fields throws.
std::optional<QStringList> SimulatorStore::Row(const Holder &holder, const QString &record, const QString &key)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    const QString operation = QStringLiteral("lettura della riga %1 del record %2, %3").arg(key, record, NameOf(holder));
    if (!query.prepare(holder.scale >= 0 ? kScaleRow : kRow))
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
    QVariantList values = Where(holder, record);
    values << key;
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    if (!query.exec())
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
    if (!query.next())
        return std::nullopt;
    QString error;
    const auto fields = rq740ol::RecordSyntax::Split(query.value(0).toString(), &error);
    if (!fields)
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, error));
    return fields;
}

// Collects what ForEachRow delivers, so the whole record is in memory at once; ForEachRow itself
// suits large records better.
std::vector<HeldRow> SimulatorStore::Rows(const Holder &holder, const QString &record)
{
    std::vector<HeldRow> rows;
    ForEachRow(holder, record, [&rows](const HeldRow &row) { rows.push_back(row); });
    return rows;
}

qsizetype SimulatorStore::CountRows(const Holder &holder, const QString &record)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    const QString operation = QStringLiteral("conteggio del record %1, %2").arg(record, NameOf(holder));
    if (!query.prepare(holder.scale >= 0 ? kCountScaleRows : kCountRows))
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
    for (const QVariant &value : Where(holder, record))
        query.addBindValue(value);
    // COUNT(*) yields one row even when nothing is held, with the value 0, so getting no row at
    // all is treated as a failure.
    if (!query.exec() || !query.next())
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
    return query.value(0).toLongLong();
}

void SimulatorStore::ForEachRow(const Holder &holder, const QString &record,
                                const std::function<void(const HeldRow &)> &each)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // Has to be set before the query runs; it spares Qt from caching the rows already passed,
    // which keeps memory flat however many there are.
    query.setForwardOnly(true);
    const QString operation = QStringLiteral("lettura del record %1, %2").arg(record, NameOf(holder));
    if (!query.prepare(holder.scale >= 0 ? kScaleRows : kRows))
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
    for (const QVariant &value : Where(holder, record))
        query.addBindValue(value);
    if (!query.exec())
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
    while (query.next()) {
        QString error;
        auto fields = rq740ol::RecordSyntax::Split(query.value(1).toString(), &error);
        if (!fields)
            throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, error));
        // The callback runs while the SELECT is still open, and it may already have received
        // earlier rows when a later one throws.
        each(HeldRow{query.value(0).toString(), std::move(*fields)});
    }
    Ended(query, operation);
}

// The table has one fixed name on the connection, so a second Staging on the same store would drop
// the rows of the first: use one at a time. The insert is prepared last, because SQLite can
// prepare it only once the table exists.
SimulatorStore::Staging::Staging(SimulatorStore &store)
    : m_store(store)
    , m_add(store.Database())
{
    const QString operation = QStringLiteral("righe in attesa");
    m_store.Exec(operation, kDropStaged);
    m_store.Exec(operation, kCreateStaged);
    m_store.Exec(operation, kIndexStaged);
    if (!m_add.prepare(kStage))
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, m_add.lastError().text()));
}

SimulatorStore::Staging::~Staging()
{
    // Releases the insert statement first, as SQLite refuses to drop a table that a statement is
    // still using. The drop goes straight to a query and not through Exec, which could throw out
    // of the destructor.
    m_add.finish();
    QSqlQuery(m_store.Database()).exec(kDropStaged);
}

// Uses the statement prepared once in the constructor, binding all three values anew for each row.
void SimulatorStore::Staging::Add(int group, const QString &key, const QStringList &fields)
{
    m_add.bindValue(0, group);
    m_add.bindValue(1, key);
    m_add.bindValue(2, rq740ol::RecordSyntax::Join(fields));
    if (!m_add.exec())
        throw StoreError(QStringLiteral("simulator.db, riga %1 in attesa: %2").arg(key, m_add.lastError().text()));
}

// Counts staged rows, not distinct keys: a key staged twice in group 4 adds 2 here but leaves one
// row once put. A group with no rows does not appear in the map.
std::map<int, qsizetype> SimulatorStore::Staging::Groups()
{
    QSqlQuery query(m_store.Database());
    query.setForwardOnly(true);
    if (!query.exec(kStagedGroups))
        throw StoreError(QStringLiteral("simulator.db, righe in attesa: %1").arg(query.lastError().text()));
    std::map<int, qsizetype> groups;
    while (query.next())
        groups[query.value(0).toInt()] = query.value(1).toLongLong();
    Ended(query, QStringLiteral("righe in attesa"));
    return groups;
}

// The copy happens inside SQLite in one statement, so the rows never pass through this program's
// own containers. The staged rows stay in place, and the same group can be put again for another
// holder.
void SimulatorStore::Staging::Put(const Holder &holder, const QString &record, int group)
{
    m_store.Exec(QStringLiteral("righe del record %1, %2").arg(record, NameOf(holder)),
                 holder.scale >= 0 ? kPutStagedScale : kPutStaged, Where(holder, record) << group);
}

} // namespace vx
