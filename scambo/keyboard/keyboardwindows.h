#pragma once
// What Scambo's command DEFINIZIONE_TASTIERA opens: the keyboard editor,
// shown, on the open application database (gDatabase) and the driver
// environment of the process. The program ends when the returned window
// closes (through its "Chiudi").
class QWidget;

namespace ulvo::scambo::keyboard {

QWidget *ShowKeyboardEditor();

} // namespace ulvo::scambo::keyboard
