// The data migration: an earlier archive into the working data database with
// the driver's network files rebuilt, the stores rebuilt one by one, and the
// Jet values mapped to the current layout; a refusal changes nothing.
#include "scambo/maintenance/migrationarchive.h"
#include "tests/scambo/maintenance/migrationfixture.h"

#include "platform/filelock.h"
#include "platform/settingsstore.h"
#include "dbaccess/passwordhash.h"

using namespace ulvo;
using scambo::maintenance::JetType;

namespace {

using namespace migrationtest;

TEST_F(MigrationTest, SqliteArchiveFillsTheDatabaseAndRebuildsTheNetworkFiles)
{
    ASSERT_EQ(migrate(archive()), 0) << lastMessage().toStdString();

    // The files are compared byte for byte with stored ones, so a change of order, spacing or line
    // ending in the output shows up here.
    EXPECT_EQ(driver.read(QStringLiteral("Network.ctl")), ExpectedFile(QStringLiteral("network/all_families.ctl")));
    EXPECT_EQ(driver.read(QStringLiteral("Default.ctl")), ExpectedFile(QStringLiteral("network/defaults.ctl")));
    QSqlQuery plu = db().execSql(QStringLiteral("SELECT CodReparto, CodPlu, DesPlu, EAN FROM Plu ORDER BY CodPlu"));
    QStringList products;
    while (plu.next())
        products << QStringLiteral("%1 %2 %3 %4").arg(plu.value(0).toString(), plu.value(1).toString(),
                                                      plu.value(2).toString(), plu.value(3).toString());
    // No barcode of its own becomes "0", as the product editors keep it.
    EXPECT_EQ(products, (QStringList{QStringLiteral("5 1 Bistecca 0"), QStringLiteral("6 2 Lasagne 2000123")}));
    QSqlQuery user = db().execSql(QStringLiteral("SELECT UserPassword FROM Utente WHERE UserLogin = 'mario'"));
    ASSERT_TRUE(user.next());
    // The archive holds this password as typed. It must not arrive that way, and VerifyPassword
    // must still accept the old word, so the user can go on logging in with it.
    EXPECT_NE(user.value(0).toString(), QStringLiteral("segreta"));
    EXPECT_TRUE(VerifyPassword(user.value(0).toString(), QStringLiteral("segreta")));
    QSqlQuery options = db().execSql(QStringLiteral("SELECT DesNegozio FROM Opzioni"));
    ASSERT_TRUE(options.next());
    EXPECT_EQ(options.value(0).toString(), QStringLiteral("Negozio di prima"));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("Operazione conclusa con successo")));
    // The line breaks on both sides pin down the whole line: "Plu: 2" alone would also be found in
    // "Plu: 20" or at the end of a line for a table such as Total_Plu.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("\nPlu: 2\n"))) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("\nRete-Scale: 10\n"))) << lastMessage().toStdString();
}

