/*
 * Keeps the pointer to the notifier in use and provides the one that writes to standard error.
 * Shared code reaches it through Notifier::current(), which is never null because install() falls
 * back to the log notifier.
 */
#include "ulvo95/core/notifier.h"

#include <QTextStream>

namespace ulvo {

namespace {
LogNotifier g_logNotifier;
Notifier *g_current = &g_logNotifier;

const char *kindName(Notifier::Kind kind)
{
    switch (kind) {
    case Notifier::Kind::Information: return "info";
    case Notifier::Kind::Warning: return "warning";
    case Notifier::Kind::Critical: return "error";
    case Notifier::Kind::Question: return "question";
    case Notifier::Kind::Plain: return "message";
    }
    return "message";
}
} // namespace

Notifier &Notifier::current() { return *g_current; }

// The pointer is kept but never deleted here, so the caller must install another, or null, before
// destroying its notifier.
void Notifier::install(Notifier *notifier) { g_current = notifier ? notifier : &g_logNotifier; }

void LogNotifier::message(Kind kind, const QString &text, const QString &title)
{
    QTextStream err(stderr);
    err << kindName(kind) << ": " << (title.isEmpty() ? QString() : title + QStringLiteral(": "))
        << text << Qt::endl;
}

Notifier::Answer LogNotifier::question(const QString &text, const QString &title, Answer defaultAnswer)
{
    // The question is still logged, so the run shows what was answered by default.
    message(Kind::Question, text, title);
    return defaultAnswer;
}

} // namespace ulvo
