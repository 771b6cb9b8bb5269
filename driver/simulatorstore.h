#pragma once
// What the simulated scales hold, in "simulator.db" of the driver folder:
// generic rows (record, key, fields), so that a new record needs a handler and
// no new table. With a "Network.ctl" the rows are kept per simulated scale,
// with each scale's link and clock; without one per family and department.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <map>
#include <optional>
#include <set>

#include <stdexcept>
#include <vector>

namespace vx {

struct StoreError : std::runtime_error
{
    explicit StoreError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// How the simulated scales and driver behave where the records leave it
// open, one word a behaviour in the file "simulator.device" of the driver
// folder (kept from run to run; none: the first way of each):
//   zero-lines  the scales answer a line of noughts for every code asked of
//               the department, group, operator, hourly and manual-operation
//               totals (78, 80, 84, 82, 96) that they hold nothing of,
//               rather than no line
//   routed      a request that names a department reaches only the scales
//               of the groups "Network.ctl" gives that department (none
//               when no group does), rather than every scale that holds it
//               (12, 13, 78, 96)
enum class Behaviour { ZeroLines, Routed };
// The behaviours the folder's file names; throws StoreError, naming the
// word, for one the simulator does not know.
std::set<Behaviour> DeviceBehaviours(const QString &folder);

struct HeldRow
{
    QString key;
    QStringList fields;
};

class NetworkDescription;

// Who holds rows: a simulated scale of "Network.ctl", or without one a
// family's department.
struct Holder
{
    int scale = -1;  // -1: no network
    QString family;
    int department = 0;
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
    // One line a row: family, department, record and the fields as sent;
    // then each simulated scale and the rows it holds. Written as read.
    void Dump(QTextStream &out);

    const QString &Folder() const { return m_folder; }

    // The scales of this run: those of network (none when null); absent ones
    // do not answer. The store keeps the scales of the network and forgets,
    // with what they held, those that left it.
    void UseNetwork(const NetworkDescription *network, const std::set<int> &absent = {});
    const NetworkDescription *Network() const { return m_network; }
    bool Answers(int scale) const { return !m_absent.contains(scale); }
    // Whether the scales and the driver behave so (see Behaviour).
    bool Behaves(Behaviour behaviour) const { return m_behaviours.contains(behaviour); }
    // A job reached a scale that did not answer: what the others did is
    // kept, and the run's status is an error all the same.
    void ReportUnanswered() { m_unanswered = true; }
    bool Unanswered() const { return m_unanswered; }

    // What the scale holds of the record becomes exactly rows.
    void ReplaceScaleTable(int scale, const QString &record, const std::vector<HeldRow> &rows);
    void SetClock(int scale, const QString &clock);

    // Rows by key, the holder's other rows of the record left as they are:
    // put (added, or replacing the row of the same key), removed (how many
    // were held), read.
    void PutRows(const Holder &holder, const QString &record, const std::vector<HeldRow> &rows);
    int RemoveRows(const Holder &holder, const QString &record, const QStringList &keys);
    int RemoveRecord(const Holder &holder, const QString &record);
    std::optional<QStringList> Row(const Holder &holder, const QString &record, const QString &key);
    // Every row the holder keeps of the record, in key order.
    std::vector<HeldRow> Rows(const Holder &holder, const QString &record);
    // How many rows the holder keeps of the record.
    qsizetype CountRows(const Holder &holder, const QString &record);
    // The same rows one at a time, none of them kept.
    void ForEachRow(const Holder &holder, const QString &record, const std::function<void(const HeldRow &)> &each);

    // The connection, for the tables kept beside the held rows (the sales book).
    QSqlDatabase Database() const { return QSqlDatabase::database(m_connection); }

    // Rows of a send too large to hold in memory, set aside in a temporary
    // table by group (a department) and put group by group, each group's
    // rows in the order staged, so a later row replaces an earlier one of the
    // same key as if all had been held. Dropped when it ends.
    class Staging
    {
    public:
        explicit Staging(SimulatorStore &store);
        ~Staging();
        Staging(const Staging &) = delete;
        Staging &operator=(const Staging &) = delete;

        void Add(int group, const QString &key, const QStringList &fields);
        // How many rows each group has, in group order.
        std::map<int, qsizetype> Groups();
        // Puts the group's rows as PutRows does.
        void Put(const Holder &holder, const QString &record, int group);

    private:
        SimulatorStore &m_store;
        QSqlQuery m_add;
    };

private:
    // Returns the number of rows changed.
    int Exec(const QString &operation, const QString &sql, const QVariantList &values = {});

    QString m_connection;
    QString m_folder;
    const NetworkDescription *m_network = nullptr;
    std::set<int> m_absent;
    std::set<Behaviour> m_behaviours;
    bool m_unanswered = false;
};

} // namespace vx
