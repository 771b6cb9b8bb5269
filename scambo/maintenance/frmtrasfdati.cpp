/*
 * Builds and drives the window that starts a data migration. The constructor lays out the widgets
 * and ApplyMode then fills them: mode 0 lets the user pick an archive, mode 1 shows the current
 * store and hides the file button. cmdOK_Click packs the mode and the text of txtfield into a
 * request for runDataMigration, whose two callbacks write back to the same widgets. The run is
 * called on the window's own thread, so the callbacks pump events to let it repaint.
 */
#include "scambo/maintenance/frmtrasfdati.h"

#include "scambo/app/centeronscreen.h"

#include "lotrix/multistore.h"
#include "platform/units.h"
#include "resources/strings/ids/migration.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/maintenance/migration.h"
#include "scambo/maintenance/migrationarchive.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/widgets/messageboxnotifier.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::migration;
using namespace ulvo::strings::shell;
// Twips are 1/1440 inch: at 96 dpi, 15 to a pixel, the window is 463 by 315 pixels.
constexpr int kWidthTwips = 6945;
constexpr int kHeightTwips = 4725;
constexpr double kCentreFactor = 0.6;

} // namespace

// CustomizeWindowHint with the title hint alone gives a title bar without a close button, which
// leaves closing to cmdChiudi.
frmTrasfDati::frmTrasfDati(int iTipoForm, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_tipoForm(iTipoForm)
{
    setObjectName(QStringLiteral("frmTrasfDati"));
    // An empty answer means the user cancelled; chooseArchive relies on that to leave its loop.
    chooseFile = [](QWidget *owner, const QString &title) {
        return QFileDialog::getOpenFileName(owner, title);
    };
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(ulvo::LoadResString(kStrOldArchive), this), 0, 0, 1, 2);
    txtfield = new QLineEdit(this);
    txtfield->setObjectName(QStringLiteral("txtfield"));
    cmdFile = new QPushButton(QStringLiteral("..."), this);
    cmdFile->setObjectName(QStringLiteral("cmdFile"));
    layout->addWidget(txtfield, 1, 0);
    layout->addWidget(cmdFile, 1, 1);
    layout->addWidget(new QLabel(ulvo::LoadResString(kStrCurrentArchive), this), 2, 0, 1, 2);
    txtEnd = new QLineEdit(this);
    txtEnd->setObjectName(QStringLiteral("txtEnd"));
    txtEnd->setReadOnly(true);
    layout->addWidget(txtEnd, 3, 0, 1, 2);
    prgNumTab = new QProgressBar(this);
    prgNumTab->setObjectName(QStringLiteral("prgNumTab"));
    prgNumTab->setValue(0);
    layout->addWidget(prgNumTab, 4, 0, 1, 2);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblLabels_2"));
    lblStatus->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblStatus, 5, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdChiudi = new QPushButton(this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdChiudi);
    layout->addLayout(buttons, 6, 0, 1, 2);

    connect(cmdFile, &QPushButton::clicked, this, &frmTrasfDati::cmdFile_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmTrasfDati::cmdOK_Click);
    // Scambo's only window: closing it ends the program.
    connect(cmdChiudi, &QPushButton::clicked, this, &QWidget::close);

    // Set before ApplyMode, which replaces this caption in mode 1.
    setWindowTitle(ulvo::LoadResString(kStrCaptionData));
    setFixedSize(ulvo::scambo::CenterOnScreen(this, kWidthTwips, kHeightTwips, kCentreFactor));
    ApplyMode();
}

void frmTrasfDati::ApplyMode()
{
    cmdOK->setText(ulvo::LoadResString(kStrOk));
    cmdChiudi->setText(ulvo::LoadResString(kStrClose));
    txtfield->clear();
    txtEnd->setText(ulvo::shared().gDBDati);
    // Outside mode 1 the source box stays empty and editable, and the target is the working data
    // database.
    if (m_tipoForm != 1)
        return;
    lotrix::MultiStore stores;
    stores.setUlvoDir(ulvo::shared().gUlvo95D);
    const int current = stores.Current();
    txtfield->setText(stores.DirStore(current));
    txtEnd->setText(stores.NameStore(current));
    setWindowTitle(ulvo::LoadResString(kStrCaptionStores));
    txtfield->setReadOnly(true);
    // Qt paints a read-only line edit like an editable one, so the window's colour shows that it
    // takes no typing.
    QPalette palette = txtfield->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    txtfield->setPalette(palette);
    cmdFile->hide();
}

void frmTrasfDati::cmdFile_Click()
{
    ulvo::guardedSlot(this, [this] { chooseArchive(); });
}

void frmTrasfDati::chooseArchive()
{
    // Asks again until the archive passes IsUsableArchive or the user cancels. The box is cleared
    // on each round, so a cancel leaves it empty even if it held a path before.
    for (;;) {
        txtfield->clear();
        const QString path = chooseFile(this, ulvo::LoadResString(kStrChooserTitle));
        if (path.isEmpty())
            return;
        if (IsUsableArchive(path)) {
            txtfield->setText(path);
            return;
        }
        ulvo::MessageBoxNotifier(this).message(ulvo::Notifier::Kind::Information, ulvo::LoadResString(kStrNotUsable));
    }
}

void frmTrasfDati::showProgress(const QString &status, int value, int maximum)
{
    lblStatus->setText(status);
    prgNumTab->setRange(0, maximum);
    // QProgressBar ignores a value outside its range; the cap turns 12 of 10 into a full bar
    // instead of leaving it where it was.
    prgNumTab->setValue(std::min(value, maximum));
    // Repaints the window in the middle of the run; clicks and keys are held back, so none is
    // handled from inside a callback.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmTrasfDati::cmdOK_Click()
{
    if (m_tipoForm != 0 && m_tipoForm != 1)
        return;
    MigrationRequest request;
    request.iTipoForm = m_tipoForm;
    request.oldArchive = txtfield->text();
    request.progress = [this](const QString &status, int value, int maximum) { showProgress(status, value, maximum); };
    request.storeShown = [this](const QString &folder, const QString &name) {
        txtfield->setText(folder);
        txtEnd->setText(name);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // A second press while the run lets the window repaint would start a second run.
    cmdOK->setEnabled(false);
    // showMigration has the window deleted when it closes, and the callbacks still write to its
    // widgets during the run.
    cmdChiudi->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ulvo::guardedSlot(this, [&] {
        ulvo::MessageBoxNotifier notifier(this);
        runDataMigration(ulvo::shared().gDatabase, request, notifier);
    });
    // Override cursors are stacked, so the one set above needs exactly one restore.
    QApplication::restoreOverrideCursor();
    cmdOK->setEnabled(true);
    cmdChiudi->setEnabled(true);
}

} // namespace ulvo::scambo::maintenance
