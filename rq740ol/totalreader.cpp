#include "rq740ol/totalreader.h"

#include "platform/cp1252.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740olconstant.h"
#include "rq740ol/rq740olmain.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace rq740ol {

ResultFields::ResultFields(const QString &line)
    : m_line(line + QStringLiteral(",|"))
{
}

std::optional<QString> ResultFields::Next()
{
    try {
        return Rq740olMain::NextField(m_line);
    } catch (const Error &) {
        return std::nullopt;
    }
}

void ResultFields::Number(double &value)
{
    if (const auto field = Next())
        value = Rq740olMain::Val(*field);
}

void ResultFields::Code(qint32 &value)
{
    const auto field = Next();
    if (!field)
        return;
    const double rounded = std::nearbyint(Rq740olMain::Val(*field));
    if (rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max())
        value = static_cast<qint32>(rounded);
}

void ResultFields::Text(QString &value)
{
    if (const auto field = Next())
        value = *field;
}

TotalReader::TotalReader(const QString &recordCode, const QString &commandFileName, const QString &resultFileName)
    : m_file(commandFileName, recordCode)
    , m_resultFile(resultFileName)
{
}

TotalReader::~TotalReader() = default;

void TotalReader::NewEnquiry(std::optional<int> headerDepartment)
{
    CommandFile::WriteJob(m_file.MakeJob(m_resultFile), JobListMode::New);
    const QByteArray header = HasHeader(m_file.Format()) ? m_file.HeaderLine(headerDepartment) : QByteArray();
    m_file.Create();
    m_file.Write(header);
}

void TotalReader::AddRequest(const QStringList &fields)
{
    m_file.Write(m_file.RecordLine(fields));
}

QString TotalReader::ResultPath() const
{
    return CommandFile::LocalPath(Rq740Environment::ResultFolderName() + QLatin1Char('\\') + m_resultFile);
}

void TotalReader::EmptyResultFile() const
{
    QFile file(ResultPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Impossibile svuotare \"%1\": %2").arg(file.fileName(), file.errorString()));
}

void TotalReader::ReceiveTotal()
{
    m_file.Close();
    const QString path = ResultPath();
    if (Rq740olConstant::FileExists(path))
        EmptyResultFile();
    m_eof = false;
    RunDriverAndReadStatus();
    ResetValues();
    m_lines.clear();
    m_next = 0;
    if (!QFileInfo::exists(path)) {
        m_eof = true;
        return;
    }
    // A failed run leaves no records, whatever the file holds.
    if (IsError())
        EmptyResultFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Impossibile leggere \"%1\": %2").arg(path, file.errorString()));
    m_lines = platform::Cp1252::decode(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    m_reading = true;
    ReadRecord();
}

void TotalReader::ReadRecord()
{
    if (m_next >= m_lines.size()) {
        m_eof = true;
        m_reading = false;
        ResetValues();
        return;
    }
    ResultFields fields(m_lines[m_next++]);
    fields.Skip();
    ResetValues();
    ReadValues(fields);
}

void TotalReader::MoveNextTotal()
{
    if (m_reading)
        ReadRecord();
}

void TotalReader::CloseTotal()
{
    m_reading = false;
}

} // namespace rq740ol
