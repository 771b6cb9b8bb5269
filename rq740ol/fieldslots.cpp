#include "rq740ol/fieldslots.h"

#include "platform/cp1252.h"
#include "rq740ol/commandfile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rq740ol {

namespace {

#if defined(__SSE2__)
// The bytes of the scale-forbidden characters (CommandFile::IsForbiddenByte) among bytes.
[[gnu::always_inline]] inline unsigned ForbiddenBytes(__m128i bytes)
{
    const __m128i bad = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('|')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    return unsigned(_mm_movemask_epi8(bad));
}

// The characters of a lane of eight that are ASCII: all ones in each.
[[gnu::always_inline]] inline __m128i AsciiLanes(__m128i eight)
{
    return _mm_cmpeq_epi16(_mm_and_si128(eight, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128());
}

// The eight characters at in as their bytes at out; returns how many of
// them, from the first, are ASCII other than stop (the bytes written past
// those are left for the caller to overwrite). forbidden is set when one of
// those is a byte the scale cannot take (CommandFile::IsForbiddenByte).
[[gnu::always_inline]] inline int EncodeEightAscii(const char16_t *in, char *out, char16_t stop, bool &forbidden)
{
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    const __m128i stops = _mm_cmpeq_epi16(eight, _mm_set1_epi16(short(stop)));
    // Two bits a character.
    const auto taken = unsigned(_mm_movemask_epi8(_mm_andnot_si128(stops, AsciiLanes(eight))));
    const int count = std::countr_one(taken) / 2;
    const __m128i bytes = _mm_packus_epi16(eight, eight);
    forbidden |= (ForbiddenBytes(bytes) & ((1U << count) - 1)) != 0;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), bytes);
    return count;
}

// The same for sixteen characters, the step of a longer text.
[[gnu::always_inline]] inline int EncodeSixteenAscii(const char16_t *in, char *out, char16_t stop, bool &forbidden)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 8));
    // One byte a character: all ones where ASCII (the lanes' all ones or
    // zeros survive the signed narrowing).
    const __m128i ascii = _mm_packs_epi16(AsciiLanes(low), AsciiLanes(high));
    // A character above 0xFF narrows to 0x00 or 0xFF, never to an ASCII stop;
    // those are past the count anyway.
    const __m128i bytes = _mm_packus_epi16(low, high);
    const __m128i stops = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(stop)));
    const auto taken = unsigned(_mm_movemask_epi8(_mm_andnot_si128(stops, ascii)));
    const int count = std::countr_one(taken);
    forbidden |= (ForbiddenBytes(bytes) & ((1U << count) - 1)) != 0;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), bytes);
    return count;
}
#endif

// Slot sizes are kept to whole 16-byte steps: a slot always holds the
// sixteen bytes the join copies of it.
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
        slot = Slot{at, kSmallSlot};
        at += kSmallSlot;
    }
    m_bytes.resize(std::size_t(at));
    m_defaultBytes = m_bytes;
    m_defaultUsed = m_used;
    for (qsizetype i = 0; i < defaults.size(); ++i)
        SetDefault(i, defaults[i]);
    Reset();
}

qsizetype FieldSlots::Encode(char *slot, QStringView text, char16_t stop, qsizetype &bytes, bool &accepted)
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
    // Sixteen at a time, then the last sixteen (or eight) again, from
    // before at when needed: those before at are taken already.
    bool whole = true;
    while (whole && at + 16 <= size) {
        const int taken = EncodeSixteenAscii(units + at, out, stop, forbidden);
        whole = taken == 16;
        at += taken;
        out += taken;
    }
    if (whole && at < size && size >= 16) {
        at = size - 16 + EncodeSixteenAscii(units + size - 16, slot + 1 + size - 16, stop, forbidden);
        out = slot + 1 + at;
    } else if (whole && at < size && size >= 8) {
        const int taken = EncodeEightAscii(units + at, out, stop, forbidden);
        at += taken;
        out += taken;
        if (taken == 8 && at < size) {
            at = size - 8 + EncodeEightAscii(units + size - 8, slot + 1 + size - 8, stop, forbidden);
            out = slot + 1 + at;
        }
    }
#endif
    for (; at < size && units[at] < 0x80 && units[at] != stop; ++at) {
        const char c = char(units[at]);
        forbidden |= CommandFile::IsForbiddenByte(c);
        *out++ = c;
    }
    qsizetype end = at;
    if (at < size && units[at] != stop) {
        end = stop < 0x80 ? text.indexOf(QChar(stop), at) : -1;
        if (end < 0)
            end = size;
        char *const rest = out;
        out += platform::Cp1252::encodeInto(text.sliced(at, end - at), rest);
        forbidden |= std::any_of(rest, out, CommandFile::IsForbiddenByte);
        forbidden |= CommandFile::LostCharacter(text.sliced(at, end - at), rest, out);
    }
    bytes = out - (slot + 1);
    out[0] = '|';
    out[1] = ',';
    accepted = !forbidden;
    return end;
}

