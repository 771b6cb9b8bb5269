// A send of 10,000, 100,000 and 1,000,000 KL products through Rq740Plu_1,
// each over the last send's "Command.001" as in a shop's day, against two
// floors: one buffered write of the same bytes into a new file, in rounds of
// a send and a write back to back (as the writer itself writes each send
// into a new file), and a copy of those bytes in memory through a buffer of
// the writer's size. Before each timed send or write the last file is
// settled on the disk and the pages it takes are warmed, untimed: neither
// waits for what another program left to be written out. Prints how many
// times slower the writer is than each, beside the floor's own times; the
// goal in processor time is at most 3 times the write's. In wall time no
// writer through the record's interface can come near the write alone (the
// calls that set a product's properties take more than the write): its goal
// is the interface's bound, below.
//
// Putting a send in place removes the last send's file, which the floor
// never has to: a file of some hundred MiB takes a tenth of a second or more
// to remove on a disk that discards the blocks it frees. The writer leaves
// that removal beside the driver's run that follows a send; its time and
// the processor time it takes are printed beside the floor, and the writer's
// processor time is given both without it (the goal's figure) and with it.
// The counters give the shares of the open (driver lock, job list, command
// file created) and of the send (the file closed), which a send pays once
// whatever its number of products.
//
// Each round also makes the calls a caller makes for each product (a new
// product, its properties set one by one) with no line written and no file:
// what the record's interface costs before any byte is made, given beside
// the floor, as the writer's time can be no less than it and the write
// together; and a safe send of no product (the driver lock, the job list,
// a new file put in place): what every send pays whatever it holds. The
// three together are the bound of the interface, against which the writer
// is held: goal, at most 1.5 times it at every size. Each figure is the
// median of three rounds, the rounds of all the benchmarks interleaved.
#include "filebytes.h"
#include "ratioreporter.h"

#include "platform/newfile.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740plu_1.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Distinct texts and codes; a larger send repeats them with codes of its own.
constexpr int kProducts = 10000;
constexpr int kMiddleSend = 100000;
constexpr int kLargeSend = 1000000;
// The writer's own buffer: the bytes go to the file in steps of this size.
constexpr qsizetype kWriteStep = 1 << 20;
const QString kSeparator = QStringLiteral("\x1b<R>");

struct Product
{
    int code;
    int price;
    int group;
    int tare;
    int label;
    QString ean;
    QString text;
};

const std::vector<Product> &Products()
{
    static const std::vector<Product> products = [] {
        std::vector<Product> list;
        for (int code = 1; code <= kProducts; ++code) {
            list.push_back(Product{code, 100 + code % 5000, code % 40, code % 10, 1 + code % 5,
                                   QStringLiteral("2%1").arg(code, 11, 10, QLatin1Char('0')),
                                   QStringLiteral("Prodotto %1").arg(code) + kSeparator + QStringLiteral("Origine Italia")
                                       + kSeparator + QStringLiteral("Conservare in frigo")});
        }
        return list;
    }();
    return products;
}

class DriverFolder
{
public:
    DriverFolder()
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("Com-File"));
        rq740ol::Rq740Environment().SetEnvironment(m_dir.path(), m_dir.path());
    }
    QString CommandFile() const { return m_dir.filePath(QStringLiteral("Com-File/Command.001")); }

private:
    QTemporaryDir m_dir;
};

DriverFolder &Folder()
{
    static DriverFolder folder;
    return folder;
}

// The products of the send a benchmark's argument names: as many, or a
// thousandth of them in the test suite.
int ProductsOf(const benchmark::State &state)
{
    const int named = int(state.range(0));
    return bench::Sized(named, named / 1000);
}

using Clock = std::chrono::steady_clock;

struct Shares
{
    Clock::duration open{};
    Clock::duration send{};
};

// What a round times: the whole send, or only the calls that set each
// product's properties, with no line written.
enum class Send { Whole, PropertiesOnly };

// A send of no product, through the same interface into the ZT file, so
// that the last send's "Command.001" stays for the next: the driver lock,
// the job list, the command file made and put in place.
void SendNoProduct()
{
    rq740ol::Rq740Plu_1 plu;
    plu.OpenPluZT(5, 0, 1);
    plu.SendPlu(0);
}

