/*
 * Runs an enquiry through the driver and turns its result file into records, line by line.
 * NewEnquiry claims the driver and starts the command file, AddRequest adds to it, and
 * ReceiveTotal runs the driver and reads the first record; MoveNextTotal reads on until the file
 * ends. ReadRecord passes each line from NextLine through ResultFields to the record class's
 * ReadValues and counts what was wrong with it. The claim is released at the end of the reading,
 * when the result file is missing or cannot be opened, or by CloseTotal.
 */
#include "rq740ol/totalreader.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "platform/newfile.h"
#include "platform/regularfile.h"
#include "rq740ol/commandfile.h"
#include "rq740ol/driversettings.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740olconstant.h"
#include "rq740ol/rq740olmain.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rq740ol {

namespace {

// The result file is read this much at a time.
constexpr qsizetype kReadChunk = 1 << 16;

QString LineTooLong()
{
    return QStringLiteral("riga più lunga di %1 byte").arg(Rq740olMain::kMaxResultLineBytes);
}

QString Decoded(QByteArrayView bytes)
{
    return platform::Cp1252::decode(bytes.toByteArray());
}

} // namespace

ResultFields::ResultFields(const QString &line)
{
    Reset(platform::Cp1252::encode(line));
}

void ResultFields::Reset(QByteArrayView line)
{
    // The line keeps its capacity from one record to the next.
    m_line.resize(line.size() + 2);
    char *out = std::copy(line.begin(), line.end(), m_line.data());
    // With this ending the last field closes like the others: "|112|,|5|" becomes "|112|,|5|,|",
    // and once both fields are taken only the final bar is left.
    out[0] = ',';
    out[1] = '|';
    m_pos = 0;
    m_field = 0;
    m_fault.clear();
    m_distrust.clear();
    if (line.isEmpty())
        m_fault = QStringLiteral("riga vuota");
}

void ResultFields::Refuse(const QString &what)
{
    if (m_fault.isEmpty())
        m_fault = what;
}

void ResultFields::Distrusted(const QString &what)
{
    if (m_distrust.isEmpty())
        m_distrust = what;
}

void ResultFields::CheckEnd()
{
    // Past the last field only the ",|" appended to the line is left.
    if (m_fault.isEmpty() && QByteArrayView(m_line).sliced(m_pos).contains(','))
        Distrusted(QStringLiteral("riga lunga: campi oltre il %1").arg(m_field));
}

// The returned view points into m_line and holds only until the next Reset. m_field goes up before
// anything can fail, so messages name the failing field.
std::optional<QByteArrayView> ResultFields::Take()
{
    ++m_field;
    QByteArrayView rest = QByteArrayView(m_line).sliced(m_pos);
    const qsizetype before = rest.size();
    const auto field = Rq740olMain::TakeField(rest);
    if (!field) {
        Refuse(QStringLiteral("campo %1 non leggibile").arg(m_field));
        return std::nullopt;
    }
    if (rest.size() == before) {
        Distrusted(QStringLiteral("riga corta: manca il campo %1").arg(m_field));
        return field;  // past the end of a short line: an empty field
    }
    // m_pos is at the opening bar: for "|12|," the field has 2 bytes, so the closing bar is at
    // m_pos + 3. A field without bars is a fault, yet it is still taken.
    if (m_line[m_pos] != '|' || m_line[m_pos + field->size() + 1] != '|')
        Refuse(QStringLiteral("campo %1 non racchiuso tra barre").arg(m_field));
    m_pos += before - rest.size();
    return field;
}

std::optional<QString> ResultFields::Next()
{
    const auto field = Take();
    if (!field)
        return std::nullopt;
    return Decoded(*field);
}

// The usual field, |digits|, read in one pass; false leaves the field to TakeNumber.
bool ResultFields::TakeDigits(double &value)
{
    // Neither m_pos nor value changes until the whole field has matched, so on false TakeNumber
    // starts again from the same place.
    const char *const line = m_line.constData();
    const char *const end = line + m_line.size();
    const char *p = line + m_pos;
    if (p == end || *p != '|')
        return false;
    const bool negative = ++p < end && *p == '-';
    if (negative)
        ++p;
    const char *const digits = p;
    qint64 whole = 0;
    // At most 15 digits, which a double holds exactly; with a 16th the loop stops on a digit and
    // the bar test below fails. The unsigned cast turns characters below '0' into large numbers,
    // so one comparison rejects both sides.
    for (; p < end && p - digits < 15 && unsigned(*p - '0') <= 9; ++p)
        whole = whole * 10 + (*p - '0');
    if (p == digits || end - p < 2 || p[0] != '|' || p[1] != ',')
        return false;
    ++m_field;
    m_pos = p + 2 - line;
    value = negative ? -double(whole) : double(whole);
    return true;
}

