// The keyboard layout table against the layouts' own figures: key counts,
// programmable keys per block, the fixed keypad and its captions, the three
// forms of the additional block and the position of a key.
#include "scambo/keyboard/keylayout.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ulvo;
using namespace ulvo::scambo::keyboard;

namespace {

// Expected figures of one keyboard type. A type outside the table has 0 in all three counts.
struct TypeCase
{
    int type;
    int keyCount;      // KeyCount
    int programmable;  // keys of the main block that take a function
    int additional;    // keys of the additional block that may be chosen
};

// GoogleTest finds this overload through the argument's type and uses it to name the case in a
// failure message, in place of a dump of its bytes.
void PrintTo(const TypeCase &c, std::ostream *os)
{
    *os << "type " << c.type;
}

class TypeTest : public ::testing::TestWithParam<TypeCase>
{
};

// Counts by probing key after key, so the table is checked against the cell and fixed-key
// functions and not against a total of its own.
TEST_P(TypeTest, KeyCountAndChoosableKeys)
{
    const TypeCase &c = GetParam();
    EXPECT_EQ(KeyCount(c.type), c.keyCount);
    const KeyboardType *type = typeOf(c.type);
    // A number outside the table has no KeyboardType, so the test must leave here before type is
    // dereferenced below.
    if (!type) {
        EXPECT_EQ(c.programmable, 0);
        return;
    }
    int programmable = 0;
    // Runs past both ends of the main blocks, whose highest key is 125, so that a cell reported
    // for key 0 or for 126 and up would spoil the count.
    for (int key = 0; key <= 130; ++key) {
        if (cellOf(type->block, key) && !isFixedKey(c.type, key))
            ++programmable;
    }
    EXPECT_EQ(programmable, c.programmable);
    int additional = 0;
    // Goes well beyond 128 to 255, the indexes of the additional block, so a choosable index
    // outside that range would be counted too.
    for (int index = 0; index <= 300; ++index) {
        if (additionalChoosable(type->form, index))
            ++additional;
    }
    EXPECT_EQ(additional, c.additional);
}

// The figures can be recomputed. Type 2 has 5 rows of 16 keys with 11 programmable in each, which
// makes 55; type 3 fixes two more columns, 10 keys, and is left with 45. In the additional block
// 64 is every second index from 128 to 254, 128 is all of them, and 104 is 13 rows in 8 columns.
INSTANTIATE_TEST_SUITE_P(Types, TypeTest,
                         ::testing::Values(TypeCase{-1, 0, 0, 0}, TypeCase{0, 255, 101, 64}, TypeCase{1, 255, 45, 64},
                                           TypeCase{2, 80, 55, 0}, TypeCase{3, 80, 45, 0},
                                           TypeCase{4, 255, 101, 128}, TypeCase{5, 255, 92, 104},
                                           TypeCase{6, 255, 40, 104}, TypeCase{7, 0, 0, 0},
                                           TypeCase{-32768, 0, 0, 0}));

// ---- Keys of the main blocks ----------------------------------------------

struct KeyCase
{
    int type;
    int key;
    bool exists;
    bool fixed;
    const char *caption;  // of a fixed key
    int column;           // from 0
    int span;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << "type " << c.type << " key " << c.key;
}

class KeyTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(KeyTest, PlaceFixedAndCaption)
{
    const KeyCase &c = GetParam();
    // The cell is looked up by block and not by type, which is why two types sharing a block
    // differ only in what isFixedKey and fixedCaption say. The result of typeOf is used unchecked,
    // so a case must name a type from 0 to 6.
    const std::optional<KeyCell> cell = cellOf(typeOf(c.type)->block, c.key);
    ASSERT_EQ(cell.has_value(), c.exists);
    EXPECT_EQ(isFixedKey(c.type, c.key), c.fixed);
    // Asked for every case, so a programmable key and a position that does not exist must both
    // give an empty caption.
    EXPECT_EQ(fixedCaption(c.type, c.key), QString::fromUtf8(c.caption));
    if (cell) {
        EXPECT_EQ(cell->column, c.column);
        EXPECT_EQ(cell->span, c.span);
    }
}

// Columns come from (key - 1) modulo the row length: on KL-C, with 14 to a row, key 65 gives 64 =
// 4 * 14 + 8, column 8. The wide key differs by family. On KL the numbering runs on after it, so
// 122 spans columns 9 and 10 and 123 moves to 11. On R 117, with 13 to a row, the covered number
// is skipped: 113 takes columns 8 and 9, 114 is missing, and 115 still falls on column 10 by the
// plain formula.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(
        // KL-C: the last row holds 13 keys, 122 twice as wide, the keypad blank.
        KeyCase{0, 65, true, false, "", 8, 1}, KeyCase{0, 66, true, true, "", 9, 1},
        KeyCase{0, 121, true, false, "", 8, 1}, KeyCase{0, 122, true, true, "", 9, 2},
        KeyCase{0, 123, true, true, "", 11, 1}, KeyCase{0, 125, true, true, "", 13, 1},
        KeyCase{0, 126, false, false, "", 0, 0}, KeyCase{4, 112, true, true, "", 13, 1},
        // KL-A: 69 keys, 66 twice as wide.
        KeyCase{1, 9, true, false, "", 8, 1}, KeyCase{1, 66, true, true, "", 9, 2},
        KeyCase{1, 69, true, true, "", 13, 1}, KeyCase{1, 70, false, false, "", 0, 0},
        // KL-D and KL-B share the block; KL-B fixes columns 1 and 11 and
        // writes its keypad one column to the left.
        KeyCase{2, 1, true, false, "", 0, 1}, KeyCase{3, 1, true, true, "", 0, 1},
        KeyCase{2, 11, true, false, "", 10, 1}, KeyCase{3, 11, true, true, "", 10, 1},
        KeyCase{2, 75, true, false, "", 10, 1}, KeyCase{3, 75, true, true, "", 10, 1},
        KeyCase{2, 12, true, true, "", 11, 1}, KeyCase{3, 12, true, true, "7", 11, 1},
        KeyCase{2, 13, true, true, "7", 12, 1}, KeyCase{2, 77, true, true, "Tot", 12, 1},
        KeyCase{3, 76, true, true, "Tot", 11, 1}, KeyCase{2, 80, true, true, "C", 15, 1},
        KeyCase{3, 79, true, true, "C", 14, 1}, KeyCase{3, 80, true, true, "", 15, 1},
        KeyCase{2, 10, true, false, "", 9, 1},
        // R 117: position 114 does not exist, 113 covers its place.
        KeyCase{5, 60, true, false, "", 7, 1}, KeyCase{5, 61, true, true, "S", 8, 1},
        KeyCase{5, 62, true, true, "", 9, 1}, KeyCase{5, 113, true, true, "TOT", 8, 2},
        KeyCase{5, 114, false, false, "", 0, 0}, KeyCase{5, 115, true, true, "C", 10, 1},
        KeyCase{5, 117, true, true, "", 12, 1}, KeyCase{5, 112, true, false, "", 7, 1},
        // R 45 (65 positions): 62 does not exist.
        KeyCase{6, 8, true, false, "", 7, 1}, KeyCase{6, 9, true, true, "S", 8, 1},
        KeyCase{6, 10, true, true, "", 9, 1}, KeyCase{6, 61, true, true, "TOT", 8, 2},
        KeyCase{6, 62, false, false, "", 0, 0}, KeyCase{6, 63, true, true, "C", 10, 1},
        KeyCase{6, 65, true, true, "", 12, 1}, KeyCase{6, 53, true, false, "", 0, 1}));

