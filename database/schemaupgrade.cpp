#include "database/schemaupgrade.h"

#include "database/carrymeter.h"
#include "database/dbcreate.h"
#include "database/schemacheck.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/database.h"
#include "dbaccess/dberror.h"
#include "dbaccess/namedqueries.h"
#include "dbaccess/sqliteprogress.h"
#include "dbaccess/sqlitestatement.h"
#include "platform/locale.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace ulvo {

namespace {

using namespace ulvo::strings::database;

struct File
{
    QString schema;    // as attached on the connection
    QString path;
    QString fileName;  // the delivered file it is held against
    QString steps;     // its folder of steps
    int version = 0;
};

int versionOf(const Database &db, const QString &schema)
{
    QSqlQuery q = db.execSql(QStringLiteral("PRAGMA %1.user_version").arg(schema));
    return q.next() ? q.value(0).toInt() : 0;
}

// Reads each file's version and refuses one that no step starts from.
void readVersions(const Database &db, std::vector<File> &files)
{
    for (File &f : files) {
        f.version = versionOf(db, f.schema);
        if (f.version > kSchemaVersion)
            throw SchemaRefused(LoadResString(kStrSchemaNewer).arg(f.path).arg(f.version).arg(kSchemaVersion));
        if (f.version < kOldestSchemaVersion) {
            // An empty file, or one with no table of ours, is no database of
            // an old release: the repair puts a delivered one in its place.
            if (QFileInfo(f.path).isFile() && QFileInfo(f.path).size() == 0)
                throw SchemaRefused(LoadResString(kStrDbEmptyFile).arg(f.path));
            QSqlQuery tables = db.execSql(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master").arg(f.schema));
            if (f.version == 0 && tables.next() && tables.value(0).toInt() == 0)
                throw SchemaRefused(LoadResString(kStrDbNoSchema).arg(f.path));
            throw SchemaRefused(LoadResString(kStrSchemaUnknown).arg(f.path).arg(f.version).arg(kSchemaVersion));
        }
    }
}

// A step carries forward every shape a build left under the version it
// starts from: a table it makes may be there already (its statement says
// IF NOT EXISTS), and so may a column it adds: that statement is then
// passed over and the column kept as it is. False for such a statement.
bool columnMissing(const QSqlDatabase &db, const QString &statement)
{
    static const QRegularExpression addColumn(QStringLiteral(R"(^ALTER TABLE (\w+) \. (\w+) ADD (?:COLUMN )?(\w+) )"));
    const QRegularExpressionMatch m = addColumn.match(NormalisedSql(statement));
    if (!m.hasMatch())
        return true;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?, ?) WHERE name = ? COLLATE NOCASE")))
        throw DbError(statement, q.lastError().text());
    q.addBindValue(m.captured(2));
    q.addBindValue(m.captured(1));
    q.addBindValue(m.captured(3));
    if (!q.exec())
        throw DbError(statement, q.lastError().text());
    return !q.next();
}

QString stepOf(const File &f, int version)
{
    return QStringLiteral(":/database/upgrade/%1/%2.sql").arg(f.steps).arg(version, 3, 10, QLatin1Char('0'));
}

// The steps that take f to this version, in their order.
QStringList stepsToCarry(const File &f)
{
    QStringList steps;
    for (int version = f.version + 1; version <= kSchemaVersion; ++version) {
        if (QFile::exists(stepOf(f, version)))
            steps << stepOf(f, version);
    }
    return steps;
}

// Virtual-machine steps of SQLite between two questions to goOn while a
// statement runs: often enough to answer at once, seldom enough to cost
// nothing.
constexpr int kStepsBetweenQuestions = 10000;


} // namespace

std::vector<CarriedForward> SettleObjects(const QSqlDatabase &db, const QString &schemaName, const QString &path,
                                          const Schema &schema, const Schema &reference, ForeignTriggers triggers,
                                          const CarryStarting &starting,
                                          const std::function<void(const SchemaObject &object)> &each)
{
    std::vector<CarriedForward> done;
    const auto record = [&](CarriedForward::Done what, const SchemaObject &object) {
        done.push_back({path, kSchemaVersion, kSchemaVersion, 0, what, object});
    };
    const std::vector<const SchemaObject *> foreign = ForeignObjects(schema, reference);
    // Every refusal before the first change.
    if (triggers == ForeignTriggers::Refuse) {
        for (const SchemaObject *o : foreign) {
            if (o->type == QLatin1String("trigger"))
                throw SchemaRefused(LoadResString(kStrForeignTrigger).arg(path, o->name, o->table), o->statement);
        }
    }
    for (const SchemaObject *o : foreign) {
        if (each)
            each(*o);
        DropObject(db, schemaName, *o);
        record(CarriedForward::Done::Removed, *o);
    }
    // The indexes of this version, whatever a build, a step kept under
    // their name or a hand removed: a closing reaches years of totals
    // through them, and one of another definition (UNIQUE) would refuse
    // its rows.
    for (const IndexMismatch &m : IndexMismatches(schema, reference)) {
        if (starting)
            starting(LoadResString(kStrIndexMaking).arg(path, m.index->name));
        if (each)
            each(*m.index);
        RemakeIndex(db, schemaName, m);
        record(m.replaced ? CarriedForward::Done::Replaced : CarriedForward::Done::Made, *m.index);
    }
    // A trigger of this version under its name with another definition went
    // above with the foreign ones.
    for (const SchemaObject *o : MissingTriggers(schema, reference)) {
        if (each)
            each(*o);
        DropObject(db, schemaName, *o);
        MakeObject(db, schemaName, *o);
        record(CarriedForward::Done::Made, *o);
    }
    return done;
}