TEST_F(MigrationTest, ARefusedRowIsLeftOutNamedAndListedAndTheRestIsMigrated)
{
    struct Case
    {
        const char *name;
        const char *sql;
        QStringList named;   // the rows left out, as the log and the file name them
        const char *value;   // a value of theirs the file lists
        QStringList products;
        bool wholeNetwork;   // the network files as with no row left out
    };
    const QStringList both{QStringLiteral("5 1 Bistecca"), QStringLiteral("6 2 Lasagne")};
    // Each case adds one row that points at nothing: a product of department 77 and a scale of
    // network 99. The expected text gives the full key, including CodCustomer=0, which the INSERT
    // does not set.
    const Case cases[] = {
        {"product of no department", "INSERT INTO Plu (CodReparto, CodPlu, DesPlu) VALUES (77, 1, 'Orfano')",
         {QStringLiteral("tabella Plu, chiave CodReparto=77, CodPlu=1, CodCustomer=0: manca la riga di Reparto a cui "
                         "fa riferimento")},
         "DesPlu = Orfano", both, true},
        {"scale of no network", "INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave) VALUES (40, 99, 0)",
         {QStringLiteral("tabella Rete-Scale, chiave IdScale=40: manca la riga di Rete a cui fa riferimento")},
         "IdHostRete = 99", both, true},
    };
    // The program folder is pointed at the folder of the test's data database, where Scambo.log is
    // read back below. It is a shared global, hence the clear() after the loop.
    shared().gUlvo95D = QFileInfo(m_folder.data()).absolutePath();
    for (const Case &c : cases) {
        // The earlier release let such rows in: no reference was checked.
        remakeArchive({QString::fromLatin1(c.sql)});
        ASSERT_EQ(migrate(archive()), 0) << c.name << ": " << lastMessage().toStdString();

        // Named in the log, counted in the end message, listed with every value.
        const QString log = QString::fromUtf8(ExpectedFileAt(m_folder.path(QStringLiteral("Scambo.log"))));
        // DroppedRowsFile derives the list's path from the archive's path, so the test asks it
        // instead of spelling out a name.
        const QString listed = QString::fromUtf8(ExpectedFileAt(scambo::maintenance::DroppedRowsFile(archive())));
        for (const QString &row : c.named) {
            EXPECT_TRUE(log.contains(QStringLiteral("MIGRAZIONE_DATI avviso: Riga non migrata: ") + row))
                << c.name << ": " << log.toStdString();
            EXPECT_TRUE(listed.contains(QStringLiteral("Riga non migrata: ") + row)) << c.name << ": " << listed.toStdString();
        }
        // The named rows were found in both files; equal counts add that neither file reports a
        // row more than the other.
        EXPECT_EQ(log.count(QStringLiteral("Riga non migrata")), listed.count(QStringLiteral("Riga non migrata"))) << c.name;
        EXPECT_TRUE(listed.contains(QStringLiteral("    ") + QLatin1String(c.value))) << c.name;
        // The number expected in the message is counted from the list itself, so the message and
        // the file cannot drift apart.
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("Righe non migrate: %1, elencate in \"%2\"")
                                               .arg(listed.count(QStringLiteral("Riga non migrata")))
                                               .arg(scambo::maintenance::DroppedRowsFile(archive()))))
            << c.name << ": " << lastMessage().toStdString();

        // The rest is there, and the network files are those of what was migrated.
        QStringList products;
        QSqlQuery plu = db().execSql(QStringLiteral("SELECT CodReparto, CodPlu, DesPlu FROM Plu ORDER BY CodPlu"));
        while (plu.next())
            products << QStringLiteral("%1 %2 %3").arg(plu.value(0).toString(), plu.value(1).toString(),
                                                       plu.value(2).toString());
        EXPECT_EQ(products, c.products) << c.name;
        // The count in the message is that of the rows that arrived, without the one left out: 2
        // for Plu in both cases.
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("\nPlu: %1\n").arg(c.products.size()))) << c.name;
        EXPECT_EQ(db().execSql(QStringLiteral("PRAGMA dati.foreign_key_check")).next(), false) << c.name;
        // "previous" is what the two files held before the migration, so a difference shows that
        // they were written anew.
        EXPECT_NE(driver.read(QStringLiteral("Network.ctl")), QByteArray("previous\r\n")) << c.name;
        EXPECT_NE(driver.read(QStringLiteral("Default.ctl")), QByteArray("previous\r\n")) << c.name;
        // The rows left out were extras added to the archive, so the network file must equal the
        // one of the first test, where the archive had no such row.
        if (c.wholeNetwork) {
            EXPECT_EQ(driver.read(QStringLiteral("Network.ctl")), ExpectedFile(QStringLiteral("network/all_families.ctl")))
                << c.name;
        }
    }
    shared().gUlvo95D.clear();
}

// A row left out is listed with its values, but never a secret of it: a
// password the earlier release kept as typed, an operator's PIN.
TEST_F(MigrationTest, ARowLeftOutIsListedWithoutItsSecrets)
{
    struct Case
    {
        const char *name;
        QStringList sql;
        const char *row;     // as the list names it
        const char *shown;   // a value of its that is listed
        const char *secret;  // a value of its that is not
    };
    // The first case replaces Utente with a table without a key, or the second insert would be
    // turned down at once. The two logins differ only in letter case and count as one user in the
    // current layout: rosa is migrated and ROSA is left out. In the second case operator 7 names
    // sector 99, which does not exist.
    const Case cases[] = {
        {"a user twice, as the earlier release let in",
         {QStringLiteral("DROP TABLE Utente"),
          QStringLiteral("CREATE TABLE Utente (UserLogin TEXT, UserPassword TEXT, UserDesc TEXT)"),
          QStringLiteral("INSERT INTO Utente VALUES ('rosa', 'prima-segreta', 'Rosa'), ('ROSA', 'altra-segreta', 'Rosa due')")},
         "tabella Utente, chiave UserLogin=ROSA", "UserDesc = Rosa due", "altra-segreta"},
        {"an operator of no sector",
         {QStringLiteral("INSERT INTO Operatore (CodOperatore, NomeOperatore, CodSettore, PIN) VALUES (7, 'Anna', 99, '4711')")},
         "tabella Operatore, chiave CodOperatore=7", "NomeOperatore = Anna", "4711"},
    };
    shared().gUlvo95D = QFileInfo(m_folder.data()).absolutePath();
    for (const Case &c : cases) {
        remakeArchive(c.sql);
        ASSERT_EQ(migrate(archive()), 0) << c.name << ": " << lastMessage().toStdString();

        const QString listed = QString::fromUtf8(ExpectedFileAt(scambo::maintenance::DroppedRowsFile(archive())));
        const QString log = QString::fromUtf8(ExpectedFileAt(m_folder.path(QStringLiteral("Scambo.log"))));
        EXPECT_TRUE(listed.contains(QStringLiteral("Riga non migrata: ") + QLatin1String(c.row)))
            << c.name << ": " << listed.toStdString();
        EXPECT_TRUE(listed.contains(QStringLiteral("    ") + QLatin1String(c.shown))) << c.name << ": " << listed.toStdString();
        // The secret looked for is that of the row left out, not that of the user who was
        // migrated. It must be missing from the log as well, which names the same row.
        EXPECT_FALSE(listed.contains(QLatin1String(c.secret))) << c.name << ": " << listed.toStdString();
        EXPECT_FALSE(log.contains(QLatin1String(c.secret))) << c.name;
    }
    shared().gUlvo95D.clear();
}

