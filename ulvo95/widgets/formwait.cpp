#include "ulvo95/widgets/formwait.h"

#include "platform/processrunner.h"
#include "platform/units.h"
#include "resources/icons/icons.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/widgets/childwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QMoveEvent>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace ulvo {

namespace {
using namespace ulvo::strings::mainwindow;
using namespace ulvo::strings::shell;
constexpr int kIconWait = 30002;

QPointer<frmWait> g_waitWindow;

void letMessagesRun()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Top-left corner of the main window's client area (its MDI area when it has one).
QPoint clientTopLeft(QWidget *main)
{
    if (!main)
        return {};
    if (auto *area = main->findChild<QMdiArea *>())
        return area->mapToGlobal(QPoint(0, 0));
    return main->mapToGlobal(QPoint(0, 0));
}
} // namespace

frmWait::frmWait(QWidget *mainWindow)
    // A window of its own, owned by the main window: a disabled main window
    // does not grey it out.
    : QDialog(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWait"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LoadResString(kStrWaitCaption));
    setMinimumSize(platform::twipsToPixels(5565), platform::twipsToPixels(990));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const int iconSize = platform::twipsToPixels(480);
    Image1->setFixedSize(iconSize, iconSize);
    Image1->setPixmap(ResIcon(kIconWait).pixmap(iconSize, iconSize));

    // A label, not a box: a long step goes on over a second line instead of
    // showing only its end.
    txtTitolo = new QLabel(this);
    txtTitolo->setObjectName(QStringLiteral("txtTitolo"));
    txtTitolo->setWordWrap(true);
    txtTitolo->setTextFormat(Qt::PlainText);
    txtTitolo->setMinimumWidth(platform::twipsToPixels(4500));
    QFont bold = txtTitolo->font();
    bold.setBold(true);
    txtTitolo->setFont(bold);

    // A driver that hangs need not be waited for until its time-out.
    cmdAnnulla = new QPushButton(LoadResString(kStrCancel), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        cmdAnnulla->setEnabled(false);
        platform::ProcessRunner::cancel();
    });

    // Work that knows how far it got shows it under the step.
    prgAvanzamento = new QProgressBar(this);
    prgAvanzamento->setObjectName(QStringLiteral("prgAvanzamento"));
    prgAvanzamento->hide();

    auto *layout = new QGridLayout(this);
    layout->addWidget(Image1, 0, 0, 2, 1);
    layout->addWidget(txtTitolo, 0, 1);
    layout->addWidget(prgAvanzamento, 1, 1);
    layout->addWidget(cmdAnnulla, 0, 2, 2, 1, Qt::AlignVCenter);
    layout->setColumnStretch(1, 1);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

void frmWait::setStep(const QString &text)
{
    txtTitolo->setText(text);
    adjustSize();
    // By now the window manager has told the frame: a title bar it left
    // above the corner, over the menus, goes back below them at each step.
    if (m_corner && isVisible() && frameGeometry().top() < m_corner->y()) {
        m_replaced = 0;
        move(*m_corner);
    }
}

void frmWait::setProgress(int done, int total)
{
    prgAvanzamento->setRange(0, std::max(total, 1));
    prgAvanzamento->setValue(std::clamp(done, 0, std::max(total, 1)));
    if (prgAvanzamento->isHidden()) {
        prgAvanzamento->show();
        adjustSize();
    }
}

void frmWait::finish()
{
    m_finished = true;
    close();
}

void frmWait::reject()
{
    // Esc is Annulla: the wait window itself closes only when the wait ends.
    if (m_finished)
        QDialog::reject();
    else if (cmdAnnulla->isEnabled())
        cmdAnnulla->click();
}

void frmWait::takeKeyboard()
{
    // The main window is disabled: the keys go to this window, so that
    // Annulla is reached by Alt+U or Esc while a run hangs.
    activateWindow();
    raise();
    if (cmdAnnulla->isEnabled())
        cmdAnnulla->setFocus(Qt::OtherFocusReason);
}

