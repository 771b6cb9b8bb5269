#include "scambo/app/exitcodes.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "resources/strings/stringtable.h"

#include <QSaveFile>

namespace ulvo::scambo {

namespace {

// The exit codes that carry a message of their own, and its text.
struct CodeMessage
{
    int first;
    int last;
    int text;
};

constexpr CodeMessage kMessages[] = {
    {1, 7, 4509},    // the day closing failed
    {10, 10, 1321},  // export configuration not found
    {11, 11, 1337},  // export file unusable
    {12, 12, 1510},
    {13, 13, 1511},
    {14, 14, 1512},
    {20, 20, 1513},
    {21, 21, 1310},  // import file unusable
    {22, 22, 1514},
    {23, 23, 1515},
    {24, 24, 1516},
    {25, 25, 1517},
    {26, 26, 1518},
    {27, 27, 1519},
};

} // namespace

QString ExitMessage(int code)
{
    for (const CodeMessage &m : kMessages) {
        if (m.first <= code && code <= m.last)
            return LoadResString(m.text);
    }
    return QString();
}

bool WriteErrorLevel(const QString &installDir, int code, QString *why)
{
    QSaveFile file(platform::FileNames::resolve(installDir, QString::fromLatin1(kErrorLevelFile)));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(platform::Cp1252::encode(QStringLiteral("SET ERRORLEVELULVO=%1\r\n").arg(code)));
        if (file.commit())
            return true;
    }
    if (why)
        *why = file.errorString();
    return false;
}

} // namespace ulvo::scambo
