// A command without switches opens its window: RUN_CMD alone shows the user
// commands, on its own, and lives until it is closed.
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include "scambo/app/commandregistry.h"
#include "scambo/app/jobcontext.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/frmcommand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

using namespace ulvo::scambo;

TEST(WindowCommand, RunCmdAloneOpensTheUserCommandWindowWithTheStoredCommands)
{
    ulvotest::TestInstallation inst;
    inst.execData(QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES ('NOTTE', 'Di notte')"));
    inst.openShared();
    CommandRegistry registry;
    registerAllCommands(registry);
    const Invocation inv = registry.resolve({QStringLiteral("/a"), QStringLiteral("run_cmd")});
    ASSERT_FALSE(inv.batch);
    ulvotest::RecordingNotifier notifier;
    JobContext context{ulvo::shared(), notifier, inv.arguments};
    inv.command->window(context);

    QPointer<ulvo::frmCommand> window;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *c = qobject_cast<ulvo::frmCommand *>(w))
            window = c;
    }
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(window->lstData->count(), 1);
    EXPECT_EQ(window->lstData->item(0)->text(), QStringLiteral("NOTTE - Di notte"));
    EXPECT_TRUE(window->cmdClose->isEnabled());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "closed for good: the program ends with its last window";
    EXPECT_TRUE(notifier.seen.empty());
}
