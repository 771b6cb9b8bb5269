// The product import as a calling batch file runs it: exit codes, the error
// log, the products stored, and a run killed half way.
#include "tests/support/databasepages.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include "scambo/import/importconfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <sys/stat.h>

namespace {

class ImportProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inst.execData(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Macelleria')"));
        inst.execData(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES (1, 'KL', 0, 1)"));
        inst.execData(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (5, 1, 1)"));
        // Department 1-4, code 5-10, price 11-18, EAN 19-31; made in mixed case.
        const char *rows[][5] = {{"CodReparto", "1", "4", "int", "PLU"}, {"CodPlu", "5", "6", "int", "PLU"},
                                 {"PzUnita", "11", "8", "crcy", "PLU"}, {"EAN", "19", "13", "text", "PLU"}};
        for (const auto &r : rows) {
            inst.execData(QStringLiteral("INSERT INTO TabImportPlu (CodImportPlu, TipoConf, TipoTot, DesFieldPluDb, "
                                         "Start, Len, TypeField, TypeTable) VALUES ('Demo', 'KL', 0, '%1', %2, %3, "
                                         "'%4', '%5')")
                              .arg(QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2]),
                                   QLatin1String(r[3]), QLatin1String(r[4])));
        }
        // Every product its text: a row without position takes its default.
        inst.execData(QStringLiteral("INSERT INTO TabImportPlu (CodImportPlu, TipoConf, TipoTot, DesFieldPluDb, Start, "
                                     "Len, TypeField, TypeTable, ValDefault) VALUES ('Demo', 'KL', 0, 'DesPluRTF1', 0, "
                                     "0, 'rtf', 'PLU', 'Prodotto')"));
    }

