#include "ulvo95/reports/packedrows.h"

#include <QDataStream>
#include <QHashFunctions>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ulvo::reports {

namespace {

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
constexpr std::uint32_t kWide = 0x80000000U;

void putVarint(std::string &out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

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

quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 v)
{
    return qint64(v >> 1) ^ -qint64(v & 1);
}

} // namespace

PackedRows::Texts::Texts()
    : m_table(64, -1)
{
}

bool PackedRows::Texts::same(int id, QStringView text) const
{
    const std::uint64_t place = m_place[std::size_t(id)];
    const char *const bytes = m_blocks[std::size_t(place >> 32)].get() + (place & 0xFFFFFFFFU);
    const std::uint32_t length = m_length[std::size_t(id)];
    if (qsizetype(length & ~kWide) != text.size())
        return false;
    if (length & kWide)
        return std::memcmp(bytes, text.utf16(), std::size_t(text.size()) * sizeof(char16_t)) == 0;
    return QLatin1String(bytes, text.size()) == text;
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

int PackedRows::Texts::add(QStringView text)
{
    const auto hash = std::uint32_t(qHash(text, 0));
    const std::size_t mask = m_table.size() - 1;
    std::size_t at = hash & mask;
    for (; m_table[at] >= 0; at = (at + 1) & mask) {
        const int id = m_table[at];
        if (m_hash[std::size_t(id)] == hash && same(id, text))
            return id;
    }
    // A new text: one byte a character where Latin-1 has them all.
    const bool wide = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
    const qsizetype bytes = wide ? text.size() * qsizetype(sizeof(char16_t)) : text.size();
    // Two bytes a character start on an even byte.
    qsizetype offset = (m_blockUsed + 1) & ~qsizetype(1);
    if (m_blocks.empty() || offset + bytes > m_blockSize) {
        m_blockSize = std::max(kTextBlock, bytes);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(std::size_t(m_blockSize)));
        offset = 0;
    }
    char *const out = m_blocks.back().get() + offset;
    if (wide)
        std::memcpy(out, text.utf16(), std::size_t(bytes));
    else
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = char(text[i].unicode());
    m_blockUsed = offset + bytes;
    const int id = size();
    m_place.push_back((std::uint64_t(m_blocks.size() - 1) << 32) | std::uint64_t(offset));
    m_length.push_back(std::uint32_t(text.size()) | (wide ? kWide : 0U));
    m_hash.push_back(hash);
    m_table[at] = id;
    if (id < kDecodedTexts)
        m_decoded.append(text.toString());
    if (std::size_t(size()) * 2 > m_table.size())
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
    if (m_chunks.empty() || m_chunks.back().size() + m_scratch.size() > m_chunks.back().capacity()) {
        m_chunks.emplace_back();
        m_chunks.back().reserve(std::max(kChunkBytes, m_scratch.size()));
    }
    m_chunks.back().append(m_scratch);
    ++m_rows;
}

PackedRows::Reader::Reader(const PackedRows &rows)
    : m_rows(rows)
{
}

bool PackedRows::Reader::nextRow()
{
    if (m_read >= m_rows.m_rows)
        return false;
    if (m_at >= m_rows.m_chunks[m_chunk].size()) {
        ++m_chunk;
        m_at = 0;
    }
    ++m_read;
    return true;
}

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
            QDataStream stream(QByteArray::fromRawData(in.data() + m_at, size));
            stream >> value;
            m_at += std::size_t(size);
            break;
        }
        }
        row.textIds[std::size_t(i)] = textId;
    }
    return true;
}

} // namespace ulvo::reports
