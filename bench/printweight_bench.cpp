// What a page of a long print weighs: a year of a shop's "Totali per
// prodotto" (1,500 products closed on each of 365 days) and a transmission
// log of 100,000 rows whose messages take two to eight lines, each printed
// to a PDF file through the report control, as the totals analysis and the
// log window print them. Figures: kilobytes and milliseconds a page.
//
// Given an earlier build of the program (--earlier=BUILD_FOLDER, a build
// whose bench/ holds this benchmark too), the same prints run by that build
// in the same run, each build on its own store of the same rows made by its
// own code, the rounds of both builds interleaved: each figure is then
// printed beside the earlier build's, with the goal of at most as much.
// Each print runs in a process of its own (this program again, or the
// earlier build's), which times the print alone.
//
// Modes of the program besides the benchmark itself:
//   --store FOLDER                  makes the store in FOLDER
//   --print plu|log FOLDER OUT.pdf  prints, and writes "pages bytes ms"
#include "productyear.h"
#include "ratioreporter.h"

#include "database/dbcreate.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/totals/totalreports.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace {

const int kDays = bench::Sized(365, 3);
const int kProducts = bench::Sized(1500, 60);
const int kLogRows = bench::Sized(100000, 300);
const QDate kLastDay(2026, 12, 16);

void Run(const QString &sql)
{
    ulvo::shared().gDatabase.execSql(sql);
}

void Open(const QString &folder)
{
    const QDir dir(folder);
    ulvo::shared().gDatabase.open(dir.filePath(QStringLiteral("ScaleApp.mdb")),
                                  dir.filePath(QStringLiteral("Scale.mdb")));
}

// The rows both builds print: twenty departments of products closed once a
// day, and the log of the sends and closings, each message naming its send
// and one to seven lines as the driver writes them, one for each scale.
int MakeStore(const QString &folder)
{
    ulvo::createDatabases(folder);
    Open(folder);
    for (const QString &sql : bench::ProductDays(kDays, kProducts, kLastDay))
        Run(sql);
    Run(bench::LogRows(kLogRows, kLastDay.addYears(-1)));
    ulvo::shared().gDatabase.close();
    return 0;
}

// The pages of a PDF file, as pdfinfo reads them.
int PdfPages(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(-1) || info.exitCode() != 0)
        return 0;
    static const QRegularExpression pages(QStringLiteral(R"(^Pages:\s+(\d+)$)"), QRegularExpression::MultilineOption);
    return pages.match(QString::fromLatin1(info.readAllStandardOutput())).captured(1).toInt();
}

