// The stand-in scale-communication driver (see simulator.h). Started with the
// driver folder as working directory; a folder may also be given.
//   Vx_Relay [FOLDER]          one run over the job list
//   Vx_Relay --dump [FOLDER]   prints what the simulated scales hold
//   Vx_Relay --book-sales N [FOLDER]   books N random sales on every simulated scale
#include "driver/productversion.h"
#include "driver/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <optional>

int main(int argc, char **argv)
{
    vx::KeepProductVersion();
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool dump = arguments.removeAll(QStringLiteral("--dump")) > 0;
    std::optional<int> sales;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--book-sales")); at >= 0) {
        bool ok = false;
        sales = arguments.value(at + 1).toInt(&ok);
        if (!ok || *sales < 0) {
            QTextStream(stderr) << "--book-sales: manca il numero di vendite\n";
            return 2;
        }
        arguments.remove(at, 2);
    }
    const QString folder = arguments.isEmpty() ? QDir::currentPath() : arguments.first();
    if (sales) {
        QTextStream out(stdout);
        return vx::BookSales(folder, *sales, out);
    }
    if (dump) {
        QTextStream out(stdout);
        return vx::Dump(folder, out);
    }
    return vx::RunRelay(folder);
}
