/*
 * Describes the programmable keyboards in constant tables and answers questions about them: where
 * a key sits, whether it belongs to the fixed keypad, and under which position its setting is
 * stored. A type leads to its row in kTypes, that row to a main block and an additional form, and
 * the block to its grid in kGrids. Nothing here changes at run time, so returned pointers and
 * spans stay valid.
 */
#include "scambo/keyboard/keylayout.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ulvo::scambo::keyboard {

namespace {

// gridOf uses the enum value as index, so the rows must keep the order of MainBlock.
const BlockGrid kGrids[] = {
    {MainBlock::cmdKey, "cmdKey", 9, 14, 122, 0},
    {MainBlock::cmdKey7070, "cmdKey7070", 5, 14, 66, 0},
    {MainBlock::cmdKey70, "cmdKey70", 5, 16, 0, 0},
    {MainBlock::cmdKeyR117, "cmdKeyR117", 9, 13, 113, 114},
    {MainBlock::cmdKeyR45, "cmdKeyR45", 5, 13, 61, 62},
};

// typeOf uses the type number as index, so row n must describe type n.
const KeyboardType kTypes[] = {
    {0, "Tasti KL-C+64", MainBlock::cmdKey, AdditionalForm::Keys64, 255, "Tasti KL-C+64", "Tasti PK 64"},
    {1, "Tasti KL-A+64", MainBlock::cmdKey7070, AdditionalForm::Keys64, 255, "Tasti KL-A", "Tasti PK 64"},
    {2, "Tasti KL-D", MainBlock::cmdKey70, AdditionalForm::None, 80, "Tasti KL-D", ""},
    {3, "Tasti KL-B", MainBlock::cmdKey70, AdditionalForm::None, 80, "Tasti KL-B", ""},
    {4, "Tasti KL-C+128", MainBlock::cmdKey, AdditionalForm::Keys128, 255, "Tasti KL-C", "Tasti PK 128"},
    {5, "Tasti R 117", MainBlock::cmdKeyR117, AdditionalForm::Keys104, 255, "R 117 Tasti", "Tasti PK 104"},
    {6, "Tasti R 45", MainBlock::cmdKeyR45, AdditionalForm::Keys104, 255, "R 65 Tasti", "Tasti PK 104"},
};

// The scale's keypad, as runs of key numbers.
using Runs = std::initializer_list<std::pair<int, int>>;
// Both ends of a run belong to it. In the 14-column block, 66 to 70 are the last five keys of the
// fifth row; the last run ends at 125 because the wide key 122 takes two columns.
const Runs kFixedKl = {{66, 70}, {80, 84}, {94, 98}, {108, 112}, {122, 125}};
const Runs kFixedKlA = {{10, 14}, {24, 28}, {38, 42}, {52, 56}, {66, 69}};
const Runs kFixedR117 = {{61, 65}, {74, 78}, {87, 91}, {100, 104}, {113, 113}, {115, 117}};
const Runs kFixedR45 = {{9, 13}, {22, 26}, {35, 39}, {48, 52}, {61, 61}, {63, 65}};

bool inRuns(const Runs &runs, int key)
{
    return std::any_of(runs.begin(), runs.end(), [key](const auto &run) { return run.first <= key && key <= run.second; });
}

struct Caption
{
    int key;
    const char *text;
};

// Type 2's keypad; type 3 has the same texts one column to the left.
const Caption kCaptionsKlD[] = {{13, "7"}, {14, "8"}, {15, "9"}, {29, "4"}, {30, "5"}, {31, "6"}, {45, "1"},
                                {46, "2"}, {47, "3"}, {62, "0"}, {63, "00"}, {77, "Tot"}, {80, "C"}};
// Kept as a table of its own: each key number is one less than in type 2, so "7" moves from 13 to
// 12.
const Caption kCaptionsKlB[] = {{12, "7"}, {13, "8"}, {14, "9"}, {28, "4"}, {29, "5"}, {30, "6"}, {44, "1"},
                                {45, "2"}, {46, "3"}, {61, "0"}, {62, "00"}, {76, "Tot"}, {79, "C"}};
const Caption kCaptionsR117[] = {{61, "S"},  {63, "7"},  {64, "8"},  {65, "9"},   {74, "-"},  {75, "T"},  {76, "4"},
                                 {77, "5"},  {78, "6"},  {87, "+"},  {88, "F"},   {89, "1"},  {90, "2"},  {91, "3"},
                                 {102, "X"}, {103, "0"}, {104, "00"}, {113, "TOT"}, {115, "C"}};
const Caption kCaptionsR45[] = {{9, "S"},  {11, "7"}, {12, "8"}, {13, "9"},  {22, "-"},   {23, "T"}, {24, "4"},
                                {25, "5"}, {26, "6"}, {35, "+"}, {36, "F"},  {37, "1"},   {38, "2"}, {39, "3"},
                                {50, "X"}, {51, "0"}, {52, "00"}, {61, "TOT"}, {63, "C"}};

// Row 0 is the "no function" entry, stored as "000". The code, not the list position, is what gets
// stored and sent.
const KeyFunction kFunctions[] = {
    {0, "Non Definito", 0, KeyParameter::None, "D", QColor(128, 255, 128)},
    {1, "Plu", 300, KeyParameter::Plu, "P", QColor(255, 255, 192)},
    {2, "Operatore", 302, KeyParameter::Operator, "O", QColor(255, 0, 0)},
    {3, "Reparto Macchina", 301, KeyParameter::MachineDepartment, "R", QColor(128, 255, 255)},
    {4, "Codice Tara", 303, KeyParameter::Tare, "T", QColor(255, 0, 255)},
    {5, "Hash", 212, KeyParameter::None, "H", QColor(255, 192, 128)},
    {6, "Cod. Pannello Carcassa", 148, KeyParameter::Panel, "C", QColor(128, 128, 255)},
};

// Type 1 stores its additional keys below the others: 128 becomes 71.
constexpr int kKlAShift = 57;
// 128 - 57 = 71. Type 1's main block ends at key 69, so the shifted positions 71 to 198 never meet
// a main key.
constexpr int kKlAFirstAdditionalPos = kFirstAdditional - kKlAShift;
constexpr int kAdditionalRows = 16;
// The 128 additional keys form 8 columns of 16 rows; with rows 13 to 15 covered, 8 x 13 = 104
// remain.
constexpr int kFirstCoveredRow = 13;

} // namespace

