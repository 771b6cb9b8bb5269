#pragma once
// The readers every family shares (receivedtotals.cpp), and the common tail
// of every reading: log the run, empty the received-totals table, insert one
// row per record, close the total file.
#include "resources/strings/stringtable.h"
#include "ulvo95/core/dbjoinedtransaction.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/totalsstore.h"

#include <QCoreApplication>
#include <QVariantList>

#include <array>
#include <optional>
#include <set>

namespace ulvo::ReceivedTotals {

constexpr int kStrUnreadLines = 4503;
constexpr int kStrReadTwice = 4516;
constexpr int kRowsBetweenEvents = 2000;
constexpr qsizetype kMaxKeys = 3;

// The readers the KL and VELDRA families share, each with its family's
// enquiry (veldra) and the key written into it.
bool Grand(const QString &stamp, int key, bool veldra);
bool Operators(const QString &stamp, int key, bool veldra);
bool Groups(const QString &stamp, int key, bool veldra);

// The readers of any family. Each logs its run, empties its received-totals
// table and inserts one row per record with bound, typed values; true when
// the driver run succeeded and every line of the total file could be read.
// Database and library errors are thrown.
// Products of the KL and VELDRA families; VELDRA's promotions with them
// (promotionsRead: whether that reading succeeded).
bool Products(int family, const QString &stamp, bool *promotionsRead = nullptr);
bool Departments(int family, const QString &stamp, int key);
bool Machines(int family, const QString &stamp, int key);
bool Carcasses(int family, const QString &stamp);

// Clears the carcass totals of the family on the scales; department:
// std::nullopt for every department of the family.
bool ClearCarcasses(int family, const QString &stamp, std::optional<int> department);
// The network test of every machine; true when it failed.
bool CheckNetwork(const QString &stamp);

// The job name of a string, trailing blanks kept as the log stores them.
inline QString Job(int id)
{
    return LoadResString(id);
}

// Announces the reading, then runs receive (the driver run).
template <class Receive>
void Start(const QString &job, Receive receive)
{
    DayClose::step(job.trimmed());
    receive();
}

// rowOf gives the values after IdData, in column order, typed as the
// table's columns. True when the run succeeded and every line was read.
template <class Reader, class RowOf>
bool Store(Reader &reader, const QString &job, const QString &stamp, const QString &deleteQuery,
           const QString &table, int columns, RowOf rowOf)
{
    DayClose::WriteLog(reader.IsError(), stamp, job, reader.MessageLog());
    // The rows of a reading go in together (within the closing's
    // transaction when it runs in one): one disk write for all of them.
    DbJoinedTransaction transaction(shared().gDatabase);
    TotalsStore::run(deleteQuery);
    TotalsStore::RowInserter rows(table, columns);
    const QString idData = TotalsStore::dbStamp(stamp);
    // Each key once: a record read twice would be stored twice.
    const QStringList keys = TotalsStore::keyColumns(table);
    std::set<std::array<qint64, kMaxKeys>> seen;
    QString twice;
    for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
        QVariantList row{idData};
        row += rowOf(reader);
        if (!keys.isEmpty() && twice.isEmpty()) {
            std::array<qint64, kMaxKeys> key{};
            for (qsizetype i = 0; i < keys.size() && i < kMaxKeys; ++i)
                key[std::size_t(i)] = row.at(1 + i).toLongLong();
            if (!seen.insert(key).second) {
                QStringList named;
                for (qsizetype i = 0; i < keys.size(); ++i)
                    named.append(keys[i] + QLatin1Char(' ') + row.at(1 + i).toString());
                twice = named.join(QStringLiteral(", "));
            }
        }
        rows.insert(row);
        // Thousands of records take a while: the wait window keeps painting.
        if (rows.inserted() % kRowsBetweenEvents == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    transaction.commit();
    reader.CloseTotal();
    if (reader.IsError())
        return false;
    // Damaged totals must never be followed by a clearing of the scales.
    QString distrust;
    if (reader.UntrustedLineCount() > 0)
        distrust = LoadResString(kStrUnreadLines).arg(reader.UntrustedLineCount()).arg(reader.FirstUntrustedLine());
    else if (!twice.isEmpty())
        distrust = LoadResString(kStrReadTwice).arg(twice);
    if (distrust.isEmpty())
        return true;
    DayClose::WriteLog(true, stamp, job, distrust + QStringLiteral("\r\n"));
    return false;
}

} // namespace ulvo::ReceivedTotals
