#pragma once
// Lets the user choose the store to make active.
#include "ulvo95/widgets/storedialog.h"

class QListWidget;

namespace lotrix {
class MultiStore;
}

namespace ulvo {

class frmMultiStore_Apri : public StoreDialog
{
    Q_OBJECT
public:
    explicit frmMultiStore_Apri(QWidget *parent = nullptr);
    // Lists the stores of store, in store-number order, names as stored.
    void setMultiStore(const lotrix::MultiStore &store);

protected:
    QString chosenText() const override;

private:
    QListWidget *lstEsercente = nullptr;
};

} // namespace ulvo
