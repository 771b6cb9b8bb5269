#include "database/dbcreate.h"

#include "platform/privatefile.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/database.h"
#include "dbaccess/passwordhash.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <vector>

namespace ulvo {

namespace {

constexpr int kStrCannotCreateFolder = 3806;
constexpr int kStrFileExists = 3807;
constexpr int kStrIncompleteStatement = 3813;

const QString kAppDatabase = QStringLiteral("ScaleApp.mdb");
const QString kDataDatabase = QStringLiteral("Scale.mdb");
const QString kMngDatabase = QStringLiteral("ScaleMng.mdb");
const QString kEmptyStoreDatabase = QStringLiteral("EmptyVDB.mdb");

const QString kAppScripts = QStringLiteral(":/database/app");
const QString kDataScripts = QStringLiteral(":/database/data");

// The delivered administrator; its password is empty until changed.
const QString kAdministrator = QStringLiteral("Amministratore");
const QString kAddAdministrator =
    QStringLiteral("INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES (:Login, :Hash, :Login)");

// Built files carry this suffix until every one of them is complete.
const QString kPartSuffix = QStringLiteral(".part");

void exec(QSqlQuery &q, const QString &operation, const QString &sql)
{
    if (!q.exec(sql))
        throw DbError(operation, q.lastError().text());
}

} // namespace

// A statement ends where SQLite says it is complete, so trigger bodies keep
// their inner semicolons.
std::vector<QString> SchemaStatements(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(path, file.errorString());
    std::vector<QString> statements;
    QByteArray statement;
    while (!file.atEnd()) {
        statement += file.readLine();
        if (sqlite3_complete(statement.constData()) == 0)
            continue;
        const QString sql = QString::fromUtf8(statement).trimmed();
        statement.clear();
        if (!sql.isEmpty())
            statements.push_back(sql);
    }
    if (!QString::fromUtf8(statement).trimmed().isEmpty())
        throw DbError(path, LoadResString(kStrIncompleteStatement));
    return statements;
}

void RunSchemaScript(QSqlDatabase &db, const QString &path, const std::function<bool(const QString &statement)> &wanted)
{
    QSqlQuery q(db);
    for (const QString &sql : SchemaStatements(path)) {
        if (!wanted || wanted(sql))
            exec(q, path, sql);
    }
}

namespace {

std::vector<QString> scriptsIn(const QString &folder)
{
    std::vector<QString> scripts;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        scripts.push_back(dir.filePath(name));
    return scripts;
}

struct Recipe
{
    QString fileName;
    QString scriptFolder;  // empty: no table at all
    bool withAdministrator = false;
    QString dataFile;      // attached while the scripts run, when given
};

// The delivered administrator's empty password, hashed once per process:
// the hash is deliberately slow and every file of an installation may carry
// the same one.
const QString &administratorHash()
{
    static const QString hash = HashPassword(QString());
    return hash;
}

void build(const QString &path, const Recipe &recipe, const QString &dataPath)
{
    static int counter = 0;
    const QString connectionName = QStringLiteral("ulvo-dbcreate-%1").arg(++counter);
    // Made private before SQLite writes a byte: SQLite would make it
    // readable by everyone, and its journal takes the file's mode.
    if (QString why; !platform::PrivateFile::create(path, &why))
        throw DbError(path, why);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        try {
            if (!db.open())
                throw DbError(path, db.lastError().text());
            QSqlQuery q(db);
            exec(q, path, QStringLiteral("PRAGMA foreign_keys = ON"));
            exec(q, path, QStringLiteral("PRAGMA journal_mode = DELETE"));
            // The work tables of the application database take the columns of
            // the data tables they copy.
            if (!dataPath.isEmpty()) {
                if (!q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(Database::kDataSchema))))
                    throw DbError(path, q.lastError().text());
                q.addBindValue(dataPath);
                if (!q.exec())
                    throw DbError(dataPath, q.lastError().text());
            }
            exec(q, path, QStringLiteral("BEGIN"));
            if (!recipe.scriptFolder.isEmpty()) {
                for (const QString &script : scriptsIn(recipe.scriptFolder))
                    RunSchemaScript(db, script);
            }
            if (recipe.withAdministrator) {
                if (!q.prepare(kAddAdministrator))
                    throw DbError(path, q.lastError().text());
                q.bindValue(QStringLiteral(":Login"), kAdministrator);
                q.bindValue(QStringLiteral(":Hash"), administratorHash());
                if (!q.exec())
                    throw DbError(path, q.lastError().text());
            }
            exec(q, path, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
            exec(q, path, QStringLiteral("COMMIT"));
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

// The recipes in the order they are made: the data database first, the
// application database is made with it attached.
const Recipe kRecipes[] = {
    {kDataDatabase, kDataScripts, true, QString()},
    {kAppDatabase, kAppScripts, false, kDataDatabase},
    {kMngDatabase, QString(), false, QString()},
    {kEmptyStoreDatabase, kDataScripts, true, QString()},
};

} // namespace

QString createSchemaReference(const QString &fileName, const QString &folder)
{
    const QDir dir(folder);
    for (const Recipe &r : kRecipes) {
        if (r.fileName.compare(fileName, Qt::CaseInsensitive) != 0)
            continue;
        const QString data = r.dataFile.isEmpty() ? QString() : dir.filePath(r.dataFile);
        // The tables are what is compared: the delivered user is left out.
        if (!data.isEmpty() && !QFile::exists(data))
            build(data, Recipe{r.dataFile, kDataScripts, false, QString()}, QString());
        const QString path = dir.filePath(r.fileName);
        if (!QFile::exists(path))
            build(path, Recipe{r.fileName, r.scriptFolder, false, r.dataFile}, data);
        return path;
    }
    return QString();
}

void createDeliveredDatabase(const QString &fileName, const QString &path)
{
    for (const Recipe &r : kRecipes) {
        if (r.fileName.compare(fileName, Qt::CaseInsensitive) != 0 || r.fileName == kEmptyStoreDatabase)
            continue;
        // The application database takes the columns of its work tables from
        // a data database of this version, made aside for the purpose.
        QTemporaryDir aside;
        QString data;
        if (!r.dataFile.isEmpty()) {
            if (!aside.isValid())
                throw DbError(path, aside.errorString());
            data = createSchemaReference(r.dataFile, aside.path());
        }
        build(path, r, data);
        return;
    }
    throw DbError(path, fileName);
}

void createDatabases(const QString &folder)
{
    const QDir dir(folder);
    if (!QDir().mkpath(dir.absolutePath()))
        throw DbError(folder, LoadResString(kStrCannotCreateFolder));

    for (const Recipe &r : kRecipes) {
        const QString path = dir.filePath(r.fileName);
        if (QFile::exists(path))
            throw DbError(path, LoadResString(kStrFileExists));
    }

    std::vector<QString> built;
    try {
        for (const Recipe &r : kRecipes) {
            const QString part = dir.filePath(r.fileName + kPartSuffix);
            QFile::remove(part);
            built.push_back(part);
            build(part, r, r.dataFile.isEmpty() ? QString() : dir.filePath(r.dataFile + kPartSuffix));
        }
        for (const Recipe &r : kRecipes) {
            const QString part = dir.filePath(r.fileName + kPartSuffix);
            if (!QFile::rename(part, dir.filePath(r.fileName)))
                throw DbError(dir.filePath(r.fileName), LoadResString(kStrFileExists));
        }
    } catch (...) {
        for (const QString &part : built)
            QFile::remove(part);
        throw;
    }
}

} // namespace ulvo
