#include "rq740ol/propertyrecord.h"

#include "rq740ol/fieldtext.h"

#include <algorithm>

namespace rq740ol {

PropertyRecord::PropertyRecord(const QString &recordCode, const QStringList &defaults)
    : StreamRecord(recordCode)
    , m_defaults(defaults)
    , m_fields(defaults)
{
}

void PropertyRecord::NewRecord()
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // Most fields of a product line still hold their default.
        if (m_fields.at(i) != m_defaults.at(i))
            SetField(int(i + 1), m_defaults.at(i));
    }
}

void PropertyRecord::SetField(int number, QStringView text)
{
    Q_ASSERT(number >= 1 && number <= m_fields.size());
    // Copied into the field's own storage rather than shared: a shared text
    // would cost the next record an allocation.
    QString &field = m_fields[number - 1];
    field.resize(text.size());
    std::copy(text.cbegin(), text.cend(), field.data());
}

void PropertyRecord::SetMasked(int number, qint64 value, QStringView mask)
{
    Q_ASSERT(number >= 1 && number <= m_fields.size());
    FieldText::WriteMasked(m_fields[number - 1], value, mask);
}

void PropertyRecord::SetNumber(int number, qint64 value)
{
    SetMasked(number, value, {});
}

void PropertyRecord::UpdateRecord()
{
    WriteRecord(m_fields);
}

} // namespace rq740ol
