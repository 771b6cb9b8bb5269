#pragma once
// A notifier that keeps every message shown through it; questions get their
// default answer.
#include "ulvo95/core/notifier.h"

#include <vector>

namespace ulvotest {

class RecordingNotifier : public ulvo::Notifier
{
public:
    struct Seen
    {
        Kind kind;
        QString text;
        QString title;
    };

    void message(Kind kind, const QString &text, const QString &title) override
    {
        seen.push_back({kind, text, title});
    }
    Answer question(const QString &, const QString &, Answer defaultAnswer) override { return defaultAnswer; }

    std::vector<Seen> seen;
};

} // namespace ulvotest
