#pragma once
// Messages of the shared code as message boxes over the main window.
#include "ulvo95/core/notifier.h"

namespace ulvo {

class MessageBoxNotifier : public Notifier
{
public:
    void message(Kind kind, const QString &text, const QString &title = QString()) override;
    Answer question(const QString &text, const QString &title = QString(),
                    Answer defaultAnswer = Answer::No) override;
};

} // namespace ulvo