void SendThroughTheWriter(int count, Shares &shares, Send send = Send::Whole)
{
    const bool whole = send == Send::Whole;
    rq740ol::Rq740Plu_1 plu;
    const Clock::time_point opening = Clock::now();
    if (whole)
        plu.OpenPlu(5, count, 1);
    shares.open += Clock::now() - opening;
    const std::vector<Product> &products = Products();
    for (int code = 1; code <= count; ++code) {
        const Product &p = products[std::size_t((code - 1) % kProducts)];
        plu.NewPlu();
        // The scale's code field holds six digits: a million products count again from 1.
        plu.CodPlu((code - 1) % 999999 + 1);
        plu.CodTax1(1);
        plu.CodLocalGroup(p.group);
        plu.CodTare(p.tare);
        plu.Price(p.price);
        plu.UnitOfMeasure(0);
        plu.PriceBase(1);
        plu.PriceMultiple(1);
        plu.RetailPrice2(p.price - 10);
        plu.RetailPrice3(p.price - 20);
        plu.CodLabel(p.label);
        plu.PluText(p.text);
        plu.EAN(p.ean);
        plu.BarCodeCnt(1);
        plu.CodBarCode(1);
        plu.DateOffSet1(3);
        plu.DatePrintCnt1(1);
        plu.CarcassPLU(false);
        plu.CodPromoTimePeriod(0);
        plu.NetWeightValue(0);
        plu.DiscountPerc(0);
        if (whole)
            plu.UpdatePlu();
    }
    if (!whole)
        return;
    const Clock::time_point sending = Clock::now();
    plu.SendPlu(0);
    shares.send += Clock::now() - sending;
}

// Waits for the last send's old file to be removed: the time it takes.
Clock::duration FinishRemovals()
{
    const Clock::time_point start = Clock::now();
    platform::NewFile::finishRemovals();
    return Clock::now() - start;
}

double Milliseconds(Clock::duration time)
{
    return std::chrono::duration<double, std::milli>(time).count();
}

// The file's bytes on the disk, so that the next timed write does not wait
// for the last one's to be written out: the writer and its floor both start
// from a settled disk, whatever else the machine writes.
void Settle(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        ::fdatasync(file.handle());
}

// Pages for size bytes of a file, written and removed untimed right before
// a timed write, which then takes its bytes into pages the machine has just
// used, as a PC writing one send after another does: not into pages that a
// virtual machine's host took back meanwhile, whose wait comes and goes from
// run to run and weighed on a floor several times its own write.
void WarmPages(qsizetype size)
{
    const QString path = Folder().CommandFile() + QStringLiteral(".warm");
    bench::WriteNewFile(path, QByteArray(size, ' '));
    QFile::remove(path);
}

// The bytes of a send of count products, as the writer leaves them.
std::optional<QByteArray> SentBytes(int count);

void BM_PluWriter(benchmark::State &state)
{
    const int count = ProductsOf(state);
    Folder();
    Products();
    const std::optional<QByteArray> bytes = SentBytes(count);
    Shares shares;
    for (auto _ : state) {
        state.PauseTiming();
        FinishRemovals();
        Settle(Folder().CommandFile());
        WarmPages(bytes ? bytes->size() : 0);
        state.ResumeTiming();
        SendThroughTheWriter(count, shares);
    }
    FinishRemovals();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["open_ms"] = benchmark::Counter(Milliseconds(shares.open), benchmark::Counter::kAvgIterations);
    state.counters["send_ms"] = benchmark::Counter(Milliseconds(shares.send), benchmark::Counter::kAvgIterations);
}

// The bytes of a send of count products, as the writer leaves them.
std::optional<QByteArray> SentBytes(int count)
{
    Folder();
    Shares shares;
    SendThroughTheWriter(count, shares);
    FinishRemovals();
    return bench::ReadBytes(Folder().CommandFile());
}

double ProcessSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Each round sends through the writer, over the last send's file, and
// writes the same bytes with one buffered write into a new file beside it
// (as the writer writes each send into a new file, removed again untimed),
// back to back, the two first in turns, each after the last file is settled
// and the pages warmed. Never over a file: a file emptied and written again
// makes ext4 write its bytes out as it closes, a wait the writer never has
// and one that made the floor several times the send. A round's figure is
// the writer's time over the write's, so that a machine slowed for a while
// weighs on both; the benchmark's time is the write's. The removal of the
// last send's file, which follows the send beside the driver's run, is
// waited for after the send's time: its wall and processor times are
// figures of their own (what of it runs before the send's end is counted in
// the writer's).
void BM_OneWriteAfterSend(benchmark::State &state)
{
    const int count = ProductsOf(state);
    const QString path = Folder().CommandFile();
    const QString written = path + QStringLiteral(".floor");
    const std::optional<QByteArray> bytes = SentBytes(count);
    if (!bytes) {
        state.SkipWithError("no command file");
        return;
    }
    bool floorFirst = true;
    double wall[2] = {};  // the writer's, the write's
    double cpu[2] = {};
    double removal = 0;
    double removalCpu = 0;
    double properties = 0;  // the calls alone, wall time
    double empty = 0;       // a send of no product, wall time
    for (auto _ : state) {
        {
            Shares shares;
            const Clock::time_point start = Clock::now();
            SendThroughTheWriter(count, shares, Send::PropertiesOnly);
            properties += std::chrono::duration<double>(Clock::now() - start).count();
        }
        {
            const Clock::time_point start = Clock::now();
            SendNoProduct();
            empty += std::chrono::duration<double>(Clock::now() - start).count();
            FinishRemovals();
        }
        double round = 0;
        for (const bool floor : {floorFirst, !floorFirst}) {
            Settle(path);
            WarmPages(bytes->size());
            const Clock::time_point start = Clock::now();
            const double startCpu = ProcessSeconds();
            bool done = true;
            if (floor) {
                done = bench::WriteNewFile(written, *bytes);
            } else {
                Shares shares;
                SendThroughTheWriter(count, shares);
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const double sentCpu = ProcessSeconds();
            cpu[floor] += sentCpu - startCpu;
            if (!floor) {
                removal += std::chrono::duration<double>(FinishRemovals()).count();
                removalCpu += ProcessSeconds() - sentCpu;
            }
            wall[floor] += seconds;
            if (floor) {
                round = seconds;
                QFile::remove(written);
            }
            if (!done) {
                state.SkipWithError("cannot write");
                return;
            }
        }
        floorFirst = !floorFirst;
        state.SetIterationTime(round);
    }
    state.SetBytesProcessed(state.iterations() * bytes->size());
    state.counters["floor_ms"] = wall[1] * 1000 / double(state.iterations());
    state.counters["removal_ms"] = removal * 1000 / double(state.iterations());
    state.counters["removal_cpu_ms"] = removalCpu * 1000 / double(state.iterations());
    state.counters["ratio"] = wall[0] / wall[1];
    state.counters["cpu_ratio"] = cpu[0] / cpu[1];
    state.counters["cpu_ratio_removal"] = (cpu[0] + removalCpu) / cpu[1];
    state.counters["properties_ratio"] = properties / wall[1];
    state.counters["empty_send_ms"] = empty * 1000 / double(state.iterations());
    state.counters["bound_ms"] = (properties + wall[1] + empty) * 1000 / double(state.iterations());
    state.counters["bound_ratio"] = wall[0] / (properties + wall[1] + empty);
}

// The same bytes copied through a buffer of the writer's size: what moving
// them costs without the file.
void BM_CopyInMemory(benchmark::State &state)
{
    const std::optional<QByteArray> bytes = SentBytes(ProductsOf(state));
    if (!bytes) {
        state.SkipWithError("no command file");
        return;
    }
    const std::vector<char> source(bytes->cbegin(), bytes->cend());
    std::vector<char> buffer(static_cast<std::size_t>(kWriteStep));
    const auto copy = [&] {
        for (std::size_t at = 0; at < source.size(); at += buffer.size()) {
            std::memcpy(buffer.data(), source.data() + at, std::min(buffer.size(), source.size() - at));
            benchmark::ClobberMemory();
        }
    };
    copy();  // every page of both in memory before the first timed copy
    for (auto _ : state) {
        copy();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes->size());
}

BENCHMARK(BM_PluWriter)->Arg(kProducts)->Arg(kMiddleSend)->Arg(kLargeSend)->Unit(benchmark::kMillisecond);
// A send of 10,000 products takes some milliseconds: fifty sends and writes
// a round; one of 100,000 some tens: ten a round; one of 1,000,000 some
// tenths of a second, whose time a busy machine moves by a tenth: three a
// round.
BENCHMARK(BM_OneWriteAfterSend)->Arg(kProducts)->Unit(benchmark::kMillisecond)->Iterations(50)->UseManualTime();
BENCHMARK(BM_OneWriteAfterSend)->Arg(kMiddleSend)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_OneWriteAfterSend)->Arg(kLargeSend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_CopyInMemory)->Arg(kProducts)->Arg(kMiddleSend)->Arg(kLargeSend)->Unit(benchmark::kMillisecond);

