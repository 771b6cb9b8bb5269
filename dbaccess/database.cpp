#include "dbaccess/database.h"
#include "dbaccess/filestanding.h"

#include "resources/strings/ids/database.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/namedqueries.h"
#include "platform/regularfile.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

#include <sys/stat.h>

namespace ulvo {

namespace {

using namespace ulvo::strings::database;

QString newConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("ulvo-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

// "mode=rw" makes SQLite refuse a missing file instead of creating an empty one.
QString uriOf(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=rw");
}

QString quotedName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Why path is no file a database can be: what stands there instead.
QString notAFile(const QString &path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return LoadResString(kStrNoFile);
    return NoRegularFile(path);
}

void requireFile(const QString &path)
{
    if (const QString why = notAFile(path); !why.isEmpty())
        throw DbError(path, why);
    if (const QString why = Database::unusableBeside(path); !why.isEmpty())
        throw DbError(path, why);
}

} // namespace

QString Database::unusableBeside(const QString &path)
{
    // SQLite opens a hot journal to read it back, and would wait on a pipe for ever.
    for (const char *suffix : {"-journal", "-wal"}) {
        const QString beside = path + QLatin1String(suffix);
        if (const QString why = platform::RegularFile::refusal(beside); !why.isEmpty())
            return LoadResString(kStrBesideUnusable).arg(beside, why);
    }
    return QString();
}

Database::Database() = default;

Database::~Database()
{
    // After the application object is gone the driver registry may be gone
    // as well; the process is ending and the files close with it.
    if (QCoreApplication::instance())
        close();
}

void Database::open(const QString &appPath, const QString &dataPath, const NamedQueries &registry)
{
    close();
    requireFile(appPath);

    const QString name = newConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(Database::kBusyTimeoutMs));
        db.setDatabaseName(uriOf(appPath));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(appPath, error);
        }
    }
    m_connectionName = name;
    m_appPath = appPath;
    m_registry = &registry;
    try {
        // Journal mode DELETE in both files: one commit must cover both. The
        // application file's schema is read here too, so that a file that
        // is damaged, or is no database, is named.
        QSqlQuery setup(connection());
        for (const char *sql : {"PRAGMA foreign_keys = ON", "PRAGMA main.journal_mode = DELETE",
                                "SELECT COUNT(*) FROM main.sqlite_master"}) {
            if (!setup.exec(QString::fromLatin1(sql)))
                throw DbError(appPath, setup.lastError());
        }
        setup.finish();
        attachData(dataPath);
        for (const NamedQuery &table : registry.workTables()) {
            execSql(QStringLiteral("CREATE TEMP TABLE %1 (%2)")
                        .arg(quotedName(QString::fromUtf8(table.name)), QString::fromUtf8(table.sql)));
        }
        for (const QString &view : registry.views()) {
            execSql(QStringLiteral("CREATE TEMP VIEW %1 AS %2").arg(quotedName(view), registry.sql(view)));
        }
    } catch (...) {
        close();
        throw;
    }
}

void Database::attachData(const QString &dataPath)
{
    requireFile(dataPath);
    const QString schema = QString::fromLatin1(kDataSchema);
    if (!m_dataPath.isEmpty()) {
        execSql(QStringLiteral("DETACH DATABASE %1").arg(schema));
        m_dataPath.clear();
    }
    m_dataInUse.unlock();
    QSqlQuery attach = prepareSql(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema));
    attach.addBindValue(uriOf(dataPath));
    exec(attach, dataPath);
    m_dataPath = dataPath;
    try {
        refuseSharedNames();
    } catch (...) {
        execSql(QStringLiteral("DETACH DATABASE %1").arg(schema));
        m_dataPath.clear();
        throw;
    }
    // Refused while another program holds the file alone (a compaction, a store switch).
    if (!m_dataInUse.tryLock(dataPath, platform::FileLock::Mode::Shared))
        throw DbError(dataPath, m_dataInUse.error(), true);
    execSql(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(schema));
    // A send or an import writes tens of thousands of rows in one
    // transaction: a page cache that holds them spares a journal sync at
    // every spill of the default 2 MB cache.
    execSql(QStringLiteral("PRAGMA %1.cache_size = -65536").arg(schema));
    if (m_registry) {
        for (const NamedQueries::DataOpenStep step : m_registry->dataOpenSteps())
            step(*this);
    }
}

void Database::refuseSharedNames() const
{
    QSqlQuery shared = execSql(
        QStringLiteral("SELECT m.name FROM main.sqlite_master m JOIN %1.sqlite_master d ON d.name = m.name COLLATE NOCASE "
                       "WHERE m.type IN ('table', 'view') AND d.type IN ('table', 'view') LIMIT 1")
            .arg(QLatin1String(kDataSchema)));
    if (shared.next())
        throw DbError(m_appPath, LoadResString(kStrSchemaShadow).arg(shared.value(0).toString(), m_dataPath));
}

void Database::close()
{
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
    m_appPath.clear();
    m_dataPath.clear();
    m_dataInUse.unlock();
    m_registry = nullptr;
}

bool Database::claimDataExclusive(QString *error)
{
    // A lock is changed by dropping it and taking the other kind: between the
    // two another program may take it, and the shared hold is taken back.
    if (m_dataInUse.tryLock(m_dataPath, platform::FileLock::Mode::Exclusive))
        return true;
    if (error)
        *error = m_dataInUse.error();
    releaseDataExclusive();
    return false;
}

void Database::releaseDataExclusive()
{
    if (!m_dataInUse.tryLock(m_dataPath, platform::FileLock::Mode::Shared))
        qWarning("database: %s di nuovo condiviso non riuscito: %s", qUtf8Printable(m_dataPath),
                 qUtf8Printable(m_dataInUse.error()));
}

bool Database::isOpen() const
{
    return !m_connectionName.isEmpty();
}

bool Database::hasDataTable(const QString &name) const
{
    QSqlQuery find = prepareSql(
        QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE")
            .arg(QLatin1String(kDataSchema)));
    find.addBindValue(name);
    return !scalar(find, m_dataPath).isNull();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::prepare(const QString &name) const
{
    const QString sql = m_registry ? m_registry->sql(name) : QString();
    if (sql.isEmpty())
        throw DbError(name, LoadResString(kStrUnknownQuery));
    QSqlQuery query(connection());
    if (!query.prepare(sql))
        throw DbError(name, query.lastError());
    return query;
}

QSqlQuery Database::prepareSql(const QString &sql) const
{
    QSqlQuery query(connection());
    if (!query.prepare(sql))
        throw DbError(sql, query.lastError());
    return query;
}

QSqlQuery Database::execSql(const QString &sql) const
{
    QSqlQuery query(connection());
    if (!query.exec(sql))
        throw DbError(sql, query.lastError());
    return query;
}

void Database::exec(QSqlQuery &query, const QString &operation)
{
    if (!query.exec())
        throw DbError(operation, query.lastError());
}

QVariant Database::scalar(QSqlQuery &query, const QString &operation)
{
    exec(query, operation);
    return query.next() ? query.value(0) : QVariant();
}

} // namespace ulvo
