#include "ulvo95/options/storeactions.h"

#include "lotrix/multistore.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/options/storeswitch.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <exception>

namespace ulvo::StoreActions {

namespace {

constexpr int kStrCreated = 4900;
constexpr int kStrActivated = 4901;
constexpr int kStrCompleted = 4902;

void Switch(QWidget *mainWindow, void (lotrix::MultiStore::*input)(QWidget *), int doneText)
{
    lotrix::MultiStore store;
    store.setUlvoDir(shared().gUlvo95D);
    std::exception_ptr failure;
    try {
        StoreSwitch::WithDatabaseClosed([&] { (store.*input)(mainWindow); });
    } catch (...) {
        // Told after the caption names the store that is now the working one.
        failure = std::current_exception();
    }
    if (!failure && store.StoreError() == 0)
        Notifier::current().message(Notifier::Kind::Information, LoadResString(doneText),
                                    LoadResString(kStrCompleted));
    UlvoMain::SetMainCaption(mainWindow);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void NuovoEsercente(QWidget *mainWindow)
{
    Switch(mainWindow, &lotrix::MultiStore::Add_Input, kStrCreated);
}

void ApriEsercente(QWidget *mainWindow)
{
    Switch(mainWindow, &lotrix::MultiStore::Load_Input, kStrActivated);
}

} // namespace ulvo::StoreActions
