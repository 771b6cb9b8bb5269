// The question before a large report, on those a shop prints: a year of its
// product totals (1,500 products closed on each of 365 days: 547,500 rows,
// some 8,000 pages of "Totali per prodotto"), printed as the totals analysis
// prints it; a transmission log of 987,319 rows whose messages take two to
// eight lines (some 140,000 pages), printed as the log window prints it; and
// a log of 480,000 rows whose texts vary, almost every message different in
// its words and not only its figures; each to a PDF file through the report
// control:
//   - the time from the rows read (the wait window's last reading step) to
//     the question "Il report … è di N pagine"; goal: at most 1 s;
//   - the time from the print's start to the rows read and to the
//     question, which the reading of the rows makes; for information, to
//     be read beside an earlier build's (--store and --ask, below);
//   - the memory the print takes up to the question, over what the program
//     held before it (the peak of its resident memory); goal, on the log of
//     varied texts: under 256 MiB;
//   - after Sì, the time to the first page painted: the pages are laid out
//     once, there; for information;
//   - on the log of varied texts, how far the question's pages (estimated
//     from rows drawn by lot) are from the pages counted row by row, in per
//     cent of those; goal: at most 5.
// The print is stopped at its first page: what is measured comes before it.
// Each figure is the median of three interleaved rounds.
#include "productyear.h"
#include "ratioreporter.h"
#include "residentmemory.h"

#include "database/dbcreate.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/reportdefinition.h"
#include "ulvo95/reports/reportengine.h"
#include "ulvo95/totals/totalreports.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

const int kDays = bench::Sized(365, 20);
const int kProducts = bench::Sized(1500, 150);
const int kLogRows = bench::Sized(987319, 3000);
const int kVariedRows = bench::Sized(480000, 6000);
const QDate kLastDay(2026, 12, 16);

// The clock of one print: when the rows were last told read, when the
// question came, when it was answered, when the first page was painted.
struct Moments
{
    QElapsedTimer clock;
    std::optional<qint64> rowsRead;
    std::optional<qint64> asked;
    std::optional<qint64> answered;
    std::optional<qint64> firstPage;
};

// A wait window that only notes the time of the steps it is shown, and
// stops the print at its first page.
class ClockWait : public ulvo::reports::ReportWait
{
public:
    explicit ClockWait(Moments &moments) : m_moments(moments) {}

    bool step(const QString &text) override
    {
        const QString what = text.section(u'\n', 1);
        if (what.startsWith(QLatin1String("Lettura")) && !m_moments.asked)
            m_moments.rowsRead = m_moments.clock.nsecsElapsed();
        if (what.startsWith(QLatin1String("Stampa"))) {
            m_moments.firstPage = m_moments.clock.nsecsElapsed();
            return false;
        }
        return true;
    }

private:
    Moments &m_moments;
};

void run(const QString &sql)
{
    ulvo::shared().gDatabase.execSql(sql);
}

class Store
{
public:
    // The stores in folder, made there unless made is true; in a temporary
    // folder when folder is empty.
    explicit Store(const QString &folder = QString(), bool made = false)
        : m_folder(folder.isEmpty() ? m_dir.path() : folder)
        , m_made(made)
    {
        const QDir dir(m_folder);
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(dir.filePath(QStringLiteral("year.pdf")));
        if (made)
            return;
        dir.mkdir(QStringLiteral("year"));
        dir.mkdir(QStringLiteral("varied"));
        ulvo::createDatabases(dir.filePath(QStringLiteral("year")));
        ulvo::createDatabases(dir.filePath(QStringLiteral("varied")));
        open("year");
        for (const QString &sql : bench::ProductDays(kDays, kProducts, kLastDay))
            run(sql);
        run(bench::LogRows(kLogRows, kLastDay.addYears(-1)));
        open("varied");
        m_made = bench::VariedLogRows(ulvo::shared().gDatabase.connection(), kVariedRows, kLastDay.addYears(-1));
    }
    bool made() const { return m_made; }
    ~Store() { ulvo::shared().gDatabase.close(); }

