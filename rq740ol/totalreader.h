#pragma once
// Reader: an enquiry job (command file and result file) that is the only job
// of the job list; ReceiveTotal runs the driver and reads the first record of
// the result file, MoveNextTotal the next. A record class gives its value
// getters, resets them and takes them from the fields of each record.
//
// Result lines as read: fields between bars joined by commas, the record
// code first; lines end with CR LF or LF alone. What a reader tolerates, as
// the scales' totals have always been read: a field that is not a number
// reads 0, a Long field outside 32 bits reads 0, a short line reads zeros
// for its missing fields, fields past the record's are ignored, a line that
// cannot be cut into fields keeps its values as reset.
//
// Every line that could not be read as the record's layout (a numeric field
// that is empty, not a number or out of range, a field not between bars, a
// line that cannot be cut into fields, is empty or is longer than
// Rq740olMain::kMaxResultLineBytes, which is passed over unread, a record
// code other than the enquiry's, bytes past Rq740olMain::kMaxResultBytes) is
// counted, and the first one is kept with file, line and
// what: a reading with such lines must not be followed by clearing the
// scales, or the damaged totals would be lost.
//
// A day closing trusts still less: besides those, a line with fewer or more
// fields than its record has, and a figure no scale counter holds (more than
// kLargestFigure), make a line it cannot trust (UntrustedLineCount).
//
// A result file that is no regular file (a pipe, a device) or is over
// Rq740olMain::kMaxResultBytes is refused whole by ReceiveTotal, which
// throws Error: opened without waiting, never read.
#include "rq740ol/rq740object.h"
#include "rq740ol/rq740olmain.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace rq740ol {

class CommandFile;

// The largest figure a scale's total field holds: twelve digits.
inline constexpr double kLargestFigure = 999999999999.0;

// The fields of one result line, taken in order as Rq740olMain::NextField
// takes them from the line with ",|" appended. The line stays in its
// Windows-1252 bytes: numbers are read from them, texts decoded.
class ResultFields
{
public:
    explicit ResultFields(const QString &line = QString());
    // A new line; the reading state starts again.
    void Reset(QByteArrayView line);

    // std::nullopt when the field cannot be taken; the line then stays as it was.
    std::optional<QString> Next();
    void Skip()
    {
        // The usual field, |digits|, passed over as Take would pass it.
        if (qint64 digits = 0; !TakeShortDigits<kLargestDigits>(digits))
            Take();
    }
    // Leading number; 0 for a text that is none.
    void Number(double &value)
    {
        if (qint64 digits = 0; TakeShortDigits<kLargestDigits>(digits))
            value = double(digits);
        else
            AnyNumber(value);
    }
    // The same, rounded to a whole number, halves to even.
    void Code(qint32 &value)
    {
        if (qint64 digits = 0; TakeShortDigits<kCodeDigits>(digits))
            value = qint32(digits);
        else
            AnyCode(value);
    }
    void Text(QString &value);
    void TrimmedText(QString &value);  // without blanks at its ends
    // The field is the record code, expected to be one of codes.
    void RecordCode(const QList<QByteArray> &codes);

    // Why this line cannot be read as its layout, empty when it can.
    const QString &Fault() const { return m_fault; }
    // Why a closing cannot trust this line beyond Fault (a field missing or
    // beyond the record's, a figure too large), empty when it can; call
    // CheckEnd once the record's fields are read.
    const QString &Distrust() const { return m_distrust; }
    void CheckEnd();

private:
    // The digits of the largest figure, and of a code that 32 bits hold whatever they are.
    static constexpr int kLargestDigits = 12;
    static constexpr int kCodeDigits = 9;

