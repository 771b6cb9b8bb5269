// ulvo-mkdb FOLDER: creates the databases of an installation in FOLDER.
#include "database/dbcreate.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dberror.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
constexpr int kStrUsage = 3810;
constexpr int kStrCreated = 3811;
} // namespace

int main(int argc, char **argv)
{
    // The application object comes first, as arguments() and Qt's SQL drivers need one to exist.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    // The program's own name counts as an argument, so one folder makes two. Wrong usage exits
    // with 2 and a failed creation with 1, which lets a calling script tell them apart.
    if (args.size() != 2) {
        err << ulvo::LoadResString(kStrUsage) << Qt::endl;
        return 2;
    }
    try {
        ulvo::createDatabases(args.at(1));
    } catch (const ulvo::DbError &e) {
        err << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    out << ulvo::LoadResString(kStrCreated).arg(args.at(1)) << Qt::endl;
    return 0;
}
