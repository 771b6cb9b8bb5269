#pragma once
// Scambo's exit codes: the code of a batch run is its exit status and is
// written to "SetErrorLevelUlvo.bat" in the installation folder, for calling
// batch files that read the variable ERRORLEVELULVO.
#include <QString>
#include <QStringList>

#include <vector>

namespace ulvo::scambo {

namespace ExitCode {
inline constexpr int Success = 0;
// 1 to 7: the day closing failed, the sum of the families that failed.
inline constexpr int DayCloseKl = 1;
inline constexpr int DayCloseT422 = 2;
inline constexpr int DayCloseVeldra = 4;
// The totals exports; the export engine's results too.
inline constexpr int ExportNoConfig = 10;       // export configuration not found
inline constexpr int ExportBadFile = 11;        // export file cannot be opened
inline constexpr int ExportNoTotals = 12;       // no totals to export
inline constexpr int ExportPluErrors = 13;      // errors in the product totals export
inline constexpr int ExportCarcassErrors = 14;  // errors in the carcass totals export
// The imports and the sends after them; 22 and 23 are the import engines' results too.
inline constexpr int ImportNoConfig = 20;     // import configuration not found
inline constexpr int ImportBadFile = 21;      // import file empty or unusable
inline constexpr int ImportErrors = 22;       // entries logged, the good lines committed
inline constexpr int ImportCancelled = 23;    // cancelled, everything rolled back
inline constexpr int CarcassSendFailed = 24;  // carcass import done, its send logged errors
inline constexpr int CarcassBothFailed = 25;  // carcass import failed and its send logged errors
inline constexpr int PluSendFailed = 26;      // product import done, its send logged errors
inline constexpr int PluBothFailed = 27;      // product import failed and its send logged errors
inline constexpr int JobFailed = 30;       // a job without a code of its own failed
// The day closing stopped or was refused for a reason of its own.
inline constexpr int DayCloseNotRecorded = 31;  // a clearing's outcome could not be recorded: the day stopped there
inline constexpr int DayCloseLeftSplit = 32;    // a family's scales were left cleared in part, nothing kept to part them
inline constexpr int DayCloseClockBehind = 33;  // the PC's clock is behind the latest closing: nothing closed
inline constexpr int DayCloseNotCleared = 34;   // a family's totals were stored, its scales not cleared: owed
inline constexpr int BadArguments = 64;    // the command line was refused
inline constexpr int Unexpected = 70;      // an error the job did not expect
inline constexpr int Busy = 75;            // another program holds what the job needs
inline constexpr int NotInstalled = 78;    // installation unusable or not configured
} // namespace ExitCode

// The message of a code; empty for a code that has none.
QString ExitMessage(int code);
// A batch run's last line: the job's own (see JobContext::lastLine) when it
// gave one, else the message of its code.
QString ExitMessage(int code, const QString &jobsOwn);

// Every code a run may end with, in increasing order, each of 1 to 7 too.
std::vector<int> AllExitCodes();
// What each code (or range, 1-7) means, one line each, as "scambo --help"
// lists them.
QStringList ExitCodeHelp();

// The name of the exit-code file in the installation folder.
inline constexpr char kErrorLevelFile[] = "SetErrorLevelUlvo.bat";

// Replaces the exit-code file of the installation folder with the line
// "SET ERRORLEVELULVO=<code>" CR LF (Windows-1252) in one step: a reader
// finds the previous file or the new one, never a part of it. False with the
// reason when it cannot be written; the previous file then stays.
bool WriteErrorLevel(const QString &installDir, int code, QString *why = nullptr);

} // namespace ulvo::scambo
