#pragma once
// The record layouts of the driver's command files and the record syntax
// itself. One table serves the library, which checks every line it writes,
// and the stand-in driver, which refuses every line that does not match:
// a layout change is one edit here.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace rq740ol {

// The four format lines of the job list and the command-file layout each names.
enum class FormatLine {
    CmdInHeader12,  // header |code|,|department|; then the records
    CmdInHeader1,   // header |code|; then the records
    NoHeader1,      // no header; every record begins with its code
    CmdInRecord4,   // no header; the code is the fourth field of every record
};

QString FormatLineText(FormatLine format);
std::optional<FormatLine> ParseFormatLine(QStringView text);
bool HasHeader(FormatLine format);

enum class FieldKind {
    Integer,         // decimal digits, optional leading "-" ("000123", "-05")
    Decimal,         // a number with the decimal comma ("12,5"), or a whole one
    DecimalOrEmpty,
    Text,            // anything the record syntax can carry, empty included
};

// A field the scale holds in so many digits (a masked number: "000000" is six)
// or characters (the EAN code): a longer value would not be taken as meant.
struct FieldWidth
{
    int field;         // from 0, in wire order
    int width;         // digits, a leading "-" not counted
    const char *name;  // what the field holds, for the refusal: "il prezzo"
};

struct RecordLayout
{
    QString code;                   // as written in the file: "49", "01Z", "K36"
    FormatLine format;
    std::vector<FieldKind> fields;  // every field of a record line, in wire order
    QString name;                   // what the record carries, for messages
    // A group of fields that a line repeats any number of times after its
    // first groupAt fields (the field groups of a label format).
    std::vector<FieldKind> group = {};
    int groupAt = 0;
    bool trailingComma = false;  // the line ends with a comma after its last field
    bool emptyLines = false;     // a position never filled travels as an empty line
    // A second, shorter form of the line (the one-field requests of T422).
    std::vector<FieldKind> shortForm = {};
    // The file carries a secret (an operator's PIN): readable by its owner only.
    bool ownerOnly = false;
    // The fields of a line with a width of their own, in wire order.
    std::vector<FieldWidth> widths = {};
    // The field that names the line's row in a refusal ("prodotto 123"), -1
    // for none, and what it names.
    int keyField = -1;
    const char *keyName = nullptr;
};

namespace RecordLayouts {
const RecordLayout *Find(QStringView code);
const std::vector<RecordLayout> &All();
// Position of the record code inside a record line of a header-less format.
int CodeField(FormatLine format);
// "" when the line has the layout's field count (fields plus whole groups), else the reason.
QString CheckFieldCount(const RecordLayout &layout, qsizetype count);
inline QString CheckFieldCount(const RecordLayout &layout, const QStringList &fields)
{
    return CheckFieldCount(layout, fields.size());
}
// "" when every field has its kind (and the count is right), else the reason.
QString CheckRecord(const RecordLayout &layout, const QStringList &fields);
QString CheckField(FieldKind kind, const QString &text);
// The first field of a line that is wider than the layout allows, nullptr
// when every field fits. field(i) is field i as written (a QStringView or a
// QByteArrayView).
inline bool IsMinus(char c) { return c == '-'; }
inline bool IsMinus(QChar c) { return c == u'-'; }
template <typename Field>
const FieldWidth *FirstTooWide(const RecordLayout &layout, qsizetype count, Field field)
{
    for (const FieldWidth &w : layout.widths) {
        if (w.field >= count)
            continue;
        const auto text = field(w.field);
        const qsizetype signs = !text.isEmpty() && IsMinus(text.front()) ? 1 : 0;
        if (text.size() - signs > w.width)
            return &w;
    }
    return nullptr;
}
// Why a field is too wide, naming it: "il prezzo "1000000" supera le 6
// cifre che la bilancia riceve".
QString TooWide(const FieldWidth &width, QStringView value);
// The row a line stands for, as TooWide names it ("prodotto 123"); empty
// when the layout names none.
QString RowName(const RecordLayout &layout, QStringView key);
}

// Fields between bars, joined by single commas: |a|,|b|,|c|. A field cannot
// hold a bar; commas travel inside the bars.
namespace RecordSyntax {
QString Join(const QStringList &fields);
// The fields of one line without its line end; std::nullopt and the reason
// in *error when the line is not in the record syntax.
std::optional<QStringList> Split(QStringView line, QString *error);
}

} // namespace rq740ol
