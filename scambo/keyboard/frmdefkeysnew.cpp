/*
 * Asks for a keyboard type and a name and passes both to the editor it was opened from. The combo
 * takes its entries from types() and carries the type number as item data, so ok does not depend
 * on the order of the list. ok sets the editor's public name, lets ImpostaTastiera empty the key
 * table, and closes.
 */
#include "scambo/keyboard/frmdefkeysnew.h"

#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/keyboard/frmdefkeys.h"
#include "scambo/keyboard/keylayout.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ulvo::scambo::keyboard {

namespace {

using namespace ulvo::strings::scambo;
using namespace ulvo::strings::shell;

} // namespace

frmDefKeysNew::frmDefKeysNew(frmDefKeys &editor)
    : QDialog(&editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("frmDefKeysNew"));
    // close() deletes the dialog once control is back in the event loop, so ok can end with it;
    // the editor's QPointer then turns null and its next showNew builds an empty dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    cmbTipoConf = new QComboBox(this);
    cmbTipoConf->setObjectName(QStringLiteral("cmbTipoConf"));
    for (const KeyboardType &type : types())
        cmbTipoConf->addItem(QString::fromUtf8(type.name), type.type);
    cmbTipoConf->setCurrentIndex(0);
    txtNomeConf = new QLineEdit(this);
    txtNomeConf->setObjectName(QStringLiteral("txtNomeConf"));
    auto *ok = new QPushButton(LoadResString(kStrOk), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(LoadResString(kStrCancel), this);
    cancel->setObjectName(QStringLiteral("cmdAnnulla"));

    setWindowTitle(LoadResString(kStrNewKeyboardCaption));
    auto *form = new QFormLayout;
    form->addRow(LoadResString(kStrKeyboardType), cmbTipoConf);
    form->addRow(LoadResString(kStrName) + QLatin1Char(':'), txtNomeConf);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The window manager would cut a title longer than the layout is wide.
    FitTitle(this);

    connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void frmDefKeysNew::ok()
{
    // ImpostaTastiera does not touch the name, so it is set here; the editor uses it when it
    // saves.
    m_editor.sNameConfig = txtNomeConf->text();
    m_editor.ImpostaTastiera(cmbTipoConf->currentData().toInt());
    close();
}

} // namespace ulvo::scambo::keyboard
