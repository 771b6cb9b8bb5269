// The maintenance jobs in process: the currency switch, the clearing of
// totals while a closing is owed, and the compaction and check of a
// database file.
#include "tests/scambo/batchdayclosefixture.h"
#include "tests/scambo/queryregistration.h"
#include "tests/support/databasepages.h"
#include "tests/ulvo95/shell/testinstallation.h"
#include "tests/ulvo95/totals/closingfixture.h"

#include "database/dbcreate.h"
#include "database/schemacheck.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/installationlock.h"
#include "scambo/maintenance/clearchangequeries.h"
#include "scambo/maintenance/compaction.h"
#include "scambo/maintenance/currencyswitch.h"
#include "scambo/maintenance/maintenancejobs.h"
#include "scambo/maintenance/repair.h"
#include "scambo/maintenance/tableclear.h"
#include "ulvo95/core/sharedstate.h"
#include "dbaccess/sqlitestatement.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/totalsstore.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace ulvo;
using namespace ulvo::totals;
using namespace ulvo::scambo;
using namespace ulvo::scambo::maintenance;

namespace {

using namespace scambotest;

// ---- Currency switch ---------------------------------------------------------

class CurrencySwitchTest : public test::SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        Notifier::install(&notifier);
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Macelleria')"));
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        SharedDbTest::TearDown();
    }
    // A store in lire at 1936,27 lire per euro.
    void InLire()
    {
        run(QStringLiteral("UPDATE Opzioni SET ValutaRif = 0, ValEuro = 1936.27, PriceFormat = '###,###,##0', "
                           "PriceFormat_Sec = '###,###,##0.00'"));
        UlvoConstant::LoadOpzioni(shared().gDatabase);
    }
    int Switch(CurrencyCode to)
    {
        const Arguments none;
        JobContext context{shared(), notifier, none};
        const int code = SwitchCurrency(context, to);
        lastLine = context.lastLine;
        return code;
    }
    static QVariantList Row(const QString &sql)
    {
        QSqlQuery q = db().execSql(sql);
        QVariantList row;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
        }
        return row;
    }

    ulvotest::RecordingNotifier notifier;
    QString lastLine;  // what the job said it did
};

TEST_F(CurrencySwitchTest, ToEuroConvertsPricesToCentsAndTotalsToCentUnitsInOneGo)
{
    InLire();
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, PzUnita, CostoIniziale, PcMargine, PzPrimoPromo, "
                       "PzSecondoPromo, Quantita) VALUES (5, 1, 3000, 1936.27, 25, 0, 968135, 3)"));
    run(QStringLiteral("INSERT INTO Total_Macchina (IdData, IdScale, SalesValue, CounterValue, PrePackValue, "
                       "TotalWeight) VALUES ('2026-03-05 20:00:00', 1, 1936270, 3000, 0, 12345)"));
    run(QStringLiteral("INSERT INTO Total_Grand (IdData, SalesValue, Tax9, SalesValue9, ReceiptCount) "
                       "VALUES ('2026-03-05 20:00:00', 3872540, 1000, 500, 7)"));
    run(QStringLiteral("INSERT INTO Total_Hand (IdData, WghdSaleVL, WghdSaleWI, NNoWghdReturnVL) "
                       "VALUES ('2026-03-05 20:00:00', 1936270, 2500, 1)"));
    // What a partial clearing left on a scale, in the units of the totals it
    // stands for.
    run(QStringLiteral("INSERT INTO Total_Plu_Residuo (IdData, CodReparto, CodPlu, SalesValue, NormalWI) "
                       "VALUES ('2026-03-05 20:00:00', 5, 1, 1936270, 2500)"));

    EXPECT_EQ(Switch(CurrencyCode::Euro), ExitCode::Success);

    // 3000 / 1936,27 = 1,5494 euro; 968135 lire = 500 euro; 1936270 lire = 100000 cents.
    EXPECT_EQ(Row(QStringLiteral("SELECT PzUnita, CostoIniziale, PcMargine, PzPrimoPromo, PzSecondoPromo, Quantita "
                                 "FROM Plu")),
              (QVariantList{1.55, 1.0, 25.0, 0.0, 500.0, 3}));
    EXPECT_EQ(Row(QStringLiteral("SELECT SalesValue, CounterValue, TotalWeight FROM Total_Macchina")),
              (QVariantList{100000.0, 155.0, 12345.0}));
    // 1000 lire = 51,646 cents, 500 lire = 25,823 cents.
    EXPECT_EQ(Row(QStringLiteral("SELECT SalesValue, Tax9, SalesValue9, ReceiptCount FROM Total_Grand")),
              (QVariantList{200000.0, 52.0, 26.0, 7.0}));
    EXPECT_EQ(Row(QStringLiteral("SELECT WghdSaleVL, WghdSaleWI, NNoWghdReturnVL FROM Total_Hand")),
              (QVariantList{100000.0, 2500.0, 0.0}));
    EXPECT_EQ(Row(QStringLiteral("SELECT SalesValue, NormalWI FROM Total_Plu_Residuo")),
              (QVariantList{100000.0, 2500.0}));
    EXPECT_EQ(Row(QStringLiteral("SELECT ValutaRif, ValEuro, PriceFormat, PriceFormat_Sec FROM Opzioni")),
              (QVariantList{1, 1936.27, QStringLiteral("###,###,##0.00"), QStringLiteral("###,###,##0")}));
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_EQ(lastLine, QStringLiteral("La valuta di riferimento è stata portata a Euro"));
}

