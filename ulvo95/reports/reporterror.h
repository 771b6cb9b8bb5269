#pragma once
// A report that cannot be loaded, queried or printed. The text is Italian and
// is shown to the user as it is; it names the file and line where there is one.
#include <QString>

#include <stdexcept>

namespace ulvo::reports {

class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace ulvo::reports
