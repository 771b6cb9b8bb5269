/*
 * Gives the keyboard tests a common starting point on top of the shared database fixture: SetUp
 * inserts the demo rows and then has the network built from them. Tests put rows into TabTastiera
 * directly or through the code under test and read the whole table back with stored(), which
 * returns comparable Row values. The driver folder and the notifier are plain members, so each
 * test gets its own pair, built before SetUp runs and destroyed after the test.
 */
#pragma once
// The demo store's network (two KL scales, a T422, two SERIE R scales, a ZT),
// a few Preset carcasses, fresh databases and a driver folder of its own for
// each test, the keyboard queries registered and the messages kept.
#include "tests/rq740ol/driverfolder.h"
#include "tests/scambo/answeringnotifier.h"
#include "tests/scambo/queryregistration.h"
#include "tests/ulvo95/core/dbfixture.h"

#include "scambo/keyboard/keyboardstore.h"
#include "ulvo95/transmission/networkrebuild.h"

#include <QSqlQuery>

#include <vector>

namespace scambotest {

// Tests address scales by IdScale: 1 and 2 hang on host 1, 3 on host 2, 4 and 5 on host 3, 6 on
// host 4. The carcass rows go in as 999999, 7, 3, so a list that comes back as 3, 7 must have been
// sorted and filtered.
inline const char *const kDemoNetwork[] = {
    "INSERT INTO Reparto (CodReparto, DesReparto) VALUES (1, 'Macelleria'), (2, 'Confezionati'), "
    "(3, 'Salumeria'), (4, 'Ortofrutta')",
    "INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale, \"Transaction\", DataSecurity, TypeRete, "
    "IPAdd, IDPort, NODE_ID) VALUES (1, 'Banco macelleria', 0, 1, 0, 0, 'TCP', '127.0.0.1', '3001', '1'), "
    "(2, 'Confezionatrice', 1, 2, 0, 0, 'TCP', '127.0.0.1', '3002', '2'), "
    "(3, 'Banco salumeria', 2, 3, 0, 0, 'TCP', '127.0.0.1', '3003', '3'), "
    "(4, 'Banco ortofrutta', 3, 4, 0, 0, 'TCP', '127.0.0.1', '3004', '4')",
    "INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, \"master-slave\", DesScale, IdReparto_Scale, "
    "fReparto) VALUES (1, 1, 0, 0, 'KL 1', 1, 1), (2, 1, 1, 1, 'KL 2', 1, 1), (3, 2, 0, 0, 'T422 1', 1, 1), "
    "(4, 3, 0, 0, 'Serie R 1', 1, 1), (5, 3, 1, 1, 'Serie R 2', 1, 1), (6, 4, 0, 0, 'ZT 1', 1, 1)",
    "INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (1, 1, 1), (2, 2, 1), "
    "(3, 3, 1), (4, 4, 1)",
    "INSERT INTO CarcassaOnLine (Id, NumCarcassa) VALUES (999999, 'MODELLO'), (7, 'IT-0007'), (3, 'IT-0003')",
};

class KeyboardDbTest : public ulvo::test::SharedDbTest
{
protected:
    void SetUp() override
    {
        registerOnce<&ulvo::scambo::keyboard::registerQueries>();
        SharedDbTest::SetUp();
        for (const char *sql : kDemoNetwork)
            run(QString::fromUtf8(sql));
        // Has to follow the inserts, since the network is built from the rows they add.
        ulvo::transmission::BuildNetwork(ulvo::shared().gDatabase);
    }

    struct Row
    {
        int type;
        QString name;
        int pos;
        QString fn;
        int plu, oper, tara, rep, panel;
        bool operator==(const Row &) const = default;
    };

    // The ORDER BY fixes the sequence, so callers may compare whole vectors or index into them. A
    // NULL column reads as 0 through toInt, so a Row cannot tell the two apart.
    static std::vector<Row> stored()
    {
        QSqlQuery q = db().execSql(QStringLiteral(
            "SELECT TipoTast, NomeConfig, KeyPos, KeyFn, NumPlu, NumOper, NumTara, NumRep, CodPannello "
            "FROM TabTastiera ORDER BY TipoTast, NomeConfig, KeyPos"));
        std::vector<Row> rows;
        while (q.next()) {
            rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(),
                            q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(),
                            q.value(8).toInt()});
        }
        return rows;
    }

    rq740ol::test::DriverFolder driver;
    AnsweringNotifier notifier;
};

} // namespace scambotest