const KeyboardType *typeOf(int type)
{
    // The bound is kTypeCount, not the table's size: a new row stays out of reach until that
    // constant is raised as well.
    return type >= 0 && type < kTypeCount ? &kTypes[type] : nullptr;
}

std::span<const KeyboardType> types()
{
    return kTypes;
}

const BlockGrid &gridOf(MainBlock block)
{
    return kGrids[static_cast<int>(block)];
}

int lastKey(MainBlock block)
{
    const BlockGrid &grid = gridOf(block);
    const int full = grid.rows * grid.columns;
    // A wide key without a missing position costs one number: cmdKey has 9 x 14 = 126 places but
    // ends at 125. cmdKeyR117 keeps the gap 114 in its numbering and ends at 9 x 13 = 117.
    return grid.wideKey != 0 && grid.missingKey == 0 ? full - 1 : full;
}

std::optional<KeyCell> cellOf(MainBlock block, int key)
{
    const BlockGrid &grid = gridOf(block);
    // missingKey 0 means none and cannot match here, since key is at least 1.
    if (key < 1 || key > lastKey(block) || key == grid.missingKey)
        return std::nullopt;
    // Keys count from 1, cells from 0. In cmdKey, key 123 gives row 122 / 14 = 8 and column 122 %
    // 14 = 10, then moves to 11 because key 122 covers columns 9 and 10.
    const int row = (key - 1) / grid.columns;
    int column = (key - 1) % grid.columns;
    // Without a missing position the keys after the wide one move right.
    if (grid.wideKey != 0 && grid.missingKey == 0 && key > grid.wideKey)
        ++column;
    return KeyCell{row, column, key == grid.wideKey ? 2 : 1};
}

