/*
 * Gives a report window its frame, its error path and its two commands. The constructor ties the
 * report control to the window, so a failure in the control runs through message() to whichever
 * handler is set at that moment. A derived window passes its page to buildFrame, whose buttons
 * call the virtual click methods, so an override takes effect without connecting anything again.
 */
#include "ulvo95/reportwindows/reportwindow.h"

#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/widgets/pointershape.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ulvo::reports {

namespace {
using namespace ulvo::strings::shell;
}

ReportWindow::ReportWindow(const ReportContext &context, QWidget *parent) : QWidget(parent)
{
    m_report.setContext(context);
    m_report.setPreviewParent(this);
    m_message = [this](const QString &text) {
        QMessageBox box(QMessageBox::Warning, LoadResString(kStrAttention), text, QMessageBox::Ok, this);
        AskUser(box);
    };
    // Calls message() instead of copying m_message, so a handler set later through
    // setMessageHandler also gets the control's errors.
    m_report.setErrorHandler([this](const QString &text) { message(text); });
}

void ReportWindow::setMessageHandler(std::function<void(const QString &)> handler)
{
    m_message = std::move(handler);
}

void ReportWindow::message(const QString &text) const
{
    // With an empty handler the text is dropped without a sign.
    if (m_message)
        m_message(text);
}

void ReportWindow::buildFrame(QWidget *page, int buttonsTop)
{
    m_tab = new QTabWidget(this);
    // The tab widget becomes the page's parent, so the page is destroyed with the window.
    page->setParent(m_tab);
    m_tab->addTab(page, QString());
    m_cmdAdd = new QPushButton(this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdClose = new QPushButton(this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QVBoxLayout;
    if (buttonsTop > 0)
        buttons->addSpacing(buttonsTop);
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdClose);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_tab, 1);
    layout->addLayout(buttons);
    // The hourglass while the report is read and laid out; a question on
    // the way shows the arrow.
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] {
        // Lives until the lambda returns, so the hourglass covers the whole of cmdAdd_Click, early
        // returns included.
        const PointerShape busy(Qt::WaitCursor);
        cmdAdd_Click();
    });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void ReportWindow::cmdClose_Click()
{
    // Reset comes first: m_report is a member and goes when the window does.
    UlvoReport::ResetReport(m_report);
    ShellWindows::UnloadWindow(this);
}

} // namespace ulvo::reports
