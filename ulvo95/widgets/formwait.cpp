#include "ulvo95/widgets/formwait.h"

#include "platform/units.h"
#include "resources/icons/icons.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/widgets/childwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>

namespace ulvo {

namespace {
constexpr int kStrWaitCaption = 145;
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
    setFixedSize(platform::twipsToPixels(5565), platform::twipsToPixels(990));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const int iconSize = platform::twipsToPixels(480);
    Image1->setFixedSize(iconSize, iconSize);
    Image1->setPixmap(ResIcon(kIconWait).pixmap(iconSize, iconSize));

    txtTitolo = new QLineEdit(this);
    txtTitolo->setObjectName(QStringLiteral("txtTitolo"));
    txtTitolo->setReadOnly(true);
    txtTitolo->setFrame(false);
    txtTitolo->setFocusPolicy(Qt::NoFocus);
    QFont bold = txtTitolo->font();
    bold.setBold(true);
    txtTitolo->setFont(bold);
    QPalette pal = txtTitolo->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    txtTitolo->setPalette(pal);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(txtTitolo, 1);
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
    if (m_main) {
        m_main->activateWindow();
        m_main->setEnabled(false);
    }
    if (!g_waitWindow)
        g_waitWindow = new frmWait(m_main);
    m_window = g_waitWindow;
    m_window->move(clientTopLeft(m_main));
    m_window->show();
    letMessagesRun();
}

void FormWait::Title(const QString &sStr)
{
    if (m_main) {
        m_main->setEnabled(true);
        m_main->activateWindow();
    }
    if (m_window)
        m_window->txtTitolo->setText(sStr);
    if (m_main)
        m_main->setEnabled(false);
    letMessagesRun();
}

void FormWait::StopForm()
{
    m_started = false;
    if (m_window) {
        m_window->close();
        m_window = nullptr;
    }
    if (m_main) {
        m_main->setEnabled(true);
        m_main->activateWindow();
    }
}

} // namespace ulvo
