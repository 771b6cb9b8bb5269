// A send of 10,000 KL products through Rq740Plu_1 against writing the same
// bytes with one buffered write; prints how many times slower the writer is.
// Goal: at most 2 times. The counters give the shares of the open (driver
// lock, job list, command file created) and of the send (the file closed),
// which a send pays once whatever its number of products.
#include "filebytes.h"
#include "ratioreporter.h"

#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740plu_1.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <optional>
#include <vector>

namespace {

constexpr int kProducts = 10000;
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

using Clock = std::chrono::steady_clock;

struct Shares
{
    Clock::duration open{};
    Clock::duration send{};
};

void SendThroughTheWriter(Shares &shares)
{
    rq740ol::Rq740Plu_1 plu;
    const Clock::time_point opening = Clock::now();
    plu.OpenPlu(5, kProducts, 1);
    shares.open += Clock::now() - opening;
    for (const Product &p : Products()) {
        plu.NewPlu();
        plu.CodPlu(p.code);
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
        plu.UpdatePlu();
    }
    const Clock::time_point sending = Clock::now();
    plu.SendPlu(0);
    shares.send += Clock::now() - sending;
}

double Milliseconds(Clock::duration time)
{
    return std::chrono::duration<double, std::milli>(time).count();
}

void BM_PluWriter(benchmark::State &state)
{
    Folder();
    Products();
    Shares shares;
    for (auto _ : state)
        SendThroughTheWriter(shares);
    state.SetItemsProcessed(state.iterations() * kProducts);
    state.counters["open_ms"] = benchmark::Counter(Milliseconds(shares.open), benchmark::Counter::kAvgIterations);
    state.counters["send_ms"] = benchmark::Counter(Milliseconds(shares.send), benchmark::Counter::kAvgIterations);
}

void BM_OneBufferedWrite(benchmark::State &state)
{
    const QString path = Folder().CommandFile();
    Shares shares;
    SendThroughTheWriter(shares);
    const std::optional<QByteArray> bytes = bench::ReadBytes(path);
    if (!bytes) {
        state.SkipWithError("no command file");
        return;
    }
    for (auto _ : state) {
        if (!bench::WriteBytes(path, *bytes)) {
            state.SkipWithError("cannot write");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes->size());
}

BENCHMARK(BM_PluWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBufferedWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::RunAndPrintRatio(argc, argv, "BM_PluWriter", "BM_OneBufferedWrite", "Rq740Plu_1 / one buffered write",
                                   2);
}
