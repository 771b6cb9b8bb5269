#pragma once
// A report that cannot be loaded, queried or printed. The text is Italian and
// is shown to the user as it is; it names the file and line where there is one.
#include "platform/error.h"

#include <QString>

namespace ulvo::reports {

class ReportError : public Error
{
public:
    explicit ReportError(const QString &text) : Error(text) {}
    QString text() const { return message(); }
};

// The user stopped the run from its wait window: nothing was printed, and
// there is nothing to show him.
class ReportCancelled : public ReportError
{
public:
    explicit ReportCancelled(const QString &text) : ReportError(text) {}
};

} // namespace ulvo::reports