TEST_F(MigrationTest, ARebuildOfTheNetworkFilesThatFailsChangesNothing)
{
    // The database takes the row; the department defaults cannot be written from it.
    runOn(archive(), {QStringLiteral("UPDATE Reparto SET fTabTara = 1, CodTabTara = NULL WHERE CodReparto = 6")});
    // Taken after the archive was altered and before the run, to be compared with the state after
    // the failure.
    const QStringList before = current();
    EXPECT_EQ(migrate(archive()), 1);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Migrazione non eseguita"))) << lastMessage().toStdString();
    // The message must name the department whose defaults could not be written, so that the user
    // knows which row to correct.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("Reparto 6"))) << lastMessage().toStdString();
    EXPECT_EQ(current(), before);
    // Both files keep their earlier content, although only the defaults failed: neither may be
    // replaced while the other is not.
    EXPECT_EQ(driver.read(QStringLiteral("Network.ctl")), QByteArray("previous\r\n"));
    EXPECT_EQ(driver.read(QStringLiteral("Default.ctl")), QByteArray("previous\r\n"));
    EXPECT_FALSE(QFile::exists(scambo::maintenance::DroppedRowsFile(archive())));
}

TEST_F(MigrationTest, AnArchiveWithoutARefusedRowWritesNoList)
{
    ASSERT_EQ(migrate(archive()), 0) << lastMessage().toStdString();
    // The file is absent and not just empty, so its presence alone tells that rows were left out.
    EXPECT_FALSE(QFile::exists(scambo::maintenance::DroppedRowsFile(archive())));
    EXPECT_FALSE(lastMessage().contains(QStringLiteral("Righe non migrate")));
}

// A shop's database: label formats and products that use label messages,
// products that use a label barcode, Preset carcasses that use the entries
// of their lines' lists. Each such row is kept by a guard that refuses to
// delete it while it is used.
QStringList guardedRows(const QString &name)
{
    // The rows come in the order of their references, messages before the format and the product
    // that use them, so the statements can be run one after the other with references checked. The
    // given name goes into every text, which tells the rows of the archive from those of the
    // current database.
    QStringList rows{
        QStringLiteral("INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta, DesMesEtichetta) VALUES "
                       "(0, 1, '%1 uno'), (0, 2, '%1 due'), (0, 3, '%1 tre'), (0, 4, '%1 promo'), "
                       "(0, 5, '%1 primo'), (0, 6, '%1 secondo')")
            .arg(name),
        QStringLiteral("INSERT INTO Etichetta (CodEtichetta, DesEtichetta, CodMsg1, CodMsg2, CodMsg3) "
                       "VALUES (10, '%1', 1, 2, 3)")
            .arg(name),
        QStringLiteral("INSERT INTO BarCode (CodBarCode, DesBarCode, TipoBarCode, ValBarCode) "
                       "VALUES (1, '%1', 0, '2AAAAAPPPPPPC')")
            .arg(name),
        QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, EAN, CodMesPromo, CodMsg1, CodMsg2, fBarcode, "
                       "CodBarCode, \"CodEtich-P\") VALUES (5, 3, '%1', '0', 4, 5, 6, 1, 1, 10)")
            .arg(name)};
    QStringList lines, codes;
    for (int line = 1; line <= 10; ++line) {
        rows << QStringLiteral("INSERT INTO CarcassaOnLineTab (NumRiga, CodTesto, DesTesto) VALUES (%1, 1, '%2 %1')")
                    .arg(line)
                    .arg(name);
        lines << QStringLiteral("CodTestoLinea%1").arg(line);
        codes << QStringLiteral("1");
    }
    // The three texts go in with a single arg() call, which does not search inserted text for
    // further place markers.
    rows << QStringLiteral("INSERT INTO CarcassaOnLine (Id, NumCarcassa, %1) VALUES (1, '%2', %3)")
                .arg(lines.join(QStringLiteral(", ")), name, codes.join(QStringLiteral(", ")));
    return rows;
}

