#include "scambo/app/installationlock.h"

#include "dbaccess/dberror.h"
#include "installation/installjournal.h"
#include "installation/installmarker.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace ulvo::scambo {

namespace {
using namespace ulvo::strings::scambo;
} // namespace

bool IsBusy(const std::exception &e)
{
    return dynamic_cast<const BusyError *>(&e) || dynamic_cast<const installation::InstallationBusy *>(&e)
        || DbError::IsBusy(e);
}

bool Ulvo95Running(const QString &installDir)
{
    return !installation::takeInstanceLock(installDir);
}

InstallationLock::InstallationLock(const QString &installDir, const QString &dataPath, DataFile data)
{
    QString notALock;
    m_instance = installation::takeInstanceLock(installDir, &notALock);
    // No program holds what stands there, but no lock can be taken either.
    if (!notALock.isEmpty())
        throw Error(notALock);
    if (!m_instance)
        throw BusyError(LoadResString(kStrInstallationBusy),
                        QDir(installDir).filePath(QString::fromLatin1(installation::kInstanceLockName)) + QStringLiteral(" held"));
    if (QFileInfo::exists(dataPath) && !m_data.tryLock(dataPath, platform::FileLock::Mode::Exclusive))
        throw BusyError(LoadResString(kStrInstallationBusy), dataPath + QStringLiteral(": ") + m_data.error());
    if (data == DataFile::Check) {
        m_data.unlock();
        return;
    }
    // A file replaced whole (a compaction, a repair) is replaced while no
    // change of the installation's files moves it; a store switch takes that
    // lock itself.
    if (!journal::TakeChangeLock(m_change, installDir, false))
        throw installation::InstallationBusy(LoadResString(kStrInstallationBusy),
                                             installDir + QStringLiteral(": ") + m_change.error());
}

InstallationLock::~InstallationLock() = default;

} // namespace ulvo::scambo
