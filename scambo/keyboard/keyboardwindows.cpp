/*
 * Opens the keyboard editor as a window of its own, which deletes itself on closing.
 */
#include "scambo/keyboard/keyboardwindows.h"

#include "scambo/keyboard/frmdefkeys.h"

namespace ulvo::scambo::keyboard {

QWidget *ShowKeyboardEditor()
{
    auto *editor = new frmDefKeys;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    // The pointer is valid only until the window closes.
    return editor;
}

} // namespace ulvo::scambo::keyboard