void frmWait::placeAt(const QPoint &corner)
{
    m_corner = corner;
    m_replaced = 0;
    move(corner);
}

void frmWait::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // A window manager may place the window by its inside first, or once its
    // frame is known, which puts the title bar over the menu bar (seen at
    // 1024x768): the frame goes back to the corner, whole, below the menus.
    constexpr int kMostPlacings = 3;
    if (m_corner && isVisible() && frameGeometry().top() < m_corner->y() && m_replaced < kMostPlacings) {
        ++m_replaced;
        move(*m_corner);
    }
}

void frmWait::closeEvent(QCloseEvent *event)
{
    if (!m_finished) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

FormWait::FormWait(QWidget *mainWindow)
    : m_main(mainWindow ? mainWindow : MainWindowHost::mainWindow())
{
}

FormWait::~FormWait()
{
    if (m_started)
        StopForm();
}

frmWait *FormWait::current()
{
    return g_waitWindow.data();
}

void FormWait::StartForm()
{
    if (m_started)
        return;
    m_started = true;
    m_busy.emplace(Qt::WaitCursor);
    platform::ProcessRunner::resetCancel();
    m_focus = QApplication::focusWidget();
    // Right after a message box no window is active yet; the main window
    // still knows which of its controls had the keyboard before it.
    if (!m_focus && m_main)
        m_focus = m_main->focusWidget();
    if (m_main) {
        m_main->activateWindow();
        m_main->setEnabled(false);
    }
    if (!g_waitWindow)
        g_waitWindow = new frmWait(m_main);
    m_window = g_waitWindow;
    if (!m_caption.isEmpty())
        m_window->setWindowTitle(m_caption);
    if (!m_main) {
        // Nothing to sit in yet: the middle of the screen, as the splash.
        m_window->adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_window->move(screen->availableGeometry().center() - m_window->rect().center());
        m_window->show();
        m_window->takeKeyboard();
        letMessagesRun();
        return;
    }
    const QPoint corner = clientTopLeft(m_main);
    m_window->placeAt(corner);
    m_window->show();
    // A window owned by a disabled window may be enabled on its own.
    m_window->setEnabled(true);
    m_window->takeKeyboard();
    letMessagesRun();
    // Once the frame is known, it goes to the corner whole.
    if (m_window && m_window->frameGeometry().topLeft() != corner)
        m_window->move(corner);
}

void FormWait::Title(const QString &sStr)
{
    if (m_main) {
        m_main->setEnabled(true);
        m_main->activateWindow();
    }
    if (m_window)
        m_window->setStep(sStr);
    if (m_main)
        m_main->setEnabled(false);
    if (m_window) {
        m_window->setEnabled(true);
        m_window->takeKeyboard();
    }
    letMessagesRun();
}

void FormWait::Caption(const QString &text)
{
    m_caption = text;
    if (m_window)
        m_window->setWindowTitle(text);
}

void FormWait::Progress(int done, int total)
{
    if (m_window)
        m_window->setProgress(done, total);
    letMessagesRun();
}

void FormWait::Stoppable(bool stoppable)
{
    if (!m_window)
        return;
    m_window->cmdAnnulla->setEnabled(stoppable);
    if (stoppable)
        m_window->takeKeyboard();
}

bool FormWait::cancelRequested() const
{
    return m_started && platform::ProcessRunner::cancelRequested();
}

void FormWait::StopForm()
{
    m_started = false;
    // The operation is over: the next one runs the driver again.
    platform::ProcessRunner::resetCancel();
    if (m_window) {
        m_window->finish();
        if (g_waitWindow == m_window)
            g_waitWindow = nullptr;
        m_window = nullptr;
    }
    if (m_main) {
        m_main->setEnabled(true);
        m_main->activateWindow();
    }
    // Disabling the main window took the keyboard from the control that had
    // it; it goes back there, so the keys reach that window again.
    if (m_focus && m_focus->isVisible() && m_focus->isEnabled())
        m_focus->setFocus(Qt::OtherFocusReason);
    m_focus = nullptr;
    m_busy.reset();
}

} // namespace ulvo
