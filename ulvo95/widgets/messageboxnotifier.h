#pragma once
// Messages of the shared code as message boxes over the main window.
#include "ulvo95/core/notifier.h"

#include <functional>

class QWidget;

namespace ulvo {

class MessageBoxNotifier : public Notifier
{
public:
    // parent: the window the boxes sit over; nullptr for the main window.
    explicit MessageBoxNotifier(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }

    void message(Kind kind, const QString &text, const QString &title = QString()) override;
    Answer question(const QString &text, const QString &title = QString(),
                    Answer defaultAnswer = Answer::No) override;
    bool asksAPerson() const override { return true; }

private:
    QWidget *parentWindow() const;

    QWidget *m_parent = nullptr;
};

// Runs the work of a window's slot through the guard: an error is shown over
// that window and logged, and goes no further.
bool guardedSlot(QWidget *window, const std::function<void()> &work);

} // namespace ulvo
