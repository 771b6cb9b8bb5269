/*
 * Sorts the pages of a damaged database file by what their bytes say and groups the table pages
 * that no known tree reaches. Read settles the page size, has each page checked and summed up in
 * memory, then follows the free list. OrphanTrees works on those summaries alone, without going
 * back to the file. A page that fails a check keeps kind 0 and no children, so nothing doubtful
 * enters a tree.
 */
#include "scambo/maintenance/pagescan.h"

#include <QFile>

#include <algorithm>

namespace ulvo::scambo::maintenance {

namespace {

constexpr std::uint8_t kTableLeaf = 13;
constexpr std::uint8_t kTableInner = 5;
constexpr std::uint8_t kIndexLeaf = 10;
constexpr std::uint8_t kIndexInner = 2;

// The sizes a page may have, and the bytes read to tell which one a file
// whose header is lost has.
constexpr int kSizes[] = {512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};
constexpr qint64 kSample = qint64(8) << 20;

// Reads size bytes, most significant first: 01 02 gives 258. A size above 4 would push the first
// bytes out of the result.
quint32 big(const unsigned char *p, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

// A varint at p, no further than end; false when it runs past it.
bool varint(const unsigned char *&p, const unsigned char *end, quint64 &value)
{
    // Seven bits come from each byte while its top bit is set, and the ninth byte gives all eight,
    // which makes 64 bits at most. 81 00 reads as 1 * 128 + 0 = 128.
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end)
            return false;
        const unsigned char byte = *p++;
        if (i == 8) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0)
            return true;
    }
    return true;
}

// The size of a value of serial type and its kind; false for the two
// types no record holds.
bool serial(quint64 type, quint64 &size, std::uint8_t &kind)
{
    // Bytes taken by types 0 to 9. Types 8 and 9 stand for the integers 0 and 1 themselves, so
    // they take none.
    static const int sizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type == 10 || type == 11)
        return false;
    if (type < 10) {
        size = quint64(sizes[type]);
        kind = type == 0 ? ValueKind::Null : type == 7 ? ValueKind::Real : ValueKind::Integer;
        return true;
    }
    // The division drops the odd type's extra one, so the same formula serves texts and blobs:
    // type 23 is a text of (23 - 12) / 2 = 5 bytes, type 22 a blob of 5.
    size = (type - 12) / 2;
    kind = type % 2 == 0 ? ValueKind::Blob : ValueKind::Text;
    return true;
}

// The bytes of a record's payload kept on its own page.
quint64 localPayload(quint64 payload, int usable)
{
    // SQLite's rule for a table's leaf. With 4096 usable bytes, up to 4061 stay on the page. A
    // payload of 5000 keeps 489 + (5000 - 489) % 4092 = 908 bytes, and the other 4092 fill exactly
    // one overflow page.
    const quint64 most = quint64(usable - 35);
    if (payload <= most)
        return payload;
    const quint64 least = quint64((usable - 12) * 32 / 255 - 23);
    const quint64 kept = least + (payload - least) % quint64(usable - 4);
    return kept <= most ? kept : least;
}

// What a page's header says, checked against the page: its kind, its cells
// and where they stand; false when the bytes are no b-tree page.
struct Layout
{
    std::uint8_t kind = 0;
    int cells = 0;
    int header = 0;  // where the header begins: 100 on page 1
};

bool layoutOf(const unsigned char *bytes, int usable, bool first, Layout &layout)
{
    // On page 1 the file's own header takes the first 100 bytes. Only the page header moves: the
    // cell offsets still count from the start of the page.
    const int at = first ? 100 : 0;
    const std::uint8_t kind = bytes[at];
    if (kind != kTableLeaf && kind != kTableInner && kind != kIndexLeaf && kind != kIndexInner)
        return false;
    const bool inner = kind == kTableInner || kind == kIndexInner;
    const int size = inner ? 12 : 8;
    const int cells = int(big(bytes + at + 3, 2));
    int content = int(big(bytes + at + 5, 2));
    if (content == 0)
        content = 65536;
    const int pointers = at + size + 2 * cells;
    // The pointer array must end before the cells' content begins, and SQLite allows at most 60
    // fragmented bytes on a page. A page without cells is not held to the content offset.
    if (pointers > usable || (cells > 0 && (content < pointers || content > usable)) || bytes[at + 7] > 60)
        return false;
    for (int i = 0; i < cells; ++i) {
        const int cell = int(big(bytes + at + size + 2 * i, 2));
        // At least four bytes must remain from the cell's start (at 4096, the last start allowed
        // is 4092), so readPage can take an inner cell's child number without leaving the page.
        if (cell < pointers || cell >= usable - 3)
            return false;
    }
    layout = {kind, cells, at};
    return true;
}

} // namespace

