// The batch imports in process on a store of simulated scales: the send
// after "/S SI" and the codes it gives, whatever the import gave.
#include "tests/ulvo95/totals/closingfixture.h"

#include "platform/cp1252.h"
#include "scambo/app/jobcontext.h"
#include "scambo/import/importjobs.h"
#include "scambo/import/importrun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace ulvo;
using namespace ulvo::scambo;
using namespace ulvo::scambo::import;

namespace {

class ImportJobsTest : public test::ClosingFixture
{
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        shared().gPriceFactor = 100;
        // Department 1-4, code 5-10, price 11-18, text 19-28.
        run(QStringLiteral("INSERT INTO TabImportPlu (CodImportPlu, TipoConf, TipoTot, DesFieldPluDb, Start, Len, "
                           "TypeField, TypeTable) VALUES ('FORN', 'KL', 0, 'CodReparto', 1, 4, 'int', 'PLU'), "
                           "('FORN', 'KL', 0, 'CodPlu', 5, 6, 'int', 'PLU'), "
                           "('FORN', 'KL', 0, 'PzUnita', 11, 8, 'crcy', 'PLU'), "
                           "('FORN', 'KL', 0, 'DesPluRTF1', 19, 10, 'rtf', 'PLU'), "
                           "('FORN', 'KL', 0, 'EAN', 0, 0, 'text', 'PLU'), "
                           "('CARC', 'KL', 1, 'Id', 1, 2, 'int', 'PLU'), "
                           "('CARC', 'KL', 1, 'NumCarcassa', 3, 6, 'text', 'PLU')"));
        run(QStringLiteral("UPDATE TabImportPlu SET ValDefault = '123' WHERE DesFieldPluDb = 'EAN'"));
        run(QStringLiteral("UPDATE Reparto SET fCarcassaOnLine = 1 WHERE CodReparto = 8"));
    }