void FieldSlots::SetDefault(qsizetype index, QStringView text)
{
    // Windows-1252 has one byte a character at most.
    if (text.size() + 3 > m_slots[std::size_t(index)].capacity)
        Grow(index, text.size() + 3);
    qsizetype bytes = 0;
    bool accepted = false;
    Encode(m_defaultBytes.data() + m_slots[std::size_t(index)].at, text, kNoStop, bytes, accepted);
    Q_ASSERT(accepted);
    m_defaultUsed[std::size_t(index)] = Used(bytes + 3);
}

bool FieldSlots::SetText(qsizetype index, QStringView text)
{
    bool accepted = false;
    SetTextUntil(index, text, kNoStop, accepted);
    return accepted;
}

qsizetype FieldSlots::SetTextUntil(qsizetype index, QStringView text, char16_t stop, bool &accepted)
{
    if (text.size() + 3 > m_slots[std::size_t(index)].capacity)
        Grow(index, text.size() + 3);
    qsizetype bytes = 0;
    const qsizetype end = Encode(m_bytes.data() + m_slots[std::size_t(index)].at, text, stop, bytes, accepted);
    Store(index, bytes);
    const std::uint8_t refused = accepted ? 0 : 1;
    m_refusedCount += int(refused) - int(m_refused[std::size_t(index)]);
    m_refused[std::size_t(index)] = refused;
    return end;
}

void FieldSlots::SetAnyNumber(qsizetype index, qint64 value, qsizetype leastDigits)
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

void FieldSlots::SetDigits(qsizetype index, QStringView digits, qsizetype leastDigits)
{
    const qsizetype zeros = std::max<qsizetype>(leastDigits - digits.size(), 0);
    const qsizetype size = zeros + digits.size();
    if (size + 3 > m_slots[std::size_t(index)].capacity)
        Grow(index, size + 3);
    char *const slot = m_bytes.data() + m_slots[std::size_t(index)].at;
    slot[0] = '|';
    std::memset(slot + 1, '0', std::size_t(zeros));
    char *out = slot + 1 + zeros;
    for (const QChar c : digits)
        *out++ = char(c.unicode());
    out[0] = '|';
    out[1] = ',';
    Store(index, size);
    if (m_refused[std::size_t(index)])
        Accept(index);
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
    m_longSlots.clear();
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].capacity > kSmallSlot)
            m_longSlots.push_back(i);
    }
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

namespace {

// The small slots of fields first to end, side by side from slot on, joined
// at out; returns the end. Nothing but locals: a store through out could
// otherwise be any member or captured variable.
[[gnu::always_inline]] inline char *JoinRun(char *out, const char *slot, const std::uint32_t *sizes,
                                            std::size_t first, std::size_t end)
{
    constexpr std::size_t kStep = 16;
    std::size_t i = first;
    for (; i + 4 <= end; i += 4, slot += 4 * kStep) {
        std::memcpy(out, slot, kStep);
        out += sizes[i];
        std::memcpy(out, slot + kStep, kStep);
        out += sizes[i + 1];
        std::memcpy(out, slot + 2 * kStep, kStep);
        out += sizes[i + 2];
        std::memcpy(out, slot + 3 * kStep, kStep);
        out += sizes[i + 3];
    }
    for (; i < end; ++i, slot += kStep) {
        std::memcpy(out, slot, kStep);
        out += sizes[i];
    }
    return out;
}

} // namespace

char *FieldSlots::JoinInto(char *out) const
{
    static_assert(std::is_same_v<Used, std::uint32_t> && kSmallSlot == 16);
    const char *const bytes = m_bytes.data();
    const Slot *const layout = m_slots.data();
    const Used *const sizes = m_used.data();
    const std::size_t *const longSlots = m_longSlots.data();
    const std::size_t longCount = m_longSlots.size();
    const std::size_t count = m_slots.size();
    // A short field, nearly every one, is one fixed-size copy of its whole
    // small slot; what it writes past the field the next one overwrites, or
    // lies in the slack. Small slots stand side by side between the long
    // ones, so a run of them is walked sixteen bytes a step.
    std::size_t i = 0;
    for (std::size_t l = 0; l < longCount; ++l) {
        const std::size_t big = longSlots[l];
        if (i < big)
            out = JoinRun(out, bytes + layout[i].at, sizes, i, big);
        // In whole steps too: its slot holds them, and the bound counts
        // every slot whole.
        const char *const slot = bytes + layout[big].at;
        const std::size_t used = sizes[big];
        for (std::size_t at = 0; at < used; at += kSmallSlot)
            std::memcpy(out + at, slot + at, std::size_t(kSmallSlot));
        out += used;
        i = big + 1;
    }
    if (i < count)
        out = JoinRun(out, bytes + layout[i].at, sizes, i, count);
    return out;
}

} // namespace rq740ol
