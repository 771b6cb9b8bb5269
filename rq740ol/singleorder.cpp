/*
 * Sends one command file at once: the whole text is built in memory, the driver is claimed, the
 * job list and the file are written, and the driver is run and its status read. WriteJobNow does
 * the job list alone, so that a later send with writeJob false joins that list instead of starting
 * a new one.
 */
#include "rq740ol/singleorder.h"

#include "rq740ol/commandfile.h"

namespace rq740ol {

SingleOrder::SingleOrder(const QString &recordCode)
    : m_recordCode(recordCode)
{
}

bool SingleOrder::SendOrder(const QString &fileName, std::optional<int> headerDepartment,
                            const QList<QStringList> &records, bool writeJob)
{
    CommandFile file(fileName, m_recordCode);
    return SendOrder(file, headerDepartment, records, writeJob);
}

bool SingleOrder::SendOrder(CommandFile &file, std::optional<int> headerDepartment, const QList<QStringList> &records,
                            bool writeJob)
{
    QByteArray text;
    if (HasHeader(file.Format()))
        text = file.HeaderLine(headerDepartment);
    for (const QStringList &fields : records)
        text += file.RecordLine(fields);
    ClaimDriver(writeJob ? DriverClaim::Kind::NewJobList : DriverClaim::Kind::Join);
    try {
        if (writeJob)
            CommandFile::WriteJob(file.MakeJob(), JobListMode::New);
        file.WriteWhole(text);
    } catch (...) {
        // A failed write gives the claim back before the exception goes on to the caller.
        ReleaseDriver();
        throw;
    }
    RunDriverAndReadStatus();
    return !IsError();
}

void SingleOrder::WriteJobNow(const QString &fileName)
{
    const Job job = CommandFile(fileName, m_recordCode).MakeJob();
    ClaimDriver(DriverClaim::Kind::NewJobList);
    CommandFile::WriteJob(job, JobListMode::New);
}

} // namespace rq740ol