    int Job(int (*job)(JobContext &), const char *name, const QByteArray &content)
    {
        const QString file = m_files.filePath(QStringLiteral("import.txt"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Arguments args;
        args.set('F', file);
        args.set('C', QLatin1String(name));
        args.set('T', QStringLiteral("KL"));
        args.set('S', QStringLiteral("SI"));
        JobContext context{shared(), notifier, args};
        return job(context);
    }

    QTemporaryDir m_files;
};

TEST_F(ImportJobsTest, ProductsAreImportedThenSentAndASendErrorChangesTheCode)
{
    struct Case
    {
        const char *what;
        QByteArray file;
        bool fault;
        int code;
    };
    const Case cases[] = {
        {"clean", "0005000077000012345Arrosto\r\n", false, 0},
        {"a bad line", "0005000078000012345Bollito\r\n0005000000\r\n", false, 22},
        {"the send fails", "0005000079000012345Lesso\r\n", true, 26},
        {"both", "0005000080000012345Brodo\r\n0005000000\r\n", true, 27},
    };
    for (const Case &c : cases) {
        if (c.fault)
            folder.write(QStringLiteral("simulator.fault"), "fail");
        // The compaction after a clean run closes the database.
        if (!db().isOpen())
            db().open(m_folder.app(), m_folder.data());
        EXPECT_EQ(Job(&BatchImportPlu, "FORN", c.file), c.code) << c.what;
        QFile::remove(folder.path(QStringLiteral("simulator.fault")));
    }
    if (!db().isOpen())
        db().open(m_folder.app(), m_folder.data());
    const QStringList scale = folder.dump();
    EXPECT_TRUE(scale.filter(QStringLiteral("|000077|")).size() > 0) << "sent to the scales";
    EXPECT_TRUE(scale.filter(QStringLiteral("|000078|")).size() > 0) << "sent after an import with errors";
}

// A configuration that brings no EAN: the new products hold the EAN the
// product editors give a new one, and reach the scales of each family. The
// SERIE R and T422 products are imported first; the KL import's send sends
// every department's products.
TEST_F(ImportJobsTest, ProductsImportedWithoutAnEanReachTheScales)
{
    for (const auto &[type, line] : {std::pair{"R", "0009000082000012345Bollito"},
                                     std::pair{"T422", "0008000083000012345Lasagne"}}) {
        const QString file = m_files.filePath(QStringLiteral("%1.txt").arg(QLatin1String(type)));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(line) + "\r\n");
        f.close();
        ImportRun r;
        r.config.name = QStringLiteral("SENZA");
        r.config.type = QLatin1String(type);
        r.config.fields = {MakeField("CodReparto", 1, 4, "int"), MakeField("CodPlu", 5, 6, "int"),
                           MakeField("PzUnita", 11, 8, "crcy"), MakeField("DesPluRTF1", 19, 10, "rtf")};
        r.path = file;
        r.max = 1;
        EXPECT_EQ(ImportPlu(db(), r), ExitCode::Success) << type;
    }
    run(QStringLiteral("INSERT INTO TabImportPlu (CodImportPlu, TipoConf, TipoTot, DesFieldPluDb, Start, Len, "
                       "TypeField, TypeTable) VALUES ('SENZA', 'KL', 0, 'CodReparto', 1, 4, 'int', 'PLU'), "
                       "('SENZA', 'KL', 0, 'CodPlu', 5, 6, 'int', 'PLU'), "
                       "('SENZA', 'KL', 0, 'PzUnita', 11, 8, 'crcy', 'PLU'), "
                       "('SENZA', 'KL', 0, 'DesPluRTF1', 19, 10, 'rtf', 'PLU')"));
    EXPECT_EQ(Job(&BatchImportPlu, "SENZA", "0005000081000012345Arrosto\r\n"), 0);
    const QStringList scale = folder.dump();
    for (const char *sent : {"|000081|", "|000082|", "|000083|"}) {
        EXPECT_FALSE(scale.filter(QLatin1String(sent)).isEmpty())
            << sent << ": " << scale.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ImportJobsTest, CarcassesAreSentWhateverTheImportGave)
{
    EXPECT_EQ(Job(&BatchImportCarcass, "CARC", "05000123\r\n00000124\r\n"), 22);
    folder.write(QStringLiteral("simulator.fault"), "fail");
    EXPECT_EQ(Job(&BatchImportCarcass, "CARC", "06000125\r\n"), 24);
    folder.write(QStringLiteral("simulator.fault"), "fail");
    EXPECT_EQ(Job(&BatchImportCarcass, "CARC", "07000126\r\n00000127\r\n"), 25);
    EXPECT_EQ(Job(&BatchImportCarcass, "ALTRA", "07000126\r\n"), 20);
}

// A row stored before the scales' limits were checked (a price wider than
// their six-digit field, a product without description, a slaughter date
// that is no day) is left out of the send alone: the good rows of its
// department reach the scales, the job ends with the send's error code and
// the log names the row left out.
TEST_F(ImportJobsTest, ARowTheScalesCannotTakeIsLeftOutAndTheJobEndsWithTheSendCode)
{
    struct Case
    {
        const char *what;
        int (*job)(JobContext &);
        const char *config;
        const char *plant;  // what an earlier release stored
        QByteArray file;    // the good row imported and sent beside it
        const char *sent;   // on the scales after the job
        const char *kept;   // never on the scales
        int code;
        const char *logged;
    };
    const Case cases[] = {
        {"a price too wide", &BatchImportPlu, "FORN",
         "INSERT INTO Plu (CodSettore, CodReparto, CodPlu, DesPlu, PzUnita, fEdit, EAN) "
         "SELECT CodSettore, 5, 95, 'Caro', 10000, 1, '' FROM Reparto WHERE CodReparto = 5",
         "0005000096000012345Buono\r\n", "|000096|", "|000095|", 26,
         "Prodotto 95 del reparto 5: il prezzo \"1000000\" supera le 6 cifre che la bilancia riceve"},
        {"no description", &BatchImportPlu, "FORN",
         "INSERT INTO Plu (CodSettore, CodReparto, CodPlu, DesPlu, PzUnita, fEdit, EAN) "
         "SELECT CodSettore, 5, 97, NULL, 1, 1, '' FROM Reparto WHERE CodReparto = 5",
         "0005000098000012345Buono\r\n", "|000098|", "|000097|", 26,
         "Prodotto 97 del reparto 5: manca la descrizione"},
        {"no such day", &BatchImportCarcass, "CARC",
         "INSERT INTO CarcassaOnLine (Id, NumCarcassa, PesoLimite, DataMacellazione, APeriodo) "
         "VALUES (4, 'IT0004', 0, '31/02/2026', 1)",
         "05IT0005\r\n", "|IT0005|", "|IT0004|", 24, "Carcassa 4 del reparto 8: la data di macellazione"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!db().isOpen())
            db().open(m_folder.app(), m_folder.data());
        run(QString::fromUtf8(c.plant));
        EXPECT_EQ(Job(c.job, c.config, c.file), c.code);
        const QString dump = folder.dump().join(QLatin1Char('\n'));
        EXPECT_TRUE(dump.contains(QLatin1String(c.sent))) << dump.toStdString();
        EXPECT_FALSE(dump.contains(QLatin1String(c.kept))) << dump.toStdString();
        if (!db().isOpen())
            db().open(m_folder.app(), m_folder.data());
        QSqlQuery q = db().execSql(QStringLiteral("SELECT group_concat(Message, '') FROM ErrorLog WHERE Error <> 0"));
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.value(0).toString().contains(QString::fromUtf8(c.logged))) << q.value(0).toString().toStdString();
    }
}

// The code says what this job's sends gave, never what the log holds: a
// refused send of another program, logged meanwhile, is not this job's.
TEST_F(ImportJobsTest, AnotherProgramsLoggedErrorDoesNotChangeTheCode)
{
    struct Case
    {
        const char *what;
        int (*job)(JobContext &);
        const char *config;
        QByteArray file;
    };
    const Case cases[] = {
        {"products", &BatchImportPlu, "FORN", "0005000081000012345Arrosto\r\n"},
        {"carcasses", &BatchImportCarcass, "CARC", "05000128\r\n"},
    };
    for (const Case &c : cases) {
        if (!db().isOpen())
            db().open(m_folder.app(), m_folder.data());
        run(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command, Message) "
                           "VALUES ('2999-01-01 00:00:00', 1, 'Altro programma', 'Driver in uso')"));
        EXPECT_EQ(Job(c.job, c.config, c.file), 0) << c.what;
    }
}

} // namespace
