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
#include <QMdiSubWindow>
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

// The main window's client area (its MDI area when it has one), on the screen.
QRect clientArea(QWidget *main)
{
    QWidget *client = main->findChild<QMdiArea *>();
    if (!client)
        client = main;
    return {client->mapToGlobal(QPoint(0, 0)), client->size()};
}

// The window the work started from, on the screen: the child window, or a
// window of its own, that had the keyboard; the client area when none had
// it (the main window's own menus).
QRect startedOver(const QWidget *focus, QWidget *main)
{
    for (const QWidget *w = focus; w; w = w->parentWidget()) {
        if (const auto *child = qobject_cast<const QMdiSubWindow *>(w))
            return {child->mapToGlobal(QPoint(0, 0)), child->size()};
        if (w->isWindow()) {
            if (w != main && w->isVisible())
                return w->frameGeometry();
            break;
        }
    }
    return clientArea(main);
}

// The place of a frame of that size centred over the window, whole inside
// the client area where it fits (never over the menus above it).
QPoint centredIn(const QRect &over, const QSize &frame, const QRect &client)
{
    const QPoint centred = over.center() - QPoint(frame.width() / 2, frame.height() / 2);
    return {std::clamp(centred.x(), client.left(), std::max(client.left(), client.right() + 1 - frame.width())),
            std::clamp(centred.y(), client.top(), std::max(client.top(), client.bottom() + 1 - frame.height()))};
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
    // Wide enough for a step that names a file to read on two lines.
    txtTitolo->setMinimumWidth(platform::twipsToPixels(6800));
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
    // above its place, over the menus, goes back below them at each step.
    if (m_place && isVisible() && frameGeometry().top() < m_place->y()) {
        m_replaced = 0;
        move(*m_place);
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

void frmWait::placeAt(const QPoint &place)
{
    m_place = place;
    m_replaced = 0;
    move(place);
}

void frmWait::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // A window manager may place the window by its inside first, or once its
    // frame is known, which puts the title bar above its place, over the menu
    // bar when that is at the top of the client area (seen at 1024x768): the
    // frame goes back to its place, whole.
    constexpr int kMostPlacings = 3;
    if (m_place && isVisible() && frameGeometry().top() < m_place->y() && m_replaced < kMostPlacings) {
        ++m_replaced;
        move(*m_place);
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
    // Over the window the work started from, where the user is looking.
    const QRect over = startedOver(m_focus, m_main);
    const QRect client = clientArea(m_main);
    m_window->adjustSize();
    m_window->placeAt(centredIn(over, m_window->frameGeometry().size(), client));
    m_window->show();
    // A window owned by a disabled window may be enabled on its own.
    m_window->setEnabled(true);
    m_window->takeKeyboard();
    letMessagesRun();
    // Once the frame is known, it goes to its place whole, centred by it.
    if (m_window) {
        const QPoint place = centredIn(over, m_window->frameGeometry().size(), client);
        if (m_window->frameGeometry().topLeft() != place)
            m_window->placeAt(place);
    }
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
