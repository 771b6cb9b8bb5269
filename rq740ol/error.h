#pragma once
// Failures of the library's own work (a file that cannot be written, a value
// the record syntax cannot carry, an id outside its table). The driver's own
// verdict is never thrown: it is the result triple of the object.
#include "platform/error.h"

namespace rq740ol {

class Error : public ulvo::Error
{
public:
    using ulvo::Error::Error;
};

// One record line the scale cannot take as it stands (a text it cannot
// carry or show, a number wider than its field): nothing of the line is
// written and the file holds the lines before it unharmed, so a sender may
// leave that one row out and go on with the next.
class RefusedRecord : public Error
{
public:
    // reason: what is wrong, without the file or the row ("il prezzo ...").
    RefusedRecord(const QString &message, const QString &reason)
        : Error(message)
        , m_reason(reason)
    {
    }
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace rq740ol
