#include "rq740ol/fieldslots.h"

#include "platform/cp1252.h"
#include "rq740ol/commandfile.h"

#include <algorithm>
#include <atomic>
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

// Room past the slots for a copy in whole steps (JoinInto).
constexpr std::size_t kCopyPad = 32;

// The next layout's number: none is ever given twice.
std::uint64_t NextLayout()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// n padded to whole steps of lanes.
std::size_t Padded(std::size_t n, std::size_t lanes)
{
    return (n + lanes - 1) / lanes * lanes;
}

} // namespace

FieldSlots::FieldSlots(const QStringList &defaults)
    : m_at(std::size_t(defaults.size()), 0)
    , m_caps(Padded(std::size_t(defaults.size()), kLanes), 0)
    , m_used(m_caps.size(), 0)
    , m_heldValue(std::size_t(defaults.size()), 0)
    , m_heldDigits(std::size_t(defaults.size()), kNotHeld)
    , m_refused(std::size_t(defaults.size()), 0)
    , m_lazy(defaults.size() <= kMaskBits)
{
    // Every slot just holds its default to begin with, each encoded aside
    // and laid after the last.
    for (std::size_t i = 0; i < m_at.size(); ++i) {
        const QString &text = defaults[qsizetype(i)];
        m_scratch.resize(std::size_t(text.size() + 3));
        qsizetype bytes = 0;
        bool accepted = false;
        Encode(m_scratch.data(), text, kNoStop, bytes, accepted);
        Q_ASSERT(accepted);
        m_at[i] = std::uint32_t(m_total);
        m_caps[i] = Used(bytes + 3);
        m_total += bytes + 3;
        m_defaultBytes.insert(m_defaultBytes.end(), m_scratch.cbegin(), m_scratch.cbegin() + bytes + 3);
    }
    m_defaultBytes.resize(std::size_t(m_total) + kCopyPad);
    m_defaultUsed = m_caps;
    m_bytes = m_defaultBytes;
    m_used = m_defaultUsed;
    m_layout = NextLayout();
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

qsizetype FieldSlots::EncodeIntoSlot(std::vector<char> &buffer, qsizetype index, QStringView text, char16_t stop,
                                     qsizetype &bytes, bool &accepted)
{
    // Windows-1252 has one byte a character at most.
    const auto i = std::size_t(index);
    if (Used(text.size() + 3) <= m_caps[i])
        return Encode(buffer.data() + m_at[i], text, stop, bytes, accepted);
    // Encoded aside first: the slot is widened to the bytes the text takes
    // up to its stop, not to the whole text.
    m_scratch.resize(std::size_t(text.size() + 3));
    const qsizetype end = Encode(m_scratch.data(), text, stop, bytes, accepted);
    if (Used(bytes + 3) > m_caps[i])
        Grow(index, bytes + 3);
    std::memcpy(buffer.data() + m_at[i], m_scratch.data(), std::size_t(bytes + 3));
    return end;
}

void FieldSlots::SetDefault(qsizetype index, QStringView text)
{
    // The current record keeps the old default, as an eager reset left it.
    Settle();
    m_changed |= Bit(index);
    qsizetype bytes = 0;
    bool accepted = false;
    EncodeIntoSlot(m_defaultBytes, index, text, kNoStop, bytes, accepted);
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
    m_heldDigits[std::size_t(index)] = kNotHeld;
    qsizetype bytes = 0;
    const qsizetype end = EncodeIntoSlot(m_bytes, index, text, stop, bytes, accepted);
    Store(index, bytes);
    const std::uint8_t refused = accepted ? 0 : 1;
    m_refusedCount += int(refused) - int(m_refused[std::size_t(index)]);
    m_refused[std::size_t(index)] = refused;
    return end;
}

void FieldSlots::SetAnyNumber(qsizetype index, qint64 value, qsizetype leastDigits)
{
    // Written aside first: only the digits written widen the slot.
    m_scratch.resize(std::size_t(leastDigits + kNumberRoom));
    const qsizetype size = FieldText::WriteMasked(m_scratch.data(), value, leastDigits);
    std::memcpy(TextRoom(index, size), m_scratch.data(), std::size_t(size));
    Hold(std::size_t(index), value, leastDigits);
}

void FieldSlots::SetDigits(qsizetype index, QStringView digits, qsizetype leastDigits)
{
    const qsizetype zeros = std::max<qsizetype>(leastDigits - digits.size(), 0);
    char *out = TextRoom(index, zeros + digits.size());
    std::memset(out, '0', std::size_t(zeros));
    out += zeros;
    for (const QChar c : digits)
        *out++ = char(c.unicode());
}

void FieldSlots::Accept(qsizetype index)
{
    m_refused[std::size_t(index)] = 0;
    --m_refusedCount;
}

void FieldSlots::Restore()
{
    m_resetPending = false;
    for (Mask stale = m_changed & ~m_set; stale != 0; stale &= stale - 1) {
        const auto i = std::size_t(std::countr_zero(stale));
        const std::size_t at = m_at[i];
        std::memcpy(m_bytes.data() + at, m_defaultBytes.data() + at, m_defaultUsed[i]);
        m_used[i] = m_defaultUsed[i];
        m_heldDigits[i] = kNotHeld;
        if (m_refused[i])
            Accept(qsizetype(i));
    }
    m_changed = m_set;
}

void FieldSlots::ClearRefused()
{
    std::fill(m_refused.begin(), m_refused.end(), 0);
    m_refusedCount = 0;
}

void FieldSlots::Grow(qsizetype index, qsizetype room)
{
    // Exactly the room asked for: a field as long again fills its slot.
    const auto i = std::size_t(index);
    const std::size_t wider = std::size_t(room) - m_caps[i];
    const std::size_t end = m_at[i] + m_caps[i];
    const auto total = std::size_t(m_total);
    for (std::vector<char> *buffer : {&m_bytes, &m_defaultBytes}) {
        buffer->resize(total + wider + kCopyPad);
        std::memmove(buffer->data() + end + wider, buffer->data() + end, total - end);
    }
    for (std::size_t next = i + 1; next < m_at.size(); ++next)
        m_at[next] += std::uint32_t(wider);
    m_caps[i] = Used(room);
    m_total += qsizetype(wider);
    m_layout = NextLayout();
}

QByteArrayView FieldSlots::Field(qsizetype index) const
{
    const auto i = std::size_t(index);
    if (Stale(index))
        return QByteArrayView(m_defaultBytes.data() + m_at[i] + 1, qsizetype(m_defaultUsed[i]) - 3);
    return QByteArrayView(m_bytes.data() + m_at[i] + 1, qsizetype(m_used[i]) - 3);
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
    for (qsizetype i = 0; i < Count(); ++i) {
        if (m_refused[std::size_t(i)] && !Stale(i))
            return i;
    }
    return -1;
}

namespace {

// n bytes from in to out: a short run in steps of 32, reading and writing
// up to 31 bytes past n too; a long one (the whole line, as a rule) in one
// call. Returns the end of the n bytes at out.
[[gnu::always_inline]] inline char *CopyBlock(char *out, const char *in, std::size_t n)
{
    if (n > 64) {
        std::memcpy(out, in, n);
        return out + n;
    }
    for (std::size_t at = 0; at < n; at += 32) {
        std::memcpy(out + at, in + at, 16);
        std::memcpy(out + at + 16, in + at + 16, 16);
    }
    return out + n;
}

// One bit for each of the sixteen fields from used and caps on whose field
// is shorter than its slot.
[[gnu::always_inline]] inline unsigned ShortOfSixteen(const std::uint32_t *used, const std::uint32_t *caps)
{
#if defined(__SSE2__)
    const auto same = [&](std::size_t at) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(used + at)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i *>(caps + at)));
    };
    const __m128i full = _mm_packs_epi16(_mm_packs_epi32(same(0), same(4)), _mm_packs_epi32(same(8), same(12)));
    return ~unsigned(_mm_movemask_epi8(full)) & 0xFFFFU;
#else
    unsigned gaps = 0;
    for (unsigned i = 0; i < 16; ++i)
        gaps |= unsigned(used[i] != caps[i]) << i;
    return gaps;
#endif
}

} // namespace

char *FieldSlots::JoinInto(char *out) const
{
    Q_ASSERT(!m_resetPending);
    static_assert(std::is_same_v<Used, std::uint32_t> && kLanes == 16);
    const char *const bytes = m_bytes.data();
    const std::uint32_t *const at = m_at.data();
    const Used *const used = m_used.data();
    const Used *const caps = m_caps.data();
    const std::size_t lanes = m_caps.size();
    // The slots stand side by side: the bytes from one short field to the
    // next are copied as they stand, the gap after each short field left out.
    std::size_t from = 0;
    for (std::size_t base = 0; base < lanes; base += kLanes) {
        for (unsigned gaps = ShortOfSixteen(used + base, caps + base); gaps != 0; gaps &= gaps - 1) {
            const std::size_t field = base + std::size_t(std::countr_zero(gaps));
            out = CopyBlock(out, bytes + from, at[field] + used[field] - from);
            from = at[field] + caps[field];
        }
    }
    return CopyBlock(out, bytes + from, std::size_t(m_total) - from);
}

} // namespace rq740ol
