#include "driver/jobreader.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"

#include <QFile>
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

} // namespace

QString ReceivedJob::RecordCode() const
{
    if (!headerCode.isEmpty() || records.empty())
        return headerCode;
    return records.front().code;
}

JobReader::JobReader(const QString &folder)
    : m_folder(folder)
{
}

bool JobReader::Fail(const QString &where, int line, const QString &what)
{
    m_error = line > 0 ? QStringLiteral("%1, riga %2: %3").arg(where).arg(line).arg(what)
                       : QStringLiteral("%1: %2").arg(where, what);
    return false;
}

std::optional<QStringList> JobReader::ReadLines(const QString &driverPath)
{
    QFile file(platform::FileNames::resolve(m_folder, driverPath));
    if (!file.exists()) {
        Fail(driverPath, 0, QStringLiteral("file mancante"));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(driverPath, 0, QStringLiteral("impossibile leggere: %1").arg(file.errorString()));
        return std::nullopt;
    }
    const QString text = platform::Cp1252::decode(file.readAll());
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(QStringLiteral("\r\n"), start);
        const QString line = text.mid(start, end < 0 ? -1 : end - start);
        if (end < 0 || line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) {
            Fail(driverPath, int(lines.size()) + 1, QStringLiteral("la riga non termina con CR LF"));
            return std::nullopt;
        }
        lines.append(line);
        start = end + 2;
    }
    return lines;
}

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
        if (!ReadJob(lines->at(i), lines->at(i + 1), number, job) || !ReadCommandFile(job))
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
    job.fileName = match.captured(1);
    job.commandPath = QStringLiteral("Com-File\\") + job.fileName;
    job.resultFile = match.captured(2);
    job.format = *format;
    return true;
}

const RecordLayout *JobReader::LayoutFor(const ReceivedJob &job, const QString &code, int line)
{
    const RecordLayout *layout = RecordLayouts::Find(code);
    if (!layout)
        Fail(job.commandPath, line, QStringLiteral("record \"%1\" sconosciuto").arg(code));
    else if (layout->format != job.format)
        Fail(job.commandPath, line, QStringLiteral("il record %1 va inviato con il formato \"%2\"")
                                        .arg(code, rq740ol::FormatLineText(layout->format)));
    else
        return layout;
    return nullptr;
}

bool JobReader::ReadCommandFile(ReceivedJob &job)
{
    const auto lines = ReadLines(job.commandPath);
    if (!lines)
        return false;
    const RecordLayout *fileLayout = nullptr;
    qsizetype first = 0;
    if (rq740ol::HasHeader(job.format)) {
        if (lines->isEmpty())
            return Fail(job.commandPath, 1, QStringLiteral("manca l'intestazione"));
        QString error;
        const auto header = rq740ol::RecordSyntax::Split(lines->first(), &error);
        if (!header)
            return Fail(job.commandPath, 1, error);
        const qsizetype expected = job.format == FormatLine::CmdInHeader12 ? 2 : 1;
        if (header->size() != expected)
            return Fail(job.commandPath, 1,
                        QStringLiteral("intestazione di %1 campi invece di %2").arg(header->size()).arg(expected));
        job.headerCode = header->first();
        fileLayout = LayoutFor(job, job.headerCode, 1);
        if (!fileLayout)
            return false;
        if (expected == 2) {
            if (const QString bad = RecordLayouts::CheckField(rq740ol::FieldKind::Integer, header->at(1));
                !bad.isEmpty())
                return Fail(job.commandPath, 1, QStringLiteral("reparto: %1").arg(bad));
            job.department = header->at(1).toInt();
        }
        first = 1;
    }
    for (qsizetype i = first; i < lines->size(); ++i) {
        // A position the sender never filled: nothing to keep.
        if (lines->at(i).isEmpty() && fileLayout && fileLayout->emptyLines)
            continue;
        ReceivedRecord record;
        if (!ReadRecord(job, lines->at(i), int(i) + 1, fileLayout, record))
            return false;
        job.records.push_back(std::move(record));
    }
    return true;
}

bool JobReader::ReadRecord(const ReceivedJob &job, const QString &text, int line, const RecordLayout *layout,
                           ReceivedRecord &record)
{
    QStringView syntax(text);
    if (layout && layout->trailingComma) {
        if (!syntax.endsWith(QLatin1Char(',')))
            return Fail(job.commandPath, line, QStringLiteral("manca la virgola finale"));
        syntax.chop(1);
    }
    QString error;
    const auto fields = rq740ol::RecordSyntax::Split(syntax, &error);
    if (!fields)
        return Fail(job.commandPath, line, error);
    if (!layout) {
        // A header-less file: every record names its own layout.
        const int at = RecordLayouts::CodeField(job.format);
        layout = LayoutFor(job, at < fields->size() ? fields->at(at) : QString(), line);
        if (!layout)
            return false;
    }
    if (const QString bad = RecordLayouts::CheckRecord(*layout, *fields); !bad.isEmpty())
        return Fail(job.commandPath, line, bad);
    record.line = line;
    record.code = layout->code;
    record.fields = *fields;
    return true;
}

} // namespace vx
