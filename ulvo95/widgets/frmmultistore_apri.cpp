#include "ulvo95/widgets/frmmultistore_apri.h"

#include "lotrix/multistore.h"
#include "resources/strings/ids/multistore.h"
#include "resources/strings/stringtable.h"

#include <QFont>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace ulvo {

frmMultiStore_Apri::frmMultiStore_Apri(QWidget *parent)
    : StoreDialog(QStringLiteral("Apri esercente"), 5280, 2475, parent)
{
    makeButtons(3750, 840, 3750, 1350);
    auto *label = new QLabel(QStringLiteral("Elenco esercenti: "), this);
    label->setObjectName(QStringLiteral("Label1"));
    place(label, 300, 240, 1635, 285);
    lstEsercente = new QListWidget(this);
    lstEsercente->setObjectName(QStringLiteral("lstEsercente"));
    lstEsercente->setSelectionMode(QAbstractItemView::SingleSelection);
    place(lstEsercente, 330, 630, 3225, 1620);
    setTabOrder(cmdOk, cmdCancel);
    setTabOrder(cmdCancel, lstEsercente);
    // The list has the keys: the arrows choose, Enter opens the one chosen
    // (Ok is the default button), as a double click does.
    lstEsercente->setFocus();
    connect(lstEsercente, &QListWidget::itemDoubleClicked, cmdOk, &QPushButton::click);
}

void frmMultiStore_Apri::setMultiStore(const lotrix::MultiStore &store)
{
    lstEsercente->clear();
    const int count = store.Count();
    // A store whose files are not all there could never be opened: not offered.
    for (int k = 1; k <= count; ++k) {
        if (!store.CanLoad(k))
            continue;
        auto *item = new QListWidgetItem(store.NameStore(k), lstEsercente);
        item->setData(Qt::UserRole, store.NameStore(k));
        // The store in use is marked and chosen to start with: Enter alone
        // keeps it, and says so, rather than closing on no choice.
        if (k == store.Current()) {
            item->setText(ulvo::LoadResString(ulvo::strings::multistore::kStrStoreInUseMark).arg(store.NameStore(k)));
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            lstEsercente->setCurrentItem(item);
        }
    }
}

QString frmMultiStore_Apri::chosenText() const
{
    const QList<QListWidgetItem *> selected = lstEsercente->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(Qt::UserRole).toString();
}

} // namespace ulvo
