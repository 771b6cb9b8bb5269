#pragma once
// The keyboards of the KL and SERIE R scales that the keyboard editor can
// program: the seven keyboard types, their key blocks and numbering, the
// fixed keys of the scale's own keypad, and the key functions. One table
// serves the editor window, the store and the send.
#include <QColor>
#include <QString>

#include <optional>
#include <span>

namespace ulvo::scambo::keyboard {

// The main key blocks, by their control names.
enum class MainBlock { cmdKey, cmdKey7070, cmdKey70, cmdKeyR117, cmdKeyR45 };

// The forms of the additional block cmdKey128 (control indexes 128-255).
enum class AdditionalForm {
    None,
    Keys64,   // only the even indexes, each twice as tall
    Keys128,  // every key
    Keys104,  // every key, the bottom three rows of each column covered
};

// A main block: a grid of equal keys numbered row by row from 1. The last
// row may hold a key twice as wide and, where the numbering keeps the
// position under the wide key's second half, a position that does not exist.
struct BlockGrid
{
    MainBlock block;
    const char *name;
    int rows;
    int columns;
    int wideKey;     // in the last row
    int missingKey;  // 0: the last row's numbers run on after the wide key
};

// | type | name            | main block | additional | keys | main tab        | additional tab |
struct KeyboardType
{
    int type;
    const char *name;
    MainBlock block;
    AdditionalForm form;
    int keyCount;
    const char *mainTab;
    const char *additionalTab;  // empty without an additional block
};

constexpr int kTypeCount = 7;
constexpr int kFirstAdditional = 128;
constexpr int kLastAdditional = 255;

// The type's row, nothing outside 0-6.
const KeyboardType *typeOf(int type);
std::span<const KeyboardType> types();
const BlockGrid &gridOf(MainBlock block);

// Where a key of a main block sits: row and column from 0, width in columns.
struct KeyCell
{
    int row;
    int column;
    int span;
};
// Nothing for a position that is no key of the block.
std::optional<KeyCell> cellOf(MainBlock block, int key);
// The highest key number of the block.
int lastKey(MainBlock block);

// A key of the scale's own keypad: shown, never chosen, never programmed.
// The main block's keys only (the additional block has none).
bool isFixedKey(int type, int key);
// The caption a fixed key shows; empty for the blank ones.
QString fixedCaption(int type, int key);

// The additional block: row and column of a control index from 0.
int additionalRow(int index);
int additionalColumn(int index);
bool additionalShown(AdditionalForm form, int index);
// A shown key that the user may choose (the 104-key form covers rows 13-15).
bool additionalChoosable(AdditionalForm form, int index);

// The position under which a key's setting is stored and sent: the key's
// number in a main block; in the additional block the control index, less
// 57 in type 1 (128 becomes 71, 254 becomes 197).
int keyPos(int type, bool additional, int controlIndex);

// The key control of a stored position, as the open dialog loads it.
struct KeyControl
{
    bool additional;
    int index;
};
KeyControl keyControl(int type, int keyPos);

// The parameter a function takes.
enum class KeyParameter { None, Plu, Operator, MachineDepartment, Tare, Panel };

// | list position | caption | code | parameter | key caption | key colour |
struct KeyFunction
{
    int listPosition;
    const char *caption;
    int code;
    KeyParameter parameter;
    const char *keyCaption;
    QColor colour;
};

std::span<const KeyFunction> functions();
// The function of a stored code ("300"); nothing for an empty or unknown one.
const KeyFunction *functionOf(const QString &code);
// A function code as stored and sent: three digits.
QString codeText(int code);

constexpr const char *kNoFunction = "000";

// The highest key position of a keyboard type: 255, or 80 for types 2 and 3;
// 0 for any other value.
int KeyCount(int type);

} // namespace ulvo::scambo::keyboard
