// Years of closings. A store of SERIE R (VELDRA) scales closes a real day
// (10 scales x 150 product totals, the rows a shop stores a day, 20 of the
// products on promotion), then the rows of that closing are copied over the
// 1,095 days before it, journal included: three years of history. On that
// store and on the same store without the history:
//   - the day closing (one more day on top);
//   - the totals export of the closing's day;
//   - the "Totali per prodotto" report of the closing's day, printed to PDF;
// each on three years against the same on none; and the nightly jobs as a
// shop runs them, Scambo's export of the day (ESPORTA_TOTALI) and its import
// of the products with their send to the scales (IMPORTA_PLU /S SI), each
// with the compaction that follows it, on three and on ten years against
// none. Median of five interleaved rounds. Goals: the closing at most 1.2
// times, the day's export and report and both jobs at most 1.5 times what
// they take on no history. Beside them: the peak memory of a year's export
// (a process of its own, as the batch export runs; goal: at most 64 MiB)
// and of a year's "Totali per prodotto" printed to PDF (547,500 rows, some
// 7,000 pages, in a process of its own; goal: at most 256 MiB), the time
// the list of closing days of the totals analysis takes to open on three
// years (goal: at most 0.2 s), and the time its first rows, those it shows
// at once, take on ten years read cold, from the disk (goal: at most 0.2 s).
//
// The stand-in driver hands over product total files prepared before the
// run, as the scales' answer, so the figures are the program's own work.
//
// By hand, the same work one at a time in a process of its own, for
// /usr/bin/time: with ULVO_BENCH_STORE naming an empty folder the stores are
// made there and kept; then "history_bench --export DAYS FOLDER FILE" exports
// the DAYS up to the closing's day of the store in FOLDER ("none" or
// "history" under it), "--report DAYS FOLDER" prints their "Totali per
// prodotto" to a PDF beside it, "--days FOLDER" reads the list of closing
// days; each prints its peak memory in MiB. "--days-cold FOLDER" reads the
// list with the database files' pages dropped from the system's cache first,
// and prints the days and the time it took.
#include "scaleanswers.h"
#include "ratioreporter.h"
#include "residentmemory.h"

#include "database/dbcreate.h"
#include "dbaccess/namedqueries.h"
#include "rq740ol/rq740environment.h"
#include "scambo/app/arguments.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/jobcontext.h"
#include "scambo/export/exportconfig.h"
#include "scambo/export/exportengine.h"
#include "scambo/export/exportjobs.h"
#include "scambo/import/importconfig.h"
#include "scambo/import/importjobs.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/totalreports.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

const int kScales = bench::Sized(10, 2);
const int kProducts = bench::Sized(150, 10);
const int kDays = bench::Sized(1095, 20);
const int kDecade = bench::Sized(3650, 40);
const int kYear = bench::Sized(365, 10);
const int kPromotions = bench::Sized(20, 3);
// The departments the products are spread over, 5 and on: each is a run of
// the driver when the import sends them.
const int kDepartments = bench::Sized(20, 2);

// The closing the history is copied from, and the clock of the closings the
// benchmark makes on top of it.
const QDateTime kClosing(QDate(2026, 12, 16), QTime(20, 0, 0));
const QString kClosingStamp = kClosing.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

// The tables a closing writes, each with what is copied of its rows.
const char *const kClosingTables[] = {"Total_Grand", "Total_Plu", "Total_GruppoMerc", "Total_Macchina",
                                      "Total_Operatore", "Total_Orario", "Total_Reparto", "Total_Carcassa",
                                      "Total_Hand", "Total_Chiusura", "Total_Azzeramento"};

// The stores: none, three years ("history") and ten years of closings.
enum History { kNone = 0, kYears = 1, kTenYears = 2 };

QString folderOf(int history, const QString &root)
{
    const char *const names[] = {"none", "history", "decade"};
    return QDir(root).filePath(QLatin1String(names[history]));
}

void runSql(const QString &sql)
{
    ulvo::shared().gDatabase.execSql(sql);
}