// The figures of each send's rounds, its products' number in place of "{}";
// a goal of 0 is printed for information.
struct RoundFigure
{
    const char *counter;
    const char *label;
    double goal;
};

const RoundFigure kRoundFigures[] = {
    {"ratio", "Rq740Plu_1, {} products / one write after the send", 0},
    {"cpu_ratio", "Rq740Plu_1, {} products / one write after the send, processor time, the removal beside", 3},
    {"floor_ms", "one write after a send of {} products, ms", 0},
    {"removal_ms", "removing the last send's file of {} products, beside the driver's run, ms", 0},
    {"removal_cpu_ms", "processor time removing the last send's file of {} products, ms", 0},
    {"cpu_ratio_removal", "Rq740Plu_1, {} products / one write after the send, processor time with the removal", 0},
    {"properties_ratio", "the property calls of {} products alone, no line written / one write after the send", 0},
    {"empty_send_ms", "a safe send of no product (lock, job list, new file put in place), in the rounds of {} products, ms", 0},
    {"bound_ms", "the interface's bound for {} products: the property calls, the write, a send of no product, ms", 0},
    {"bound_ratio", "Rq740Plu_1, {} products / the interface's bound", 1.5},
};

// Every figure of every send's rounds, send after send.
std::vector<bench::Limit> Limits()
{
    static const struct
    {
        const char *benchmark;
        const char *products;
    } kSends[] = {{"BM_OneWriteAfterSend/10000/iterations:50/manual_time", "10,000"},
                  {"BM_OneWriteAfterSend/100000/iterations:10/manual_time", "100,000"},
                  {"BM_OneWriteAfterSend/1000000/iterations:3/manual_time", "1,000,000"}};
    // The labels stay for the whole run: a deque never moves them.
    static std::deque<std::string> labels;
    std::vector<bench::Limit> limits;
    for (const auto &send : kSends) {
        for (const RoundFigure &figure : kRoundFigures) {
            std::string label = figure.label;
            label.replace(label.find("{}"), 2, send.products);
            labels.push_back(std::move(label));
            limits.push_back(bench::Limit{send.benchmark, figure.counter, labels.back().c_str(), figure.goal});
        }
    }
    return limits;
}

} // namespace

int main(int argc, char **argv)
{
    // Each figure is the median of three interleaved rounds.
    std::vector<char *> args = bench::InterleavedRounds(argc, argv, 3);
    const int count = int(args.size()) - 1;
    return bench::RunAndPrintRatios(
        count, args.data(),
        {bench::Ratio{"BM_PluWriter/10000", "BM_CopyInMemory/10000",
                      "Rq740Plu_1, 10,000 products / copy in memory"},
         bench::Ratio{"BM_PluWriter/100000", "BM_CopyInMemory/100000",
                      "Rq740Plu_1, 100,000 products / copy in memory"},
         bench::Ratio{"BM_PluWriter/1000000", "BM_CopyInMemory/1000000",
                      "Rq740Plu_1, 1,000,000 products / copy in memory"}},
        Limits());
}