TEST_F(CurrencySwitchTest, BackToLireGivesWholeLire)
{
    run(QStringLiteral("UPDATE Opzioni SET ValutaRif = 1, ValEuro = 1936.27, PriceFormat = '###,###,##0.00', "
                       "PriceFormat_Sec = '###,###,##0'"));
    UlvoConstant::LoadOpzioni(shared().gDatabase);
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, PzUnita) VALUES (5, 1, 1.55)"));
    run(QStringLiteral("INSERT INTO Total_Reparto (IdData, CodDepartment, SalesValue, TransactionCount) "
                       "VALUES ('2026-03-05 20:00:00', 5, 100000, 4)"));

    EXPECT_EQ(Switch(CurrencyCode::Lire), ExitCode::Success);

    // 1,55 × 1936,27 = 3001,2185; 100000 cents = 1000 euro = 1936270 lire.
    EXPECT_EQ(Row(QStringLiteral("SELECT PzUnita FROM Plu")), (QVariantList{3001.0}));
    EXPECT_EQ(Row(QStringLiteral("SELECT SalesValue, TransactionCount FROM Total_Reparto")),
              (QVariantList{1936270.0, 4.0}));
    EXPECT_EQ(Row(QStringLiteral("SELECT ValutaRif, PriceFormat, PriceFormat_Sec FROM Opzioni")),
              (QVariantList{0, QStringLiteral("###,###,##0"), QStringLiteral("###,###,##0.00")}));
}

TEST_F(CurrencySwitchTest, TheCurrencyInForceIsRefusedAndNothingConverted)
{
    InLire();
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, PzUnita) VALUES (5, 1, 3000)"));
    EXPECT_EQ(Switch(CurrencyCode::Lire), ExitCode::JobFailed);
    EXPECT_EQ(Row(QStringLiteral("SELECT PzUnita FROM Plu")), (QVariantList{3000.0}));
    EXPECT_EQ(Row(QStringLiteral("SELECT ValutaRif, PriceFormat FROM Opzioni")),
              (QVariantList{0, QStringLiteral("###,###,##0")}));
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].text, QStringLiteral("La valuta di riferimento è già Lire"));
    EXPECT_EQ(notifier.seen[0].kind, Notifier::Kind::Critical);
}

TEST_F(CurrencySwitchTest, AConversionThatFailsLeavesTheOptionsAndEveryAmountAsTheyWere)
{
    InLire();
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, PzUnita) VALUES (5, 1, 3000)"));
    run(QStringLiteral("INSERT INTO Total_Plu (IdData, SalesValue) VALUES ('2026-03-05 20:00:00', 3000)"));
    // The last table of the list cannot be converted.
    run(QStringLiteral("DROP TABLE dati.Total_Hand"));
    EXPECT_THROW(Switch(CurrencyCode::Euro), DbError);
    EXPECT_EQ(Row(QStringLiteral("SELECT PzUnita FROM Plu")), (QVariantList{3000.0}));
    EXPECT_EQ(Row(QStringLiteral("SELECT SalesValue FROM Total_Plu")), (QVariantList{3000.0}));
    EXPECT_EQ(Row(QStringLiteral("SELECT ValutaRif FROM Opzioni")), (QVariantList{0}));
}

// ---- What the closings still owe the scales ----------------------------------

