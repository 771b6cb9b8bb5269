// The data migration from a Jet archive, as an earlier release kept its data.
// No Debian package writes Jet files, and none delivered with a product is
// used: each test writes its archive with the team's own writer
// (tests/support/jetwriter), from the rows of the SQLite archive the other
// migration tests use, in the earlier layout below (Yes/No flags, currency
// prices, dates, Windows-1252 texts). The writer is checked first against
// libmdb, through the migration's own reader.
#include "scambo/maintenance/migrationarchive.h"
#include "tests/scambo/maintenance/migrationfixture.h"
#include "tests/support/jetwriter.h"

#include "dbaccess/passwordhash.h"

#include <map>
#include <stdexcept>

using namespace ulvo;
using scambo::maintenance::JetType;

namespace {

using namespace migrationtest;
using test::JetWriterColumn;
using test::JetWriterTable;

// ---- The writer, read back by libmdb -------------------------------------

std::map<QString, std::vector<scambo::maintenance::JetSource::RawRow>> readBack(const QString &path, QStringList *tables = nullptr,
                                                                    std::vector<scambo::maintenance::JetColumn> *columnsOfFirst = nullptr)
{
    // Reads every table through the migration's own reader. A table gets a key in the result when
    // its first row arrives, so an empty table appears in the list of names but not in the map.
    // The column list is taken from the first table alone.
    const std::unique_ptr<scambo::maintenance::JetSource> jet = scambo::maintenance::OpenJetFile(path);
    std::map<QString, std::vector<scambo::maintenance::JetSource::RawRow>> rows;
    const QStringList names = jet->tables();
    if (tables)
        *tables = names;
    if (columnsOfFirst && !names.isEmpty())
        *columnsOfFirst = jet->columns(names.front());
    for (const QString &name : names)
        jet->readRows(name, [&](const scambo::maintenance::JetSource::RawRow &row) { rows[name].push_back(row); });
    return rows;
}

TEST(JetWriter, WritesWhatLibmdbReadsBack)
{
    using enum JetType;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Prova.mdb"));
    // The first row fills each type, with limits such as 255 for Byte and -32768 for Int. The
    // second is null except for the flag, which is false and not null, and a QDate without a time,
    // which must come back as midnight. This table has to be written first, because readBack()
    // returns the columns of the first table.
    JetWriterTable types{QStringLiteral("Tipi"),
                         {{QStringLiteral("Sì"), Bool},
                          {QStringLiteral("Byte"), Byte},
                          {QStringLiteral("Intero"), Int},
                          {QStringLiteral("Lungo"), LongInt},
                          {QStringLiteral("Prezzo"), Money},
                          {QStringLiteral("Reale"), Double},
                          {QStringLiteral("Data"), DateTime},
                          {QStringLiteral("Testo"), Text, 40},
                          {QStringLiteral("Nota"), Memo}},
                         {{true, 255, -32768, -70000, 12.34, -0.5, QStringLiteral("2001-03-05 09:07:30"),
                           QStringLiteral("Città – 1 € al kg"), QStringLiteral("{\\rtf1 x}")},
                          {false, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QDate(1999, 12, 31),
                           QVariant(), QVariant()}}};
    // More rows than one 2 KiB page holds, in their order.
    JetWriterTable many{QStringLiteral("Molte"), {{QStringLiteral("N"), LongInt}, {QStringLiteral("T"), Text}}, {}};
    // The shortest text, "riga numero 0", has 13 characters, so 300 rows need at least 3900 bytes
    // and cannot fit in one page of 2048.
    for (int i = 0; i < 300; ++i)
        many.rows.push_back({i, QStringLiteral("riga numero %1").arg(i)});
    // Rows of 256 bytes (the most without a jump table), 258 (one entry,
    // past the data) and 772 (three entries).
    const QString a(250, QLatin1Char('a')), b(250, QLatin1Char('b')), c(250, QLatin1Char('c'));
    // With 249 characters the row is 256 bytes, so 7 bytes are not text. With 250 it would be 257,
    // and the one jump entry makes it 258. These two rows give one value for three columns; the
    // values left out must be read back as null.
    const JetWriterTable wide{QStringLiteral("Lunga"),
                              {{QStringLiteral("T"), Text}, {QStringLiteral("U"), Text}, {QStringLiteral("V"), Memo}},
                              {{a.left(249)}, {a.left(250)}, {a, b, c}}};
    test::WriteJet3File(path, {types, many, JetWriterTable{QStringLiteral("Vuota"), {{QStringLiteral("A"), Int}}, {}}, wide});

    QStringList tables;
    std::vector<scambo::maintenance::JetColumn> columns;
    const auto rows = readBack(path, &tables, &columns);
    EXPECT_EQ(tables, (QStringList{QStringLiteral("Tipi"), QStringLiteral("Molte"), QStringLiteral("Vuota"),
                                   QStringLiteral("Lunga")}));
    // The reader gives the type as a plain number, so both sides are reduced to pairs of name and
    // number before they are compared.
    std::vector<std::pair<QString, int>> typed;
    for (const scambo::maintenance::JetColumn &column : columns)
        typed.emplace_back(column.name, column.type);
    std::vector<std::pair<QString, int>> expectedTypes;
    for (const JetWriterColumn &column : types.columns)
        expectedTypes.emplace_back(column.name, int(column.type));
    EXPECT_EQ(typed, expectedTypes);

    // What libmdb gives, as the reader asks for it (booleans as numbers,
    // dates as "yyyy-MM-dd HH:mm:ss", texts in UTF-8).
    const auto text = [](const char *utf8) { return std::optional<QByteArray>(QByteArray(utf8)); };
    // Money comes back with four decimals, 12.34 as "12.3400". nullopt is a null, which differs
    // from the "0" of a false flag. The escapes spell the UTF-8 bytes of à, – and €, which the
    // file holds as one Windows-1252 byte each.
    const std::vector<scambo::maintenance::JetSource::RawRow> expected{
        {text("1"), text("255"), text("-32768"), text("-70000"), text("12.3400"), text("-0.5"),
         text("2001-03-05 09:07:30"), text("Citt\xc3\xa0 \xe2\x80\x93 1 \xe2\x82\xac al kg"), text("{\\rtf1 x}")},
        {text("0"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, text("1999-12-31 00:00:00"),
         std::nullopt, std::nullopt}};
    // ASSERT on the count, because at() throws for a key that is missing.
    ASSERT_EQ(rows.count(QStringLiteral("Tipi")), 1u);
    EXPECT_EQ(rows.at(QStringLiteral("Tipi")), expected);
    ASSERT_EQ(rows.count(QStringLiteral("Molte")), 1u);
    const auto &read = rows.at(QStringLiteral("Molte"));
    // The size is asserted before the loop, which indexes 300 rows.
    ASSERT_EQ(read.size(), 300u);
    // Row i must hold the text numbered i, so a lost, doubled or misplaced row at a page change
    // shows up with its index.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(read[std::size_t(i)][1], std::optional(QStringLiteral("riga numero %1").arg(i).toUtf8())) << i;
    // No row was read, so readBack() made no key; that the table itself exists is checked in the
    // list of names above.
    EXPECT_EQ(rows.count(QStringLiteral("Vuota")), 0u);
    ASSERT_EQ(rows.count(QStringLiteral("Lunga")), 1u);
    const auto bytes = [](const QString &value) { return std::optional(value.toUtf8()); };
    EXPECT_EQ(rows.at(QStringLiteral("Lunga")),
              (std::vector<scambo::maintenance::JetSource::RawRow>{{bytes(a.left(249)), std::nullopt, std::nullopt},
                                                      {bytes(a.left(250)), std::nullopt, std::nullopt},
                                                      {bytes(a), bytes(b), bytes(c)}}));
}

TEST(JetWriter, RefusesWhatItCannotWrite)
{
    using enum JetType;
    // Each case breaks one limit: U+0219 has no Windows-1252 byte, "abcd" has 4 characters for a
    // width of 3, 40000 is above the 32767 of a 16-bit Int, and nine texts of 250 characters make
    // 2250 bytes for a page of 2048. The writer must throw rather than cut or replace a value, or
    // a migration test could run on data other than it was given.
    const std::pair<const char *, JetWriterTable> cases[] = {
        {"character without a Windows-1252 byte",
         {QStringLiteral("T"), {{QStringLiteral("A"), Text}}, {{QStringLiteral("Bra\u0219ov")}}}},
        {"text longer than its column", {QStringLiteral("T"), {{QStringLiteral("A"), Text, 3}}, {{QStringLiteral("abcd")}}}},
        {"number out of range", {QStringLiteral("T"), {{QStringLiteral("A"), Int}}, {{40000}}}},
        {"not a date", {QStringLiteral("T"), {{QStringLiteral("A"), DateTime}}, {{QStringLiteral("ieri")}}}},
        {"row larger than a page",
         {QStringLiteral("T"),
          std::vector<JetWriterColumn>(9, {QStringLiteral("A"), Text}),
          {QVariantList(9, QString(250, QLatin1Char('x')))}}},
    };
    for (const auto &[name, table] : cases)
        EXPECT_THROW(test::Jet3File({table}), std::runtime_error) << name;
}

// ---- The migration from a Jet archive ------------------------------------

struct OldColumn
{
    // The name as the Jet file has it; currentName() turns it into the one to select from a
    // current database.
    const char *name;
    // Used when the Jet file is written; the SELECT on the SQLite side does not need it.
    JetType type;
};
// One entry serves two purposes: its columns make the SELECT list on the SQLite side and the table
// definition on the Jet side. The shared order is what puts each value under its own column.
struct OldTable
{
    const char *name;
    std::vector<OldColumn> columns;
};

// The tables of the earlier release the archive holds, with the parents
// every row refers to, in the types a Jet file gave them.
const OldTable kEarlierLayout[] = {
    {"Opzioni",
     {{"DesNegozio", JetType::Text}, {"ValutaRif", JetType::Int}, {"ValEuro", JetType::Double},
      {"PriceFormat", JetType::Text}, {"PriceFormat_Sec", JetType::Text}, {"bHideButton", JetType::Bool},
      {"bCheckPromo", JetType::Bool}}},
    {"Settore", {{"CodSettore", JetType::LongInt}, {"DesSettore", JetType::Text}}},
    {"MesPubblicita", {{"CodMesPub", JetType::LongInt}, {"DesMesPub", JetType::Text}}},
    {"Reparto",
     {{"CodReparto", JetType::LongInt}, {"DesReparto", JetType::Text}, {"CodSettore", JetType::LongInt},
      {"CodMesPub", JetType::LongInt}, {"TALON", JetType::Bool}, {"fCarcassaOnLine", JetType::Bool},
      {"CarcassaShelfLife", JetType::Int}, {"fFormEtich", JetType::Bool}, {"CodFormEtich", JetType::Text},
      {"fCliche", JetType::Bool}, {"CodCliche", JetType::Text}, {"fSecMes", JetType::Bool},
      {"CodSecMes", JetType::Text}, {"fMesPromo", JetType::Bool}, {"CodMesPromo", JetType::Text},
      {"fTabIva1", JetType::Bool}, {"CodTabIva1", JetType::Text}, {"fTabIva2", JetType::Bool},
      {"CodTabIva2", JetType::Text}, {"fTabBarCode", JetType::Bool}, {"CodTabBarCode", JetType::Text},
      {"fTabTara", JetType::Bool}, {"CodTabTara", JetType::Text}, {"fTipoData1", JetType::Bool},
      {"CodTipoData1", JetType::Text}, {"fDurata1", JetType::Bool}, {"CodDurata1", JetType::Text},
      {"fTipoData2", JetType::Bool}, {"CodTipoData2", JetType::Text}, {"fDurata2", JetType::Bool},
      {"CodDurata2", JetType::Text}}},
    {"Rete",
     {{"IdHostRete", JetType::LongInt}, {"DesRete", JetType::Text}, {"CodGroupScale", JetType::Int},
      {"CodTipoScale", JetType::Int}, {"Transaction", JetType::Bool}, {"DataSecurity", JetType::Bool},
      {"TypeRete", JetType::Text}, {"Com", JetType::Text}, {"BAUD", JetType::Text}, {"ECHO", JetType::Text},
      {"IPAdd", JetType::Text}, {"IDPort", JetType::Text}}},
    {"Rete-Scale",
     {{"IdScale", JetType::LongInt}, {"IdHostRete", JetType::LongInt}, {"IdSlave", JetType::Int},
      {"master-slave", JetType::Bool}, {"DesScale", JetType::Text}, {"IdReparto_Scale", JetType::Int},
      {"fReparto", JetType::Bool}}},
    {"Rete-Reparto", {{"CodReparto", JetType::LongInt}, {"IdHostrete", JetType::LongInt}, {"IdReparto_Scale", JetType::Int}}},
    {"Iva", {{"CodIva", JetType::LongInt}, {"ValoreIva", JetType::Double}}},
    {"Sconto", {{"CodSconto", JetType::LongInt}, {"ValoreSconto", JetType::Double}}},
    {"Tara", {{"CodTara", JetType::LongInt}, {"ValoreTara", JetType::Double}}},
    {"PesoFisso", {{"CodPesoFisso", JetType::LongInt}, {"ValPesoFisso", JetType::Double}}},
    {"GruppoMerc", {{"CodGruppoMerc", JetType::LongInt}, {"DesGruppoMerc", JetType::Text}}},
    {"Cliente", {{"CodCliente", JetType::LongInt}, {"DesCliente", JetType::Text}}},
    {"Operatore", {{"CodOperatore", JetType::LongInt}, {"NomeOperatore", JetType::Text}, {"CodSettore", JetType::LongInt}}},
    {"TabTimePeriod", {{"IdTimePeriod", JetType::LongInt}, {"DesTimePeriod", JetType::Text}}},
    {"Etichetta",
     {{"CodEtichetta", JetType::LongInt}, {"DesEtichetta", JetType::Text}, {"CodType", JetType::Int},
      {"fPreProg", JetType::Bool}}},
    {"Plu",
     {{"CodReparto", JetType::LongInt}, {"CodPlu", JetType::LongInt}, {"CodCustomer", JetType::LongInt},
      {"DesPlu", JetType::Text}, {"PzUnita", JetType::Money}, {"EAN", JetType::Text}, {"LastEdit", JetType::DateTime}}},
    {"Total_Plu",
     {{"IdData", JetType::DateTime}, {"CodReparto", JetType::LongInt}, {"CodPlu", JetType::LongInt},
      {"ZSalesValue", JetType::Money}}},
    {"Utente", {{"UserLogin", JetType::Text}, {"UserPassword", JetType::Text}, {"UserDesc", JetType::Text}}},
};

// The earlier release's name of a column, where it differs from today's.
QString currentName(const char *oldName)
{
    // ZSalesValue of Total_Plu is read from SalesValue; every other name is returned unchanged. A
    // further renamed column needs its case here, or selectRows() asks for a column the current
    // layout does not have.
    return qstrcmp(oldName, "ZSalesValue") == 0 ? QStringLiteral("SalesValue") : QString::fromLatin1(oldName);
}

// The rows of the earlier layout's columns, in the order given, from a
// database of the current layout.
std::vector<QVariantList> selectRows(const QSqlDatabase &db, const OldTable &table)
{
    QStringList columns;
    // Names go through SqlName() because some, such as master-slave and the table Rete-Scale,
    // contain a hyphen and cannot stand bare in SQL.
    for (const OldColumn &column : table.columns)
        columns << scambo::maintenance::SqlName(currentName(column.name));
    // Ordering by rowid gives the rows a fixed order, so the same archive always produces the same
    // Jet rows.
    QSqlQuery query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                        .arg(columns.join(QStringLiteral(", ")), scambo::maintenance::SqlName(QString::fromLatin1(table.name))),
                    db);
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. A failed query is
    // reported with its table and gives an empty list.
    EXPECT_TRUE(query.isActive()) << table.name << ": " << query.lastError().text().toStdString();
    std::vector<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << query.value(i);
        rows.push_back(row);
    }
    return rows;
}

