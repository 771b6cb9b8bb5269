// The batch exports as a calling batch file runs them: exit codes, the file
// written or left alone, and the command lines refused.
#include "tests/scambo/export/exportfiles.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <tuple>

namespace {

// Each test gets an installation of its own, fills its database, runs the real scambo program as a
// separate process and looks only at what a batch file could see: the exit code, the error stream,
// the export file and SetErrorLevelUlvo.bat. SetUp stores no totals, so an export finds none until
// a test adds them.
class ExportProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inst.execData(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Macelleria'), (8, 'Banco')"));
        inst.execData(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES "
                                     "(1, 'KL', 0, 1), (4, 'T422', 1, 2)"));
        // Department 5 belongs to the KL network and 8 to the T422 one, so 8/3 is the product that
        // a KL export must leave out.
        inst.execData(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES "
                                     "(5, 1, 1), (8, 4, 1)"));
        // Fiorentina fills the ten characters of the text field exactly, while Salsiccia has nine
        // and shows the padding.
        inst.execData(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, DesPlu) VALUES "
                                     "(5, 1, 0, 'Fiorentina'), (5, 2, 0, 'Salsiccia'), (8, 3, 0, 'Arrosto')"));
        // Department 1-4, code 5-10, text 11-20, value 21-28 (two decimals), record 29-31.
        const char *rows[][5] = {{"CodReparto", "1", "4", "int", ""}, {"CodPlu", "5", "6", "int", ""},
                                 {"DesPlu", "11", "10", "text", ""},  {"SalesValue", "21", "8", "float", ""},
                                 {"", "29", "3", "nrec", ""}};
        for (const auto &r : rows) {
            // A configuration is a set of rows, one for each field, that share name, type and
            // TipoTot, which is 0 for product totals and 1 for carcasses. The five texts go in
            // with a single arg call, so a value is never searched for further place markers.
            inst.execData(QStringLiteral("INSERT INTO TabExportPlu (CodExportPlu, TipoConf, TipoTot, DesFieldPluDb, "
                                         "Start, Len, TypeField, ValDefault, Fr_Data, fr_decim, Fr_CifreDec, Fr_NoRep) "
                                         "VALUES ('DEMO', 'KL', 0, '%1', %2, %3, '%4', '%5', 'dd/mm/yyyy', ',', 2, '')")
                              .arg(QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2]),
                                   QLatin1String(r[3]), QLatin1String(r[4])));
        }
    }

    // Stores one closing of the day: 18,90 and 9,50 for the two KL products and 16,80 for the T422
    // one. Called for several days, it gives each its own rows, told apart by the stamp alone.
    void Totals(const QDate &day)
    {
        const QString stamp = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 18:30:05");
        inst.execData(QStringLiteral("INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, BCodCustomer, SalesValue) VALUES "
                                     "('%1', 5, 1, 0, 1890), ('%1', 5, 2, 0, 950), ('%1', 8, 3, 0, 1680)")
                          .arg(stamp));
    }

    // Runs the program to its end and returns its exit code, or -1 if it crashed, a value that no
    // test expects. The error stream is kept in m_err, which each run overwrites, so it must be
    // read before the next call.
    int Scambo(const QStringList &args)
    {
        QProcess p;
        // The program starts in the installation folder, where ExitFile looks for the batch file
        // afterwards.
        p.setWorkingDirectory(inst.installDir());
        p.start(QStringLiteral(ULVO_BIN_DIR "/scambo"), args);
        // With -1 the wait has no time limit; a program that could not be started makes it return
        // false and fails the test here.
        EXPECT_TRUE(p.waitForFinished(-1));
        m_err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Builds the command line shared by the tests, which append further switches with <<. The
    // command stands at index 1, where the refusal test picks it up for the expected messages. The
    // family is given in small letters, though the program's own texts write KL.
    QStringList Export(const QString &file, const char *name = "DEMO", const char *command = "ESPORTA_TOTALI")
    {
        return {QStringLiteral("/A"), QLatin1String(command), QStringLiteral("/T"), QStringLiteral("kl"),
                QStringLiteral("/C"), QLatin1String(name), QStringLiteral("/F"), file, QStringLiteral("/L"),
                QStringLiteral("SI")};
    }
    QString File(const char *name) const { return QDir(inst.installDir()).filePath(QLatin1String(name)); }
    static QByteArray Read(const QString &path) { return exporttest::Read(path); }
    static void Write(const QString &path, const QByteArray &bytes) { exporttest::Write(path, bytes); }
    // Gives "<missing>" when the program wrote no such file, so a comparison fails with a readable
    // text.
    QByteArray ExitFile() const { return Read(File("SetErrorLevelUlvo.bat")); }

    ulvotest::TestInstallation inst;
    QString m_err;
};

