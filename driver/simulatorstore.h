#pragma once
// What the simulated scales hold, in "simulator.db" of the driver folder:
// generic rows (record, key, fields) per family and department, so that a
// new record needs a handler and no new table.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace vx {

struct StoreError : std::runtime_error
{
    explicit StoreError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

struct HeldRow
{
    QString key;
    QStringList fields;
};

class SimulatorStore
{
public:
    explicit SimulatorStore(const QString &folder);
    ~SimulatorStore();
    SimulatorStore(const SimulatorStore &) = delete;
    SimulatorStore &operator=(const SimulatorStore &) = delete;

    void Begin();
    void Commit();
    void Rollback();

    // What the family's department holds of the record becomes exactly rows.
    void ReplaceTable(const QString &family, int department, const QString &record, const std::vector<HeldRow> &rows);
    // One line a row: family, department, record and the fields as sent.
    QStringList Dump();

private:
    void Exec(const QString &operation, const QString &sql, const QVariantList &values = {});

    QString m_connection;
};

} // namespace vx
