#include "ulvo95/reportwindows/reportpreview.h"

#include "ulvo95/reports/reportcontrol.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace ulvo::reports {

void usePreviewWindow()
{
    ReportControl::setPreviewWindow(
        [](QWidget *parent, const QString &title, const std::function<void(QPrinter *)> &paint) -> QWidget * {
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
