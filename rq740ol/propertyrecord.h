#pragma once
// Property record: a stream whose record is built field by field. New sets
// every field to its default, the lets store single fields, Update writes the
// current record as one line. Fields are numbered from 1 as in the layout
// tables and hold their text without the bars. A field keeps its storage
// from record to record, so that a long send does not allocate per field.
#include "rq740ol/streamrecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace rq740ol {

class PropertyRecord : public StreamRecord
{
protected:
    PropertyRecord(const QString &recordCode, const QStringList &defaults);

    void NewRecord();
    void SetField(int number, QStringView text);
    void SetMasked(int number, qint64 value, QStringView mask);
    void SetNumber(int number, qint64 value);  // written bare, as QString::number
    const QStringList &Fields() const { return m_fields; }
    void UpdateRecord();

private:
    QStringList m_defaults;
    QStringList m_fields;
};

} // namespace rq740ol
