// Every batch job of Scambo on the demo store, as a calling batch file runs
// them one after the other: the line before the exit code says what the job
// did (what it imported, closed, exported, compacted or changed, how many
// lines, where), or, when it failed, why; the figures it gives are held to
// the files it wrote. The log joins a message's paragraphs with one " / ".
#include "tests/support/demoinstallation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>

namespace {

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of the run's last line before its exit code, and the code that
// line gives; none when the run does not end so.
std::optional<std::pair<QString, QString>> LastLine(const QString &said)
{
    const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    static const QRegularExpression exit(QStringLiteral("^scambo \\S+ info: Codice di uscita (\\d+)$"));
    static const QRegularExpression line(QStringLiteral("^scambo \\S+ (\\w+): (.*)$"));
    for (qsizetype i = lines.size() - 1; i > 0; --i) {
        const QRegularExpressionMatch code = exit.match(lines[i]);
        if (!code.hasMatch())
            continue;
        const QRegularExpressionMatch before = line.match(lines[i - 1]);
        if (!before.hasMatch())
            return std::nullopt;
        return std::make_pair(before.captured(1), before.captured(2));
    }
    return std::nullopt;
}

// A whole number as an account writes it, thousands points included.
qint64 Number(const QString &text)
{
    return QString(text).remove(QLatin1Char('.')).toLongLong();
}

qint64 KiB(const QString &path)
{
    return (QFileInfo(path).size() + 1023) / 1024;
}

struct Step
{
    const char *what;
    const char *script;  // run in demo/Ulvo95
    int code;
    const char *kind;    // of the last line: info for a job that went well
    std::string last;    // the last line, a pattern
    // What the figures of the last line must be, held to what the job wrote.
    std::function<void(const QRegularExpressionMatch &, const ulvotest::DemoInstallation &)> figures = {};
};

TEST(JobAccount, EveryJobsLastLineSaysWhatItDid)
{
    QTemporaryDir root;
    const ulvotest::DemoInstallation demo(root.path());
    ASSERT_EQ(demo.made().first, 0) << demo.made().second.toStdString();
    const QString date = QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d");

    const Step steps[] = {
        {"product import and send", "./scambo /C DEMO /T KL /F Import/prodotti.txt /S SI /L SI", 0, "info",
         "^Importazione dei prodotti del file \"(.*)/Import/prodotti\\.txt\", configurazione DEMO di tipo KL: "
         "(\\d+) righe importate; prodotti trasmessi alle bilance\\.$"},
        {"product import with lines left out", "./scambo /C DEMO /T KL /F Import/prodotti_errati.txt /L SI", 22,
         "errore",
         "^Attenzione: Importazione dei prodotti del file \".*/Import/prodotti_errati\\.txt\", configurazione DEMO di "
         "tipo KL: 1 riga importata, (\\d+) righe scartate ed elencate in \"(.*/Import/prodotti_errati\\.txt "
         "Errori\\.txt)\"\\.$",
         [](const QRegularExpressionMatch &m, const ulvotest::DemoInstallation &) {
             // Each line left out is an entry of the errors file, which begins "Errore alla riga".
             EXPECT_EQ(Bytes(m.captured(2)).count("Errore alla riga"), Number(m.captured(1)));
         }},
        {"day closing", "../Rq740/Vx_Relay --book-sales 10 ../Rq740 >/dev/null && ./scambo /A CHIUSURA_GIORNATA", 0,
         "info", "^Chiusura giornata completata il \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d: totali letti, memorizzati e "
                 "macchine azzerate \\(.*\\)\\.$"},
        // Nothing sold since the closing, then a reading that fails: the
        // subtotals export says which, and that it wrote nothing.
        {"subtotals export of nothing sold", "./scambo /A SUBTOTALI_PLU /T KL /C DEMO /F subvuoto.txt", 12, "errore",
         "^Attenzione: Nessun subtotale dei prodotti da esportare per la configurazione DEMO di tipo KL: le bilance "
         "non hanno vendite dall'ultima chiusura giornata, e nulla è stato scritto nel file \"(.*/subvuoto\\.txt)\"\\.$",
         [](const QRegularExpressionMatch &m, const ulvotest::DemoInstallation &) {
             EXPECT_FALSE(QFileInfo::exists(m.captured(1)));
         }},
        {"subtotals export whose reading fails",
         "echo fail > ../Rq740/simulator.fault && ./scambo /A SUBTOTALI_PLU /T KL /C DEMO /F subvuoto.txt", 12,
         "errore",
         "^Attenzione: Nessun subtotale dei prodotti da esportare per la configurazione DEMO di tipo KL: la lettura "
         "dalle bilance non è riuscita, e nulla è stato scritto nel file \".*/subvuoto\\.txt\"\\. Il motivo è nel log "
         "delle trasmissioni \\(Ulvo 95, Strumenti › Log trasmissioni\\.\\.\\.\\): ripetere l'esportazione quando le "
         "bilance rispondono\\.$"},
        {"totals export", "./scambo /A ESPORTA_TOTALI /T KL /C DEMO /F totali.txt", 0, "info",
         "^Esportati i totali dei prodotti delle chiusure dal " + date.toStdString() + " al " + date.toStdString()
             + ", configurazione DEMO di tipo KL: (\\d+) righe scritte nel file \"(.*/totali\\.txt)\"\\.$",
         [](const QRegularExpressionMatch &m, const ulvotest::DemoInstallation &) {
             EXPECT_EQ(Bytes(m.captured(2)).count("\r\n"), Number(m.captured(1)));
         }},
        {"totals export appended", "./scambo /A ESPORTA_TOTALI /T R /C DEMO /F totali.txt /P SI", 0, "info",
         "^Esportati i totali dei prodotti delle chiusure dal .* configurazione DEMO di tipo R: (\\d+) righe "
         "accodate al file \".*/totali\\.txt\"\\.$"},
        {"subtotals export", "../Rq740/Vx_Relay --book-sales 3 ../Rq740 >/dev/null && "
                             "./scambo /A SUBTOTALI_PLU /T KL /C DEMO /F subtotali.txt",
         0, "info",
         "^Esportati i subtotali dei prodotti letti ora dalle bilance, configurazione DEMO di tipo KL: (\\d+) "
         "righe? scritt[ae] nel file \"(.*/subtotali\\.txt)\"\\.$",
         [](const QRegularExpressionMatch &m, const ulvotest::DemoInstallation &) {
             EXPECT_EQ(Bytes(m.captured(2)).count("\r\n"), Number(m.captured(1)));
         }},
        // The first reading of the closing fails: the KL family stays on its
        // scales, the others are stored, and the last line says which.
        {"day closing in part", "echo fail > ../Rq740/simulator.fault && ./scambo /A CHIUSURA_GIORNATA", 1, "errore",
         "^Attenzione: L'operazione di chiusura è andata a buon fine solo in parte\\. .*bilance KL.*$"},
        {"compaction", "./scambo /A COMPATTA_DB", 0, "info",
         "^Database compattati: \"(.*/ScaleApp\\.mdb)\" da ([\\d.]+) a ([\\d.]+) KiB, \"(.*/Scale\\.mdb)\" da "
         "([\\d.]+) a ([\\d.]+) KiB\\.$",
         [](const QRegularExpressionMatch &m, const ulvotest::DemoInstallation &) {
             EXPECT_EQ(Number(m.captured(3)), KiB(m.captured(1)));
             EXPECT_EQ(Number(m.captured(6)), KiB(m.captured(4)));
             EXPECT_GE(Number(m.captured(2)), Number(m.captured(3)));
         }},
        {"currency to lire", "./scambo /A CAMBIO_VALUTA_DA_EURO_A_LIRE", 0, "info",
         "^La valuta di riferimento è stata portata a Lire$"},
        {"currency already lire", "./scambo /A CAMBIO_VALUTA_DA_EURO_A_LIRE", 30, "errore",
         "^Attenzione: La valuta di riferimento è già Lire$"},
        {"currency back to euro", "./scambo /A CAMBIO_VALUTA_DA_LIRE_A_EURO", 0, "info",
         "^La valuta di riferimento è stata portata a Euro$"},
        {"marker reset outside an installation", "cd .. && ./Ulvo95/scambo /A NUOVA_VER_RQ740", 0, "info",
         "^Nessun file Ulvo95Ins\\.stp nella cartella corrente \".*/demo\": nulla da fare$"},
        {"EAN-128 conversion of no file", "./scambo /A SCANNER_FILE /F nessuno.txt /O convertito.txt", 21, "errore",
         "^Attenzione: Conversione del file EAN-128 \"(.*)/demo/Ulvo95/nessuno\\.txt\" nel file \"\\1/demo/Ulvo95/"
         "convertito\\.txt\" non riuscita: ERRORE 02: File di input non trovato\\.$"},
        {"carcass import of no configuration", "./scambo /A IMPORTA_CARCASSA /C NESSUNA /T KL /F carcasse.txt", 20,
         "errore",
         "^Attenzione: Nessuna configurazione di importazione delle carcasse di nome \"NESSUNA\" e di tipo KL: nulla "
         "è stato importato\\.$"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const auto [status, said] = demo.bash(QStringLiteral("cd demo/Ulvo95 && ") + QString::fromUtf8(step.script));
        EXPECT_EQ(status, step.code) << said.toStdString();
        const auto last = LastLine(said);
        ASSERT_TRUE(last) << said.toStdString();
        EXPECT_EQ(last->first.toStdString(), step.kind) << said.toStdString();
        const QRegularExpression pattern(QString::fromStdString(step.last));
        const QRegularExpressionMatch m = pattern.match(last->second);
        EXPECT_TRUE(m.hasMatch()) << last->second.toStdString();
        if (m.hasMatch() && step.figures)
            step.figures(m, demo);
    }
    // Paragraphs in the log are one break apart, never an empty one.
    const QString log = QString::fromUtf8(Bytes(demo.path(QStringLiteral("Ulvo95/Scambo.log"))));
    EXPECT_TRUE(log.contains(QStringLiteral("solo in parte")));
    EXPECT_FALSE(log.contains(QStringLiteral(" /  / "))) << log.toStdString();
}

} // namespace
