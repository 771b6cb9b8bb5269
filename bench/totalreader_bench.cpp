// Reading 100,000 product total lines through Rq740TotalPlu_12, every record
// through its getters, against a plain line read of the same file; prints how
// many times slower the reader is. Goal: at most 2 times.
//
// The driver run that hands the file over (the enquiry, the lock, starting
// and waiting for the driver process) is no reading: it is left out of the
// compared time, and measured on its own in BM_TotalPlu12WithDriverRun,
// whose driver_run counter gives its share.
#include "filebytes.h"
#include "ratioreporter.h"

#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740totalplu_12.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

namespace {

const int kLines = bench::Sized(100000, 200);

class DriverFolder
{
public:
    DriverFolder()
    {
        QDir dir(m_dir.path());
        dir.mkdir(QStringLiteral("Com-File"));
        dir.mkdir(QStringLiteral("Rec-File"));
        QByteArray totals;
        for (int i = 0; i < kLines; ++i) {
            const int plu = 1 + i % 999999;
            totals += QStringLiteral("|12|,|%1|,|%2|,|%3|,|%4|,|0|,|0|,|%5|,|1|,|0|,|%6|,|%7|,|0|,|0|,|0|,|0|,|%8|,"
                                     "|%9|,|%5|,|0|,|%3|,|%4|,|%5|,|0|,|0|,|0|\r\n")
                          .arg(5 + i % 20)
                          .arg(plu)
                          .arg(1000 + i % 50000)
                          .arg(250 + i % 3000)
                          .arg(1 + i % 40)
                          .arg(i % 700)
                          .arg(i % 90)
                          .arg(250 + i % 3000)
                          .arg(1000 + i % 50000 + i % 700)
                          .toLatin1();
        }
        Write(QStringLiteral("totals.source"), totals);
        // The driver hands over a file prepared before the run, as the scales' answer.
        Write(QStringLiteral("Vx_Relay"), "#!/bin/sh\nprintf 'OK,0\\r\\n' > Status.Log\nexec mv result.copy Rec-File/Total.012\n");
        QFile::setPermissions(Path(QStringLiteral("Vx_Relay")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        rq740ol::Rq740Environment().SetEnvironment(m_dir.path(), m_dir.path());
    }

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    bool PrepareAnswer() const
    {
        QFile::remove(Path(QStringLiteral("result.copy")));
        return QFile::copy(Path(QStringLiteral("totals.source")), Path(QStringLiteral("result.copy")));
    }

private:
    void Write(const QString &name, const QByteArray &bytes) const { bench::WriteBytes(Path(name), bytes); }

    QTemporaryDir m_dir;
};

DriverFolder &Folder()
{
    static DriverFolder folder;
    return folder;
}

// Runs the enquiry, with the driver handing the file over; false when the answer cannot be prepared.
bool Receive(rq740ol::Rq740TotalPlu_12 &reader)
{
    if (!Folder().PrepareAnswer())
        return false;
    reader.NewEnquiry(0, 900);
    reader.AddDept(0);
    reader.ReceiveTotal();
    return true;
}

// Every record of the reading through the getters; false unless every line was read.
bool ReadAll(rq740ol::Rq740TotalPlu_12 &reader, double &sum)
{
    int records = 0;
    for (; !reader.EOFTotal(); reader.MoveNextTotal()) {
        sum += reader.ZNormalValue() + reader.ZSalesValue() + reader.BTotalWeight() + reader.CodPlu()
            + reader.XOverrideWI();
        ++records;
    }
    reader.CloseTotal();
    return records == kLines && reader.BadLineCount() == 0;
}

// The reading alone: the driver run and the first record it reads are left out.
void BM_TotalPlu12(benchmark::State &state)
{
    double sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rq740ol::Rq740TotalPlu_12 reader;
        const bool received = Receive(reader);
        state.ResumeTiming();
        if (!received || !ReadAll(reader, sum)) {
            state.SkipWithError("the reader did not read every line");
            break;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The driver run and the reading, as the user waits for them.
void BM_TotalPlu12WithDriverRun(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    double sum = 0;
    Clock::duration run{};
    for (auto _ : state) {
        state.PauseTiming();
        const bool prepared = Folder().PrepareAnswer();
        state.ResumeTiming();
        rq740ol::Rq740TotalPlu_12 reader;
        const Clock::time_point start = Clock::now();
        reader.NewEnquiry(0, 900);
        reader.AddDept(0);
        reader.ReceiveTotal();
        run += Clock::now() - start;
        if (!prepared || !ReadAll(reader, sum)) {
            state.SkipWithError("the reader did not read every line");
            break;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["driver_run_ms"] = benchmark::Counter(std::chrono::duration<double, std::milli>(run).count(),
                                                         benchmark::Counter::kAvgIterations);
}

void BM_PlainLineRead(benchmark::State &state)
{
    const QString path = Folder().Path(QStringLiteral("totals.source"));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no total file");
            break;
        }
        qsizetype bytes = 0;
        while (!file.atEnd())
            bytes += file.readLine().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_TotalPlu12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalPlu12WithDriverRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLineRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::RunAndPrintRatios(
        argc, argv,
        {bench::Ratio{"BM_TotalPlu12", "BM_PlainLineRead", "Rq740TotalPlu_12 reading / plain line read", 2},
         bench::Ratio{"BM_TotalPlu12WithDriverRun", "BM_PlainLineRead",
                      "Rq740TotalPlu_12 with the driver run / plain line read"}});
}
