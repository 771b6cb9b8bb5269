#pragma once
// Failures of the library's own work (a file that cannot be written, a value
// the record syntax cannot carry, an id outside its table). The driver's own
// verdict is never thrown: it is the result triple of the object.
#include <QString>

#include <stdexcept>

namespace rq740ol {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace rq740ol
