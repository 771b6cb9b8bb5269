#pragma once
// The one writer of the transmission log.
#include "dbaccess/database.h"

#include <QString>

namespace ulvo {

// Appends one row to ErrorLog: the moment read from dateText (see
// UlvoConstant::ReadLogDate), the failure flag, the job name as given and the
// message. A date text that cannot be read gives the current time, and the
// text is added to the message as one more line, so nothing is lost. A row
// that cannot be written is reported through the Notifier; the caller's job
// goes on either way.
void WriteLog(Database &db, bool isError, const QString &dateText, const QString &command, const QString &message);

} // namespace ulvo
