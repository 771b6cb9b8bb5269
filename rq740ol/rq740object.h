#pragma once
// The result triple that every object of the library exposes: the verdict of
// its last driver run. False and empty until the object runs the driver.
// Each object also holds its claim on the driver folder (see DriverClaim).
#include "rq740ol/driverclaim.h"

#include <QString>

namespace rq740ol {

class Rq740Object
{
public:
    bool IsError() const { return m_isError; }
    QString DateLog() const { return m_dateLog; }        // "dd/mm/yy hh:mm:ss", when the status was read
    QString MessageLog() const { return m_messageLog; }  // the driver's message lines, each ended by CR LF

    // How the last run ended, beside its triple: no run at all (refused, or
    // the driver not started: nothing reached the scales), a verdict read
    // from the driver's status, or a run that ended without one (stopped at
    // the time-out, or no status left): what it did is not known.
    enum class RunEnd { NotRun, Verdict, NoVerdict };
    RunEnd LastRunEnd() const { return m_runEnd; }

protected:
    Rq740Object() = default;
    ~Rq740Object() = default;
    // Moved with its claim; never copied, so that a claim has one holder.
    Rq740Object(Rq740Object &&) = default;
    Rq740Object &operator=(Rq740Object &&) = default;

    // One run of the driver; its status, or the reason why there is none
    // (a run refused included), becomes this object's triple. The claim is
    // released once the status is read, or, when result files follow, by
    // the caller once they are read.
    enum class After { Release, ReadResults };
    void RunDriverAndReadStatus(After after = After::Release);
    void ClearResult();

    // Taken before the first write into the driver folder; Error when refused.
    void ClaimDriver(DriverClaim::Kind kind) { m_claim.Take(kind); }
    void ReleaseDriver() noexcept { m_claim.Release(); }

private:
    DriverClaim m_claim;
    bool m_isError = false;
    QString m_dateLog;
    QString m_messageLog;
    RunEnd m_runEnd = RunEnd::NotRun;
};

} // namespace rq740ol