bool ResultFields::TakeNumber(double &value)
{
    if (TakeDigits(value))
        return true;
    const qsizetype at = m_pos;
    const auto field = Take();
    if (!field)
        return false;
    const Rq740olMain::LeadingNumber number = Rq740olMain::ReadNumber(*field);
    // Take leaves m_pos alone for a field missing from a short line, which is then only
    // distrusted; a field really there is refused when it is no number.
    if (!number.whole && m_pos != at)
        Refuse(QStringLiteral("campo %1: \"%2\" non è un numero").arg(m_field).arg(Decoded(*field)));
    value = number.value;
    return true;
}

void ResultFields::AnyNumber(double &value)
{
    // Written as a negated <= so that a NaN is distrusted too. The figure is delivered all the
    // same.
    if (TakeNumber(value) && !(std::abs(value) <= kLargestFigure))
        Distrusted(QStringLiteral("campo %1: %2 oltre la capacità di un totale").arg(m_field).arg(value, 0, 'g', 15));
}

void ResultFields::AnyCode(qint32 &value)
{
    double number = 0;
    if (!TakeNumber(number))
        return;
    if (const auto whole = Rq740olMain::Inline::RoundToLong(number))
        value = *whole;
    else
        Refuse(QStringLiteral("campo %1: %2 fuori dall'intervallo di un intero").arg(m_field).arg(number, 0, 'f', 0));
}

void ResultFields::Text(QString &value)
{
    if (const auto field = Take())
        value = Decoded(*field);
}

void ResultFields::TrimmedText(QString &value)
{
    if (const auto field = Take())
        value = Decoded(*field).trimmed();
}

void ResultFields::RecordCode(const QList<QByteArray> &codes)
{
    // The usual field, |code|, is the first of every line: compared in place.
    const QByteArrayView rest = QByteArrayView(m_line).sliced(m_pos);
    for (const QByteArray &expected : codes) {
        // For code "112" the field is 6 bytes, "|112|,", with the closing bar at index 4 and the
        // comma at 5. Testing the bar keeps code "12" from matching "|123|".
        if (rest.size() >= expected.size() + 3 && rest[0] == '|' && rest.sliced(1).startsWith(expected)
            && rest[expected.size() + 1] == '|' && rest[expected.size() + 2] == ',') {
            ++m_field;
            m_pos += expected.size() + 3;
            return;
        }
    }
    // Other forms come here, such as a code with blanks around it, which matches once trimmed.
    // With no codes to expect, whatever the field holds is accepted.
    const auto field = Take();
    if (!field || codes.isEmpty())
        return;
    const QByteArrayView code = field->trimmed();
    for (const QByteArray &expected : codes) {
        if (code == expected)
            return;
    }
    Refuse(QStringLiteral("record \"%1\" invece di \"%2\"")
               .arg(Decoded(*field), QString::fromLatin1(codes.join("\" o \""))));
}

TotalReader::TotalReader(const QString &recordCode, const QString &commandFileName, const QString &resultFileName)
    : m_file(std::make_unique<CommandFile>(commandFileName, recordCode))
    , m_resultFile(resultFileName)
{
}

TotalReader::~TotalReader() = default;

void TotalReader::NewEnquiry(std::optional<int> headerDepartment)
{
    NewEnquiry(m_file->RecordCode(), headerDepartment);
}

void TotalReader::NewEnquiry(const QString &recordCode, std::optional<int> headerDepartment)
{
    if (recordCode != m_file->RecordCode())
        m_file = std::make_unique<CommandFile>(m_file->FileName(), recordCode);
    const bool header = HasHeader(m_file->Format());
    // Built before the claim, so that a failure here leaves the driver unclaimed and the job list
    // unwritten.
    const QByteArray headerLine = header ? m_file->HeaderLine(headerDepartment) : QByteArray();
    ClaimDriver(DriverClaim::Kind::NewJobList);
    CommandFile::WriteJob(m_file->MakeJob(m_resultFile), JobListMode::New);
    // With a header the answers must carry this one code; without it the list starts empty and
    // AddRequest fills it.
    m_codes.clear();
    if (header)
        m_codes.append(recordCode.toLatin1());
    m_file->Create();
    m_file->Write(headerLine);
}

void TotalReader::AddRequest(const QStringList &fields)
{
    m_file->Write(m_file->RecordLine(fields));
    // Without a header every request names its record, and so do the answers.
    if (!HasHeader(m_file->Format())) {
        // The request must be long enough to reach the format's code field. A code repeated by
        // several requests is kept once.
        const QByteArray code = fields.at(RecordLayouts::CodeField(m_file->Format())).toLatin1();
        if (!m_codes.contains(code))
            m_codes.append(code);
    }
}

