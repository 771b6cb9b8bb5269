#include "driver/simulatorstore.h"

#include "platform/filenames.h"
#include "rq740ol/recordlayouts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vx {

namespace {

const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Held ("
    " Family TEXT NOT NULL, Department INTEGER NOT NULL, Record TEXT NOT NULL,"
    " Key TEXT NOT NULL, Fields TEXT NOT NULL,"
    " PRIMARY KEY (Family, Department, Record, Key))");
const QString kDeleteTable =
    QStringLiteral("DELETE FROM Held WHERE Family = ? AND Department = ? AND Record = ?");
const QString kInsertRow =
    QStringLiteral("INSERT OR REPLACE INTO Held (Family, Department, Record, Key, Fields) VALUES (?, ?, ?, ?, ?)");
const QString kDump = QStringLiteral(
    "SELECT Family, Department, Record, Fields FROM Held"
    " ORDER BY Family, Department, Record, CAST(Key AS INTEGER), Key");

} // namespace

SimulatorStore::SimulatorStore(const QString &folder)
    : m_connection(QStringLiteral("simulator"))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(platform::FileNames::resolve(folder, QStringLiteral("simulator.db")));
    if (!db.open())
        throw StoreError(QStringLiteral("simulator.db: %1").arg(db.lastError().text()));
    Exec(QStringLiteral("creazione"), kCreate);
}

SimulatorStore::~SimulatorStore()
{
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

void SimulatorStore::Exec(const QString &operation, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    if (!query.prepare(sql))
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw StoreError(QStringLiteral("simulator.db, %1: %2").arg(operation, query.lastError().text()));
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

void SimulatorStore::ReplaceTable(const QString &family, int department, const QString &record,
                                  const std::vector<HeldRow> &rows)
{
    Exec(QStringLiteral("sostituzione della tabella %1").arg(record), kDeleteTable, {family, department, record});
    for (const HeldRow &row : rows) {
        Exec(QStringLiteral("riga %1 del record %2").arg(row.key, record), kInsertRow,
             {family, department, record, row.key, rq740ol::RecordSyntax::Join(row.fields)});
    }
}

QStringList SimulatorStore::Dump()
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    if (!query.exec(kDump))
        throw StoreError(QStringLiteral("simulator.db, lettura: %1").arg(query.lastError().text()));
    QStringList lines;
    while (query.next()) {
        lines.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                              query.value(3).toString()));
    }
    return lines;
}

} // namespace vx
