/*
 * Runs one driver batch from start to log row and gathers the products that cannot go into it.
 * RunProductBatch opens the command, lets the caller's callback fill it, executes it and turns the
 * batch's error state into its result. While the callback runs, the caller passes products through
 * LeftOutProducts, which logs each refusal at once and keeps the first few messages for a single
 * warning shown when the object is destroyed. A refusal does not stop the batch, so the caller has
 * to look at both results.
 */
#include "ulvo95/transmission/productbatch.h"

#include "platform/cp1252.h"
#include "platform/error.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/fieldcheck.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/transmissionlog.h"
#include "ulvo95/scaletext/scaletext.h"
#include "ulvo95/widgets/scaletextrule.h"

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

// The products a message names one by one; the log names every one.
constexpr qsizetype kToldAtMost = 10;

} // namespace

bool RunProductBatch(Database &db, rq740ol::Rq740Environment &batch, const QString &job, bool showMessage,
                     const std::function<void()> &fill)
{
    try {
        // NewCommand comes before fill because fill may commit database changes of its own, as the
        // product send does for ended promotions; a later throw does not undo them.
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
    // Reached only without an exception: the row takes its stamp and text from the batch, whether
    // the driver reported an error or not.
    WriteLog(db, batch.IsError(), batch.DateLog(), job, batch.MessageLog());
    if (batch.IsError()) {
        // showMessage silences only the box; the log row and the false result stay.
        if (showMessage)
            Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrSendFailed),
                                        LoadResString(kStrAttention));
        return false;
    }
    return true;
}

LeftOutProducts::LeftOutProducts(Database &db, const QString &job, int department)
    : m_db(db)
    , m_job(job)
    , m_department(department)
{
}

LeftOutProducts::~LeftOutProducts()
{
    if (m_count == 0)
        return;
    QString text = m_told.join(QLatin1Char('\n'));
    // With 13 products left out, ten are named and the last line counts the other 3.
    if (m_count > m_told.size())
        text += QLatin1Char('\n') + LoadResString(kStrMoreLeftOut).arg(m_count - m_told.size());
    // An exception leaving a destructor would end the program, so a failed message is only traced.
    try {
        Notifier::current().message(Notifier::Kind::Warning, text, LoadResString(kStrAttention));
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
}

void LeftOutProducts::add(int code, const QString &reason)
{
    const QString message = LoadResString(kStrLeftOut).arg(code).arg(m_department).arg(reason);
    WriteLog(m_db, true, now(), m_job, message + QStringLiteral("\r\n"));
    ++m_count;
    if (m_told.size() < kToldAtMost)
        m_told << message;
}

bool LeftOutProducts::sendable(int code, const QString &text, const QString &ean)
{
    // The scale codes the conversion wrote are the text's own; any other
    // control character is one no editor nor import stores. Looked for in
    // place, the codes stepped over: every product of a send passes here.
    for (qsizetype i = 0; i < text.size();) {
        // An escape that starts no scale code gives length 0 and falls through to the control
        // check, so the index still advances.
        if (const qsizetype length = text[i] == scaletext::ScaleCode::kEscape ? scaletext::CodeLengthAt(text, i) : 0) {
            i += length;
            continue;
        }
        if (ScaleTextRule::isControl(text[i])) {
            add(code, LoadResString(kStrControlReason).arg(ScaleTextRule::controlName(text[i])));
            return false;
        }
        ++i;
    }
    // showable records its own refusal; returning at the first failed check keeps a product from
    // being counted twice.
    if (!showable(code, text))
        return false;
    // Blanks around the digits are the import's and the editors' too.
    if (!FieldCheck::allDigits(ean.trimmed())) {
        add(code, LoadResString(kStrEanReason).arg(ean.trimmed()));
        return false;
    }
    return true;
}

bool LeftOutProducts::showable(int code, const QString &text)
{
    const QString c = platform::Cp1252::firstUnencodable(text);
    if (c.isEmpty())
        return true;
    add(code, LoadResString(kStrNotShownReason).arg(c, platform::Cp1252::codePoint(c)));
    return false;
}

} // namespace ulvo::transmission
