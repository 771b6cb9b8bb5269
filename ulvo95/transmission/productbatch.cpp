#include "ulvo95/transmission/productbatch.h"

#include "platform/cp1252.h"
#include "platform/error.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/transmissionlog.h"

#include <QDateTime>

#include <exception>

namespace ulvo::transmission {

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::transmission;

QString now()
{
    return rq740ol::LogStamp();
}

} // namespace

bool RunProductBatch(Database &db, rq740ol::Rq740Environment &batch, const QString &job, bool showMessage,
                     const std::function<void()> &fill)
{
    try {
        batch.NewCommand();
        fill();
        batch.ExecCommand();
    } catch (const Error &e) {
        WriteLog(db, true, now(), job, e.message() + QStringLiteral("\r\n"));
        throw;
    } catch (const std::exception &e) {
        WriteLog(db, true, now(), job, QString::fromUtf8(e.what()) + QStringLiteral("\r\n"));
        throw;
    }
    WriteLog(db, batch.IsError(), batch.DateLog(), job, batch.MessageLog());
    if (batch.IsError()) {
        if (showMessage)
            Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrSendFailed),
                                        LoadResString(kStrAttention));
        return false;
    }
    return true;
}

bool Showable(Database &db, const QString &job, int code, int department, const QString &text)
{
    const QString c = platform::Cp1252::firstUnencodable(text);
    if (c.isEmpty())
        return true;
    const QString message =
        LoadResString(kStrNotShown).arg(code).arg(department).arg(c, platform::Cp1252::codePoint(c));
    WriteLog(db, true, now(), job, message + QStringLiteral("\r\n"));
    Notifier::current().message(Notifier::Kind::Warning, message, LoadResString(kStrAttention));
    return false;
}

} // namespace ulvo::transmission