// The rows the guards keep and the rows that use them, as text.
QStringList guardedDump(const QString &path)
{
    QStringList rows;
    for (const QString &row : dump(path)) {
        // The bar after each name ends the match, so "CarcassaOnLine|" does not also take the rows
        // of CarcassaOnLineTab, which would then be listed twice.
        for (const char *table : {"MesEtichetta|", "Etichetta|", "BarCode|", "CarcassaOnLine|", "CarcassaOnLineTab|"})
            if (row.startsWith(QLatin1String(table)))
                rows << row;
    }
    // Only the references of product 3 are read, not the whole Plu table: a migration may rewrite
    // other columns, as it does with an empty EAN, and the dumps would differ for that reason
    // alone.
    const QString product = QStringLiteral(
        "SELECT DesPlu || '|' || CodMesPromo || '|' || CodMsg1 || '|' || CodMsg2 || '|' || CodBarCode || '|' || "
        "\"CodEtich-P\" FROM Plu WHERE CodReparto = 5 AND CodPlu = 3");
    // Added after the loop, so the product is the last entry, which the test relies on.
    rows << value(path, product);
    return rows;
}

TEST_F(MigrationTest, MigratesTwiceIntoADatabaseWhoseRowsUseGuardedRows)
{
    // Both databases get the same keys with different names. Rows of the current one that survived
    // the migration would show as "Attuale" in the comparison.
    for (const QString &sql : guardedRows(QStringLiteral("Attuale")))
        run(sql);
    runOn(archive(), guardedRows(QStringLiteral("Archivio")));
    // Every guard of the layout keeps a row of both databases: deleting its
    // table is refused.
    {
        // A connection of its own, so that the trial deletes do not touch the program's. The block
        // ends its handles before removeDatabase() is called.
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("guards"));
        old.setDatabaseName(archive());
        ASSERT_TRUE(old.open());
        QSqlQuery triggers(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'trigger'"), old);
        QStringList guarded;
        // Trigger and table are kept as one text with a space between them, for the failure
        // message; section() below takes what follows the first space as the table name.
        while (triggers.next())
            guarded << triggers.value(0).toString() + QLatin1Char(' ') + triggers.value(1).toString();
        // Ends the reading of sqlite_master before the same connection starts its transactions.
        triggers.finish();
        ASSERT_FALSE(guarded.isEmpty());
        for (const QString &guard : std::as_const(guarded)) {
            QSqlQuery remove(old);
            // Each delete is tried within a transaction that is rolled back, so a guard that lets
            // it through fails the check without emptying the table for the guards after it.
            ASSERT_TRUE(remove.exec(QStringLiteral("BEGIN")));
            EXPECT_FALSE(remove.exec(QStringLiteral("DELETE FROM \"%1\"").arg(guard.section(QLatin1Char(' '), 1))))
                << guard.toStdString();
            ASSERT_TRUE(remove.exec(QStringLiteral("ROLLBACK")));
        }
        old.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("guards"));
    const QStringList archived = guardedDump(archive());
    // Proves that the dump holds the references it is meant to: promotional message 4, messages 5
    // and 6, barcode 1, label format 10. An empty text here would make the comparisons below
    // worthless.
    ASSERT_EQ(archived.last(), QStringLiteral("Archivio|4|5|6|1|10"));

    // The first run has to empty tables whose rows are in use under the names of the current
    // database, the second those that the first run brought in. The result must be the same both
    // times, so nothing is doubled and no guard blocks a repeat.
    for (int run = 1; run <= 2; ++run) {
        ASSERT_EQ(migrate(archive()), 0) << "run " << run << ": " << lastMessage().toStdString();
        // The program's connection is closed while the file is read by its path, and opened again
        // for the next run.
        db().close();
        EXPECT_EQ(guardedDump(m_folder.data()), archived) << "run " << run;
        db().open(m_folder.app(), m_folder.data());
        // 6 messages and 10 list entries are just what guardedRows() adds. A higher count would
        // mean rows from elsewhere.
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("\nMesEtichetta: 6\n"))) << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("\nCarcassaOnLineTab: 10\n"))) << lastMessage().toStdString();
        EXPECT_FALSE(QFile::exists(scambo::maintenance::DroppedRowsFile(archive()))) << "run " << run;
    }
}