TEST_F(ExportProgramTest, TodaysProductTotalsOfTheFamily)
{
    Totals(QDate::currentDate());
    // Yesterday's totals are there to be left out: without /S and /E the export takes today alone,
    // otherwise four records would come out.
    Totals(QDate::currentDate().addDays(-1));
    const QString file = File("totali.txt");
    ASSERT_EQ(Scambo(Export(file)), 0) << m_err.toStdString();
    // The first record reads 0005, 000001, Fiorentina, 00018,90 and 001; in the second a blank
    // fills the text to ten characters. Arrosto, of the T422 scales, is missing.
    EXPECT_EQ(Read(file), QByteArray("0005000001Fiorentina00018,90001\r\n"
                                     "0005000002Salsiccia 00009,50002\r\n"));
    // The batch file must carry the same code that the process returned.
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=0\r\n"));
}

TEST_F(ExportProgramTest, ADayGivenWithSAndE)
{
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // Only yesterday has totals, so a run that ignored the two switches would find nothing and end
    // with 12.
    Totals(yesterday);
    const QString file = File("totali.txt");
    const QString day = yesterday.toString(QStringLiteral("dd/MM/yyyy"));
    // The first and the last day are the same, and both belong to the range.
    ASSERT_EQ(Scambo(Export(file) << QStringLiteral("/S") << day << QStringLiteral("/E") << day), 0) << m_err.toStdString();
    EXPECT_EQ(Read(file).count("\r\n"), 2);
}

TEST_F(ExportProgramTest, NoTotalsGive12AndLeaveTheEarlierFile)
{
    const QString file = File("totali.txt");
    // The old content shows that a run without totals neither empties nor removes the file.
    Write(file, "VECCHIO\r\n");
    EXPECT_EQ(Scambo(Export(file)), 12) << m_err.toStdString();
    EXPECT_EQ(Read(file), QByteArray("VECCHIO\r\n"));
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=12\r\n"));
}

TEST_F(ExportProgramTest, RefusalsBeforeTheExport)
{
    // There are totals to export, so the codes below come from the arguments and not from an empty
    // day, which would give 12.
    Totals(QDate::currentDate());
    // The folder manca is never created, and the program must not create it either: the run ends
    // with 11.
    EXPECT_EQ(Scambo(Export(File("manca/totali.txt"))), 11) << m_err.toStdString();
    EXPECT_EQ(Scambo(Export(File("totali.txt"), "ALTRA")), 10) << m_err.toStdString();
    // Neither the missing folder nor the unknown configuration may leave a file behind.
    EXPECT_FALSE(QFile::exists(File("totali.txt")));
    // The carcass configuration of that name does not exist.
    EXPECT_EQ(Scambo(Export(File("totali.txt"), "DEMO", "ESPORTA_CARCASSA")), 10) << m_err.toStdString();
    // "/V SI" asks a question of the window: with batch switches it is left aside, and said so.
    EXPECT_NE(Scambo(Export(File("totali.txt"), "DEMO", "SUBTOTALI_PLU") << QStringLiteral("/V") << QStringLiteral("SI")),
              64);
    // The message must name the command and repeat the switch with its value, so that whoever
    // wrote the batch file can find it.
    EXPECT_TRUE(m_err.contains(QStringLiteral("Opzioni non previste dal comando SUBTOTALI_PLU, ignorate: /V SI")))
        << m_err.toStdString();
}