std::optional<PageScan> PageScan::Read(const QString &path, int pageSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (pageSize == 0) {
        // The size under which most of the file's first pages read as pages.
        const QByteArray sample = file.read(kSample);
        // Each size is tried from its second page on, as the first may be the damaged one. In a
        // file of 4096-byte pages, a try at 8192 lands on every second page only and so finds
        // fewer. On a tie the smaller size, tried first, stays.
        qint64 best = 0;
        for (int size : kSizes) {
            qint64 found = 0;
            for (qint64 at = size; at + size <= sample.size(); at += size) {
                Layout layout;
                found += layoutOf(reinterpret_cast<const unsigned char *>(sample.constData()) + at, size, false, layout) ? 1 : 0;
            }
            if (found > best) {
                best = found;
                pageSize = size;
            }
        }
        if (pageSize == 0)
            return std::nullopt;
    }
    PageScan scan;
    scan.m_pageSize = pageSize;
    if (!file.seek(0))
        return std::nullopt;
    // Bytes after the last whole page are left out.
    const qint64 pages = file.size() / pageSize;
    scan.m_pages.resize(std::size_t(pages));
    constexpr qint64 kBlock = 1 << 20;
    const qint64 perBlock = std::max<qint64>(1, kBlock / pageSize);
    for (qint64 number = 1; number <= pages;) {
        const QByteArray block = file.read(perBlock * pageSize);
        // A read that gives less than a page ends the scan; the pages not reached keep kind 0.
        if (block.size() < pageSize)
            break;
        for (qint64 i = 0; i + pageSize <= block.size(); i += pageSize, ++number)
            scan.readPage(number, reinterpret_cast<const unsigned char *>(block.constData()) + i);
    }
    if (scan.m_tablePages == 0)
        return std::nullopt;
    // This must come after the page loop: page 1 gives the first trunk there, and readPage
    // replaces the whole entry of a leaf it accepts, free flag included.
    scan.readFreeList(path);
    return scan;
}

