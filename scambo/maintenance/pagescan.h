#pragma once
// The pages of a database file read as bytes, for the repair of a file whose
// schema cannot be read whole: which pages are pages of a table's tree, how
// the trees hang together, and what kinds of value the rows of each tree
// hold, so that a tree no readable definition names can be placed by the
// table its rows fit. Nothing of it goes through SQLite, which refuses such
// a file; it only reads.
//
// A page of a table's tree, as SQLite lays it out (offsets from the page's
// start, from byte 100 on page 1):
//
//   offset  size  field
//   0       1     kind: 13 leaf of a table, 5 inner page of a table
//                 (10 and 2 the same of an index)
//   3       2     number of cells
//   5       2     where the cells' content starts (0: 65536)
//   8       4     inner pages only: the right-most child
//   8/12    2·n   where each cell stands
//
// A leaf's cell: payload size (varint), rowid (varint), the record's first
// bytes, then the first overflow page where the record does not fit. A
// record: its header's size (varint), one serial type (varint) per column,
// then the values. An inner page's cell: its left child (4 bytes), a key.
#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace ulvo::scambo::maintenance {

// The kinds of value a column holds, as bits.
namespace ValueKind {
inline constexpr std::uint8_t Null = 1;
inline constexpr std::uint8_t Integer = 2;
inline constexpr std::uint8_t Real = 4;
inline constexpr std::uint8_t Text = 8;
inline constexpr std::uint8_t Blob = 16;
} // namespace ValueKind

// A table's tree found among the pages: its rows' shapes summed up.
struct PageTree
{
    qint64 root = 0;
    qint64 rows = 0;          // records on its leaves that could be read
    int fewestColumns = 0;    // of its records
    int mostColumns = 0;
    std::vector<std::uint8_t> kinds;  // per column, the kinds of its values
    // Each record has five columns, the first of them "table", "index",
    // "view" or "trigger": a piece of a schema.
    bool schemaRows = false;
};

class PageScan
{
public:
    // Reads the file at path. pageSize: the header's, or 0 when the header
    // cannot be read (the size is then found from the pages themselves).
    // None when no page of it is a page of a database.
    static std::optional<PageScan> Read(const QString &path, int pageSize);

    int pageSize() const { return m_pageSize; }
    qint64 pageCount() const { return qint64(m_pages.size()); }
    // Whether the free pages are known (the header and the free list read
    // whole): a free page still holds what its rows were.
    bool freeListKnown() const { return m_freeListKnown; }
    // Table pages found at all: a file with none is no database.
    qint64 tablePages() const { return m_tablePages; }

    // The trees of table pages that no root of roots reaches, nor any free
    // page is, each with the shape of its rows (an empty table's tree is one
    // page without rows), in the order of their roots.
    std::vector<PageTree> OrphanTrees(const std::set<qint64> &roots) const;

private:
    struct Page
    {
        std::uint8_t kind = 0;  // 13, 5, 10, 2, or 0: none of them
        bool free = false;
        std::vector<std::uint32_t> children;  // inner pages
        // Leaves of tables: their records' shape.
        qint64 rows = 0;
        int fewestColumns = 0;
        int mostColumns = 0;
        std::vector<std::uint8_t> kinds;
        bool schemaRows = true;
    };
    void readPage(qint64 number, const unsigned char *bytes);
    void readFreeList(const QString &path);
    void collect(qint64 root, const std::vector<std::uint8_t> &seen, PageTree &tree, std::vector<std::uint8_t> &mark) const;

    int m_pageSize = 0;
    std::vector<Page> m_pages;  // index 0 is page 1
    bool m_freeListKnown = false;
    qint64 m_tablePages = 0;
    qint64 m_firstTrunk = 0;
};

} // namespace ulvo::scambo::maintenance