// An export refused before it begins ends naming the configuration or the
// file it could not use and what to do, never only the code's text.
TEST_F(ExportProgramTest, ARefusalNamesWhatItCouldNotUse)
{
    // With totals in store, no case below can end with 12 in place of its own code.
    Totals(QDate::currentDate());
    // A folder where the file should be: no export writes over it.
    const QString folder = File("totali");
    // The folder must exist before the run, since the last case passes its path as the export
    // file.
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        const char *what;
        QStringList args;
        int code;
        // The text expected after the program's prefix, on the line before the exit code.
        QString last;
    } cases[] = {
        {"no configuration of that name", Export(File("totali.txt"), "ALTRA"), 10,
         QStringLiteral("Nessuna configurazione di esportazione dei totali dei prodotti di nome \"ALTRA\" e di tipo KL: "
                        "nulla è stato esportato. Le configurazioni si creano e si modificano nella finestra che si apre "
                        "con /A ESPORTA_TOTALI senza altre opzioni.")},
        {"no carcass configuration", Export(File("totali.txt"), "DEMO", "ESPORTA_CARCASSA"), 10,
         QStringLiteral("Nessuna configurazione di esportazione dei totali delle carcasse di nome \"DEMO\" e di tipo KL: "
                        "nulla è stato esportato. Le configurazioni si creano e si modificano nella finestra che si apre "
                        "con /A ESPORTA_CARCASSA senza altre opzioni.")},
        {"a folder that does not exist", Export(File("manca/totali.txt")), 11,
         QStringLiteral("La cartella \"%1\" del file di esportazione non esiste: nulla è stato esportato. Indicare con "
                        "/F un file in una cartella che esiste e ripetere l'esportazione.")
             .arg(File("manca"))},
        {"a folder in place of the file", Export(folder), 11,
         QStringLiteral("Il file \"%1\" non si può scrivere: nulla è stato esportato. Indicare con /F un file che si "
                        "può scrivere, in una cartella in cui si possono creare file, e ripetere l'esportazione.")
             .arg(folder)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Scambo(c.args), c.code) << m_err.toStdString();
        // Empty parts are dropped, so the line end that closes the stream does not count as a last
        // line.
        const QStringList lines = m_err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // An ASSERT and not an EXPECT, because the checks below index the last two lines and would
        // reach outside a shorter list.
        ASSERT_GE(lines.size(), 2) << m_err.toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("scambo %1 info: Codice di uscita %2").arg(c.args[1]).arg(c.code));
        // Both texts go in with one arg call, so a percent sign in a path or message is not taken
        // for a place marker.
        EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("scambo %1 errore: Attenzione: %2").arg(c.args[1], c.last));
    }
    EXPECT_FALSE(QFile::exists(File("totali.txt")));
    // The folder must still be there and empty: the export may not put a file inside it instead.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(ExportProgramTest, AValueThatDoesNotFitGives13)
{
    // 18,90 takes five characters and no longer fits, while 9,50 would; the first product alone is
    // enough to stop the whole export.
    inst.execData(QStringLiteral("UPDATE TabExportPlu SET Len = 4 WHERE DesFieldPluDb = 'SalesValue'"));
    Totals(QDate::currentDate());
    const QString file = File("totali.txt");
    Write(file, "VECCHIO\r\n");
    // 13 is the code of a failed product export; the carcass export has 14 for the same kind of
    // error.
    EXPECT_EQ(Scambo(Export(file) << QStringLiteral("/P") << QStringLiteral("SI")), 13);
    EXPECT_EQ(Read(file), QByteArray("VECCHIO\r\n"));
    // The user must learn from the error stream which field was too narrow.
    EXPECT_TRUE(m_err.contains(QStringLiteral("SalesValue"))) << m_err.toStdString();
}

