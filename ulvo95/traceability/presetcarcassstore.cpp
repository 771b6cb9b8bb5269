/*
 * Moves numbered carcass texts, their model row and the dynamic lists between database rows and
 * the text an editor shows. A stored row comes in through fromRecord; on the way out save turns
 * the typed carcass into columns with toRecord, then adds or updates the row. save does not call
 * check, so its refusals hold only where the caller asks for them first. The queries are built by
 * macros from numbered column names, and column rebuilds the same names at run time, so the two
 * must agree. The carcass queries shut out row 999999, which has queries of its own.
 */
#include "ulvo95/traceability/presetcarcassstore.h"

#include "platform/locale.h"
#include "resources/strings/ids/traceability.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/database.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/scaletext/scaletext.h"
#include "ulvo95/widgets/scaletextrule.h"

#include <QDate>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ulvo::traceability {

namespace {

// The value a limit that is off sends to the scales.
const char kNoPeriod[] = "31/12/2010";

// Ten numbered names from one prefix: "LineaTesto" gives "LineaTesto1, LineaTesto2" and so on to
// 10, with no comma after the last. The prefix must be a string literal, since the pieces are
// joined by literal concatenation.
#define ULVO_N10(p) p "1, " p "2, " p "3, " p "4, " p "5, " p "6, " p "7, " p "8, " p "9, " p "10"
// The assignments of an UPDATE: "LineaTesto" gives "LineaTesto1 = :LineaTesto1" and so on.
// Placeholder and column share their name, which lets saveModel bind by column name.
#define ULVO_SET10(p)                                                                                         \
    p "1 = :" p "1, " p "2 = :" p "2, " p "3 = :" p "3, " p "4 = :" p "4, " p "5 = :" p "5, " p "6 = :" p     \
      "6, " p "7 = :" p "7, " p "8 = :" p "8, " p "9 = :" p "9, " p "10 = :" p "10"
// The prefix c goes before each name: "" gives the columns, ":" the placeholders in the same
// order, so the INSERT cannot pair a value with the wrong column. Id is left out; the SELECT and
// the INSERT add it themselves.
#define ULVO_COLUMNS(c)                                                                                       \
    c "NumCarcassa, " ULVO_N10(c "LineaTesto") ", " ULVO_N10(c "FontLineaTesto") ", " ULVO_N10(c "CodTestoLinea") \
      ", " c "ExtraTesto1, " c "ExtraTesto2, " c "ExtraTesto3, " c "ExtraTesto4, " c "ExtraTesto5, " c "APeso, " c \
      "PesoLimite, " c "APeriodo, " c "DataMacellazione"

// The carcass UPDATE does not set Id, so a rewritten row keeps its number whatever the code box
// holds. The Id <> 999999 conditions keep the model from being listed, rewritten or deleted as a
// carcass; without the one on MAX, new numbers would follow 999999.
const NamedQuery kQueries[] = {
    // Every Preset carcass but the model, by number: the editor pages
    // through them, the carcass import numbers after them in this order.
    {"qryFrmCarcassaOnLine", "SELECT Id, " ULVO_COLUMNS("") " FROM CarcassaOnLine WHERE Id <> 999999 ORDER BY Id"},
    {"qryFrmCarcassaOnLineMax", "SELECT MAX(Id) AS Massimo FROM CarcassaOnLine WHERE Id <> 999999"},
    {"qryFrmCarcassaOnLineAdd",
     "INSERT INTO CarcassaOnLine (Id, " ULVO_COLUMNS("") ") VALUES (:Id, " ULVO_COLUMNS(":") ")"},
    {"qryFrmCarcassaOnLineSet",
     "UPDATE CarcassaOnLine SET NumCarcassa = :NumCarcassa, " ULVO_SET10("LineaTesto") ", " ULVO_SET10(
         "FontLineaTesto") ", " ULVO_SET10("CodTestoLinea") ", ExtraTesto1 = :ExtraTesto1, ExtraTesto2 = "
                                                            ":ExtraTesto2, ExtraTesto3 = :ExtraTesto3, "
                                                            "ExtraTesto4 = :ExtraTesto4, ExtraTesto5 = "
                                                            ":ExtraTesto5, APeso = :APeso, PesoLimite = "
                                                            ":PesoLimite, APeriodo = :APeriodo, "
                                                            "DataMacellazione = :DataMacellazione "
                                                            "WHERE Id = :Key AND Id <> 999999"},
    {"qryFrmCarcassaOnLineDel", "DELETE FROM CarcassaOnLine WHERE Id = :Key AND Id <> 999999"},
    // The model row, or nothing.
    {"qryFrmCarcassaOLModel", "SELECT Id, " ULVO_N10("LineaTesto") " FROM CarcassaOnLine WHERE Id = 999999"},
    {"qryFrmCarcassaOLModelAdd", "INSERT OR IGNORE INTO CarcassaOnLine (Id) VALUES (999999)"},
    {"qryFrmCarcassaOLModelSet", "UPDATE CarcassaOnLine SET " ULVO_SET10("LineaTesto") " WHERE Id = 999999"},
    // The entries of one line, by code.
    {"qryFrmCarcassaOLTab",
     "SELECT NumRiga, CodTesto, DesTesto FROM CarcassaOnLineTab WHERE NumRiga = :PNumRiga ORDER BY CodTesto"},
    {"qryFrmCarcassaOLTabMax", "SELECT MAX(CodTesto) AS Massimo FROM CarcassaOnLineTab WHERE NumRiga = :PNumRiga"},
    {"qryFrmCarcassaOLTabAdd",
     "INSERT INTO CarcassaOnLineTab (NumRiga, CodTesto, DesTesto) VALUES (:PNumRiga, :CodTesto, :DesTesto)"},
    {"qryFrmCarcassaOLTabSet",
     "UPDATE CarcassaOnLineTab SET DesTesto = :DesTesto WHERE NumRiga = :PNumRiga AND CodTesto = :Key"},
    {"qryFrmCarcassaOLTabDel", "DELETE FROM CarcassaOnLineTab WHERE NumRiga = :PNumRiga AND CodTesto = :Key"},
};

#undef ULVO_COLUMNS
#undef ULVO_SET10
#undef ULVO_N10

// The names stand in the order list, largest code, add, change, delete, and each must match an
// entry of kQueries.
const ArchiveQueries kCarcassQueries = {"qryFrmCarcassaOnLine", "qryFrmCarcassaOnLineMax", "qryFrmCarcassaOnLineAdd",
                                        "qryFrmCarcassaOnLineSet", "qryFrmCarcassaOnLineDel"};
// The same order of roles. These queries all take :PNumRiga, so they need the scope that setLine
// gives.
const ArchiveQueries kListQueries = {"qryFrmCarcassaOLTab", "qryFrmCarcassaOLTabMax", "qryFrmCarcassaOLTabAdd",
                                     "qryFrmCarcassaOLTabSet", "qryFrmCarcassaOLTabDel"};

QString column(const char *name, int n)
{
    return QString::fromLatin1(name) + QString::number(n);
}

// The captions a refused text is named by: "Num. Carcassa", "Testo" and the line's number.
using namespace ulvo::strings::traceability;

bool holdsBarOrBreak(const QString &text)
{
    return text.contains(QLatin1Char('|')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

// The letter's 0-based place in the table becomes a 1-based index: "1" at place 15 gives 16, the
// first real font. A letter that is not found gives -1, which falls below the limit and reads as
// no font.
int PresetFont::FontIndexOf(const QString &letter)
{
    const QString trimmed = letter.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("Z"))
        return kNone;
    // The size test is needed because indexOf looks for a substring: "12" would be found where the
    // letters "1" and "2" adjoin, and pass for a font.
    const qsizetype at = scaletext::FontCodeTable().indexOf(trimmed);
    // Below the table's letters sit only "Z"s: no font either.
    return at < kNone - 1 || trimmed.size() != 1 ? kNone : int(at) + 1;
}

// The inverse of FontIndexOf: index 16 reads place 15. An index past the end of the table yields
// an empty piece, which becomes the blank just as "Z" does.
QString PresetFont::letterAt(int index)
{
    const QString letter = scaletext::FontCodeTable().mid(index - 1, 1);
    return letter.isEmpty() || letter == QLatin1String("Z") ? QStringLiteral(" ") : letter;
}

// Stops at the ends instead of wrapping round: 43 up stays 43, 15 down stays 15.
int PresetFont::step(int index, bool up)
{
    return std::clamp(index + (up ? 1 : -1), kNone, kLast);
}

QString weightText(double grams)
{
    return platform::AppLocale::toString(grams / 1000.0, 3);
}

// "1,5" gives 1500 and "1,2346" gives 1235. Infinite and not-a-number values are refused before
// the rounding.
std::optional<double> weightGrams(const QString &kilograms)
{
    const std::optional<double> kg = platform::AppLocale::toDouble(kilograms);
    if (!kg || !std::isfinite(*kg))
        return std::nullopt;
    // Whole grams, as the box shows them.
    return std::round(*kg * 1000.0);
}

// Has three outcomes: an empty string for blank text, the rewritten date, or nothing for text that
// is no date. A caller that needs a day must test both the optional and the string.
std::optional<QString> normalizedDate(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    const std::optional<QDate> date = platform::AppLocale::toDate(text);
    if (!date)
        return std::nullopt;
    return date->toString(QStringLiteral("dd/MM/yyyy"));
}

PresetCarcassStore::PresetCarcassStore(Database &db)
    : ArchiveStore(db, QStringLiteral("Id"), kCarcassQueries)
{
}

// The span points at the static table, so it stays valid for the whole run.
std::span<const NamedQuery> PresetCarcassStore::queries()
{
    return kQueries;
}

// The carcass number is not looked at here; check tests it separately.
bool PresetCarcassStore::CheckTexts(const PresetCarcass &carcass)
{
    for (const QString &line : carcass.lines)
        if (holdsBarOrBreak(line))
            return false;
    for (const QString &extra : carcass.extras)
        if (holdsBarOrBreak(extra))
            return false;
    return true;
}

// The first failing test decides the answer, so the order settles which message the user sees. The
// weight is not among the tests: toRecord throws when it cannot be read.
std::optional<PresetCarcassStore::Refusal> PresetCarcassStore::check(const PresetCarcass &carcass)
{
    // Whole numbers only: "2,5" would be stored as another number.
    const std::optional<long long> code = platform::AppLocale::toLongLong(carcass.code);
    // Neither test covers the other: "100" is whole but out of range, "2,5" is in range but not
    // whole.
    if (!code || !UlvoConstant::IsInRange(carcass.code, 1, kPresetCodeMax))
        return Refusal::Code;
    if (!CheckTexts(carcass))
        return Refusal::Texts;
    if (!characterRefusal(carcass).isEmpty())
        return Refusal::Character;
    if (holdsBarOrBreak(carcass.numCarcassa))
        return Refusal::Texts;
    // A period without its day could reach no scale as meant.
    if (carcass.aPeriodo) {
        const std::optional<QString> date = normalizedDate(carcass.date);
        if (!date || date->isEmpty())
            return Refusal::Date;
    }
    return std::nullopt;
}

// Each text is passed with the caption that names it to the user, so the message for the third
// line carries the caption and 3. The search stops at the first refusal, and the extra texts come
// last.
QString PresetCarcassStore::characterRefusal(const PresetCarcass &carcass)
{
    if (QString refused = ScaleTextRule::refusalText(carcass.numCarcassa, LoadResString(kStrNumber));
        !refused.isEmpty())
        return refused;
    for (std::size_t i = 0; i < kPresetLines; ++i) {
        const QString field = LoadResString(kStrTesto) + QLatin1Char(' ') + QString::number(i + 1);
        if (QString refused = ScaleTextRule::refusalText(carcass.lines[i], field); !refused.isEmpty())
            return refused;
    }
    // Stored, never sent: any character the store takes, but no control one.
    for (std::size_t i = 0; i < kPresetExtras; ++i) {
        QString field = LoadResString(kStrExtra).arg(i + 1);
        // Exactly one character is cut, so the string resource must go on ending in its colon.
        field.chop(1);  // the label's colon
        if (QString refused = ScaleTextRule::controlRefusal(carcass.extras[i], field); !refused.isEmpty())
            return refused;
    }
    return {};
}

// The number is only proposed, not reserved: two editors opened before either saves get the same
// one, and the second save fails with DbError.
PresetCarcass PresetCarcassStore::defaults() const
{
    PresetCarcass carcass;
    carcass.lines = modelLines();
    carcass.code = QString::number(NewCodice());
    carcass.fonts.fill(QStringLiteral(" "));
    return carcass;
}

// Without a row the result is a blank carcass with code "0", which check refuses, so it does not
// pass as a carcass to save.
PresetCarcass PresetCarcassStore::fromRecord(const ArchiveRecord *row)
{
    PresetCarcass carcass;
    carcass.fonts.fill(QStringLiteral(" "));
    if (!row) {
        carcass.code = QStringLiteral("0");
        return carcass;
    }
    const auto text = [row](const QString &name) { return UlvoConstant::IsNullStr(row->value(name)); };
    carcass.code = text(QStringLiteral("Id"));
    carcass.numCarcassa = text(QStringLiteral("NumCarcassa"));
    for (int n = 1; n <= kPresetLines; ++n) {
        const auto i = std::size_t(n - 1);
        carcass.lines[i] = text(column("LineaTesto", n));
        carcass.fonts[i] = text(column("FontLineaTesto", n));
        carcass.listCodes[i] = UlvoConstant::IsNullLng(row->value(column("CodTestoLinea", n)));
    }
    for (int n = 1; n <= kPresetExtras; ++n)
        carcass.extras[std::size_t(n - 1)] = text(column("ExtraTesto", n));
    // Each limit is read only when its flag is set. Otherwise its box stays empty, so the 0 grams
    // or the kNoPeriod date that toRecord stores for an unused limit does not appear as something
    // typed.
    carcass.aPeso = row->value(QStringLiteral("APeso")).toLongLong() != 0;
    if (carcass.aPeso)
        carcass.weight = weightText(row->value(QStringLiteral("PesoLimite")).toDouble());
    carcass.aPeriodo = row->value(QStringLiteral("APeriodo")).toLongLong() != 0;
    if (carcass.aPeriodo)
        carcass.date = text(QStringLiteral("DataMacellazione"));
    return carcass;
}

// The keys are the column names, which are also the placeholders in the add and change queries; a
// new column has to be added to the macros, here and in fromRecord.
ArchiveRecord PresetCarcassStore::toRecord(const PresetCarcass &carcass)
{
    ArchiveRecord record;
    // A code that is no whole number becomes a null Id; check is where such a code is refused.
    const std::optional<long long> id = platform::AppLocale::toLongLong(carcass.code);
    record.insert(QStringLiteral("Id"), id ? QVariant(*id) : QVariant());
    record.insert(QStringLiteral("NumCarcassa"), carcass.numCarcassa);
    for (int n = 1; n <= kPresetLines; ++n) {
        const auto i = std::size_t(n - 1);
        record.insert(column("LineaTesto", n), carcass.lines[i]);
        record.insert(column("FontLineaTesto", n), carcass.fonts[i]);
        record.insert(column("CodTestoLinea", n), carcass.listCodes[i]);
    }
    for (int n = 1; n <= kPresetExtras; ++n)
        record.insert(column("ExtraTesto", n), carcass.extras[std::size_t(n - 1)]);
    // Stays 0 for a limit that is off: leftover text in the weight box is then not read and cannot
    // throw.
    double grams = 0;
    if (carcass.aPeso) {
        const std::optional<double> typed = weightGrams(carcass.weight);
        if (!typed)
            throw std::invalid_argument("the weight limit is no number");
        grams = *typed;
    }
    record.insert(QStringLiteral("APeso"), carcass.aPeso ? 1 : 0);
    record.insert(QStringLiteral("PesoLimite"), grams);
    // The sender and the import read the date as "dd/mm/yyyy" text.
    QString date = QString::fromLatin1(kNoPeriod);
    if (carcass.aPeriodo) {
        // A blank date does not throw here and would be stored empty; check is the step that
        // refuses it.
        const std::optional<QString> typed = normalizedDate(carcass.date);
        if (!typed)
            throw std::invalid_argument("the slaughter date is no date");
        date = *typed;
    }
    record.insert(QStringLiteral("APeriodo"), carcass.aPeriodo ? 1 : 0);
    record.insert(QStringLiteral("DataMacellazione"), date);
    return record;
}

// toRecord runs before any statement, so a weight or date that cannot be read throws with the
// table untouched. On an update the returned number is that of the existing row, even when
// carcass.code holds another.
qint64 PresetCarcassStore::save(const PresetCarcass &carcass, const QVariant &existing) const
{
    const ArchiveRecord record = toRecord(carcass);
    if (existing.isNull()) {
        insert(record);
        return record.value(QStringLiteral("Id")).toLongLong();
    }
    update(existing, record);
    return existing.toLongLong();
}

std::array<QString, kPresetLines> PresetCarcassStore::modelLines() const
{
    std::array<QString, kPresetLines> lines;
    QSqlQuery q = database().prepare(QStringLiteral("qryFrmCarcassaOLModel"));
    Database::exec(q, QStringLiteral("qryFrmCarcassaOLModel"));
    if (q.next()) {
        for (int n = 1; n <= kPresetLines; ++n)
            lines[std::size_t(n - 1)] = UlvoConstant::IsNullStr(q.value(column("LineaTesto", n)));
    }
    return lines;
}

// OR IGNORE lets this be called again at will: a model row already there keeps its lines.
void PresetCarcassStore::ensureModel() const
{
    QSqlQuery q = database().prepare(QStringLiteral("qryFrmCarcassaOLModelAdd"));
    Database::exec(q, QStringLiteral("qryFrmCarcassaOLModelAdd"));
}

// ensureModel has to come first, because an UPDATE that matches no row succeeds without storing
// anything.
void PresetCarcassStore::saveModel(const std::array<QString, kPresetLines> &lines) const
{
    // The row may have gone since the window opened: the lines are not lost.
    ensureModel();
    QSqlQuery q = database().prepare(QStringLiteral("qryFrmCarcassaOLModelSet"));
    for (int n = 1; n <= kPresetLines; ++n)
        q.bindValue(QLatin1Char(':') + column("LineaTesto", n), lines[std::size_t(n - 1)]);
    Database::exec(q, QStringLiteral("qryFrmCarcassaOLModelSet"));
}

PresetListStore::PresetListStore(Database &db, int line)
    : ArchiveStore(db, QStringLiteral("CodTesto"), kListQueries)
{
    setLine(line);
}

// The member and the scope must change together, or line() would name one list while the queries
// work on another.
void PresetListStore::setLine(int line)
{
    m_line = line;
    setScope({{QStringLiteral("PNumRiga"), line}});
}

// The limit is tested in 64 bits before the narrowing: 999999 is still handed out, 1000000 is not,
// and the cast cannot lose digits.
std::optional<qint32> PresetListStore::NewCodice() const
{
    const qint64 next = nextCode();
    if (next > kListCodeMax)
        return std::nullopt;
    return qint32(next);
}

// Holds the rows of the scoped line only, in code order as the query sorts them; a line without
// entries gives an empty vector.
std::vector<PresetListEntry> PresetListStore::entries() const
{
    std::vector<PresetListEntry> result;
    for (const ArchiveRecord &row : rows())
        result.push_back({row.value(QStringLiteral("CodTesto")).toLongLong(),
                          UlvoConstant::IsNullStr(row.value(QStringLiteral("DesTesto")))});
    return result;
}

} // namespace ulvo::traceability
