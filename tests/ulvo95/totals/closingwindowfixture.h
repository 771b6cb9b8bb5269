#pragma once
// The day closing through ulvo95's main window: the closing tests' store
// with the main window over it, every concern registered, its message boxes
// shown as the program shows them.
#include "closingfixture.h"

#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/widgets/messageboxnotifier.h"

#include <optional>

namespace ulvo::test {

class ClosingWindowFixture : public ClosingFixture
{
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        if (HasFatalFailure())
            return;
        shared().gUserLogin = QStringLiteral("Amministratore");
        main.emplace();
        boxes.emplace(&*main);
        Notifier::install(&*boxes);
        shell::RegisterMainWindowParts(*main);
        main->Form_Load();
        main->show();
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        boxes.reset();
        main.reset();
        ClosingFixture::TearDown();
    }

    std::optional<shell::MDIFormMain> main;
    std::optional<MessageBoxNotifier> boxes;
};

} // namespace ulvo::test