// ---- The additional block ---------------------------------------------------

struct AdditionalCase
{
    AdditionalForm form;
    int index;
    bool shown;
    bool choosable;
    int row;
    int column;
};

void PrintTo(const AdditionalCase &c, std::ostream *os)
{
    *os << "form " << static_cast<int>(c.form) << " index " << c.index;
}

class AdditionalTest : public ::testing::TestWithParam<AdditionalCase>
{
};

TEST_P(AdditionalTest, FormsShowAndCover)
{
    const AdditionalCase &c = GetParam();
    EXPECT_EQ(additionalShown(c.form, c.index), c.shown);
    EXPECT_EQ(additionalChoosable(c.form, c.index), c.choosable);
    // Row and column take the index alone: the grid is the same for every form, and the form
    // decides only which of its cells are shown or may be chosen.
    EXPECT_EQ(additionalRow(c.index), c.row);
    EXPECT_EQ(additionalColumn(c.index), c.column);
}

// The block is numbered down its columns, 16 rows each, from 128: index 254 gives 126 = 7 * 16 +
// 14, so column 7, row 14. Keys64 shows the even indexes and hides the odd ones, Keys104 shows
// rows 13 to 15 without letting them be chosen, and 144 starts the second column.
INSTANTIATE_TEST_SUITE_P(
    Forms, AdditionalTest,
    ::testing::Values(AdditionalCase{AdditionalForm::Keys64, 128, true, true, 0, 0},
                      AdditionalCase{AdditionalForm::Keys64, 129, false, false, 1, 0},
                      AdditionalCase{AdditionalForm::Keys64, 254, true, true, 14, 7},
                      AdditionalCase{AdditionalForm::Keys64, 255, false, false, 15, 7},
                      AdditionalCase{AdditionalForm::Keys128, 129, true, true, 1, 0},
                      AdditionalCase{AdditionalForm::Keys128, 255, true, true, 15, 7},
                      AdditionalCase{AdditionalForm::Keys104, 140, true, true, 12, 0},
                      AdditionalCase{AdditionalForm::Keys104, 141, true, false, 13, 0},
                      AdditionalCase{AdditionalForm::Keys104, 143, true, false, 15, 0},
                      AdditionalCase{AdditionalForm::Keys104, 144, true, true, 0, 1},
                      AdditionalCase{AdditionalForm::None, 128, false, false, 0, 0}));