// A KL closing whose clearing did not reach scale 2: nobody is there to say
// whether it sold since, and what its machine totals prove is kept apart as
// the remainder that the next closing takes off the scale.
class OwedClosingTest : public BatchDayCloseTest
{
protected:
    void SetUp() override
    {
        scambotest::registerOnce<&registerClearChangeQueries>();
        BatchDayCloseTest::SetUp();
        run(QStringLiteral("UPDATE Opzioni SET ValutaRif = 0, ValEuro = 1936.27, PriceFormat = '###,###,##0', "
                           "PriceFormat_Sec = '###,###,##0.00'"));
        UlvoConstant::LoadOpzioni(db());
        BookSales(5);
        StepNotifier steps;
        steps.onMessage = [this](const QString &text) {
            if (text == QLatin1String("AZZERA TOTALI"))
                folder.write(QStringLiteral("simulator.fault"), "absent 2");
        };
        Close(steps);
        ASSERT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::KL});
        ASSERT_GT(Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Residuo WHERE IdScale = 2")), 0);
        ASSERT_GT(OpenValue("KL"), 0.0) << "scale 2 keeps its sales";
        m_owed = pendingClearing(db(), rq740ol::ScaleFamily::KL)->stamp;
        notifier.seen.clear();
    }
    // The figures of the stored totals, the remainder and the prices, row by row.
    static QString Amounts()
    {
        QStringList amounts;
        for (const char *table : {"Total_Grand", "Total_Plu", "Total_Reparto", "Total_Macchina", "Total_Grand_Residuo",
                                  "Total_Plu_Residuo", "Total_Reparto_Residuo"}) {
            QSqlQuery q = db().execSql(
                QStringLiteral("SELECT IdData, SalesValue FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (q.next())
                amounts << QStringLiteral("%1 %2 %3").arg(QLatin1String(table), q.value(0).toString(), q.value(1).toString());
        }
        return amounts.join(QLatin1Char('\n'));
    }
    // What the message says of the owed closing.
    QString OwedLine() const
    {
        return QStringLiteral("Chiusura giornaliera bilance KL: chiusura del %1, macchine non ancora azzerate (una "
                              "parte delle vendite è rimasta sulle macchine che l'azzeramento non ha raggiunto)")
            .arg(m_owed);
    }
    // The next closing settles the owed one: booked = stored once + still on the scales.
    void SettledAfterMoreSales()
    {
        BookSales(3);
        BookReturns(1);
        EXPECT_EQ(Close(), ExitCode::Success);
        EXPECT_EQ(OpenValue("KL"), 0.0);
        EXPECT_EQ(Unbalanced(test::kKl), QStringList());
        EXPECT_TRUE(PendingFamilies(db()).empty());
    }

    QString m_owed;
};

// The scales keep the remainder in the units they counted it in: the switch
// is refused, naming the closing, and converts nothing, so that the next
// closing takes off the scales exactly what they hold.
TEST_F(OwedClosingTest, TheCurrencySwitchIsRefusedWhileAClosingIsOwedAndConvertsNothing)
{
    const QString before = Amounts();
    ASSERT_FALSE(before.isEmpty());
    const Arguments none;
    JobContext context{shared(), notifier, none};
    EXPECT_EQ(SwitchCurrency(context, CurrencyCode::Euro), ExitCode::JobFailed);
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].kind, Notifier::Kind::Critical);
    EXPECT_EQ(notifier.seen[0].text,
              QStringLiteral("La valuta di riferimento non è stata cambiata: le bilance conservano ancora, nella "
                             "valuta attuale, vendite di chiusure il cui azzeramento è dovuto, e la chiusura giornata "
                             "che lo ripeterà toglie quanto quelle chiusure hanno memorizzato in questa valuta.\n%1\n"
                             "Eseguire prima la chiusura giornata, poi ripetere il cambio di valuta.")
                  .arg(OwedLine()));
    EXPECT_EQ(Amounts(), before) << "converted";
    EXPECT_EQ(Sum(QStringLiteral("SELECT ValutaRif FROM Opzioni")), 0.0);
    SettledAfterMoreSales();
}

// Deleting by date the totals of an owed closing would have its retry store
// them again: the whole run is refused, naming the closing. Other days, and
// the same day once the closing is settled, can be cleared.
TEST_F(OwedClosingTest, TotalsOfAnOwedClosingAreNotDeletedUntilItIsSettled)
{
    const QDate day = UlvoConstant::ReadLogDate(m_owed)->date();
    const QString before = Amounts();
    const int tares = int(Sum(QStringLiteral("SELECT COUNT(*) FROM Tara")));
    run(QStringLiteral("INSERT INTO Tara (CodTara, ValoreTara) VALUES (7, 15)"));
    try {
        RunClear(db(), {ClearStep{ClearTares, {}, {}, {}}, ClearStep{ClearTotals, {}, day.addDays(-1), day}});
        ADD_FAILURE() << "the totals of an owed closing were deleted";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("i totali dal %1 al %2 comprendono chiusure il cui azzeramento è ancora dovuto alle "
                                 "bilance. La chiusura giornata che lo ripeterà toglie quanto quelle chiusure hanno "
                                 "memorizzato da ciò che le bilance conservano: cancellati quei totali, memorizzerebbe "
                                 "una seconda volta le stesse vendite.\n%3\nEseguire prima la chiusura giornata, poi "
                                 "ripetere la cancellazione.")
                      .arg(day.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")),
                           day.toString(QStringLiteral("dd/MM/yyyy")), OwedLine()));
    }
    EXPECT_EQ(Amounts(), before) << "deleted";
    EXPECT_EQ(Sum(QStringLiteral("SELECT COUNT(*) FROM Tara")), tares + 1.0) << "the rest of the run went on";

    const std::vector<ClearOutcome> otherDays =
        RunClear(db(), {ClearStep{ClearTotals, {}, QDate(2000, 1, 1), day.addDays(-1)}});
    ASSERT_EQ(otherDays.size(), 1u);
    EXPECT_EQ(Amounts(), before);

    SettledAfterMoreSales();
    const std::vector<ClearOutcome> settled = RunClear(db(), {ClearStep{ClearTotals, {}, day, day}});
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_GT(settled[0].deleted, 0);
}

// ---- Compaction and check of a file -------------------------------------------

QByteArray Hash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}


// Overwrites a database file with bytes that are no database.
void Spoil(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(8192, 'z'));
}

// The permission bits of a file.
mode_t ModeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

class CompactionTest : public ::testing::Test
{
protected:
    test::DbFolder files;
};

