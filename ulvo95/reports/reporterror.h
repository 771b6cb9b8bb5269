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

} // namespace ulvo::reports
