#pragma once
// Lets the user choose the store to make active.
#include "lotrix/storedialog.h"

class QListWidget;

namespace lotrix {

class MultiStore;

class frmMultiStore_Apri : public StoreDialog
{
    Q_OBJECT
public:
    explicit frmMultiStore_Apri(QWidget *parent = nullptr);
    // Lists the stores of store, in store-number order, names as stored.
    void setMultiStore(const MultiStore &store);

protected:
    QString chosenText() const override;

private:
    QListWidget *lstEsercente = nullptr;
};

} // namespace lotrix
