#pragma once
// Helpers for the window tests: act on a modal window once its loop runs.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ulvotest {

// Calls act with the modal window as soon as the next modal loop shows one.
inline void whenModal(std::function<void(QWidget *)> act)
{
    QTimer::singleShot(0, qApp, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal)
            act(modal);
    });
}

// The text and title of the next message box, which is then answered Yes
// (or closed when it has no Yes).
struct SeenMessage
{
    QString text;
    QString title;
    int count = 0;
};

inline void answerMessageBox(SeenMessage &seen)
{
    whenModal([&seen](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            seen.text = box->text();
            seen.title = box->windowTitle();
            ++seen.count;
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        }
    });
}

} // namespace ulvotest
