#pragma once
// Property record: a stream whose record is built field by field. New sets
// every field to its default, the lets store single fields, Update writes the
// current record as one line. Fields are numbered from 1 as in the layout
// tables and hold their text without the bars.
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
    void SetField(int number, const QString &text);
    void SetMasked(int number, qint64 value, QStringView mask);
    const QStringList &Fields() const { return m_fields; }
    void UpdateRecord();

private:
    QStringList m_defaults;
    QStringList m_fields;
};

} // namespace rq740ol
