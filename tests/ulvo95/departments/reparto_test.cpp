// The record rules of a store department: the checks of a save, in their
// order, and the values read back.
#include "resources/strings/stringtable.h"
#include "ulvo95/departments/reparto.h"

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::departments;

namespace {

// Checks the rules for a department record as plain functions, with no window or database. Each
// CheckCase becomes one DepartmentInput; checkDepartment gives back nothing when it accepts, or
// the first refusal it meets, as a string number or as a finished text. The cases with two errors
// fix the order of the checks: code, then name, then sector. The remaining tests cover how stored
// values are read back and the order of the default-code table.
struct CheckCase
{
    const char *name;
    const char *code;
    const char *department;
    // No value means that no sector was chosen, which is refused differently from sector 0.
    std::optional<qint64> sector;
    int defaultIndex;  // -1: no default code set
    const char *defaultCode;
    // Where shown is given, this number is not looked up and just has to differ from 0, hence the
    // -1 in those cases.
    int message;       // 0: accepted
    bool titled;
    const char *shown = nullptr;  // the words of a refusal that names its field
};

class CheckDepartmentTest : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(CheckDepartmentTest, RefusesInOrder)
{
    const CheckCase &c = GetParam();
    DepartmentInput input{QString::fromUtf8(c.code), QString::fromUtf8(c.department), c.sector, {}};
    // The other default codes stay empty, so a refusal can come from this one alone.
    if (c.defaultIndex >= 0)
        input.defaultCodes[std::size_t(c.defaultIndex)] = QString::fromUtf8(c.defaultCode);
    const auto refusal = checkDepartment(input);
    if (c.message == 0) {
        EXPECT_FALSE(refusal.has_value());
        return;
    }
    ASSERT_TRUE(refusal.has_value());
    // A refusal that names the field and character brings its own text, which takes the place of
    // the numbered string.
    const QString shown = refusal->text.isEmpty() ? LoadResString(refusal->message) : refusal->text;
    EXPECT_EQ(shown, c.shown ? QString::fromUtf8(c.shown) : LoadResString(c.message));
    EXPECT_EQ(refusal->titled, c.titled);
}

// Codes run from 0 to 800, both included. Sector 0 is accepted for department 0 but gives 225 for
// department 5, and a missing sector is refused even for department 0. Index 11 is the last
// default code, so the whole row is checked. In "Pékség Győr" the é passes and the ő is named, so
// the message shows the first character that cannot be shown, not the first accented one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckDepartmentTest,
    ::testing::Values(CheckCase{"Code800", "800", "Pane", 1, -1, "", 0, false},
                      CheckCase{"Code0WithSector0", "0", "Comuni", 0, -1, "", 0, false},
                      CheckCase{"Code801", "801", "Pane", 1, -1, "", 224, true},
                      CheckCase{"CodeMinus1", "-1", "Pane", 1, -1, "", 224, true},
                      CheckCase{"CodeLetters", "abc", "Pane", 1, -1, "", 224, true},
                      CheckCase{"CodeEmpty", "", "Pane", 1, -1, "", 224, true},
                      CheckCase{"CodeBeforeName", "801", "Pa|ne", 1, -1, "", 224, true},
                      CheckCase{"BarInName", "5", "Pa|ne", 1, -1, "", 65526, true},
                      CheckCase{"LineFeedInName", "5", "Pa\nne", 1, -1, "", 65526, true},
                      CheckCase{"CarriageReturnInName", "5", "Pa\rne", 1, -1, "", 65526, true},
                      CheckCase{"BarInADefault", "5", "Pane", 1, 7, "1|", 65526, true},
                      CheckCase{"LineFeedInTheLastDefault", "5", "Pane", 1, 11, "\n", 65526, true},
                      CheckCase{"NoSectorChosen", "5", "Pane", std::nullopt, -1, "", 65521, false},
                      CheckCase{"NoSectorForDepartment0", "0", "Comuni", std::nullopt, -1, "", 65521, false},
                      CheckCase{"Sector0", "5", "Pane", 0, -1, "", 225, true},
                      CheckCase{"PlainDefault", "5", "Pane", 2, 9, "120", 0, false},
                      // The name and the codes reach the scales: a character they cannot show is named.
                      CheckCase{"LatinExtendedInName", "5", "Pékség Győr", 1, -1, "", -1, true,
                                "Nome: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance"},
                      CheckCase{"HanInName", "5", "Pane 漢", 1, -1, "", -1, true,
                                "Nome: il carattere \"漢\" (U+6F22) non può essere mostrato dalle bilance"},
                      CheckCase{"EuroSignInNameIsShown", "5", "Pane €", 1, -1, "", 0, false},
                      CheckCase{"LatinExtendedInADefault", "5", "Pane", 1, 6, "ő", -1, true,
                                "Cod. Barcode: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance"},
                      CheckCase{"NameBeforeSector", "5", "Pane 漢", std::nullopt, -1, "", -1, true,
                                "Nome: il carattere \"漢\" (U+6F22) non può essere mostrato dalle bilance"}),
    [](const ::testing::TestParamInfo<CheckCase> &p) { return std::string(p.param.name); });

TEST(DepartmentValues, ShelfLifeIs30WhenNullOrEmpty)
{
    // A null, an empty string and a blank count as no value and give 30. A stored 0 is a real
    // value and stays 0.
    const std::pair<QVariant, qint32> cases[] = {
        {QVariant(), 30}, {QVariant(QString()), 30}, {QVariant(QStringLiteral(" ")), 30},
        {QVariant(12), 12}, {QVariant(QStringLiteral("7")), 7}, {QVariant(0), 0},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(IsNullCarDurata(value), expected) << value.toString().toStdString();
}

TEST(DepartmentValues, BothCarcassFlagsShowAsPreset)
{
    EXPECT_EQ(carcassModeOf(0, 0), CarcassMode::None);
    EXPECT_EQ(carcassModeOf(1, 0), CarcassMode::NonPreset);
    EXPECT_EQ(carcassModeOf(0, 1), CarcassMode::Preset);
    // With both flags set the second one wins. Null flags, as in the next line, count as not set.
    EXPECT_EQ(carcassModeOf(1, 1), CarcassMode::Preset);
    EXPECT_EQ(carcassModeOf(QVariant(), QVariant()), CarcassMode::None);
}

TEST(DepartmentValues, DefaultsKeepTheirFileOrder)
{
    // Code addresses these entries by index, as the defaultCodes of a DepartmentInput do, so
    // moving one would attach a value to the wrong field. Spot checks at the first, the last and
    // two inner places catch a shift.
    EXPECT_STREQ(kDepartmentDefaults[0].flag, "fFormEtich");
    EXPECT_STREQ(kDepartmentDefaults[3].code, "CodMesPromo");
    EXPECT_EQ(kDepartmentDefaults[9].length, 3);
    EXPECT_STREQ(kDepartmentDefaults[11].code, "CodDurata2");
}

} // namespace
