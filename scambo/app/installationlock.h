#pragma once
// Sole use of the installation's database files, for the jobs that replace
// them (compaction, repair, store switch): the installation lock that a
// running ulvo95 holds, and no other program with the data database open
// (every program holds a shared lock on it while its database is open,
// Scambo included). Released when the object goes.
#include "platform/error.h"
#include "platform/filelock.h"

#include <QString>

#include <exception>
#include <memory>

class QLockFile;

namespace ulvo::scambo {

// Another program holds what a job needs: the run ends with the busy code.
class BusyError : public Error
{
public:
    using Error::Error;
};

// Another program held what the work needed: a BusyError, or a database
// that stayed busy or locked past its wait.
bool IsBusy(const std::exception &e);

// True while ulvo95 runs on the installation (it holds the instance lock):
// the databases are then in use and a compaction would only be refused.
bool Ulvo95Running(const QString &installDir);

class InstallationLock
{
public:
    enum class DataFile {
        Hold,   // keep the data database locked while the object lives
        Check,  // only check that no other program has it open
    };

    // Throws BusyError when ulvo95 runs or another program has the data
    // database open, InstallationBusy when (with Hold) another program
    // changes the installation's files. The caller closed its own database
    // first.
    InstallationLock(const QString &installDir, const QString &dataPath, DataFile data);
    ~InstallationLock();
    InstallationLock(const InstallationLock &) = delete;
    InstallationLock &operator=(const InstallationLock &) = delete;

private:
    std::unique_ptr<QLockFile> m_instance;
    platform::FileLock m_data;
    platform::FileLock m_change;
};

} // namespace ulvo::scambo