// Fills the page's entry only once its checks have passed. Any early return leaves it as no page
// of a tree.
void PageScan::readPage(qint64 number, const unsigned char *bytes)
{
    Page &page = m_pages[std::size_t(number - 1)];
    // Taken before the layout is checked, so the free list can be followed even when page 1 holds
    // no readable tree page.
    if (number == 1 && QByteArray(reinterpret_cast<const char *>(bytes), 16) == QByteArray("SQLite format 3\0", 16))
        m_firstTrunk = big(bytes + 32, 4);
    Layout layout;
    if (!layoutOf(bytes, m_pageSize, number == 1, layout))
        return;
    const int at = layout.header;
    if (layout.kind == kTableInner || layout.kind == kIndexInner) {
        std::vector<std::uint32_t> children;
        for (int i = 0; i < layout.cells; ++i) {
            const int cell = int(big(bytes + at + 12 + 2 * i, 2));
            children.push_back(big(bytes + cell, 4));
        }
        children.push_back(big(bytes + at + 8, 4));
        for (std::uint32_t child : children) {
            // A child that is no page of the file: the page is none.
            if (child < 2 || child > m_pages.size())
                return;
        }
        // OrphanTrees uses child - 1 as an index without a check of its own, so only children
        // checked against the page count may be stored.
        page.children = std::move(children);
        page.kind = layout.kind;
        m_tablePages += layout.kind == kTableInner ? 1 : 0;
        return;
    }
    if (layout.kind == kIndexLeaf) {
        page.kind = layout.kind;
        return;
    }
    // A table's leaf: each record's columns and the kinds of their values,
    // from the record's header, which lies on the page.
    const unsigned char *end = bytes + m_pageSize;
    // Summed up apart, so that one bad record discards the whole leaf rather than leaving half a
    // summary in the entry.
    Page read;
    for (int i = 0; i < layout.cells; ++i) {
        const unsigned char *p = bytes + big(bytes + at + 8 + 2 * i, 2);
        quint64 payload = 0;
        quint64 rowid = 0;
        if (!varint(p, end, payload) || !varint(p, end, rowid))
            return;
        const quint64 local = localPayload(payload, m_pageSize);
        // Only the part kept on this page is needed. The overflow pages are not followed, as the
        // record's header alone gives the columns and their kinds.
        if (p + local > end)
            return;
        const unsigned char *recordEnd = p + local;
        const unsigned char *record = p;
        quint64 headerSize = 0;
        if (!varint(p, recordEnd, headerSize) || headerSize > payload || record + headerSize > recordEnd)
            return;
        const unsigned char *headerEnd = record + headerSize;
        quint64 values = 0;
        int columns = 0;
        std::vector<std::uint8_t> kinds;
        bool schema = false;
        while (p < headerEnd) {
            quint64 type = 0;
            quint64 size = 0;
            std::uint8_t kind = 0;
            if (!varint(p, headerEnd, type) || !serial(type, size, kind))
                return;
            // The first value of a schema's row names the kind of object.
            if (columns == 0 && kind == ValueKind::Text && headerSize + size <= local) {
                // Read only when the value lies whole on this page; otherwise the row does not
                // count as a schema's.
                const QByteArray word(reinterpret_cast<const char *>(headerEnd), int(size));
                schema = word == "table" || word == "index" || word == "view" || word == "trigger";
            }
            values += size;
            kinds.push_back(kind);
            ++columns;
        }
        // The values fill the payload exactly: anything else is no record.
        if (headerSize + values != payload)
            return;
        // The first record sets the minimum, since the 0 it starts from would otherwise win each
        // time.
        read.fewestColumns = read.rows == 0 ? columns : std::min(read.fewestColumns, columns);
        read.mostColumns = std::max(read.mostColumns, columns);
        if (read.kinds.size() < kinds.size())
            read.kinds.resize(kinds.size(), 0);
        for (std::size_t c = 0; c < kinds.size(); ++c)
            read.kinds[c] |= kinds[c];
        // Starts true and falls at the first row that does not fit, so a leaf without rows still
        // says true; collect passes over such leaves.
        read.schemaRows = read.schemaRows && schema && columns == 5;
        ++read.rows;
    }
    read.kind = kTableLeaf;
    page = std::move(read);
    ++m_tablePages;
}

