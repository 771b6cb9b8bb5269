#include "rq740ol/propertyrecord.h"

#include "platform/cp1252.h"

namespace rq740ol {

PropertyRecord::PropertyRecord(const QString &recordCode, const QStringList &defaults)
    : StreamRecord(recordCode)
    , m_fields(defaults)
{
}

void PropertyRecord::UpdateRecord()
{
    CommandFile &file = File();
    if (const qsizetype refused = m_fields.FirstRefused(); refused >= 0)
        throw CommandFile::RefusedText(file.FileName(),
                                       platform::Cp1252::decode(m_fields.Field(refused).toByteArray()));
    file.WriteFields(m_fields);
}

} // namespace rq740ol
