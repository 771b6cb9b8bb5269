// The keyboard configurations in TabTastiera: a store replaces its own
// configuration only, keys never given a function stay out, a failed store
// keeps what was stored; the lists of the open and send dialogs and of the
// panel field.
#include "tests/scambo/keyboard/keyboardfixture.h"

#include "platform/error.h"
#include "scambo/keyboard/keyboardstore.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::scambo::keyboard;
using scambotest::KeyboardDbTest;

namespace {

// Starts each test with two configurations that share the name 'Banco' under types 0 and 1, and a
// second name under type 0. A store or load that matched on the name alone, or on the type alone,
// would therefore touch a row it should not.
class KeyboardStoreTest : public KeyboardDbTest
{
protected:
    void SetUp() override
    {
        KeyboardDbTest::SetUp();
        run(QStringLiteral("INSERT INTO TabTastiera (TipoTast, NomeConfig, KeyPos, KeyFn, NumPlu, NumOper, NumTara, "
                           "NumRep, CodPannello) VALUES (0, 'Banco', 5, '300', 9, 0, 0, 0, 3), "
                           "(1, 'Banco', 3, '302', 0, 4, 0, 0, 3), (0, 'Altro', 1, '212', 0, 0, 0, 0, 3)"));
    }

    // The default panel is 3, the same as in the seeded rows, so a test spells out the panel only
    // where it matters.
    static KeySetting key(int pos, const char *fn, int plu = 0, int oper = 0, int tara = 0, int rep = 0,
                          int panel = 3)
    {
        return KeySetting{pos, QString::fromLatin1(fn), plu, oper, tara, rep, panel};
    }
};

// The seeded key at position 5 is absent from the expected rows: a store replaces the
// configuration as a whole and does not merge with what was there.
TEST_F(KeyboardStoreTest, StoreReplacesItsOwnTypeAndNameOnly)
{
    const std::vector<KeySetting> settings = {
        key(0, "300", 1),          // position 0 is no key
        key(1, "300", 12),
        key(2, ""),                // never given a function
        key(3, "301", 0, 0, 0, 4),
        key(128, "000"),           // reset to "Non Definito": stored
        key(254, "148", 0, 0, 0, 0, 7),
    };
    KeyboardStore::Save(shared().gDatabase, 0, QStringLiteral("Banco"), settings);
    using R = Row;
    // Listed in the order stored() sorts by: type, then name, then position. The first and the
    // last row are seeded ones that the store must leave alone.
    const std::vector<Row> expected = {
        R{0, "Altro", 1, "212", 0, 0, 0, 0, 3},
        R{0, "Banco", 1, "300", 12, 0, 0, 0, 3},
        R{0, "Banco", 3, "301", 0, 0, 0, 4, 3},
        R{0, "Banco", 128, "000", 0, 0, 0, 0, 3},
        R{0, "Banco", 254, "148", 0, 0, 0, 0, 7},
        R{1, "Banco", 3, "302", 0, 4, 0, 0, 3},
    };
    EXPECT_EQ(stored(), expected);
}

// Type 2 has 80 keys, so 80 is the last position kept and 81 is dropped without an error. The
// three seeded rows plus one make four, and the new row comes last because type 2 sorts after 0
// and 1.
TEST_F(KeyboardStoreTest, PositionsAboveTheTypesKeyCountAreNotStored)
{
    KeyboardStore::Save(shared().gDatabase, 2, QStringLiteral("Banco"), std::vector<KeySetting>{key(80, "300", 1), key(81, "300", 2)});
    const std::vector<Row> rows = stored();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3], (Row{2, "Banco", 80, "300", 1, 0, 0, 0, 3}));
}

// The description is the name, a blank and the type's name in brackets, so with no name it starts
// with the blank. Qt compares a null and an empty QString as equal, so the check on the name
// accepts either.
TEST_F(KeyboardStoreTest, AnEmptyNameIsAConfigurationLikeAnyOther)
{
    KeyboardStore::Save(shared().gDatabase, 0, QString(), std::vector<KeySetting>{key(7, "212")});
    const std::vector<StoredConfig> list = KeyboardStore::Configurations(shared().gDatabase);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].NomeConfig, QString());
    EXPECT_EQ(list[0].Descr, QStringLiteral(" (Tasti KL-C+64)"));
    EXPECT_EQ(KeyboardStore::Load(shared().gDatabase, 0, QString()).size(), 1u);
}

