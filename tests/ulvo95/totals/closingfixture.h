#pragma once
// A store with a KL, a T422 and a VELDRA network both in the database and in
// the stand-in driver's folder, products sent to every scale, and helpers to
// book sales and to see what the scales and the totals tables hold.
#include "tests/rq740ol/driverfolder.h"
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/core/dbfixture.h"

#include "rq740ol/plu_101.h"
#include "rq740ol/rq740network.h"
#include "rq740ol/rq740plu_1.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/totals/dayclose.h"

#include <QProcess>
#include <QSqlQuery>

namespace ulvo::test {

class ClosingFixture : public SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        Notifier::install(&notifier);
        WriteStore();
        WriteNetwork();
        SendProducts();
    }
    void TearDown() override
    {
        DayClose::setProgress({});
        Notifier::install(nullptr);
        SharedDbTest::TearDown();
    }

    // KL host 1: scales 1 and 2 of department 5, scale 3 of department 6;
    // T422 host 4: machines 20 and 21 of department 8; VELDRA host 5: scale
    // 30 of department 9. Departments 5 and 8 keep carcass totals.
    static void WriteStore()
    {
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto, fCarcassa, fCarcassaClearTot) VALUES "
                           "(5, 'Macelleria', 1, 1), (6, 'Gastronomia', 0, 0), (8, 'Confezioni', 1, 1), "
                           "(9, 'Serie R', 0, 0)"));
        run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES "
                           "(1, 'KL', 0, 1), (4, 'T422', 1, 2), (5, 'R', 2, 3)"));
        run(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, IdReparto_Scale) VALUES "
                           "(1, 1, 0, 1), (2, 1, 1, 1), (3, 1, 2, 2), (20, 4, 0, 1), (21, 4, 1, 1), (30, 5, 0, 1)"));
        run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES "
                           "(0, 1, 0), (5, 1, 1), (6, 1, 2), (8, 4, 1), (0, 5, 0), (9, 5, 1)"));
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, fSubPlu) VALUES (8, 31, 0, 0), "
                           "(8, 32, 0, 0)"));
        run(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva) VALUES (4, 10)"));
    }

    static void WriteNetwork()
    {
        rq740ol::Rq740NetWork network;
        network.OpenNetworkKl(1, 1, QStringLiteral("TCP"), QString(), QString(), QString(),
                              QStringLiteral("10.0.0.1"), QStringLiteral("3001"), QStringLiteral("NRX314"), 900, true,
                              true);
        network.AddMachineKl(1, 0, 5, 1);
        network.AddMachineKl(2, 1, 5, 1);
        network.AddMachineKl(3, 2, 6, 2);
        network.CloseNetworkKl();
        network.OpenNetworkT422(4, 20, QStringLiteral("TCP"), QString(), QString(), QString(),
                                QStringLiteral("10.0.0.4"), QStringLiteral("3001"), QStringLiteral("NRT422"), 900, 8,
                                true, true);
        network.AddMachineT422(20, 0);
        network.AddMachineT422(21, 1);
        network.CloseNetworkT422();
        network.OpenNetworkVELDRA(5, 30, QStringLiteral("TCP"), QString(), QString(), QString(),
                                  QStringLiteral("10.0.0.5"), QStringLiteral("3001"), QStringLiteral("VEL"), 898, 9, 0,
                                  true, true);
        network.AddMachineVELDRA2(30, 0, 9, 1);
        network.CloseNetworkVELDRA();
        network.Commit();
    }

    static void SendProducts()
    {
        struct Product
        {
            int department, plu, unit, price;
            bool carcass;
        };
        for (const Product &p : {Product{5, 1, 0, 1500, false}, Product{5, 2, 1, 250, true},
                                 Product{0, 100, 0, 990, false}, Product{6, 7, 1, 120, false},
                                 Product{9, 51, 0, 700, false}, Product{9, 52, 1, 300, false}}) {
            rq740ol::Rq740Plu_1 plu;
            plu.OpenPlu(p.department, 1, 1);
            plu.NewPlu();
            plu.CodPlu(p.plu);
            plu.CodTax1(4);
            plu.CodLocalGroup(3);
            plu.UnitOfMeasure(p.unit);
            plu.Price(p.price);
            plu.CarcassPLU(p.carcass);
            plu.PluText(QStringLiteral("Prodotto %1").arg(p.plu));
            plu.UpdatePlu();
            plu.SendPlu(1);
            ASSERT_FALSE(plu.IsError()) << plu.MessageLog().toStdString();
        }
        rq740ol::Plu_101 t422;
        t422.OpenPlu(8, 2, 1);
        t422.NewPlu();
        t422.CodPlu(31);
        t422.Price(800);
        t422.UpdatePlu();
        t422.NewPlu();
        t422.CodPlu(32);
        t422.Price(450);
        t422.UnitOfMeasure(1);
        t422.CarcassPLU(true);
        t422.UpdatePlu();
        t422.SendPlu(1);
        ASSERT_FALSE(t422.IsError()) << t422.MessageLog().toStdString();
    }

    void BookSales(int count) const
    {
        QProcess relay;
        relay.start(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay"),
                    {QStringLiteral("--book-sales"), QString::number(count), folder.root()});
        ASSERT_TRUE(relay.waitForFinished());
        ASSERT_EQ(relay.exitCode(), 0);
    }

    // Value of the sales of a family ("KL", "T422", "VELDRA") whose totals
    // are still open on the scales.
    double OpenValue(const char *family) const
    {
        double value = 0;
        for (const QString &line : folder.dump()) {
            if (!line.startsWith(QLatin1String("vendita ")) || !line.contains(QLatin1String(" totali=1"))
                || !line.contains(QStringLiteral(" famiglia=%1 ").arg(QLatin1String(family))))
                continue;
            for (const QString &word : line.split(QLatin1Char(' '))) {
                if (word.startsWith(QLatin1String("valore=")))
                    value += word.mid(7).toDouble();
            }
        }
        return value;
    }

public:
    static double Sum(const QString &sql)
    {
        QSqlQuery q = db().execSql(sql);
        return q.next() ? q.value(0).toDouble() : -1;
    }
    static int Count(const QString &table) { return int(Sum(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))); }

protected:
    // Writes the fault into the simulator's fault file right before the
    // step of that name runs the driver.
    void FaultAt(const QString &step, const QString &fault)
    {
        DayClose::setProgress([this, step, fault, done = false](const QString &now) mutable {
            if (!done && now == step) {
                folder.write(QStringLiteral("simulator.fault"), fault.toUtf8());
                done = true;
            }
        });
    }

    struct LogRow
    {
        int error;
        QString command;
        QString message;
    };
    static std::vector<LogRow> Log()
    {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT Error, Command, Message FROM ErrorLog ORDER BY IdErrorLog"));
        std::vector<LogRow> rows;
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
        return rows;
    }

    rq740ol::test::DriverFolder folder;
    ulvotest::RecordingNotifier notifier;
};

} // namespace ulvo::test
