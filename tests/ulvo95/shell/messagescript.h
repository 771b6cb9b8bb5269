#pragma once
// Answers every message box shown while it lives, in order, and records
// what each one said.
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <initializer_list>
#include <vector>

namespace ulvotest {

class MessageScript
{
public:
    // Boxes beyond the scripted answers get Yes. A box without the answer
    // gets OK, or else Annulla, or else No.
    explicit MessageScript(std::initializer_list<QMessageBox::StandardButton> answers = {})
        : m_answers(answers)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    QStringList texts;
    QStringList titles;
    // The pointer shown over each box (the arrow when none is set).
    std::vector<Qt::CursorShape> pointers;
    // The buttons each box offered and its icon.
    std::vector<QMessageBox::StandardButtons> buttons;
    std::vector<QMessageBox::Icon> icons;
    // The button Enter presses on each box (NoButton: none set).
    std::vector<QMessageBox::StandardButton> defaults;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_last)
            return;
        m_last = box;
        texts.append(box->text());
        titles.append(box->windowTitle());
        const QCursor *pointer = QGuiApplication::overrideCursor();
        pointers.push_back(pointer ? pointer->shape() : Qt::ArrowCursor);
        buttons.push_back(box->standardButtons());
        icons.push_back(box->icon());
        defaults.push_back(box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton);
        QMessageBox::StandardButton choice = QMessageBox::Yes;
        if (!m_answers.empty()) {
            choice = m_answers.front();
            m_answers.pop_front();
        }
        QAbstractButton *button = box->button(choice);
        if (!button)
            button = box->button(QMessageBox::Ok);
        for (const QMessageBox::StandardButton escape : {QMessageBox::Cancel, QMessageBox::No}) {
            if (!button)
                button = box->button(escape);
        }
        if (button)
            button->click();
    }

    std::deque<QMessageBox::StandardButton> m_answers;
    QPointer<QMessageBox> m_last;
    QTimer m_timer;
};

} // namespace ulvotest
