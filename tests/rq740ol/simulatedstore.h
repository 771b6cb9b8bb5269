#pragma once
// The simulated store the totals tests run on: a KL, a T422 and a VELDRA
// network in the stand-in driver's folder, with products sent to every
// scale so that sales can be booked on them.
#include "rq740ol/plu_101.h"
#include "rq740ol/rq740operator_32.h"
#include "rq740ol/rq740network.h"
#include "rq740ol/rq740plu_1.h"

#include <gtest/gtest.h>

namespace rq740ol::test {

// KL host 1: scales 1 and 2 of department 5, scale 3 of department 6
// (machine department 2; or of klThird).
// T422 host 4: machines 20 and 21 of department 8 (or of t422).
// VELDRA host 5: scale 30 of department 9 (or of veldra; with secondVeldra,
// and scale 31).
inline void WriteNetwork(bool secondVeldra = false, int klThird = 6, int veldra = 9, int t422 = 8)
{
    Rq740NetWork network;
    network.OpenNetworkKl(1, 1, QStringLiteral("TCP"), QString(), QString(), QString(),
                          QStringLiteral("10.0.0.1"), QStringLiteral("3001"), QStringLiteral("NRX314"), 900, true,
                          true);
    network.AddMachineKl(1, 0, 5, 1);
    network.AddMachineKl(2, 1, 5, 1);
    network.AddMachineKl(3, 2, klThird, 2);
    network.CloseNetworkKl();
    network.OpenNetworkT422(4, 20, QStringLiteral("TCP"), QString(), QString(), QString(),
                            QStringLiteral("10.0.0.4"), QStringLiteral("3001"), QStringLiteral("NRT422"), 900, t422,
                            true, true);
    network.AddMachineT422(20, 0);
    network.AddMachineT422(21, 1);
    network.CloseNetworkT422();
    network.OpenNetworkVELDRA(5, 30, QStringLiteral("TCP"), QString(), QString(), QString(),
                              QStringLiteral("10.0.0.5"), QStringLiteral("3001"), QStringLiteral("VEL"), 898, veldra, 0,
                              true, true);
    network.AddMachineVELDRA2(30, 0, veldra, 1);
    if (secondVeldra)
        network.AddMachineVELDRA2(31, 1, veldra, 1);
    network.CloseNetworkVELDRA();
    network.Commit();
}

inline void SendProducts()
{
    struct Product
    {
        int department, plu, unit, price;
        bool carcass;
    };
    for (const Product &p : {Product{5, 1, 0, 1500, false}, Product{5, 2, 1, 250, true},
                             Product{0, 100, 0, 990, false}, Product{6, 7, 1, 120, false},
                             Product{9, 51, 0, 700, false}, Product{9, 52, 1, 300, false}}) {
        Rq740Plu_1 plu;
        plu.OpenPlu(p.department, 1, 1);
        plu.NewPlu();
        plu.CodPlu(p.plu);
        plu.CodTax1(4);
        plu.CodLocalGroup(3);
        plu.UnitOfMeasure(p.unit);
        plu.Price(p.price);
        plu.RetailPrice2(p.price + 10);
        plu.RetailPrice3(p.price + 20);
        plu.CarcassPLU(p.carcass);
        plu.PluText(QStringLiteral("Prodotto %1").arg(p.plu));
        plu.UpdatePlu();
        plu.SendPlu(1);
        ASSERT_FALSE(plu.IsError()) << plu.MessageLog().toStdString();
    }
    Plu_101 t422;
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

// Operators 1 "Mario" and 2 "Giulia" on every KL and VELDRA scale: the
// simulator books sales only for the operators a scale holds.
inline void SendOperators()
{
    for (const bool veldra : {false, true}) {
        Rq740Operator_32 operators;
        operators.OpenOperator(0, 99);
        operators.AddOperator(1, QStringLiteral("Mario"), 1, 0, 9, QString());
        operators.AddOperator(2, QStringLiteral("Giulia"), 1, 0, 9, QString());
        if (veldra)
            operators.SendOperatorVELDRA();
        else
            operators.SendOperator();
        ASSERT_FALSE(operators.IsError()) << operators.MessageLog().toStdString();
    }
}

} // namespace rq740ol::test