    QString File(const QByteArray &content)
    {
        const QString path = QDir(inst.installDir()).filePath(QStringLiteral("Import/prodotti.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    int Scambo(const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(inst.installDir());
        p.start(QStringLiteral(ULVO_BIN_DIR "/scambo"), args);
        EXPECT_TRUE(p.waitForFinished(-1));
        m_err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QStringList Import(const QString &file, const char *name = "DEMO")
    {
        return {QStringLiteral("/C"), QLatin1String(name), QStringLiteral("/T"), QStringLiteral("kl"),
                QStringLiteral("/F"), file, QStringLiteral("/L"), QStringLiteral("SI")};
    }
    // The text of the run's last line before its exit code.
    QString LastLine() const
    {
        const QStringList lines = m_err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        static const QRegularExpression line(QStringLiteral("^scambo \\S+ \\w+: (?:Attenzione: )?(.*)$"));
        return lines.size() < 2 ? QString() : line.match(lines[lines.size() - 2]).captured(1);
    }
    int Products() { return ulvotest::runOn(Data(), QStringLiteral("SELECT COUNT(*) FROM Plu")).toInt(); }
    QString Data() const { return QDir(inst.installDir()).filePath(QStringLiteral("Database/Scale.mdb")); }
    QByteArray ExitFile() const
    {
        QFile f(QDir(inst.installDir()).filePath(QStringLiteral("SetErrorLevelUlvo.bat")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ulvotest::TestInstallation inst;
    QString m_err;
};

TEST_F(ImportProgramTest, AGoodFileIsImportedWithoutASwitchA)
{
    const QString file = File("0005000001000001500000000000123\r\n0005000002000002500000000000124\r\n");
    EXPECT_EQ(Scambo(Import(file)), 0) << m_err.toStdString();
    EXPECT_EQ(Products(), 2);
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=0\r\n"));
    EXPECT_DOUBLE_EQ(ulvotest::runOn(Data(), QStringLiteral("SELECT PzUnita FROM Plu WHERE CodPlu = 2")).toDouble(), 2.5);
}

TEST_F(ImportProgramTest, OneBadLineIsNamedAndTheOthersImported)
{
    const QString file = File("0005000001000001500000000000123\r\n\r\n0005000000000001500000000000123\r\n"
                              "0005000003000001500000000000123\r\n");
    EXPECT_EQ(Scambo(Import(file)), 22);
    EXPECT_EQ(Products(), 2);
    QFile log(file + QStringLiteral(" Errori.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("Errore alla riga 3: Codice Plu non corretto\r\n"
                                        "0005000000000001500000000000123\r\n"));
    EXPECT_TRUE(m_err.contains(QStringLiteral("prodotti.txt, riga 3"))) << m_err.toStdString();
}

TEST_F(ImportProgramTest, ConfigurationAndFileChecks)
{
    // The last line says what was refused, and that nothing was imported.
    struct Case
    {
        const char *what;
        QStringList args;
        int code;
        QString last;  // a pattern
    };
    const QString file = File("0005000001000001500000000000123\r\n");
    const Case cases[] = {
        {"no such configuration", Import(file, "ALTRA"), 20,
         QStringLiteral("^Nessuna configurazione di importazione dei prodotti di nome \"ALTRA\" e di tipo KL: nulla è "
                        "stato importato\\.$")},
        {"no such file", Import(file + QStringLiteral(".no")), 21,
         QStringLiteral("^Il file \"%1\" non si può leggere: .*[^.]: nulla è stato importato\\.$")
             .arg(QRegularExpression::escape(file + QStringLiteral(".no")))},
        {"empty file", Import(File("\r\n\r\n")), 21,
         QStringLiteral("^Il file \"%1\" non ha righe da importare: nulla è stato importato\\.$")
             .arg(QRegularExpression::escape(file))},
        {"star without the promotion filter", Import(QStringLiteral("*")), 21,
         QStringLiteral("^Il file \\* vale solo con il controllo delle promozioni attivo nelle opzioni: nulla è stato "
                        "importato\\.$")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Scambo(c.args), c.code) << c.what;
        EXPECT_EQ(Products(), 0) << c.what;
        EXPECT_TRUE(QRegularExpression(c.last).match(LastLine()).hasMatch()) << c.what << ": " << m_err.toStdString();
    }
}

// A file that cannot be imported (21) speaks of no line: the errors file of
// an earlier import of it goes, and the reason is said once, as the last
// line before the code, rather than the code's own message.
TEST_F(ImportProgramTest, AnUnusableFileRemovesTheEarlierErrorsFileAndIsToldOnce)
{
    struct Case
    {
        const char *what;
        QString file;
        const char *reason;
    };
    const QString missing = QDir(inst.installDir()).filePath(QStringLiteral("Import/manca.txt"));
    const Case cases[] = {
        {"no such file", missing, "manca.txt\" non si può leggere"},
        {"an empty file", File("\r\n\r\n"), "non ha righe da importare"},
    };
    for (const Case &c : cases) {
        const QString errors = c.file + QStringLiteral(" Errori.txt");
        QFile earlier(errors);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("Errore alla riga 9: di un'importazione precedente\r\n");
        earlier.close();
        EXPECT_EQ(Scambo(Import(c.file)), 21) << c.what;
        EXPECT_FALSE(QFile::exists(errors)) << c.what;
        EXPECT_EQ(m_err.count(QString::fromUtf8(c.reason)), 1) << c.what << ": " << m_err.toStdString();
        EXPECT_TRUE(LastLine().contains(QString::fromUtf8(c.reason))) << c.what << ": " << m_err.toStdString();
        EXPECT_TRUE(LastLine().endsWith(QStringLiteral(": nulla è stato importato."))) << c.what << ": " << m_err.toStdString();
    }
}

// The errors file is made anew beside the import file and put at its name:
// a link standing there is replaced, never written through, and a clean
// import removes the link itself; what it leads to stays as it was.
TEST_F(ImportProgramTest, TheErrorsFileIsNeverWrittenThroughALink)
{
    const QString victim = QDir(inst.installDir()).filePath(QStringLiteral("altrove.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("da non toccare\n");
    }
    const QString file = File("0005000000000001500000000000123\r\n");
    const QString errors = file + QStringLiteral(" Errori.txt");
    const auto plantLink = [&] {
        QFile::remove(errors);
        ASSERT_TRUE(QFile::link(victim, errors));
    };
    const auto victimBytes = [&] {
        QFile f(victim);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    plantLink();
    EXPECT_EQ(Scambo(Import(file)), 22) << m_err.toStdString();
    EXPECT_EQ(victimBytes(), QByteArray("da non toccare\n"));
    EXPECT_FALSE(QFileInfo(errors).isSymLink());
    QFile log(errors);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().startsWith("Errore alla riga 1: Codice Plu non corretto\r\n"));
    log.close();

    plantLink();
    File("0005000001000001500000000000123\r\n");
    EXPECT_EQ(Scambo(Import(file)), 0) << m_err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(errors) || QFileInfo(errors).isSymLink());
    EXPECT_EQ(victimBytes(), QByteArray("da non toccare\n"));
    // No file of the run is left beside the import file.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("prodotti.txt")});
}

// A file that may never end is refused at once with 21, naming why: a
// device, a pipe, or a line longer than any import reads.
TEST_F(ImportProgramTest, AFileThatMayNeverEndEndsWith21AtOnce)
{
    const QString fifo = QDir(inst.installDir()).filePath(QStringLiteral("Import/tubo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // One line of 17 MiB, past any record a configuration cuts.
    const QString longLine = File("0005000001" + QByteArray(17 << 20, '9'));
    struct Case
    {
        const char *what;
        QString file;
        const char *says;
    };
    const Case cases[] = {
        {"a device that never ends", QStringLiteral("/dev/zero"), "non è un file ordinario"},
        {"a pipe no program writes", fifo, "non è un file ordinario"},
        {"a line longer than any import reads", longLine, "riga 1: la riga supera i 16777216 caratteri"},
    };
    for (const Case &c : cases) {
        QProcess p;
        p.setWorkingDirectory(inst.installDir());
        p.start(QStringLiteral(ULVO_BIN_DIR "/scambo"), Import(c.file));
        const bool ended = p.waitForFinished(60000);
        if (!ended)
            p.kill();
        ASSERT_TRUE(ended) << c.what;
        EXPECT_EQ(p.exitCode(), 21) << c.what;
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << c.what << ": " << err.toStdString();
        EXPECT_EQ(Products(), 0) << c.what;
    }
}

// The errors file speaks of the last import only: a clean one leaves none
// (and removes an earlier run's), one with errors writes them in the import
// file's own code page, Windows-1252, the line byte for byte.
TEST_F(ImportProgramTest, TheErrorsFileIsTheLastRunsInTheFilesCodePage)
{
    const QString file = File("0005000001000001500000000000123\r\n");
    const QString errors = file + QStringLiteral(" Errori.txt");
    {
        QFile earlier(errors);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("Errore alla riga 9: di un'importazione precedente\r\n");
    }
    EXPECT_EQ(Scambo(Import(file)), 0) << m_err.toStdString();
    EXPECT_FALSE(QFile::exists(errors));

    // The euro sign is byte 0x80 in Windows-1252 and has none in ISO-8859-1.
    const QByteArray bad = "0005000002000001500000000012\x80";
    File(bad + "\r\n");
    EXPECT_EQ(Scambo(Import(file)), 22) << m_err.toStdString();
    QFile log(errors);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "Errore alla riga 1 EAN: il codice EAN \"0000000012\x80\" contiene altro oltre alle cifre\r\n"
                             + bad + "\r\n");
    EXPECT_EQ(Products(), 1);
}

TEST_F(ImportProgramTest, ARunKilledHalfWayLeavesTheProductsAsTheyWere)
{
    QByteArray content;
    for (int code = 1; code <= 200000; ++code)
        content += "0005" + QByteArray::number(code % 999999 + 1).rightJustified(6, '0') + "000001500000000000123\r\n";
    const QString file = File(content);
    QProcess p;
    p.setWorkingDirectory(inst.installDir());
    p.start(QStringLiteral(ULVO_BIN_DIR "/scambo"), Import(file));
    ASSERT_TRUE(p.waitForStarted());
    // Killed once the run has written into its transaction.
    const QString journal = Data() + QStringLiteral("-journal");
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(journal) && t.elapsed() < 30000 && p.state() == QProcess::Running)
        QThread::msleep(5);
    QThread::msleep(200);
    ASSERT_EQ(p.state(), QProcess::Running) << "the run ended before it could be killed";
    p.kill();
    p.waitForFinished();
    EXPECT_EQ(Products(), 0);
}

// A damaged index page the import writes through ends the run with 78, the
// installation's code, in words that name the repair; no product of the file
// is stored, and the repair makes the index again.
// Before: 22 or 30, "database disk image is malformed" line by line.
TEST_F(ImportProgramTest, ADamagedIndexPageEndsTheImportWith78NamingTheRepair)
{
    ulvotest::runOn(Data(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                           "INSERT INTO Plu (CodReparto, CodPlu, PromoDataA) SELECT 5, i, "
                                           "printf('2026-01-01 00:%02d:%02d', i / 60 % 60, i % 60) FROM n"));
    const std::vector<ulvotest::DatabasePage> leaves = ulvotest::LeavesOf(Data(), QStringLiteral("PluPromoEnd"));
    ASSERT_GT(leaves.size(), 2u);
    for (const ulvotest::DatabasePage &leaf : leaves)
        ulvotest::OverwritePage(Data(), leaf.page);
    const QString file = File("0005009001000001500000000000123\r\n0005009002000002500000000000124\r\n");
    EXPECT_EQ(Scambo(Import(file)), 78) << m_err.toStdString();
    EXPECT_EQ(ExitFile(), QByteArray("SET ERRORLEVELULVO=78\r\n"));
    EXPECT_TRUE(m_err.contains(QStringLiteral("\"scambo /A RIPARA_DB\""))) << m_err.toStdString();
    EXPECT_FALSE(m_err.contains(QStringLiteral("malformed"))) << m_err.toStdString();
    EXPECT_EQ(Scambo({QStringLiteral("/A"), QStringLiteral("RIPARA_DB")}), 0) << m_err.toStdString();
    EXPECT_EQ(Products(), 3000);
    EXPECT_EQ(Scambo(Import(file)), 0) << m_err.toStdString();
    EXPECT_EQ(Products(), 3002);
}

} // namespace
