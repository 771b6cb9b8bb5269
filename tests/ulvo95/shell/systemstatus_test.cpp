// Whether machine departments still wait for their store department, and the
// messages of the network editors.
#include "testinstallation.h"
#include "tests/support/recordingnotifier.h"

#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/systemstatus.h"

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::shell;

namespace {

// Runs the department check against a fresh installation whose shared database is open, and
// catches the messages in a recording notifier. Each test starts by filling or leaving alone the
// Rete-Scale table, then asks gSystemStatus and compares its answer or the recorded messages. The
// notifier is installed globally, so the destructor has to take it out again.
class SystemStatusTest : public ::testing::Test
{
protected:
    SystemStatusTest()
    {
        inst.openShared();
        Notifier::install(&notifier);
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while the recorder still exists.
    ~SystemStatusTest() override { Notifier::install(nullptr); }
    void scale(int id, bool assigned)
    {
        // The first arg fills both %1 places: scale(2, false) gives VALUES (2, NULL, 'Bilancia 2',
        // 0).
        inst.execShared(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, DesScale, fReparto) "
                                       "VALUES (%1, NULL, 'Bilancia %1', %2)")
                            .arg(id)
                            .arg(assigned ? 1 : 0));
    }
    ulvotest::TestInstallation inst;
    ulvotest::RecordingNotifier notifier;
};

TEST_F(SystemStatusTest, NetworkWithoutScalesNeedsNothing)
{
    EXPECT_FALSE(gSystemStatus().RebuildNet(shared().gDatabase));
}

TEST_F(SystemStatusTest, OneUnassignedScaleAmongAssignedOnes)
{
    scale(1, true);
    // One row with fReparto 0 between two with 1 is enough for a true answer.
    scale(2, false);
    scale(3, true);
    EXPECT_TRUE(gSystemStatus().RebuildNet(shared().gDatabase));
    // Each question reads the table anew.
    inst.execShared(QStringLiteral("UPDATE \"Rete-Scale\" SET fReparto = 1 WHERE IdScale = 2"));
    EXPECT_FALSE(gSystemStatus().RebuildNet(shared().gDatabase));
}

TEST_F(SystemStatusTest, MessagesCarryTheirTextIconAndTitle)
{
    gSystemStatus().RebuildNet_Msg1();
    gSystemStatus().RebuildNet_Msg2();
    gSystemStatus().RebuildNet_Msg3();
    gSystemStatus().RebuildNet_Msg4();
    // An assertion that ends the test here keeps the indexes below within the list.
    ASSERT_EQ(notifier.seen.size(), 4u);
    EXPECT_EQ(notifier.seen[0].text, QStringLiteral("Prima di continuare il lavoro è necessario riassegnare i Reparti Macchina"));
    EXPECT_EQ(notifier.seen[0].kind, Notifier::Kind::Information);
    EXPECT_EQ(notifier.seen[1].text, QStringLiteral("E' necessario che tutti i Reparti Macchina creati siano assegnati"));
    EXPECT_EQ(notifier.seen[1].kind, Notifier::Kind::Critical);
    EXPECT_EQ(notifier.seen[2].kind, Notifier::Kind::Information);
    EXPECT_TRUE(notifier.seen[3].text.contains(QLatin1Char('\n')));
    for (const auto &m : notifier.seen)
        EXPECT_EQ(m.title, QStringLiteral("Attenzione"));
}

} // namespace