// The Jet archive of the earlier layout holding the rows of a SQLite archive.
void writeJetArchive(const QString &sqlite, const QString &jet)
{
    std::vector<JetWriterTable> tables;
    {
        // The connection has its own name, apart from the application's, and lives in this block
        // so that the handle is gone before removeDatabase(); Qt warns when a connection is
        // removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("jetsource"));
        db.setDatabaseName(sqlite);
        ASSERT_TRUE(db.open());
        for (const OldTable &old : kEarlierLayout) {
            // The rows come first, already in the order of old.columns; the column definitions are
            // added in that same order just below.
            JetWriterTable table{QString::fromLatin1(old.name), {}, selectRows(db, old)};
            for (const OldColumn &column : old.columns)
                table.columns.push_back({QString::fromLatin1(column.name), column.type});
            tables.push_back(std::move(table));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("jetsource"));
    test::WriteJet3File(jet, tables);
}

// Adds to the migration fixture a product, a total and an option whose values are sensitive to the
// change of format. A test calls writeJetArchive() to copy the SQLite archive into a Jet file,
// migrates that file, and can then use carried() to compare the result with that of another run.
class JetArchiveTest : public MigrationTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first: the statements below add to tables that must already
        // exist in the archive.
        MigrationTest::SetUp();
        // A product with the characters of Windows-1252 beyond Latin-1, a
        // price and a time; its day's total; a flag of the options set.
        runOn(archive(), {QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, PzUnita, EAN, LastEdit) "
                                         "VALUES (6, 3, 'Caffè d''orzo – 1 € al kg', 12.5, '2000456', "
                                         "'2001-03-05 09:07:30')"),
                          QStringLiteral("INSERT INTO Total_Plu (IdData, CodReparto, CodPlu, SalesValue) "
                                         "VALUES ('2001-03-05', 6, 3, 1500.5)"),
                          QStringLiteral("UPDATE Opzioni SET bCheckPromo = 1")});
    }
    // A path of its own, so that the Jet file does not replace the SQLite archive, which is its
    // source and is migrated afterwards for comparison.
    QString jetArchive() const { return m_folder.path(QStringLiteral("Scale95.mdb")); }

    // The carried columns of every table the Jet archive holds, as text.
    QStringList carried()
    {
        // The application's connection is closed while the data file is read through a separate
        // one, and opened again below; without that, a later db() query or migrate() would find it
        // closed.
        db().close();
        QStringList rows;
        {
            QSqlDatabase data = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("carried"));
            data.setDatabaseName(m_folder.data());
            EXPECT_TRUE(data.open());
            // The migrated database has the current layout, so selectRows() can read it with the
            // same table list and the same renaming that served for the archive.
            for (const OldTable &table : kEarlierLayout) {
                // Each run salts the passwords anew; the hash is checked apart.
                OldTable compared{table.name, {}};
                // Copies each column except UserPassword, whose salted hash would differ between
                // two runs of the same data.
                for (const OldColumn &column : table.columns)
                    if (qstrcmp(column.name, "UserPassword") != 0)
                        compared.columns.push_back(column);
                for (const QVariantList &row : selectRows(data, compared)) {
                    // The table name leads each line, so equal values in two tables stay distinct
                    // after sorting. A row of Iva with code 2 and rate 10 would read "Iva|2|10". A
                    // null becomes an empty text here, so this comparison does not tell the two
                    // apart.
                    QStringList values{QString::fromLatin1(table.name)};
                    for (const QVariant &value : row)
                        values << value.toString();
                    rows << values.join(QLatin1Char('|'));
                }
            }
            data.close();
        }
        // Runs after the block has released its handle, and frees the name for the second call in
        // the same test.
        QSqlDatabase::removeDatabase(QStringLiteral("carried"));
        db().open(m_folder.app(), m_folder.data());
        // Sorted, so that two runs are compared by their content and not by the order in which
        // rows were stored.
        rows.sort();
        return rows;
    }
};