TEST_F(CompactionTest, GivesBackFreedSpaceKeepsEveryRowAndTheSchemaVersion)
{
    const QString data = files.data();
    ulvotest::runOn(data, QStringLiteral("CREATE TABLE Ingombro (x BLOB)"));
    ulvotest::runOn(data, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                "INSERT INTO Ingombro SELECT randomblob(8192) FROM n"));
    ulvotest::runOn(data, QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (7, 'Salumi')"));
    ulvotest::runOn(data, QStringLiteral("DELETE FROM Ingombro"));
    const qint64 before = QFileInfo(data).size();
    const int version = ulvotest::runOn(data, QStringLiteral("PRAGMA user_version")).toInt();
    // A copy left by a compaction that was stopped.
    QFile leftover(CompactionCopy(data));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("mezza copia");
    leftover.close();

    CompactDb(data);

    EXPECT_LT(QFileInfo(data).size(), before - 1000000);
    EXPECT_FALSE(QFileInfo::exists(CompactionCopy(data)));
    EXPECT_EQ(CompactionCopy(data), data + QStringLiteral("Cp.mdb"));
    EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("SELECT DesReparto FROM Reparto WHERE CodReparto = 7")).toString(),
              QStringLiteral("Salumi"));
    EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("PRAGMA user_version")).toInt(), version);
    EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// The compacted file holds the PINs and hashes of the one it replaces: it is
// its owner's alone, whatever that one allowed.
TEST_F(CompactionTest, TheCompactedFileIsTheOwnersAlone)
{
    for (const QString &path : {files.app(), files.data()}) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const mode_t previous = ::umask(0);
        CompactDb(path);
        ::umask(previous);
        EXPECT_EQ(ModeOf(path), 0600u) << path.toStdString();
    }
}

TEST_F(CompactionTest, AFileThatIsNoDatabaseIsNamedAndLeftAlone)
{
    const QString app = files.app();
    Spoil(app);
    const QByteArray hash = Hash(app);
    try {
        CheckDb(app);
        FAIL() << "accepted";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Il database \"%1\" è danneggiato").arg(app)))
            << e.message().toStdString();
    }
    EXPECT_THROW(CompactDb(app), Error);
    EXPECT_EQ(Hash(app), hash);
    EXPECT_FALSE(QFileInfo::exists(CompactionCopy(app)));
}

TEST_F(CompactionTest, ARowPointingAtNothingIsDamage)
{
    CheckDb(files.data());
    CheckDb(files.app());
    ulvotest::runOn(files.data(), QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu) VALUES (99, 1)"));
    try {
        CheckDb(files.data());
        FAIL() << "accepted";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Plu (riga 1) -> Reparto"))) << e.message().toStdString();
    }
}

// The jobs on the shared state's files, with the installation folder for the lock.
class CompactionJobTest : public test::SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        SharedState &s = shared();
        saved = {s.gUlvo95D, s.gDBApp, s.gDBDati};
        s.gUlvo95D = install.path();
        s.gDBApp = m_folder.app();
        s.gDBDati = m_folder.data();
    }
    void TearDown() override
    {
        SharedState &s = shared();
        s.gUlvo95D = saved[0];
        s.gDBApp = saved[1];
        s.gDBDati = saved[2];
        SharedDbTest::TearDown();
    }
    template <typename Job>
    void RunJob(Job job)
    {
        const Arguments none;
        JobContext context{shared(), notifier, none};
        job(context);
    }

    QTemporaryDir install;
    QStringList saved;
    ulvotest::RecordingNotifier notifier;
};

// A file of no bytes (a copy cut short, a restore gone wrong) or one of
// which no page reads as a page of a database is named for what it is and
// replaced by a database as delivered, the file kept aside as it was; never
// a list of tables "lost" that it never held. Either database, the data
// file with what a shop must look at again.
TEST_F(CompactionJobTest, AnEmptyOrForeignFileIsNamedAsSuchAndReplacedByADeliveredOne)
{
    struct Case
    {
        const char *what;
        bool data;         // the data file, else the application file
        QByteArray bytes;  // what the file holds
        const char *said;  // how the repair names it
    };
    const Case cases[] = {
        {"empty data", true, QByteArray(), "Il database \"%1\" era vuoto (0 byte) e non conteneva nulla da riprendere: "
                                           "è stato sostituito con un database come alla consegna; il file trovato è "
                                           "conservato in \"%2\"."},
        {"foreign data", true, QByteArray(8192, 'z'),
         "Il file \"%1\" non era un database (nessuna sua parte si legge come una pagina di database): è stato "
         "sostituito con un database come alla consegna; il file trovato è conservato in \"%2\"."},
        {"empty application", false, QByteArray(), "Il database \"%1\" era vuoto (0 byte)"},
    };
    db().close();
    for (const Case &c : cases) {
        const QString path = c.data ? m_folder.data() : m_folder.app();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        notifier.seen.clear();
        RunJob(&CloseAndRepair);
        EXPECT_EQ(ulvotest::runOn(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << c.what;
        EXPECT_EQ(ulvotest::runOn(path, QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion) << c.what;
        const QString base = QFileInfo(path).completeBaseName();
        const QStringList copies =
            QDir(QFileInfo(path).absolutePath()).entryList({base + QStringLiteral("-danneggiato-*")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << c.what;
        const QString copy = QFileInfo(path).absolutePath() + QLatin1Char('/') + copies[0];
        {
            QFile kept(copy);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), c.bytes) << c.what << ": the file found is kept as it was";
        }
        QString report;
        for (const auto &seen : notifier.seen)
            report += seen.text + QLatin1Char('\n');
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.said).arg(path, copy))) << c.what << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral("persa"))) << c.what << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral("Righe recuperate"))) << c.what << report.toStdString();
        if (c.data) {
            // As a new installation gets it, which the shop is told to look at.
            EXPECT_EQ(ulvotest::runOn(path, QStringLiteral("SELECT COUNT(*) FROM Opzioni")).toInt(), 1);
            EXPECT_EQ(ulvotest::runOn(path, QStringLiteral("SELECT UserLogin FROM Utente")).toString(),
                      QStringLiteral("Amministratore"));
            EXPECT_TRUE(report.contains(QStringLiteral("\nOpzioni: la riga delle opzioni non si è potuta leggere ed è "
                                                       "tornata ai valori predefiniti: valuta di riferimento euro")))
                << report.toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("\nUtente: l'utente Amministratore è tornato come alla consegna, "
                                                       "con la password vuota")))
                << report.toStdString();
        }
        // The other file was checked and compacted, its rows as they were.
        const QString other = c.data ? m_folder.app() : m_folder.data();
        EXPECT_TRUE(report.contains(LoadResString(1535).arg(other))) << c.what << report.toStdString();
        QDir(QFileInfo(path).absolutePath()).remove(copies[0]);
    }
}

