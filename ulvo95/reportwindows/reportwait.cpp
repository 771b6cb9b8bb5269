#include "ulvo95/reportwindows/reportwait.h"

#include "platform/processrunner.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/widgets/formwait.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>
#include <optional>

namespace ulvo::reports {

namespace {

// Each step in the wait window's line; the window's Annulla stops the print
// at the next step.
class PrintWait : public ReportWait
{
public:
    explicit PrintWait(const QString &caption)
    {
        // Under a wait already up (a subtotal report reads the scales
        // first) the steps go to that window, under its name, and its
        // owner takes it down.
        if (!FormWait::current()) {
            m_own.emplace();
            m_own->StartForm();
            if (frmWait *window = FormWait::current())
                window->setWindowTitle(caption);
        }
    }

    bool step(const QString &text) override
    {
        if (frmWait *window = FormWait::current())
            window->setStep(text);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return !platform::ProcessRunner::cancelRequested();
    }

private:
    std::optional<FormWait> m_own;
};

} // namespace

void useWaitWindow()
{
    ReportControl::setWaitWindow([](const QString &caption) { return std::make_unique<PrintWait>(caption); });
}

} // namespace ulvo::reports
