#pragma once
// A few network and department rows: the same small store for the rebuild,
// the department configuration and the network rules, each test on fresh
// databases and a driver folder of its own.
#include "tests/rq740ol/driverfolder.h"
#include "tests/ulvo95/core/dbfixture.h"

#include <QSqlQuery>

namespace ulvo::test {

using rq740ol::test::DriverFolder;
using rq740ol::test::ExpectedFile;

// Departments 5 to 8 beside the delivered 0 (5 scrolls message 2 and prints
// a talon, 6 scrolls 5 and takes Preset carcasses), and five networks: two
// KL, one ZT, one VELDRA on a modem, one T422 whose machines serve two
// departments.
inline const char *const kNetworks[] = {
    "INSERT INTO MesPubblicita (CodMesPub, DesMesPub) VALUES (2, 'Offerta'), (5, 'Novità')",
    "INSERT INTO Reparto (CodReparto, DesReparto, CodMesPub, TALON, fCarcassaOnLine, CarcassaShelfLife) VALUES "
    "(5, 'Macelleria', 2, 1, 0, NULL), (6, 'Gastronomia', 5, 0, 1, 10), (7, 'Pane', 0, 0, 0, NULL), "
    "(8, 'Pasta', 0, 0, 0, NULL)",
    "INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale, \"Transaction\", DataSecurity, TypeRete, "
    "Com, BAUD, ECHO, IPAdd, IDPort) VALUES "
    "(1, 'KL seriale', 0, 1, 1, 0, 'SER', 'COM2', '9600', 'ECHO', '', ''), "
    "(2, 'KL tcp', 0, 1, 0, 1, 'TCP', 'COM1', '1200', 'NOECHO', '10.0.0.2', '3001'), "
    "(3, 'ZT', 3, 4, 0, 0, 'TCP', 'COM1', '1200', 'NOECHO', '10.0.0.3', '3003'), "
    "(4, 'Serie R', 2, 3, 0, 0, 'MDM', 'COM1', '1200', 'NOECHO', 'Negozio', ''), "
    "(5, 'T422', 1, 2, 0, 0, 'SER', 'COM3', '19200', 'NOECHO', '', '')",
    // Host 1: master in machine department 0 (common), slots 1 and 2 in
    // machine department 1 (department 5), slot 3 not yet linked.
    "INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, \"master-slave\", DesScale, IdReparto_Scale, "
    "fReparto) VALUES (1, 1, 0, 0, 'M', 0, 1), (2, 1, 1, 1, 'S1', 1, 1), (3, 1, 2, 1, 'S2', 1, 1), "
    "(9, 1, 3, 1, 'S3', 4, 0), (4, 2, 0, 0, 'M', 1, 1), (5, 3, 0, 0, 'ZT', 0, 1), "
    "(6, 4, 0, 0, 'R', 1, 1), (7, 4, 1, 1, 'R1', 2, 1), (10, 5, 0, 0, 'T1', 1, 1), (11, 5, 1, 1, 'T2', 2, 1)",
    ("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES "
     "(0, 1, 0), (5, 1, 1), (5, 2, 1), (6, 3, 0), (6, 4, 1), (6, 4, 2), (7, 5, 1), (8, 5, 2)"),
};

class NetworkRowsTest : public SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        for (const char *sql : kNetworks)
            run(QString::fromUtf8(sql));
    }

    DriverFolder driver;
};

} // namespace ulvo::test