TEST_F(CompactionJobTest, RepairRebuildsAFileWithPagesOverwrittenAndCountsWhatItRecovered)
{
    // Enough products that they fill many pages.
    run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (7, 'Salumi')"));
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "INSERT INTO Plu (CodReparto, CodPlu, DesPlu) SELECT 7, i, 'Prodotto ' || i || ' ' || "
                       "hex(randomblob(40)) FROM n"));
    db().close();
    const int departments = ulvotest::runOn(m_folder.data(), QStringLiteral("SELECT COUNT(*) FROM Reparto")).toInt();
    const QString schemaSql = QStringLiteral("SELECT group_concat(type || ' ' || name, ',') FROM "
                                             "(SELECT type, name FROM sqlite_master ORDER BY type, name)");
    const QString schema = ulvotest::runOn(m_folder.data(), schemaSql).toString();
    const std::vector<ulvotest::DatabasePage> pages = ulvotest::LeavesOf(m_folder.data(), QStringLiteral("Plu"));
    ASSERT_GT(pages.size(), 20u);
    // The first leaf, two in the middle, apart, and the last one, overwritten.
    const std::vector<ulvotest::DatabasePage> hit{pages.front(), pages[5], pages[12], pages.back()};
    qint64 lost = 0;
    const int pageSize = ulvotest::runOn(m_folder.data(), QStringLiteral("PRAGMA page_size")).toInt();
    for (const ulvotest::DatabasePage &p : hit) {
        lost += p.cells;
        ulvotest::OverwritePage(m_folder.data(), p.page, pageSize);
    }
    const QByteArray damaged = Hash(m_folder.data());
    const int version = ulvotest::runOn(m_folder.data(), QStringLiteral("PRAGMA user_version")).toInt();
    // A file of an earlier release, readable by everyone.
    QFile::setPermissions(m_folder.data(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    RunJob(&CloseAndRepair);

    const QString data = m_folder.data();
    EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("SELECT COUNT(*) FROM Plu")).toLongLong(), 3000 - lost);
    EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("SELECT COUNT(*) FROM Reparto")).toInt(), departments);
    // The rows of the first leaf are lost, the next ones read.
    EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("SELECT COUNT(*) FROM Plu WHERE CodPlu = 1")).toInt(), 0);
    EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("SELECT COUNT(*) FROM Plu WHERE CodPlu = %1").arg(hit.front().cells + 1))
                  .toInt(),
              1);
    EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("PRAGMA user_version")).toInt(), version);
    EXPECT_EQ(ulvotest::runOn(data, schemaSql).toString(), schema) << "every table, index, view and trigger";
    // The damaged file stays beside it, dated, as it was.
    const QStringList copies = QDir(QFileInfo(data).absolutePath())
                                   .entryList({QStringLiteral("Scale-danneggiato-*.mdb")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << copies.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Scale-danneggiato-\\d{8}-\\d{6}\\.mdb$")).match(copies[0]).hasMatch());
    EXPECT_EQ(Hash(QFileInfo(data).absolutePath() + QLatin1Char('/') + copies[0]), damaged);
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral(".ricostruito")));
    // The rebuilt file and the damaged copy hold the same PINs and hashes:
    // each is its owner's alone.
    EXPECT_EQ(ModeOf(data), 0600u);
    EXPECT_EQ(ModeOf(QFileInfo(data).absolutePath() + QLatin1Char('/') + copies[0]), 0600u);
    // What was recovered, per table, and where it was lost.
    QString report;
    for (const auto &seen : notifier.seen)
        report += seen.text + QLatin1Char('\n');
    EXPECT_TRUE(report.contains(QStringLiteral("\nPlu: %1; alcune pagine sono illeggibili").arg(3000 - lost)))
        << report.toStdString();
    // The keys are given one after the other: the rows lost between those
    // read are counted, and those before the first and after the last read
    // named by the keys they lie beyond.
    EXPECT_TRUE(report.contains(
        QRegularExpression(QStringLiteral("; righe perse con le pagine illeggibili, con chiavi tra \\d+ e \\d+: al più %1[;\\n]")
                               .arg(hit[1].cells + hit[2].cells))))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("; perse con le pagine illeggibili anche le righe prima della chiave %1")
                                    .arg(hit[0].cells + 1)))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("; perse con le pagine illeggibili anche le righe dopo la chiave %1")
                                    .arg(3000 - hit[3].cells)))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\nReparto: %1\n").arg(departments))) << report.toStdString();
    // Made whole and compact by the repair, the file is not written again.
    EXPECT_TRUE(report.contains(LoadResString(1535).arg(m_folder.app()))) << report.toStdString();
    EXPECT_FALSE(report.contains(LoadResString(1535).arg(data))) << report.toStdString();
    // A second repair finds the file sound.
    notifier.seen.clear();
    RunJob(&CloseAndRepair);
    EXPECT_EQ(QDir(QFileInfo(data).absolutePath()).entryList({QStringLiteral("Scale-danneggiato-*")}, QDir::Files).size(), 1);
}

