#include "rq740ol/commandfile.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740environment.h"

#include <algorithm>

namespace rq740ol {

namespace {

const QString kJobList = QStringLiteral("Filedef.ctl");
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

QString DriverPath(const QString &folderName, const QString &fileName)
{
    return platform::FileNames::driverJoin(folderName, fileName);
}

// "|" would end the field, CR and LF the record, on the scale.
bool IsForbidden(QChar c)
{
    return c == u'|' || c == u'\r' || c == u'\n';
}

void WriteFile(QFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        throw Error(QStringLiteral("Impossibile scrivere \"%1\": %2").arg(file.fileName(), file.errorString()));
}

void OpenFile(QFile &file, QIODevice::OpenMode mode)
{
    if (!file.open(mode))
        throw Error(QStringLiteral("Impossibile aprire \"%1\": %2").arg(file.fileName(), file.errorString()));
}

void CloseFile(QFile &file)
{
    const bool flushed = file.flush();
    file.close();
    if (!flushed || file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Impossibile scrivere \"%1\": %2").arg(file.fileName(), file.errorString()));
}

} // namespace

CommandFile::CommandFile(const QString &fileName, const QString &recordCode)
    : m_fileName(fileName)
    , m_layout(RecordLayouts::Find(recordCode))
{
    if (!m_layout)
        throw Error(QStringLiteral("%1: record %2 senza tracciato").arg(fileName, recordCode));
}

CommandFile::~CommandFile() = default;

Job CommandFile::MakeJob(const QString &resultFile) const
{
    return Job{m_fileName, m_layout->format, resultFile};
}

QByteArray CommandFile::HeaderLine(std::optional<int> department) const
{
    QStringList fields{m_layout->code};
    switch (m_layout->format) {
    case FormatLine::CmdInHeader12:
        if (!department)
            throw Error(QStringLiteral("%1: l'intestazione richiede il reparto").arg(m_fileName));
        fields.append(QString::number(*department));
        break;
    case FormatLine::CmdInHeader1:
        if (department)
            throw Error(QStringLiteral("%1: l'intestazione non ha il reparto").arg(m_fileName));
        break;
    case FormatLine::NoHeader1:
    case FormatLine::CmdInRecord4:
        throw Error(QStringLiteral("%1: il formato non prevede intestazione").arg(m_fileName));
    }
    return EncodeLine(fields, m_fileName);
}

QByteArray CommandFile::RecordLine(const QStringList &fields) const
{
    const RecordLayout *layout = m_layout;
    if (!HasHeader(m_layout->format)) {
        // Records of a header-less file name their own layout.
        const int at = RecordLayouts::CodeField(m_layout->format);
        layout = at < fields.size() ? RecordLayouts::Find(fields[at]) : nullptr;
        if (!layout || layout->format != m_layout->format)
            throw Error(QStringLiteral("%1: record senza tracciato").arg(m_fileName));
    }
    if (fields.isEmpty() && layout->emptyLines)
        return kLineEnd;
    if (const QString error = RecordLayouts::CheckFieldCount(*layout, fields); !error.isEmpty())
        throw Error(QStringLiteral("%1: record %2, %3").arg(m_fileName, layout->code, error));
    QByteArray line = EncodeLine(fields, m_fileName);
    if (layout->trailingComma)
        line.insert(line.size() - kLineEnd.size(), ',');
    return line;
}

void CommandFile::Open(QIODevice::OpenMode mode)
{
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(LocalPath(DriverPath(Rq740Environment::CommandFolderName(), m_fileName)));
    OpenFile(m_file, mode);
}

void CommandFile::Create()
{
    Open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void CommandFile::OpenAppend()
{
    Open(QIODevice::WriteOnly | QIODevice::Append);
}

void CommandFile::Write(const QByteArray &lines)
{
    if (!m_file.isOpen())
        throw Error(QStringLiteral("%1: file comandi non aperto").arg(m_fileName));
    WriteFile(m_file, lines);
}

void CommandFile::Close()
{
    if (m_file.isOpen())
        CloseFile(m_file);
}

void CommandFile::WriteWhole(const QByteArray &lines)
{
    Create();
    Write(lines);
    Close();
}

void CommandFile::WriteJob(const Job &job, JobListMode mode)
{
    const QByteArray entry = platform::Cp1252::encode(JobLine(job)) + kLineEnd
        + FormatLineText(job.format).toLatin1() + kLineEnd;
    QFile file(LocalPath(kJobList));
    OpenFile(file, mode == JobListMode::New ? QIODevice::WriteOnly | QIODevice::Truncate
                                            : QIODevice::WriteOnly | QIODevice::Append);
    WriteFile(file, entry);
    CloseFile(file);
}

void CommandFile::EmptyJobList()
{
    QFile file(LocalPath(kJobList));
    OpenFile(file, QIODevice::WriteOnly | QIODevice::Truncate);
    CloseFile(file);
}

bool CommandFile::InJobList(const Job &job)
{
    QFile file(LocalPath(kJobList));
    if (!file.exists())
        return false;
    OpenFile(file, QIODevice::ReadOnly);
    const QStringList lines = platform::Cp1252::decode(file.readAll()).split(QString::fromLatin1(kLineEnd));
    const QString wanted = JobLine(job);
    // Job lines and format lines alternate.
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        if (lines[i].compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CommandFile::JobLine(const Job &job)
{
    QString line = DriverPath(Rq740Environment::CommandFolderName(), job.commandFile);
    if (!job.resultFile.isEmpty())
        line += QLatin1Char(' ') + DriverPath(Rq740Environment::ResultFolderName(), job.resultFile)
            + QStringLiteral(" APPEND");
    return line;
}

QString CommandFile::NumberedName(const QString &prefix, int recordNumber)
{
    return prefix + QLatin1Char('.') + QStringLiteral("%1").arg(recordNumber, 3, 10, QLatin1Char('0'));
}

QString CommandFile::LocalPath(const QString &driverPath)
{
    return platform::FileNames::resolve(Rq740Environment::DriverFolder(), driverPath);
}

QByteArray CommandFile::EncodeLine(const QStringList &fields, const QString &where)
{
    for (const QString &field : fields) {
        if (std::any_of(field.cbegin(), field.cend(), IsForbidden))
            throw Error(QStringLiteral("%1: il testo \"%2\" contiene \"|\" o un a capo, che la bilancia non può "
                                       "ricevere")
                            .arg(where, field));
    }
    return platform::Cp1252::encode(RecordSyntax::Join(fields)) + kLineEnd;
}

} // namespace rq740ol
