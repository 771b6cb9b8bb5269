#pragma once
// Preset carcasses (CarcassaOnLine): numbered label texts for one carcass of
// beef, ten lines each with a font letter and an entry of the line's dynamic
// list, five extra texts and two validity limits; the row 999999 is the
// model whose ten lines start every new carcass. The dynamic lists
// (CarcassaOnLineTab) hold numbered texts per line. Both programs read them:
// the editors here, the sender, the carcass import and the keyboard editor.
#include "ulvo95/core/archivestore.h"
#include "dbaccess/namedqueries.h"

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace ulvo::traceability {

constexpr int kPresetLines = 10;
constexpr int kPresetExtras = 5;
constexpr qint64 kPresetModelId = 999999;
constexpr int kPresetCodeMax = 99;
constexpr int kListCodeMax = 999999;

// The font of a line as an index into the scales' font-letter table:
// 15 is no font (stored as a single blank), 16 to 43 the letters "1" to "8",
// "A" to "I" and "L" to "V".
namespace PresetFont {
constexpr int kNone = 15;
constexpr int kLast = 43;
// The index of a stored letter; blank, empty, "Z" and any letter the table
// does not hold read as no font.
int FontIndexOf(const QString &letter);
// The letter stored for an index: " " for no font.
QString letterAt(int index);
// One step up or down, kept inside 15..43.
int step(int index, bool up);
} // namespace PresetFont

// A Preset carcass as its editor holds it: texts as typed.
struct PresetCarcass
{
    QString code;                                   // Id, written only when the row is added
    QString numCarcassa;
    std::array<QString, kPresetLines> lines;
    std::array<QString, kPresetLines> fonts;        // a letter, or " " for none
    std::array<qint64, kPresetLines> listCodes{};   // CodTesto of the line's list, 0 none
    std::array<QString, kPresetExtras> extras;
    bool aPeso = false;
    QString weight;                                 // kilograms
    bool aPeriodo = false;
    QString date;                                   // "dd/mm/yyyy"
};

// The weight box: grams shown as kilograms with three decimals ("1,500").
QString weightText(double grams);
// A typed weight in kilograms as grams; nothing when it is no number.
std::optional<double> weightGrams(const QString &kilograms);
// A typed date as "dd/mm/yyyy" ("1/2/2005" gives "01/02/2005"; empty stays
// empty); nothing when it is no date.
std::optional<QString> normalizedDate(const QString &text);

class PresetCarcassStore : public ArchiveStore
{
public:
    explicit PresetCarcassStore(Database &db);

    static std::span<const NamedQuery> queries();

    // Why a carcass may not be written, in this order: the code (not a whole
    // number from 1 to 99); a line or extra text holding "|" or a line
    // break; a text that reaches the scales (the carcass number, a line)
    // refused by the one check of scale texts (characterRefusal says why),
    // or a line break in the carcass number.
    // Date: "A periodo" ticked and the slaughter date empty or no date.
    enum class Refusal { Code, Texts, Character, Date };
    static std::optional<Refusal> check(const PresetCarcass &carcass);
    // True when no line and no extra text holds "|" or a line break.
    static bool CheckTexts(const PresetCarcass &carcass);
    // The message that refuses the first text that reaches the scales (the
    // carcass number, then the ten lines), naming it; empty when none is.
    static QString characterRefusal(const PresetCarcass &carcass);

    // The number of a new carcass; the model row is left out. Throws DbError.
    qint64 NewCodice() const { return nextCode(); }
    // A new carcass: its number and the model's ten lines. Throws DbError.
    PresetCarcass defaults() const;
    static PresetCarcass fromRecord(const ArchiveRecord *row);
    // The columns to write: the weight in grams (0 when "A peso" is off), the
    // date "31/12/2010" when "A periodo" is off. Throws std::invalid_argument
    // for a weight or a date that cannot be read.
    static ArchiveRecord toRecord(const PresetCarcass &carcass);
    // Adds the carcass (existing null) or rewrites row existing, whose Id
    // stays; returns the Id of the row written. Throws std::invalid_argument
    // and DbError (a number already used).
    qint64 save(const PresetCarcass &carcass, const QVariant &existing) const;

    // The model's ten lines, empty without a model row. Throws DbError.
    std::array<QString, kPresetLines> modelLines() const;
    // Makes the model row when there is none. Throws DbError.
    void ensureModel() const;
    // Writes the ten lines into the model row, made first when missing.
    void saveModel(const std::array<QString, kPresetLines> &lines) const;
};

// One dynamic list: the entries of one line.
struct PresetListEntry
{
    qint64 code;
    QString text;
};

class PresetListStore : public ArchiveStore
{
public:
    PresetListStore(Database &db, int line);

    void setLine(int line);
    int line() const { return m_line; }
    // The code proposed for a new entry of the line; nothing once the line's
    // largest code is the last one (999999). Throws DbError.
    std::optional<qint32> NewCodice() const;
    std::vector<PresetListEntry> entries() const;

private:
    int m_line = 1;
};

} // namespace ulvo::traceability
