/*
 * Hands the multi-store library two callbacks, each of which runs a dialog built on the stack and
 * returns its result text.
 */
#include "ulvo95/widgets/storeinput.h"

#include "lotrix/multistore.h"
#include "ulvo95/widgets/frmmultistore_apri.h"
#include "ulvo95/widgets/frmmultistore_nuovo.h"
#include "ulvo95/widgets/pointershape.h"

namespace ulvo {

void InstallStoreDialogs()
{
    lotrix::StoreInput dialogs;
    dialogs.chooseStore = [](const lotrix::MultiStore &store, QWidget *parent) {
        frmMultiStore_Apri dialog(parent);
        // The store is handed over before the dialog runs, and the text leaves by value because
        // the dialog ends with the callback.
        dialog.setMultiStore(store);
        AskUser(dialog);
        return dialog.resultText();
    };
    dialogs.newStoreName = [](QWidget *parent) {
        frmMultiStore_Nuovo dialog(parent);
        AskUser(dialog);
        return dialog.resultText();
    };
    lotrix::MultiStore::setInput(std::move(dialogs));
}

} // namespace ulvo
