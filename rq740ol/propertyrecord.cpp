#include "rq740ol/propertyrecord.h"

#include "platform/cp1252.h"
#include "rq740ol/fieldtext.h"

#include <algorithm>

namespace rq740ol {

PropertyRecord::PropertyRecord(const QString &recordCode, const QStringList &defaults)
    : StreamRecord(recordCode)
    , m_refused(std::size_t(defaults.size()), 0)
{
    m_defaults.reserve(std::size_t(defaults.size()));
    for (const QString &text : defaults) {
        std::string &bytes = m_defaults.emplace_back();
        CommandFile::EncodeField(text, bytes);
    }
    m_fields = m_defaults;
}

void PropertyRecord::NewRecord()
{
    // One copy: each field keeps its storage.
    std::copy(m_defaults.cbegin(), m_defaults.cend(), m_fields.begin());
    if (m_refusedCount > 0) {
        std::fill(m_refused.begin(), m_refused.end(), 0);
        m_refusedCount = 0;
    }
}

void PropertyRecord::SetField(int number, QStringView text)
{
    Q_ASSERT(number >= 1 && std::size_t(number) <= m_fields.size());
    const auto at = std::size_t(number - 1);
    const bool refused = !CommandFile::EncodeField(text, m_fields[at]);
    m_refusedCount += int(refused) - int(m_refused[at]);
    m_refused[at] = refused;
}

void PropertyRecord::SetMasked(int number, qint64 value, QStringView mask)
{
    Q_ASSERT(number >= 1 && std::size_t(number) <= m_fields.size());
    const auto at = std::size_t(number - 1);
    // Digits straight into the field: every masked field of every record comes here.
    std::string &field = m_fields[at];
    field.resize(std::size_t(FieldText::MaskedSize(mask)));
    field.resize(std::size_t(FieldText::WriteMasked(field.data(), value, mask)));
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
