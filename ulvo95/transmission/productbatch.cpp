#include "ulvo95/transmission/productbatch.h"

#include "platform/error.h"
#include "resources/strings/ids/shell.h"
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

} // namespace ulvo::transmission