    // The usual field, |digits| of at most Most digits, read here in one
    // pass, for every field of every line; false leaves the field to the
    // reading of any form.
    template <int Most>
    bool TakeShortDigits(qint64 &value)
    {
        const char *const line = m_line.constData();
        const char *const end = line + m_line.size();
        const char *p = line + m_pos;
        if (p == end || *p != '|')
            return false;
        const char *const digits = ++p;
        qint64 whole = 0;
        for (; p < end && p - digits < Most && unsigned(*p - '0') <= 9; ++p)
            whole = whole * 10 + (*p - '0');
        if (p == digits || end - p < 2 || p[0] != '|' || p[1] != ',')
            return false;
        ++m_field;
        m_pos = p + 2 - line;
        value = whole;
        return true;
    }
    void AnyNumber(double &value);
    void AnyCode(qint32 &value);
    std::optional<QByteArrayView> Take();
    bool TakeDigits(double &value);
    // False when the field cannot be taken; value is then left alone.
    bool TakeNumber(double &value);
    void Refuse(const QString &what);
    void Distrusted(const QString &what);

    QByteArray m_line;
    qsizetype m_pos = 0;
    int m_field = 0;  // fields taken so far
    QString m_fault;
    QString m_distrust;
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

    // Lines of the last reading that could not be read as the record's
    // layout, and the first of them ("Total.012, riga 3: campo 5: ...").
    int BadLineCount() const { return m_badLines; }
    const QString &FirstBadLine() const { return m_firstBadLine; }
    // The bad lines and those a closing cannot trust (see above), and the
    // first of them; a missing result file after a run without error counts
    // as one.
    int UntrustedLineCount() const { return m_untrustedLines; }
    const QString &FirstUntrustedLine() const { return m_firstUntrustedLine; }

    // From now on the reading ends at the first line a closing cannot trust,
    // which is not delivered: a caller that refuses the whole reading for
    // one such line pays what that line costs, whatever follows it (a file
    // of millions of blank lines). Called after ReceiveTotal, it ends the
    // reading at once when the line read is one.
    void StopAtUntrustedLine();

protected:
    TotalReader(const QString &recordCode, const QString &commandFileName, const QString &resultFileName);

    // A new job list of this enquiry; the command file with its header.
    void NewEnquiry(std::optional<int> headerDepartment);
    // The same for an enquiry whose record code depends on the family ("K86").
    void NewEnquiry(const QString &recordCode, std::optional<int> headerDepartment);
    void AddRequest(const QStringList &fields);
    // Runs the driver and reads the first record; a failed run leaves no record.
    void ReceiveTotal();
    // Lines of the result file the last run left, empty ones included;
    // std::nullopt when it left none. Right after ReceiveTotal only.
    std::optional<qsizetype> ResultLineCount() const;

    virtual void ResetValues() = 0;
    // The fields after the record code.
    virtual void ReadValues(ResultFields &fields) = 0;
    // A record the reader passes over, reading the next one at once.
    virtual bool PassOver() const { return false; }

private:
    QString ResultPath() const;
    void EmptyResultFile() const;
    void RemoveResultFile() const;
    void ReadRecord();
    void EndReading();
    bool NextLine(QByteArrayView &line);

    std::unique_ptr<CommandFile> m_file;
    QString m_resultFile;
    QList<QByteArray> m_codes;  // the record codes of the enquiry
    QFile m_result;             // open from ReceiveTotal to the end or CloseTotal
    QByteArray m_buffer;        // what was read of the result file and not yet taken as lines
    qsizetype m_lineStart = 0;  // where the next line begins in the buffer
    qsizetype m_bufferEnd = 0;  // where what was read ends
    bool m_fileEnd = false;     // the result file has been read to its end
    qint64 m_bytesRead = 0;     // of the result file, never past Rq740olMain::kMaxResultBytes
    QString m_lineFault;        // why the last line could not be kept whole
    int m_lineNumber = 0;
    bool m_resultRead = false;  // the last run left a result file
    ResultFields m_fields;
    bool m_reading = false;
    bool m_eof = false;
    bool m_stopAtUntrusted = false;
    int m_badLines = 0;
    QString m_firstBadLine;
    int m_untrustedLines = 0;
    QString m_firstUntrustedLine;
};

} // namespace rq740ol
