/*
 * Shows the stored commands in a list, lets the user add, delete, edit and run them, and logs a
 * run in the same window. The chosen code travels in sCodComm from the click or the menu to
 * RunCommand, which hands the database and a RunLog with two callbacks to the runner. Visibility
 * carries the outcome: the window is hidden before a run, the failure callback shows it, and
 * afterwards a window still hidden is closed or deleted. The list is reloaded from the database
 * after edits and at activation.
 */
#include "ulvo95/usercommands/frmcommand.h"

#include "resources/strings/ids/options.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/usercommands/commandstore.h"
#include "ulvo95/usercommands/frmcommandadd.h"
#include "ulvo95/usercommands/frmcommanddt.h"
#include "ulvo95/usercommands/runcommand.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ulvo::usercommands {

namespace {
using namespace ulvo::strings::options;
using namespace ulvo::strings::shell;
constexpr int kWidth = 7005;
constexpr int kHeight = 4785;

// Null when the window has no parent or sits in something other than an MDI frame; callers then
// act on the widget itself.
QMdiSubWindow *frameOf(const QWidget *window)
{
    return qobject_cast<QMdiSubWindow *>(window->parentWidget());
}
} // namespace

// Ends by reading the command list, so construction itself can fail with a DbError; RunMenuCommand
// therefore creates the window under guardedSlot.
frmCommand::frmCommand(QMdiArea *area, QWidget *parent)
    : QWidget(parent)
    , m_area(area)
{
    setObjectName(QStringLiteral("frmCommand"));
    SSTab1 = new QTabWidget(this);
    auto *page = new QWidget;
    lstData = new QListWidget(page);
    lstData->setObjectName(QStringLiteral("lstData"));
    lblLog = new QLabel(LoadResString(kStrLog), page);
    txtLog = new QPlainTextEdit(page);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setReadOnly(true);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblLog->setBuddy(txtLog);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(lstData, 1);
    pageLayout->addWidget(lblLog);
    pageLayout->addWidget(txtLog, 1);
    SSTab1->addTab(page, LoadResString(kStrCommandListTab));

    cmdAdd = new QPushButton(LoadResString(kStrAdd), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = new QPushButton(LoadResString(kStrDelete), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdProperty = new QPushButton(LoadResString(kStrProperty), this);
    cmdProperty->setObjectName(QStringLiteral("cmdProperty"));
    // "Esegu&i...": "&Elimina" holds the E, the Strumenti menu the S.
    cmdRun = new QPushButton(LoadResString(kStrCommandRun), this);
    cmdRun->setObjectName(QStringLiteral("cmdRun"));
    cmdClose = new QPushButton(LoadResString(kStrClose), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdDelete, cmdProperty, cmdRun})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);

    setWindowTitle(LoadResString(kStrCommandsCaption));
    connect(cmdAdd, &QPushButton::clicked, this, &frmCommand::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCommand::cmdDelete_Click);
    connect(cmdProperty, &QPushButton::clicked, this, &frmCommand::cmdProperty_Click);
    connect(cmdRun, &QPushButton::clicked, this, &frmCommand::cmdRun_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] { ShellWindows::UnloadWindow(this); });

    CenterForm(this, kWidth, kHeight, 0.6);
    LoadList();
}

void frmCommand::LoadList()
{
    lstData->clear();
    // The text is only shown: "A" with "B - C" and "A - B" with "C" read alike.
    for (const CommandHeader &h : CommandStore::list(shared().gDatabase)) {
        auto *item = new QListWidgetItem(h.listText, lstData);
        // The code travels with the item because the shown text cannot be split back into code and
        // description.
        item->setData(Qt::UserRole, h.code);
    }
}

// In the client area the list is read again at every activation.
bool frmCommand::event(QEvent *event)
{
    // The frame does not exist yet in the constructor; it becomes the parent only when the window
    // is put into the client area. UniqueConnection keeps a repeated parent change from connecting
    // the same frame twice, which would reload the list twice per activation.
    if (event->type() == QEvent::ParentChange) {
        if (QMdiSubWindow *frame = frameOf(this))
            connect(frame, &QMdiSubWindow::aboutToActivate, this, &frmCommand::Form_Activate, Qt::UniqueConnection);
    }
    return QWidget::event(event);
}

void frmCommand::Form_Activate()
{
    guardedSlot(this, [this] { LoadList(); });
}

// An item can be current without being selected, so both are checked; otherwise the buttons could
// act on a row that is not highlighted. No choice gives an empty string.
QString frmCommand::selectedCode() const
{
    const QListWidgetItem *item = lstData->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

// Inside the client area the frame is what gets hidden and shown, so its visibility decides, not
// the widget's own.
bool frmCommand::isShown() const
{
    const QMdiSubWindow *frame = frameOf(this);
    return frame ? frame->isVisible() : isVisible();
}

void frmCommand::hideWindow()
{
    if (QMdiSubWindow *frame = frameOf(this))
        frame->hide();
    else
        hide();
}

// Three cases: an existing frame is shown again; without one, the window is wrapped in a new frame
// of m_area and made active; with no area, or one already destroyed, it opens as a window of its
// own.
void frmCommand::showWindow()
{
    if (QMdiSubWindow *frame = frameOf(this)) {
        frame->show();
        return;
    }
    // From here on closing destroys the window, so a window first shown by a failed menu run needs
    // no other owner.
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_area) {
        QMdiSubWindow *frame = m_area->addSubWindow(this);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        m_area->setActiveSubWindow(frame);
    } else {
        show();
    }
}

