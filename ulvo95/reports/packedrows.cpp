/*
 * Packs the rows of a report into byte strings and unpacks them in order. A row is encoded whole
 * into a scratch string, then stored in a chunk, while its texts go into a list per field and
 * leave only their number in the row. Each such list finds a known text through an open-addressed
 * hash table over the text's bytes. A Reader walks the chunks with a byte position; since rows
 * carry no length or end mark, both of its reading methods must consume exactly the bytes the
 * writer produced for each tag.
 */
#include "ulvo95/reports/packedrows.h"

#include <QDataStream>
#include <QHashFunctions>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ulvo::reports {

namespace {

// Kinds 0 to 2 all carry a single varint, which nextTextIds relies on to pass over them in one
// branch. A new kind needs its case in writeValue and in both readers, or every later byte is
// misread.
enum Tag : unsigned char { kNull = 0, kWhole = 1, kWholeDouble = 2, kDouble = 3, kText = 4, kOther = 5 };

// A chunk holds whole rows; a new one starts when the next row does not fit.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
// Doubles up to this size are whole numbers exactly.
constexpr double kExactWhole = 9007199254740992.0;   // 2^53
// The texts of a field are kept in blocks of this size; a longer text has one of its own.
constexpr qsizetype kTextBlock = qsizetype(1) << 20;
// The first texts of a field are also kept as strings: reading a row of
// them costs no decoding, while a field of many different texts keeps only
// its bytes.
constexpr int kDecodedTexts = 4096;
// The top bit of a stored length, which leaves 31 bits for the count of characters.
constexpr std::uint32_t kWide = 0x80000000U;

// Seven bits a byte, lowest first, the top bit set on all but the last: 300 becomes 0xAC 0x02, and
// anything below 128 takes one byte.
void putVarint(std::string &out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

// Leaves at just past the varint, on the next payload or tag; it must stand on a varint's first
// byte when called.
quint64 getVarint(const std::string &in, std::size_t &at)
{
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(in[at++]);
        v |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return v;
    }
}

// Moves the sign to the lowest bit so that small negative numbers stay short too: 0, -1, 1, -2
// become 0, 1, 2, 3. Unfolded, -1 would take ten bytes.
quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 v)
{
    return qint64(v >> 1) ^ -qint64(v & 1);
}

} // namespace

// The table's size stays a power of two, as hash & mask picks the slot.
PackedRows::Texts::Texts()
    : m_table(64, -1)
{
}

// The pointer goes straight into a block. Blocks are neither moved nor freed while the list lives,
// so later additions leave it valid.
PackedRows::TextBytes PackedRows::Texts::bytes(int id) const
{
    const std::uint64_t place = m_place[std::size_t(id)];
    const std::uint32_t length = m_length[std::size_t(id)];
    return {m_blocks[std::size_t(place >> 32)].get() + (place & 0xFFFFFFFFU), qsizetype(length & ~kWide),
            (length & kWide) != 0};
}

QString PackedRows::Texts::at(int id) const
{
    if (id < m_decoded.size())
        return m_decoded.at(id);
    const std::uint64_t place = m_place[std::size_t(id)];
    const char *const bytes = m_blocks[std::size_t(place >> 32)].get() + (place & 0xFFFFFFFFU);
    const std::uint32_t length = m_length[std::size_t(id)];
    if (length == 0)
        return QStringLiteral("");
    if (length & kWide) {
        QString text(qsizetype(length & ~kWide), Qt::Uninitialized);
        std::memcpy(text.data(), bytes, std::size_t(text.size()) * sizeof(char16_t));
        return text;
    }
    return QString::fromLatin1(bytes, qsizetype(length));
}

// Slots are refilled from the kept hashes alone; the texts are known to differ, so none is
// compared.
void PackedRows::Texts::grow()
{
    std::vector<int> table(m_table.size() * 2, -1);
    const std::size_t mask = table.size() - 1;
    for (std::size_t id = 0; id < m_hash.size(); ++id) {
        std::size_t at = m_hash[id] & mask;
        while (table[at] >= 0)
            at = (at + 1) & mask;
        table[at] = int(id);
    }
    m_table.swap(table);
}

