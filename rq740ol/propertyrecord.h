#pragma once
// Property record: a stream whose record is built field by field. New sets
// every field to its default, the lets store single fields, Update writes the
// current record as one line. Fields are numbered from 1 as in the layout
// tables. The fields live in their slots (FieldSlots), in their final bytes,
// encoded and checked once when set, so that a long send neither allocates
// nor encodes per line, and a new record is one copy of the defaults.
#include "rq740ol/fieldslots.h"
#include "rq740ol/streamrecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace rq740ol {

class PropertyRecord : public StreamRecord
{
protected:
    PropertyRecord(const QString &recordCode, const QStringList &defaults);

    void NewRecord() { m_fields.Reset(); }
    void SetField(int number, QStringView text) { m_fields.SetText(number - 1, text); }
    // SetField of text up to the first stop (an ASCII character); returns
    // where that stands, text.size() when nowhere.
    qsizetype SetFieldUntil(int number, QStringView text, char16_t stop)
    {
        bool accepted = false;
        return m_fields.SetTextUntil(number - 1, text, stop, accepted);
    }
    void SetMasked(int number, qint64 value, QStringView mask) { m_fields.SetNumber(number - 1, value, mask.size()); }
    // The same for a literal mask ("000000"): its length known here, the
    // usual field is a few stores, with no count of the mask at run time.
    template <qsizetype N>
    void SetMasked(int number, qint64 value, const char16_t (&)[N])
    {
        static_assert(N > 1, "a mask has one digit at least");
        m_fields.SetNumber(number - 1, value, N - 1);
    }
    // Room for size bytes the scale can take in the field (see FieldSlots::TextRoom).
    char *TextRoom(int number, qsizetype size) { return m_fields.TextRoom(number - 1, size); }
    // digits (ASCII "0" to "9" only) with zeros in front up to leastDigits.
    void SetDigits(int number, QStringView digits, qsizetype leastDigits)
    {
        m_fields.SetDigits(number - 1, digits, leastDigits);
    }
    // Written bare, as QString::number.
    void SetNumber(int number, qint64 value) { m_fields.SetNumber(number - 1, value, 0); }
    // What NewRecord sets the field to from now on.
    void SetDefault(int number, QStringView text) { m_fields.SetDefault(number - 1, text); }
    // The fields as texts, for records that rearrange or keep them.
    QStringList Fields() const { return m_fields.Texts(); }
    // Writes the fields as they are; Error, with nothing written, when one
    // holds a text the scale cannot take.
    void UpdateRecord();

private:
    FieldSlots m_fields;
};

} // namespace rq740ol
