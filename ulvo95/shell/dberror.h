#pragma once
// A failed database operation: names what it worked on (a file, a saved query,
// a statement) and carries the driver's own text.
#include <QString>

#include <stdexcept>

namespace ulvo {

class DbError : public std::runtime_error
{
public:
    DbError(const QString &operation, const QString &driverText);

    const QString &operation() const { return m_operation; }
    const QString &driverText() const { return m_driverText; }
    // The Italian message for the user.
    QString message() const;

private:
    QString m_operation;
    QString m_driverText;
};

} // namespace ulvo
