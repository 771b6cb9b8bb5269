#pragma once
// The per-host assignment streams (machine departments, advertising
// messages, barcodes, talons): the open enters the job and creates the
// command file with the record code alone as header; every line begins with
// the host plus 900; the send closes the file and runs the driver only with
// the action 1.
#include "rq740ol/streamrecord.h"

#include <QStringList>

namespace rq740ol {

class AssignmentStream : public StreamRecord
{
protected:
    AssignmentStream(const QString &recordCode, const QString &fileName);

    // iTy 0 appends the job to the job list, any other value starts a new list.
    void OpenAssignment(int iTy);
    void AddHostLine(int host, const QStringList &fields);
    void SendAssignment(int iTy);

private:
    QString m_fileName;
};

} // namespace rq740ol
