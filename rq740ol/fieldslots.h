#pragma once
// The fields of one record line, each in a fixed slot of one buffer and
// already in its final bytes between its bars: |bytes|, so that a new record
// is one block copy of the defaults, a number goes as digits straight into
// its slot, and CommandFile joins a line with one short copy a field. A slot
// too small for a long text grows, and keeps its size for the next records.
// A new record costs nothing up front: the fields it does not set again are
// put back to their defaults when it is read (Settle), usually none, as a
// send sets the same fields for every record.
#include "rq740ol/fieldtext.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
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
        if (m_lazy) {
            m_changed |= m_set;
            m_set = 0;
            m_resetPending = true;
            return;
        }
        std::copy(m_defaultBytes.cbegin(), m_defaultBytes.cend(), m_bytes.begin());
        std::copy(m_defaultUsed.cbegin(), m_defaultUsed.cend(), m_used.begin());
        if (m_refusedCount > 0)
            ClearRefused();
    }
    // The fields a Reset left to their defaults and not set since, put back
    // to them: JoinInto needs it first.
    void Settle()
    {
        if (!m_resetPending)
            return;
        if ((m_changed & ~m_set) != 0) {
            Restore();
            return;
        }
        // The usual record: it set again all the last one set.
        m_changed = m_set;
        m_resetPending = false;
    }
    // The field's reset value from now on; the current record is left alone.
    void SetDefault(qsizetype index, QStringView text);
    // The bytes of text into the field (index from 0). False when the scale
    // cannot take them ("|", CR, LF or NUL): they are kept all the same, and
    // the record is refused until the field is set again or reset.
    bool SetText(qsizetype index, QStringView text);
    // SetText of text up to the first stop character, an ASCII one, in one
    // pass; returns where that character stands, text.size() when nowhere.
    qsizetype SetTextUntil(qsizetype index, QStringView text, char16_t stop, bool &accepted);
    // value with at least leastDigits digits, zeros in front ("-" before them).
    [[gnu::always_inline]] void SetNumber(qsizetype index, qint64 value, qsizetype leastDigits)
    {
        // Inline for what nearly every number field holds, a value within
        // its mask of up to eight digits, which fits a small slot; a field
        // set with a constant mask is then a few stores.
        const qsizetype digits = std::max<qsizetype>(leastDigits, 1);
        const auto i = std::size_t(index);
        if (digits <= kInlineDigits && value >= 0 && std::uint64_t(value) < FieldText::kPowersOfTen[digits]
            && !m_refused[i]) {
            char *const slot = m_bytes.data() + m_slots[i].at;
            if (digits <= 4) {
                // Two pairs at most, taken from the table.
                FieldText::WriteExactDigits(slot + 1, std::uint32_t(value), digits);
            } else {
                // All eight digits in one word, the leading ones shifted out;
                // the slot has room for the whole word.
                const std::uint64_t word = FieldText::EightDigits(std::uint32_t(value)) >> (8 * (8 - digits));
                std::memcpy(slot + 1, &word, sizeof word);
            }
            slot[digits + 1] = '|';
            slot[digits + 2] = ',';
            m_used[i] = Used(digits + 3);
            Touch(index);
            return;
        }
        SetAnyNumber(index, value, leastDigits);
    }

    // Room for an accepted text of size bytes in the field, its bars and
    // comma written around it: the caller writes the bytes, which must be
    // ones the scale can take, at the pointer returned.
    char *TextRoom(qsizetype index, qsizetype size)
    {
        const auto i = std::size_t(index);
        if (size + 3 > m_slots[i].capacity)
            Grow(index, size + 3);
        char *const slot = m_bytes.data() + m_slots[i].at;
        slot[size + 1] = '|';
        slot[size + 2] = ',';
        Store(index, size);
        if (m_refused[i])
            Accept(index);
        return slot + 1;
    }

    // digits, ASCII "0" to "9" only, with zeros in front up to leastDigits:
    // a number too long for SetNumber, written as its digits stand.
    void SetDigits(qsizetype index, QStringView digits, qsizetype leastDigits);

    // The field's bytes, without its bars.
    QByteArrayView Field(qsizetype index) const;
    QStringList Texts() const;
    // Whether a field holds more bytes than its bound, one a field; the
    // fields must be settled.
    static constexpr std::uint32_t kNoBound = UINT32_MAX;
    bool AnyLongerThan(std::span<const std::uint32_t> bounds) const
    {
        Q_ASSERT(!m_resetPending && bounds.size() == m_used.size());
        // Every field compared, no early way out: the usual line has none.
        bool longer = false;
        for (std::size_t i = 0; i < bounds.size(); ++i)
            longer |= m_used[i] - 3 > bounds[i];
        return longer;
    }
    // The first field the scale cannot take, -1 when there is none.
    qsizetype FirstRefused() const;

    // The fields joined |a|,|b|,...|z|, with a comma after the last one too,
    // take at most this many bytes: what the slots hold together.
    qsizetype JoinedBound() const { return qsizetype(m_bytes.size()); }
    // Writes the joined fields at out, which must have room for JoinedBound()
    // and kJoinSlack bytes; returns the end of the written bytes. The fields
    // must be settled.
    char *JoinInto(char *out) const;
    static constexpr qsizetype kJoinSlack = 32;

