#pragma once
// Stream: the open enters the job in the job list (appended with mode 0, a
// new list otherwise) and usually creates the command file with its header;
// records are written as they come or kept and written later; the send
// closes the file and runs the driver only with the action 1, so that a
// batch of streams runs once at Rq740Environment::ExecCommand.
#include "rq740ol/commandfile.h"
#include "rq740ol/rq740object.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace rq740ol {

class StreamRecord : public Rq740Object
{
protected:
    explicit StreamRecord(const QString &recordCode);

    // Enters fileName's job in the job list: appended when fMode is 0, else a
    // new list of this one job.
    void AddJob(const QString &fileName, int fMode);
    // Creates the command file (an old one replaced) and writes its header;
    // it stays open until the send.
    void StartFile(std::optional<int> headerDepartment);
    void WriteRecord(const QStringList &fields);
    // Closes the command file; runs the driver and reads its status only when
    // iAct is 1, else the triple is left alone.
    void SendStream(int iAct);

    CommandFile &File();  // the file of the last AddJob, for classes that reopen it

private:
    QString m_recordCode;
    std::unique_ptr<CommandFile> m_file;
};

} // namespace rq740ol