TEST_F(MigrationTest, RefusesWithoutAUsableOtherArchiveOrWhileInUse)
{
    // A file with plain text in it, to be told apart from a database by its content.
    const QString text = m_folder.path(QStringLiteral("note.txt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    // A Jet header over pages that hold nothing.
    const QString brokenJet = m_folder.path(QStringLiteral("Rotto.mdb"));
    {
        QFile file(brokenJet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length 20 is given because the text contains zero bytes, at which a plain C string
        // would end: 4 bytes, the 15 of "Standard Jet DB" and a closing zero. The rest is filled
        // with zeros up to 8192, so the file is recognised as Jet and fails only when it is read.
        file.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(8192 - 20, '\0'));
    }
    const QString noOptions = m_folder.path(QStringLiteral("SenzaOpzioni.mdb"));
    // A readable SQLite file that has a product table but no Opzioni, so being a database is not
    // enough to be accepted as an archive.
    runOn(noOptions, {QStringLiteral("CREATE TABLE Plu (CodPlu INTEGER)")});
    const QStringList before = current();
    // Each path goes with a piece of the message it must give. An empty path and the current
    // database have their own messages; the other four share one.
    const std::pair<QString, const char *> refusals[] = {
        {QString(), "Scegliere l'archivio precedente"},
        {m_folder.data(), "archivio attuale"},
        {text, "non è utilizzabile"},
        {noOptions, "non è utilizzabile"},
        {brokenJet, "non è utilizzabile"},
        {m_folder.path(QStringLiteral("manca.mdb")), "non è utilizzabile"},
    };
    for (const auto &[path, message] : refusals) {
        EXPECT_EQ(migrate(path), 1) << message;
        EXPECT_TRUE(lastMessage().contains(QString::fromUtf8(message))) << lastMessage().toStdString();
    }
    {
        // Another program with the data database open.
        platform::FileLock other;
        // Even a shared hold by someone else is enough to refuse, since the migration needs the
        // file for itself. The lock goes with the end of the block, so that the last check
        // measures the program's hold and not this one.
        ASSERT_TRUE(other.tryLock(m_folder.data(), platform::FileLock::Mode::Shared));
        EXPECT_EQ(migrate(archive()), 1);
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("aperto da un altro programma"))) << lastMessage().toStdString();
    }
    // One comparison after all the refusals covers them together, as a change made by an earlier
    // one would still be there.
    EXPECT_EQ(current(), before);
    // The program's own hold is back: it is still the only one allowed in.
    platform::FileLock alone;
    EXPECT_FALSE(alone.tryLock(m_folder.data(), platform::FileLock::Mode::Exclusive));
}

// ---- Jet values ------------------------------------------------------------

TEST(JetValue, MapsEachTypeToTheCurrentForm)
{
    struct Case
    {
        JetType type;
        // No value stands for a Jet Null, which must stay distinct from an empty text.
        std::optional<QByteArray> text;
        QVariant expected;
    };
    // Every form of true becomes 1, including -1. Money may come with a decimal comma, so 12,3400
    // gives 12.34. A time of midnight is dropped and leaves the bare date, while 09:07:30 is kept.
    // Ole data stays as bytes.
    const Case cases[] = {
        {JetType::Bool, QByteArray("1"), 1},
        {JetType::Bool, QByteArray("-1"), 1},
        {JetType::Bool, QByteArray("0"), 0},
        {JetType::Bool, QByteArray("TRUE"), 1},
        {JetType::LongInt, QByteArray("-42"), qlonglong(-42)},
        {JetType::Byte, QByteArray("255"), qlonglong(255)},
        {JetType::Money, QByteArray("12,3400"), 12.34},
        {JetType::Double, QByteArray("0.5"), 0.5},
        {JetType::DateTime, QByteArray("2001-03-05 00:00:00"), QStringLiteral("2001-03-05")},
        {JetType::DateTime, QByteArray("2001-03-05 09:07:30"), QStringLiteral("2001-03-05 09:07:30")},
        {JetType::Text, QByteArray("Citt\xc3\xa0"), QStringLiteral("Città")},
        {JetType::Memo, QByteArray("{\\rtf1 x}"), QStringLiteral("{\\rtf1 x}")},
        {JetType::Text, std::nullopt, QVariant()},
        {JetType::Ole, QByteArray("\x01\x02", 2), QByteArray("\x01\x02", 2)},
    };
    for (const Case &c : cases) {
        const QVariant got = scambo::maintenance::JetValue(int(c.type), c.text);
        // QVariant compares numbers by value, so 1 as an int equals 1 as a wider integer.
        EXPECT_EQ(got, c.expected) << int(c.type) << " " << (c.text ? c.text->toStdString() : "Null");
        // Checked apart from the value, so that a Null cannot pass for an empty or zero value.
        EXPECT_EQ(got.isNull(), c.expected.isNull());
    }
}

