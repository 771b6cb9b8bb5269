#pragma once
// One send or reading at a time on the driver folder, in this program and in
// every other. A claim is taken before the first byte goes into the driver
// folder and held until the run's status and result files are read. In the
// process the claims are counted; across processes the first claim takes the
// kernel lock of the file "Rq740ol.lock" in the driver folder and the last one
// lets it go. The driver's processes inherit the lock: it stays held while any
// of them lives, also when the program that started them was killed, and the
// system drops it when the last one ends (no lock is ever left behind).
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
    // The open lock file while this program holds the lock, for the driver's
    // processes to inherit; -1 when it holds none.
    static int LockDescriptor();

private:
    friend class ClosingLock;

    bool m_held = false;
    bool m_reading = false;  // held only for the result files of its run
};

// A day closing (or the retry of its clearing) keeps every other program off
// the driver from its first check to the end of its clearing: it holds the
// driver lock across all its readings and clearings, and other programs'
// sends, readings and closings are refused before they write a byte. In this
// program the closing's own claims go on as usual. Holders nest: the lock is
// let go when the outermost ends.
//
//   rq740ol::ClosingLock closing;  // throws Error naming the holder when refused
//   ... readings, storing, clearing ...
class ClosingLock
{
public:
    ClosingLock();
    ~ClosingLock();
    ClosingLock(const ClosingLock &) = delete;
    ClosingLock &operator=(const ClosingLock &) = delete;

    // A closing holds the lock in this program.
    static bool Held();
};

} // namespace rq740ol
