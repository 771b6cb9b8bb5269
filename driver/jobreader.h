#pragma once
// Reads the job list "Filedef.ctl" and the command file of every job, and
// checks them against the record layouts. Tolerates nothing: every line ends
// with CR LF, every format line is one of the four, every record has its
// layout's fields. The first fault is described with file, line and what.
#include "rq740ol/recordlayouts.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vx {

struct ReceivedRecord
{
    int line = 0;
    QString code;
    QStringList fields;
};

struct ReceivedJob
{
    QString commandPath;  // as the job list names it: "Com-File\Command.049"
    QString fileName;     // "Command.049"
    QString resultFile;   // "Total.078" for an enquiry, else empty
    rq740ol::FormatLine format = rq740ol::FormatLine::CmdInHeader12;
    QString headerCode;   // the code of the header, when the format has one
    std::optional<int> department;  // the header's second field
    std::vector<ReceivedRecord> records;

    // The record the file carries: the header's, else the first line's.
    QString RecordCode() const;
};

class JobReader
{
public:
    explicit JobReader(const QString &folder);

    std::optional<std::vector<ReceivedJob>> Read();
    // The lines of a driver file, each of which must end with CR LF.
    std::optional<QStringList> ReadLines(const QString &driverPath);
    const QString &Error() const { return m_error; }

private:
    bool ReadJob(const QString &jobLine, const QString &formatLine, int lineNumber, ReceivedJob &job);
    bool ReadCommandFile(ReceivedJob &job);
    bool ReadRecord(const ReceivedJob &job, const QString &text, int line, const rq740ol::RecordLayout *layout,
                    ReceivedRecord &record);
    const rq740ol::RecordLayout *LayoutFor(const ReceivedJob &job, const QString &code, int line);
    bool Fail(const QString &where, int line, const QString &what);

    QString m_folder;
    QString m_error;
};

} // namespace vx
