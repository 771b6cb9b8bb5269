/*
 * Completes a job's log row and appends it through ErrorLogStore. The date is settled first,
 * because an unreadable one adds a line to the message, and only then is a message that is still
 * blank replaced by a standard text. A database error ends here as a warning to the user.
 */
#include "ulvo95/core/transmissionlog.h"

#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/errorlogstore.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QDateTime>
#include <QtGlobal>

namespace ulvo {

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::transmission;

} // namespace

void WriteLog(Database &db, bool isError, const QString &dateText, const QString &command, const QString &message)
{
    // The command keeps its trailing blanks in the row; they are trimmed only for the warning
    // below.
    ErrorLogRow row{QDateTime(), isError, command, message};
    if (const std::optional<QDateTime> moment = UlvoConstant::ReadLogDate(dateText)) {
        row.idDate = *moment;
    } else {
        row.idDate = QDateTime::currentDateTime();
        // Added after the driver's lines, so "OK\r\n" keeps its place as the first line.
        row.message += LoadResString(kStrUnreadableLogDate).arg(dateText) + QStringLiteral("\r\n");
    }
    // Every row says what happened, also when the driver said nothing.
    if (row.message.trimmed().isEmpty())
        row.message = LoadResString(isError ? kStrFailedSilently : kStrDoneSilently) + QStringLiteral("\r\n");
    // Only Error is caught; an exception of another type still reaches the caller.
    try {
        ErrorLogStore::append(db, row);
    } catch (const Error &e) {
        // A transmission never fails because its log row failed, but the loss is told.
        qWarning("%s", qPrintable(e.detail()));
        Notifier::current().message(Notifier::Kind::Warning,
                                    LoadResString(kStrLogNotWritten).arg(command.trimmed(), e.message()),
                                    LoadResString(kStrAttention));
    }
}

} // namespace ulvo