// One print of the open store to out, timed from the run to the file in
// place: "pages bytes ms", or nothing when it failed.
std::optional<QString> PrintedFigures(const QString &what, const QString &out)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    ulvo::reports::ReportControl control;
    control.setContext(ulvo::reports::ReportContext{ulvo::shared().gDatabase.connection(),
                                                    QStringLiteral(ULVO_REPORT_DIR),
                                                    ulvo::shared().gDatabase.appPath(), 1, &printer});
    control.setErrorHandler([](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    control.Destination(ulvo::reports::ReportControl::Printer);
    QElapsedTimer clock;
    clock.start();
    bool printed = false;
    if (what == u"plu") {
        printed = ulvo::totals::Print(ulvo::shared().gDatabase, control, ulvo::totals::Plu,
                                      kLastDay.addDays(1 - kDays), kLastDay, QStringLiteral("*"));
    } else {
        // As the log window prints it.
        bench::PrepareLogPrint(control, ulvo::shared().gDatabase.appPath());
        printed = control.Action(1);
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!printed)
        return std::nullopt;
    return QStringLiteral("%1 %2 %3").arg(PdfPages(out)).arg(QFileInfo(out).size()).arg(ms, 0, 'f', 3);
}

// One print of the store in folder to out; writes "pages bytes ms" to
// standard output.
int PrintOnce(const QString &what, const QString &folder, const QString &out)
{
    Open(folder);
    const std::optional<QString> said = PrintedFigures(what, out);
    ulvo::shared().gDatabase.close();
    if (!said)
        return 1;
    std::printf("%s\n", qPrintable(*said));
    return 0;
}

// A build: this program, or the earlier build's copy of it, with its store.
struct Build
{
    QString program;
    QString store;
    bool made = false;
};

std::map<std::string, Build> &Builds()
{
    static std::map<std::string, Build> builds;
    return builds;
}

QTemporaryDir &Work()
{
    static QTemporaryDir dir;
    return dir;
}

// Runs program with arguments; its standard output, or nothing when it failed.
std::optional<QByteArray> Child(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    return child.readAllStandardOutput();
}

// Each round prints in a process of its own; the benchmark's time is the
// print's own, a page's share of it.
void BM_Print(benchmark::State &state, const std::string &build, const QString &what)
{
    Build &b = Builds().at(build);
    if (!b.made) {
        b.made = Child(b.program, {QStringLiteral("--store"), b.store}).has_value();
        if (!b.made) {
            state.SkipWithError("the store was not made");
            return;
        }
    }
    const QString out = QDir(Work().path()).filePath(QString::fromStdString(build) + u'-' + what + QStringLiteral(".pdf"));
    for (auto _ : state) {
        const std::optional<QByteArray> said = Child(b.program, {QStringLiteral("--print"), what, b.store, out});
        const QList<QByteArray> figures = said ? said->trimmed().split(' ') : QList<QByteArray>();
        if (figures.size() != 3 || figures[0].toInt() <= 0) {
            state.SkipWithError("the print failed");
            break;
        }
        const double pages = figures[0].toDouble();
        state.SetIterationTime(figures[2].toDouble() / 1000 / pages);
        state.counters["pages"] = pages;
        state.counters["KB_per_page"] = figures[1].toDouble() / 1024 / pages;
        state.counters["ms_per_page"] = figures[2].toDouble() / pages;
    }
}

std::string Name(const std::string &build, const char *what)
{
    return "BM_Print/" + std::string(what) + "/" + build + "/iterations:1/manual_time";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--store") == 0)
        return MakeStore(QString::fromLocal8Bit(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "--print") == 0)
        return PrintOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QString::fromLocal8Bit(argv[4]));

    std::vector<char *> given;
    QString earlier;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--earlier=", 10) == 0)
            earlier = QString::fromLocal8Bit(argv[i] + 10);
        else
            given.push_back(argv[i]);
    }
    Builds()["this"] = {QCoreApplication::applicationFilePath(), QDir(Work().path()).filePath(QStringLiteral("this"))};
    if (!earlier.isEmpty()) {
        const QString program = QDir(earlier).filePath(QStringLiteral("bin/printweight_bench"));
        if (!QFileInfo(program).isExecutable()) {
            std::fprintf(stderr, "no benchmark in the earlier build: %s\n", qPrintable(program));
            return 1;
        }
        Builds()["earlier"] = {program, QDir(Work().path()).filePath(QStringLiteral("earlier"))};
    }
    for (const auto &[build, b] : Builds()) {
        QDir().mkpath(b.store);
        for (const char *what : {"plu", "log"})
            benchmark::RegisterBenchmark(("BM_Print/" + std::string(what) + "/" + build).c_str(), BM_Print, build,
                                         QString::fromLatin1(what))
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseManualTime();
    }

    std::vector<char *> args = bench::InterleavedRounds(int(given.size()), given.data(), 3);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int result = 0;
    for (const std::string &failure : reporter.failed) {
        std::fprintf(stderr, "benchmark stopped: %s\n", failure.c_str());
        result = 1;
    }
    // Each figure of this build, beside the earlier build's where one ran.
    for (const char *what : {"plu", "log"}) {
        const char *report = std::strcmp(what, "plu") == 0 ? "a year's products" : "the log";
        for (const char *counter : {"KB_per_page", "ms_per_page"}) {
            const auto now = reporter.counters.find(Name("this", what));
            if (now == reporter.counters.end() || now->second.count(counter) == 0) {
                std::fprintf(stderr, "figure missing: %s, %s\n", report, counter);
                result = 1;
                continue;
            }
            const double mine = now->second.at(counter);
            const auto before = reporter.counters.find(Name("earlier", what));
            if (before == reporter.counters.end() || before->second.count(counter) == 0) {
                std::printf("%s, %s: %.2f (no earlier build given)\n", report, counter, mine);
                continue;
            }
            const double theirs = before->second.at(counter);
            std::printf("%s, %s: %.2f, earlier build %.2f: %.2f of it (goal: at most 1)\n", report, counter, mine,
                        theirs, mine / theirs);
        }
    }
    benchmark::Shutdown();
    return result;
}