bool isFixedKey(int type, int key)
{
    const KeyboardType *t = typeOf(type);
    // An unknown type or a position that is no key of the block is not fixed.
    if (!t || !cellOf(t->block, key))
        return false;
    switch (t->block) {
    case MainBlock::cmdKey:
        return inRuns(kFixedKl, key);
    case MainBlock::cmdKey7070:
        return inRuns(kFixedKlA, key);
    case MainBlock::cmdKey70: {
        // Types 2 and 3 share this block, so the type decides as well. Column counts from 1 here:
        // key 27 gives 26 % 16 + 1 = 11, which is fixed in type 3 but free in type 2.
        const int column = (key - 1) % 16 + 1;
        return column >= 12 || (type == 3 && (column == 1 || column == 11));
    }
    case MainBlock::cmdKeyR117:
        return inRuns(kFixedR117, key);
    case MainBlock::cmdKeyR45:
        return inRuns(kFixedR45, key);
    }
    return false;
}

// Does not ask isFixedKey. Types 0, 1 and 4 have no captions at all; in type 5 key 100 is fixed
// but not in the table, so it stays blank.
QString fixedCaption(int type, int key)
{
    std::span<const Caption> captions;
    switch (type) {
    case 2: captions = kCaptionsKlD; break;
    case 3: captions = kCaptionsKlB; break;
    case 5: captions = kCaptionsR117; break;
    case 6: captions = kCaptionsR45; break;
    default: return QString();
    }
    for (const Caption &caption : captions) {
        if (caption.key == key)
            return QString::fromUtf8(caption.text);
    }
    return QString();
}

int additionalRow(int index)
{
    // The additional block is numbered down the columns, unlike the main blocks: 130 is row 2 of
    // column 0, 144 is row 0 of column 1. The index must be 128 or more.
    return (index - kFirstAdditional) % kAdditionalRows;
}

int additionalColumn(int index)
{
    return (index - kFirstAdditional) / kAdditionalRows;
}

bool additionalShown(AdditionalForm form, int index)
{
    if (form == AdditionalForm::None || index < kFirstAdditional || index > kLastAdditional)
        return false;
    // Keys64 keeps the even indexes 128 to 254, which makes 64 keys.
    return form != AdditionalForm::Keys64 || index % 2 == 0;
}

bool additionalChoosable(AdditionalForm form, int index)
{
    // In the 104-key form 140 is in row 12 and can be chosen; 141 is in row 13 and cannot.
    return additionalShown(form, index) &&
           (form != AdditionalForm::Keys104 || additionalRow(index) < kFirstCoveredRow);
}

int keyPos(int type, bool additional, int controlIndex)
{
    return additional && type == 1 ? controlIndex - kKlAShift : controlIndex;
}

// Reverses keyPos. The type must be the one the position was stored under: 71 is additional key
// 128 in type 1 but main key 71 in type 0. Whether the key exists is not checked.
KeyControl keyControl(int type, int keyPos)
{
    if (type == 1 && keyPos >= kKlAFirstAdditionalPos)
        return {true, keyPos + kKlAShift};
    if (keyPos >= kFirstAdditional)
        return {true, keyPos};
    return {false, keyPos};
}

std::span<const KeyFunction> functions()
{
    return kFunctions;
}

const KeyFunction *functionOf(const QString &code)
{
    for (const KeyFunction &function : kFunctions) {
        // Compares the padded text, so "000" finds the first row while "0" finds nothing.
        if (codeText(function.code) == code)
            return &function;
    }
    return nullptr;
}

QString codeText(int code)
{
    // Pads but never cuts: 0 becomes "000", while a code above 999 would come out longer than
    // three digits.
    return QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
}

int KeyCount(int type)
{
    const KeyboardType *t = typeOf(type);
    // The 0 for an unknown type makes Save skip every setting.
    return t ? t->keyCount : 0;
}

} // namespace ulvo::scambo::keyboard
