#pragma once
// The one writer of the driver's job list and command files. It owns the
// job entry, the header line, the |text| fields joined by commas, CR LF,
// Windows-1252, and the refusal of a text holding "|", CR, LF or NUL, which
// would split, add or cut records on the scale. Every line is checked against
// its record layout (its field count, and each field within the digits the
// scale holds), and whole, before any of it is written; lines gather in
// one large buffer that goes to the file in few writes.
#include "platform/newfile.h"
#include "rq740ol/error.h"
#include "rq740ol/recordlayouts.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rq740ol {

class FieldSlots;

// One job of the job list "Filedef.ctl": a command file in "Com-File", its
// format line, and for an enquiry the result file in "Rec-File".
struct Job
{
    QString commandFile;  // "Command.049"
    FormatLine format = FormatLine::CmdInHeader12;
    QString resultFile;   // "Total.078", or empty
};

enum class JobListMode { New, Append };

class CommandFile
{
public:
    // The command file fileName ("Command.049") of the record recordCode,
    // whose layout gives the format line. Nothing is written yet.
    CommandFile(const QString &fileName, const QString &recordCode);
    ~CommandFile();
    CommandFile(const CommandFile &) = delete;
    CommandFile &operator=(const CommandFile &) = delete;

    const QString &FileName() const { return m_fileName; }
    FormatLine Format() const { return m_layout->format; }
    const QString &RecordCode() const { return m_layout->code; }
    Job MakeJob(const QString &resultFile = QString()) const;

    // Lines checked and encoded, ready to write; nothing is written here.
    // The header carries the department only with the two-field header.
    QByteArray HeaderLine(std::optional<int> department = std::nullopt) const;
    QByteArray RecordLine(const QStringList &fields) const;

    void Create();      // replaces an old file; stays open
    void OpenAppend();  // reopens the file to add lines
    void Write(const QByteArray &lines);
    // One record line of fields already in their bytes (see EncodeField),
    // joined straight into the write buffer after the layout check.
    void WriteFields(std::span<const std::string> fields);
    // The same for fields in their slots, settled first: the line is joined
    // straight into the write buffer.
    void WriteFields(FieldSlots &fields);
    void Close();
    bool IsOpen() const { return m_file && m_file->isOpen(); }
    void WriteWhole(const QByteArray &lines);  // Create, Write and Close

    // "Filedef.ctl": a new list of this one job, or the job appended.
    static void WriteJob(const Job &job, JobListMode mode);
    static void EmptyJobList();
    // Whether "Filedef.ctl" already names the job's file (letter case aside).
    static bool InJobList(const Job &job);
    // The job line: "Com-File\Command.049", or for an enquiry
    // "Com-File\Totalcom.078 Rec-File\Total.078 APPEND".
    static QString JobLine(const Job &job);
    // "Command", 49 -> "Command.049".
    static QString NumberedName(const QString &prefix, int recordNumber);
    // The path of a driver file ("Com-File\Command.049", "Status.Log") in the
    // driver folder, letter case resolved.
    static QString LocalPath(const QString &driverPath);
    // One record line: Windows-1252, CR LF; throws Error, naming where, when a
    // field holds "|", CR, LF or NUL.
    static QByteArray EncodeLine(const QStringList &fields, const QString &where);
    // text as the bytes of one field, in out; false when the scale cannot
    // take it ("|", CR, LF or NUL), out then holds the bytes all the same.
    static bool EncodeField(QStringView text, std::string &out);
    // A byte of Windows-1252 text the scale cannot take: "|" would end the
    // field, CR and LF the record, NUL the text.
    static bool IsForbiddenByte(char b) { return b == '|' || b == '\r' || b == '\n' || b == '\0'; }
    // True when the bytes encoded from text hold a "?" in place of a character
    // Windows-1252 has no byte for (a "?" typed as such is no loss).
    static bool LostCharacter(QStringView text, const char *begin, const char *end);
    // The refusal of such a text, naming where.
    static RefusedRecord RefusedText(const QString &where, const QString &text);
    // A text with a character Windows-1252 has no byte for: the scale would
    // show a "?" in its place. character is empty when only the "?" written
    // in its place is known.
    static RefusedRecord UnshownText(const QString &where, const QString &text, const QString &character);

private:
    void Open(platform::NewFile::Start start);
    const RecordLayout &LineLayout(QStringView code) const;
    // The layout of a line of count fields, the first being code; Error when
    // the file is not open or the count is not the layout's.
    const RecordLayout &CheckedLayout(QStringView code, qsizetype count) const;
    // The same for a line of fields in their slots.
    const RecordLayout &CheckedLayout(const FieldSlots &fields) const;
    // Where the next size bytes go, with room for slack more past them.
    char *Room(qsizetype size, qsizetype slack = 0)
    {
        if (m_pendingSize + size + slack > m_pendingCapacity) [[unlikely]]
            return MoreRoom(size, slack);
        return m_pending.get() + m_pendingSize;
    }
    // Room when the buffer is full: its lines go to the file first.
    char *MoreRoom(qsizetype size, qsizetype slack);
    void Added(const char *end);  // the new lines end at end
    // Whether no slot of fields has room for more bytes than its field's
    // width: then no field it holds is wider.
    bool RoomsWithinWidths(const FieldSlots &fields);
    void Flush();

    QString m_fileName;
    const RecordLayout *m_layout;
    // The field count of every record line of a file with a header and a
    // layout of fixed length, -1 otherwise.
    qsizetype m_headerRecordFields = -1;
    // For those lines, the bytes each field may hold whatever it holds (its
    // width, or no bound): a line within them needs no closer look.
    std::vector<std::uint32_t> m_fieldBounds;
    // Whether the slots of the layout m_boundsLayout (FieldSlots::Layout)
    // all have room for no more than those bounds.
    std::uint64_t m_boundsLayout = 0;
    bool m_roomsWithinBounds = false;
    std::unique_ptr<platform::NewFile> m_file;  // in place of the old file at Close
    // Written lines not yet in the file.
    std::unique_ptr<char[]> m_pending;
    qsizetype m_pendingSize = 0;
    qsizetype m_pendingCapacity = 0;
};

} // namespace rq740ol