// Every column of table but IdData, in order.
QStringList otherColumns(const QString &table)
{
    QStringList columns;
    QSqlQuery q = ulvo::shared().gDatabase.execSql(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next()) {
        if (q.value(1).toString() != QLatin1String("IdData"))
            columns << q.value(1).toString();
    }
    return columns;
}

class Store
{
public:
    Store()
    {
        QDir dir(m_dir.path());
        dir.mkdir(QStringLiteral("driver"));
        const QString driver = dir.filePath(QStringLiteral("driver"));
        writeAnswers(driver);
        rq740ol::Rq740Environment().SetEnvironment(driver, driver);
        ulvo::scambo::exporting::registerExportQueries(ulvo::NamedQueries::global());

        // The store with its one real closing.
        const QString none = folderOf(kNone, m_dir.path());
        ulvo::createDatabases(none);
        open(kNone);
        runSql(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES (1, 'R', 2, 3)"));
        runSql(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (0, 1, 0)"));
        runSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 24) "
                              "INSERT INTO Reparto (CodReparto, DesReparto) SELECT i, 'Reparto ' || i FROM n"));
        runSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 24) "
                              "INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) SELECT i, 1, i FROM n"));
        runSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, DesPlu) "
                              "SELECT 5 + i % %2, 1 + i, 0, 'Prodotto ' || (1 + i) FROM n")
                   .arg(kScales * kProducts - 1)
                   .arg(kDepartments));
        ulvo::scambo::exporting::CreateExportConfig(ulvo::shared().gDatabase, ulvo::scambo::exporting::kProducts,
                                                    QStringLiteral("bench"), QStringLiteral("R"));
        m_next = kClosing;
        ulvo::totals::setClock([this] { return m_next; });
        if (ulvo::totals::CloseDay(ulvo::shared().gDatabase, rq740ol::ScaleFamily::VELDRA) != 0)
            std::fprintf(stderr, "the first closing failed\n");
        ulvo::shared().gDatabase.close();

        // The same with its rows copied over the days before: three years,
        // and ten.
        for (const auto &[history, days] : {std::pair{int(kYears), kDays}, std::pair{int(kTenYears), kDecade}}) {
            const QString folder = folderOf(history, m_dir.path());
            QDir().mkpath(folder);
            for (const char *name : {"ScaleApp.mdb", "Scale.mdb"})
                QFile::copy(QDir(none).filePath(QLatin1String(name)), QDir(folder).filePath(QLatin1String(name)));
            open(history);
            for (const char *name : kClosingTables) {
                const QString table = QLatin1String(name);
                const QString columns = otherColumns(table).join(QStringLiteral(", "));
                // Oldest day first, as a shop stores them.
                runSql(QStringLiteral("WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < %1) "
                                      "INSERT INTO %2 (IdData, %3) SELECT datetime(t.IdData, '-' || d.n || ' days'), %3 "
                                      "FROM d, %2 t WHERE t.IdData = '%4' ORDER BY d.n DESC, t.rowid")
                           .arg(days)
                           .arg(table, columns, kClosingStamp));
            }
            runSql(QStringLiteral("UPDATE Total_Chiusura SET Stato = 3"));
        }
        writeImport();
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
    }

    // The store with none, three or ten years, open as the programs open
    // it, and the installation's paths a job reads.
    void open(int history)
    {
        if (m_open == history && ulvo::shared().gDatabase.isOpen())
            return;
        ulvo::shared().gDatabase.close();
        const QString folder = folderOf(history, m_dir.path());
        ulvo::SharedState &s = ulvo::shared();
        s.gUlvo95D = folder;
        s.gDBApp = QDir(folder).filePath(QStringLiteral("ScaleApp.mdb"));
        s.gDBDati = QDir(folder).filePath(QStringLiteral("Scale.mdb"));
        s.gDatabase.open(s.gDBApp, s.gDBDati);
        m_open = history;
    }

    // The closings the benchmark made on top of the first one taken away.
    void forgetLaterClosings()
    {
        for (const char *name : kClosingTables)
            runSql(QStringLiteral("DELETE FROM %1 WHERE IdData > '%2'").arg(QLatin1String(name), kClosingStamp));
    }

    void nextClosing() { m_next = m_next.addSecs(60); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString root() const { return m_dir.path(); }
    QPrinter &printer() { return m_printer; }

private:
    // The import the jobs run: every product of the store at a new price,
    // with its EAN code (the scales refuse a product without), and its
    // configuration.
    void writeImport()
    {
        namespace import = ulvo::scambo::import;
        import::ImportConfig config;
        config.name = QStringLiteral("bench");
        config.type = QStringLiteral("R");
        config.fields = {import::MakeField("CodReparto", 1, 4, "int"), import::MakeField("CodPlu", 5, 6, "int"),
                         import::MakeField("PzUnita", 11, 8, "crcy"), import::MakeField("EAN", 19, 13, "text")};
        QByteArray lines;
        for (int plu = 1; plu <= kScales * kProducts; ++plu)
            lines += QByteArray::number(5 + (plu - 1) % kDepartments).rightJustified(4, '0')
                + QByteArray::number(plu).rightJustified(6, '0')
                + QByteArray::number(150 + plu % 900).rightJustified(8, '0') + "2001"
                + QByteArray::number(plu).rightJustified(9, '0') + "\r\n";
        QFile file(path(QStringLiteral("prodotti.txt")));
        if (file.open(QIODevice::WriteOnly))
            file.write(lines);
        for (int history : {kNone, kYears, kTenYears}) {
            open(history);
            import::SaveImportConfig(ulvo::shared().gDatabase, config);
        }
    }

    // The scales' answers: each product once on each scale, the first ones
    // on promotion.
    static void writeAnswers(const QString &driver)
    {
        std::vector<bench::ScaleProduct> products;
        for (int scale = 0; scale < kScales; ++scale) {
            for (int p = 0; p < kProducts; ++p) {
                const int plu = 1 + scale * kProducts + p;
                products.push_back({5 + (plu - 1) % kDepartments, plu, 1000.0 + p, 250, 20, 3, 1 + p % 40});
            }
        }
        bench::WriteScaleAnswers(driver, products, kPromotions);
    }

    QTemporaryDir m_temporary;
    // Where the stores are made: kept when the environment names it.
    QDir m_dir{qEnvironmentVariableIsEmpty("ULVO_BENCH_STORE") ? m_temporary.path()
                                                               : qEnvironmentVariable("ULVO_BENCH_STORE")};
    QPrinter m_printer;
    QDateTime m_next;
    int m_open = -1;
};

