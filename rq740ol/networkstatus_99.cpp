/*
 * Builds the list of hosts to check, then runs the driver over it. NewEnquiry claims the driver,
 * writes the job and starts the command file, each AddScale appends a line, and CheckNetwork
 * closes the file before the run.
 */
#include "rq740ol/networkstatus_99.h"

#include "platform/filenames.h"
#include "platform/newfile.h"
#include "rq740ol/departmentcode.h"
#include "rq740ol/driversettings.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740olconstant.h"

namespace rq740ol {

namespace {
const QString kResultFile = QStringLiteral("Total.099");
}

NetworkStatus_99::NetworkStatus_99()
    : m_file(QStringLiteral("Command.099"), QStringLiteral("99"))
{
}

void NetworkStatus_99::NewEnquiry(int)
{
    const QByteArray header = m_file.HeaderLine();
    ClaimDriver(DriverClaim::Kind::NewJobList);
    CommandFile::WriteJob(m_file.MakeJob(kResultFile), JobListMode::New);
    m_file.Create();
    m_file.Write(header);
}

void NetworkStatus_99::AddScale(int, int IdHost, int, int)
{
    m_file.Write(m_file.RecordLine({QString::number(DepartmentCode::ForMachine(IdHost))}));
}

void NetworkStatus_99::CheckNetwork()
{
    m_file.Close();
    const QString result =
        CommandFile::LocalPath(platform::FileNames::driverJoin(DriverSettings::ResultFolderName(), kResultFile));
    // A missing result file is left missing; one that cannot be emptied stops the check before the
    // driver runs.
    if (Rq740olConstant::FileExists(result)) {
        QString why;
        if (!platform::NewFile::writeWhole(result, QByteArray(), &why))
            throw Error(QStringLiteral("Impossibile svuotare \"%1\": %2").arg(result, why));
    }
    RunDriverAndReadStatus();
}

} // namespace rq740ol
