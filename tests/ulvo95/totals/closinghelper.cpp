// A program that closes a family's day (KL unless FAMILY says T422 or
// VELDRA) on a given installation and stops dead at a chosen step, so that a
// test can kill it there as a power cut would, or act as a second program
// meanwhile.
//   totals_closing_helper APP DATA DRIVER STEP MARKER [FAMILY]
// At STEP it writes MARKER and waits until a file MARKER.go appears (for
// ever when none does); it exits with the closing's result. STEP "A>B" is
// the first step B after a step A; "B#N" the N-th step B. FAMILY "DAY"
// closes the day of every family as "scambo /A CHIUSURA_GIORNATA /Z SI"
// does: nobody to ask, the way out taken.
#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/dayclose.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6 && args.size() != 7)
        return 2;
    const QString family = args.value(6, QStringLiteral("KL"));
    ulvo::shared().gDatabase.open(args[1], args[2]);
    rq740ol::Rq740Environment().SetEnvironment(args[3], QDir(args[3]).filePath(QStringLiteral("prg")));
    const QString after = args[4].contains(QLatin1Char('>')) ? args[4].section(QLatin1Char('>'), 0, 0) : QString();
    const QString stop = args[4].section(QLatin1Char('>'), -1).section(QLatin1Char('#'), 0, 0);
    int times = qMax(1, args[4].section(QLatin1Char('#'), 1).toInt());
    const QString marker = args[5];
    bool reached = after.isEmpty();
    ulvo::totals::setProgress([&](const QString &step) {
        if (!reached) {
            reached = step == after;
            return;
        }
        if (step != stop || --times > 0)
            return;
        QFile file(marker);
        if (file.open(QIODevice::WriteOnly))
            file.write("fermo\n");
        file.close();
        while (!QFile::exists(marker + QStringLiteral(".go")))
            QThread::msleep(20);
    });
    if (family == QLatin1String("DAY")) {
        return ulvo::totals::CloseDayOfEveryFamily(
                   ulvo::shared().gDatabase, [](rq740ol::ScaleFamily, const QString &) { return true; },
                   [](rq740ol::ScaleFamily, const QString &) { return ulvo::totals::ClearedAnswer::Unknown; },
                   [](const QString &) {}, true, [](rq740ol::ScaleFamily, const QString &) { return true; })
            .result;
    }
    return ulvo::totals::CloseDay(ulvo::shared().gDatabase, family == QLatin1String("T422")     ? rq740ol::ScaleFamily::T422
                                  : family == QLatin1String("VELDRA") ? rq740ol::ScaleFamily::VELDRA
                                                                      : rq740ol::ScaleFamily::KL);
}
