#include "scambo/app/exitcodes.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "platform/newfile.h"
#include "resources/strings/stringtable.h"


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
    {ExitCode::DayCloseKl, ExitCode::DayCloseKl + ExitCode::DayCloseT422 + ExitCode::DayCloseVeldra, 4509},
    {ExitCode::DayCloseNotRecorded, ExitCode::DayCloseNotRecorded, 7007},
    {ExitCode::DayCloseLeftSplit, ExitCode::DayCloseLeftSplit, 7008},
    {ExitCode::DayCloseClockBehind, ExitCode::DayCloseClockBehind, 7009},
    {ExitCode::DayCloseNotCleared, ExitCode::DayCloseNotCleared, 7023},
    {ExitCode::ExportNoConfig, ExitCode::ExportNoConfig, 1321},
    {ExitCode::ExportBadFile, ExitCode::ExportBadFile, 1337},
    {ExitCode::ExportNoTotals, ExitCode::ExportNoTotals, 1510},
    {ExitCode::ExportPluErrors, ExitCode::ExportPluErrors, 1511},
    {ExitCode::ExportCarcassErrors, ExitCode::ExportCarcassErrors, 1512},
    {ExitCode::ImportNoConfig, ExitCode::ImportNoConfig, 1513},
    {ExitCode::ImportBadFile, ExitCode::ImportBadFile, 1310},
    {ExitCode::ImportErrors, ExitCode::ImportErrors, 1514},
    {ExitCode::ImportCancelled, ExitCode::ImportCancelled, 1515},
    {ExitCode::CarcassSendFailed, ExitCode::CarcassSendFailed, 1516},
    {ExitCode::CarcassBothFailed, ExitCode::CarcassBothFailed, 1517},
    {ExitCode::PluSendFailed, ExitCode::PluSendFailed, 1518},
    {ExitCode::PluBothFailed, ExitCode::PluBothFailed, 1519},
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

QString ExitMessage(int code, const QString &jobsOwn)
{
    return jobsOwn.isEmpty() ? ExitMessage(code) : jobsOwn;
}

bool WriteErrorLevel(const QString &installDir, int code, QString *why)
{
    return platform::NewFile::writeWhole(platform::FileNames::resolve(installDir, QString::fromLatin1(kErrorLevelFile)),
                                         platform::Cp1252::encode(QStringLiteral("SET ERRORLEVELULVO=%1\r\n").arg(code)),
                                         why);
}

} // namespace ulvo::scambo
