#pragma once
// The driver environment. The folders, the receipt-collection switch and the
// driver time-out are process-wide: set once through an Rq740Environment and
// read by every object of the library. Each Rq740Environment keeps its own
// result triple, that of its last ExecCommand.
#include "rq740ol/error.h"
#include "rq740ol/rq740object.h"

#include <QString>

#include <chrono>
#include <optional>

namespace rq740ol {

// A command line of ExecJob that ran and did not end well.
class JobEnded : public Error
{
public:
    // status: the program's exit status; none when a signal ended it.
    JobEnded(const QString &message, std::optional<int> status)
        : Error(message)
        , m_status(status)
    {
    }
    std::optional<int> Status() const { return m_status; }

private:
    std::optional<int> m_status;
};

class Rq740Environment : public Rq740Object
{
public:
    // Keeps the driver folder and the program folder (made absolute, no
    // trailing separator) and switches TransColl off. Touches no file.
    void SetEnvironment(const QString &sRq740, const QString &sPrg);
    // At the first start: copies the driver's environment files from the
    // program folder's "Rq740" sub-folder and creates "Com-File" and
    // "Rec-File" where missing. The four command texts are not used.
    void ExecEnvironment(bool IsFirst, const QString &sCmd1 = QString(), const QString &sCmd2 = QString(),
                         const QString &sCmd3 = QString(), const QString &sCmd4 = QString());
    // Starts a batch: empties the job list and clears the triple.
    void NewCommand();
    // Ends a batch: one driver run for every job queued since NewCommand.
    void ExecCommand();
    // Runs a command line (an absolute program and its arguments, split
    // without a shell) from the program folder, waits for it, then 500 ms more.
    // A program that cannot start or outlives the time-out throws Error; one
    // that ends with a status other than 0, or through a signal, throws
    // JobEnded.
    void ExecJob(const QString &sPrg);

    static bool TransColl();
    static void TransColl(bool on);

    static QString DriverFolder();   // throws Error while no environment is set
    static QString ProgramFolder();
    static QString CommandFolderName() { return QStringLiteral("Com-File"); }
    static QString ResultFolderName() { return QStringLiteral("Rec-File"); }

    // Setting Environment/DriverTimeout (seconds, default 1800) unless a
    // time-out was set here; std::nullopt goes back to the setting. A
    // setting outside 1 to 86400 seconds, or no number, is logged and the
    // default used.
    static std::chrono::milliseconds DriverTimeout();
    struct TimeoutSetting
    {
        std::chrono::milliseconds timeout;
        QString problem;  // why the setting was refused, naming it; empty when it holds
    };
    static TimeoutSetting ReadDriverTimeout();
    static void SetDriverTimeout(std::optional<std::chrono::milliseconds> timeout);
};

} // namespace rq740ol