// A Jet file as the library would give it, without the file.
class FakeJet : public scambo::maintenance::JetSource
{
public:
    struct Table
    {
        std::vector<scambo::maintenance::JetColumn> columns;
        std::vector<RawRow> rows;
    };
    std::map<QString, Table> tablesByName;

    QStringList tables() override
    {
        QStringList names;
        for (const auto &[name, table] : tablesByName)
            names << name;
        return names;
    }
    // at() throws for an unknown name and the map tells upper from lower case, so the reader must
    // ask with the spelling that tables() returned, OPZIONI and not Opzioni.
    std::vector<scambo::maintenance::JetColumn> columns(const QString &table) override { return tablesByName.at(table).columns; }
    // Rows are handed over one at a time through the callback, so a reader need not hold a whole
    // table.
    void readRows(const QString &table, const std::function<void(const RawRow &)> &row) override
    {
        for (const RawRow &r : tablesByName.at(table).rows)
            row(r);
    }
};

TEST(JetArchive, CarriesSharedColumnsConvertedAndNamesWhatHasNoPlace)
{
    test::DbFolder folder;
    auto jet = std::make_unique<FakeJet>();
    const auto col = [](const char *name, JetType type) { return scambo::maintenance::JetColumn{QString::fromLatin1(name), int(type)}; };
    // Table names as the earlier release spelled them: letter case differs.
    jet->tablesByName[QStringLiteral("OPZIONI")] = {
        {col("DesNegozio", JetType::Text), col("bCheckPromo", JetType::Bool), col("ValEuro", JetType::Double),
         col("ModemInit", JetType::Text)},
        {{QByteArray("Negozio \xc3\xa8 uno"), QByteArray("-1"), QByteArray("1936,27"), QByteArray("ATZ")}}};
    // Sector 0 has a Null description, which must not keep the row from being carried over; the
    // count of 2 below includes it.
    jet->tablesByName[QStringLiteral("Settore")] = {{col("CodSettore", JetType::Int), col("DesSettore", JetType::Text)},
                                                    {{QByteArray("0"), std::nullopt}, {QByteArray("3"), QByteArray("Banco")}}};
    // ZSalesValue is read back below as SalesValue, so a renamed column has to be matched and not
    // listed as one without a place.
    jet->tablesByName[QStringLiteral("Total_Plu")] = {
        {col("IdData", JetType::DateTime), col("CodReparto", JetType::Int), col("CodPlu", JetType::LongInt),
         col("ZSalesValue", JetType::Money)},
        {{QByteArray("2001-03-05 00:00:00"), QByteArray("0"), QByteArray("7"), QByteArray("1500.5000")}}};
    // The reader takes ownership of the fake source, and jet is empty from here on.
    const std::unique_ptr<scambo::maintenance::ArchiveReader> reader = scambo::maintenance::JetArchive(std::move(jet));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("jet"));
    db.setDatabaseName(folder.data());
    ASSERT_TRUE(db.open());
    // SQLite keeps this setting for each connection and ignores a change of it inside a
    // transaction, so it is made before the migration starts.
    QSqlQuery(QStringLiteral("PRAGMA foreign_keys = ON"), db);
    // The database is opened directly, so its schema is main; the migration tests above see it
    // attached as dati.
    const scambo::maintenance::MigrationOutcome outcome = scambo::maintenance::MigrateTables(db, QStringLiteral("main"), *reader);

    QSqlQuery options(QStringLiteral("SELECT DesNegozio, bCheckPromo, ValEuro FROM Opzioni"), db);
    ASSERT_TRUE(options.next());
    EXPECT_EQ(options.value(0).toString(), QStringLiteral("Negozio è uno"));
    EXPECT_EQ(options.value(1).toInt(), 1);
    // The decimal comma of 1936,27 is read as a decimal point.
    EXPECT_DOUBLE_EQ(options.value(2).toDouble(), 1936.27);
    // Just one row, so the archive's options replace any that the delivered database had instead
    // of standing beside them.
    EXPECT_FALSE(options.next());
    QSqlQuery totals(QStringLiteral("SELECT IdData, CodPlu, SalesValue FROM Total_Plu"), db);
    ASSERT_TRUE(totals.next());
    EXPECT_EQ(totals.value(0).toString(), QStringLiteral("2001-03-05"));
    EXPECT_EQ(totals.value(1).toInt(), 7);
    EXPECT_DOUBLE_EQ(totals.value(2).toDouble(), 1500.5);
    QSqlQuery sectors(QStringLiteral("SELECT COUNT(*) FROM Settore"), db);
    ASSERT_TRUE(sectors.next());
    EXPECT_EQ(sectors.value(0).toInt(), 2);
    // ModemInit exists only in the old table. It is reported under the current spelling of the
    // table, Opzioni, although the source calls it OPZIONI.
    EXPECT_EQ(outcome.unmappedColumns, QStringList{QStringLiteral("Opzioni.ModemInit")});
    // The fake has no Plu, so that table is reported missing. Opzioni must not be, as it is
    // matched whatever its letter case.
    EXPECT_TRUE(outcome.missingTables.contains(QStringLiteral("Plu")));
    EXPECT_FALSE(outcome.missingTables.contains(QStringLiteral("Opzioni")));
    db.close();
    // The handle lets go of the connection first, because Qt expects no handle on it when it is
    // removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("jet"));
}

