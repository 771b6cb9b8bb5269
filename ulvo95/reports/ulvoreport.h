#pragma once
// The shared routines of every print: the reset of a report control and the
// choice of the report file by reference currency.
#include <QString>

namespace ulvo::reports {

class ReportControl;

namespace UlvoReport {

// Empties formula entries 0 to 30, the report file, data file 0 and the
// selection formula (a print without a selection of its own must not run with
// the filter of the previous one); the destination stays.
void ResetReport(ReportControl &control);

// The file name to print for name ("\SubPlu.rpt" or "SubPlu.rpt") with the
// reference currency (0 lire, 1 euro): reports with a euro variant get
// "Euro" before ".rpt" for euro; "SubCarcassa", "Carcassa" and "FornPlu"
// exist only as euro files and get it for both currencies; any other name is
// returned as it is.
QString CurrencyFileName(const QString &name, int currency);

// reportFolder and name joined into the text of ReportFileName, with the
// currency variant applied.
QString ReportPath(const QString &reportFolder, const QString &name, int currency);

} // namespace UlvoReport

} // namespace ulvo::reports