// The width depends on the characters alone, so equal texts reach addBytes in the same form and
// get the same number.
int PackedRows::Texts::add(QStringView text)
{
    // One byte a character where Latin-1 has them all.
    const bool wide = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
    if (wide)
        return addBytes(reinterpret_cast<const char *>(text.utf16()), text.size(), true);
    m_narrow.resize(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        m_narrow[std::size_t(i)] = char(text[i].unicode());
    return addBytes(m_narrow.data(), text.size(), false);
}

int PackedRows::Texts::addUtf8(QByteArrayView utf8)
{
    // Plain ASCII, as a shop's texts mostly are, is its own Latin-1.
    const char *const bytes = utf8.data();
    const qsizetype size = utf8.size();
    // ORs all bytes together, eight at a time and then the rest singly: 11 bytes make one word and
    // three single steps. One top bit left set means that some byte is not ASCII.
    std::uint64_t high = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        high |= word;
    }
    for (; i < size; ++i)
        high |= static_cast<unsigned char>(bytes[i]);
    if ((high & 0x8080808080808080ULL) == 0)
        return addBytes(bytes, size, false);
    return add(QString::fromUtf8(utf8));
}

// Probes from the hash's slot to the first empty one, where a new text is then entered. The table
// is never more than half full, so the search ends.
int PackedRows::Texts::addBytes(const char *bytes, qsizetype characters, bool wide)
{
    const qsizetype size = wide ? characters * qsizetype(sizeof(char16_t)) : characters;
    const auto hash = std::uint32_t(qHash(QByteArrayView(bytes, size), 0));
    const std::size_t mask = m_table.size() - 1;
    std::size_t at = hash & mask;
    for (; m_table[at] >= 0; at = (at + 1) & mask) {
        const int id = m_table[at];
        if (m_hash[std::size_t(id)] != hash)
            continue;
        const TextBytes known = this->bytes(id);
        // The width counts as well: the same two bytes can be two narrow characters or a single
        // wide one.
        if (known.wide == wide && known.size == characters && std::memcmp(known.bytes, bytes, std::size_t(size)) == 0)
            return id;
    }
    // Two bytes a character start on an even byte.
    qsizetype offset = (m_blockUsed + 1) & ~qsizetype(1);
    // The rest of the old block stays unused. A text longer than kTextBlock gets a block of just
    // its size.
    if (m_blocks.empty() || offset + size > m_blockSize) {
        m_blockSize = std::max(kTextBlock, size);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(std::size_t(m_blockSize)));
        offset = 0;
    }
    if (size > 0)
        std::memcpy(m_blocks.back().get() + offset, bytes, std::size_t(size));
    m_blockUsed = offset + size;
    // size() counts m_place, so the number is taken before the text is entered there.
    const int id = this->size();
    m_place.push_back((std::uint64_t(m_blocks.size() - 1) << 32) | std::uint64_t(offset));
    m_length.push_back(std::uint32_t(characters) | (wide ? kWide : 0U));
    m_hash.push_back(hash);
    m_table[at] = id;
    // Place and length must be entered by now: at() does not find this number in m_decoded yet and
    // decodes it from the block. Numbers come in sequence, so each string lands at its own index.
    if (id < kDecodedTexts)
        m_decoded.append(this->at(id));
    // The 33rd text doubles the first table of 64 slots to 128.
    if (std::size_t(this->size()) * 2 > m_table.size())
        grow();
    return id;
}

PackedRows::PackedRows(int fields)
    : m_fields(fields), m_texts(std::size_t(fields))
{
}

void PackedRows::writeValue(std::string &out, int field, const QVariant &value)
{
    const int type = value.metaType().id();
    // Tested before the type, so that a null of any type keeps its type's id and no payload is
    // made up for it.
    if (value.isNull()) {
        out.push_back(char(kNull));
        putVarint(out, quint64(type));
        return;
    }
    switch (type) {
    case QMetaType::LongLong:
        out.push_back(char(kWhole));
        putVarint(out, zigzag(value.toLongLong()));
        return;
    // 12.0 takes two bytes with its tag instead of nine. NaN fails the comparison with its own
    // trunc and infinity the size limit, so both are written as raw bytes.
    case QMetaType::Double: {
        const double d = value.toDouble();
        // -0 keeps its sign: it is written as it is.
        if (std::trunc(d) == d && std::abs(d) < kExactWhole && !(d == 0 && std::signbit(d))) {
            out.push_back(char(kWholeDouble));
            putVarint(out, zigzag(qint64(d)));
        } else {
            out.push_back(char(kDouble));
            char bytes[sizeof d];
            std::memcpy(bytes, &d, sizeof d);
            out.append(bytes, sizeof d);
        }
        return;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        out.push_back(char(kText));
        putVarint(out, quint64(m_texts[std::size_t(field)].add(text)));
        return;
    }
    default:
        break;
    }
    // The byte count goes first so that nextTextIds can pass over the value without decoding it.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    out.push_back(char(kOther));
    putVarint(out, quint64(bytes.size()));
    out.append(bytes.constData(), std::size_t(bytes.size()));
}