// The line before the exit code of an export that wrote nothing says what it
// looked for or what stopped it, in which closings, with which
// configuration, that the file was left alone, and what to do; never only
// the code's text.
TEST_F(ExportProgramTest, AnExportThatWritesNothingSaysWhyAndWhatToDo)
{
    // A carcass configuration of the same name: number 1-6, value 7-10 (two decimals).
    for (const auto &[column, start, len, type] : {std::tuple{"CarcassNumber", 1, 6, "text"}, std::tuple{"TotalValue", 7, 4, "float"}}) {
        // It shares the name DEMO and the type KL with the product configuration; only TipoTot 1
        // keeps them apart. The calls to arg are chained because texts and numbers are mixed, each
        // filling the lowest marker left.
        inst.execData(QStringLiteral("INSERT INTO TabExportPlu (CodExportPlu, TipoConf, TipoTot, DesFieldPluDb, Start, "
                                     "Len, TypeField, ValDefault, Fr_Data, fr_decim, Fr_CifreDec, Fr_NoRep) VALUES "
                                     "('DEMO', 'KL', 1, '%1', %2, %3, '%4', '', 'dd/mm/yyyy', ',', 2, '')")
                          .arg(QLatin1String(column))
                          .arg(start)
                          .arg(len)
                          .arg(QLatin1String(type)));
    }
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Without /S and /E the range is the whole of today, and the messages print it to the second;
    // both markers take the same date.
    const QString range = QStringLiteral("dal %1 00:00:00 al %1 23:59:59").arg(today);
    const QString file = File("totali.txt");
    // Written once for all the cases: none may touch it, so each finds it as the one before left
    // it.
    Write(file, "VECCHIO\r\n");
    struct Case
    {
        const char *command;
        // A statement in which %1 stands for today's date in ISO form; an empty text stores
        // nothing.
        const char *rows;  // the totals stored before the export
        int code;
        QString last;
    };
    // The order matters, because rows stored for one case stay in the database for the next. Both
    // commands first run with no totals and give 12; only then are the product and the carcass
    // total added, which give 13 and 14.
    const Case cases[] = {
        {"ESPORTA_TOTALI", "", 12,
         QStringLiteral("Nessun totale dei prodotti da esportare: le chiusure %1 non ne hanno per la configurazione DEMO di "
                        "tipo KL, e nulla è stato scritto nel file \"%2\". I totali di oggi ci sono dopo la chiusura "
                        "giornata; quelli di altri giorni si esportano indicandone il primo e l'ultimo con /S e /E.")
             .arg(range, file)},
        {"ESPORTA_CARCASSA", "", 12,
         QStringLiteral("Nessun totale delle carcasse da esportare: le chiusure di oggi, %1, non ne hanno per la "
                        "configurazione DEMO di tipo KL, e nulla è stato scritto nel file \"%2\". I totali delle carcasse "
                        "di oggi ci sono dopo la chiusura giornata.")
             .arg(range, file)},
        {"ESPORTA_TOTALI", "INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, BCodCustomer, SalesValue) VALUES "
                           "('%1 18:30:05', 5, 1, 0, 1890)",
         13,
         QStringLiteral("Esportazione dei totali dei prodotti delle chiusure %1, configurazione DEMO di tipo KL, non "
                        "riuscita: riga 1 dei totali, campo \"SalesValue\" in posizione 21: il valore 18,90 non sta in 4 "
                        "caratteri. Nulla è stato scritto nel file \"%2\". Correggere quanto indicato e ripetere "
                        "l'esportazione: il tracciato della configurazione si modifica nella finestra che si apre con "
                        "/A ESPORTA_TOTALI senza altre opzioni.")
             .arg(range, file)},
        {"ESPORTA_CARCASSA", "INSERT INTO Total_Carcassa (IdData, CarcassNumber, TotalValue, CodGroupScale) VALUES "
                             "('%1 18:30:05', 'IT123', 12345, 0)",
         14,
         QStringLiteral("Esportazione dei totali delle carcasse delle chiusure %1, configurazione DEMO di tipo KL, non "
                        "riuscita: riga 1 dei totali, campo \"TotalValue\" in posizione 7: il valore 123,45 non sta in 4 "
                        "caratteri. Nulla è stato scritto nel file \"%2\". Correggere quanto indicato e ripetere "
                        "l'esportazione: il tracciato della configurazione si modifica nella finestra che si apre con "
                        "/A ESPORTA_CARCASSA senza altre opzioni.")
             .arg(range, file)},
    };
    // This narrows the product field only, as the carcass layout has no SalesValue; its TotalValue
    // was already created with four characters, too few for 123,45. The two runs without totals
    // still end with 12, as there is no value to fit.
    inst.execData(QStringLiteral("UPDATE TabExportPlu SET Len = 4 WHERE DesFieldPluDb = 'SalesValue'"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // True unless the text is empty, so the first two cases send no statement to the database.
        if (*c.rows)
            inst.execData(QString::fromUtf8(c.rows).arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        EXPECT_EQ(Scambo(Export(file, "DEMO", c.command)), c.code) << m_err.toStdString();
        const QStringList lines = m_err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2) << m_err.toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("scambo %1 info: Codice di uscita %2").arg(QLatin1String(c.command)).arg(c.code));
        // The line must match whole, with range, configuration, cause and file path, so a changed
        // word in the program's text fails here.
        EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("scambo %1 errore: Attenzione: %2").arg(QLatin1String(c.command), c.last));
        // Checked after every run, so a failure is reported under the command that touched the
        // file.
        EXPECT_EQ(Read(file), QByteArray("VECCHIO\r\n"));
    }
}

} // namespace