private:
    using Used = std::uint32_t;
    struct Slot
    {
        qsizetype at;
        qsizetype capacity;  // a multiple of kSmallSlot: the join copies a whole small slot
    };
    // What a new slot holds: a flag, a code or an amount between its bars.
    static constexpr qsizetype kSmallSlot = 16;
    // A sign, 19 digits and the two bars and comma.
    static constexpr qsizetype kNumberRoom = 24;
    // Digits that SetNumber writes inline, in 32 bits, into a small slot.
    static constexpr qsizetype kInlineDigits = 8;
    static_assert(kInlineDigits + 3 <= kSmallSlot);

    using Mask = std::uint64_t;
    // Fields past the mask's bits are reset at once (m_lazy false).
    static constexpr qsizetype kMaskBits = 64;
    static Mask Bit(qsizetype index) { return index < kMaskBits ? Mask(1) << index : 0; }
    // The field was written: it may differ from its default, and is not put back.
    void Touch(qsizetype index) { m_set |= Bit(index); }
    // Whether the field reads as its default until the next Settle.
    bool Stale(qsizetype index) const { return m_resetPending && (m_changed & ~m_set & Bit(index)) != 0; }
    void Restore();
    void Store(qsizetype index, qsizetype bytes)
    {
        m_used[std::size_t(index)] = Used(bytes + 3);
        Touch(index);
    }
    // No ASCII character: Encode takes the whole text.
    static constexpr char16_t kNoStop = 0x80;
    // Writes text up to its first stop character at slot, bars and comma
    // included; returns where it stopped. accepted is false when the scale
    // cannot take the bytes.
    static qsizetype Encode(char *slot, QStringView text, char16_t stop, qsizetype &bytes, bool &accepted);
    // SetNumber of any value: the slot grown when it must, the field accepted.
    void SetAnyNumber(qsizetype index, qint64 value, qsizetype leastDigits);
    void Grow(qsizetype index, qsizetype room);
    void Accept(qsizetype index);
    void ClearRefused();

    std::vector<Slot> m_slots;
    std::vector<std::size_t> m_longSlots;  // the slots grown past kSmallSlot, in order
    std::vector<char> m_bytes;         // the current record's slots
    std::vector<char> m_defaultBytes;  // the defaults' slots, the same layout
    std::vector<Used> m_used;          // bytes used of each slot, bars and comma included
    std::vector<Used> m_defaultUsed;
    std::vector<std::uint8_t> m_refused;  // per field: holds "|", CR, LF or NUL
    int m_refusedCount = 0;
    bool m_lazy = false;          // every field has a bit in the masks
    bool m_resetPending = false;  // a Reset not yet settled
    // Fields that may differ from their defaults: those of m_changed and of m_set.
    Mask m_changed = 0;
    Mask m_set = 0;  // fields written since the last Reset
};

} // namespace rq740ol