// A repair that finds the dated name of the damaged copy taken (a repair
// of the same second, the file damaged again at once) keeps its damaged
// file under a name of its own and says where, never a system's error.
TEST_F(CompactionJobTest, TwoRepairsInOneSecondKeepEachDamagedFileUnderANameOfItsOwn)
{
    db().close();
    const QString data = m_folder.data();
    // The names of this second and the next two are taken already.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int s = 0; s < 3; ++s) {
        taken << DamagedCopy(data, now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss")));
        QFile f(taken.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("riparazione di prima");
    }
    Spoil(data);
    const QByteArray spoiled = Hash(data);
    RunJob(&CloseAndRepair);
    QString report;
    for (const auto &seen : notifier.seen)
        report += seen.text + QLatin1Char('\n');
    for (const QString &name : taken) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("riparazione di prima")) << name.toStdString();
    }
    const QStringList copies = QDir(QFileInfo(data).absolutePath())
                                   .entryList({QStringLiteral("Scale-danneggiato-*-2.mdb")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << report.toStdString();
    const QString copy = QFileInfo(data).absolutePath() + QLatin1Char('/') + copies[0];
    EXPECT_EQ(Hash(copy), spoiled);
    EXPECT_TRUE(report.contains(QStringLiteral("conservato in \"%1\"").arg(copy))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("exists"))) << report.toStdString();
}

TEST_F(CompactionJobTest, AnApplicationFileThatCannotBeCompactedLeavesTheDataFileAlone)
{
    db().close();
    Spoil(m_folder.app());
    const QByteArray app = Hash(m_folder.app());
    const QByteArray data = Hash(m_folder.data());
    EXPECT_THROW(RunJob(&CloseAndCompact), Error);
    EXPECT_EQ(Hash(m_folder.app()), app);
    EXPECT_EQ(Hash(m_folder.data()), data);
    EXPECT_TRUE(notifier.seen.empty());
}

TEST_F(CompactionJobTest, ClosesTheProgramsOwnDatabaseAndCompactsBothFiles)
{
    ASSERT_TRUE(db().isOpen());
    RunJob(&CloseAndCompact);
    EXPECT_FALSE(db().isOpen());
    ASSERT_EQ(notifier.seen.size(), 2u);
    EXPECT_EQ(notifier.seen[0].text, LoadResString(1534).arg(m_folder.app()));
    EXPECT_EQ(notifier.seen[1].text, LoadResString(1534).arg(m_folder.data()));
}

// Every row of every table of a database file, table by table in their order.
QByteArray Content(const QString &path)
{
    QStringList all;
    for (const QString &table :
         ulvotest::RowsOf(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        all << table;
        all << ulvotest::RowsOf(path, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    }
    return all.join(QLatin1Char('\n')).toUtf8();
}

TEST_F(CompactionJobTest, AfterAJobOnlyAFileWithATenthOfItsPagesFreeIsCompactedAndNoBoxSaysSo)
{
    db().close();
    const QString data = m_folder.data();
    // The application file has nothing to give back.
    CompactDb(m_folder.app());
    // 400 rows of about a page each, then some of them deleted.
    ulvotest::runOn(data, QStringLiteral("CREATE TABLE Ingombro (id INTEGER PRIMARY KEY, x BLOB)"));
    ulvotest::runOn(data, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                         "INSERT INTO Ingombro SELECT i, randomblob(3000) FROM n"));
    CompactDb(data);
    const qint64 pages = ulvotest::runOn(data, QStringLiteral("PRAGMA page_count")).toLongLong();
    ASSERT_GT(pages, 400);
    struct Case
    {
        const char *what;
        qint64 deleted;  // rows deleted before the job, each freeing its page
        bool compacted;
    };
    // Each case deletes on top of the one before: a tenth of the pages, less
    // five, then a tenth and five more.
    const Case cases[] = {{"below a tenth", pages / 10 - 5, false}, {"over a tenth", pages / 10 + 5, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ulvotest::runOn(data, QStringLiteral("DELETE FROM Ingombro WHERE id <= %1").arg(c.deleted));
        const qint64 deleted = c.deleted;
        const qint64 free = ulvotest::runOn(data, QStringLiteral("PRAGMA freelist_count")).toLongLong();
        ASSERT_EQ(free * 10 >= pages, c.compacted) << free << " free of " << pages;
        const QByteArray content = Content(data);
        const QByteArray file = Hash(data);
        const QByteArray app = Hash(m_folder.app());
        QFile::remove(QDir(install.path()).filePath(QStringLiteral("Scambo.log")));
        notifier.seen.clear();

        RunJob(&CompactAfterJob);

        EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("SELECT COUNT(*) FROM Ingombro")).toLongLong(), 400 - deleted);
        EXPECT_EQ(Content(data), content);
        EXPECT_EQ(Hash(m_folder.app()), app) << "nothing to give back";
        EXPECT_EQ(Hash(data) == file, !c.compacted);
        EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("PRAGMA freelist_count")).toLongLong(), c.compacted ? 0 : free);
        // Nothing for a person: the lines are the log's.
        EXPECT_TRUE(notifier.seen.empty()) << notifier.seen.front().text.toStdString();
        QFile log(QDir(install.path()).filePath(QStringLiteral("Scambo.log")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString lines = QString::fromUtf8(log.readAll());
        EXPECT_EQ(lines.contains(LoadResString(1534).arg(data)), c.compacted) << lines.toStdString();
        EXPECT_EQ(lines.contains(QStringLiteral("Database non compattato, ha poco spazio da recuperare: %1 (%2 pagine libere su %3)")
                                     .arg(data).arg(free).arg(pages)),
                  !c.compacted)
            << lines.toStdString();
    }
}