QString TotalReader::ResultPath() const
{
    return CommandFile::LocalPath(platform::FileNames::driverJoin(DriverSettings::ResultFolderName(), m_resultFile));
}

void TotalReader::RemoveResultFile() const
{
    QFile file(ResultPath());
    if (file.exists() && !file.remove())
        throw Error(QStringLiteral("Impossibile eliminare \"%1\": %2").arg(file.fileName(), file.errorString()));
}

void TotalReader::EmptyResultFile() const
{
    QString why;
    if (!platform::NewFile::writeWhole(ResultPath(), QByteArray(), &why))
        throw Error(QStringLiteral("Impossibile svuotare \"%1\": %2").arg(ResultPath(), why));
}

void TotalReader::ReceiveTotal()
{
    // Closed first, so that the driver finds the command file complete.
    m_file->Close();
    const QString path = ResultPath();
    // Removed, not emptied: a file the driver did not write is then missing,
    // never taken for a reading without totals.
    RemoveResultFile();
    m_eof = false;
    // The claim lasts until the result file is read to its end or closed.
    RunDriverAndReadStatus(After::ReadResults);
    ResetValues();
    m_result.close();
    m_lineNumber = 0;
    m_badLines = 0;
    m_firstBadLine.clear();
    m_untrustedLines = 0;
    m_firstUntrustedLine.clear();
    m_reading = false;
    m_resultRead = false;
    if (!QFileInfo::exists(path)) {
        // Without a result file the reading is over at once. After a run without error this counts
        // as an untrusted line, so that a closing does not take it for zero totals.
        m_eof = true;
        if (!IsError()) {
            m_untrustedLines = 1;
            m_firstUntrustedLine = QStringLiteral("%1: il driver non ha scritto il file dei risultati").arg(m_resultFile);
        }
        ReleaseDriver();
        return;
    }
    // A failed run leaves no records, whatever the file holds.
    if (IsError())
        EmptyResultFile();
    m_lineStart = 0;
    m_bufferEnd = 0;
    m_fileEnd = false;
    m_bytesRead = 0;
    // The buffer of NextLine is the only one.
    if (const QString why = platform::RegularFile::open(m_result, path, Rq740olMain::kMaxResultBytes,
                                                        platform::RegularFile::Links::Follow,
                                                        QIODevice::ReadOnly | QIODevice::Unbuffered);
        !why.isEmpty()) {
        ReleaseDriver();
        throw Error(QStringLiteral("Impossibile leggere \"%1\": %2").arg(path, why));
    }
    // Set only once the file is open, so a refused file is neither read nor counted. After a
    // failed run the file is empty here, and ReadRecord ends the reading at once.
    m_resultRead = true;
    m_reading = true;
    ReadRecord();
}

std::optional<qsizetype> TotalReader::ResultLineCount() const
{
    if (!m_resultRead)
        return std::nullopt;
    QFile file;
    if (const QString why = platform::RegularFile::open(file, ResultPath(), Rq740olMain::kMaxResultBytes); !why.isEmpty())
        throw Error(QStringLiteral("Impossibile leggere \"%1\": %2").arg(ResultPath(), why));
    qsizetype lines = 0;
    // Starting from a line end makes an empty file count 0. "a\nb" has one line end but finishes
    // on 'b', so it counts 2, as NextLine would deliver it.
    char last = '\n';
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        lines += chunk.count('\n');
        if (!chunk.isEmpty())
            last = chunk.back();
    }
    return lines + (last == '\n' ? 0 : 1);
}

