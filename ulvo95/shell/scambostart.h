#pragma once
// The companion program Scambo started from the main window for its import,
// export and keyboard jobs: a separate process the main window does not wait
// for.
#include <QString>
#include <QStringList>

namespace ulvo::shell {

struct ScamboCommandLine
{
    QString program;  // full path inside the program folder
    QStringList arguments;
};

// The command line of a string-table entry such as "Scambo.exe /A
// Esporta_totali", inside programFolder: the first word names the program,
// found without regard to letter case and without a Windows ".exe" ending.
ScamboCommandLine ScamboCommandFromText(const QString &programFolder, const QString &text);

// Starts the command line of string stringId in the program folder (gUlvo95D);
// throws Error with an Italian message when the program is missing or does
// not start.
void StartScambo(int stringId);

} // namespace ulvo::shell
