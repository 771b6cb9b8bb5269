#include "ulvo95/reportwindows/reportpreview.h"

#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/pointershape.h"

#include <QEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

#include <optional>

namespace ulvo::reports {

namespace {

// The hourglass of a preview until the window has painted itself once: a
// shown window still takes a while to be drawn, and the arrow over the main
// window in that while would say the work was over.
class BusyUntilPainted : public QObject
{
public:
    explicit BusyUntilPainted(QWidget *preview)
        : QObject(preview)
    {
        m_busy.emplace(Qt::WaitCursor);
        preview->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // The window's children paint in the same pass: the pointer comes
        // back once that pass is over.
        if (event->type() == QEvent::Paint && !m_ending) {
            m_ending = true;
            QTimer::singleShot(0, this, [this] { m_busy.reset(); });
        }
        return false;
    }

private:
    std::optional<PointerShape> m_busy;
    bool m_ending = false;
};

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
            new BusyUntilPainted(preview);
            preview->show();
            return preview;
        });
}

} // namespace ulvo::reports