std::vector<CarriedForward> CarryForward(const QString &appPath, const QString &dataPath, const CarryStarting &starting,
                                         ForeignTriggers triggers)
{
    return CarryForward(appPath, dataPath, CarryWatch{.starting = starting, .progress = {}, .goOn = {}}, triggers);
}

std::vector<CarriedForward> CarryForward(const QString &appPath, const QString &dataPath, const CarryWatch &watch,
                                         ForeignTriggers triggers)
{
    // A connection of its own, without the views and work tables of the
    // programs: only the files and what the steps do to them.
    const NamedQueries none;
    Database db;
    db.open(appPath, dataPath, none);
    std::vector<File> files{
        {QStringLiteral("main"), appPath, QStringLiteral("ScaleApp.mdb"), QStringLiteral("app")},
        {QString::fromLatin1(Database::kDataSchema), dataPath, QStringLiteral("Scale.mdb"), QStringLiteral("data")},
    };
    readVersions(db, files);
    // What each file must hold once current, made before any file is held.
    std::vector<const Schema *> delivered;
    for (const File &f : files)
        delivered.push_back(DeliveredSchema(f.fileName));
    const auto describe = [&] {
        std::vector<Schema> described;
        for (const File &f : files)
            described.push_back(DescribeSchema(db.connection(), f.schema));
        return described;
    };
    const auto refuseShort = [&](const std::vector<Schema> &described) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const QString why = SchemaShortfall(described[i], *delivered[i]);
            if (!why.isEmpty())
                throw SchemaRefused(LoadResString(kStrSchemaLacking).arg(files[i].path).arg(files[i].version).arg(why));
        }
    };
    // Nothing to make again or remove, and no trigger to refuse.
    const auto settled = [&](const std::vector<Schema> &described) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!IndexMismatches(described[i], *delivered[i]).empty() || !ForeignObjects(described[i], *delivered[i]).empty()
                || !MissingTriggers(described[i], *delivered[i]).empty())
                return false;
        }
        return true;
    };
    const auto tell = [&](const QString &text) {
        if (watch.starting)
            watch.starting(text);
    };
    std::vector<CarriedForward> carried;
    if (std::none_of(files.begin(), files.end(), [](const File &f) { return f.version < kSchemaVersion; })) {
        const std::vector<Schema> described = describe();
        refuseShort(described);
        if (settled(described)) {
            db.close();
            return carried;
        }
    }
    // Both files are held for writing before their versions are read again,
    // so that two programs starting at once carry them forward once.
    db.execSql(QStringLiteral("BEGIN IMMEDIATE"));
    const File *under = nullptr;
    // How far the work got, weighed by what it goes through.
    CarryMeter meter(db, watch.progress);
    // Whoever waits is asked between statements and while one runs, and
    // hears meanwhile how far the one under way got.
    const bool watched = watch.progress || watch.goOn;
    SqliteProgress interrupter(sqliteHandle(db), kStepsBetweenQuestions,
                               watched ? std::function<bool()>([&] {
                                   meter.worked();
                                   return !watch.goOn || watch.goOn();
                               })
                                       : std::function<bool()>());
    meter.countSteps(interrupter);
    // Before each piece of work whoever waits may stop it.
    const auto next = [&](const QString &statement) {
        if (interrupter.stopNow())
            throw CarryStopped(QString());
        meter.start(statement);
    };
    try {
        readVersions(db, files);
        QSqlDatabase connection = db.connection();
        for (const File &f : files) {
            for (const QString &step : stepsToCarry(f)) {
                for (const QString &statement : SchemaStatements(step))
                    meter.plan(statement, f.schema);
            }
        }
        for (const File &f : files) {
            if (f.version == kSchemaVersion)
                continue;
            under = &f;
            tell(LoadResString(kStrSchemaCarrying).arg(f.path).arg(f.version).arg(kSchemaVersion));
            QElapsedTimer took;
            took.start();
            for (const QString &step : stepsToCarry(f)) {
                RunSchemaScript(connection, step, [&](const QString &statement) {
                    next(statement);
                    return columnMissing(connection, statement);
                });
            }
            db.execSql(QStringLiteral("PRAGMA %1.user_version = %2").arg(f.schema).arg(kSchemaVersion));
            carried.push_back({f.path, f.version, kSchemaVersion, took.elapsed()});
        }
        under = nullptr;
        // A file short of what its version had is not carried either.
        const std::vector<Schema> described = describe();
        refuseShort(described);
        // The objects to make again or remove, in the order SettleObjects takes them.
        for (std::size_t i = 0; i < files.size(); ++i) {
            for (const SchemaObject *o : ForeignObjects(described[i], *delivered[i]))
                meter.plan(*o, files[i].schema, false);
            for (const IndexMismatch &m : IndexMismatches(described[i], *delivered[i]))
                meter.plan(*m.index, files[i].schema, true);
            for (const SchemaObject *o : MissingTriggers(described[i], *delivered[i]))
                meter.plan(*o, files[i].schema, true);
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto each = [&](const SchemaObject &o) { next(ObjectStatement(o, files[i].schema)); };
            for (CarriedForward &made : SettleObjects(connection, files[i].schema, files[i].path, described[i],
                                                      *delivered[i], triggers, tell, each))
                carried.push_back(std::move(made));
        }
        meter.finish();
        db.execSql(QStringLiteral("COMMIT"));
    } catch (const SchemaRefused &) {
        QSqlQuery(db.connection()).exec(QStringLiteral("ROLLBACK"));
        throw;
    } catch (const Error &e) {
        QSqlQuery(db.connection()).exec(QStringLiteral("ROLLBACK"));
        // Stopped between statements or in the middle of one: nothing of it stays.
        if (interrupter.stopped()) {
            const int oldest = std::min_element(files.begin(), files.end(), [](const File &a, const File &b) {
                                   return a.version < b.version;
                               })->version;
            throw CarryStopped(LoadResString(kStrSchemaStopped).arg(oldest), e.detail());
        }
        if (DbError::IsBusy(e) || !under)
            throw;
        throw SchemaRefused(
            LoadResString(kStrSchemaNotCarried).arg(under->path).arg(under->version).arg(kSchemaVersion).arg(e.message()),
            e.detail());
    }
    db.close();
    return carried;
}

