#pragma once
// One send or reading at a time on the driver folder, in this program and in
// every other. A claim is taken before the first byte goes into the driver
// folder and held until the run's status and result files are read. In the
// process the claims are counted; across processes the first claim holds the
// lock file "Rq740ol.lock" in the driver folder and the last one frees it (a
// lock left by a program that no longer runs is taken over).
//
// The claims of one batch share the lock: a list that goes on with the job
// list being built joins it. A new job list while another list is being
// built, and any claim while a run is under way, is refused with Error before
// anything is written. A claim whose run is over and whose result files are
// still being read keeps the lock from other programs but no longer stands
// in the way of this one, which reads them in its own good time.
#include <QString>

namespace rq740ol {

class DriverClaim
{
public:
    enum class Kind {
        NewJobList,  // a job list of its own
        Join,        // the job list being built, or a run over it
    };

    DriverClaim() = default;
    ~DriverClaim();
    DriverClaim(DriverClaim &&other) noexcept;
    DriverClaim &operator=(DriverClaim &&other) noexcept;
    DriverClaim(const DriverClaim &) = delete;
    DriverClaim &operator=(const DriverClaim &) = delete;

    // Throws Error when refused; a claim held already is checked again for kind.
    void Take(Kind kind);
    // The run of this claim starts: no other claim is taken until it ends.
    void StartRun();
    // The run is over and its result files are to be read: the claim holds
    // the lock until released.
    void EndRun();
    void Release() noexcept;
    bool Held() const { return m_held; }

    // The name of the lock file in the driver folder.
    static QString LockFileName() { return QStringLiteral("Rq740ol.lock"); }

private:
    bool m_held = false;
    bool m_reading = false;  // held only for the result files of its run
};

} // namespace rq740ol
