/*
 * Describes the lines of each record in constant tables, checks fields against them, and converts
 * between field lists and lines of the form |a|,|b|. For a line read, Split yields the fields,
 * Find the layout for a code, and CheckRecord tests the count, then the kinds, then the widths.
 * The checks return an empty string for success and otherwise an Italian message that counts
 * fields from 1, although the tables count from 0. The tables are initialised in the order they
 * stand here, so the width tables must stay above kLayouts, which uses them.
 */
#include "rq740ol/recordlayouts.h"


#include <algorithm>
#include <initializer_list>
#include <utility>

namespace rq740ol {

namespace {

using K = FieldKind;

// Field kinds given as runs of one kind, for the long product lines.
std::vector<FieldKind> Runs(std::initializer_list<std::pair<int, FieldKind>> runs)
{
    // The runs must add up to the record's field count, since CheckFieldCount compares against the
    // size of this list. For record 181, {3, Integer} and {10, Text} give 13 kinds: three codes,
    // then ten text cells.
    std::vector<FieldKind> kinds;
    for (const auto &[count, kind] : runs)
        kinds.insert(kinds.end(), std::size_t(count), kind);
    return kinds;
}

// The product fields the scales hold in so many digits (the masks of the
// record classes), from 0. Record 1 and its ZT form share the first 41.
const std::vector<FieldWidth> kProductWidths = {
    {0, 6, "il codice prodotto"},           {1, 2, "il codice IVA 1"},
    {2, 2, "il codice IVA 2"},              {3, 2, "il gruppo merceologico"},
    {4, 2, "il sottoreparto"},              {5, 2, "il codice tara"},
    {7, 6, "il prezzo"},                    {11, 2, "la quantità"},
    {14, 6, "la prima soglia di peso"},     {15, 6, "la seconda soglia di peso"},
    {16, 3, "la prima soglia di pezzi"},    {17, 3, "la seconda soglia di pezzi"},
    {18, 2, "il messaggio promozionale"},   {20, 6, "il primo prezzo promozionale"},
    {21, 6, "il secondo prezzo promozionale"}, {22, 2, "il primo sconto"},
    {23, 2, "il secondo sconto"},           {24, 6, "il peso libero"},
    {25, 6, "i pezzi liberi"},              {26, 2, "il formato etichetta"},
    {27, 13, "il codice EAN"},              {29, 2, "il formato barcode"},
    {30, 2, "il primo messaggio etichetta"}, {31, 2, "il secondo messaggio etichetta"},
    {32, 3, "la durata della data di confezione"}, {34, 3, "la durata della data di scadenza"},
    {36, 2, "il peso fisso"},               {40, 2, "il periodo promozionale"},
    {43, 6, "il valore del peso fisso"},
};

// The first number is the field's index from 0, the second its limit in digits; all four fields of
// record 03 have one.
const std::vector<FieldWidth> kPriceWidths = {
    {0, 6, "il codice prodotto"},
    {1, 6, "il prezzo"},
    {2, 6, "il primo prezzo promozionale"},
    {3, 6, "il secondo prezzo promozionale"},
};

// The T422 base product; the customer product has its customer code after
// the product code, every later field one place on.
const std::vector<FieldWidth> kT422Widths = {
    {0, 6, "il codice prodotto"},         {1, 4, "il gruppo merceologico"},
    {2, 6, "la tara"},                    {4, 6, "il peso minimo"},
    {5, 6, "il peso massimo"},            {6, 6, "il peso fisso di controllo"},
    {7, 6, "la tabella pesi"},            {8, 6, "il prezzo"},
    {10, 2, "il codice paese"},           {11, 3, "il formato etichetta"},
    {12, 3, "la seconda etichetta"},      {15, 2, "il formato barcode"},
    {16, 2, "il messaggio"},              {17, 3, "la durata della data di confezione"},
    {19, 3, "la durata della data di scadenza"}, {21, 4, "il peso fisso"},
    {22, 6, "la posizione dell'etichetta"}, {23, 3, "la forza dell'applicatore"},
    {26, 3, "il programma di etichettatura"}, {27, 6, "il totale 1"},
    {28, 6, "il totale 2"},               {29, 6, "il totale 3"},
    {30, 6, "il totale 5"},
};

// Derives the limits of record 151 from those of record 101, so that a changed width needs editing
// in one place. It is called while kLayouts is being initialised and therefore needs kT422Widths
// to be complete by then.
std::vector<FieldWidth> CustomerWidths()
{
    // The product code keeps index 0 and the customer code takes index 1, the place that pushes
    // the rest back.
    std::vector<FieldWidth> widths{kT422Widths.front(), {1, 6, "il cliente"}};
    // Starts at the second entry because the product code is already in the list. The price, {8,
    // 6}, becomes {9, 6}.
    for (auto w = kT422Widths.begin() + 1; w != kT422Widths.end(); ++w)
        widths.push_back({w->field + 1, w->width, w->name});
    return widths;
}

// Only the three codes have a limit; the ten text cells after them have none.
const std::vector<FieldWidth> kSubProductWidths = {
    {0, 6, "il codice prodotto"},
    {1, 3, "il formato etichetta"},
    {2, 3, "la seconda etichetta"},
};

// Goes into the layouts as the word that RowName puts before the key, as in "prodotto 123".
constexpr const char *kProduct = "prodotto";

// Every record the library writes, with each field of a record line in wire
// order; the layout tables above the record classes say what each field holds.
const std::vector<RecordLayout> kLayouts = {
    {.code = "32",
     .format = FormatLine::CmdInHeader12,
     .fields = {K::Integer, K::Text, K::Integer, K::Integer, K::Integer, K::Text},
     .name = "operatori",
     .ownerOnly = true},
    {"37", FormatLine::CmdInHeader12, {K::Integer, K::Text, K::DecimalOrEmpty}, "gruppi merceologici"},
    {"40", FormatLine::CmdInHeader12, {K::Integer, K::Text}, "messaggi pubblicitari"},
    {"49", FormatLine::CmdInHeader12, {K::Integer, K::Integer}, "sconti"},
    {"51", FormatLine::CmdInHeader1, {K::Integer, K::Integer, K::Integer}, "aliquote IVA"},
    {"54", FormatLine::CmdInHeader12, {K::Integer, K::Integer}, "pesi fissi"},
    {"55", FormatLine::CmdInHeader12, {K::Integer, K::Integer}, "tare"},
    {"33", FormatLine::NoHeader1, {K::Integer, K::Integer, K::Text}, "intestazione scontrino"},
    {"34", FormatLine::NoHeader1, {K::Integer, K::Integer, K::Text}, "coda scontrino"},
    {"K36", FormatLine::CmdInHeader12, {K::Integer, K::Text}, "messaggi etichetta"},
    {"T36", FormatLine::CmdInHeader12,
     {K::Integer, K::Integer, K::Integer, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text,
      K::Text, K::Text},
     "messaggi etichetta"},
    {"41", FormatLine::CmdInHeader12,
     {K::Integer, K::Text, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer,
      K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer,
      K::Integer},
     "periodi promozionali"},
    {"43", FormatLine::CmdInHeader12, {K::Integer, K::Integer, K::Text, K::Integer}, "formati barcode"},
    {"45", FormatLine::CmdInHeader12, {K::Integer, K::Integer, K::Text, K::Text, K::Text, K::Text},
     "testi carcassa"},
    {"53", FormatLine::CmdInHeader12, {K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer},
     "formati etichetta", {K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Text}, 4},
    {"56", FormatLine::CmdInHeader12,
     {K::Integer, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text,
      K::Integer, K::Integer, K::Integer, K::Integer, K::Integer},
     "carcasse preset"},
    {"T56", FormatLine::CmdInHeader12,
     {K::Integer, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text},
     "carcasse preset", {}, 0, true},
    {"65", FormatLine::CmdInHeader1, {K::Integer, K::Text}, "assegnazione barcode"},
    {"124", FormatLine::CmdInHeader1,
     {K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer, K::Integer,
      K::Integer, K::Integer},
     "tastiera"},
    {"48", FormatLine::CmdInHeader12, {K::Integer, K::Integer, K::Integer, K::Integer, K::Integer}, "data e ora"},
    {"99", FormatLine::CmdInHeader1, {K::Integer}, "controllo rete"},
    {"50", FormatLine::CmdInHeader1, {K::Integer, K::Integer, K::Integer, K::Integer, K::Integer},
     "parametri di rete", {}, 0, false, true},
    {"44", FormatLine::CmdInHeader1, {K::Integer, K::Integer, K::Text}, "reparti macchina"},
    {"71", FormatLine::CmdInHeader1, {K::Integer, K::Text, K::Text, K::Integer}, "assegnazione reparti macchina"},
    {"64", FormatLine::CmdInHeader1, {K::Integer, K::Text}, "assegnazione messaggi pubblicitari"},
    {"66", FormatLine::CmdInHeader1, {K::Integer, K::Text}, "assegnazione talloncino"},
    // Products: EAN codes and texts are text, every other field a number.
    {"01", FormatLine::CmdInHeader1,
     Runs({{27, K::Integer}, {1, K::Text}, {9, K::Integer}, {1, K::Text}, {3, K::Integer}, {2, K::Text},
           {3, K::Integer}}),
     "prodotti", {}, 0, false, false, {}, false, kProductWidths, 0, kProduct},
    {"01Z", FormatLine::CmdInHeader1,
     Runs({{27, K::Integer}, {1, K::Text}, {9, K::Integer}, {1, K::Text}, {3, K::Integer}, {2, K::Text},
           {3, K::Integer}, {5, K::Text}}),
     "prodotti ZT", {}, 0, false, false, {}, false, kProductWidths, 0, kProduct},
    {"03", FormatLine::CmdInHeader12, Runs({{4, K::Integer}}), "prezzi", {}, 0, false, false, {}, false, kPriceWidths, 0,
     kProduct},
    {"04", FormatLine::CmdInHeader12, {K::Integer}, "prodotti da cancellare"},
    {"05", FormatLine::CmdInHeader1, {K::Integer}, "cancellazione di tutti i prodotti"},
    {"101", FormatLine::CmdInHeader12,
     Runs({{13, K::Integer}, {2, K::Text}, {16, K::Integer}, {40, K::Text}, {1, K::Integer}}), "prodotti T422", {}, 0,
     false, false, {}, false, kT422Widths, 0, kProduct},
    {"151", FormatLine::CmdInHeader12, Runs({{14, K::Integer}, {2, K::Text}, {16, K::Integer}, {40, K::Text}}),
     "prodotti cliente T422", {}, 0, false, false, {}, false, CustomerWidths(), 0, kProduct},
    {"181", FormatLine::CmdInHeader12, Runs({{3, K::Integer}, {10, K::Text}}), "sottoprodotti T422", {}, 0, false,
     false, {}, false, kSubProductWidths, 0, kProduct},
    {"191", FormatLine::CmdInHeader12, Runs({{61, K::Integer}}), "tabelle peso T422"},
    {"104", FormatLine::CmdInHeader12, {K::Integer}, "prodotti T422 da cancellare"},
    {"154", FormatLine::CmdInHeader12, {K::Integer, K::Integer}, "prodotti cliente T422 da cancellare"},
    {"184", FormatLine::CmdInHeader12, {K::Integer}, "sottoprodotti T422 da cancellare"},
    {"194", FormatLine::CmdInHeader12, {K::Integer}, "tabelle peso T422 da cancellare"},
    // Enquiries: the request lines; the answers are read by the readers.
    {"12", FormatLine::CmdInHeader1, {K::Integer, K::Integer, K::Integer}, "totali PLU", {}, 0, false, false,
     {K::Integer}},
    {"13", FormatLine::CmdInHeader1, {K::Integer, K::Integer, K::Integer, K::Integer}, "totali promozionali PLU"},
    {"112", FormatLine::CmdInHeader1, {K::Integer}, "totali PLU cliente"},
    {"88", FormatLine::CmdInHeader12, {K::Integer}, "gran totale"},
    {"80", FormatLine::CmdInHeader12, {K::Integer, K::Integer}, "totali gruppi merceologici"},
    {"84", FormatLine::CmdInHeader12, {K::Integer, K::Integer}, "totali operatori"},
    {"82", FormatLine::CmdInHeader12, {K::Integer, K::Integer}, "totali orari"},
    {"78", FormatLine::CmdInHeader1, {K::Integer, K::Integer}, "totali reparto"},
    {"K86", FormatLine::CmdInHeader1, {K::Integer, K::Integer, K::Integer}, "totali macchina"},
    {"T86", FormatLine::CmdInHeader1, {K::Integer}, "totali macchina T422"},
    {"96", FormatLine::CmdInHeader1, {K::Integer, K::Integer}, "totali operazioni manuali"},
    {"107", FormatLine::CmdInHeader1, Runs({{7, K::Integer}}), "totali carcassa"},
    {"09", FormatLine::CmdInRecord4, {K::Integer, K::Integer, K::Integer, K::Text}, "ricerca prodotti"},
    {"09R", FormatLine::CmdInRecord4, {K::Integer, K::Integer, K::Integer, K::Text}, "ricerca prodotti comuni"},
    {"90", FormatLine::CmdInHeader12, Runs({{5, K::Integer}}), "azzeramento totali"},
    {"T87", FormatLine::CmdInHeader1, {K::Integer}, "azzeramento totali macchina T422"},
    {"106", FormatLine::CmdInHeader12, {K::Integer}, "azzeramento totali PLU T422"},
};

// Ties a format to its text. FormatLineText and ParseFormatLine both search the one table of
// these, so what the first produces the second recognises.
struct FormatName
{
    FormatLine format;
    const char *text;
};

// A FormatLine value added to the enum needs a row here; without it FormatLineText returns an
// empty string and its text cannot be parsed.
const FormatName kFormats[] = {
    {FormatLine::CmdInHeader12, "CSV LEADING CMDinHEADER 1 2"},
    {FormatLine::CmdInHeader1, "CSV LEADING CMDinHEADER 1"},
    {FormatLine::NoHeader1, "CSV NO 1"},
    {FormatLine::CmdInRecord4, "CSV NO CMDinRECORD 4"},
};

// Scanners for the numeric field kinds: every field of every line the
// simulator reads comes here, so no pattern is built per field.
bool IsDigit(QChar c)
{
    // Compares with the ASCII digits on purpose: QChar::isDigit would also accept the decimal
    // digits of other scripts.
    return c >= u'0' && c <= u'9';
}

// At least one digit from at; returns the position after them, or -1.
qsizetype Digits(QStringView text, qsizetype at)
{
    const qsizetype start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    // With no digit found the result is -1, which can never equal a text size, so the callers'
    // final comparison fails without a test of its own.
    return at > start ? at : -1;
}

// -?[0-9]+
bool IsInteger(QStringView text)
{
    // A lone "-" starts at 1, finds no digit and fails; "-12" ends at 3, its size, and passes.
    // "+5" and the empty text fail too. There is no range check, so a number of any length passes.
    const qsizetype at = !text.isEmpty() && text[0] == u'-' ? 1 : 0;
    return Digits(text, at) == text.size();
}

// -?[0-9]+(,[0-9]+)?(E[-+][0-9]+)?
bool IsDecimal(QStringView text)
{
    // Each part moves the position on, and the text is valid if the last one ends at its size. For
    // "-1,5E+3" the position goes 2, 4, 7, and the size is 7.
    qsizetype at = Digits(text, !text.isEmpty() && text[0] == u'-' ? 1 : 0);
    // The test for -1 must come before the index. A comma needs digits after it: "5," turns the
    // position into -1 and fails, while "1.5" stops at the point, short of the end.
    if (at >= 0 && at < text.size() && text[at] == u',')
        at = Digits(text, at + 1);
    // The exponent's sign is compulsory, so "1E5" stops at the E and fails. Testing at + 1 against
    // the size keeps the look at the sign inside the text.
    if (at >= 0 && at + 1 < text.size() && text[at] == u'E' && (text[at + 1] == u'-' || text[at + 1] == u'+'))
        at = Digits(text, at + 2);
    return at == text.size();
}

} // namespace

QString FormatLineText(FormatLine format)
{
    for (const FormatName &f : kFormats) {
        if (f.format == format)
            return QString::fromLatin1(f.text);
    }
    // Reached when the value has no row in kFormats; the caller gets an empty string, not an
    // error.
    return QString();
}

// The text must match a row exactly: other capitals or a blank at the end give nullopt.
std::optional<FormatLine> ParseFormatLine(QStringView text)
{
    for (const FormatName &f : kFormats) {
        if (text == QLatin1String(f.text))
            return f.format;
    }
    return std::nullopt;
}

// A new format with a header has to be added here as well; anything not named counts as having
// none.
bool HasHeader(FormatLine format)
{
    return format == FormatLine::CmdInHeader12 || format == FormatLine::CmdInHeader1;
}

namespace RecordLayouts {

// Returns a pointer into the constant table, valid as long as the program runs and not to be
// freed, or nullptr for an unknown code. The codes are keys of this table: "K36" and "T36" are
// separate entries, and a plain "36" finds nothing.
const RecordLayout *Find(QStringView code)
{
    for (const RecordLayout &layout : kLayouts) {
        if (layout.code == code)
            return &layout;
    }
    return nullptr;
}

const std::vector<RecordLayout> &All()
{
    return kLayouts;
}

int CodeField(FormatLine format)
{
    return format == FormatLine::CmdInRecord4 ? 3 : 0;
}

// Accepts the short form, the exact count, or the fixed fields plus whole groups. Record 53 has 6
// fixed fields and groups of 6, so 6, 12 and 18 pass and 13 does not.
QString CheckFieldCount(const RecordLayout &layout, qsizetype count)
{
    const auto expected = static_cast<qsizetype>(layout.fields.size());
    const auto group = static_cast<qsizetype>(layout.group.size());
    // Tested first, because a short line would fail the comparison with the full count: record 12
    // takes 3 fields or just 1.
    if (!layout.shortForm.empty() && count == qsizetype(layout.shortForm.size()))
        return QString();
    // The group size is tested for 0 before it is used as a divisor. The lower bound is needed as
    // well: for record 53 a count of 0 gives -6 % 6, which is 0 and would otherwise pass.
    if (group == 0 ? count == expected : count >= expected && (count - expected) % group == 0)
        return QString();
    if (group == 0)
        return QStringLiteral("%1 campi invece di %2").arg(count).arg(expected);
    return QStringLiteral("%1 campi invece di %2 più gruppi di %3").arg(count).arg(expected).arg(group);
}

// Judges one field by its kind alone; widths and null characters are left to CheckRecord.
QString CheckField(FieldKind kind, const QString &text)
{
    switch (kind) {
    case FieldKind::Integer:
        return IsInteger(text) ? QString() : QStringLiteral("\"%1\" non è un numero intero").arg(text);
    case FieldKind::DecimalOrEmpty:
        if (text.isEmpty())
            return QString();
        // A text that is not empty must be a decimal like any other, so it goes on to the next
        // case.
        [[fallthrough]];
    case FieldKind::Decimal:
        return IsDecimal(text) ? QString()
                                                                 : QStringLiteral("\"%1\" non è un numero").arg(text);
    case FieldKind::Text:
        return QString();
    }
    // Only a value outside the four kinds gets here, and it is accepted.
    return QString();
}

// Reports the first error found. The count has to be checked before anything else, since the
// indexing below relies on it.
QString CheckRecord(const RecordLayout &layout, const QStringList &fields)
{
    if (QString error = CheckFieldCount(layout, fields.size()); !error.isEmpty())
        return error;
    const bool shortForm = !layout.shortForm.empty() && fields.size() == qsizetype(layout.shortForm.size());
    const auto groupAt = qsizetype(layout.groupAt);
    const auto group = qsizetype(layout.group.size());
    // The number of fields that belong to repeated groups. It is 0 for a layout without groups and
    // negative for a short line, where it is not used because shortForm is tested first.
    const qsizetype grouped = fields.size() - qsizetype(layout.fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The groups sit inside the fixed fields, from groupAt on. A line of record 53 with 12
        // fields has grouped = 6 and groupAt = 4: fields 0 to 3 are fixed, 4 to 9 come from the
        // group, and 10 and 11 are the fixed fields 4 and 5. Without groups the third branch is
        // never taken, so nothing is divided by 0.
        const FieldKind kind = shortForm                  ? layout.shortForm[std::size_t(i)]
                               : i < groupAt              ? layout.fields[std::size_t(i)]
                               : i < groupAt + grouped ? layout.group[std::size_t((i - groupAt) % group)]
                                                       : layout.fields[std::size_t(i - grouped)];
        // The error is inserted last because it may quote the field, and a "%1" in that text would
        // otherwise be taken for a placeholder.
        if (QString error = CheckField(kind, fields[i]); !error.isEmpty())
            return QStringLiteral("campo %1: %2").arg(i + 1).arg(error);
        // The scale would cut the text there.
        if (fields[i].contains(QChar(u'\0')))
            return QStringLiteral("campo %1: il testo contiene un carattere nullo").arg(i + 1);
    }
    // The widths are indexed by the places of the full form, which a short line does not have.
    if (shortForm)
        return QString();
    // The lambda hands out views into fields, so no text is copied for the check.
    if (const FieldWidth *w = FirstTooWide(layout, fields.size(), [&](int i) { return QStringView(fields[i]); })) {
        // keyField may be negative for a layout without a key and must not be used as an index
        // then. For record 101 with product 000123 and price 1234567 the message starts "campo 9:
        // prodotto 123, il prezzo".
        const QString row = RowName(layout, layout.keyField >= 0 ? QStringView(fields[layout.keyField]) : QStringView());
        return QStringLiteral("campo %1: ").arg(w->field + 1) + (row.isEmpty() ? QString() : row + QStringLiteral(", "))
            + TooWide(*w, fields[w->field]);
    }
    return QString();
}

// Names the line in a message by its key. It returns an empty string when the layout has no key,
// and CheckRecord then leaves out the comma too.
QString RowName(const RecordLayout &layout, QStringView key)
{
    if (layout.keyField < 0 || !layout.keyName)
        return QString();
    // "000123" names product 123.
    qsizetype zeros = 0;
    // Stops before the last character, so that "000" becomes "0" and not an empty name. An empty
    // key ends the loop at once.
    while (zeros + 1 < key.size() && key[zeros] == u'0')
        ++zeros;
    return QString::fromUtf8(layout.keyName) + QLatin1Char(' ') + key.mid(zeros).toString();
}

// Expects a value already found too wide and only words the message; the names hold accented
// letters, as in "la quantità", and so are read as UTF-8.
QString TooWide(const FieldWidth &width, QStringView value)
{
    return QStringLiteral("%1 \"%2\" supera le %3 cifre che la bilancia riceve")
        .arg(QString::fromUtf8(width.name), value.toString())
        .arg(width.width);
}

} // namespace RecordLayouts

namespace RecordSyntax {

// Inverse of Split for fields without a bar. Nothing is escaped, so the fields must not contain
// one. An empty list gives an empty line, which Split does not accept back.
QString Join(const QStringList &fields)
{
    // Sized once and filled in place: product lines are long and many.
    qsizetype size = fields.isEmpty() ? 0 : 3 * fields.size() - 1;
    // The start value counts two bars a field and the commas between them. For "1" and "ab" that
    // is 3 * 2 - 1 = 5, plus 3 characters, which is 8, the length of |1|,|ab|.
    for (const QString &field : fields)
        size += field.size();
    // The characters start out undefined, so the loop must write exactly size of them; a change to
    // the separators has to change the sum above too.
    QString line(size, Qt::Uninitialized);
    QChar *out = line.data();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            *out++ = u',';
        *out++ = u'|';
        out = std::copy(fields[i].cbegin(), fields[i].cend(), out);
        *out++ = u'|';
    }
    return line;
}

// On failure error receives the message and must therefore point to a string; on success it is
// left untouched.
std::optional<QStringList> Split(QStringView line, QString *error)
{
    QStringList fields;
    fields.reserve(line.count(u',') + 1);  // commas inside texts only make it larger
    qsizetype pos = 0;
    for (;;) {
        const qsizetype number = fields.size() + 1;
        // The size test also catches a comma at the end: after "|1|," the position equals the
        // size, and field 2 is reported as lacking its opening bar. An empty line fails here for
        // field 1.
        if (pos >= line.size() || line[pos] != QLatin1Char('|')) {
            *error = QStringLiteral("campo %1: manca la barra iniziale").arg(number);
            return std::nullopt;
        }
        // Looks for the next bar and not for a comma, so "|a,b|" stays one field.
        const qsizetype close = line.indexOf(QLatin1Char('|'), pos + 1);
        if (close < 0) {
            *error = QStringLiteral("campo %1: manca la barra finale").arg(number);
            return std::nullopt;
        }
        // The length leaves out both bars; "||" gives 0 and so an empty field, which is kept.
        fields.append(line.mid(pos + 1, close - pos - 1).toString());
        pos = close + 1;
        // The only successful way out: the line must end right at a closing bar. A blank after it
        // is reported as a missing comma.
        if (pos == line.size())
            return fields;
        if (line[pos] != QLatin1Char(',')) {
            *error = QStringLiteral("campo %1: dopo la barra finale manca la virgola").arg(number);
            return std::nullopt;
        }
        ++pos;
    }
}

} // namespace RecordSyntax

} // namespace rq740ol
