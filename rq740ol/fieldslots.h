#pragma once
// The fields of one record line, each in a fixed slot of one buffer and
// already in its final bytes between its bars: |bytes|, so that a new record
// is one block copy of the defaults, a number goes as digits straight into
// its slot, and CommandFile joins a line with one short copy a field. A slot
// too small for a long text grows, and keeps its size for the next records.
#include "rq740ol/fieldtext.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rq740ol {

class FieldSlots
{
public:
    // The fields' reset values; each must be a text the scale can take.
    explicit FieldSlots(const QStringList &defaults);

    qsizetype Count() const { return qsizetype(m_slots.size()); }
    // Every field back to its default.
    void Reset()
    {
        std::copy(m_defaultBytes.cbegin(), m_defaultBytes.cend(), m_bytes.begin());
        std::copy(m_defaultUsed.cbegin(), m_defaultUsed.cend(), m_used.begin());
        m_joinedSize = m_defaultJoinedSize;
        if (m_refusedCount > 0)
            ClearRefused();
    }
    // The field's reset value from now on; the current record is left alone.
    void SetDefault(qsizetype index, QStringView text);
    // The bytes of text into the field (index from 0). False when the scale
    // cannot take them ("|", CR, LF or NUL): they are kept all the same, and
    // the record is refused until the field is set again or reset.
    bool SetText(qsizetype index, QStringView text);
    // value with at least leastDigits digits, zeros in front ("-" before them).
    void SetNumber(qsizetype index, qint64 value, qsizetype leastDigits)
    {
        const qsizetype room = leastDigits + kNumberRoom;
        if (room > m_slots[std::size_t(index)].capacity)
            Grow(index, room);
        char *const slot = m_bytes.data() + m_slots[std::size_t(index)].at;
        const qsizetype digits = FieldText::WriteMasked(slot + 1, value, leastDigits);
        slot[digits + 1] = '|';
        slot[digits + 2] = ',';
        Store(index, digits);
        if (m_refused[std::size_t(index)])
            Accept(index);
    }

    // The field's bytes, without its bars.
    QByteArrayView Field(qsizetype index) const;
    QStringList Texts() const;
    // The first field the scale cannot take, -1 when there is none.
    qsizetype FirstRefused() const;

    // The fields joined |a|,|b|,...|z|, with a comma after the last one too.
    qsizetype JoinedSize() const { return m_joinedSize; }
    // Writes JoinedSize() bytes at out, which must have kJoinSlack bytes of
    // room beyond them; returns the end of the written bytes.
    char *JoinInto(char *out) const;
    static constexpr qsizetype kJoinSlack = 32;

private:
    using Used = std::uint32_t;
    struct Slot
    {
        qsizetype at;
        qsizetype capacity;  // at least kJoinSlack: the join copies that much of every slot
    };
    // A sign, 19 digits and the two bars and comma.
    static constexpr qsizetype kNumberRoom = 24;

    void Store(qsizetype index, qsizetype bytes)
    {
        const Used used = Used(bytes + 3);
        m_joinedSize += qsizetype(used) - qsizetype(m_used[std::size_t(index)]);
        m_used[std::size_t(index)] = used;
    }
    // Writes text at slot, bars and comma included; false when the scale cannot take it.
    static bool Encode(char *slot, QStringView text, qsizetype &bytes);
    void Grow(qsizetype index, qsizetype room);
    void Accept(qsizetype index);
    void ClearRefused();

    std::vector<Slot> m_slots;
    std::vector<char> m_bytes;         // the current record's slots
    std::vector<char> m_defaultBytes;  // the defaults' slots, the same layout
    std::vector<Used> m_used;          // bytes used of each slot, bars and comma included
    std::vector<Used> m_defaultUsed;
    qsizetype m_joinedSize = 0;
    qsizetype m_defaultJoinedSize = 0;
    std::vector<std::uint8_t> m_refused;  // per field: holds "|", CR, LF or NUL
    int m_refusedCount = 0;
};

} // namespace rq740ol
