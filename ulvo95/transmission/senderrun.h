#pragma once
// The frame of one call of a table sender: the job under way, the progress
// shown before each of its driver runs, one log row per run, and what
// becomes of an error that stops the call.
#include "dbaccess/database.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ulvo::transmission {

// Receives the job name of each driver run before it starts.
using Progress = std::function<void(const QString &job)>;

// What a sender call gave: whether it ran to its end, and whether the driver
// did every run it was given (its verdicts are also in the log rows). As a
// truth value, whether it ran to its end.
struct SendResult
{
    bool completed = false;
    bool allRunsOk = false;
    explicit operator bool() const { return completed; }
};

class SenderRun
{
public:
    // job: the string number of the call's first job; an error before any
    // run is logged under it.
    SenderRun(Database &db, const Progress &progress, int job);

    // Makes the job the one under way and shows it.
    void job(int stringNumber);
    // The log row of a driver run of the job under way, with the record's verdict.
    template <class Record>
    void logged(const Record &record)
    {
        logged(record, QString());
    }
    // The same, the driver's lines led by one of the sender's own (what it
    // sent, and to which scale): the driver's wording names nothing for sure.
    template <class Record>
    void logged(const Record &record, const QString &lead)
    {
        m_runFailed = m_runFailed || record.IsError();
        log(record.IsError(), record.DateLog(),
            lead.isEmpty() ? record.MessageLog() : lead + QStringLiteral("\r\n") + record.MessageLog());
    }

    // A row the scales cannot take as it stands, left out of the run while
    // the rest goes: an error row of the job under way tells it, the call's
    // result says not every run did all it was given, and the user is told
    // once at the end of the call.
    void leftOut(const QString &message);

    // Runs the call. An error that stops it (database, scale link, a second
    // send while the driver is in use) writes the row of the job under way
    // with Error true and is told through the Notifier; then false. The rows
    // of the runs before it stay.
    SendResult run(const std::function<void()> &work);

private:
    void log(bool isError, const QString &dateText, const QString &message) const;
    void stopped(const QString &message, const QString &detail) const;

    Database &m_db;
    Progress m_progress;
    QString m_job;
    bool m_runFailed = false;
    QStringList m_leftOut;
};

// Every row of a named query, with its parameters bound by name. Throws DbError.
std::vector<QSqlRecord> ReadRows(Database &db, const char *query,
                                 std::initializer_list<std::pair<const char *, QVariant>> parameters = {});

// Removes a command file of the driver folder ("Com-File/Command.032") when
// it goes out of scope: files that hold secrets do not outlive their run.
// An empty path removes nothing.
class CommandFileRemoval
{
public:
    explicit CommandFileRemoval(const QString &driverPath);
    ~CommandFileRemoval();
    CommandFileRemoval(const CommandFileRemoval &) = delete;
    CommandFileRemoval &operator=(const CommandFileRemoval &) = delete;

private:
    QString m_driverPath;
};

} // namespace ulvo::transmission
