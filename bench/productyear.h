#pragma once
// The rows of a shop's long prints, as the report benchmarks print them: its
// product totals over days (twenty departments with their products, every
// product closed once a day at eight in the evening, the oldest day first, as
// a shop stores them) and its transmission log.
#include "ulvo95/reports/reportcontrol.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <random>
#include <vector>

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

// A transmission log whose texts vary: rows messages of one to eight lines,
// each naming a scale and saying what befell it in words drawn from a
// vocabulary of some thousands (product names, files, places, as a driver
// that names what it handled writes them), so that almost every message,
// and its shape, differs from every other in its letters, not only in its
// digits; the sends' names vary too. One row every minute from firstDay,
// one in nine an error. False when a row cannot be stored.
inline bool VariedLogRows(QSqlDatabase db, int rows, const QDate &firstDay)
{
    std::mt19937 random(20261216);
    const auto below = [&](int n) { return int(random() % std::mt19937::result_type(n)); };
    static const char *const syllables[] = {"ba", "ce", "di", "fo", "gu", "la", "me", "ni", "po", "ru", "sa", "te",
                                            "vi", "zo", "ca", "de", "fi", "go", "lu", "ma", "ne", "pi", "ro", "su",
                                            "ta", "ve", "bri", "str", "gna", "sci", "qua", "tto", "lle", "nda"};
    constexpr int kSyllables = int(sizeof syllables / sizeof *syllables);
    std::vector<QString> words;
    for (int w = 0; w < 6000; ++w) {
        QString word;
        for (int n = 1 + below(4); n > 0; --n)
            word += QLatin1String(syllables[below(kSyllables)]);
        if (below(5) == 0)
            word[0] = word[0].toUpper();
        words.push_back(word);
    }
    const auto phrase = [&](int count) {
        QStringList parts;
        for (int n = 0; n < count; ++n)
            parts << words[std::size_t(below(int(words.size())))];
        return parts.join(u' ');
    };
    static const char *const sends[] = {"Trasmissione prodotti reparto", "Chiusura giornata", "Aggiornamento tabelle",
                                        "Stato della rete", "Lettura totali"};
    if (!db.transaction())
        return false;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command, Message) VALUES (?, ?, ?, ?)"));
    const QDateTime first(firstDay, QTime(7, 0));
    for (int i = 0; i < rows; ++i) {
        QStringList lines;
        for (int line = 1 + below(8); line > 0; --line)
            lines << QStringLiteral("Bilancia %1: ").arg(1 + below(40)) + phrase(3 + below(8));
        insert.bindValue(0, first.addSecs(qint64(i) * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        insert.bindValue(1, i % 9 == 0 ? 1 : 0);
        insert.bindValue(2, QLatin1String(sends[below(5)]) + u' ' + phrase(1 + below(2)));
        insert.bindValue(3, lines.join(QStringLiteral("\r\n")));
        if (!insert.exec())
            return false;
    }
    return db.commit();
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
