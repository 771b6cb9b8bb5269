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
// formatted and measured texts (textId). The texts themselves are kept in
// their own bytes, one a character where every character has one in Latin-1
// (as the texts of a shop's scales do), two otherwise: a log of hundreds of
// thousands of different messages costs what their characters take, not
// twice that and a string for each.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ulvo::reports {

class PackedRows
{
public:
    explicit PackedRows(int fields = 0);

    int fields() const { return m_fields; }
    int size() const { return m_rows; }
    // How many different texts field gave, and each by its number.
    int textCount(int field) const { return m_texts[std::size_t(field)].size(); }
    QString text(int field, int id) const { return m_texts[std::size_t(field)].at(id); }
    // Text number id of field where it is kept, without making a string of
    // it: its bytes, one a character (Latin-1), or two (UTF-16) where wide.
    struct TextBytes
    {
        const char *bytes;
        qsizetype size;  // characters
        bool wide;
    };
    TextBytes textBytes(int field, int id) const { return m_texts[std::size_t(field)].bytes(id); }
    // The number of a text of field given in UTF-8, as the database keeps
    // it, the same as for the same text given as a string; made no string
    // of where it is plain ASCII.
    int addText(int field, QByteArrayView utf8) { return m_texts[std::size_t(field)].addUtf8(utf8); }
    // values: exactly fields() of them.
    void append(const QVariantList &values);

    // One row as read back: its values, and for each field the number of its
    // text in that field's list, or -1 when the value is no text.
    struct Row
    {
        QVariantList values;
        std::vector<int> textIds;
    };
    // A row whose texts were added already (addText): a field whose number
    // is not -1 is that text, whatever its value holds.
    void append(const Row &row);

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
    // The different texts of one field, each once, by number.
    class Texts
    {
    public:
        Texts();
        // The number of text, the same for the same text.
        int add(QStringView text);
        // The same of a text in UTF-8.
        int addUtf8(QByteArrayView utf8);
        int size() const { return int(m_place.size()); }
        QString at(int id) const;
        TextBytes bytes(int id) const;

    private:
        // The number of the text whose bytes (narrow: one a character) are
        // given, added when new.
        int addBytes(const char *bytes, qsizetype characters, bool wide);
        void grow();

        std::vector<std::unique_ptr<char[]>> m_blocks;
        qsizetype m_blockUsed = 0;
        qsizetype m_blockSize = 0;
        std::vector<std::uint64_t> m_place;  // block << 32 | offset
        std::vector<std::uint32_t> m_length; // characters; the top bit: two bytes each
        std::vector<std::uint32_t> m_hash;
        std::vector<int> m_table;            // numbers by hash, -1 where empty
        QStringList m_decoded;               // the first texts as strings, kept
        std::string m_narrow;                // a text's bytes on its way in
    };

    void writeValue(std::string &out, int field, const QVariant &value);
    void store(const std::string &row);

    int m_fields = 0;
    int m_rows = 0;
    std::vector<std::string> m_chunks;         // whole rows; a row never spans two
    std::vector<Texts> m_texts;
    std::string m_scratch;
};

} // namespace ulvo::reports
