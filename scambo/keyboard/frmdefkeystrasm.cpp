#include "scambo/keyboard/frmdefkeystrasm.h"

#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/keyboard/frmdefkeys.h"
#include "scambo/keyboard/keyboardsend.h"
#include "scambo/keyboard/keyboardstore.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace ulvo::scambo::keyboard {

frmDefKeysTrasm::frmDefKeysTrasm(frmDefKeys &editor)
    : QDialog(&editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("frmDefKeysTrasm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Trasmetti configurazione tastiera"));
    lstListMc = new QListWidget(this);
    lstListMc->setObjectName(QStringLiteral("lstListMc"));
    auto *label = new QLabel(QStringLiteral("Macchine"), this);
    label->setBuddy(lstListMc);
    auto *ok = new QPushButton(LoadResString(ulvo::strings::shell::kStrOk), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    auto *cancel = new QPushButton(LoadResString(ulvo::strings::shell::kStrCancel), this);
    cancel->setObjectName(QStringLiteral("cmdAnnulla"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lstListMc);
    layout->addLayout(buttons);
    // The window manager would cut a title longer than the layout is wide.
    FitTitle(this);

    std::vector<ListEntry> machines;
    guarded([&] { machines = KeyboardStore::Machines(shared().gDatabase); });
    for (const ListEntry &machine : machines) {
        auto *item = new QListWidgetItem(machine.text, lstListMc);
        item->setData(Qt::UserRole, machine.value);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void frmDefKeysTrasm::ok()
{
    std::vector<int> scales;
    for (int row = 0; row < lstListMc->count(); ++row) {
        const QListWidgetItem *item = lstListMc->item(row);
        if (item->checkState() == Qt::Checked)
            scales.push_back(item->data(Qt::UserRole).toInt());
    }
    // Each scale's outcome goes to its own log row; a stopped send is told.
    for (const int scale : scales)
        SendKeyboard(shared().gDatabase, m_editor.TipoTastiera(), m_editor.sNameConfig, scale);
    close();
}

} // namespace ulvo::scambo::keyboard
