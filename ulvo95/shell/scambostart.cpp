/*
 * Turns a string-table entry into a program path and arguments, checks that the program can be
 * run, and starts it detached; either failure is thrown as an Error.
 */
#include "ulvo95/shell/scambostart.h"

#include "platform/error.h"
#include "platform/filenames.h"
#include "platform/processrunner.h"
#include "resources/strings/ids/mainwindow.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"

#include <QFileInfo>

namespace ulvo::shell {

namespace {
using namespace ulvo::strings::mainwindow;
} // namespace

ScamboCommandLine ScamboCommandFromText(const QString &programFolder, const QString &text)
{
    // Quotes are not honoured, so an argument cannot contain a space: "Scambo.exe /A
    // Esporta_totali" gives the name "Scambo" and two arguments.
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ScamboCommandLine line;
    if (words.isEmpty())
        return line;
    QString name = words.takeFirst();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    line.program = platform::FileNames::resolve(programFolder, name);
    line.arguments = words;
    return line;
}

void StartScambo(int stringId)
{
    const ScamboCommandLine line = ScamboCommandFromText(shared().gUlvo95D, LoadResString(stringId));
    const QFileInfo program(line.program);
    const QString shown = program.fileName();
    // Checked before the start so that a missing program gets its own message; a blank entry,
    // whose path is empty, ends here too.
    if (!program.isFile() || !program.isExecutable())
        throw Error(LoadResString(kStrCannotStart).arg(shown, LoadResString(kStrNotFound)), line.program);
    QString why;
    if (!platform::ProcessRunner::startDetached(line.program, line.arguments, shared().gUlvo95D, &why))
        throw Error(LoadResString(kStrCannotStart).arg(shown, LoadResString(kStrStartFailed)), why);
}

} // namespace ulvo::shell
