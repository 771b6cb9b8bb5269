/*
 * Shows the program's messages and questions, greys and locks input boxes, and closes windows
 * together with their MDI frames. The one shared state is the program title, which a box without a
 * title of its own picks up at the moment it is built. Both kinds of box are widened to their
 * title before AskUser runs them.
 */
#include "ulvo95/widgets/shellwindows.h"

#include "ulvo95/widgets/pointershape.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>

namespace ulvo {

namespace {
QString &programTitle()
{
    static QString title;
    return title;
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? ShellWindows::ProgramTitle() : title;
}
} // namespace

void ShellWindows::setProgramTitle(const QString &title)
{
    programTitle() = title;
}

QString ShellWindows::ProgramTitle()
{
    // Decided on each call, so a title set later counts from the next box on, and setting an empty
    // one brings the application name back.
    return programTitle().isEmpty() ? QCoreApplication::applicationName() : programTitle();
}

void ShellWindows::ShowMessage(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, titleOr(title), text, QMessageBox::Ok, parent);
    FitTitle(&box);
    AskUser(box);
}

bool ShellWindows::AskYesNo(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, parent);
    FitTitle(&box);
    box.setDefaultButton(QMessageBox::Yes);
    return AskUser(box) == QMessageBox::Yes;
}

void ShellWindows::EnableField(QLineEdit *field, QLabel *label, bool enabled)
{
    field->setReadOnly(false);
    if (!enabled) {
        field->clear();
        field->setReadOnly(true);
    }
    field->setEnabled(enabled);
    // The fresh QPalette() carries the application's colours: taking Base from the field itself
    // would keep the grey of an earlier disabling.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QPalette().color(enabled ? QPalette::Base : QPalette::Window));
    field->setPalette(palette);
    if (label)
        label->setEnabled(enabled);
}

void ShellWindows::ShowReadOnly(QLineEdit *field)
{
    field->setReadOnly(true);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QPalette().color(QPalette::Window));
    field->setPalette(palette);
}

bool ShellWindows::UnloadWindow(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub->close();
    return window->close();
}

} // namespace ulvo
