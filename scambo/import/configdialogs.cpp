/*
 * Lets the user create or choose a stored configuration and hands it to the window that asked.
 * Both dialogs work on a ConfigCatalogue and a load function: the new dialog checks the name,
 * creates the entry and loads it, while the open dialog lists the entries of one kind and loads
 * the selected one. Each closes as accepted only when the load function returns true; after a
 * refusal or a failed load it stays open for another try. They share the button row and the
 * placing on the screen.
 */
#include "scambo/import/configdialogs.h"

#include "platform/units.h"
#include "resources/strings/ids/import.h"
#include "resources/strings/ids/keyboard.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/notifier.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::import;
using namespace ulvo::strings::keyboard;
using namespace ulvo::strings::scambo;
using namespace ulvo::strings::shell;

void refuse(const QString &text)
{
    Notifier::current().message(Notifier::Kind::Warning, text, LoadResString(kStrAttention));
}

// "&Ok" and "Ann&ulla" below the dialog's content; the dialog centred on the
// screen once laid out.
void finish(QDialog &dialog, QLayout *content, const std::function<void()> &ok)
{
    auto *okButton = new QPushButton(LoadResString(kStrOk), &dialog);
    okButton->setObjectName(QStringLiteral("cmdOk"));
    okButton->setDefault(true);
    auto *cancel = new QPushButton(LoadResString(kStrCancel), &dialog);
    cancel->setObjectName(QStringLiteral("cmdAnnulla"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(content);
    layout->addLayout(buttons);
    // Ok does not close the dialog by itself: the handler must call accept, which lets it refuse
    // the input and leave the window open.
    QObject::connect(okButton, &QPushButton::clicked, &dialog, ok);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The layout has to be complete here, because the width compared below and the centring both
    // depend on the adjusted size.
    dialog.adjustSize();
    // Wide enough for its title and a configuration's name.
    dialog.resize(std::max(dialog.width(), platform::twipsToPixels(4500)), dialog.height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
}

} // namespace

// The catalogue is kept by reference for the Ok button, so it must outlive the dialog.
frmNuovo::frmNuovo(ConfigCatalogue &catalogue, int kind, LoadConfig load, QWidget *parent)
    : QDialog(parent)
    , m_catalogue(catalogue)
    , m_kind(kind)
    , m_load(std::move(load))
{
    setObjectName(QStringLiteral("frmNuovo"));
    setWindowTitle(LoadResString(kStrNewCaption));
    cmbTipoConf = new QComboBox(this);
    cmbTipoConf->setObjectName(QStringLiteral("cmbTipoConf"));
    cmbTipoConf->addItems(m_catalogue.types());
    cmbTipoConf->setCurrentIndex(0);
    txtNomeConf = new QLineEdit(this);
    txtNomeConf->setObjectName(QStringLiteral("txtNomeConf"));
    auto *form = new QFormLayout;
    form->addRow(LoadResString(kStrConfigType) + QLatin1Char(':'), cmbTipoConf);
    form->addRow(LoadResString(kStrName) + QLatin1Char(':'), txtNomeConf);
    finish(*this, form, [this] { cmdOk_Click(); });
}

void frmNuovo::cmdOk_Click()
{
    // Trimmed before the test, so a name of blanks counts as missing and outer blanks are never
    // stored.
    const QString name = txtNomeConf->text().trimmed();
    const QString type = cmbTipoConf->currentText();
    if (name.isEmpty()) {
        refuse(LoadResString(kStrNameMissing));
        txtNomeConf->setFocus();
        return;
    }
    // Stays false when the name exists or when a call throws, so accept is reached only after a
    // successful load.
    bool done = false;
    guarded([&] {
        if (m_catalogue.exists(m_kind, name, type)) {
            refuse(LoadResString(kStrExists).arg(name, type));
            return;
        }
        m_catalogue.create(m_kind, name, type);
        // The description is left empty, as it serves only the open dialog's list.
        done = m_load({QString(), name, type, m_kind});
    });
    if (done)
        accept();
}

frmApri::frmApri(ConfigCatalogue &catalogue, int kind, LoadConfig load, QWidget *parent)
    : QDialog(parent)
    , m_load(std::move(load))
{
    setObjectName(QStringLiteral("frmApri"));
    setWindowTitle(LoadResString(kStrOpenCaption));
    lstNome = new QListWidget(this);
    lstNome->setObjectName(QStringLiteral("lstNome"));
    auto *label = new QLabel(LoadResString(kStrConfiguration) + QLatin1Char(':'), this);
    label->setBuddy(lstNome);
    // The catalogue is needed only here. If the reading throws, m_entries stays empty and Ok has
    // no row to accept.
    guarded([&] { m_entries = catalogue.list(kind); });
    // Items are added in the order of m_entries, so a list row is also the index of its entry;
    // sorting the list would break this.
    for (const ConfigEntry &entry : m_entries)
        lstNome->addItem(entry.descr);
    auto *content = new QVBoxLayout;
    content->addWidget(label);
    content->addWidget(lstNome);
    connect(lstNome, &QListWidget::itemDoubleClicked, this, [this] { cmdOk_Click(); });
    finish(*this, content, [this] { cmdOk_Click(); });
}

void frmApri::cmdOk_Click()
{
    const int row = lstNome->currentRow();
    // The row is -1 when there is no current item, so the range is tested before currentItem is
    // used. A current item need not be selected, hence the last test.
    if (row < 0 || row >= int(m_entries.size()) || !lstNome->currentItem()->isSelected()) {
        refuse(LoadResString(kStrChoose));
        return;
    }
    bool done = false;
    guarded([&] { done = m_load(m_entries[std::size_t(row)]); });
    if (done)
        accept();
}

} // namespace ulvo::scambo::import
