#include "rq740ol/propertyrecord.h"

#include "rq740ol/fieldtext.h"

namespace rq740ol {

PropertyRecord::PropertyRecord(const QString &recordCode, const QStringList &defaults)
    : StreamRecord(recordCode)
    , m_defaults(defaults)
    , m_fields(defaults)
{
}

void PropertyRecord::NewRecord()
{
    m_fields = m_defaults;
}

void PropertyRecord::SetField(int number, const QString &text)
{
    Q_ASSERT(number >= 1 && number <= m_fields.size());
    m_fields[number - 1] = text;
}

void PropertyRecord::SetMasked(int number, qint64 value, QStringView mask)
{
    SetField(number, FieldText::Masked(value, mask));
}

void PropertyRecord::UpdateRecord()
{
    WriteRecord(m_fields);
}

} // namespace rq740ol
