#include "ulvo95/widgets/storeinput.h"

#include "lotrix/multistore.h"
#include "ulvo95/widgets/frmmultistore_apri.h"
#include "ulvo95/widgets/frmmultistore_nuovo.h"

namespace ulvo {

void InstallStoreDialogs()
{
    lotrix::StoreInput dialogs;
    dialogs.chooseStore = [](const lotrix::MultiStore &store, QWidget *parent) {
        frmMultiStore_Apri dialog(parent);
        dialog.setMultiStore(store);
        dialog.exec();
        return dialog.resultText();
    };
    dialogs.newStoreName = [](QWidget *parent) {
        frmMultiStore_Nuovo dialog(parent);
        dialog.exec();
        return dialog.resultText();
    };
    lotrix::MultiStore::setInput(std::move(dialogs));
}

} // namespace ulvo
