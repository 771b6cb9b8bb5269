#pragma once
// A notifier for the Scambo windows' tests: keeps every message and question
// shown, and answers the questions in the order given (No once the answers
// run out).
#include "ulvo95/core/notifier.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <initializer_list>

namespace scambotest {

class AnsweringNotifier : public ulvo::Notifier
{
public:
    AnsweringNotifier() { ulvo::Notifier::install(this); }
    ~AnsweringNotifier() override { ulvo::Notifier::install(nullptr); }
    AnsweringNotifier(const AnsweringNotifier &) = delete;
    AnsweringNotifier &operator=(const AnsweringNotifier &) = delete;

    void answer(std::initializer_list<Answer> answers) { m_answers.assign(answers.begin(), answers.end()); }

    void message(Kind, const QString &text, const QString &title) override
    {
        messages.append(text);
        titles.append(title);
    }
    Answer question(const QString &text, const QString &title, Answer) override
    {
        questions.append(text);
        titles.append(title);
        if (m_answers.empty())
            return Answer::No;
        const Answer next = m_answers.front();
        m_answers.pop_front();
        return next;
    }

    QStringList messages;
    QStringList questions;
    QStringList titles;

private:
    std::deque<Answer> m_answers;
};

} // namespace scambotest
