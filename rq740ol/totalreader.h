#pragma once
// Reader: an enquiry job (command file and result file) that is the only job
// of the job list; ReceiveTotal runs the driver and reads the first record of
// the result file, MoveNextTotal the next. A record class gives its value
// getters, resets them and takes them from the fields of each record.
//
// Result lines as read: fields between bars joined by commas, the record
// code first; lines end with CR LF or LF alone; a field that cannot be read
// leaves its value as reset and the reading goes on.
#include "rq740ol/commandfile.h"
#include "rq740ol/rq740object.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rq740ol {

// The fields of one result line, taken in order with Rq740olMain::NextField.
class ResultFields
{
public:
    explicit ResultFields(const QString &line);

    // std::nullopt when the field cannot be taken; the line then stays as it was.
    std::optional<QString> Next();
    void Skip() { Next(); }
    void Number(double &value);  // leading number; 0 for a text that is none
    void Code(qint32 &value);    // the same, rounded to a whole number
    void Text(QString &value);

private:
    QString m_line;
};

class TotalReader : public Rq740Object
{
public:
    virtual ~TotalReader();
    TotalReader(const TotalReader &) = delete;
    TotalReader &operator=(const TotalReader &) = delete;

    bool EOFTotal() const { return m_eof; }
    void MoveNextTotal();
    void CloseTotal();

protected:
    TotalReader(const QString &recordCode, const QString &commandFileName, const QString &resultFileName);

    // A new job list of this enquiry; the command file with its header.
    void NewEnquiry(std::optional<int> headerDepartment);
    void AddRequest(const QStringList &fields);
    // Runs the driver and reads the first record; a failed run leaves no record.
    void ReceiveTotal();

    virtual void ResetValues() = 0;
    // The fields after the record code.
    virtual void ReadValues(ResultFields &fields) = 0;

private:
    QString ResultPath() const;
    void EmptyResultFile() const;
    void ReadRecord();

    CommandFile m_file;
    QString m_resultFile;
    QStringList m_lines;
    qsizetype m_next = 0;
    bool m_reading = false;
    bool m_eof = false;
};

} // namespace rq740ol
