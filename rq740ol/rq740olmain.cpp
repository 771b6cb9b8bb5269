#include "rq740ol/rq740olmain.h"

#include "platform/cp1252.h"
#include "rq740ol/commandfile.h"
#include "rq740ol/error.h"

#include <QDateTime>
#include <QFile>

namespace rq740ol::Rq740olMain {

namespace {

const QString kStatusFile = QStringLiteral("Status.Log");

// Reads the status file's leading comma-delimited fields: a field ends at a
// comma or at the end of its line, and the delimiter is taken with it.
class StatusFields
{
public:
    explicit StatusFields(QString text)
        : m_text(std::move(text))
    {
    }

    QString Next()
    {
        if (m_pos >= m_text.size())
            throw Error(QStringLiteral("\"%1\": il file di stato del driver è incompleto").arg(kStatusFile));
        qsizetype end = m_pos;
        while (end < m_text.size() && !IsDelimiter(m_text[end]))
            ++end;
        const QString field = m_text.mid(m_pos, end - m_pos).trimmed();
        m_pos = end;
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(','))
            ++m_pos;
        else
            SkipLineEnd();
        return field;
    }

    // The lines after the fields, each ended by CR LF.
    QString Rest()
    {
        QString lines;
        while (m_pos < m_text.size()) {
            qsizetype end = m_pos;
            while (end < m_text.size() && m_text[end] != QLatin1Char('\r') && m_text[end] != QLatin1Char('\n'))
                ++end;
            lines += m_text.mid(m_pos, end - m_pos) + QStringLiteral("\r\n");
            m_pos = end;
            SkipLineEnd();
        }
        return lines;
    }

private:
    static bool IsDelimiter(QChar c) { return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

    void SkipLineEnd()
    {
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\r'))
            ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\n'))
            ++m_pos;
    }

    QString m_text;
    qsizetype m_pos = 0;
};

} // namespace

void ReadStatusLog(bool &IsError, QString &DateLog, QString &MessageLog)
{
    QFile file(CommandFile::LocalPath(kStatusFile));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Impossibile leggere \"%1\": %2").arg(file.fileName(), file.errorString()));
    StatusFields fields(platform::Cp1252::decode(file.readAll()));
    IsError = !fields.Next().toUpper().contains(QLatin1String("OK"));
    fields.Next();
    DateLog = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
    MessageLog = fields.Rest();
}

QString NextField(QString &line)
{
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0)
        return QString();
    if (comma < 2)
        throw Error(QStringLiteral("Campo non valido nella riga \"%1\"").arg(line));
    const QString field = line.mid(1, comma - 2);
    line = line.mid(comma + 1);
    return field;
}

double Val(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    auto digits = [&] {
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80)
            ++i;
    };
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    digits();
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        digits();
    }
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        qsizetype e = i + 1;
        if (e < text.size() && (text[e] == QLatin1Char('+') || text[e] == QLatin1Char('-')))
            ++e;
        if (e < text.size() && text[e].isDigit()) {
            i = e;
            digits();
        }
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toString().toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace rq740ol::Rq740olMain