    // The databases of folder "year" or "varied", open as the programs open them.
    void open(const char *folder)
    {
        if (m_open == folder && ulvo::shared().gDatabase.isOpen())
            return;
        ulvo::shared().gDatabase.close();
        const QDir dir(QDir(m_folder).filePath(QLatin1String(folder)));
        ulvo::shared().gDatabase.open(dir.filePath(QStringLiteral("ScaleApp.mdb")),
                                      dir.filePath(QStringLiteral("Scale.mdb")));
        m_open = folder;
    }

    // The year's "Totali per prodotto" (what "plu"), the log ("log") or the
    // log of varied texts ("varied") to the PDF file, the question answered
    // yes or no; the times noted in moments.
    bool print(Moments &moments, bool yes, const std::string &what)
    {
        if (!m_made)
            return false;
        open(what == "varied" ? "varied" : "year");
        ulvo::reports::ReportControl control;
        ulvo::reports::ReportContext context{ulvo::shared().gDatabase.connection(), QStringLiteral(ULVO_REPORT_DIR),
                                             ulvo::shared().gDatabase.appPath(), 1, &m_printer};
        // The small run's report is short: it asks all the same.
        if (bench::Small())
            context.askAbovePages = 1;
        context.confirm = [&moments, yes](const QString &) {
            moments.asked = moments.clock.nsecsElapsed();
            moments.answered = moments.clock.nsecsElapsed();
            return yes;
        };
        control.setContext(context);
        control.Destination(ulvo::reports::ReportControl::Printer);
        ulvo::reports::ReportControl::setWaitWindow(
            [&moments](const QString &) { return std::make_unique<ClockWait>(moments); });
        moments.clock.start();
        if (what == "plu") {
            ulvo::totals::Print(ulvo::shared().gDatabase, control, ulvo::totals::Plu, kLastDay.addDays(1 - kDays),
                                kLastDay, QStringLiteral("*"));
        } else {
            bench::PrepareLogPrint(control, ulvo::shared().gDatabase.appPath());
            control.Action(1);
        }
        ulvo::reports::ReportControl::setWaitWindow(nullptr);
        return moments.asked && moments.rowsRead && (!yes || moments.firstPage);
    }

