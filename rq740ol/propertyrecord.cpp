/*
 * Hands a finished record to the command file, but looks for a refused field first and throws
 * before WriteFields, so that a refused record writes nothing. The exception carries the field's
 * text decoded from its bytes: RefusedText if one of them is forbidden, UnshownText otherwise.
 */
#include "rq740ol/propertyrecord.h"

#include "platform/cp1252.h"

#include <algorithm>

namespace rq740ol {

PropertyRecord::PropertyRecord(const QString &recordCode, const QStringList &defaults)
    : StreamRecord(recordCode)
    , m_fields(defaults)
{
}

void PropertyRecord::UpdateRecord()
{
    CommandFile &file = File();
    if (const qsizetype refused = m_fields.FirstRefused(); refused >= 0) {
        const QByteArray bytes = m_fields.Field(refused).toByteArray();
        const QString text = platform::Cp1252::decode(bytes);
        if (std::any_of(bytes.cbegin(), bytes.cend(), CommandFile::IsForbiddenByte))
            throw CommandFile::RefusedText(file.FileName(), text);
        throw CommandFile::UnshownText(file.FileName(), text, QString());
    }
    file.WriteFields(m_fields);
}

} // namespace rq740ol
