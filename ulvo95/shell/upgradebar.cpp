/*
 * Joins the callbacks of the carrying to the wait window through one shared timer, so that a paint
 * from any of them delays the next.
 */
#include "ulvo95/shell/upgradebar.h"

#include "ulvo95/widgets/formwait.h"

#include <QCoreApplication>

namespace ulvo::shell {

UpgradeBar::UpgradeBar(FormWait &wait)
    : m_wait(wait)
{
    m_painted.start();
}

CarryWatch UpgradeBar::watch(const CarryStarting &starting)
{
    CarryWatch watch;
    watch.starting = [this, starting](const QString &text) {
        if (starting)
            starting(text);
        // The titled window counts as just painted.
        m_painted.restart();
    };
    watch.progress = [this](int done, int total) {
        m_done = done;
        m_total = total;
        // The last figures are painted even within the 50 milliseconds, so the bar ends full.
        if (done >= total || m_painted.elapsed() >= kPaintEvery)
            paint();
    };
    watch.goOn = [this] {
        if (m_painted.elapsed() >= kPaintEvery)
            paint();
        return !m_wait.cancelRequested();
    };
    return watch;
}

void UpgradeBar::paint()
{
    // The figures as they stand now, once; the window's messages run.
    if (m_done >= 0)
        m_wait.Progress(m_done, m_total);
    else
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_painted.restart();
}

} // namespace ulvo::shell
