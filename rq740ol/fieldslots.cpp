#include "rq740ol/fieldslots.h"

#include "platform/cp1252.h"
#include "rq740ol/commandfile.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rq740ol {

namespace {

#if defined(__SSE2__)
// The eight characters at in as their bytes at out, when all are ASCII;
// forbidden is set when one of them is a byte the scale cannot take (the
// bytes of CommandFile::IsForbiddenByte).
bool EncodeEightAscii(const char16_t *in, char *out, bool &forbidden)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(eight, _mm_set1_epi16(short(0xFF80))), zero)) != 0xFFFF)
        return false;
    const __m128i bytes = _mm_packus_epi16(eight, eight);
    const __m128i bad =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('|')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, zero)));
    forbidden |= (_mm_movemask_epi8(bad) & 0xFF) != 0;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), bytes);
    return true;
}
#endif

// Slot sizes are kept to whole 16-byte steps.
qsizetype Rounded(qsizetype size)
{
    return (size + 15) / 16 * 16;
}

} // namespace

FieldSlots::FieldSlots(const QStringList &defaults)
    : m_slots(std::size_t(defaults.size()))
    , m_used(std::size_t(defaults.size()), 0)
    , m_refused(std::size_t(defaults.size()), 0)
{
    qsizetype at = 0;
    for (Slot &slot : m_slots) {
        slot = Slot{at, kJoinSlack};
        at += kJoinSlack;
    }
    m_bytes.resize(std::size_t(at));
    m_defaultBytes = m_bytes;
    m_defaultUsed = m_used;
    for (qsizetype i = 0; i < defaults.size(); ++i)
        SetDefault(i, defaults[i]);
    Reset();
}

bool FieldSlots::Encode(char *slot, QStringView text, qsizetype &bytes)
{
    slot[0] = '|';
    char *out = slot + 1;
    // ASCII, the usual text, is copied and checked in one pass; the rest of
    // a text with other characters goes through the code page.
    bool forbidden = false;
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype at = 0;
#if defined(__SSE2__)
    for (; at + 8 <= size && EncodeEightAscii(units + at, out, forbidden); at += 8)
        out += 8;
    // The last few characters of an ASCII text as its last eight, again.
    if (at < size && size - at < 8 && size >= 8 && EncodeEightAscii(units + size - 8, slot + 1 + size - 8, forbidden)) {
        out = slot + 1 + size;
        at = size;
    }
#endif
    for (; at < size && units[at] < 0x80; ++at) {
        const char c = char(units[at]);
        forbidden |= CommandFile::IsForbiddenByte(c);
        *out++ = c;
    }
    if (at < text.size()) {
        char *const rest = out;
        out += platform::Cp1252::encodeInto(text.sliced(at), rest);
        forbidden |= std::any_of(rest, out, CommandFile::IsForbiddenByte);
    }
    bytes = out - (slot + 1);
    out[0] = '|';
    out[1] = ',';
    return !forbidden;
}

void FieldSlots::SetDefault(qsizetype index, QStringView text)
{
    // Windows-1252 has one byte a character at most.
    if (text.size() + 3 > m_slots[std::size_t(index)].capacity)
        Grow(index, text.size() + 3);
    qsizetype bytes = 0;
    const bool accepted = Encode(m_defaultBytes.data() + m_slots[std::size_t(index)].at, text, bytes);
    Q_ASSERT(accepted);
    Q_UNUSED(accepted);
    const Used used = Used(bytes + 3);
    m_defaultJoinedSize += qsizetype(used) - qsizetype(m_defaultUsed[std::size_t(index)]);
    m_defaultUsed[std::size_t(index)] = used;
}

bool FieldSlots::SetText(qsizetype index, QStringView text)
{
    if (text.size() + 3 > m_slots[std::size_t(index)].capacity)
        Grow(index, text.size() + 3);
    qsizetype bytes = 0;
    const bool accepted = Encode(m_bytes.data() + m_slots[std::size_t(index)].at, text, bytes);
    Store(index, bytes);
    const std::uint8_t refused = accepted ? 0 : 1;
    m_refusedCount += int(refused) - int(m_refused[std::size_t(index)]);
    m_refused[std::size_t(index)] = refused;
    return accepted;
}

void FieldSlots::Accept(qsizetype index)
{
    m_refused[std::size_t(index)] = 0;
    --m_refusedCount;
}

void FieldSlots::ClearRefused()
{
    std::fill(m_refused.begin(), m_refused.end(), 0);
    m_refusedCount = 0;
}

void FieldSlots::Grow(qsizetype index, qsizetype room)
{
    std::vector<Slot> layout = m_slots;
    layout[std::size_t(index)].capacity = Rounded(std::max(room, 2 * m_slots[std::size_t(index)].capacity));
    qsizetype at = 0;
    for (Slot &slot : layout) {
        slot.at = at;
        at += slot.capacity;
    }
    const auto total = std::size_t(at);
    const auto moved = [&](const std::vector<char> &from, const std::vector<Used> &used) {
        std::vector<char> to(total);
        for (std::size_t i = 0; i < layout.size(); ++i)
            std::memcpy(to.data() + layout[i].at, from.data() + m_slots[i].at, used[i]);
        return to;
    };
    m_bytes = moved(m_bytes, m_used);
    m_defaultBytes = moved(m_defaultBytes, m_defaultUsed);
    m_slots = std::move(layout);
}

QByteArrayView FieldSlots::Field(qsizetype index) const
{
    const auto i = std::size_t(index);
    return QByteArrayView(m_bytes.data() + m_slots[i].at + 1, qsizetype(m_used[i]) - 3);
}

QStringList FieldSlots::Texts() const
{
    QStringList texts;
    texts.reserve(Count());
    for (qsizetype i = 0; i < Count(); ++i)
        texts.append(platform::Cp1252::decode(Field(i).toByteArray()));
    return texts;
}

qsizetype FieldSlots::FirstRefused() const
{
    if (m_refusedCount == 0)
        return -1;
    return std::find(m_refused.cbegin(), m_refused.cend(), 1) - m_refused.cbegin();
}

char *FieldSlots::JoinInto(char *out) const
{
    // Locals, as the stores through out could otherwise be any of the members.
    const char *const bytes = m_bytes.data();
    const Slot *const layout = m_slots.data();
    const Used *const sizes = m_used.data();
    const std::size_t count = m_slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        const char *const slot = bytes + layout[i].at;
        const std::size_t used = sizes[i];
        // A fixed-size copy is one or two moves; what it writes past the
        // field the next one overwrites, or lies in the slack.
        if (used <= 16)
            std::memcpy(out, slot, 16);
        else if (used <= std::size_t(kJoinSlack))
            std::memcpy(out, slot, std::size_t(kJoinSlack));
        else
            std::memcpy(out, slot, used);
        out += used;
    }
    return out;
}

} // namespace rq740ol
