#pragma once
// The result triple that every object of the library exposes: the verdict of
// its last driver run. False and empty until the object runs the driver.
#include <QString>

namespace rq740ol {

class Rq740Object
{
public:
    bool IsError() const { return m_isError; }
    QString DateLog() const { return m_dateLog; }        // "dd/mm/yy hh:mm:ss", when the status was read
    QString MessageLog() const { return m_messageLog; }  // the driver's message lines, each ended by CR LF

protected:
    Rq740Object() = default;
    ~Rq740Object() = default;

    // One run of the driver; its status, or the reason why there is none,
    // becomes this object's triple.
    void RunDriverAndReadStatus();
    void ClearResult();

private:
    bool m_isError = false;
    QString m_dateLog;
    QString m_messageLog;
};

} // namespace rq740ol
