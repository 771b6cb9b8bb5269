#pragma once
// Reading what the driver leaves behind: its status file and the fields of
// its result lines.
#include <QString>
#include <QStringView>

namespace rq740ol::Rq740olMain {

// Reads "Status.Log" of the driver folder. IsError: the first field,
// upper-cased, does not contain "OK". The second field is skipped. DateLog:
// the time of reading. MessageLog: every further line, each ended by CR LF.
// Throws Error when the file is missing, unreadable or empty; a file of one
// field sets IsError first and then throws.
void ReadStatusLog(bool &IsError, QString &DateLog, QString &MessageLog);

// Takes the first field off a result line |a|,|b|,...: returns the text
// between its bars and leaves what follows the comma. No comma: "" and the
// line unchanged. A comma at the first or second position throws Error.
QString NextField(QString &line);

// The leading number of a text: blanks skipped, read up to the first
// character that cannot continue it; 0 when there is none.
double Val(QStringView text);

} // namespace rq740ol::Rq740olMain