// ---- Key positions ------------------------------------------------------------

struct PositionCase
{
    int type;
    bool additional;
    int index;
    int position;
};

void PrintTo(const PositionCase &c, std::ostream *os)
{
    *os << "type " << c.type << (c.additional ? " additional " : " main ") << c.index;
}

class PositionTest : public ::testing::TestWithParam<PositionCase>
{
};

// Checks both directions on the same case, since a key that did not return to its own block and
// index would be stored in one place and displayed in another.
TEST_P(PositionTest, StoredPositionAndBack)
{
    const PositionCase &c = GetParam();
    EXPECT_EQ(keyPos(c.type, c.additional, c.index), c.position);
    const KeyControl control = keyControl(c.type, c.position);
    EXPECT_EQ(control.additional, c.additional);
    EXPECT_EQ(control.index, c.index);
}

// Type 1 is the odd one: its additional keys are stored 57 below their index, so 128 becomes 71
// and 254 becomes 197, close behind main key 69. In the other cases position and index are equal,
// and the number alone tells the block.
INSTANTIATE_TEST_SUITE_P(Positions, PositionTest,
                         ::testing::Values(PositionCase{1, true, 128, 71}, PositionCase{1, true, 254, 197},
                                           PositionCase{1, false, 69, 69}, PositionCase{1, false, 1, 1},
                                           PositionCase{0, true, 128, 128}, PositionCase{0, true, 254, 254},
                                           PositionCase{0, false, 125, 125}, PositionCase{4, true, 255, 255},
                                           PositionCase{5, true, 140, 140}, PositionCase{5, false, 117, 117},
                                           PositionCase{2, false, 80, 80}));

// ---- Functions ----------------------------------------------------------------

TEST(KeyFunctions, CodesCaptionsAndColoursInListOrder)
{
    // The order is that of the list and not of the codes: 302 stands before 301. The index in this
    // array is compared with listPosition, so a reordering has to be made in both places.
    const struct
    {
        const char *code;
        const char *caption;
        const char *key;
        QColor colour;
    } expected[] = {
        {"000", "Non Definito", "D", QColor(128, 255, 128)}, {"300", "Plu", "P", QColor(255, 255, 192)},
        {"302", "Operatore", "O", QColor(255, 0, 0)},        {"301", "Reparto Macchina", "R", QColor(128, 255, 255)},
        {"303", "Codice Tara", "T", QColor(255, 0, 255)},    {"212", "Hash", "H", QColor(255, 192, 128)},
        {"148", "Cod. Pannello Carcassa", "C", QColor(128, 128, 255)},
    };
    ASSERT_EQ(functions().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const KeyFunction *function = functionOf(QString::fromLatin1(expected[i].code));
        // Has to be an ASSERT, because the lines after it dereference the pointer.
        ASSERT_NE(function, nullptr) << expected[i].code;
        EXPECT_EQ(function->listPosition, static_cast<int>(i));
        EXPECT_EQ(codeText(function->code), QString::fromLatin1(expected[i].code));
        EXPECT_STREQ(function->caption, expected[i].caption);
        EXPECT_STREQ(function->keyCaption, expected[i].key);
        EXPECT_EQ(function->colour, expected[i].colour);
    }
    EXPECT_EQ(functionOf(QString()), nullptr);
    // Codes are matched as three-character text: "000" is a function, while "0", the same number,
    // is not.
    EXPECT_EQ(functionOf(QStringLiteral("0")), nullptr);
    EXPECT_EQ(functionOf(QStringLiteral("999")), nullptr);
}

// The arrays are indexed by type number. A type's name and its tab captions are separate texts and
// may differ, as "Tasti R 45" and "R 65 Tasti" do for type 6, so one cannot be derived from the
// other.
TEST(KeyboardTypes, NamesAndTabCaptions)
{
    const char *const names[] = {"Tasti KL-C+64", "Tasti KL-A+64", "Tasti KL-D", "Tasti KL-B",
                                 "Tasti KL-C+128", "Tasti R 117", "Tasti R 45"};
    const char *const mainTabs[] = {"Tasti KL-C+64", "Tasti KL-A", "Tasti KL-D", "Tasti KL-B",
                                    "Tasti KL-C", "R 117 Tasti", "R 65 Tasti"};
    const char *const additionalTabs[] = {"Tasti PK 64", "Tasti PK 64", "", "", "Tasti PK 128", "Tasti PK 104",
                                          "Tasti PK 104"};
    // Stops the test if the table has another size, before the loop dereferences typeOf for 0 to
    // 6.
    ASSERT_EQ(types().size(), 7u);
    for (int type = 0; type < 7; ++type) {
        EXPECT_STREQ(typeOf(type)->name, names[type]);
        EXPECT_STREQ(typeOf(type)->mainTab, mainTabs[type]);
        EXPECT_STREQ(typeOf(type)->additionalTab, additionalTabs[type]);
    }
}

} // namespace
