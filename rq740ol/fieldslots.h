#pragma once
// The fields of one record line, each in a slot of one buffer and already
// in its final bytes between its bars: |bytes|, so that a new record is a
// copy of the defaults and a number goes as digits straight into its slot.
// The slots stand side by side, each as large as its field has ever been:
// a field as long as its slot leaves no gap, and a line of such fields is
// the buffer as it stands, joined by copying it whole. Only a field shorter
// than its slot breaks the copy. A field longer than its slot widens it,
// moving those after it, and the slot keeps its size for the next records,
// which mostly hold codes and amounts of the same widths.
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

    qsizetype Count() const { return qsizetype(m_at.size()); }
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
        std::fill(m_heldDigits.begin(), m_heldDigits.end(), kNotHeld);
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
        const auto i = std::size_t(index);
        // A field set again to the value its slot holds, as most fields of a
        // send are product after product (a flag, a tax code, a zero): only
        // marked as set.
        if (m_heldValue[i] == value && m_heldDigits[i] == leastDigits) {
            Touch(index);
            return;
        }
        // Inline for what nearly every number field holds, a value within
        // its mask of up to eight digits, in a slot that has held as many;
        // a field set with a constant mask is then a few stores, none past
        // the field: the next slot follows at once.
        const qsizetype digits = std::max<qsizetype>(leastDigits, 1);
        if (digits <= kInlineDigits && value >= 0 && std::uint64_t(value) < FieldText::kPowersOfTen[digits]
            && Used(digits + 3) <= m_caps[i] && !m_refused[i]) {
            char *const slot = m_bytes.data() + m_at[i];
            if (digits <= 6) {
                // Three pairs at most, taken from the table.
                FieldText::WriteExactDigits(slot + 1, std::uint32_t(value), digits);
            } else {
                // All eight digits in one word, the leading ones shifted out,
                // stored as its first four bytes and its last four.
                const std::uint64_t word = FieldText::EightDigits(std::uint32_t(value)) >> (8 * (8 - digits));
                const char *const bytes = reinterpret_cast<const char *>(&word);
                std::memcpy(slot + 1, bytes, 4);
                std::memcpy(slot + 1 + digits - 4, bytes + digits - 4, 4);
            }
            std::memcpy(slot + digits + 1, "|,", 2);
            m_used[i] = Used(digits + 3);
            Hold(i, value, leastDigits);
            Touch(index);
            return;
        }
        SetAnyNumber(index, value, leastDigits);
    }

    // Room for an accepted text of size bytes in the field, its bars and
    // comma written around it: the caller writes exactly size bytes, which
    // must be ones the scale can take, at the pointer returned.
    char *TextRoom(qsizetype index, qsizetype size)
    {
        const auto i = std::size_t(index);
        m_heldDigits[i] = kNotHeld;
        if (Used(size + 3) > m_caps[i])
            Grow(index, size + 3);
        char *const slot = m_bytes.data() + m_at[i];
        std::memcpy(slot + size + 1, "|,", 2);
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
    bool AnyLongerThan(std::span<const std::uint32_t> bounds) const { return AnyOver(m_used, bounds); }
    // Whether a slot has room for more bytes than its field's bound: while
    // none has, no field can be longer than its bound.
    bool AnyRoomLongerThan(std::span<const std::uint32_t> bounds) const { return AnyOver(m_caps, bounds); }
    // Which sizes the slots have: a number of its own for every layout any
    // FieldSlots has had, so that what was found of one holds while this
    // stays the same.
    std::uint64_t Layout() const { return m_layout; }
    // The first field the scale cannot take, -1 when there is none.
    qsizetype FirstRefused() const;

    // The fields joined |a|,|b|,...|z|, with a comma after the last one too,
    // take at most this many bytes: what the slots hold together.
    qsizetype JoinedBound() const { return m_total; }
    // Writes the joined fields at out, which must have room for JoinedBound()
    // and kJoinSlack bytes; returns the end of the written bytes. The fields
    // must be settled.
    char *JoinInto(char *out) const;
    static constexpr qsizetype kJoinSlack = 32;

private:
    using Used = std::uint32_t;
    // A sign, 19 digits and the two bars and comma.
    static constexpr qsizetype kNumberRoom = 24;
    // Digits that SetNumber writes inline, from one 64-bit word.
    static constexpr qsizetype kInlineDigits = 8;
    // The sizes are compared this many fields at a time: the size lists are
    // as long as a whole number of such steps, the fields past Count() empty.
    static constexpr std::size_t kLanes = 16;

    // The number a slot holds, and the least digits it was written with;
    // kNotHeld when the slot holds anything else.
    static constexpr qsizetype kNotHeld = -1;
    void Hold(std::size_t index, qint64 value, qsizetype leastDigits)
    {
        m_heldValue[index] = value;
        m_heldDigits[index] = leastDigits;
    }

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
    bool AnyOver(const std::vector<Used> &sizes, std::span<const std::uint32_t> bounds) const
    {
        Q_ASSERT(!m_resetPending && qsizetype(bounds.size()) == Count());
        // Every field compared, no early way out: the usual line has none.
        bool longer = false;
        for (std::size_t i = 0; i < bounds.size(); ++i)
            longer |= sizes[i] - 3 > bounds[i];
        return longer;
    }
    // No ASCII character: Encode takes the whole text.
    static constexpr char16_t kNoStop = 0x80;
    // Writes text up to its first stop character at slot, bars and comma
    // included, in at most text.size() + 3 bytes; returns where it stopped.
    // accepted is false when the scale cannot take the bytes.
    static qsizetype Encode(char *slot, QStringView text, char16_t stop, qsizetype &bytes, bool &accepted);
    // Encode into the field's slot in buffer (m_bytes or m_defaultBytes),
    // widened first when the bytes need more room.
    qsizetype EncodeIntoSlot(std::vector<char> &buffer, qsizetype index, QStringView text, char16_t stop,
                             qsizetype &bytes, bool &accepted);
    // SetNumber of any value: the slot widened when it must, the field accepted.
    void SetAnyNumber(qsizetype index, qint64 value, qsizetype leastDigits);
    // The field's slot widened to room bytes, the slots after it moved.
    void Grow(qsizetype index, qsizetype room);
    void Accept(qsizetype index);
    void ClearRefused();

    std::vector<std::uint32_t> m_at;   // where each field's slot begins
    std::vector<Used> m_caps;          // each slot's size, bars and comma included
    qsizetype m_total = 0;             // the slots' sizes together
    std::vector<char> m_bytes;         // the current record's slots, and room to copy past them
    std::vector<char> m_defaultBytes;  // the defaults' slots, the same layout
    std::vector<Used> m_used;          // bytes used of each slot, bars and comma included
    std::vector<Used> m_defaultUsed;
    std::vector<qint64> m_heldValue;   // the number each slot holds (see Hold)
    std::vector<qsizetype> m_heldDigits;
    std::vector<char> m_scratch;       // a field written aside, before its slot is widened
    std::vector<std::uint8_t> m_refused;  // per field: holds "|", CR, LF or NUL
    std::uint64_t m_layout = 0;
    int m_refusedCount = 0;
    bool m_lazy = false;          // every field has a bit in the masks
    bool m_resetPending = false;  // a Reset not yet settled
    // Fields that may differ from their defaults: those of m_changed and of m_set.
    Mask m_changed = 0;
    Mask m_set = 0;  // fields written since the last Reset
};

} // namespace rq740ol
