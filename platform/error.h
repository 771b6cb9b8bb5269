#pragma once
// The one error type of the programs and their libraries: a message in
// Italian for the user and the technical detail for the log. The scale-link,
// store and database errors derive from it, so a slot catches one type.
#include <QString>

#include <stdexcept>

namespace ulvo {

class Error : public std::runtime_error
{
public:
    // detail empty: the message is all there is to log.
    explicit Error(const QString &message, const QString &detail = QString())
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_detail(detail.isEmpty() ? message : detail)
    {
    }

    const QString &message() const { return m_message; }
    const QString &detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

} // namespace ulvo
