#pragma once
// A failed database operation: names what it worked on (a file, a saved query,
// a statement) and carries the driver's own text.
#include "platform/error.h"

#include <QString>

namespace ulvo {

class DbError : public Error
{
public:
    DbError(const QString &operation, const QString &driverText);

    const QString &operation() const { return m_operation; }
    const QString &driverText() const { return m_driverText; }

private:
    QString m_operation;
    QString m_driverText;
};

} // namespace ulvo
