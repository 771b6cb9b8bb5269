/*
 * Carries one sender call from its first job to its result. run() executes the work handed in,
 * which names each driver run with job() and records its verdict with logged(); log rows take the
 * job name current at that moment, so job() has to come before the run it names. An error ends the
 * work and becomes a log row, a warning and a result with both flags false. ReadRows() and
 * CommandFileRemoval serve the work itself.
 */
#include "ulvo95/transmission/senderrun.h"

#include "platform/error.h"
#include "platform/filenames.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/transmissionlog.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>

#include <exception>

namespace ulvo::transmission {

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::transmission;

} // namespace

SenderRun::SenderRun(Database &db, const Progress &progress, int job)
    : m_db(db)
    , m_progress(progress)
    , m_job(LoadResString(job))
{
}

void SenderRun::job(int stringNumber)
{
    // The loaded string is kept whole for the log row and trimmed only for display.
    m_job = LoadResString(stringNumber);
    if (m_progress)
        m_progress(m_job.trimmed());
}

void SenderRun::leftOut(const QString &message)
{
    log(true, rq740ol::LogStamp(), message + QStringLiteral("\r\n"));
    // The call can still end as completed; only allRunsOk turns false.
    m_runFailed = true;
    m_leftOut << message;
}

SendResult SenderRun::run(const std::function<void()> &work)
{
    // Said once, whatever ends the call.
    const auto tellLeftOut = qScopeGuard([this] {
        if (!m_leftOut.isEmpty())
            Notifier::current().message(Notifier::Kind::Warning, m_leftOut.join(QLatin1Char('\n')),
                                        LoadResString(kStrAttention));
    });
    try {
        work();
        return {true, !m_runFailed};
    } catch (const Error &e) {
        stopped(e.message(), e.detail());
    } catch (const std::exception &e) {
        const QString text = LoadResString(kStrUnexpected).arg(QString::fromLocal8Bit(e.what()));
        stopped(text, text);
    }
    return {};
}

void SenderRun::log(bool isError, const QString &dateText, const QString &message) const
{
    ulvo::WriteLog(m_db, isError, dateText, m_job, message);
}

// detail goes to the program's warning output only; the log row and the user get message.
void SenderRun::stopped(const QString &message, const QString &detail) const
{
    qWarning("%s: %s", qPrintable(m_job.trimmed()), qPrintable(detail));
    log(true, rq740ol::LogStamp(),
        message + QStringLiteral("\r\n"));
    Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrStopped).arg(m_job.trimmed(), message),
                                LoadResString(kStrAttention));
}

std::vector<QSqlRecord> ReadRows(Database &db, const char *query,
                                 std::initializer_list<std::pair<const char *, QVariant>> parameters)
{
    const QString name = QString::fromLatin1(query);
    QSqlQuery q = db.prepare(name);
    q.setForwardOnly(true);
    for (const auto &[parameter, value] : parameters)
        q.bindValue(QString::fromLatin1(parameter), value);
    Database::exec(q, name);
    // The rows are copied out, so the caller works on them with the query already gone.
    std::vector<QSqlRecord> rows;
    while (q.next())
        rows.push_back(q.record());
    return rows;
}

CommandFileRemoval::CommandFileRemoval(const QString &driverPath)
    : m_driverPath(driverPath)
{
}

CommandFileRemoval::~CommandFileRemoval()
{
    if (m_driverPath.isEmpty())
        return;
    // An exception leaving a destructor would end the program, above all while a failed send is
    // unwinding, so an Error stops here as a warning.
    try {
        const QString path =
            platform::FileNames::resolve(rq740ol::Rq740Environment::DriverFolder(), m_driverPath);
        // A file that is not there is no fault; one that cannot be removed is told to the user.
        if (QFile::exists(path) && !QFile::remove(path))
            Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrNotRemoved).arg(path),
                                        LoadResString(kStrAttention));
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
    }
}

} // namespace ulvo::transmission
