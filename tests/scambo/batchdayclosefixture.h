#pragma once
// The batch day closing through the stand-in driver, as each closing test
// program starts it: a store whose scales were sent their products.
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/totals/closingfixture.h"

#include "resources/strings/stringtable.h"
#include "scambo/app/arguments.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/jobcontext.h"
#include "scambo/maintenance/maintenancejobs.h"
#include "ulvo95/core/sharedstate.h"

#include <QString>

#include <functional>

namespace scambotest {

using namespace ulvo;
using namespace ulvo::totals;
using namespace ulvo::scambo;
using namespace ulvo::scambo::maintenance;

// Every text the notifier was given, a line after each.
inline QString Told(const ulvotest::RecordingNotifier &notifier)
{
    QString told;
    for (const auto &seen : notifier.seen)
        told += seen.text + QLatin1Char('\n');
    return told;
}

class BatchDayCloseTest : public test::ClosingFixture
{
protected:
    int Close() { return Close(notifier); }
    // clearApart: "/Z SI" on the command line.
    int Close(ulvotest::RecordingNotifier &with, bool clearApart = false)
    {
        Arguments arguments;
        if (clearApart)
            arguments.set('Z', QStringLiteral("si"));
        JobContext context{shared(), with, arguments};
        const int code = BatchDayClose(context);
        lastLine = ExitMessage(code, context.lastLine);
        return code;
    }
    // The last run's last line, as Scambo ends it.
    QString lastLine;
    double Open() const { return OpenValue("KL") + OpenValue("T422") + OpenValue("VELDRA"); }
};



// Passes every message on, and each text to onMessage: the batch closing
// tells its steps and titles as messages.
class StepNotifier : public ulvotest::RecordingNotifier
{
public:
    std::function<void(const QString &text)> onMessage;
    void message(Kind kind, const QString &text, const QString &title) override
    {
        RecordingNotifier::message(kind, text, title);
        if (onMessage)
            onMessage(text);
    }
};

// The batch closing tells its steps as messages: the first KL clearing's
// driver run is made to fail whole there, and with carcasses its carcass
// run too (else that one clears the carcass totals).
class FailingClearing : public ulvotest::RecordingNotifier
{
public:
    explicit FailingClearing(const rq740ol::test::DriverFolder &folder, bool carcasses = false)
        : m_folder(folder)
        , m_carcasses(carcasses)
    {
    }
    void message(Kind kind, const QString &text, const QString &title) override
    {
        RecordingNotifier::message(kind, text, title);
        if (!m_done && text == LoadResString(4508)) {
            m_folder.write(QStringLiteral("simulator.fault"), "fail");
            m_done = true;
        } else if (m_done && m_carcasses && text == LoadResString(14131)) {
            m_folder.write(QStringLiteral("simulator.fault"), "fail");
            m_carcasses = false;
        }
    }

private:
    const rq740ol::test::DriverFolder &m_folder;
    bool m_done = false;
    bool m_carcasses = false;
};

// Holds the data database, as another program would, from the moment the
// closing shows the title given.

} // namespace scambotest