QString ForeignObjectRefusal(const Database &db)
{
    const std::pair<QString, QString> files[] = {
        {QStringLiteral("main"), QStringLiteral("ScaleApp.mdb")},
        {QString::fromLatin1(Database::kDataSchema), QStringLiteral("Scale.mdb")},
    };
    for (const auto &[schemaName, fileName] : files) {
        const Schema *delivered = DeliveredSchema(fileName);
        const Schema schema = DescribeSchema(db.connection(), schemaName);
        const QString path = schemaName == QLatin1String("main") ? db.appPath() : db.dataPath();
        if (const std::vector<const SchemaObject *> foreign = ForeignObjects(schema, *delivered); !foreign.empty()) {
            const SchemaObject &o = *foreign.front();
            const int text = o.type == QLatin1String("trigger") ? kStrForeignTrigger : kStrForeignIndex;
            return LoadResString(text).arg(path, o.name, o.table);
        }
        // One of this version's names under another definition (UNIQUE) refuses rows as well.
        const std::vector<IndexMismatch> mismatches = IndexMismatches(schema, *delivered);
        const auto replaced = std::find_if(mismatches.begin(), mismatches.end(), [](const IndexMismatch &m) { return m.replaced; });
        if (replaced != mismatches.end())
            return LoadResString(kStrForeignIndex).arg(path, replaced->index->name, replaced->index->table);
    }
    return QString();
}

QString CarriedText(const CarriedForward &carried)
{
    const bool trigger = carried.object.type == QLatin1String("trigger");
    switch (carried.done) {
    case CarriedForward::Done::Made:
        return LoadResString(trigger ? kStrTriggerMade : kStrIndexMade).arg(carried.path, carried.object.name);
    case CarriedForward::Done::Replaced:
        return LoadResString(kStrIndexReplaced).arg(carried.path, carried.object.name);
    case CarriedForward::Done::Removed:
        return LoadResString(trigger ? kStrForeignTriggerRemoved : kStrForeignIndexRemoved)
            .arg(carried.path, carried.object.name, carried.object.table, carried.object.statement);
    case CarriedForward::Done::Carried:
        break;
    }
    // Tenths of a second: a shop sees what years of totals cost, not noise.
    const QString seconds = platform::AppLocale::locale().toString(double(carried.milliseconds) / 1000.0, 'f', 1);
    return LoadResString(kStrSchemaCarried).arg(carried.path).arg(carried.from).arg(carried.to).arg(seconds);
}

} // namespace ulvo
