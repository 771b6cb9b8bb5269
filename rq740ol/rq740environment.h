#pragma once
// The driver environment: the process-wide driver settings (DriverSettings,
// set through any Rq740Environment) and the batch runner. Each
// Rq740Environment keeps its own result triple, that of its last ExecCommand.
#include "rq740ol/driversettings.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740object.h"

#include <QString>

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

class Rq740Environment : public Rq740Object, public DriverSettings
{
public:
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
};

} // namespace rq740ol
