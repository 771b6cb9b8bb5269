#include "ulvo95/reports/programreports.h"

#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"

#include <QPrinter>

namespace ulvo::reports {

namespace {
using namespace ulvo::strings::shell;
}

QPrinter &programPrinter()
{
    static QPrinter shared;
    return shared;
}

ReportContext programContext()
{
    const SharedState &s = shared();
    ReportContext context{s.gDatabase.connection(), s.gReportD,           s.gDBApp,
                          int(s.gValutaRif),        &programPrinter(), s.gPriceFactor};
    context.confirm = &confirmManyPages;
    return context;
}

bool confirmManyPages(const QString &question)
{
    // A person gets No by default, the safe answer: Enter does not start
    // hundreds of pages. A batch run, which takes the default answer, prints
    // what it was asked to print, and its log names the pages.
    Notifier &notifier = Notifier::current();
    const Notifier::Answer byDefault = notifier.asksAPerson() ? Notifier::Answer::No : Notifier::Answer::Yes;
    return notifier.question(question, LoadResString(kStrAttention), byDefault) == Notifier::Answer::Yes;
}

void showReportError(const QString &text)
{
    Notifier::current().message(Notifier::Kind::Warning, text, LoadResString(kStrAttention));
}

} // namespace ulvo::reports
