#include "ulvo95/reportwindows/reportpreview.h"

#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/pointershape.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace ulvo::reports {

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
            preview->show();
            return preview;
        });
}

} // namespace ulvo::reports
