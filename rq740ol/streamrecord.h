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
    // The same for a class that writes more than one record ("01", "01Z").
    void AddJob(const QString &fileName, int fMode, const QString &recordCode);
    // Whether the batch being built (fMode 0) already holds fileName's job: a
    // second job would have the file rewritten and the first one's records lost.
    static bool InBatch(const QString &fileName, int fMode);
    // AddJob for a file that one job only may write in a batch: Error, with
    // nothing written, when the batch being built already holds it.
    void AddSoleJob(const QString &fileName, int fMode);
    // Goes on with a file whose job the batch already holds: no second job,
    // the file reopened to add records after those already written.
    void ContinueFile(const QString &fileName, const QString &recordCode);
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
