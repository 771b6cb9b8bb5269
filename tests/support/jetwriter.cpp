#include "tests/support/jetwriter.h"

#include "platform/cp1252.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace ulvo::test {

namespace {

using scambo::maintenance::JetType;

constexpr int kPage = 2048;
constexpr int kDataHeader = 10;   // type, 1, free space, owner, row count
constexpr int kTdefHeader = 43;   // page header and the table's block
constexpr int kColumnEntry = 18;
constexpr int kMapRow = 128;      // map type, first page, then one bit per page
constexpr int kMapPages = (kMapRow - 5) * 8;
constexpr int kCatalogPage = 2;   // where readers look for MSysObjects
constexpr int kFirstTablePage = 3;

[[noreturn]] void fail(const QString &why)
{
    throw std::runtime_error(why.toStdString());
}

void put16(QByteArray &bytes, int at, quint32 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

void put32(QByteArray &bytes, int at, quint32 value)
{
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

QByteArray littleEndian(quint64 value, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray text(const QString &value, int size, const QString &where)
{
    if (!platform::Cp1252::firstUnencodable(value).isEmpty())
        fail(where + QStringLiteral(": no Windows-1252 byte for ") + platform::Cp1252::firstUnencodable(value));
    const QByteArray bytes = platform::Cp1252::encode(value);
    if (bytes.size() > size)
        fail(where + QStringLiteral(": longer than %1 bytes").arg(size));
    return bytes;
}

int fixedSize(JetType type)
{
    switch (type) {
    case JetType::Byte: return 1;
    case JetType::Int: return 2;
    case JetType::LongInt: return 4;
    case JetType::Money:
    case JetType::Double:
    case JetType::DateTime: return 8;
    default: return 0; // Yes/No lives in the null mask, texts in the variable part
    }
}

bool isVariable(JetType type)
{
    return type == JetType::Text || type == JetType::Memo || type == JetType::Ole;
}

// A long value kept in the row: its length, the flag "here", no page.
QByteArray inlineLongValue(const QByteArray &bytes)
{
    QByteArray value = littleEndian(quint64(bytes.size()), 3);
    value += char(0x80);
    value += QByteArray(8, '\0');
    return value + bytes;
}

double jetDate(const QVariant &value, const QString &where)
{
    QDateTime moment;
    if (value.typeId() == QMetaType::QDate)
        moment = QDateTime(value.toDate(), QTime(0, 0));
    else if (value.typeId() == QMetaType::QDateTime)
        moment = value.toDateTime();
    else {
        const QString written = value.toString();
        moment = QDateTime::fromString(written, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!moment.isValid())
            moment = QDateTime(QDate::fromString(written, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    }
    if (!moment.isValid())
        fail(where + QStringLiteral(": not a date"));
    return double(QDate(1899, 12, 30).daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

qint64 whole(const QVariant &value, qint64 low, qint64 high, const QString &where)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok || number < low || number > high)
        fail(where + QStringLiteral(": not a whole number from %1 to %2").arg(low).arg(high));
    return number;
}

double real(const QVariant &value, const QString &where)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        fail(where + QStringLiteral(": not a number"));
    return number;
}

// The stored bytes of a value that is not Null (Yes/No has none).
QByteArray encodeValue(const JetWriterColumn &column, const QVariant &value, const QString &where)
{
    switch (column.type) {
    case JetType::Byte: return littleEndian(quint64(whole(value, 0, 255, where)), 1);
    case JetType::Int: return littleEndian(quint64(whole(value, -32768, 32767, where)), 2);
    case JetType::LongInt:
        return littleEndian(quint64(whole(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), where)), 4);
    case JetType::Money: return littleEndian(quint64(std::llround(real(value, where) * 10000.0)), 8);
    case JetType::Double: return littleEndian(std::bit_cast<quint64>(real(value, where)), 8);
    case JetType::DateTime: return littleEndian(std::bit_cast<quint64>(jetDate(value, where)), 8);
    case JetType::Text: return text(value.toString(), column.size, where);
    case JetType::Memo: return inlineLongValue(text(value.toString(), kPage, where));
    case JetType::Ole: return inlineLongValue(value.toByteArray());
    default: fail(where + QStringLiteral(": column type %1 is not written").arg(int(column.type)));
    }
}

// Where each column sits in a row: fixed columns at their offset after the
// column count, variable ones by their number in the offset table.
struct Layout
{
    std::vector<int> offset; // fixed: offset in the fixed part; variable: its number
    int fixedBytes = 0;
    int variableColumns = 0;

    explicit Layout(const JetWriterTable &table)
    {
        for (const JetWriterColumn &column : table.columns) {
            if (isVariable(column.type)) {
                offset.push_back(variableColumns++);
            } else {
                offset.push_back(fixedBytes);
                fixedBytes += fixedSize(column.type);
            }
        }
    }
};

// One row: column count, fixed part, variable values, then from the end the
// null mask, the number of variable columns and their offsets (last first,
// the end of the data before them).
QByteArray encodeRow(const JetWriterTable &table, const Layout &layout, const QVariantList &values, int number)
{
    const int count = int(table.columns.size());
    if (count > 255)
        fail(table.name + QStringLiteral(": more than 255 columns"));
    QByteArray fixed(layout.fixedBytes, '\0');
    QByteArray variable;
    std::vector<int> starts;
    QByteArray nullMask((count + 7) / 8, '\0');
    const int variableBase = 1 + layout.fixedBytes;
    for (int i = 0; i < count; ++i) {
        const JetWriterColumn &column = table.columns[std::size_t(i)];
        const QVariant value = values.value(i);
        const QString where = QStringLiteral("%1 row %2 %3").arg(table.name).arg(number).arg(column.name);
        const auto present = [&] { nullMask[i / 8] = char(nullMask[i / 8] | (1 << (i % 8))); };
        if (column.type == JetType::Bool) {
            if (!value.isNull() && value.toLongLong() != 0)
                present();
            continue;
        }
        if (isVariable(column.type))
            starts.push_back(variableBase + int(variable.size()));
        if (value.isNull())
            continue;
        present();
        const QByteArray bytes = encodeValue(column, value, where);
        if (isVariable(column.type))
            variable += bytes;
        else
            fixed.replace(layout.offset[std::size_t(i)], bytes.size(), bytes);
    }
    QByteArray row(1, char(count));
    row += fixed;
    if (layout.variableColumns > 0) {
        row += variable;
        const int end = int(row.size());
        // Offsets are one byte each. A row of more than 256 bytes has a jump
        // table, an entry for each 256 bytes it spans (its size counting the
        // table itself): the number of the first offset at or past that
        // many bytes, the end of the data counting as the last offset,
        // 0xFF where there is none.
        std::vector<int> offsets = starts;
        offsets.push_back(end);
        const int tail = layout.variableColumns + 2 + int(nullMask.size());
        int jumps = 0;
        while ((end + tail + jumps - 1) / 256 > jumps)
            ++jumps;
        row += char(end & 0xFF);
        for (auto it = starts.rbegin(); it != starts.rend(); ++it)
            row += char(*it & 0xFF);
        // The first span's entry sits next to the count of columns.
        for (int span = jumps; span >= 1; --span) {
            const auto first = std::find_if(offsets.begin(), offsets.end(), [&](int at) { return at >= 256 * span; });
            row += char(first == offsets.end() ? 0xFF : int(first - offsets.begin()));
        }
        row += char(layout.variableColumns);
    }
    row += nullMask;
    if (row.size() > kPage - kDataHeader - 2)
        fail(QStringLiteral("%1 row %2: larger than a page").arg(table.name).arg(number));
    return row;
}

struct DataPage
{
    quint32 owner = 0; // the table's definition page
    std::vector<QByteArray> rows;
    int used = kDataHeader;

    bool fits(const QByteArray &row) const { return used + 2 + row.size() <= kPage; }
    int add(const QByteArray &row)
    {
        rows.push_back(row);
        used += 2 + int(row.size());
        return int(rows.size()) - 1;
    }
    QByteArray bytes() const
    {
        QByteArray page(kPage, '\0');
        page[0] = 0x01;
        page[1] = 0x01;
        put32(page, 4, owner);
        put16(page, 8, quint32(rows.size()));
        // Rows fill the page from its end; the first row is the last bytes.
        int end = kPage;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            end -= int(rows[i].size());
            page.replace(end, rows[i].size(), rows[i]);
            put16(page, kDataHeader + 2 * int(i), quint32(end));
        }
        put16(page, 2, quint32(kPage - used));
        return page;
    }
};

// Rows packed into data pages in order, a new page when one is full.
class DataPages
{
public:
    explicit DataPages(int firstPage)
        : m_first(firstPage)
    {
    }
    // The data pointer (page and row) of the row added.
    quint32 add(quint32 owner, const QByteArray &row)
    {
        if (m_pages.empty() || m_pages.back().owner != owner || !m_pages.back().fits(row))
            m_pages.push_back(DataPage{owner, {}, kDataHeader});
        const int index = m_pages.back().add(row);
        return quint32(pageNumber(m_pages.size() - 1)) << 8 | quint32(index);
    }
    int pageNumber(std::size_t index) const { return m_first + int(index); }
    int next() const { return pageNumber(m_pages.size()); }
    std::vector<int> pagesOf(quint32 owner) const
    {
        std::vector<int> numbers;
        for (std::size_t i = 0; i < m_pages.size(); ++i)
            if (m_pages[i].owner == owner)
                numbers.push_back(pageNumber(i));
        return numbers;
    }
    void writeTo(std::vector<QByteArray> &file) const
    {
        for (std::size_t i = 0; i < m_pages.size(); ++i)
            file[std::size_t(pageNumber(i))] = m_pages[i].bytes();
    }

private:
    int m_first;
    std::vector<DataPage> m_pages;
};

// A page usage map kept in the row itself: first page 0, a bit per page.
QByteArray usageMap(const std::vector<int> &pages)
{
    QByteArray map(kMapRow, '\0');
    for (const int page : pages) {
        if (page >= kMapPages)
            fail(QStringLiteral("more than %1 pages").arg(kMapPages));
        map[5 + page / 8] = char(map[5 + page / 8] | (1 << (page % 8)));
    }
    return map;
}

QByteArray tableDefinition(const JetWriterTable &table, bool system, int rows, quint32 usedMap, quint32 freeMap)
{
    const Layout layout(table);
    QByteArray page(kPage, '\0');
    page[0] = 0x02;
    page[1] = 0x01;
    page[2] = 'V';
    page[3] = 'C';
    const int count = int(table.columns.size());
    put32(page, 12, quint32(rows));
    page[20] = char(system ? 0x53 : 0x4E);
    put16(page, 21, quint32(count));
    put16(page, 23, quint32(layout.variableColumns));
    put16(page, 25, quint32(count));
    put32(page, 35, usedMap);
    put32(page, 39, freeMap);
    int at = kTdefHeader;
    for (int i = 0; i < count; ++i, at += kColumnEntry) {
        const JetWriterColumn &column = table.columns[std::size_t(i)];
        const bool variable = isVariable(column.type);
        page[at] = char(column.type);
        put16(page, at + 1, quint32(i));
        put16(page, at + 3, quint32(variable ? layout.offset[std::size_t(i)] : 0));
        put16(page, at + 5, quint32(i));
        put16(page, at + 7, 0x409);                  // general sort order
        put16(page, at + 9, column.type == JetType::Text || column.type == JetType::Memo ? 1252 : 0); // code page
        page[at + 13] = char((variable ? 0x00 : 0x01) | 0x02); // fixed, may be null
        put16(page, at + 14, quint32(variable ? 0 : layout.offset[std::size_t(i)]));
        const int size = column.type == JetType::Text ? column.size : column.type == JetType::Bool ? 1 : fixedSize(column.type);
        put16(page, at + 16, quint32(size)); // long values: 0
    }
    QByteArray names;
    for (const JetWriterColumn &column : table.columns) {
        const QByteArray name = text(column.name, 64, table.name + QStringLiteral(" column name"));
        names += char(name.size());
        names += name;
    }
    // No index; the list of long-value columns is closed at once.
    names += QByteArray("\xFF\xFF", 2);
    if (at + names.size() > kPage)
        fail(table.name + QStringLiteral(": the definition does not fit one page"));
    page.replace(at, names.size(), names);
    put32(page, 8, quint32(at + names.size() - 8));
    return page;
}

// RC4, with which the header page hides its settings from casual reading.
QByteArray rc4(const QByteArray &key, QByteArray data)
{
    std::array<quint8, 256> state{};
    for (int i = 0; i < 256; ++i)
        state[std::size_t(i)] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[std::size_t(i)] + quint8(key[i % key.size()])) & 0xFF;
        std::swap(state[std::size_t(i)], state[std::size_t(j)]);
    }
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + state[std::size_t(i)]) & 0xFF;
        std::swap(state[std::size_t(i)], state[std::size_t(j)]);
        data[n] = char(quint8(data[n]) ^ state[std::size_t((state[std::size_t(i)] + state[std::size_t(j)]) & 0xFF)]);
    }
    return data;
}

