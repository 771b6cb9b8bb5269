/*
 * Runs a piece of work and turns its exceptions into a log line, a critical message and a false
 * result.
 */
#include "ulvo95/core/guard.h"

#include "platform/error.h"
#include "ulvo95/core/notifier.h"

#include <QtGlobal>

#include <exception>

namespace ulvo {

bool guarded(Notifier &notifier, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const Error &e) {
        // An Error carries two texts: the detail for the log and the message for the user.
        qWarning("%s", qPrintable(e.detail()));
        notifier.message(Notifier::Kind::Critical, e.message());
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        qWarning("%s", qPrintable(text));
        notifier.message(Notifier::Kind::Critical, text);
    }
    return false;
}

bool guarded(const std::function<void()> &work)
{
    return guarded(Notifier::current(), work);
}

} // namespace ulvo