void PageScan::readFreeList(const QString &path)
{
    // No header: the free list is not known.
    if (m_firstTrunk == 0) {
        // A first trunk of 0 means either an empty free list or a header that could not be read.
        // Reading the first bytes again tells them apart: an empty list counts as known.
        QFile file(path);
        m_freeListKnown = file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Trunks already visited, so that a chain leading back to itself ends the walk instead of
    // running on.
    std::set<qint64> seen;
    for (qint64 trunk = m_firstTrunk; trunk != 0;) {
        if (trunk < 2 || trunk > pageCount() || !seen.insert(trunk).second || !file.seek((trunk - 1) * m_pageSize))
            return;
        const QByteArray bytes = file.read(m_pageSize);
        if (bytes.size() != m_pageSize)
            return;
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        const quint32 leaves = big(p + 4, 4);
        // A trunk page spends two 4-byte words on the next trunk and the count, which leaves room
        // for 4096 / 4 - 2 = 1022 leaves.
        if (leaves > quint32(m_pageSize / 4 - 2))
            return;
        m_pages[std::size_t(trunk - 1)].free = true;
        for (quint32 i = 0; i < leaves; ++i) {
            const quint32 leaf = big(p + 8 + 4 * i, 4);
            if (leaf < 2 || leaf > pageCount())
                return;
            m_pages[leaf - 1].free = true;
        }
        trunk = big(p, 4);
    }
    // Set only when the chain ran to its closing 0. After an early return the pages marked so far
    // stay free, but the list is not called known.
    m_freeListKnown = true;
}

// Adds up the rows of the tree under root, using a stack of its own. mark is shared by the calls
// of one search, so a page named by two parents, or by one below it, is counted once; pages in
// seen are passed over.
void PageScan::collect(qint64 root, const std::vector<std::uint8_t> &seen, PageTree &tree,
                       std::vector<std::uint8_t> &mark) const
{
    std::vector<qint64> todo{root};
    while (!todo.empty()) {
        const qint64 number = todo.back();
        todo.pop_back();
        if (number < 1 || number > pageCount() || mark[std::size_t(number - 1)] || seen[std::size_t(number - 1)])
            continue;
        mark[std::size_t(number - 1)] = 1;
        const Page &page = m_pages[std::size_t(number - 1)];
        if (page.kind == kTableInner) {
            for (std::uint32_t child : page.children)
                todo.push_back(child);
        } else if (page.kind == kTableLeaf && page.rows > 0) {
            tree.fewestColumns = tree.rows == 0 ? page.fewestColumns : std::min(tree.fewestColumns, page.fewestColumns);
            tree.mostColumns = std::max(tree.mostColumns, page.mostColumns);
            if (tree.kinds.size() < page.kinds.size())
                tree.kinds.resize(page.kinds.size(), 0);
            for (std::size_t c = 0; c < page.kinds.size(); ++c)
                tree.kinds[c] |= page.kinds[c];
            // The tree's flag starts false, so its first leaf with rows decides it; this and the
            // minimum above must be worked out before rows grows.
            tree.schemaRows = (tree.rows == 0 || tree.schemaRows) && page.schemaRows;
            tree.rows += page.rows;
        }
    }
}

// Follows the known roots first, then takes as a new root each table page left that no other lost
// inner page names. Where a table's inner page cannot be read, its children have no parent left
// and come out as separate trees.
std::vector<PageTree> PageScan::OrphanTrees(const std::set<qint64> &roots) const
{
    const std::size_t count = m_pages.size();
    // Every page the known trees reach, indexes included.
    std::vector<std::uint8_t> reached(count, 0);
    std::vector<qint64> todo(roots.begin(), roots.end());
    while (!todo.empty()) {
        const qint64 number = todo.back();
        todo.pop_back();
        if (number < 1 || number > qint64(count) || reached[std::size_t(number - 1)])
            continue;
        reached[std::size_t(number - 1)] = 1;
        for (std::uint32_t child : m_pages[std::size_t(number - 1)].children)
            todo.push_back(child);
    }
    // The pages some inner page of a table not reached names as its child.
    std::vector<std::uint8_t> child(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (m_pages[i].kind == kTableInner && !reached[i] && !m_pages[i].free) {
            for (std::uint32_t c : m_pages[i].children)
                child[c - 1] = 1;
        }
    }
    std::vector<std::uint8_t> mark(count, 0);
    std::vector<std::uint8_t> seen(count, 0);
    // Page 1, the root of the schema, is kept out even when roots does not name it.
    for (std::size_t i = 0; i < count; ++i)
        seen[i] = reached[i] || m_pages[i].free || i == 0 ? 1 : 0;
    std::vector<PageTree> trees;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t kind = m_pages[i].kind;
        if ((kind != kTableLeaf && kind != kTableInner) || seen[i] || child[i] || mark[i])
            continue;
        PageTree tree;
        tree.root = qint64(i + 1);
        collect(tree.root, seen, tree, mark);
        // Pages are tried in rising number, which gives the order of roots the caller relies on
        // when it matches trees to tables by position.
        trees.push_back(std::move(tree));
    }
    return trees;
}

} // namespace ulvo::scambo::maintenance