    // The pages the question names for the log of varied texts on the
    // printer, and the pages counted row by row; nullopt when the report
    // does not run.
    std::optional<std::pair<int, int>> variedPages()
    {
        if (!m_made)
            return std::nullopt;
        open("varied");
        const QString path = QDir(QStringLiteral(ULVO_REPORT_DIR)).filePath(QStringLiteral("errorlog.rpt"));
        const QSqlDatabase db = ulvo::shared().gDatabase.connection();
        // Each formula holds its own name, as the log window's titles do.
        QHash<QString, QString> formulas;
        for (const QString &name : ulvo::reports::ReportDefinition::load(path, db).formulas)
            formulas.insert(name, name.section(u'_', 1));
        const ulvo::reports::ReportEngine engine(path, db, formulas, QString(), 1);
        return std::pair(engine.estimatedPages(m_printer), engine.pageCount(m_printer));
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QPrinter m_printer;
    std::string m_open;
    bool m_made = false;
};

Store &TheStore()
{
    static Store store;
    return store;
}

double Milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

void BM_QuestionAfterRows(benchmark::State &state, const std::string &what)
{
    Store &store = TheStore();
    for (auto _ : state) {
        Moments moments;
        const double before = bench::ResidentMiB("VmRSS:");
        bench::ResetPeakMemory();
        if (!store.print(moments, false, what)) {
            state.SkipWithError("the report did not ask, or its rows were not read");
            break;
        }
        state.counters["delay_ms"] = Milliseconds(*moments.asked - *moments.rowsRead);
        state.counters["rows_ms"] = Milliseconds(*moments.rowsRead);
        state.counters["question_ms"] = Milliseconds(*moments.asked);
        state.counters["memory_mib"] = bench::ResidentMiB("VmHWM:") - before;
    }
}

void BM_LayoutAfterYes(benchmark::State &state, const std::string &what)
{
    Store &store = TheStore();
    for (auto _ : state) {
        Moments moments;
        if (!store.print(moments, true, what)) {
            state.SkipWithError("the report did not ask, or painted no page");
            break;
        }
        state.counters["layout_ms"] = Milliseconds(*moments.firstPage - *moments.answered);
    }
}

void BM_EstimateOnVaried(benchmark::State &state)
{
    Store &store = TheStore();
    for (auto _ : state) {
        const std::optional<std::pair<int, int>> pages = store.variedPages();
        if (!pages || pages->second <= 0) {
            state.SkipWithError("the log of varied texts has no pages");
            break;
        }
        state.counters["estimated_pages"] = pages->first;
        state.counters["counted_pages"] = pages->second;
        state.counters["error_pct"] = 100.0 * std::abs(pages->first - pages->second) / pages->second;
    }
}

BENCHMARK_CAPTURE(BM_QuestionAfterRows, plu, std::string("plu"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LayoutAfterYes, plu, std::string("plu"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_QuestionAfterRows, log, std::string("log"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LayoutAfterYes, log, std::string("log"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_QuestionAfterRows, varied, std::string("varied"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LayoutAfterYes, varied, std::string("varied"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EstimateOnVaried)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A whole process for each print, so that two builds can be timed in
    // turns on the same stores (and profiled): --store FOLDER makes them;
    // --ask plu|log|varied FOLDER prints one to its question, answered No,
    // and writes "rows_ms question_ms".
    if (argc == 3 && std::strcmp(argv[1], "--store") == 0)
        return Store(QString::fromLocal8Bit(argv[2])).made() ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--ask") == 0) {
        Store store(QString::fromLocal8Bit(argv[3]), true);
        Moments moments;
        if (!store.print(moments, false, argv[2]))
            return 1;
        std::printf("%.1f %.1f\n", Milliseconds(*moments.rowsRead), Milliseconds(*moments.asked));
        return 0;
    }
    std::vector<char *> args = bench::InterleavedRounds(argc, argv, 3);
    const int count = int(args.size()) - 1;
    return bench::RunAndPrintRatios(
        count, args.data(), {},
        {bench::Limit{"BM_QuestionAfterRows/plu/iterations:1", "delay_ms",
                      "the page question after a year's rows are read, ms", 1000},
         bench::Limit{"BM_LayoutAfterYes/plu/iterations:1", "layout_ms",
                      "laying out a year's pages after Si, to the first page painted, ms", 0},
         bench::Limit{"BM_QuestionAfterRows/plu/iterations:1", "question_ms",
                      "the page question on a year's products from the print's start, ms", 0},
         bench::Limit{"BM_QuestionAfterRows/log/iterations:1", "rows_ms",
                      "reading a long log's rows, from the print's start, ms", 0},
         bench::Limit{"BM_QuestionAfterRows/log/iterations:1", "delay_ms",
                      "the page question after a long log's rows are read, ms", 1000},
         bench::Limit{"BM_QuestionAfterRows/log/iterations:1", "question_ms",
                      "the page question on a long log from the print's start, ms", 0},
         bench::Limit{"BM_LayoutAfterYes/log/iterations:1", "layout_ms",
                      "laying out a long log's pages after Si, to the first page painted, ms", 0},
         bench::Limit{"BM_QuestionAfterRows/log/iterations:1", "memory_mib",
                      "memory the long log's print takes up to the question, MiB", 0},
         bench::Limit{"BM_QuestionAfterRows/varied/iterations:1", "delay_ms",
                      "the page question after the rows of a log of varied texts are read, ms", 1000},
         bench::Limit{"BM_QuestionAfterRows/varied/iterations:1", "memory_mib",
                      "memory a log of varied texts takes up to the question, MiB", 256},
         bench::Limit{"BM_LayoutAfterYes/varied/iterations:1", "layout_ms",
                      "laying out a log of varied texts after Si, to the first page painted, ms", 0},
         bench::Limit{"BM_EstimateOnVaried/iterations:1", "estimated_pages",
                      "pages the question names for a log of varied texts", 0},
         bench::Limit{"BM_EstimateOnVaried/iterations:1", "counted_pages",
                      "pages of a log of varied texts counted row by row", 0},
         bench::Limit{"BM_EstimateOnVaried/iterations:1", "error_pct",
                      "the question's pages of a log of varied texts off those counted, per cent", 5}});
}
