/*
 * Turns the messages and yes/no questions of the shared code into modal message boxes. Both take
 * the same path: an empty title is replaced by the program's own, the box gets its parent window,
 * title and text are fitted, and AskUser runs it under the arrow pointer.
 */
#include "ulvo95/widgets/messageboxnotifier.h"

#include "ulvo95/core/guard.h"
#include "ulvo95/widgets/childwindow.h"
#include "ulvo95/widgets/pointershape.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace ulvo {

namespace {
QMessageBox::Icon iconOf(Notifier::Kind kind)
{
    switch (kind) {
    case Notifier::Kind::Information: return QMessageBox::Information;
    case Notifier::Kind::Warning: return QMessageBox::Warning;
    case Notifier::Kind::Critical: return QMessageBox::Critical;
    case Notifier::Kind::Question: return QMessageBox::Question;
    case Notifier::Kind::Plain: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? ShellWindows::ProgramTitle() : title;
}
} // namespace

// Looked up for each box, so a notifier built without a parent follows whatever main window the
// host gives at that moment.
QWidget *MessageBoxNotifier::parentWindow() const
{
    return m_parent ? m_parent : MainWindowHost::mainWindow();
}

bool guardedSlot(QWidget *window, const std::function<void()> &work)
{
    MessageBoxNotifier notifier(window);
    return guarded(notifier, work);
}

void MessageBoxNotifier::message(Kind kind, const QString &text, const QString &title)
{
    QMessageBox box(iconOf(kind), titleOr(title), text, QMessageBox::Ok, parentWindow());
    FitTitle(&box);
    FitText(&box);
    AskUser(box);
}

Notifier::Answer MessageBoxNotifier::question(const QString &text, const QString &title, Answer defaultAnswer)
{
    QMessageBox box(QMessageBox::NoIcon, titleOr(title), text, QMessageBox::Yes | QMessageBox::No,
                    parentWindow());
    FitTitle(&box);
    FitText(&box);
    box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Anything but Yes counts as No, so a box left with Esc never passes for consent.
    return AskUser(box) == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

} // namespace ulvo
