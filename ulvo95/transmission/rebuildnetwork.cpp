// ulvo-rebuildnet DATABASE_FOLDER DRIVER_FOLDER: merges the models of the
// driver folder's "drivers.def" into the databases, as the first start of an
// installation does, then rebuilds "Network.ctl" and "Default.ctl" in the
// driver folder from the databases, as closing the network editors does;
// used by the demo installation.
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvomain.h"
#include "ulvo95/transmission/networkrebuild.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {
using namespace ulvo::strings::transmission;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        err << ulvo::LoadResString(kStrUsage) << Qt::endl;
        return 2;
    }
    try {
        const QDir databases(args.at(1));
        ulvo::shared().gDatabase.open(databases.filePath(QStringLiteral("ScaleApp.mdb")),
                                      databases.filePath(QStringLiteral("Scale.mdb")));
        ulvo::UlvoMain::ImportDrivers(ulvo::shared().gDatabase, args.at(2));
        rq740ol::Rq740Environment().SetEnvironment(args.at(2), QCoreApplication::applicationDirPath());
        ulvo::transmission::BuildNetwork(ulvo::shared().gDatabase);
        ulvo::transmission::BuildDefaults(ulvo::shared().gDatabase);
    } catch (const ulvo::Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    out << ulvo::LoadResString(kStrRebuilt).arg(args.at(2)) << Qt::endl;
    return 0;
}
