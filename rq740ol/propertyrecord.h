#pragma once
// Property record: a stream whose record is built field by field. New sets
// every field to its default, the lets store single fields, Update writes the
// current record as one line. Fields are numbered from 1 as in the layout
// tables. A field is kept as its final bytes, encoded and checked once when
// set, and keeps its storage from record to record, so that a long send
// neither allocates nor encodes per line.
#include "rq740ol/streamrecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <string>
#include <vector>

namespace rq740ol {

class PropertyRecord : public StreamRecord
{
protected:
    PropertyRecord(const QString &recordCode, const QStringList &defaults);

    void NewRecord();
    void SetField(int number, QStringView text);
    void SetMasked(int number, qint64 value, QStringView mask);
    void SetNumber(int number, qint64 value);  // written bare, as QString::number
    // The fields as texts, for records that rearrange or keep them.
    QStringList Fields() const;
    // Writes the fields as they are; Error, with nothing written, when one
    // holds a text the scale cannot take.
    void UpdateRecord();

private:
    std::string &Touch(int number);

    std::vector<std::string> m_defaults;
    std::vector<std::string> m_fields;
    std::vector<std::uint8_t> m_touched;  // per field: set since the last NewRecord
    std::vector<int> m_touchedAt;         // those fields, for NewRecord to reset them alone
    std::vector<std::uint8_t> m_refused;  // per field: holds "|", CR, LF or NUL
    int m_refusedCount = 0;
};

} // namespace rq740ol