void PackedRows::append(const QVariantList &values)
{
    m_scratch.clear();
    for (int i = 0; i < m_fields; ++i)
        writeValue(m_scratch, i, values.at(i));
    store(m_scratch);
}

void PackedRows::append(const Row &row)
{
    m_scratch.clear();
    for (int i = 0; i < m_fields; ++i) {
        // The number must come from this same field's list; in another field it names another
        // text.
        if (const int text = row.textIds[std::size_t(i)]; text >= 0) {
            m_scratch.push_back(char(kText));
            putVarint(m_scratch, quint64(text));
        } else {
            writeValue(m_scratch, i, row.values.at(i));
        }
    }
    store(m_scratch);
}

void PackedRows::store(const std::string &row)
{
    // Measured against the capacity, so a chunk is not reallocated as it fills. A row larger than
    // kChunkBytes gets a chunk reserved to its size.
    if (m_chunks.empty() || m_chunks.back().size() + row.size() > m_chunks.back().capacity()) {
        m_chunks.emplace_back();
        m_chunks.back().reserve(std::max(kChunkBytes, row.size()));
    }
    m_chunks.back().append(row);
    ++m_rows;
}

// Holds a reference only: the PackedRows must outlive its reader.
PackedRows::Reader::Reader(const PackedRows &rows)
    : m_rows(rows)
{
}

bool PackedRows::Reader::nextRow()
{
    if (m_read >= m_rows.m_rows)
        return false;
    // Tested only between rows, which is enough as no row spans two chunks. The row count above
    // has already shown that another row follows.
    if (m_at >= m_rows.m_chunks[m_chunk].size()) {
        ++m_chunk;
        m_at = 0;
    }
    ++m_read;
    return true;
}

// Advances the same position as next(), so calls to the two may be mixed, each taking one row.
bool PackedRows::Reader::nextTextIds(std::vector<int> &textIds)
{
    if (!nextRow())
        return false;
    const std::string &in = m_rows.m_chunks[m_chunk];
    const int fields = m_rows.m_fields;
    textIds.assign(std::size_t(fields), -1);
    for (int i = 0; i < fields; ++i) {
        const auto tag = static_cast<unsigned char>(in[m_at++]);
        switch (tag) {
        case kDouble:
            m_at += sizeof(double);
            break;
        case kText:
            textIds[std::size_t(i)] = int(getVarint(in, m_at));
            break;
        case kOther:
            // The right side is evaluated first: m_at already stands past the count when the count
            // is added to it.
            m_at += std::size_t(getVarint(in, m_at));
            break;
        default:
            getVarint(in, m_at);
            break;
        }
    }
    return true;
}

bool PackedRows::Reader::next(Row &row)
{
    if (!nextRow())
        return false;
    const std::string &in = m_rows.m_chunks[m_chunk];
    const int fields = m_rows.m_fields;
    // Only values is measured, so a row passed in with the right number of values must have as
    // many textIds.
    if (row.values.size() != fields) {
        row.values = QVariantList(fields);
        row.textIds.assign(std::size_t(fields), -1);
    }
    for (int i = 0; i < fields; ++i) {
        const auto tag = static_cast<unsigned char>(in[m_at++]);
        int textId = -1;
        QVariant &value = row.values[i];
        switch (tag) {
        case kNull:
            value = QVariant(QMetaType(int(getVarint(in, m_at))));
            break;
        case kWhole:
            value = QVariant(qlonglong(unzigzag(getVarint(in, m_at))));
            break;
        case kWholeDouble:
            value = QVariant(double(unzigzag(getVarint(in, m_at))));
            break;
        case kDouble: {
            double d = 0;
            // Copied out because a double may start at any byte of the chunk, aligned or not.
            std::memcpy(&d, in.data() + m_at, sizeof d);
            m_at += sizeof d;
            value = QVariant(d);
            break;
        }
        case kText:
            textId = int(getVarint(in, m_at));
            value = QVariant(m_rows.m_texts[std::size_t(i)].at(textId));
            break;
        default: {
            const auto size = qsizetype(getVarint(in, m_at));
            // The stream reads the chunk's bytes in place, without a copy.
            QDataStream stream(QByteArray::fromRawData(in.data() + m_at, size));
            stream >> value;
            m_at += std::size_t(size);
            break;
        }
        }
        // Written for every field, so no number of the row read before is left behind.
        row.textIds[std::size_t(i)] = textId;
    }
    return true;
}

} // namespace ulvo::reports
