#pragma once
// Helpers of the shell's windows: message boxes, input boxes switched on
// and off, unloading.
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace ulvo::ShellWindows {

// The program's title, which a message without a title of its own carries:
// the one its main window shows ("Ulvo 95"), set once at start; the
// program's name until then.
void setProgramTitle(const QString &title);
QString ProgramTitle();

// A message with an OK button; an empty title gives the program's name.
void ShowMessage(QWidget *parent, const QString &text, const QString &title = QString());
// A question with Yes and No; true for Yes.
bool AskYesNo(QWidget *parent, const QString &text, const QString &title = QString());

// Enabled: the box can be typed into. Disabled: it is emptied, locked and
// greyed with the menu colour. The label, if any, follows.
void EnableField(QLineEdit *field, QLabel *label, bool enabled);

// A box the user reads but never types into: locked and greyed with the
// menu colour, so that it does not look editable; its text stays.
void ShowReadOnly(QLineEdit *field);

// Closes window, through its frame when it sits in the main window's client
// area so that no empty frame is left behind; false when the close was refused.
bool UnloadWindow(QWidget *window);

} // namespace ulvo::ShellWindows
