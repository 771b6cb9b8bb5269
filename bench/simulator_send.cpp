// Writes a driver folder holding a send of N KL products through Rq740Plu_1,
// spread over D departments (lines of one department together, departments
// in the order 1..D), for measuring the stand-in driver on it by hand:
//   simulator_send N FOLDER [D]
//   /usr/bin/time -v Vx_Relay FOLDER
#include "rq740ol/rq740environment.h"
#include "rq740ol/rq740plu_1.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    bool countOk = false;
    bool departmentsOk = true;
    const int count = arguments.value(0).toInt(&countOk);
    const int departments = arguments.size() > 2 ? arguments.at(2).toInt(&departmentsOk) : 1;
    if (arguments.size() < 2 || !countOk || count < 0 || !departmentsOk || departments < 1) {
        QTextStream(stderr) << "Uso: simulator_send N CARTELLA [REPARTI]\n";
        return 2;
    }
    const QString folder = QDir(arguments.at(1)).absolutePath();
    QDir().mkpath(folder + QStringLiteral("/Com-File"));
    rq740ol::Rq740Environment().SetEnvironment(folder, folder);
    const QString separator = QStringLiteral("\x1b<R>");
    rq740ol::Rq740Plu_1 plu;
    for (int department = 1, code = 1; department <= departments; ++department) {
        const int last = int(qint64(count) * department / departments);
        plu.OpenPlu(department, last - code + 1, 0);
        for (; code <= last; ++code) {
            plu.NewPlu();
            // The scale's code field holds six digits: past them the codes count again from 1.
            plu.CodPlu((code - 1) % 999999 + 1);
            plu.CodTax1(1);
            plu.CodLocalGroup(code % 40);
            plu.CodTare(code % 10);
            plu.Price(100 + code % 5000);
            plu.UnitOfMeasure(code % 2);
            plu.PriceBase(1);
            plu.PriceMultiple(1);
            plu.RetailPrice2(90 + code % 5000);
            plu.RetailPrice3(80 + code % 5000);
            plu.CodLabel(1 + code % 5);
            plu.PluText(QStringLiteral("Prodotto %1").arg(code) + separator + QStringLiteral("Origine Italia") + separator
                        + QStringLiteral("Conservare in frigo"));
            plu.EAN(QStringLiteral("2%1").arg(code % 100000, 6, 10, QLatin1Char('0')));
            plu.BarCodeCnt(1);
            plu.CodBarCode(1);
            plu.DateOffSet1(3);
            plu.DatePrintCnt1(1);
            plu.CarcassPLU(false);
            plu.UpdatePlu();
        }
    }
    plu.SendPlu(0);
    return 0;
}