Store &TheStore()
{
    static Store store;
    return store;
}

// The product totals of the days from first to last exported to a file.
bool Export(const QString &path, const QDate &first, const QDate &last)
{
    namespace exporting = ulvo::scambo::exporting;
    const std::optional<exporting::ExportConfig> config =
        exporting::LoadExportConfig(ulvo::shared().gDatabase, exporting::kProducts, QStringLiteral("bench"), QStringLiteral("R"));
    if (!config)
        return false;
    exporting::ExportRun run;
    run.path = path;
    run.family = ulvo::ConfigTypeCode::R;
    run.from = QDateTime(first, QTime(0, 0, 0));
    run.to = QDateTime(last, QTime(23, 59, 59));
    return exporting::ExportPluTotals(ulvo::shared().gDatabase, *config, run) == 0;
}

template <class Work>
void Measure(benchmark::State &state, int history, const char *failure, Work work)
{
    Store &store = TheStore();
    for (auto _ : state) {
        state.PauseTiming();
        store.open(history);
        state.ResumeTiming();
        if (!work(store)) {
            state.SkipWithError(failure);
            break;
        }
    }
}

void Close(benchmark::State &state, int history)
{
    Store &store = TheStore();
    for (auto _ : state) {
        state.PauseTiming();
        store.open(history);
        store.forgetLaterClosings();
        store.nextClosing();
        state.ResumeTiming();
        if (ulvo::totals::CloseDay(ulvo::shared().gDatabase, rq740ol::ScaleFamily::VELDRA) != 0) {
            state.SkipWithError("the closing failed");
            break;
        }
    }
}

void BM_CloseOnNone(benchmark::State &state) { Close(state, kNone); }
void BM_CloseOnYears(benchmark::State &state) { Close(state, kYears); }

