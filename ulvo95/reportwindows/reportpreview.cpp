#include "ulvo95/reportwindows/reportpreview.h"

#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/pointershape.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsView>
#include <QKeySequence>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

#include <optional>

namespace ulvo::reports {

namespace {

// The hourglass of a preview until its pages are on screen. The window
// paints itself first at the size it was shown with; the window manager then
// places and sizes it, activates it, and the pages are laid out and drawn
// again at that size, which for a long report takes a while: the arrow in
// that while would say the work was over. The pointer comes back once the
// pages have been drawn in the window as activated, or a while after the
// first drawing when the window is never activated.
class BusyUntilPainted : public QObject
{
public:
    explicit BusyUntilPainted(QWidget *preview)
        : QObject(preview)
    {
        m_busy.emplace(Qt::WaitCursor);
        preview->installEventFilter(this);
        if (auto *view = preview->findChild<QGraphicsView *>())
            m_pages = view->viewport();
        if (m_pages)
            m_pages->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_pages) {
            if (event->type() == QEvent::WindowActivate)
                m_active = true;
            return false;
        }
        if (event->type() != QEvent::Paint || m_ending)
            return false;
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(kNeverActivatedMs, this, [this] { end(); });
        }
        // The pages paint in this pass: the pointer comes back once it is over.
        if (m_active) {
            m_ending = true;
            QTimer::singleShot(0, this, [this] { end(); });
        }
        return false;
    }

private:
    static constexpr int kNeverActivatedMs = 2000;
    void end() { m_busy.reset(); }

    std::optional<PointerShape> m_busy;
    QPointer<QWidget> m_pages;
    bool m_active = false;
    bool m_painted = false;
    bool m_ending = false;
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
        [](QWidget *parent, const QString &title, const std::function<void(QPrinter *)> &paint) -> QWidget * {
            // A long report takes a while to lay out before its window shows:
            // the pointer says so, and the wait window, when one is up, names
            // the report instead of the reading done before it.
            const PointerShape busy(Qt::WaitCursor);
            if (frmWait *wait = FormWait::current()) {
                wait->setStep(LoadResString(ulvo::strings::reports::kStrPreparingPreview).arg(title));
                wait->repaint();
            }
            auto *preview = new QPrintPreviewDialog(parent);
            preview->setAttribute(Qt::WA_DeleteOnClose);
            preview->setWindowModality(Qt::NonModal);
            preview->setWindowTitle(title);
            QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview, paint);
            printFirst(preview);
            new BusyUntilPainted(preview);
            preview->show();
            return preview;
        });
}

} // namespace ulvo::reports