TEST(MigrationPlan, EmptiesAndFillsTheSameFortyFourTables)
{
    // Steps are counted by table name, so a table that is handled more than once is one entry with
    // a higher count.
    std::map<QString, int> deleted, appended;
    int updates = 0;
    for (const scambo::maintenance::MigrationStep &step : scambo::maintenance::MigrationPlan()) {
        const QString table = QString::fromLatin1(step.table);
        switch (step.kind) {
        case scambo::maintenance::MigrationStep::Kind::Delete: ++deleted[table]; break;
        case scambo::maintenance::MigrationStep::Kind::Append: ++appended[table]; break;
        case scambo::maintenance::MigrationStep::Kind::Update: ++updates; break;
        }
    }
    EXPECT_EQ(appended.size(), 44u);
    EXPECT_EQ(deleted.size(), 44u);
    // This table is emptied in three steps, yet it adds one entry to the map; there are therefore
    // more delete steps than the 44 tables.
    EXPECT_EQ(deleted[QStringLiteral("TabImportPluTrascFlag")], 3);
    EXPECT_EQ(updates, 3);
    // Both maps have 44 entries, so finding each filled table among the emptied ones is enough to
    // prove that the two sets are equal.
    for (const auto &[table, count] : appended)
        EXPECT_TRUE(deleted.count(table)) << table.toStdString();
}

// ---- The stores -------------------------------------------------------------

class StoreMigrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString ulvo = m_dir.filePath(QStringLiteral("Ulvo95"));
        QDir().mkpath(ulvo + QStringLiteral("/Database"));
        ASSERT_TRUE(QFile::copy(QDir(test::deliveredFolder()).filePath(QStringLiteral("EmptyVDB.mdb")),
                                ulvo + QStringLiteral("/Database/EmptyVDB.mdb")));
        // The paths are kept in two places, the shared globals and the settings, and both are set
        // to the same values here.
        shared().gUlvo95D = ulvo;
        shared().gDBDati = m_dir.filePath(QStringLiteral("Scale.mdb"));
        ASSERT_TRUE(QFile::copy(QDir(test::deliveredFolder()).filePath(QStringLiteral("Scale.mdb")), shared().gDBDati));
        platform::SettingsStore settings;
        settings.setValue(QStringLiteral("Environment"), QStringLiteral("Ulvo95D"), ulvo);
        settings.setValue(QStringLiteral("Environment"), QStringLiteral("DBDati"), shared().gDBDati);
        // Removed first, so that no store left in the settings from elsewhere mixes with these
        // three.
        settings.removeSection(QStringLiteral("MultiStore"));
        settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("NumStore"), QStringLiteral("3"));
        // The second store is the current one, yet all three must be rebuilt: being current gives
        // a store no special part.
        settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("CurrentStore"), QStringLiteral("2"));
        for (int k = 1; k <= 3; ++k) {
            const QString folder = store(k);
            QDir().mkpath(folder);
            // The number is padded to two digits, so store 1 is read from Store_01_Name and
            // Store_01_Dir.
            settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("Store_%1_Name").arg(k, 2, 10, QLatin1Char('0')),
                              QStringLiteral("Negozio %1").arg(k));
            settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("Store_%1_Dir").arg(k, 2, 10, QLatin1Char('0')), folder);
            ASSERT_TRUE(QFile::copy(QDir(test::deliveredFolder()).filePath(QStringLiteral("Scale.mdb")),
                                    folder + QStringLiteral("/Scale.mdb")));
            // Each store gets its own name and product number, so content that ended up in the
            // wrong store would be noticed. The empty EAN must come out as "0".
            runOn(folder + QStringLiteral("/Scale.mdb"),
                  {QStringLiteral("UPDATE Opzioni SET DesNegozio = 'Negozio %1'").arg(k),
                   QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, EAN) VALUES (0, %1, 'Prodotto %1', '')").arg(k)});
        }
        // Writes the settings out before the migration looks for the stores.
        ASSERT_TRUE(settings.sync());
    }
    // The settings outlast the temporary folder, so the section is removed before another test can
    // find stores whose folders are gone.
    void TearDown() override { platform::SettingsStore().removeSection(QStringLiteral("MultiStore")); }
    QString store(int k) const { return m_dir.filePath(QStringLiteral("Ulvo95.MultiStore/Negozio%1").arg(k)); }
    int migrate()
    {
        scambo::maintenance::MigrationRequest request;
        // Selects the rebuild of the stores; no archive is named, as each store's own database is
        // the source.
        request.iTipoForm = 1;
        // Records every store as it is announced, folder first and then name, which gives the
        // tests both the order and the number of calls.
        request.storeShown = [this](const QString &folder, const QString &name) { shown << folder + QLatin1Char(' ') + name; };
        return scambo::maintenance::runDataMigration(ulvo::shared().gDatabase, request, notifier);
    }

    QTemporaryDir m_dir;
    QStringList shown;
    ulvotest::RecordingNotifier notifier;
};