bool ExportDay(Store &store)
{
    return Export(store.path(QStringLiteral("day.txt")), kClosing.date(), kClosing.date());
}
void BM_ExportDayOnNone(benchmark::State &state) { Measure(state, kNone, "the export failed", ExportDay); }
void BM_ExportDayOnYears(benchmark::State &state) { Measure(state, kYears, "the export failed", ExportDay); }

bool ReportDay(Store &store)
{
    ulvo::reports::ReportControl control;
    control.setContext({ulvo::shared().gDatabase.connection(), QStringLiteral(ULVO_REPORT_DIR),
                        ulvo::shared().gDatabase.appPath(), 1, &store.printer()});
    control.Destination(ulvo::reports::ReportControl::Printer);
    return ulvo::totals::Print(ulvo::shared().gDatabase, control, ulvo::totals::Plu, kClosing.date(), kClosing.date(),
                               QStringLiteral("*"));
}
void BM_ReportDayOnNone(benchmark::State &state) { Measure(state, kNone, "the report failed", ReportDay); }
void BM_ReportDayOnYears(benchmark::State &state) { Measure(state, kYears, "the report failed", ReportDay); }

void BM_ClosingDaysOnYears(benchmark::State &state)
{
    Measure(state, kYears, "the list of days is short", [](Store &) {
        return ulvo::totals::ClosingDates(ulvo::shared().gDatabase).size() == kDays + 1;
    });
}

