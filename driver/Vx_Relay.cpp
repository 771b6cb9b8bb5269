// The stand-in scale-communication driver (see simulator.h). Started with the
// driver folder as working directory; a folder may also be given.
//   Vx_Relay [FOLDER]          one run over the job list
//   Vx_Relay --dump [FOLDER]   prints what the simulated scales hold
#include "driver/productversion.h"
#include "driver/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    vx::KeepProductVersion();
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool dump = arguments.removeAll(QStringLiteral("--dump")) > 0;
    const QString folder = arguments.isEmpty() ? QDir::currentPath() : arguments.first();
    if (dump) {
        QTextStream out(stdout);
        return vx::Dump(folder, out);
    }
    return vx::RunRelay(folder);
}
