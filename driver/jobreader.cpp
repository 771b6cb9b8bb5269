/*
 * Reads the job list of the driver folder and the command file each job names, and refuses the
 * whole list at the first mistake, saying where it is. JobReader takes the list two lines at a
 * time, a job and its format, and runs through each command file once to check it, keeping the
 * header's data and the first record's code but not the records. Those are read again when a
 * caller iterates over Records(). Both passes use RecordCursor over LineReader, so the same rules
 * apply; JobReader stores its error, while the iterator throws StoreError.
 */
#include "driver/jobreader.h"

#include "driver/simulatorstore.h"
#include "platform/cp1252.h"
#include "platform/filenames.h"

#include <QRegularExpression>

namespace vx {

using rq740ol::FormatLine;
using rq740ol::RecordLayout;
namespace RecordLayouts = rq740ol::RecordLayouts;

namespace {

const QString kJobList = QStringLiteral("Filedef.ctl");

// "Com-File\Command.049", or "Com-File\Totalcom.078 Rec-File\Total.078 APPEND".
// Only plain names inside the two folders: nothing outside the driver folder.
const QRegularExpression kJobLine(QStringLiteral(R"(^Com-File\\([A-Za-z0-9_]+\.[A-Za-z0-9]+))"
                                                 R"((?: Rec-File\\([A-Za-z0-9_]+\.[A-Za-z0-9]+) APPEND)?$)"),
                                  QRegularExpression::CaseInsensitiveOption);

QString Located(const QString &where, int line, const QString &what)
{
    return line > 0 ? QStringLiteral("%1, riga %2: %3").arg(where).arg(line).arg(what)
                    : QStringLiteral("%1: %2").arg(where, what);
}

// Gives null with *error set both for an unknown code and for a known one sent under another
// format than its own.
const RecordLayout *LayoutFor(const ReceivedJob &job, const QString &code, int line, QString *error)
{
    const RecordLayout *layout = RecordLayouts::Find(code);
    if (!layout)
        *error = Located(job.commandPath, line, QStringLiteral("record \"%1\" sconosciuto").arg(code));
    else if (layout->format != job.format)
        *error = Located(job.commandPath, line, QStringLiteral("il record %1 va inviato con il formato \"%2\"")
                                                    .arg(code, rq740ol::FormatLineText(layout->format)));
    else
        return layout;
    return nullptr;
}

// job.layout is set for a file with a header and null otherwise. record is written only after
// every check has passed, so a failure leaves it as it was.
bool ReadRecord(const ReceivedJob &job, const QString &text, int line, ReceivedRecord &record, QString *error)
{
    const RecordLayout *layout = job.layout;
    QStringView syntax(text);
    if (layout && layout->trailingComma) {
        if (!syntax.endsWith(QLatin1Char(','))) {
            *error = Located(job.commandPath, line, QStringLiteral("manca la virgola finale"));
            return false;
        }
        // The final comma closes the record; it is cut off before the split so that it does not
        // count as a separator.
        syntax.chop(1);
    }
    QString bad;
    auto fields = rq740ol::RecordSyntax::Split(syntax, &bad);
    if (!fields) {
        *error = Located(job.commandPath, line, bad);
        return false;
    }
    if (!layout) {
        // A header-less file: every record names its own layout.
        const int at = RecordLayouts::CodeField(job.format);
        // A record too short to hold a code gives an empty one to look up, rather than a read past
        // its last field.
        layout = LayoutFor(job, at < fields->size() ? fields->at(at) : QString(), line, error);
        if (!layout)
            return false;
    }
    if (bad = RecordLayouts::CheckRecord(*layout, *fields); !bad.isEmpty()) {
        *error = Located(job.commandPath, line, bad);
        return false;
    }
    record.line = line;
    record.code = layout->code;
    record.fields = std::move(*fields);
    return true;
}

} // namespace

// Without a header this is the code CheckCommandFile found in the first record, so it is empty for
// a file without records.
QString ReceivedJob::RecordCode() const
{
    return headerCode.isEmpty() ? firstCode : headerCode;
}

JobRecords ReceivedJob::Records() const
{
    return JobRecords(*this);
}

LineReader::LineReader(const QString &folder, const QString &driverPath)
    : m_file(platform::FileNames::resolve(folder, driverPath))
    , m_driverPath(driverPath)
{
    if (!m_file.exists())
        m_error = Located(driverPath, 0, QStringLiteral("file mancante"));
    else if (!m_file.open(QIODevice::ReadOnly))
        m_error = Located(driverPath, 0, QStringLiteral("impossibile leggere: %1").arg(m_file.errorString()));
}

// Gives nothing both at the end and on failure; only Error() tells them apart. After a failure it
// stays at nothing.
std::optional<QString> LineReader::Next()
{
    if (!m_error.isEmpty() || m_file.atEnd())
        return std::nullopt;
    ++m_number;
    const QByteArray bytes = m_file.readLine();
    const qsizetype size = bytes.size() - 2;
    // The first CR has to be the one of the ending: "AB\r\n" has size 2 and its CR at 2, while
    // "A\rB\r\n" has size 3 and a CR at 1 and is refused. So is a last line without CR LF; a bare
    // "\r\n" is an empty line.
    if (size < 0 || !bytes.endsWith("\r\n") || bytes.indexOf('\r') != size) {
        m_error = Located(m_driverPath, m_number, QStringLiteral("la riga non termina con CR LF"));
        return std::nullopt;
    }
    return platform::Cp1252::decode(bytes.first(size));
}

RecordCursor::RecordCursor(const ReceivedJob &job)
    : m_job(job)
    , m_lines(job.folder, job.commandPath)
    , m_line(rq740ol::HasHeader(job.format) ? 1 : 0)
{
}

// False with an empty error is the end, false with a text is a failure. Success leaves *error
// alone, so callers start with an empty string.
bool RecordCursor::Next(QString *error)
{
    for (;;) {
        const std::optional<QString> text = m_lines.Next();
        if (!text) {
            *error = m_lines.Error();
            return false;
        }
        // Counted before the skip below, so that the numbers in messages stay those of the file.
        ++m_line;
        // A position the sender never filled: nothing to keep.
        if (text->isEmpty() && m_job.layout && m_job.layout->emptyLines)
            continue;
        return ReadRecord(m_job, *text, m_line, m_record, error);
    }
}

JobRecords::Iterator::Iterator(const ReceivedJob &job)
    : m_cursor(std::make_unique<RecordCursor>(job))
{
    // The header was checked with the file: what follows it is read again.
    if (rq740ol::HasHeader(job.format) && !m_cursor->Lines().Next() && !m_cursor->Lines().Error().isEmpty())
        throw StoreError(m_cursor->Lines().Error());
    // Loads the first record, so that a new iterator is either on a record or already done.
    ++*this;
}

// The file is read anew after its check, so a failure is still possible here and is thrown rather
// than taken for the end.
JobRecords::Iterator &JobRecords::Iterator::operator++()
{
    QString error;
    m_done = !m_cursor->Next(&error);
    if (!error.isEmpty())
        throw StoreError(error);
    return *this;
}

JobReader::JobReader(const QString &folder)
    : m_folder(folder)
{
}

// Returns false so that a bool method can report and leave in one statement.
bool JobReader::Fail(const QString &where, int line, const QString &what)
{
    m_error = Located(where, line, what);
    return false;
}

std::optional<QStringList> JobReader::ReadLines(const QString &driverPath)
{
    LineReader reader(m_folder, driverPath);
    QStringList lines;
    while (const std::optional<QString> line = reader.Next())
        lines.append(*line);
    if (!reader.Error().isEmpty()) {
        m_error = reader.Error();
        return std::nullopt;
    }
    return lines;
}

// All or nothing: a mistake in the third job also drops the first two. An empty list gives no
// jobs, which is not a failure.
std::optional<std::vector<ReceivedJob>> JobReader::Read()
{
    const auto lines = ReadLines(kJobList);
    if (!lines)
        return std::nullopt;
    std::vector<ReceivedJob> jobs;
    for (qsizetype i = 0; i < lines->size(); i += 2) {
        const int number = int(i) + 1;
        if (i + 1 >= lines->size()) {
            Fail(kJobList, number + 1, QStringLiteral("manca la riga di formato"));
            return std::nullopt;
        }
        ReceivedJob job;
        if (!ReadJob(lines->at(i), lines->at(i + 1), number, job) || !CheckCommandFile(job))
            return std::nullopt;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

bool JobReader::ReadJob(const QString &jobLine, const QString &formatLine, int lineNumber, ReceivedJob &job)
{
    const QRegularExpressionMatch match = kJobLine.match(jobLine);
    if (!match.hasMatch())
        return Fail(kJobList, lineNumber, QStringLiteral("lavoro non valido \"%1\"").arg(jobLine));
    const auto format = rq740ol::ParseFormatLine(formatLine);
    if (!format)
        return Fail(kJobList, lineNumber + 1, QStringLiteral("formato sconosciuto \"%1\"").arg(formatLine));
    job.folder = m_folder;
    job.fileName = match.captured(1);
    job.commandPath = QStringLiteral("Com-File\\") + job.fileName;
    // Empty when the job line has no Rec-File part.
    job.resultFile = match.captured(2);
    job.format = *format;
    return true;
}

// Needs the path and format that ReadJob fills in. The layout from the header has to be in job
// before the first record is read, as ReadRecord relies on it.
bool JobReader::CheckCommandFile(ReceivedJob &job)
{
    RecordCursor cursor(job);
    if (rq740ol::HasHeader(job.format)) {
        const std::optional<QString> first = cursor.Lines().Next();
        if (!first) {
            m_error = cursor.Lines().Error();
            // No line and no error means that the file is empty.
            return m_error.isEmpty() ? Fail(job.commandPath, 1, QStringLiteral("manca l'intestazione")) : false;
        }
        QString error;
        const auto header = rq740ol::RecordSyntax::Split(*first, &error);
        if (!header)
            return Fail(job.commandPath, 1, error);
        const qsizetype expected = job.format == FormatLine::CmdInHeader12 ? 2 : 1;
        if (header->size() != expected)
            return Fail(job.commandPath, 1,
                        QStringLiteral("intestazione di %1 campi invece di %2").arg(header->size()).arg(expected));
        job.headerCode = header->first();
        job.layout = LayoutFor(job, job.headerCode, 1, &m_error);
        if (!job.layout)
            return false;
        if (expected == 2) {
            // Checked first, because toInt would turn text that is no number into department 0
            // without a word.
            if (const QString bad = RecordLayouts::CheckField(rq740ol::FieldKind::Integer, header->at(1));
                !bad.isEmpty())
                return Fail(job.commandPath, 1, QStringLiteral("reparto: %1").arg(bad));
            job.department = header->at(1).toInt();
        }
    }
    QString error;
    for (bool first = true; cursor.Next(&error); first = false) {
        if (first)
            job.firstCode = cursor.Record().code;
    }
    // Empty when the loop ended at the end of the file, which also makes a file without records
    // valid.
    m_error = error;
    return error.isEmpty();
}

} // namespace vx
