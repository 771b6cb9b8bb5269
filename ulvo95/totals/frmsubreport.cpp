#include "ulvo95/totals/frmsubreport.h"

#include "platform/error.h"
#include "resources/icons/icons.h"
#include "resources/strings/ids/totalreports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/subtotalreports.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/pointershape.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ulvo::totals {

namespace {

using namespace ulvo::strings::totalreports;
constexpr int kIconWindow = 30019;

} // namespace

frmSubReport::frmSubReport(int kind, const reports::ReportContext &context, QWidget *parent)
    : ReportWindow(context, parent), iTipoReport(kind)
{
    setObjectName(QStringLiteral("frmSubReport"));

    m_image = new QLabel(this);
    m_image->setPixmap(ResIcon(kIconWindow).pixmap(32, 32));
    m_lblText = new QLabel(LoadResString(kStrQuestion), this);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    QFont bold = m_lblText->font();
    bold.setBold(true);
    m_lblText->setFont(bold);
    m_lblText->setAlignment(Qt::AlignCenter);
    m_cmdExec = new QPushButton(LoadResString(kStrRun), this);
    m_cmdExec->setObjectName(QStringLiteral("cmdExec"));
    m_cmdAnnulla = new QPushButton(LoadResString(kStrCancel), this);
    m_cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdExec);
    buttons->addWidget(m_cmdAnnulla);
    buttons->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(m_lblText);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_image);
    layout->addLayout(right, 1);

    setWindowTitle(LoadResString(kind >= 1 && kind <= kSubKindCount ? kStrSubReportCaption + kind : kStrSubReportCaption));
    setWindowIcon(ResIcon(kIconWindow));
    connect(m_cmdExec, &QPushButton::clicked, this, [this] { cmdExec_Click(); });
    connect(m_cmdAnnulla, &QPushButton::clicked, this, [this] { ShellWindows::UnloadWindow(this); });
}

void frmSubReport::cmdExec_Click()
{
    QString failure;
    {
        // The main window stays disabled while the scales are read, so no
        // other reading or closing starts inside this one.
        // The hourglass for the whole run, as a menu item's work shows it.
        const PointerShape busy(Qt::WaitCursor);
        FormWait wait(window());
        wait.StartForm();
        wait.Title(windowTitle());
        const ShowProgress progress([&wait](const QString &step) { wait.Title(step); });
        // The preview belongs to the main window: closing this window (Chiudi,
        // Enter or Esc) leaves the report on screen.
        m_report.setPreviewParent(window());
        try {
            PrintSub(shared().gDatabase, iTipoReport, true, &m_report);
        } catch (const Error &e) {
            qWarning("%s", qPrintable(e.detail()));
            failure = e.message();
        }
    }
    if (!failure.isEmpty())
        message(failure);
    m_lblText->setText(LoadResString(kStrDone));
    m_cmdExec->hide();
    m_cmdAnnulla->setText(LoadResString(kStrClose));
    // Chiudi is all that is left: Enter presses it, as Esc does.
    m_cmdAnnulla->setDefault(true);
    m_cmdAnnulla->setFocus();
    // The end of the wait gave the main window the keyboard back; the report
    // is what the user reads now, so it takes the keyboard (Esc closes it,
    // not this window hidden behind it).
    if (QWidget *preview = m_report.lastPreview()) {
        preview->raise();
        preview->activateWindow();
    }
}

void frmSubReport::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Escape || (enter && m_cmdExec->isHidden())) {
            m_cmdAnnulla->click();
            return;
        }
    }
    ReportWindow::keyPressEvent(event);
}

} // namespace ulvo::totals
