#include "scambo/app/installationlock.h"

#include "dbaccess/dberror.h"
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
    return dynamic_cast<const BusyError *>(&e) || DbError::IsBusy(e);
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
    if (data == DataFile::Check)
        m_data.unlock();
}

InstallationLock::~InstallationLock() = default;

} // namespace ulvo::scambo
