/*
 * Translates exit codes into messages, help lines and the file a calling batch reads, with the
 * messages and help lines taken from one table. Its rows hold ranges that do not overlap and stand
 * in increasing order; ExitMessage relies on the first, AllExitCodes on the second. A new code
 * needs a row here, or it has no message and is absent from the help and the list.
 */
#include "scambo/app/exitcodes.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "platform/newfile.h"
#include "resources/strings/stringtable.h"


namespace ulvo::scambo {

namespace {

// Every exit code, or range of codes, a run may end with: the message it
// shows (0: none) and its line in "scambo --help".
struct CodeText
{
    // Both ends belong to the range; a single code has first equal to last.
    int first;
    int last;
    int message;
    int help;
};

// The day-closing row runs from 1 to 1 + 2 + 4 = 7, so a sum such as 5 (1 + 4) finds the same
// message as the others in it.
constexpr CodeText kCodes[] = {
    {ExitCode::Success, ExitCode::Success, 0, 1570},
    {ExitCode::DayCloseKl, ExitCode::DayCloseKl + ExitCode::DayCloseT422 + ExitCode::DayCloseVeldra, 4509, 1571},
    {ExitCode::ExportNoConfig, ExitCode::ExportNoConfig, 1321, 1572},
    {ExitCode::ExportBadFile, ExitCode::ExportBadFile, 1337, 9311},
    {ExitCode::ExportNoTotals, ExitCode::ExportNoTotals, 1510, 9312},
    {ExitCode::ExportPluErrors, ExitCode::ExportPluErrors, 1511, 9313},
    {ExitCode::ExportCarcassErrors, ExitCode::ExportCarcassErrors, 1512, 9314},
    {ExitCode::ImportNoConfig, ExitCode::ImportNoConfig, 1513, 1573},
    {ExitCode::ImportBadFile, ExitCode::ImportBadFile, 1310, 9321},
    {ExitCode::ImportErrors, ExitCode::ImportErrors, 1514, 9322},
    {ExitCode::ImportCancelled, ExitCode::ImportCancelled, 1515, 9323},
    {ExitCode::CarcassSendFailed, ExitCode::CarcassSendFailed, 1516, 9324},
    {ExitCode::CarcassBothFailed, ExitCode::CarcassBothFailed, 1517, 9325},
    {ExitCode::PluSendFailed, ExitCode::PluSendFailed, 1518, 9326},
    {ExitCode::PluBothFailed, ExitCode::PluBothFailed, 1519, 9327},
    {ExitCode::JobFailed, ExitCode::JobFailed, 0, 1574},
    {ExitCode::DayCloseNotRecorded, ExitCode::DayCloseNotRecorded, 7007, 9331},
    {ExitCode::DayCloseLeftSplit, ExitCode::DayCloseLeftSplit, 7008, 9332},
    {ExitCode::DayCloseClockBehind, ExitCode::DayCloseClockBehind, 7009, 9333},
    {ExitCode::DayCloseNotCleared, ExitCode::DayCloseNotCleared, 7023, 9334},
    {ExitCode::BadArguments, ExitCode::BadArguments, 0, 1575},
    {ExitCode::Unexpected, ExitCode::Unexpected, 0, 1576},
    {ExitCode::Busy, ExitCode::Busy, 0, 1577},
    {ExitCode::NotInstalled, ExitCode::NotInstalled, 0, 1578},
};

} // namespace

QString ExitMessage(int code)
{
    for (const CodeText &c : kCodes) {
        // A row without a message does not match, so code 30 ends, like a code with no row, in the
        // empty string below.
        if (c.first <= code && code <= c.last && c.message)
            return LoadResString(c.message);
    }
    return QString();
}

QString ExitMessage(int code, const QString &jobsOwn)
{
    return jobsOwn.isEmpty() ? ExitMessage(code) : jobsOwn;
}

std::vector<int> AllExitCodes()
{
    std::vector<int> codes;
    for (const CodeText &c : kCodes) {
        for (int code = c.first; code <= c.last; ++code)
            codes.push_back(code);
    }
    return codes;
}

QStringList ExitCodeHelp()
{
    QStringList lines;
    for (const CodeText &c : kCodes)
        lines << LoadResString(c.help);
    return lines;
}

bool WriteErrorLevel(const QString &installDir, int code, QString *why)
{
    // The result and the reason in why are those of writeWhole, passed on as they are.
    return platform::NewFile::writeWhole(platform::FileNames::resolve(installDir, QString::fromLatin1(kErrorLevelFile)),
                                         platform::Cp1252::encode(QStringLiteral("SET ERRORLEVELULVO=%1\r\n").arg(code)),
                                         why);
}

} // namespace ulvo::scambo