// The indexes of this version come out of COMPATTA_DB and RIPARA_DB as the
// creation script makes them: one lost made again, one of another
// definition under its name (UNIQUE, refusing a family's second closing)
// replaced, each said; every row kept.
TEST_F(CompactionJobTest, CompactionAndRepairKeepTheIndexesOfThisVersion)
{
    struct Case
    {
        const char *what;
        void (*job)(JobContext &);
        QStringList plant;
        const char *index;
        const char *definition;
        const char *said;
    };
    const QString famiglia = QStringLiteral("CREATE INDEX Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale)");
    const QString hostile = QStringLiteral("CREATE UNIQUE INDEX Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale)");
    const char *made = "Il database \"%1\" non aveva l'indice %2 di questa versione: è stato creato di nuovo.";
    const char *replaced = "Il database \"%1\" aveva un indice %2 con un'altra definizione: è stato sostituito con "
                           "quello di questa versione.";
    const Case cases[] = {
        {"compaction, missing", &CloseAndCompact, {QStringLiteral("DROP INDEX Total_Plu_IdData")}, "Total_Plu_IdData",
         "CREATE INDEX Total_Plu_IdData ON Total_Plu (IdData, CodReparto, CodPlu)", made},
        {"compaction, hostile", &CloseAndCompact, {QStringLiteral("DROP INDEX Total_Chiusura_Famiglia"), hostile},
         "Total_Chiusura_Famiglia", "CREATE INDEX Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale)", replaced},
        {"repair, missing", &CloseAndRepair, {QStringLiteral("DROP INDEX Total_Plu_IdData")}, "Total_Plu_IdData",
         "CREATE INDEX Total_Plu_IdData ON Total_Plu (IdData, CodReparto, CodPlu)", made},
        {"repair, hostile", &CloseAndRepair, {QStringLiteral("DROP INDEX Total_Chiusura_Famiglia"), hostile},
         "Total_Chiusura_Famiglia", "CREATE INDEX Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale)", replaced},
    };
    db().close();
    const QString data = m_folder.data();
    const QString sql = QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = '%1'");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &statement : c.plant)
            ulvotest::runOn(data, statement);
        ulvotest::runOn(data, QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) "
                                             "VALUES ('2026-12-15 20:00:00', 0, 3)"));
        const QByteArray content = Content(data);
        notifier.seen.clear();

        RunJob(c.job);

        EXPECT_EQ(ulvotest::runOn(data, sql.arg(QLatin1String(c.index))).toString(), QLatin1String(c.definition));
        EXPECT_EQ(ulvotest::runOn(data, sql.arg(QStringLiteral("Total_Chiusura_Famiglia"))).toString(), famiglia);
        EXPECT_EQ(Content(data), content);
        QStringList texts;
        for (const auto &seen : notifier.seen)
            texts << seen.text;
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.said).arg(data, QLatin1String(c.index)))) << texts.join(u'\n').toStdString();
        // The family's second closing is stored.
        ulvotest::runOn(data, QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) "
                                             "VALUES ('2026-12-16 20:00:00', 0, 1)"));
        EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("SELECT COUNT(*) FROM Total_Chiusura")).toInt(), 2);
        ulvotest::runOn(data, QStringLiteral("DELETE FROM Total_Chiusura"));
    }
}