// The view points into m_buffer and holds only until the next call, which may move or reallocate
// it. True with m_lineFault set gives a line to count but not to parse.
bool TotalReader::NextLine(QByteArrayView &line)
{
    if (!m_result.isOpen())
        return false;
    m_lineFault.clear();
    // Lines are cut out of large reads of the file; a line a read cut in two
    // moves to the front of the buffer, which grows for a line longer than
    // it, up to the longest line a record may have: a longer one is passed
    // over to its end, never kept whole.
    for (;;) {
        const char *const begin = m_buffer.constData() + m_lineStart;
        const qsizetype rest = m_bufferEnd - m_lineStart;
        if (const auto *end = static_cast<const char *>(std::memchr(begin, '\n', std::size_t(rest)))) {
            line = QByteArrayView(begin, end - begin);
            m_lineStart += end - begin + 1;
            // The one byte above the bound leaves room for the CR, which is still on the line
            // here.
            if (line.size() > Rq740olMain::kMaxResultLineBytes + 1)
                m_lineFault = LineTooLong();
            break;
        }
        if (m_fileEnd) {
            // A faulty line whose bytes were already dropped must still be returned once, or it
            // would go uncounted; the next call clears the fault and returns false.
            if (rest == 0 && m_lineFault.isEmpty())
                return false;
            line = QByteArrayView(begin, rest);  // the last line, without its end
            m_lineStart = m_bufferEnd;
            break;
        }
        // The fault stays set while the rest of the line is read, so its tail is returned as
        // faulty and not as a line of its own.
        if (rest > Rq740olMain::kMaxResultLineBytes + 1) {
            m_lineFault = LineTooLong();
            m_lineStart = m_bufferEnd;
            continue;
        }
        std::memmove(m_buffer.data(), begin, std::size_t(rest));
        m_lineStart = 0;
        m_bufferEnd = rest;
        // Keeps at least 32 KiB free for the read. The first call makes 64 KiB; if a cut line then
        // leaves 40000 bytes, only 25536 are free and the buffer doubles to 131072.
        if (m_buffer.size() - rest < kReadChunk / 2)
            m_buffer.resize(std::max(kReadChunk, 2 * m_buffer.size()));
        // One byte past the bound tells a file that grew beyond it since it was opened.
        const qint64 room = std::min(qint64(m_buffer.size() - rest), Rq740olMain::kMaxResultBytes - m_bytesRead + 1);
        const qint64 read = m_result.read(m_buffer.data() + rest, room);
        if (read <= 0) {
            m_fileEnd = true;
        } else {
            m_bufferEnd += read;
            m_bytesRead += read;
        }
        // Past the bound, everything still in the buffer is dropped; the next pass returns one
        // empty line with this fault, and the reading ends after it.
        if (m_bytesRead > Rq740olMain::kMaxResultBytes) {
            m_lineFault = QStringLiteral("il file supera i %1 byte").arg(Rq740olMain::kMaxResultBytes);
            m_fileEnd = true;
            m_lineStart = m_bufferEnd;
        }
    }
    if (line.endsWith('\r'))
        line.chop(1);
    ++m_lineNumber;
    return true;
}

// The counts and first messages are left as they are, so they can still be asked for after the
// end.
void TotalReader::EndReading()
{
    m_eof = true;
    m_reading = false;
    m_result.close();
    ReleaseDriver();
    ResetValues();
}

void TotalReader::StopAtUntrustedLine()
{
    m_stopAtUntrusted = true;
    if (m_reading && m_untrustedLines > 0)
        EndReading();
}

void TotalReader::ReadRecord()
{
    for (;;) {
        QByteArrayView line;
        if (!NextLine(line)) {
            EndReading();
            return;
        }
        // A field that cannot be taken leaves its value alone, so without this the previous line's
        // figures would show through.
        ResetValues();
        // A line too long for any record keeps its values as reset, as a line that cannot be cut into fields.
        const bool cut = m_lineFault.isEmpty();
        if (cut) {
            m_fields.Reset(line);
            m_fields.RecordCode(m_codes);
            ReadValues(m_fields);
            m_fields.CheckEnd();
        }
        // For a line that was not cut, m_fields still holds the state of an earlier line and must
        // not be asked.
        const QString &fault = cut ? m_fields.Fault() : m_lineFault;
        if (!fault.isEmpty() && m_badLines++ == 0)
            m_firstBadLine = QStringLiteral("%1, riga %2: %3").arg(m_resultFile).arg(m_lineNumber).arg(fault);
        const QString &distrust = fault.isEmpty() ? m_fields.Distrust() : fault;
        if (!distrust.isEmpty() && m_untrustedLines++ == 0)
            m_firstUntrustedLine = QStringLiteral("%1, riga %2: %3").arg(m_resultFile).arg(m_lineNumber).arg(distrust);
        // Tested before PassOver, so an untrusted line ends the reading even if its record would
        // have been passed over.
        if (!distrust.isEmpty() && m_stopAtUntrusted) {
            EndReading();
            return;
        }
        if (!PassOver())
            return;
    }
}

void TotalReader::MoveNextTotal()
{
    if (m_reading) {
        ReadRecord();
        return;
    }
    // Nothing open to read from: the reader is exhausted.
    m_eof = true;
    ResetValues();
}

// m_eof and the values stay as they are; a later MoveNextTotal reports the end. The release is
// outside the test, so it also covers an enquiry that was never run.
void TotalReader::CloseTotal()
{
    if (m_reading) {
        m_reading = false;
        m_result.close();
    }
    ReleaseDriver();
}

} // namespace rq740ol
