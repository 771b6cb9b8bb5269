#pragma once
// Reads the job list "Filedef.ctl" and checks the command file of every job
// against the record layouts. Tolerates nothing: every line ends with CR LF,
// every format line is one of the four, every record has its layout's fields.
// The first fault is described with file, line and what.
//
// A job keeps none of its records: the check reads its command file a line at
// a time, and applying the job reads the file again the same way, so that a
// run needs the memory of one line whatever the size of its files.
#include "rq740ol/recordlayouts.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace vx {

struct ReceivedRecord
{
    int line = 0;
    QString code;
    QStringList fields;
};

class RecordCursor;
class JobRecords;

struct ReceivedJob
{
    QString folder;       // the driver folder
    QString commandPath;  // as the job list names it: "Com-File\Command.049"
    QString fileName;     // "Command.049"
    QString resultFile;   // "Total.078" for an enquiry, else empty
    rq740ol::FormatLine format = rq740ol::FormatLine::CmdInHeader12;
    QString headerCode;   // the code of the header, when the format has one
    std::optional<int> department;  // the header's second field
    const rq740ol::RecordLayout *layout = nullptr;  // the header's
    QString firstCode;    // the code of the first record

    // The record the file carries: the header's, else the first line's.
    QString RecordCode() const;
    // The records of the command file, read again from it one at a time;
    // a line no longer as checked throws StoreError.
    JobRecords Records() const;
};

// A driver file a line at a time; each line must end with CR LF.
class LineReader
{
public:
    LineReader(const QString &folder, const QString &driverPath);
    // The next line without its CR LF; std::nullopt at the end, or at a fault
    // when Error() is not empty.
    std::optional<QString> Next();
    const QString &Error() const { return m_error; }

private:
    QFile m_file;
    QString m_driverPath;
    int m_number = 0;
    QString m_error;
};

// The records of a command file after its header, one at a time.
class RecordCursor
{
public:
    explicit RecordCursor(const ReceivedJob &job);
    LineReader &Lines() { return m_lines; }
    // Reads the next record; false at the end, or at a fault when *error is
    // not empty.
    bool Next(QString *error);
    const ReceivedRecord &Record() const { return m_record; }

private:
    const ReceivedJob &m_job;
    LineReader m_lines;
    int m_line = 0;
    ReceivedRecord m_record;
};

class JobRecords
{
public:
    class Iterator
    {
    public:
        using value_type = ReceivedRecord;
        using difference_type = std::ptrdiff_t;
        explicit Iterator(const ReceivedJob &job);
        const ReceivedRecord &operator*() const { return m_cursor->Record(); }
        Iterator &operator++();
        bool operator==(std::default_sentinel_t) const { return m_done; }

    private:
        std::unique_ptr<RecordCursor> m_cursor;
        bool m_done = false;
    };

    explicit JobRecords(const ReceivedJob &job) : m_job(job) {}
    Iterator begin() const { return Iterator(m_job); }
    std::default_sentinel_t end() const { return {}; }

private:
    const ReceivedJob &m_job;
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
    bool CheckCommandFile(ReceivedJob &job);
    bool Fail(const QString &where, int line, const QString &what);

    QString m_folder;
    QString m_error;
};

} // namespace vx
