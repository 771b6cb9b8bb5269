#pragma once
// A shop's product totals over days, as the report benchmarks print them:
// twenty departments with their products, every product closed once a day
// at eight in the evening, the oldest day first, as a shop stores them.
#include <QDate>
#include <QString>
#include <QStringList>

namespace bench {

// The statements that store days of products' totals up to lastDay.
inline QStringList ProductDays(int days, int products, const QDate &lastDay)
{
    return {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 24) "
                           "INSERT INTO Reparto (CodReparto, DesReparto) SELECT i, 'Reparto ' || i FROM n"),
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, DesPlu) "
                           "SELECT 5 + i % 20, i, 0, 'Prodotto ' || i FROM n")
                .arg(products),
            QStringLiteral("WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n < %1), "
                           "p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < %2) "
                           "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue, NormalValue, Spare2, "
                           "TransactionCount) SELECT datetime('%3 20:00:00', '-' || d.n || ' days'), 5 + p.i % 20, "
                           "p.i, 1000 + (p.i * 37 + d.n) % 5000, 900 + p.i % 300, p.i % 7, 1 + p.i % 40 "
                           "FROM d, p ORDER BY d.n DESC, p.i")
                .arg(days - 1)
                .arg(products)
                .arg(lastDay.toString(Qt::ISODate))};
}

} // namespace bench
