/*
 * Keeps one command file in use over several calls. AddJob or ContinueFile sets m_file, StartFile
 * creates the file with its header, WriteRecord adds a line and SendStream closes it. All of them
 * work on m_file, so a job has to be added, or a file continued, before the rest.
 */
#include "rq740ol/streamrecord.h"

#include "rq740ol/error.h"

namespace rq740ol {

StreamRecord::StreamRecord(const QString &recordCode)
    : m_recordCode(recordCode)
{
}

void StreamRecord::AddJob(const QString &fileName, int fMode)
{
    AddJob(fileName, fMode, m_recordCode);
}

void StreamRecord::AddJob(const QString &fileName, int fMode, const QString &recordCode)
{
    // Held in a local until the claim has succeeded, so that a throw in either step leaves m_file
    // as it was.
    auto file = std::make_unique<CommandFile>(fileName, recordCode);
    ClaimDriver(fMode == 0 ? DriverClaim::Kind::Join : DriverClaim::Kind::NewJobList);
    m_file = std::move(file);
    CommandFile::WriteJob(m_file->MakeJob(), fMode == 0 ? JobListMode::Append : JobListMode::New);
}

bool StreamRecord::InBatch(const QString &fileName, int fMode)
{
    // Another mode starts a new list, where the job cannot stand yet, so the list is not looked
    // at.
    return fMode == 0 && CommandFile::InJobList(Job{fileName, FormatLine::CmdInHeader12, QString()});
}

void StreamRecord::AddSoleJob(const QString &fileName, int fMode)
{
    if (InBatch(fileName, fMode))
        throw Error(QStringLiteral("%1: il file è già in questo invio, un secondo lo riscriverebbe").arg(fileName));
    AddJob(fileName, fMode);
}

void StreamRecord::ContinueFile(const QString &fileName, const QString &recordCode)
{
    auto file = std::make_unique<CommandFile>(fileName, recordCode);
    ClaimDriver(DriverClaim::Kind::Join);
    m_file = std::move(file);
    m_file->OpenAppend();
}

void StreamRecord::StartFile(std::optional<int> headerDepartment)
{
    CommandFile &file = File();
    // Built before Create, so that an error in the header leaves an old file in place. A format
    // without a header gets an empty text.
    const QByteArray header = HasHeader(file.Format()) ? file.HeaderLine(headerDepartment) : QByteArray();
    file.Create();
    file.Write(header);
}

void StreamRecord::WriteRecord(const QStringList &fields)
{
    CommandFile &file = File();
    file.Write(file.RecordLine(fields));
}

void StreamRecord::SendStream(int iAct)
{
    File().Close();
    // Without a run the batch's owner runs the driver; this list is done.
    if (iAct == 1)
        RunDriverAndReadStatus();
    else
        ReleaseDriver();
}

CommandFile &StreamRecord::File()
{
    // SendStream leaves m_file set, so this catches only an object that has not yet had a file.
    if (!m_file)
        throw Error(QStringLiteral("Record %1: lista non aperta").arg(m_recordCode));
    return *m_file;
}

} // namespace rq740ol