TEST_F(KeyboardStoreTest, AFailedStoreKeepsTheStoredConfiguration)
{
    const std::vector<Row> before = stored();
    // SQLite's ABORT undoes only the statement that raised it and leaves an open transaction
    // standing. Whatever Save had already changed before the insert of position 128 must therefore
    // be rolled back by Save itself, or the comparison with the earlier rows fails.
    run(QStringLiteral("CREATE TEMP TRIGGER FullDisk BEFORE INSERT ON TabTastiera WHEN NEW.KeyPos = 128 "
                       "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    EXPECT_THROW(KeyboardStore::Save(shared().gDatabase, 0, QStringLiteral("Banco"),
                                     std::vector<KeySetting>{key(1, "300", 1), key(128, "000")}),
                 Error);
    EXPECT_EQ(stored(), before);
}

TEST_F(KeyboardStoreTest, LoadReadsOneConfigurationInPositionOrderANullPanelAsZero)
{
    run(QStringLiteral("INSERT INTO TabTastiera (TipoTast, NomeConfig, KeyPos, KeyFn, NumPlu, NumOper, NumTara, "
                       "NumRep, CodPannello) VALUES (0, 'Banco', 2, '303', 0, 0, 6, 0, NULL)"));
    // Asks for "banco" while the rows say 'Banco', so the name is matched without regard to case.
    // Position 2 was inserted after position 5 but must come back first.
    const std::vector<KeySetting> rows = KeyboardStore::Load(shared().gDatabase, 0, QStringLiteral("banco"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (KeySetting{2, QStringLiteral("303"), 0, 0, 6, 0, 0}));
    EXPECT_EQ(rows[1], (KeySetting{5, QStringLiteral("300"), 9, 0, 0, 0, 3}));
    // A type and name with no rows give an empty vector, not an error.
    EXPECT_TRUE(KeyboardStore::Load(shared().gDatabase, 3, QStringLiteral("Banco")).empty());
}

TEST_F(KeyboardStoreTest, ListsOfTheDialogs)
{
    // The list does not follow the description text: 'Banco' of type 0 comes before 'Banco' of
    // type 1, although "KL-C" sorts after "KL-A".
    const std::vector<StoredConfig> configs = KeyboardStore::Configurations(shared().gDatabase);
    ASSERT_EQ(configs.size(), 3u);
    EXPECT_EQ(configs[0].Descr, QStringLiteral("Altro (Tasti KL-C+64)"));
    EXPECT_EQ(configs[1].Descr, QStringLiteral("Banco (Tasti KL-C+64)"));
    EXPECT_EQ(configs[2].Descr, QStringLiteral("Banco (Tasti KL-A+64)"));
    EXPECT_EQ(configs[2].TipoTast, 1);

    // The KL and SERIE R scales only.
    const std::vector<ListEntry> machines = KeyboardStore::Machines(shared().gDatabase);
    // Of the six demo scales, 3 (T422) and 6 (ZT) drop out, which leaves 1, 2, 4 and 5. The text
    // joins the scale's number, its description and, in brackets, that of its host.
    ASSERT_EQ(machines.size(), 4u);
    EXPECT_EQ(machines[0].text, QStringLiteral("1 - KL 1 (Banco macelleria)"));
    EXPECT_EQ(machines[0].value, 1);
    EXPECT_EQ(machines[1].value, 2);
    EXPECT_EQ(machines[2].text, QStringLiteral("4 - Serie R 1 (Banco salumeria)"));
    EXPECT_EQ(machines[3].value, 5);

    // The Preset carcasses by Id, the model row left out.
    const std::vector<ListEntry> panels = KeyboardStore::Panels(shared().gDatabase);
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].text, QStringLiteral("3 - IT-0003"));
    EXPECT_EQ(panels[0].value, 3);
    EXPECT_EQ(panels[1].text, QStringLiteral("7 - IT-0007"));
}

} // namespace
