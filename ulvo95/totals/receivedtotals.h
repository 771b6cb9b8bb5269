#pragma once
// The readers every family shares (receivedtotals.cpp), and the common tail
// of every reading: log the run, empty the received-totals table, insert one
// row per record, close the total file.
#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dbjoinedtransaction.h"
#include "platform/error.h"
#include "rq740ol/rq740object.h"
#include "ulvo95/totals/clearingruns.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/totalsstore.h"

#include <QCoreApplication>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace ulvo::totals {

using strings::totals::kStrUnreadLine;
using strings::totals::kStrUnreadLines;
using strings::totals::kStrReadTwice;
constexpr int kRowsBetweenEvents = 2000;
constexpr qsizetype kMaxKeys = 3;

// The readers the KL and VELDRA families share, each with its family's
// enquiry (veldra) and the key written into it.
bool Grand(Database &db, const QString &stamp, int key, bool veldra);
bool Operators(Database &db, const QString &stamp, int key, bool veldra);
bool Groups(Database &db, const QString &stamp, int key, bool veldra);

// The readers of any family. Each logs its run, empties its received-totals
// table and inserts one row per record with bound, typed values; true when
// the driver run succeeded and every line of the total file could be read.
// Database and library errors are thrown.
// Products of the KL and VELDRA families; VELDRA's promotions with them
// (promotionsRead: whether that reading succeeded).
bool Products(Database &db, rq740ol::ScaleFamily family, const QString &stamp, bool *promotionsRead = nullptr);
bool Departments(Database &db, rq740ol::ScaleFamily family, const QString &stamp, int key);
bool Machines(Database &db, rq740ol::ScaleFamily family, const QString &stamp, int key);
bool Carcasses(Database &db, rq740ol::ScaleFamily family, const QString &stamp);

// Clears the carcass totals of the family on the scales; department:
// std::nullopt for every department of the family; journal: see ClearTotals.
bool ClearCarcasses(Database &db, rq740ol::ScaleFamily family, const QString &stamp, std::optional<int> department,
                    ClearingJournal *journal = nullptr);
// The network test of every machine; true when it failed.
bool CheckNetwork(Database &db, const QString &stamp);

// The kinds of driver run of the totals: each is shown in the wait window
// by its kind alone (the closing's or report's title names the family) and
// logged under a job name that names the family it reaches, so that no two
// runs of one closing or report share a name.
enum class TotalsJob
{
    Grand,
    Operators,
    Groups,
    Departments,
    Hours,
    Machines,
    Products,
    Promotions,
    Hand,
    PluCustomer,
    Carcasses,
    Clear,           // of a family's totals; T422: a clearing stopped before its runs
    ClearProducts,   // T422: one department's products
    ClearMachine,    // T422: one machine
    ClearCarcasses,
};
// The kind as the wait window shows it.
QString StepOf(TotalsJob job);
// The job name of the run on the scales of family in the transmission log;
// a family the kind is never run on keeps the kind alone.
QString JobOf(TotalsJob job, rq740ol::ScaleFamily family);

// Announces the run (step: what the wait window shows), then runs receive
// (the driver run).
template <class Receive>
void Start(const QString &step, Receive receive)
{
    totals::step(step);
    receive();
}

// The values of one row after IdData, in column order, each with its own type.
template <class... Values>
std::tuple<Values...> Row(const Values &...values)
{
    return {values...};
}

// The values of a row as numbers, in column order (a text as 0).
template <class Tuple>
auto Numbers(const Tuple &row)
{
    return std::apply(
        [](const auto &...values) {
            const auto number = [](const auto &value) {
                if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>)
                    return double(value);
                else
                    return 0.0;
            };
            return std::array<double, sizeof...(values)>{number(values)...};
        },
        row);
}

// Whether a row of a code the archive does not list (listed) holds some
// figure: a scale that answers every code asked with a line, sold under it
// or not, would otherwise store a row of noughts for every code it may hold.
template <class Tuple>
bool HoldsFigureOrListed(const Tuple &row, const std::set<int> &listed)
{
    if (listed.contains(int(std::get<0>(row))))
        return true;
    const auto numbers = Numbers(row);
    return std::any_of(numbers.begin() + 1, numbers.end(), [](double v) { return v != 0; });
}

using Key = std::array<qint64, kMaxKeys>;

// The key value of a row's value: its number.
template <class Value>
qint64 KeyValue(const Value &value)
{
    if constexpr (std::is_integral_v<Value>)
        return value;
    else
        return QVariant::fromValue(value).toLongLong();
}

// The first count values of row (count at most kMaxKeys), the rest 0.
template <class Tuple>
Key KeyOf(const Tuple &row, qsizetype count)
{
    Key key{};
    constexpr std::size_t kTaken = std::min(std::tuple_size_v<Tuple>, std::size_t(kMaxKeys));
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((I < std::size_t(count) ? void(key[I] = KeyValue(std::get<I>(row))) : void()), ...);
    }(std::make_index_sequence<kTaken>{});
    return key;
}

