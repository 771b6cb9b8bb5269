/*
 * Builds the dialog that sends a keyboard configuration to several scales. The constructor lists
 * the scales from the store with a tick box each; ok() gathers the ticked ones, reads the
 * configuration's rows and sends scale by scale through SendKeyboard. Type and name come from the
 * editor, the keys from the database. The outcome of the whole round is told in one message after
 * the dialog has closed.
 */
#include "scambo/keyboard/frmdefkeystrasm.h"

#include "resources/strings/ids/keyboard.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/keyboard/frmdefkeys.h"
#include "scambo/keyboard/keyboardsend.h"
#include "scambo/keyboard/keyboardstore.h"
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

#include <algorithm>
#include <utility>
#include <vector>

namespace ulvo::scambo::keyboard {

namespace {

using namespace ulvo::strings::keyboard;
using ulvo::strings::scambo::kStrKeyboardKeys;
using ulvo::strings::scambo::kStrKeyboardNoKey;
using ulvo::strings::scambo::kStrKeyboardOneKey;
using ulvo::strings::shell::kStrAttention;

// "KL 1", "KL 1 e KL 2", "KL 1, KL 2 e Serie R 1".
QString spokenList(const QStringList &items)
{
    // No items give an empty text and one item gives itself; only from two on is there a last item
    // to set apart with the "and" text.
    if (items.size() < 2)
        return items.value(0);
    return LoadResString(kStrListAnd).arg(items.mid(0, items.size() - 1).join(QStringLiteral(", ")), items.last());
}

} // namespace

// The editor is the parent and so owns the dialog, which is deleted with it at the latest;
// m_editor relies on that.
frmDefKeysTrasm::frmDefKeysTrasm(frmDefKeys &editor)
    : QDialog(&editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("frmDefKeysTrasm"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The editor stays usable while this dialog is open, so its type and name can still change;
    // ok() reads them at the click.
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
    // A query that fails leaves machines empty: the dialog then shows an empty list, and Ok ends
    // at the message for nothing ticked.
    guarded([&] { machines = KeyboardStore::Machines(shared().gDatabase); });
    for (const ListEntry &machine : machines) {
        auto *item = new QListWidgetItem(machine.text, lstListMc);
        // The scale identifier travels with the item; ok() reads it back from this role and uses
        // the text only for messages.
        item->setData(Qt::UserRole, machine.value);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a tick box only for an item that has a check state, so the unticked state must
        // be set too.
        item->setCheckState(Qt::Unchecked);
    }

    // The local button ok hides the method of the same name, hence the explicit this->.
    connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void frmDefKeysTrasm::ok()
{
    Notifier &notifier = Notifier::current();
    const QString attention = LoadResString(kStrAttention);
    std::vector<std::pair<int, QString>> scales;
    for (int row = 0; row < lstListMc->count(); ++row) {
        const QListWidgetItem *item = lstListMc->item(row);
        if (item->checkState() == Qt::Checked)
            scales.emplace_back(item->data(Qt::UserRole).toInt(), item->text());
    }
    // Ok never closes in silence: with nothing ticked it says what it needs.
    if (scales.empty()) {
        notifier.message(Notifier::Kind::Warning, LoadResString(kStrNoScaleTicked), attention);
        lstListMc->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int type = m_editor.TipoTastiera();
    const QString name = m_editor.sNameConfig;
    std::vector<KeySetting> keys;
    // These rows serve the check and the closing message; SendKeyboard loads the configuration
    // again for each scale. If the load fails, the dialog stays open with its ticks.
    if (!guarded([&] { keys = KeyboardStore::Load(shared().gDatabase, type, name); }))
        return;
    QStringList names;
    for (const auto &scale : scales)
        names << scale.second;
    // What is sent replaces every key of the scale: a configuration that
    // gives no key a function would leave the scale's keys blank.
    const bool anyFunction =
        std::any_of(keys.begin(), keys.end(), [](const KeySetting &k) { return k.KeyFn != QLatin1String("000"); });
    // A configuration without rows asks too, since any_of over nothing is false. Any answer but
    // Yes returns with the dialog still open.
    if (!anyFunction
        && notifier.question(LoadResString(kStrNoKeySet).arg(name, spokenList(names)), attention, Notifier::Answer::No)
               != Notifier::Answer::Yes)
        return;
    // Each scale's outcome goes to its own log row; a stopped send is told.
    QStringList sent;
    QStringList notSent;
    // A failed scale does not end the loop. A scale counts as sent only if the send ran to its end
    // and the driver did it.
    for (const auto &[scale, text] : scales) {
        const transmission::SendResult result = SendKeyboard(shared().gDatabase, type, name, scale);
        (result.completed && result.allRunsOk ? sent : notSent) << text;
    }
    // Qt deletes a WA_DeleteOnClose widget later, from the event loop, so the method may run on;
    // from here it uses only local variables.
    close();
    QStringList told;
    if (!sent.isEmpty()) {
        const KeyboardType *layout = typeOf(type);
        // Counts stored rows, so a key stored with function "000" is included.
        const QString held = keys.empty()  ? LoadResString(kStrKeyboardNoKey)
                             : keys.size() == 1 ? LoadResString(kStrKeyboardOneKey)
                                                : LoadResString(kStrKeyboardKeys).arg(keys.size());
        told << LoadResString(kStrSentTo).arg(name, layout ? QString::fromUtf8(layout->name) : QString(), held,
                                                spokenList(sent));
    }
    if (!notSent.isEmpty())
        told << LoadResString(kStrNotSentTo).arg(spokenList(notSent));
    // One failed scale is enough for a warning. At least one scale was ticked, so told holds one
    // sentence or both.
    notifier.message(notSent.isEmpty() ? Notifier::Kind::Information : Notifier::Kind::Warning, told.join(u' '),
                     attention);
}

} // namespace ulvo::scambo::keyboard