TEST_F(JetArchiveTest, FillsTheDatabaseAsTheSqliteArchiveDoesAndRebuildsTheNetworkFiles)
{
    // Written after SetUp() has extended the archive, so the Jet file includes product 6/3, its
    // total and the option.
    writeJetArchive(archive(), jetArchive());
    ASSERT_EQ(migrate(jetArchive()), 0) << lastMessage().toStdString();

    // The driver files are compared whole with the expected ones: the run must go on from the data
    // to the rebuilding of the network.
    EXPECT_EQ(driver.read(QStringLiteral("Network.ctl")), ExpectedFile(QStringLiteral("network/all_families.ctl")));
    EXPECT_EQ(driver.read(QStringLiteral("Default.ctl")), ExpectedFile(QStringLiteral("network/defaults.ctl")));
    QSqlQuery plu = db().execSql(QStringLiteral("SELECT DesPlu, PzUnita, EAN, LastEdit FROM Plu WHERE CodPlu = 3"));
    ASSERT_TRUE(plu.next());
    // The SQL doubled the apostrophe to escape it; one is stored. The dash and the euro sign have
    // been through Windows-1252 and back.
    EXPECT_EQ(plu.value(0).toString(), QStringLiteral("Caffè d'orzo – 1 € al kg"));
    EXPECT_DOUBLE_EQ(plu.value(1).toDouble(), 12.5);
    EXPECT_EQ(plu.value(2).toString(), QStringLiteral("2000456"));
    // The time of day must survive here, whereas IdData below is a date alone. The reader gives
    // such a date with " 00:00:00" added, and that must not reach the database, where the total
    // was keyed as 2001-03-05.
    EXPECT_EQ(plu.value(3).toString(), QStringLiteral("2001-03-05 09:07:30"));
    QSqlQuery total = db().execSql(QStringLiteral("SELECT IdData, SalesValue FROM Total_Plu WHERE CodPlu = 3"));
    ASSERT_TRUE(total.next());
    EXPECT_EQ(total.value(0).toString(), QStringLiteral("2001-03-05"));
    // The Jet column was called ZSalesValue, so this value also shows that the migration maps the
    // earlier name to SalesValue.
    EXPECT_DOUBLE_EQ(total.value(1).toDouble(), 1500.5);
    // A Yes/No set in the file (true, -1 to Access) is 1; one not set is 0.
    QSqlQuery flags = db().execSql(QStringLiteral("SELECT fFormEtich, fCliche, TALON FROM Reparto WHERE CodReparto = 5"));
    ASSERT_TRUE(flags.next());
    EXPECT_EQ(flags.value(0).toInt(), 1);
    EXPECT_EQ(flags.value(1).toInt(), 0);
    EXPECT_EQ(flags.value(2).toInt(), 1);
    QSqlQuery options = db().execSql(QStringLiteral("SELECT bCheckPromo, bHideButton, DesNegozio FROM Opzioni"));
    ASSERT_TRUE(options.next());
    // SetUp() sets this flag with an UPDATE, while bHideButton is expected to stay 0.
    EXPECT_EQ(options.value(0).toInt(), 1);
    EXPECT_EQ(options.value(1).toInt(), 0);
    EXPECT_EQ(options.value(2).toString(), QStringLiteral("Negozio di prima"));
    QSqlQuery user = db().execSql(QStringLiteral("SELECT UserPassword FROM Utente WHERE UserLogin = 'mario'"));
    ASSERT_TRUE(user.next());
    // The stored value is a salted hash, so it is checked with VerifyPassword() against the clear
    // password and not compared as text.
    EXPECT_TRUE(VerifyPassword(user.value(0).toString(), QStringLiteral("segreta")));
    // The count includes the product that SetUp() inserts. The line breaks on both sides make the
    // whole line match, so "Plu: 30" or another name ending in "Plu" would not pass.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("\nPlu: 3\n"))) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("\nRete-Scale: 10\n"))) << lastMessage().toStdString();
    // Tables the earlier archive does not have are named, not invented.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("CarcassaFrm"))) << lastMessage().toStdString();

    // The same rows from the SQLite archive give the same carried values.
    const QStringList fromJet = carried();
    // Both runs start from the same rows, since the Jet file was made from this archive, so a
    // difference between the two lists comes from the format or its reader.
    ASSERT_EQ(migrate(archive()), 0) << lastMessage().toStdString();
    EXPECT_EQ(fromJet, carried());
}