void frmCommand::cmdAdd_Click()
{
    frmCommandAdd dialog(this);
    dialog.exec();
    // Reloads whatever the dialog's result, since the dialog closes the same way after a failed
    // insert.
    Form_Activate();
}

void frmCommand::cmdDelete_Click()
{
    if (!ShellWindows::AskYesNo(this, LoadResString(kStrAskDeleteCommand), LoadResString(kStrAttention)))
        return;
    guardedSlot(this, [this] {
        // The code is looked up again, so with nothing selected, or a command that has gone
        // meanwhile, nothing is deleted.
        if (const auto command = CommandStore::find(shared().gDatabase, selectedCode()))
            CommandStore::remove(shared().gDatabase, command->code);
    });
    Form_Activate();
}

void frmCommand::cmdProperty_Click()
{
    std::optional<CommandHeader> command;
    // The result stays empty both when the read fails and when no command matches, and in either
    // case no editor opens.
    guardedSlot(this, [this, &command] { command = CommandStore::find(shared().gDatabase, selectedCode()); });
    if (!command)
        return;
    frmCommandDt editor(command->code, command->description.isEmpty() ? QStringLiteral(" ") : command->description,
                        this);
    editor.exec();
}

void frmCommand::cmdRun_Click()
{
    // Must come before the run: the check at the end takes a visible window as the sign of an
    // error.
    hideWindow();
    sCodComm.clear();
    try {
        const QString code = selectedCode();
        if (!code.isEmpty()) {
            if (const auto command = CommandStore::find(shared().gDatabase, code))
                sCodComm = command->code;
        }
    } catch (const DbError &e) {
        showWindow();
        ShellWindows::ShowMessage(this, e.message());
        return;
    }
    if (sCodComm.isEmpty()) {
        // Nothing chosen: the window comes back and says why nothing ran.
        showWindow();
        ShellWindows::ShowMessage(this, LoadResString(kStrChooseCommand), LoadResString(kStrAttention));
        return;
    }
    // Returns after the run has finished; its result is not needed here because a failing line has
    // already shown the window.
    RunCommand(sCodComm);
    // A run without errors closes the window; one with errors left it shown.
    if (!isShown())
        ShellWindows::UnloadWindow(this);
}

bool frmCommand::RunCommand(const QString &)
{
    // Closing can destroy the window, while the callbacks below still write to it, so the button
    // stays off until the run returns.
    cmdClose->setEnabled(false);
    txtLog->clear();
    usercommands::RunLog log;
    log.append = [this](const QString &text) {
        // The text goes in at the cursor, which a click in the log may have moved, so it is put
        // back to the end first. No line break is added: "ab" and then "c" read "abc".
        txtLog->moveCursor(QTextCursor::End);
        txtLog->insertPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    };
    log.failed = [this] { showWindow(); };
    const bool ok = usercommands::RunCommand(shared().gDatabase, sCodComm, log);
    cmdClose->setEnabled(true);
    return ok;
}

bool frmCommand::RunCommandMenu(const QString &sCmd)
{
    // The buttons are not shown again by this class, so the window stays limited to the list, the
    // log and closing.
    for (QPushButton *b : {cmdRun, cmdAdd, cmdDelete, cmdProperty})
        b->hide();
    sCodComm.clear();
    try {
        sCodComm = CommandStore::codeOfDescription(shared().gDatabase, sCmd);
    } catch (const DbError &e) {
        showWindow();
        ShellWindows::ShowMessage(this, e.message());
        return false;
    }
    // An unknown description counts as success: no line failed and the window is not shown, so
    // RunMenuCommand deletes one it has just created.
    if (sCodComm.isEmpty())
        return true;
    return RunCommand(sCodComm);
}

void frmCommand::RunMenuCommand(QMdiArea *area, const QString &description)
{
    if (area) {
        // The first command window found in the area is reused, and it is not deleted here after
        // the run.
        for (QMdiSubWindow *sub : area->subWindowList()) {
            if (auto *open = qobject_cast<frmCommand *>(sub->widget())) {
                open->RunCommandMenu(description);
                return;
            }
        }
    }
    frmCommand *window = nullptr;
    if (!guardedSlot(area, [area, &window] { window = new frmCommand(area); }))
        return;
    window->RunCommandMenu(description);
    // The new window has no parent, so it must be deleted here if still hidden. Once showWindow
    // has run, closing it does the deleting.
    if (!window->isShown())
        delete window;
}

} // namespace ulvo::usercommands
