/*
 * Runs the driver once for an object and turns the outcome into its error flag, time and message.
 * A run passes through the claim, the program start and the check for exactly one status file; a
 * failure on the way supplies the message in place of the driver's. m_runEnd moves along with
 * these steps, so it still tells how far the run came if reading the status throws.
 */
#include "rq740ol/rq740object.h"

#include "rq740ol/driversettings.h"
#include "rq740ol/error.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/rq740olconstant.h"
#include "rq740ol/rq740olmain.h"


namespace rq740ol {

void Rq740Object::RunDriverAndReadStatus(After after)
{
    // Whatever happens the run ends, and without result files to read so does the claim.
    struct ReleaseAtEnd
    {
        Rq740Object &object;
        After after;
        ~ReleaseAtEnd()
        {
            if (after == After::Release)
                object.ReleaseDriver();
            else
                object.m_claim.EndRun();
        }
    } releaseAtEnd{*this, after};

    QString failure;
    m_runEnd = RunEnd::NotRun;
    try {
        m_claim.StartRun();
    } catch (const Error &refused) {
        failure = refused.message();
    }
    if (failure.isEmpty()) {
        const Rq740olConstant::DriverRun run = Rq740olConstant::RunDriver();
        failure = run.failure;
        if (run.started)
            m_runEnd = RunEnd::NoVerdict;
        // For a failed run the count is set to 1, which matches neither branch below, so the
        // failure already found is kept.
        const qsizetype statusFiles =
            run.ok ? Rq740olConstant::StatusFiles(DriverSettings::DriverFolder()).size() : 1;
        if (statusFiles == 0)
            failure = QStringLiteral("Il driver non ha scritto il file di stato \"Status.Log\"");
        else if (statusFiles > 1)
            failure = QStringLiteral("Nella cartella del driver ci sono %1 file di stato \"Status.Log\" "
                                     "scritti in modo diverso: impossibile sapere quale vale")
                          .arg(statusFiles);
    }
    if (failure.isEmpty()) {
        Rq740olMain::ReadStatusLog(m_isError, m_dateLog, m_messageLog);
        m_runEnd = RunEnd::Verdict;
        return;
    }
    m_isError = true;
    m_dateLog = LogStamp();
    m_messageLog = failure + QStringLiteral("\r\n");
}

void Rq740Object::ClearResult()
{
    m_runEnd = RunEnd::NotRun;
    m_isError = false;
    m_dateLog.clear();
    m_messageLog.clear();
}

} // namespace rq740ol
