#pragma once
// The rows of a shop's long prints, as the report benchmarks print them: its
// product totals over days (twenty departments with their products, every
// product closed once a day at eight in the evening, the oldest day first, as
// a shop stores them) and its transmission log.
#include "ulvo95/reports/reportcontrol.h"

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

// The statement that stores a transmission log of rows sends and closings,
// one every seven minutes from firstDay, each message naming its send and
// one to seven lines as the driver writes them, one for each scale.
inline QString LogRows(int rows, const QDate &firstDay)
{
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
               "s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 7) "
               "INSERT INTO ErrorLog (IdDate, Error, Command, Message) "
               "SELECT datetime('%2 07:00:00', '+' || (i * 7) || ' minutes'), i % 9 = 0, "
               "CASE i % 4 WHEN 0 THEN 'Trasmissione prodotti reparto ' || (5 + i % 20) "
               "WHEN 1 THEN 'Chiusura giornata KL' WHEN 2 THEN 'Aggiornamento tabelle e messaggi delle bilance' "
               "ELSE 'Stato della rete' END, "
               "'Trasmissione n. ' || i || char(13, 10) || "
               "(SELECT group_concat('Bilancia ' || k || ': ' || CASE WHEN (i + k) % 9 = 0 "
               "THEN 'nessuna risposta entro il tempo stabilito, trasmissione da ripetere' "
               "ELSE 'trasmissione completata' END, char(13, 10)) FROM s WHERE k <= 1 + i % 7) || char(13, 10) "
               "FROM n")
        .arg(rows)
        .arg(firstDay.toString(Qt::ISODate));
}

// control set to print the log in appPath as the log window prints it.
inline void PrepareLogPrint(ulvo::reports::ReportControl &control, const QString &appPath)
{
    control.ReportFileName(QStringLiteral(ULVO_REPORT_DIR) + QStringLiteral("\\errorlog.rpt"));
    control.DataFiles(0, appPath);
    const QStringList formulas = {QStringLiteral("00_Titolo= 'Log delle trasmissioni alla data '"),
                                  QStringLiteral("01_Data= 'Data'"), QStringLiteral("02_Errore= 'Errore'"),
                                  QStringLiteral("03_Comando= 'Comando'"), QStringLiteral("04_Messaggio= 'Messaggio'"),
                                  QStringLiteral("05_Pagina= 'Pagina'")};
    for (int i = 0; i < formulas.size(); ++i)
        control.Formulas(i, formulas[i]);
}

} // namespace bench
