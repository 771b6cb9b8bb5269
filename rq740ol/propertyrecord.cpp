#include "rq740ol/propertyrecord.h"

#include "platform/cp1252.h"
#include "rq740ol/fieldtext.h"

#include <algorithm>

namespace rq740ol {

PropertyRecord::PropertyRecord(const QString &recordCode, const QStringList &defaults)
    : StreamRecord(recordCode)
    , m_touched(std::size_t(defaults.size()), 0)
    , m_refused(std::size_t(defaults.size()), 0)
{
    m_defaults.reserve(std::size_t(defaults.size()));
    for (const QString &text : defaults) {
        std::string &bytes = m_defaults.emplace_back();
        CommandFile::EncodeField(text, bytes);
    }
    m_fields = m_defaults;
    m_touchedAt.reserve(m_fields.size());
}

void PropertyRecord::NewRecord()
{
    // Only the fields set since hold anything but their default; each keeps its storage.
    for (const int at : m_touchedAt) {
        m_fields[std::size_t(at)] = m_defaults[std::size_t(at)];
        m_touched[std::size_t(at)] = 0;
        m_refused[std::size_t(at)] = 0;
    }
    m_touchedAt.clear();
    m_refusedCount = 0;
}

std::string &PropertyRecord::Touch(int number)
{
    Q_ASSERT(number >= 1 && std::size_t(number) <= m_fields.size());
    const auto at = std::size_t(number - 1);
    if (!m_touched[at]) {
        m_touched[at] = 1;
        m_touchedAt.push_back(number - 1);
    }
    return m_fields[at];
}

void PropertyRecord::SetField(int number, QStringView text)
{
    std::string &field = Touch(number);
    const auto at = std::size_t(number - 1);
    const bool refused = !CommandFile::EncodeField(text, field);
    m_refusedCount += int(refused) - int(m_refused[at]);
    m_refused[at] = refused;
}

void PropertyRecord::SetMasked(int number, qint64 value, QStringView mask)
{
    std::string &field = Touch(number);
    const auto at = std::size_t(number - 1);
    // Digits straight into the field: every masked field of every record comes here.
    char bytes[40];
    if (FieldText::MaskedSize(mask) <= qsizetype(sizeof bytes)) {
        field.assign(bytes, std::size_t(FieldText::WriteMasked(bytes, value, mask)));
    } else {
        field.resize(std::size_t(FieldText::MaskedSize(mask)));
        field.resize(std::size_t(FieldText::WriteMasked(field.data(), value, mask)));
    }
    m_refusedCount -= m_refused[at];
    m_refused[at] = 0;
}

void PropertyRecord::SetNumber(int number, qint64 value)
{
    SetMasked(number, value, {});
}

QStringList PropertyRecord::Fields() const
{
    QStringList fields;
    fields.reserve(qsizetype(m_fields.size()));
    for (const std::string &bytes : m_fields)
        fields.append(platform::Cp1252::decode(QByteArray(bytes.data(), qsizetype(bytes.size()))));
    return fields;
}

void PropertyRecord::UpdateRecord()
{
    CommandFile &file = File();
    if (m_refusedCount > 0) {
        const auto at = std::size_t(std::find(m_refused.cbegin(), m_refused.cend(), 1) - m_refused.cbegin());
        throw CommandFile::RefusedText(
            file.FileName(), platform::Cp1252::decode(QByteArray(m_fields[at].data(), qsizetype(m_fields[at].size()))));
    }
    file.WriteFields(m_fields);
}

} // namespace rq740ol