// One product points to department 77, which does not exist. The run must still return 0, leave
// that row out, name it in a list beside the summary, and carry the other rows and the network
// files through.
TEST_F(JetArchiveTest, ARefusedRowIsLeftOutAndListedAndTheRestIsMigrated)
{
    // The earlier release checked no reference: a product of no department.
    runOn(archive(), {QStringLiteral("PRAGMA foreign_keys = OFF"),
                      QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu) VALUES (77, 1, 'Orfano')")});
    writeJetArchive(archive(), jetArchive());
    ASSERT_EQ(migrate(jetArchive()), 0) << lastMessage().toStdString();
    // The message must give both the number of rows left out and the path of their list, which is
    // derived from the path of the archive.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("Righe non migrate: 1, elencate in \"%1\"")
                                           .arg(scambo::maintenance::DroppedRowsFile(jetArchive()))))
        << lastMessage().toStdString();
    QFile list(scambo::maintenance::DroppedRowsFile(jetArchive()));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray listed = list.readAll();
    // The list identifies a row by its table and key values, then gives its other values on
    // indented lines, enough to enter the product again by hand.
    EXPECT_TRUE(listed.contains("tabella Plu, chiave CodReparto=77, CodPlu=1")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("    DesPlu = Orfano")) << listed.toStdString();
    // The two queries go together: the orphan is absent, and product 5/1 of the same table is
    // present, so the refusal cost one row and not the table.
    EXPECT_FALSE(db().execSql(QStringLiteral("SELECT 1 FROM Plu WHERE CodReparto = 77")).next());
    EXPECT_TRUE(db().execSql(QStringLiteral("SELECT 1 FROM Plu WHERE CodReparto = 5 AND CodPlu = 1")).next());
    // Network.ctl must no longer hold the text "previous": a row left out does not keep the run
    // from rebuilding the network files.
    EXPECT_NE(driver.read(QStringLiteral("Network.ctl")), QByteArray("previous\r\n"));
}

} // namespace
