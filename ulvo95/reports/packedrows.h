#pragma once
// The rows of one report run, held packed: a year of product totals (half a
// million rows of some twenty fields) takes tens of MiB where a QVariant per
// field took more than a GiB. Rows are appended once and read back in order,
// as often as a run needs (laying out, counting the pages, painting them);
// every value comes back as the query gave it, of the same type and null
// state.
//
// A row is its fields one after the other, each a tag byte and its payload:
//
//   tag  value                          payload
//   0    null                           the type's id (varint)
//   1    whole number (qlonglong)       zigzag varint
//   2    double with a whole value      zigzag varint
//   3    any other double               8 bytes, as in memory
//   4    text                           its number in the field's text list (varint)
//   5    any other type                 byte count (varint), then QDataStream bytes
//
// A text is stored once per field and named by its number, so a column of
// names or dates costs a few bytes a row; the number also keys the caches of
// formatted and measured texts (textId).
#include <QString>
#include <QStringList>
#include <QHash>
#include <QVariant>

#include <string>
#include <vector>

namespace ulvo::reports {

class PackedRows
{
public:
    explicit PackedRows(int fields = 0);

    int fields() const { return m_fields; }
    int size() const { return m_rows; }
    // Every text field gave, once each, by its number.
    const QStringList &texts(int field) const { return m_texts[std::size_t(field)]; }
    // values: exactly fields() of them.
    void append(const QVariantList &values);

    // One row as read back: its values, and for each field the number of its
    // text in that field's list, or -1 when the value is no text.
    struct Row
    {
        QVariantList values;
        std::vector<int> textIds;
    };

    class Reader
    {
    public:
        explicit Reader(const PackedRows &rows);
        // The next row into row (its storage reused); false after the last.
        bool next(Row &row);
        // The next row's text numbers alone, as Row::textIds, its values
        // passed over: many times quicker where no value is needed.
        bool nextTextIds(std::vector<int> &textIds);

    private:
        // The chunk of the next row; false after the last.
        bool nextRow();

        const PackedRows &m_rows;
        std::size_t m_chunk = 0;
        std::size_t m_at = 0;
        int m_read = 0;
    };
    Reader reader() const { return Reader(*this); }

private:
    void writeValue(std::string &out, int field, const QVariant &value);

    int m_fields = 0;
    int m_rows = 0;
    std::vector<std::string> m_chunks;         // whole rows; a row never spans two
    std::vector<QHash<QString, int>> m_textIds;
    std::vector<QStringList> m_texts;
    std::string m_scratch;
};

} // namespace ulvo::reports