// The pages of the database files of folder dropped from the system's cache,
// where it lets them go: the next reading comes from the disk, as the first
// after the PC starts.
void DropCached(const QString &folder)
{
    for (const char *name : {"ScaleApp.mdb", "Scale.mdb"}) {
        const int fd = ::open(QFile::encodeName(QDir(folder).filePath(QLatin1String(name))).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// Analisi's first list of closing days on ten years, the rows it shows at
// once, cold: on a connection opened afresh, the database files' pages
// dropped from the system's cache (the connection is opened, and the pages
// dropped again, untimed).
void BM_ClosingDaysColdOnTenYears(benchmark::State &state)
{
    Store &store = TheStore();
    for (auto _ : state) {
        state.PauseTiming();
        ulvo::shared().gDatabase.close();
        DropCached(folderOf(kTenYears, store.root()));
        store.open(kTenYears);
        DropCached(folderOf(kTenYears, store.root()));
        state.ResumeTiming();
        const ulvo::totals::ClosingDatesStep first = ulvo::totals::ClosingDatesBefore(
            ulvo::shared().gDatabase, QString(), ulvo::totals::kFirstClosingDates);
        if (first.rows.size() != std::min(ulvo::totals::kFirstClosingDates, kDecade + 1)) {
            state.SkipWithError("the first list of days is short");
            break;
        }
    }
}

// A notifier that keeps the jobs' lines to itself: the figures are the
// jobs' own work, not the console's.
class Quiet : public ulvo::Notifier
{
public:
    void message(Kind, const QString &, const QString &) override {}
    Answer question(const QString &, const QString &, Answer defaultAnswer) override { return defaultAnswer; }
};

// One of Scambo's batch jobs with its switches, on the store given, as a
// shop runs it: the job's own work, then the compaction that follows it.
void Job(benchmark::State &state, int history, int (*job)(ulvo::scambo::JobContext &),
         std::initializer_list<std::pair<char, QString>> switches)
{
    Store &store = TheStore();
    ulvo::scambo::Arguments arguments;
    for (const auto &[letter, value] : switches)
        arguments.set(letter, value);
    Quiet quiet;
    for (auto _ : state) {
        state.PauseTiming();
        store.open(history);
        state.ResumeTiming();
        ulvo::scambo::JobContext context{ulvo::shared(), quiet, arguments};
        if (job(context) != ulvo::scambo::ExitCode::Success) {
            state.SkipWithError("the job failed");
            break;
        }
    }
}

void ExportJob(benchmark::State &state, int history)
{
    const QString day = kClosing.date().toString(QStringLiteral("dd/MM/yyyy"));
    Job(state, history, &ulvo::scambo::exporting::BatchExportTotals,
        {{'T', QStringLiteral("R")}, {'C', QStringLiteral("bench")}, {'F', TheStore().path(QStringLiteral("job.txt"))},
         {'S', day}, {'E', day}});
}
void BM_ExportJobOnNone(benchmark::State &state) { ExportJob(state, kNone); }
void BM_ExportJobOnYears(benchmark::State &state) { ExportJob(state, kYears); }
void BM_ExportJobOnTenYears(benchmark::State &state) { ExportJob(state, kTenYears); }

void ImportJob(benchmark::State &state, int history)
{
    Job(state, history, &ulvo::scambo::import::BatchImportPlu,
        {{'F', TheStore().path(QStringLiteral("prodotti.txt"))}, {'C', QStringLiteral("bench")},
         {'T', QStringLiteral("R")}, {'S', QStringLiteral("SI")}});
}
void BM_ImportJobOnNone(benchmark::State &state) { ImportJob(state, kNone); }
void BM_ImportJobOnYears(benchmark::State &state) { ImportJob(state, kYears); }
void BM_ImportJobOnTenYears(benchmark::State &state) { ImportJob(state, kTenYears); }

// A year's work in a process of its own (this program, asked to, with what
// and the arguments after the number of days), which tells its peak
// resident memory.
void YearInChild(benchmark::State &state, const QString &what, const QStringList &arguments, int minutes)
{
    Store &store = TheStore();
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{what, QString::number(kYear), folderOf(kYears, store.root())} + arguments);
        const bool done = child.waitForFinished(minutes * 60000) && child.exitStatus() == QProcess::NormalExit
            && child.exitCode() == 0;
        if (!done) {
            state.SkipWithError(qPrintable(QStringLiteral("the year's %1 failed").arg(what.mid(2))));
            break;
        }
        state.counters["peak_MiB"] = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble();
    }
}

void BM_ExportYearMemory(benchmark::State &state)
{
    YearInChild(state, QStringLiteral("--export"), {TheStore().path(QStringLiteral("year.txt"))}, 10);
}

// Some 7,000 pages: minutes of painting.
void BM_ReportYearMemory(benchmark::State &state)
{
    YearInChild(state, QStringLiteral("--report"), {}, 30);
}

// One piece of work by hand (see the top), on the store in folder.
int ByHand(const QStringList &args)
{
    const QString what = args.value(1);
    const bool days = what == QLatin1String("--days") || what == QLatin1String("--days-cold")
        || what == QLatin1String("--days-first");
    const QString folder = args.value(days ? 2 : 3);
    ulvo::scambo::exporting::registerExportQueries(ulvo::NamedQueries::global());
    if (what == QLatin1String("--days-cold") || what == QLatin1String("--days-first"))
        DropCached(folder);
    ulvo::shared().gDatabase.open(QDir(folder).filePath(QStringLiteral("ScaleApp.mdb")),
                                  QDir(folder).filePath(QStringLiteral("Scale.mdb")));
    if (what == QLatin1String("--days-cold")) {
        // The first list, cold, in milliseconds.
        DropCached(folder);
        QElapsedTimer clock;
        clock.start();
        const qsizetype rows = ulvo::totals::ClosingDates(ulvo::shared().gDatabase).size();
        std::printf("%lld days in %.1f ms\n", static_cast<long long>(rows), double(clock.nsecsElapsed()) / 1e6);
        ulvo::shared().gDatabase.close();
        return rows > 0 ? 0 : 1;
    }
    if (what == QLatin1String("--days-first")) {
        // Analisi's first rows, cold, in milliseconds.
        DropCached(folder);
        QElapsedTimer clock;
        clock.start();
        const qsizetype rows =
            ulvo::totals::ClosingDatesBefore(ulvo::shared().gDatabase, QString(), ulvo::totals::kFirstClosingDates)
                .rows.size();
        std::printf("%lld days in %.1f ms\n", static_cast<long long>(rows), double(clock.nsecsElapsed()) / 1e6);
        ulvo::shared().gDatabase.close();
        return rows > 0 ? 0 : 1;
    }
    const QDate first = kClosing.date().addDays(1 - args.value(2).toInt());
    bool done = false;
    if (what == QLatin1String("--export")) {
        done = Export(args.value(4), first, kClosing.date());
    } else if (what == QLatin1String("--report")) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(folder).filePath(QStringLiteral("report.pdf")));
        ulvo::reports::ReportControl control;
        control.setContext({ulvo::shared().gDatabase.connection(), QStringLiteral(ULVO_REPORT_DIR),
                            ulvo::shared().gDatabase.appPath(), 1, &printer});
        control.Destination(ulvo::reports::ReportControl::Printer);
        done = ulvo::totals::Print(ulvo::shared().gDatabase, control, ulvo::totals::Plu, first, kClosing.date(),
                                   QStringLiteral("*"));
    } else if (days) {
        done = !ulvo::totals::ClosingDates(ulvo::shared().gDatabase).isEmpty();
    }
    ulvo::shared().gDatabase.close();
    std::printf("%.1f\n", bench::ResidentMiB("VmHWM:"));
    return done ? 0 : 1;
}

