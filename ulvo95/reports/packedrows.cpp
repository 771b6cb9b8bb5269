#include "ulvo95/reports/packedrows.h"

#include <QDataStream>
#include <QIODevice>

#include <cmath>
#include <cstring>

namespace ulvo::reports {

namespace {

enum Tag : unsigned char { kNull = 0, kWhole = 1, kWholeDouble = 2, kDouble = 3, kText = 4, kOther = 5 };

// A chunk holds whole rows; a new one starts when the next row does not fit.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
// Doubles up to this size are whole numbers exactly.
constexpr double kExactWhole = 9007199254740992.0;   // 2^53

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

PackedRows::PackedRows(int fields)
    : m_fields(fields), m_textIds(std::size_t(fields)), m_texts(std::size_t(fields))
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
        QHash<QString, int> &ids = m_textIds[std::size_t(field)];
        auto it = ids.constFind(text);
        if (it == ids.cend()) {
            it = ids.insert(text, int(m_texts[std::size_t(field)].size()));
            m_texts[std::size_t(field)].append(text);
        }
        out.push_back(char(kText));
        putVarint(out, quint64(*it));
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
