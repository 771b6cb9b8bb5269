#pragma once
// Messages from shared code: a message box in a window program, a log line
// and an exit code in a batch run, so that batch jobs never wait on a dialog.
#include <QString>

namespace ulvo {

class Notifier
{
public:
    enum class Answer { Yes, No, Ok, Cancel };
    // Plain: a message box without an icon, as the texts' own checks show their refusals.
    enum class Kind { Information, Warning, Critical, Question, Plain };

    virtual ~Notifier() = default;
    // title empty: the program's default title.
    virtual void message(Kind kind, const QString &text, const QString &title = QString()) = 0;
    // Yes/No question; batch runs answer their default.
    virtual Answer question(const QString &text, const QString &title = QString(),
                            Answer defaultAnswer = Answer::No) = 0;
    // Whether a person reads and answers the questions; a batch run has no one.
    virtual bool asksAPerson() const { return false; }

    // The process-wide notifier; a log notifier until a program installs its own.
    static Notifier &current();
    static void install(Notifier *notifier);
};

// Writes to standard error; questions get their default answer.
class LogNotifier : public Notifier
{
public:
    void message(Kind kind, const QString &text, const QString &title = QString()) override;
    Answer question(const QString &text, const QString &title = QString(),
                    Answer defaultAnswer = Answer::No) override;
};

} // namespace ulvo