BENCHMARK(BM_CloseOnNone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CloseOnYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDayOnNone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDayOnYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportDayOnNone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportDayOnYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClosingDaysOnYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClosingDaysColdOnTenYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportJobOnNone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportJobOnYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportJobOnTenYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportJobOnNone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportJobOnYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportJobOnTenYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportYearMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReportYearMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 2 && std::string(argv[1]).rfind("--", 0) == 0 && std::string(argv[1]).rfind("--benchmark", 0) != 0)
        return ByHand(app.arguments());
    // Made here, kept, when the environment asks.
    if (!qEnvironmentVariableIsEmpty("ULVO_BENCH_STORE") && argc > 1 && std::string(argv[1]) == "--make-store") {
        TheStore();
        return 0;
    }
    std::vector<char *> args = bench::InterleavedRounds(argc, argv, 5);
    const int count = int(args.size()) - 1;
    const int result = bench::RunAndPrintRatios(
        count, args.data(),
        {bench::Ratio{"BM_CloseOnYears/iterations:3", "BM_CloseOnNone/iterations:3",
                      "day closing on 3 years of closings / on none", 1.2},
         bench::Ratio{"BM_ExportDayOnYears/iterations:3", "BM_ExportDayOnNone/iterations:3",
                      "export of a day on 3 years / on none", 1.5},
         bench::Ratio{"BM_ReportDayOnYears/iterations:3", "BM_ReportDayOnNone/iterations:3",
                      "\"Totali per prodotto\" of a day on 3 years / on none", 1.5},
         bench::Ratio{"BM_ExportJobOnYears/iterations:3", "BM_ExportJobOnNone/iterations:3",
                      "ESPORTA_TOTALI of a day, compaction included, on 3 years / on none", 1.5},
         bench::Ratio{"BM_ExportJobOnTenYears/iterations:3", "BM_ExportJobOnNone/iterations:3",
                      "ESPORTA_TOTALI of a day, compaction included, on 10 years / on none", 1.5},
         bench::Ratio{"BM_ImportJobOnYears/iterations:3", "BM_ImportJobOnNone/iterations:3",
                      "IMPORTA_PLU with the send, compaction included, on 3 years / on none", 1.5},
         bench::Ratio{"BM_ImportJobOnTenYears/iterations:3", "BM_ImportJobOnNone/iterations:3",
                      "IMPORTA_PLU with the send, compaction included, on 10 years / on none", 1.5}},
        {bench::Limit{"BM_ExportYearMemory/iterations:1", "peak_MiB", "peak memory of a year's export, MiB", 64},
         bench::Limit{"BM_ReportYearMemory/iterations:1", "peak_MiB",
                      "peak memory of a year's \"Totali per prodotto\", MiB", 256},
         bench::Limit{"BM_ClosingDaysOnYears/iterations:3", nullptr,
                      "opening the list of closing days on 3 years, ms", 200},
         bench::Limit{"BM_ClosingDaysColdOnTenYears/iterations:3", nullptr,
                      "Analisi's first list of closing days on 10 years, cold, ms", 200}});
    ulvo::shared().gDatabase.close();
    return result;
}