// The keys of a reading's rows, in reading order, to name the first row
// whose key an earlier row had. A key whose values are small non-negative
// numbers (as department, product and customer codes are) is kept packed in
// one 64-bit word: a closing reads 200,000 of them, and its time goes into
// the memory they take and their sorting.
class ReadKeys
{
public:
    void add(const Key &key)
    {
        if (m_keys.empty() && Packs(key))
            m_packed.push_back(Packed(key));
        else
            addWhole(key);
    }
    // The first row whose key an earlier row had, as "CodPlu 7, ..."
    // (names: the key columns); empty when every key came once.
    QString firstReadTwice(const QStringList &names) const;

private:
    static constexpr int kPackedBits = 21;
    static constexpr qint64 kPackedLimit = qint64(1) << kPackedBits;
    static bool Packs(const Key &key)
    {
        return std::all_of(key.begin(), key.end(), [](qint64 v) { return v >= 0 && v < kPackedLimit; });
    }
    static std::uint64_t Packed(const Key &key)
    {
        std::uint64_t packed = 0;
        for (const qint64 v : key)
            packed = packed << kPackedBits | std::uint64_t(v);
        return packed;
    }
    static Key Unpacked(std::uint64_t packed);
    void addWhole(const Key &key);

    std::vector<std::uint64_t> m_packed;  // while every key packs
    std::vector<Key> m_keys;              // every key, once one does not
};

// Every row read is stored.
struct EveryRow
{
    template <class Tuple>
    bool operator()(const Tuple &) const
    {
        return true;
    }
};

// rowOf gives the values after IdData as a tuple, in column order, typed as
// the table's columns; keep, whether a row read is stored. True when the run
// succeeded and every line was read.
template <class Reader, class RowOf, class Keep = EveryRow>
bool Store(Database &db, Reader &reader, const QString &job, const QString &stamp, const QString &deleteQuery,
           const QString &table, int columns, RowOf rowOf, Keep keep = {})
{
    totals::WriteLog(db, reader.IsError(), stamp, job, reader.MessageLog());
    // One line that cannot be trusted refuses the whole reading: nothing
    // after it is read, nor stored.
    reader.StopAtUntrustedLine();
    // The rows of a reading go in together (within the closing's
    // transaction when it runs in one): one disk write for all of them.
    const PagesInMemory inMemory(db);
    DbJoinedTransaction transaction(db);
    // The checks take the product rows' figures as they go in.
    std::optional<ReceivedProducts> products;
    if (table == QLatin1String("Total_Plu_Sub"))
        products.emplace(db);
    run(db, deleteQuery);
    // What the last reading of the table asked is no longer what it holds.
    forgetAnswered(db, table);
    TotalRowInserter rows(db, table, columns, dbStamp(stamp));
    // Each key once: a record read twice would be stored twice.
    const QStringList keyNames = keyColumns(table);
    const qsizetype keyCount = std::min(keyNames.size(), kMaxKeys);
    ReadKeys keys;
    for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
        const auto row = rowOf(reader);
        if (keyCount > 0)
            keys.add(KeyOf(row, keyCount));
        if (!keep(row))
            continue;
        std::apply([&rows](const auto &...values) { rows.insert(values...); }, row);
        if (products)
            products->add(Numbers(row));
        // Thousands of records take a while: the wait window keeps painting.
        if (rows.inserted() % kRowsBetweenEvents == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (products)
        products->note(rows.inserted());
    transaction.commit();
    const QString twice = keys.firstReadTwice(keyNames.first(keyCount));
    reader.CloseTotal();
    if (reader.IsError()) {
        // The driver never ran (a file of its folder that cannot be written,
        // a program that cannot be started): no answer of the scales but a
        // fault of this PC, named where the closing tells why it stopped.
        if (reader.LastRunEnd() == rq740ol::Rq740Object::RunEnd::NotRun)
            throw Error(reader.MessageLog().trimmed());
        return false;
    }
    // Damaged totals must never be followed by a clearing of the scales.
    QString distrust;
    if (reader.UntrustedLineCount() == 1)
        distrust = LoadResString(kStrUnreadLine).arg(reader.FirstUntrustedLine());
    else if (reader.UntrustedLineCount() > 1)
        distrust = LoadResString(kStrUnreadLines).arg(reader.UntrustedLineCount()).arg(reader.FirstUntrustedLine());
    else if (!twice.isEmpty())
        distrust = LoadResString(kStrReadTwice).arg(twice);
    if (distrust.isEmpty())
        return true;
    totals::WriteSpoiledReading(db, stamp, job, distrust + QStringLiteral("\r\n"));
    return false;
}

} // namespace ulvo::totals
