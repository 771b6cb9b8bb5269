// The keyboard command of Scambo: the editor of the scales' keyboard layouts.
#include "scambo/app/commandregistry.h"
#include "scambo/keyboard/keyboardstore.h"
#include "scambo/keyboard/keyboardwindows.h"
#include "dbaccess/namedqueries.h"

namespace ulvo::scambo::keyboard {

void registerCommands(CommandRegistry &registry)
{
    // Before the database opens, like the main program's concerns.
    registerQueries(NamedQueries::global());
    registry.add({QStringLiteral("DEFINIZIONE_TASTIERA"), 1598, {}, {},
                  [](JobContext &) { ShowKeyboardEditor(); }});
}

} // namespace ulvo::scambo::keyboard
