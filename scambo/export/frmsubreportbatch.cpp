/*
 * Shows the subtotal question as a fixed-size, application-modal dialog and holds the caller in a
 * local event loop until the window is hidden or destroyed.
 */
#include "scambo/export/frmsubreportbatch.h"

#include "ulvo95/reports/programreports.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace ulvo::scambo::exporting {

frmSubReportBatch::frmSubReportBatch(int kind, QWidget *parent)
    : frmSubReport(kind, reports::programContext(), parent)
{
    setObjectName(QStringLiteral("frmSubReportBatch"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    setMessageHandler(&reports::showReportError);
}

void frmSubReportBatch::ShowModal()
{
    adjustSize();
    // The larger of hint and adjusted size is taken in each direction, so fixing the size cannot
    // cut content off.
    setFixedSize(sizeHint().expandedTo(size()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QEventLoop loop;
    // Becomes null if the window is destroyed during the wait, so the loop condition never calls
    // isVisible on a dead object.
    QPointer<frmSubReportBatch> self(this);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    setAttribute(Qt::WA_DeleteOnClose, false);
    show();
    // The window is hidden by its close; its owner deletes it.
    while (self && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace ulvo::scambo::exporting
