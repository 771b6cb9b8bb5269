#include "ulvo95/reportwindows/reportpreview.h"

#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/pointershape.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <QWindow>

#include <optional>
#include <utility>

namespace ulvo::reports {

namespace {

// The hourglass of a preview until its pages are on screen. They are laid
// out while the window is shown; the screen has them once the window is
// exposed and what it painted for that has been put there: the arrow before
// would say the work was over while the screen still shows none of it.
class BusyUntilOnScreen : public QObject
{
public:
    explicit BusyUntilOnScreen(QWidget *preview)
        : QObject(preview)
        , m_preview(preview)
    {
        m_busy.emplace(Qt::WaitCursor);
        preview->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_preview && event->type() == QEvent::Show && !m_window) {
            m_window = m_preview->windowHandle();
            if (m_window)
                m_window->installEventFilter(this);
        } else if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed() && m_busy) {
            // The window paints and puts its pages on screen as it takes this
            // event: the pointer comes back once it has. The keyboard comes
            // to it then, as to any window the user opens: a question asked
            // before it (a report of many pages) gives the keyboard back to
            // the window it was asked over as the preview appears.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_busy.reset();
                    m_preview->raise();
                    m_preview->activateWindow();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_preview;
    QPointer<QWindow> m_window;
    std::optional<PointerShape> m_busy;
};

// The preview of a report. Its print dialog closes it once a print from it
// returns; a print the person stopped leaves it open instead, with the
// keyboard, so that printing again needs neither a new run nor the question
// of its pages.
class ReportPreviewDialog : public QPrintPreviewDialog
{
public:
    using QPrintPreviewDialog::QPrintPreviewDialog;

    // Whether the last print from it was stopped.
    void printStopped(bool stopped) { m_printStopped = stopped; }

    void done(int result) override
    {
        if (std::exchange(m_printStopped, false) && result == QDialog::Accepted) {
            activateWindow();
            return;
        }
        QPrintPreviewDialog::done(result);
    }

private:
    bool m_printStopped = false;
};

// The preview's print at the head of its tool bar, where a narrow screen
// still shows it (the bar's end folds away behind its "»"), and on Ctrl+P.
void printFirst(QPrintPreviewDialog *preview)
{
    auto *bar = preview->findChild<QToolBar *>();
    if (!bar || bar->actions().isEmpty())
        return;
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction *action : bar->actions()) {
        if (action->text() != print)
            continue;
        bar->removeAction(action);
        bar->insertAction(bar->actions().value(0), action);
        bar->insertSeparator(bar->actions().value(1));
        action->setShortcut(QKeySequence::Print);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(print, QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)));
        return;
    }
}

} // namespace

void usePreviewWindow()
{
    ReportControl::setPreviewWindow(
        [](QWidget *parent, const QString &title, const std::function<bool(QPrinter *)> &paint) -> QWidget * {
            // A long report takes a while to lay out before its window shows:
            // the pointer says so, and the wait window, when one is up, names
            // the report instead of the reading done before it.
            const PointerShape busy(Qt::WaitCursor);
            if (frmWait *wait = FormWait::current()) {
                wait->setStep(LoadResString(ulvo::strings::reports::kStrPreparingPreview).arg(title));
                wait->repaint();
            }
            auto *preview = new ReportPreviewDialog(parent);
            preview->setAttribute(Qt::WA_DeleteOnClose);
            preview->setWindowModality(Qt::NonModal);
            preview->setWindowTitle(title);
            QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                             [preview, paint](QPrinter *printer) { preview->printStopped(!paint(printer)); });
            printFirst(preview);
            new BusyUntilOnScreen(preview);
            preview->show();
            return preview;
        });
}

} // namespace ulvo::reports
