/*
 * Lists the stored configurations and loads the chosen one into the editor. The constructor fills
 * the list box from m_configs in the same order, so a row number of the list is also the index
 * into m_configs. ok turns the selected row into a type and a name; Load reads the key rows, sets
 * up the layout and replays each row through LoadTastiera, as the editor does for a key set by
 * hand.
 */
#include "scambo/keyboard/frmdefkeysopen.h"

#include "resources/strings/ids/keyboard.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/keyboard/frmdefkeys.h"
#include "scambo/keyboard/keylayout.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ulvo::scambo::keyboard {

namespace {

using namespace ulvo::strings::keyboard;
using namespace ulvo::strings::scambo;
using namespace ulvo::strings::shell;

} // namespace

frmDefKeysOpen::frmDefKeysOpen(frmDefKeys &editor)
    : QDialog(&editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("frmDefKeysOpen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(LoadResString(kStrOpenCaption));
    lstNome = new QListWidget(this);
    lstNome->setObjectName(QStringLiteral("lstNome"));
    auto *label = new QLabel(LoadResString(kStrConfiguration) + QLatin1Char(':'), this);
    label->setBuddy(lstNome);
    auto *ok = new QPushButton(LoadResString(kStrOk), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(LoadResString(kStrCancel), this);
    cancel->setObjectName(QStringLiteral("cmdAnnulla"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lstNome);
    layout->addLayout(buttons);
    // The window manager would cut a title longer than the layout is wide.
    FitTitle(this);

    // With nothing read, m_configs and the list are both empty, and ok then only shows its
    // message.
    guarded([this] { m_configs = KeyboardStore::Configurations(shared().gDatabase); });
    for (const StoredConfig &config : m_configs)
        lstNome->addItem(config.Descr);
    if (lstNome->count() > 0)
        lstNome->setCurrentRow(0);

    connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
    connect(lstNome, &QListWidget::itemDoubleClicked, this, [this] { this->ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

// Reads first and changes the editor after, so a read that throws leaves its layout, keys and name
// as they were. ImpostaTastiera must come before the loop, because it sizes the table LoadTastiera
// writes to. None of this enables cmdSalva, so loading does not count as a change.
void frmDefKeysOpen::Load(frmDefKeys &editor, int type, const QString &name)
{
    const std::vector<KeySetting> rows = KeyboardStore::Load(shared().gDatabase, type, name);
    editor.ImpostaTastiera(type);
    editor.sNameConfig = name;
    for (const KeySetting &key : rows) {
        // Turns the stored position into the block and control index that find the button; the
        // table itself needs only the position.
        const KeyControl control = keyControl(type, key.KeyPos);
        editor.LoadTastiera(key.KeyPos, key.KeyFn, key.NumPlu, key.NumOper, key.NumRep, key.NumTara,
                            control.additional, control.index, key.CodPannello);
    }
}

void frmDefKeysOpen::ok()
{
    const int row = lstNome->currentRow();
    if (row < 0 || row >= static_cast<int>(m_configs.size())) {
        Notifier::current().message(Notifier::Kind::Information, LoadResString(kStrChoose),
                                    LoadResString(kStrAttention));
        return;
    }
    const StoredConfig config = m_configs[static_cast<std::size_t>(row)];
    // The dialog stays open when guarded returns false, so another entry can be chosen.
    if (guarded([&] { Load(m_editor, config.TipoTast, config.NomeConfig); }))
        close();
}

} // namespace ulvo::scambo::keyboard