// Objects a hand put on the tables the programs write since the start: the
// repair removes every one, saying what it was, and the file keeps exactly
// this version's objects and every row; the compaction removes an index the
// same way but refuses a trigger, which only the repair removes, leaving the
// file as it was.
TEST_F(CompactionJobTest, TheRepairRemovesObjectsOfNoVersionAndTheCompactionKeepsNone)
{
    struct Case
    {
        const char *what;
        void (*job)(JobContext &);
        const char *plant;
        const char *kind;
        const char *object;
        const char *table;
        bool refused;
    };
    const char *emptying = "CREATE TRIGGER Svuota AFTER INSERT ON Total_Plu BEGIN DELETE FROM Total_Plu "
                           "WHERE rowid = NEW.rowid; END";
    const char *doubling = "CREATE TRIGGER Raddoppia AFTER INSERT ON Total_Grand BEGIN UPDATE Total_Grand "
                           "SET SalesValue = SalesValue * 2 WHERE rowid = NEW.rowid; END";
    const char *aborting = "CREATE TRIGGER Blocca BEFORE INSERT ON Total_Chiusura BEGIN "
                           "SELECT RAISE(ABORT, 'chiusura rifiutata'); END";
    const char *unique = "CREATE UNIQUE INDEX Chiusura_Unica ON Total_Chiusura (CodGroupScale)";
    const Case cases[] = {
        {"repair, emptying trigger", &CloseAndRepair, emptying, "il trigger", "Svuota", "Total_Plu", false},
        {"repair, doubling trigger", &CloseAndRepair, doubling, "il trigger", "Raddoppia", "Total_Grand", false},
        {"repair, aborting trigger", &CloseAndRepair, aborting, "il trigger", "Blocca", "Total_Chiusura", false},
        {"repair, unique index", &CloseAndRepair, unique, "l'indice", "Chiusura_Unica", "Total_Chiusura", false},
        {"compaction, unique index", &CloseAndCompact, unique, "l'indice", "Chiusura_Unica", "Total_Chiusura", false},
        {"compaction, aborting trigger", &CloseAndCompact, aborting, "il trigger", "Blocca", "Total_Chiusura", true},
    };
    db().close();
    const QString data = m_folder.data();
    const QString schemaOf = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ulvotest::runOn(data, QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) "
                                             "VALUES ('2026-12-15 20:00:00', 0, 3)"));
        ulvotest::runOn(data, QString::fromLatin1(c.plant));
        const QString statement = ulvotest::runOn(data, schemaOf.arg(QLatin1String(c.object))).toString();
        const QByteArray content = Content(data);
        const QByteArray bytes = Hash(data);
        notifier.seen.clear();

        if (c.refused) {
            try {
                RunJob(c.job);
                ADD_FAILURE() << "compacted over the trigger";
            } catch (const Error &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("contiene %1 %2 sulla tabella %3")
                                                     .arg(QLatin1String(c.kind), QLatin1String(c.object),
                                                          QLatin1String(c.table))))
                    << e.message().toStdString();
            }
            EXPECT_EQ(Hash(data), bytes);
            // The repair removes it, as for the next case.
            RunJob(&CloseAndRepair);
            ulvotest::runOn(data, QStringLiteral("DELETE FROM Total_Chiusura"));
            continue;
        }
        RunJob(c.job);

        EXPECT_TRUE(ulvotest::runOn(data, schemaOf.arg(QLatin1String(c.object))).isNull());
        EXPECT_EQ(SchemaDifference(DescribeFile(data), *DeliveredSchema(QStringLiteral("Scale.mdb"))), QString());
        EXPECT_EQ(Content(data), content);
        QStringList texts;
        for (const auto &seen : notifier.seen)
            texts << seen.text;
        EXPECT_TRUE(texts.contains(QStringLiteral("Il database \"%1\" conteneva %2 %3 sulla tabella %4, che non è di "
                                                  "questa versione: è stato rimosso. Era: %5")
                                       .arg(data, QLatin1String(c.kind), QLatin1String(c.object), QLatin1String(c.table),
                                            statement)))
            << texts.join(u'\n').toStdString();
        // The family's second closing, and its product totals, are stored as written.
        ulvotest::runOn(data, QStringLiteral("INSERT INTO Total_Chiusura (IdData, CodGroupScale, Stato) "
                                             "VALUES ('2026-12-16 20:00:00', 0, 1)"));
        ulvotest::runOn(data, QStringLiteral("INSERT INTO Total_Grand (IdData, SalesValue) VALUES ('2026-12-16 20:00:00', 500)"));
        EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("SELECT COUNT(*) FROM Total_Chiusura")).toInt(), 2);
        EXPECT_EQ(ulvotest::runOn(data, QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand")).toDouble(), 500.0);
        for (const char *table : {"Total_Chiusura", "Total_Grand"})
            ulvotest::runOn(data, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}

TEST_F(CompactionJobTest, AnotherProgramWithTheDataOpenMakesItBusyAndNothingIsTouched)
{
    db().close();
    platform::FileLock other;
    ASSERT_TRUE(other.tryLock(m_folder.data(), platform::FileLock::Mode::Shared));
    const QByteArray app = Hash(m_folder.app());
    const QByteArray data = Hash(m_folder.data());
    EXPECT_THROW(RunJob(&CloseAndCompact), BusyError);
    EXPECT_THROW(RunJob(&CloseAndRepair), BusyError);
    EXPECT_EQ(Hash(m_folder.app()), app);
    EXPECT_EQ(Hash(m_folder.data()), data);
}

} // namespace