TEST_F(StoreMigrationTest, RebuildsEveryStoreInOrderAndLeavesNoOldCopy)
{
    ASSERT_EQ(migrate(), 0) << notifier.seen.back().text.toStdString();
    EXPECT_EQ(shown, (QStringList{store(1) + QStringLiteral(" Negozio 1"), store(2) + QStringLiteral(" Negozio 2"),
                                  store(3) + QStringLiteral(" Negozio 3")}));
    for (int k = 1; k <= 3; ++k) {
        const QString data = store(k) + QStringLiteral("/Scale.mdb");
        EXPECT_EQ(value(data, QStringLiteral("SELECT DesNegozio FROM Opzioni")), QStringLiteral("Negozio %1").arg(k));
        EXPECT_EQ(value(data, QStringLiteral("SELECT DesPlu || '/' || EAN FROM Plu")), QStringLiteral("Prodotto %1/0").arg(k));
        // Hidden files are included, so a journal, a temporary file or an old copy left behind in
        // the folder would fail the check.
        EXPECT_EQ(QDir(store(k)).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Scale.mdb")});
    }
    // The count runs over all the stores: one product in each of the three.
    EXPECT_TRUE(notifier.seen.back().text.contains(QStringLiteral("Plu: 3"))) << notifier.seen.back().text.toStdString();
}

TEST_F(StoreMigrationTest, ARefusedRowInOneStoreIsLeftOutAndListedBesideItsDatabase)
{
    // Reference checks are switched off on this connection, or the product of department 88, which
    // does not exist, could not be inserted.
    runOn(store(3) + QStringLiteral("/Scale.mdb"),
          {QStringLiteral("PRAGMA foreign_keys = OFF"),
           QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu) VALUES (88, 1, 'Orfano')")});
    ASSERT_EQ(migrate(), 0) << notifier.seen.back().text.toStdString();
    // The list is looked for next to the database of the third store, the only one with a row to
    // leave out.
    const QString list = scambo::maintenance::DroppedRowsFile(store(3) + QStringLiteral("/Scale.mdb"));
    EXPECT_TRUE(notifier.seen.back().text.contains(QStringLiteral("Righe non migrate: 1, elencate in \"%1\"").arg(list)))
        << notifier.seen.back().text.toStdString();
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("tabella Plu, chiave CodReparto=88, CodPlu=1"));
    for (int k = 1; k <= 3; ++k) {
        const QString data = store(k) + QStringLiteral("/Scale.mdb");
        // The third store keeps its good product and loses only the orphan, and the other two are
        // rebuilt as usual: one bad row stops neither its own store nor the rest.
        EXPECT_EQ(value(data, QStringLiteral("SELECT DesPlu FROM Plu")), QStringLiteral("Prodotto %1").arg(k)) << k;
        EXPECT_EQ(value(data, QStringLiteral("SELECT COUNT(*) FROM Plu")), QStringLiteral("1")) << k;
    }
}

TEST_F(StoreMigrationTest, WithoutStoresNothingIsDone)
{
    platform::SettingsStore settings;
    // Undoes what SetUp prepared. The store databases are still on disk, so it is the missing
    // settings that make the run refuse.
    settings.removeSection(QStringLiteral("MultiStore"));
    ASSERT_TRUE(settings.sync());
    EXPECT_EQ(migrate(), 1);
    EXPECT_EQ(notifier.seen.back().text, QStringLiteral("Non è attiva la gestione Multi-Esercente"));
    // The refusal comes before any store is announced.
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