QByteArray headerPage()
{
    QByteArray page(kPage, '\0');
    page.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
    put32(page, 0x14, 0); // Jet 3
    // From 0x18, 126 bytes under the format's fixed key: sort order, code
    // page, no database key (pages are not encoded), no password.
    QByteArray settings(126, '\0');
    put16(settings, 0x3A - 0x18, 0x409);
    put16(settings, 0x3C - 0x18, 1252);
    page.replace(0x18, settings.size(), rc4(QByteArray("\xC7\xDA\x39\x6B", 4), settings));
    return page;
}

JetWriterTable catalogTable()
{
    using enum JetType;
    return JetWriterTable{QStringLiteral("MSysObjects"),
                          {{QStringLiteral("Id"), LongInt},
                           {QStringLiteral("ParentId"), LongInt},
                           {QStringLiteral("Name"), Text, 128},
                           {QStringLiteral("Type"), Int},
                           {QStringLiteral("DateCreate"), DateTime},
                           {QStringLiteral("DateUpdate"), DateTime},
                           {QStringLiteral("Flags"), LongInt},
                           {QStringLiteral("LvProp"), Ole}},
                          {}};
}

} // namespace

QByteArray Jet3File(const std::vector<JetWriterTable> &tables)
{
    constexpr int kTableObject = 1;
    constexpr qint32 kSystemObject = std::numeric_limits<qint32>::min(); // flag 0x80000000
    const QString created = QStringLiteral("2001-03-05 09:00:00");

    // The catalog lists itself and every table by its definition page.
    std::vector<JetWriterTable> all{catalogTable()};
    all.front().rows.push_back({kCatalogPage, 0, all.front().name, kTableObject, created, created, kSystemObject});
    for (std::size_t i = 0; i < tables.size(); ++i) {
        all.push_back(tables[i]);
        all.front().rows.push_back(
            {kFirstTablePage + int(i), 0, tables[i].name, kTableObject, created, created, 0});
    }
    const auto definitionPage = [](std::size_t index) {
        return quint32(index == 0 ? kCatalogPage : kFirstTablePage + int(index) - 1);
    };

    DataPages data(kFirstTablePage + int(tables.size()));
    for (std::size_t t = 0; t < all.size(); ++t) {
        const Layout layout(all[t]);
        int number = 0;
        for (const QVariantList &row : all[t].rows)
            data.add(definitionPage(t), encodeRow(all[t], layout, row, ++number));
    }
    // Each table's two maps (its pages; its pages with free space, none).
    DataPages maps(data.next());
    std::vector<std::pair<quint32, quint32>> mapOf;
    for (std::size_t t = 0; t < all.size(); ++t) {
        const quint32 used = maps.add(0, usageMap(data.pagesOf(definitionPage(t))));
        mapOf.emplace_back(used, maps.add(0, usageMap({})));
    }
    const int pageCount = maps.next();
    if (pageCount > kMapPages)
        fail(QStringLiteral("more than %1 pages").arg(kMapPages));

    std::vector<QByteArray> file(static_cast<std::size_t>(pageCount));
    file[0] = headerPage();
    std::vector<int> every(static_cast<std::size_t>(pageCount));
    for (int i = 0; i < pageCount; ++i)
        every[std::size_t(i)] = i;
    DataPage global{0, {}, kDataHeader};
    global.add(usageMap(every));
    file[1] = global.bytes();
    for (std::size_t t = 0; t < all.size(); ++t)
        file[definitionPage(t)] = tableDefinition(all[t], t == 0, int(all[t].rows.size()), mapOf[t].first, mapOf[t].second);
    data.writeTo(file);
    maps.writeTo(file);

    QByteArray bytes;
    bytes.reserve(pageCount * kPage);
    for (const QByteArray &page : file)
        bytes += page;
    return bytes;
}

void WriteJet3File(const QString &path, const std::vector<JetWriterTable> &tables)
{
    const QByteArray bytes = Jet3File(tables);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        fail(path + QStringLiteral(": ") + file.errorString());
}

} // namespace ulvo::test
