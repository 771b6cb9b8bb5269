/*
 * Runs the job list of a folder against the simulated scales and reports in "Status.Log"; the dump
 * and booking commands work on the same store but report to a text stream. RunRelay first takes
 * the fault asked for, then reads the jobs and makes sure each has a handler, and only then opens
 * the store and applies them all in one transaction. A StoreError from any job therefore undoes
 * the whole run and becomes a refusal. The bookings share one helper that treats its transaction
 * the same way.
 */
#include "driver/simulator.h"

#include "driver/companionlog.h"
#include "driver/jobreader.h"
#include "driver/networkdescription.h"
#include "driver/recordhandlers.h"
#include "driver/resultfile.h"
#include "driver/salesbook.h"
#include "driver/simulatorstore.h"
#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "platform/newfile.h"
#include "rq740ol/clearinganswer.h"

#include <QFile>
#include <QThread>

#include <cstdlib>
#include <functional>

namespace vx {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;

// The fault status-only: the status holds its first line alone, as a driver
// that tells no more than whether the run succeeded.
bool g_statusOnly = false;

// Returns false when the file could not be written. Under status-only the messages are dropped
// here, so the callers pass them in full either way.
bool WriteStatus(const QString &folder, const QString &first, const QStringList &messages)
{
    QString text = first + QStringLiteral("\r\n");
    for (const QString &line : g_statusOnly ? QStringList() : messages)
        text += line + QStringLiteral("\r\n");
    return platform::NewFile::writeWhole(platform::FileNames::resolve(folder, QStringLiteral("Status.Log")),
                                         platform::Cp1252::encode(text));
}

int Refuse(const QString &folder, const QString &reason, const QStringList &more = {})
{
    // The result of the write is not needed: the exit code already tells of the refusal.
    WriteStatus(folder, QStringLiteral("ERR,1"), QStringList{reason} + more);
    return kExitRefused;
}

// The clearing jobs of the job list, as a run that reached no scale would
// answer them: each scale they reach named as not answering. Nothing is
// applied and no result file written; nothing when the jobs cannot be read.
QStringList UnansweredClearings(const QString &folder)
{
    // A trial run: the real handlers are applied with every scale absent, and the transaction is
    // rolled back once their answers are collected.
    JobReader reader(folder);
    const auto jobs = reader.Read();
    const std::optional<NetworkDescription> network = NetworkDescription::Read(folder);
    if (!jobs || !network)
        return {};
    std::set<int> everyScale;
    for (const SimulatedScale &scale : network->Scales())
        everyScale.insert(scale.id);
    QStringList lines;
    try {
        SimulatorStore store(folder);
        store.Begin();
        // The store is given a pointer into the local network, which is declared before it and so
        // outlives it.
        store.UseNetwork(&*network, everyScale);
        // Set before the first handler runs, since the rollback concerns the store and not a
        // result file.
        ResultFile::WriteNone();
        for (const ReceivedJob &job : *jobs) {
            const RecordHandler *handler = FindHandler(job.RecordCode());
            if (!handler)
                continue;
            for (const QString &line : handler->apply(store, job)) {
                // Of all the answers, only those naming at least one silent scale are kept.
                if (!rq740ol::ClearingAnswer::Read(line, job.commandPath).silent.empty())
                    lines.append(line);
            }
        }
        store.Rollback();
    } catch (const StoreError &) {
        // Lines already collected are dropped too, which leaves the refusal with its reason alone.
        return {};
    }
    return lines;
}

// The fault asked for and its words, if any; the file is used once.
QStringList TakeFault(const QString &folder)
{
    // The file is removed before the fault is acted on, so a hang or crash does not come back on
    // the next run. An empty file is removed as well and asks for nothing. Only the first word is
    // lowered; the others stay as written.
    QFile file(platform::FileNames::resolve(folder, QStringLiteral("simulator.fault")));
    if (!file.exists())
        return {};
    QStringList words;
    if (file.open(QIODevice::ReadOnly))
        words = QString::fromUtf8(file.readAll()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    file.close();
    file.remove();
    if (!words.isEmpty())
        words.first() = words.first().toLower();
    return words;
}

// The scales named after "absent"; std::nullopt when a word is not a scale.
std::optional<std::set<int>> AbsentScales(const QStringList &words, QString *bad)
{
    std::set<int> scales;
    // Skips the word "absent" itself: "absent 3 5" gives 3 and 5, "absent 3 x" reports x, and
    // "absent" alone gives an empty set, with which the run goes on as usual.
    for (const QString &word : words.mid(1)) {
        bool ok = false;
        scales.insert(word.toInt(&ok));
        if (!ok) {
            *bad = word;
            return std::nullopt;
        }
    }
    return scales;
}

} // namespace

int RunRelay(const QString &folder)
{
    AppendCompanionLog(folder, QStringLiteral("Vx_Relay"));
    QStringList faultWords = TakeFault(folder);
    // A prefix that combines with another fault: "status-only absent 3" drops the first word and
    // goes on with "absent 3". The new first word is lowered here because TakeFault lowered only
    // the one before it.
    if (faultWords.value(0) == QLatin1String("status-only")) {
        g_statusOnly = true;
        faultWords.removeFirst();
        if (!faultWords.isEmpty())
            faultWords.first() = faultWords.first().toLower();
    }
    const QString fault = faultWords.value(0);
    // No scale answered: every one that a clearing reaches is named so.
    if (fault == QLatin1String("fail"))
        return Refuse(folder, QStringLiteral("Guasto simulato: comunicazione con le bilance non riuscita"),
                      UnansweredClearings(folder));
    // Success without a status: no job is read or applied.
    if (fault == QLatin1String("no-status"))
        return kExitOk;
    if (fault == QLatin1String("hang")) {
        for (;;)
            QThread::sleep(60);
    }
    // Ends the process at once, with no status written by this run.
    if (fault == QLatin1String("crash"))
        std::abort();
    std::set<int> absent;
    if (fault == QLatin1String("absent")) {
        QString bad;
        const auto scales = AbsentScales(faultWords, &bad);
        if (!scales)
            return Refuse(folder, QStringLiteral("simulator.fault: bilancia \"%1\" non valida").arg(bad));
        absent = *scales;
    } else if (fault == QLatin1String("malformed-totals")) {
        // This fault and the four below only set up ResultFile; the jobs are still read and
        // applied as in a normal run.
        ResultFile::SpoilNext(ResultFile::Spoiling::Unreadable);
    } else if (fault == QLatin1String("short-line")) {
        ResultFile::SpoilNext(ResultFile::Spoiling::ShortLine);
    } else if (fault == QLatin1String("read-twice")) {
        ResultFile::SpoilNext(ResultFile::Spoiling::ReadTwice);
    } else if (fault == QLatin1String("beyond-capacity")) {
        ResultFile::SpoilNext(ResultFile::Spoiling::BeyondCapacity);
    } else if (fault == QLatin1String("no-result")) {
        ResultFile::WriteNone();
    } else if (!fault.isEmpty()) {
        return Refuse(folder, QStringLiteral("simulator.fault: guasto sconosciuto \"%1\"").arg(fault));
    }

    JobReader reader(folder);
    const auto jobs = reader.Read();
    if (!jobs)
        return Refuse(folder, reader.Error());
    // Checked for the whole list before the store is opened, so one unknown record refuses the run
    // with nothing begun. The apply loop below relies on it when it uses the handler unchecked.
    for (const ReceivedJob &job : *jobs) {
        if (!FindHandler(job.RecordCode()))
            return Refuse(folder, QStringLiteral("%1: record %2 non gestito dal simulatore")
                                      .arg(job.commandPath, job.RecordCode()));
    }
    QStringList messages;
    bool unanswered = false;
    try {
        // Declared before the store, which keeps a pointer to it. A missing network is no refusal
        // at this point; a handler that needs one throws.
        const std::optional<NetworkDescription> network = NetworkDescription::Read(folder);
        SimulatorStore store(folder);
        store.Begin();
        try {
            store.UseNetwork(network ? &*network : nullptr, absent);
            // The defaults go in before the first job, in the same transaction, so the handlers
            // find them in place and a failed run takes them back too.
            if (const auto defaults = network ? network->ReadDefaults(folder) : std::nullopt) {
                for (const auto &[scale, rows] : *defaults)
                    store.ReplaceScaleTable(scale, QStringLiteral("Default"), rows);
            }
            for (const ReceivedJob &job : *jobs)
                messages += FindHandler(job.RecordCode())->apply(store, job);
            store.Commit();
            // Silent scales raise no exception: what the others did is committed, and only the
            // status tells of it.
            unanswered = store.Unanswered();
        } catch (...) {
            // Rolls back on any exception, but only a StoreError is turned into a refusal below;
            // others leave the function.
            store.Rollback();
            throw;
        }
    } catch (const StoreError &e) {
        return Refuse(folder, e.message());
    }
    // With silent scales the status says ERR,1 while the exit code stays 0; here the exit code
    // tells only whether the status could be written.
    if (!WriteStatus(folder, unanswered ? QStringLiteral("ERR,1") : QStringLiteral("OK,0"), messages))
        return kExitRefused;
    return kExitOk;
}

int Dump(const QString &folder, QTextStream &out)
{
    try {
        SimulatorStore store(folder);
        store.Dump(out);
        SalesBook(store).Dump(out);
    } catch (const StoreError &e) {
        // The message may follow a dump already partly written to the same stream.
        out << e.message() << '\n';
        return kExitRefused;
    }
    return kExitOk;
}

namespace {

// Books on every scale of the network, in one transaction of the store.
int Book(const QString &folder, QTextStream &out,
         const std::function<QStringList(SalesBook &, const NetworkDescription &)> &book)
{
    // All scales are booked or none: an error on one takes back the bookings of those before it. A
    // missing network is thrown as a StoreError to share the reporting below.
    try {
        const std::optional<NetworkDescription> network = NetworkDescription::Read(folder);
        if (!network)
            throw StoreError(QStringLiteral("manca la descrizione della rete \"Network.ctl\": nessuna bilancia"));
        SimulatorStore store(folder);
        store.Begin();
        try {
            SalesBook sales(store);
            // The lines are printed before the commit, so a commit that fails leaves them on the
            // stream, followed by its error message.
            for (const QString &line : book(sales, *network))
                out << line << '\n';
            store.Commit();
        } catch (...) {
            store.Rollback();
            throw;
        }
    } catch (const StoreError &e) {
        out << e.message() << '\n';
        return kExitRefused;
    }
    return kExitOk;
}

} // namespace

int BookSales(const QString &folder, int count, QTextStream &out, std::optional<int> only)
{
    return Book(folder, out, [count, only](SalesBook &book, const NetworkDescription &network) {
        return book.Book(network, count, only);
    });
}

// Event::Sale here stands for an ordinary return: a row counted like a sale, told apart by its
// weight or pieces below 0.
int BookReturns(const QString &folder, int count, QTextStream &out, std::optional<int> only, Event event)
{
    return Book(folder, out, [count, only, event](SalesBook &book, const NetworkDescription &network) {
        return book.BookReturns(network, count, only, event);
    });
}

// Draws on sales whose totals a clearing has closed, so it needs BookSales and a clearing run
// before it.
int BookAgain(const QString &folder, int count, QTextStream &out, std::optional<int> only, qint64 dearer, bool swap)
{
    return Book(folder, out, [=](SalesBook &book, const NetworkDescription &network) {
        return book.BookAgain(network, count, only, dearer, swap);
    });
}

} // namespace vx
