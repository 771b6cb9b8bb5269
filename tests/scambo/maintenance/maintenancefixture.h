#pragma once
// A small store for the clearing and the bulk change: departments 1 (KL),
// 3 (T422) and 4 (ZT) in use, 5 in none; store-table codes, a few of them
// used by products or departments; products with weight ranges; fresh
// databases per test, the queries registered, the messages kept.
#include "tests/scambo/answeringnotifier.h"
#include "tests/scambo/queryregistration.h"
#include "tests/ulvo95/core/dbfixture.h"

#include "scambo/maintenance/clearchangequeries.h"

#include <QSqlQuery>

namespace scambotest {

inline const char *const kStore[] = {
    "INSERT INTO MesPubblicita (CodMesPub, DesMesPub) VALUES (1, 'Offerta'), (2, 'Novità')",
    "INSERT INTO Reparto (CodReparto, DesReparto, CodMesPub) VALUES (1, 'Macelleria', 0), (3, 'Confezionati', 2), "
    "(4, 'Ortofrutta', 0), (5, 'Pane', 0)",
    "INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES (1, 'KL', 0, 1), (2, 'T422', 1, 2), "
    "(3, 'ZT', 3, 4)",
    "INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, \"master-slave\", DesScale, IdReparto_Scale) VALUES "
    "(1, 1, 0, 0, 'KL', 1), (2, 2, 0, 0, 'T422', 1), (3, 3, 0, 0, 'ZT', 1)",
    "INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (1, 1, 1), (3, 2, 1), (4, 3, 1)",
    "INSERT INTO Iva (CodIva, ValoreIva) VALUES (1, 4), (2, 10), (3, 22)",
    "INSERT INTO Sconto (CodSconto, ValoreSconto) VALUES (1, 5), (2, 10)",
    "INSERT INTO Tara (CodTara, ValoreTara) VALUES (1, 5), (2, 12)",
    "INSERT INTO PesoFisso (CodPesoFisso, ValPesoFisso) VALUES (1, 500), (2, 1000)",
    "INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc) VALUES (1, 'Carni'), (2, 'Salumi')",
    "INSERT INTO Cliente (CodCliente, DesCliente) VALUES (1, 'Da Gino'), (2, 'Da Rita')",
    "INSERT INTO Operatore (CodOperatore, NomeOperatore) VALUES (1, 'Mario'), (2, 'Giulia')",
    "INSERT INTO BarCode (CodBarCode, DesBarCode) VALUES (0, 'Scontrino'), (1, 'Etichetta'), (2, 'EAN'), (3, 'Peso')",
    "INSERT INTO Etichetta (CodEtichetta, DesEtichetta) VALUES (10, 'a'), (19, 'b'), (30, 'c'), (39, 'd'), "
    "(50, 'e'), (99, 'f'), (100, 'g'), (101, 'h'), (150, 'i')",
    "INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta, DesMesEtichetta) VALUES (0, 0, ''), (0, 3, 'Sale'), "
    "(0, 7, 'Carne'), (1, 2, 'T422'), (2, 5, 'R')",
    // Product 1/1 uses VAT 2, format 99, message 7, group 1, barcode 3,
    // discount 2 and fixed weight 1; 1/2 is the variant of customer 2.
    "INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, DesPlu, PzUnita, CodIva1, \"CodEtich-P\", CodMsg1, "
    "CodGruppo, CodBarCode, CodSconto2, CodPesoFix, fEdit, LastEdit) VALUES "
    "(1, 1, 0, 'Bistecca', 24.9, 2, 99, 7, 1, 3, 2, 1, 0, '2020-01-01 10:00:00'), "
    "(1, 2, 2, 'Macinato', 12.5, 0, 0, 0, 0, 0, 0, 0, 0, '2020-01-01 10:00:00'), "
    "(1, 2, 0, 'Macinato', 12.5, 0, 0, 0, 0, 0, 0, 0, 0, '2020-01-01 10:00:00'), "
    "(1, 150, 0, 'Pollo', 9.8, 0, 0, 0, 0, 0, 0, 0, 0, NULL), "
    "(3, 99, 0, 'A', 1, 0, 0, 0, 0, 0, 0, 0, 0, NULL), (3, 100, 0, 'B', 1, 0, 0, 0, 0, 0, 0, 0, 0, NULL), "
    "(3, 150, 0, 'C', 1, 0, 0, 0, 0, 0, 0, 0, 0, NULL), (3, 200, 0, 'D', 1, 0, 0, 0, 0, 0, 0, 0, 0, NULL), "
    "(3, 201, 0, 'E', 1, 0, 0, 0, 0, 0, 0, 0, 0, NULL), (4, 1, 0, 'Mele', 2.2, 0, 0, 0, 0, 0, 0, 0, 0, NULL)",
    "INSERT INTO TabPeso (CodTabPeso, Progr, CodReparto, CodPlu, CodCustomer, da, a) VALUES "
    "(1, 1, 3, 150, 0, 0, 500), (1, 2, 3, 201, 0, 500, 1000), (2, 1, 1, 1, 0, 0, 100)",
};

class MaintenanceDbTest : public ulvo::test::SharedDbTest
{
protected:
    void SetUp() override
    {
        registerOnce<&ulvo::scambo::maintenance::registerClearChangeQueries>();
        SharedDbTest::SetUp();
        for (const char *sql : kStore)
            run(QString::fromUtf8(sql));
    }

    // The values of one column of a table (or of an expression), joined by
    // commas in the order given.
    static QString values(const QString &expression, const QString &table, const QString &order)
    {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(expression, table, order));
        QStringList list;
        while (q.next())
            list.append(q.value(0).toString());
        return list.join(QLatin1Char(','));
    }
    static QString values(const char *expression, const char *table, const char *order)
    {
        return values(QString::fromLatin1(expression), QString::fromLatin1(table), QString::fromLatin1(order));
    }

    AnsweringNotifier notifier;
};

} // namespace scambotest
