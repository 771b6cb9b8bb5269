#include "scambo/keyboard/keyboardwindows.h"

#include "scambo/keyboard/frmdefkeys.h"

namespace ulvo::keyboard {

QWidget *ShowKeyboardEditor()
{
    auto *editor = new frmDefKeys;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    return editor;
}

} // namespace ulvo::keyboard
