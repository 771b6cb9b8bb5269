// The databases of an installation as the creating program leaves them: the
// tables every concern reads and writes, and the delivered rows.
#include "database/dbcreate.h"
#include "dbaccess/dberror.h"
#include "dbaccess/passwordhash.h"
#include "ulvo95/core/ulvomain.h"
#include "ulvo95/shell/menurights.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <map>
#include <set>

#include <sys/stat.h>

namespace ulvo::test {
namespace {

// The files a creation has to leave, by their exact names. The version test also compares the
// number of files in the folder with the size of this list, so a database added to the creation
// needs its name here.
const QStringList kFiles = {QStringLiteral("ScaleApp.mdb"), QStringLiteral("Scale.mdb"),
                            QStringLiteral("ScaleMng.mdb"), QStringLiteral("EmptyVDB.mdb")};

// A read-only look at one created file.
class File
{
public:
    // The counter only goes up, so two File objects never share a connection name, even when one
    // test holds both open. With a repeated name, Qt would replace the earlier connection under
    // the object still using it. The first object gets "dbcreate-test-1", the next
    // "dbcreate-test-2".
    explicit File(const QString &path)
        : m_name(QStringLiteral("dbcreate-test-%1").arg(++s_counter))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // The option must be set before open to take effect. Opened read-only, a missing file is
        // an error, where SQLite's usual mode would create an empty database and hide that the
        // file was never made.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(path);
        // An EXPECT because the ASSERT macros return from the function, which a constructor does
        // not allow. The test goes on after a failed open, and the queries that follow report
        // their own failures.
        EXPECT_TRUE(db.open()) << path.toStdString();
    }
    // Qt wants no handle or query of the connection alive when it is removed. That holds because
    // the constructor and the reading methods keep theirs as locals and hand out plain values.
    ~File() { QSqlDatabase::removeDatabase(m_name); }

    // Copies the whole result out, each row as a list of its columns in SELECT order. A statement
    // that fails is recorded as a test failure and gives an empty list, so a caller that takes
    // first() or at() has to check the size before.
    QList<QVariantList> rows(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QList<QVariantList> result;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }
    // The first column of the first row, for counts and single values. Without a row it is an
    // invalid QVariant, which converts to 0 or to an empty string.
    QVariant value(const QString &sql) const
    {
        const QList<QVariantList> r = rows(sql);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    // The names come as a set so that a test can compare them with its expected list whatever
    // their order. Views and indexes are left out, but SQLite's own tables count: an AUTOINCREMENT
    // column would add sqlite_sequence here and break the exact comparisons.
    std::set<QString> tables() const
    {
        std::set<QString> names;
        for (const QVariantList &r : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            names.insert(r.value(0).toString());
        return names;
    }
    QSet<QString> columns(const QString &table) const
    {
        QSet<QString> names;
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        q.addBindValue(table);
        q.exec();
        while (q.next())
            names.insert(q.value(0).toString());
        return names;
    }

private:
    static inline int s_counter = 0;
    QString m_name;
};

// The databases are made once for a test suite and shared by its tests, which works because the
// tests look at them only through the read-only File. A test that has to change files, or the way
// they are made, uses a folder of its own, as the plain TEST cases here do. ColumnsTest inherits
// this and, being another suite, gets a fresh set.
class CreatedDatabasesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        createDatabases(folder());
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes the folder and the databases in it. The pointer goes
        // back to null because the suites derived from this class share it, one after the other.
        delete s_dir;
        s_dir = nullptr;
    }
    // Only a path inside the temporary folder: no code here makes the "Database" folder, so
    // createDatabases has to make it itself.
    static QString folder() { return s_dir->filePath(QStringLiteral("Database")); }
    static QString path(const QString &name) { return QDir(folder()).filePath(name); }

    static inline QTemporaryDir *s_dir = nullptr;
};

TEST_F(CreatedDatabasesTest, EveryFileCarriesTheSchemaVersion)
{
    for (const QString &name : kFiles)
        EXPECT_EQ(File(path(name)).value(QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion)
            << name.toStdString();
    // The loop has opened the four names, so an equal count means that no other file, such as a
    // journal, lies beside them.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), kFiles.size());
}

// The databases hold the operators' PINs and the users' password hashes:
// each is its owner's alone, whatever the umask of the program that makes it.
TEST(CreatedDatabasesModeTest, EveryFileIsTheOwnersAloneWhateverTheUmask)
{
    QTemporaryDir dir;
    // With a umask of 0 nothing is taken off the mode a file is created with, so a 0600 found
    // below can only come from the creation itself. The umask belongs to the whole process, which
    // is why the old one is put back before the checks.
    const mode_t previous = ::umask(0);
    createDatabases(dir.path());
    ::umask(previous);
    for (const QString &name : kFiles) {
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(dir.path()).filePath(name)).constData(), &st), 0);
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky: a regular file's 0100600 becomes 0600. Any bit for group or others, or a special
        // bit, makes the comparison fail.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name.toStdString();
    }
}

TEST_F(CreatedDatabasesTest, TheDataDatabasesHoldExactlyTheLinkedTables)
{
    // begin and end come from two separate calls, so LinkedTables has to hand out the same
    // container both times. The set also drops repeated names, so the size checked below counts
    // distinct tables.
    const std::set<QString> linked(UlvoMain::LinkedTables().begin(), UlvoMain::LinkedTables().end());
    // The owed-clearing table went into the closing journal, which keeps
    // the clearing runs beside it, and what a partial clearing left on the
    // scales (a journal and a table a kind), and the closings stored apart.
    EXPECT_EQ(linked.size(), 58u);
    EXPECT_EQ(linked.count(QStringLiteral("Total_Azzeramento")), 1u);
    EXPECT_EQ(linked.count(QStringLiteral("Total_Residuo")), 1u);
    EXPECT_EQ(linked.count(QStringLiteral("Total_Plu_Residuo")), 1u);
    EXPECT_EQ(linked.count(QStringLiteral("Total_NonSeparabile")), 1u);
    EXPECT_EQ(linked.count(QStringLiteral("Total_ClearPending")), 0u);
    // The sets must be equal, so a table too many fails just like one that is absent. The store's
    // database and the empty one are held to the same list, and a new linked table therefore has
    // to be created in both.
    for (const char *name : {"Scale.mdb", "EmptyVDB.mdb"})
        EXPECT_EQ(File(path(QString::fromLatin1(name))).tables(), linked) << name;
}

TEST_F(CreatedDatabasesTest, TheApplicationDatabaseHoldsTheLocalTables)
{
    const std::set<QString> local = {
        "Services", "GroupScale", "Funzione", "CommandDTTmp",
        "Total_Grand_Sub", "Total_Plu_Sub", "Total_Reparto_Sub", "Total_Orario_Sub", "Total_Operatore_Sub",
        "Total_GruppoMerc_Sub", "Total_Macchina_Sub", "Total_Carcassa_Sub", "Total_Hand_Sub",
        "Total_Plu_Promo_Sub", "Total_Plu_Promo_Sub_Group",
        "Total_Plu_Tmp", "Total_Reparto_Tmp", "Total_Orario_Tmp", "Total_Operatore_Tmp", "Total_GruppoMerc_Tmp",
        "Total_Macchina_Tmp", "Total_Carcassa_Tmp", "Total_Hand_Tmp", "Total_Hand_Rpt",
        "ModificaPlu_Campi_KL", "ModificaPlu_Campi_T422", "TabImportPluTmp", "TabExportPluTmp",
    };
    // Again an exact comparison: a working table added to the application database has to be added
    // to the list above too.
    EXPECT_EQ(File(path(QStringLiteral("ScaleApp.mdb"))).tables(), local);
    // This database is delivered without tables, though the version test still expects the schema
    // version in it.
    EXPECT_TRUE(File(path(QStringLiteral("ScaleMng.mdb"))).tables().empty());
}

// Columns the concerns read and write, as their owners name them.
struct TableColumns
{
    const char *file;
    const char *table;
    const char *columns;  // blank-separated
};

// Takes the shared databases from the fixture and the row to check from the parameter, so the many
// cases below run on one creation instead of one each.
class ColumnsTest : public CreatedDatabasesTest, public ::testing::WithParamInterface<TableColumns>
{
};

// Checks one way only: the listed columns must be there, and further ones are allowed. The
// comparison minds upper and lower case, although SQLite itself does not, so a list has to spell a
// name as the schema does.
TEST_P(ColumnsTest, TheTableHasItsColumns)
{
    const TableColumns &c = GetParam();
    const QSet<QString> present = File(path(QString::fromLatin1(c.file))).columns(QString::fromLatin1(c.table));
    // The long lists are adjacent literals that the compiler joins, so each piece but the last
    // must end in a blank. Without it two names would run together, as in
    // "PriceFormatPriceFormat_Sec", and be looked for as one column. Doubled blanks do no harm,
    // since empty parts are skipped.
    for (const QString &column : QString::fromLatin1(c.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_TRUE(present.contains(column)) << c.table << "." << column.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Schema, ColumnsTest,
    ::testing::Values(
        TableColumns{"Scale.mdb", "Opzioni",
                     "NEGOZIO INDIRIZZO CAP CITTA PROV CODNEGOZIO DesNegozio ValutaRif ValEuro PriceFormat "
                     "PriceFormat_Sec AltChiusuraTot bHideButton bLastTotalDay bCheckPromo bCollScon"},
        TableColumns{"Scale.mdb", "Utente", "UserLogin UserPassword UserDesc"},
        TableColumns{"Scale.mdb", "Utente_Funzione", "UserLogin CodFunzione"},
        TableColumns{"Scale.mdb", "CommandHD", "CodCommand DesCommand"},
        TableColumns{"Scale.mdb", "CommandDT", "CodCommand CodRiga DesRiga"},
        TableColumns{"Scale.mdb", "ErrorLog", "IdDate Error Command Message"},
        TableColumns{"Scale.mdb", "Settore", "CodSettore DesSettore fEdit LastEdit"},
        TableColumns{"Scale.mdb", "Reparto",
                     "CodReparto DesReparto CodSettore CodMesPub TALON fCarcassa fCarcassaOnLine fCarcassaReceipt "
                     "fCarcassaCounter fCarcassaClearTot CarcassaShelfLife fFormEtich CodFormEtich fCliche CodCliche "
                     "fSecMes CodSecMes fMesPromo CodMesPromo fTabIva1 CodTabIva1 fTabIva2 CodTabIva2 fTabBarCode "
                     "CodTabBarCode fTabTara CodTabTara fTipoData1 CodTipoData1 fDurata1 CodDurata1 fTipoData2 "
                     "CodTipoData2 fDurata2 CodDurata2 fEdit LastEdit"},
        TableColumns{"Scale.mdb", "Rete",
                     "IdHostRete DesRete CodGroupScale CodTipoScale Transaction DataSecurity TypeRete Com BAUD ECHO "
                     "IPAdd IDPort NODE_ID fEdit LastEdit"},
        TableColumns{"Scale.mdb", "Rete-Scale",
                     "IdScale IdHostRete IdSlave master-slave DesScale IdReparto_Scale fReparto"},
        TableColumns{"Scale.mdb", "Rete-Reparto", "CodReparto IdHostrete IdReparto_Scale"},
        TableColumns{"Scale.mdb", "Plu",
                     "CodSettore CodReparto CodPlu CodCustomer CodArticolo DesPlu DesPluRTF1 DesPluRTF2 DesPluRTF3 "
                     "MsgVal DesPlushort LenTextRow Quantita PzUnita CostoIniziale PcMargine PzPrimoPromo "
                     "PzSecondoPromo PesoLibero PezziLiberi SogliaPeso1 SogliaPeso2 SogliaPezzi1 SogliaPezzi2 "
                     "PromoDataA DurataData1 DurataData2 EAN EANArticle CodSubRep DataAttivoA CodGruppo CodIva1 "
                     "CodIva2 CodMesPromo CodEtich-P CodMsg1 CodMsg2 CodPromoTimePeriod Banco-Prepak Open-Close "
                     "fMsgPromo CodBarCode fBarcode CodTara CodPesoFix PesoFissoVal Peso-Confezione PzKgPos fAttivo "
                     "CodSconto1 CodSconto2 Totale1 Totale2 Totale3 Totale5 TipoPromo TipoData1 TipoData2 "
                     "fCarcassPLU FlagNumber EtichVal EtichVal_sub BarCodeVal PrintLabPrg PrintLabPos "
                     "PrintPlungerFor PrintStopPos PrintConvSpeed TaraVal PesoCheckMode PesoCheckLow PesoCheckUpper "
                     "PesoCheckFix CodTabPeso fSubPlu fEditSubPlu fEdit LastEdit"},
        TableColumns{"Scale.mdb", "TabPeso", "CodTabPeso Progr CodReparto CodPlu CodCustomer da a LastEdit"},
        TableColumns{"Scale.mdb", "Iva", "CodIva ValoreIva fEdit LastEdit"},
        TableColumns{"Scale.mdb", "Sconto", "CodSconto ValoreSconto fEdit LastEdit"},
        TableColumns{"Scale.mdb", "Tara", "CodTara ValoreTara fEdit LastEdit"},
        TableColumns{"Scale.mdb", "PesoFisso", "CodPesoFisso ValPesoFisso fEdit LastEdit"},
        TableColumns{"Scale.mdb", "GruppoMerc", "CodGruppoMerc DesGruppoMerc HALO fEdit LastEdit"},
        TableColumns{"Scale.mdb", "Cliente", "CodCliente DesCliente fEdit LastEdit"},
        TableColumns{"Scale.mdb", "MesPubblicita", "CodMesPub DesMesPub fEdit LastEdit"},
        TableColumns{"Scale.mdb", "Operatore",
                     "CodOperatore NomeOperatore CodSettore Stato Istruzione SecurityLev PIN fEdit LastEdit"},
        TableColumns{"Scale.mdb", "Etichetta", "CodEtichetta DesEtichetta CodType fPreProg CodMsg1 CodMsg2 CodMsg3"},
        TableColumns{"Scale.mdb", "MesEtichetta",
                     "CodGroupScale CodMesEtichetta DesMesEtichetta DesMesEtichettaSend DesMesEtichettaRTF "
                     "LabelRef LabelSubRef fEdit LastEdit"},
        TableColumns{"Scale.mdb", "BarCode", "CodBarCode DesBarCode TipoBarCode ValBarCode TipoStampa fEdit LastEdit"},
        TableColumns{"Scale.mdb", "Scontrino", "CLICHE ClicheRTF ClicheText CODA CodaRTF CodaText"},
        TableColumns{"Scale.mdb", "TabTimePeriod",
                     "IdTimePeriod DesTimePeriod DesTimePeriodSend DesTimePeriodRTF StartTimePeriod EndTimePeriod "
                     "LUN MAR MER GIO VEN SAB DOM"},
        TableColumns{"Scale.mdb", "CarcassaMsg", "TipoCarcassa CodMsgCarcassa DesMsgCarcassa"},
        TableColumns{"Scale.mdb", "CarcassaFrm",
                     "FORMATO FormatoRTF FormatoText BARCODE BarcodeRTF BarcodeText BARCODE2 Barcode2RTF Barcode2Text"},
        TableColumns{"Scale.mdb", "CarcassaOnLine",
                     "Id NumCarcassa LineaTesto1 LineaTesto10 FontLineaTesto1 FontLineaTesto10 CodTestoLinea1 "
                     "CodTestoLinea10 ExtraTesto1 ExtraTesto5 APeso PesoLimite APeriodo DataMacellazione"},
        TableColumns{"Scale.mdb", "CarcassaOnLineTab", "NumRiga CodTesto DesTesto"},
        TableColumns{"Scale.mdb", "TabImportPlu",
                     "CodImportPlu TipoConf TipoTot DesFieldPluDb Start Len TypeField ValDefault TypeTable Font "
                     "Prefisso DesFieldFontDb NoRow NoRepImport FormatData"},
        TableColumns{"Scale.mdb", "TabImportPluTrasc", "RepartoCliente RepartoUlvo Note"},
        TableColumns{"Scale.mdb", "TabImportPluTrascFlag",
                     "DesFieldPluDb ValFlagUlvo DesValFlag ValFlagUte TipoTot DesFieldPluTx"},
        TableColumns{"Scale.mdb", "TabExportPlu",
                     "CodExportPlu TipoConf TipoTot DesFieldPluDb CodFieldPlu Start Len TypeField ValDefault Fr_Data "
                     "fr_decim Fr_CifreDec Fr_NoRep"},
        TableColumns{"Scale.mdb", "TabTastiera",
                     "TipoTast NomeConfig KeyPos KeyFn NumPlu NumOper NumTara NumRep CodPannello"},
        TableColumns{"Scale.mdb", "Total_Grand", "IdData SalesValue ReturnCount TaxValue Tax9 SalesValue9 VTax0 VTax9"},
        TableColumns{"Scale.mdb", "Total_Carcassa", "IdData CarcassNumber ExpiryDate CodGroupScale"},
        TableColumns{"ScaleApp.mdb", "Services", "CodTipoScale DesTipoScale Driver CodGroupScale IsSubRep"},
        TableColumns{"ScaleApp.mdb", "GroupScale", "CodGroupScale DesGroupScale fSubReparto NumGroupScale"},
        TableColumns{"ScaleApp.mdb", "Funzione", "CodFunzione DesFunzione ChiaveMenu"},
        TableColumns{"ScaleApp.mdb", "CommandDTTmp", "CodRiga DesRiga"},
        TableColumns{"ScaleApp.mdb", "TabImportPluTmp", "CodImportPlu DesFieldPluDb Start Len ValImport"},
        TableColumns{"ScaleApp.mdb", "TabExportPluTmp", "CodExportPlu Start Len Fr_NoRep"},
        TableColumns{"ScaleApp.mdb", "ModificaPlu_Campi_KL", "DesFieldPluTx DesFieldPluDb TypeField"},
        TableColumns{"ScaleApp.mdb", "ModificaPlu_Campi_T422", "DesFieldPluTx DesFieldPluDb TypeField"},
        TableColumns{"ScaleApp.mdb", "Total_Carcassa_Tmp", "IdData CarcassNumber CodGroupScale"},
        TableColumns{"ScaleApp.mdb", "Total_Hand_Rpt", "IdData CodDepartment WghdSaleVL NNoWghdReturnCN"}),
    [](const auto &c) {
        // Builds the readable name of a case. GoogleTest wants these names unique and does not
        // accept a hyphen or a dot: "Scale.mdb" is cut at its dot and joined with "Rete-Scale" to
        // "Scale_Rete-Scale", and the replacement makes that "Scale_Rete_Scale". The file in front
        // keeps apart tables of the same name in two databases.
        const std::string file = c.param.file;
        std::string name = file.substr(0, file.find('.')) + "_" + c.param.table;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// The received-totals tables are filled by position: their columns, in order.
TEST_F(CreatedDatabasesTest, ReceivedTotalsKeepTheirColumnOrder)
{
    const File app(path(QStringLiteral("ScaleApp.mdb")));
    // For each table the number of its columns and the name of the last one. A column put in or
    // taken out changes the number, and one appended also changes the last name: Total_Plu_Sub
    // must have 26 columns and end in SalesWI.
    const std::map<QString, std::pair<int, QString>> lastColumn = {
        {QStringLiteral("Total_Plu_Sub"), {26, QStringLiteral("SalesWI")}},
        {QStringLiteral("Total_Plu_Promo_Sub"), {8, QStringLiteral("PromoIT")}},
        {QStringLiteral("Total_Operatore_Sub"), {18, QStringLiteral("OverrideCount")}},
        {QStringLiteral("Total_GruppoMerc_Sub"), {12, QStringLiteral("ReturnCount")}},
        {QStringLiteral("Total_Grand_Sub"), {34, QStringLiteral("SalesValue9")}},
        {QStringLiteral("Total_Reparto_Sub"), {6, QStringLiteral("TransactionCount")}},
        {QStringLiteral("Total_Orario_Sub"), {14, QStringLiteral("ReturnCount")}},
        {QStringLiteral("Total_Macchina_Sub"), {8, QStringLiteral("TotalWeight")}},
        {QStringLiteral("Total_Carcassa_Sub"), {10, QStringLiteral("ExpiryDate")}},
        {QStringLiteral("Total_Hand_Sub"), {32, QStringLiteral("NNoWghdReturnCN")}},
    };
    for (const auto &[table, last] : lastColumn) {
        const QList<QVariantList> columns =
            app.rows(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
        // Stops the test on a wrong count, because first() and last() below must not be called on
        // an empty list, which is what an absent table would give.
        ASSERT_EQ(columns.size(), last.first) << table.toStdString();
        EXPECT_EQ(columns.first().value(0).toString(), QStringLiteral("IdData"));
        EXPECT_EQ(columns.last().value(0).toString(), last.second) << table.toStdString();
    }
}

TEST_F(CreatedDatabasesTest, OneFunctionPerMenuRightWithCodesWithoutGaps)
{
    const File app(path(QStringLiteral("ScaleApp.mdb")));
    // Sorting by code makes the row index the code expected: 0, 1, 2 and so on. Codes 0, 1, 3
    // would fail at index 2, and a code given twice fails in the same way.
    const QList<QVariantList> rows =
        app.rows(QStringLiteral("SELECT CodFunzione, ChiaveMenu FROM Funzione ORDER BY CodFunzione"));
    std::set<QString> keys;
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows.at(i).value(0).toInt(), i);
        keys.insert(rows.at(i).value(1).toString());
    }
    std::set<QString> governed;
    for (const shell::GovernedItem &item : shell::governedMenuItems())
        governed.insert(QString::fromLatin1(item.key));
    // Equal both ways: a governed menu item without a row in Funzione fails, and so does a row
    // whose key no menu item has.
    EXPECT_EQ(keys, governed);
    // The number is fixed on purpose of the comparison above: 44 rows mean codes 0 to 43, and a
    // menu right added or removed needs this number changed along with the delivered rows.
    EXPECT_EQ(rows.size(), 44);
}

TEST_F(CreatedDatabasesTest, TheDeliveredRows)
{
    const File app(path(QStringLiteral("ScaleApp.mdb")));
    const QList<QVariantList> families =
        app.rows(QStringLiteral("SELECT CodGroupScale, NumGroupScale FROM GroupScale ORDER BY CodGroupScale"));
    // The rows are read by position below, so the test stops here unless there are four. The index
    // is the place in the order of CodGroupScale, not the code itself.
    ASSERT_EQ(families.size(), 4);
    EXPECT_EQ(families.at(0).value(1).toInt(), 900);  // KL
    EXPECT_EQ(families.at(2).value(1).toInt(), 898);  // VELDRA
    // DISTINCT counts each family once however many scale types belong to it, and the result has
    // to match the four rows of GroupScale.
    EXPECT_EQ(app.value(QStringLiteral("SELECT COUNT(DISTINCT CodGroupScale) FROM Services")).toInt(), 4);

    // The empty database is checked like the store's: it is empty of the store's data but has the
    // same delivered rows.
    for (const char *name : {"Scale.mdb", "EmptyVDB.mdb"}) {
        const File data(path(QString::fromLatin1(name)));
        EXPECT_EQ(data.value(QStringLiteral("SELECT COUNT(*) FROM Opzioni")).toInt(), 1) << name;
        EXPECT_EQ(data.value(QStringLiteral("SELECT DesReparto FROM Reparto WHERE CodReparto = 0")).toString(),
                  QStringLiteral("Prodotti comuni"));
        // Each entry is a piece of SQL, the table with its key column, and the query adds the
        // comparison. The first becomes "SELECT COUNT(*) FROM Iva WHERE CodIva = 0". The count
        // must be 1, so each of these tables is delivered with a row of code 0.
        for (const char *none : {"Iva WHERE CodIva", "Sconto WHERE CodSconto", "Tara WHERE CodTara",
                                 "PesoFisso WHERE CodPesoFisso", "GruppoMerc WHERE CodGruppoMerc",
                                 "Cliente WHERE CodCliente", "MesPubblicita WHERE CodMesPub",
                                 "Operatore WHERE CodOperatore", "TabTimePeriod WHERE IdTimePeriod"})
            EXPECT_EQ(data.value(QStringLiteral("SELECT COUNT(*) FROM %1 = 0").arg(QLatin1String(none))).toInt(), 1)
                << none;
        // Compared with <> 0 so that a flag stored as 1 and one stored as -1 both count as set.
        EXPECT_EQ(data.value(QStringLiteral("SELECT COUNT(*) FROM Etichetta WHERE fPreProg <> 0")).toInt(), 30);
        EXPECT_EQ(data.value(QStringLiteral("SELECT COUNT(*) FROM CarcassaFrm")).toInt(), 1);
        // Lists the rows whose reference finds no parent, whether or not the connection enforces
        // foreign keys. A delivered row that names a code not delivered with it would show up
        // here.
        EXPECT_TRUE(data.rows(QStringLiteral("PRAGMA foreign_key_check")).isEmpty()) << name;

        // The administrator's delivered password is empty, kept as a hash.
        const QList<QVariantList> users = data.rows(QStringLiteral("SELECT UserLogin, UserPassword FROM Utente"));
        // One user exactly; the test stops otherwise, since the lines below take the first row.
        ASSERT_EQ(users.size(), 1);
        EXPECT_EQ(users.first().value(0).toString(), QStringLiteral("Amministratore"));
        EXPECT_TRUE(VerifyPassword(users.first().value(1).toString(), QString()));
        // The counterpart of the check before it: a verification that accepted whatever it was
        // given would pass that one but not this.
        EXPECT_FALSE(VerifyPassword(users.first().value(1).toString(), QStringLiteral("Amministratore")));
    }
}

TEST(CreateDatabasesTest, AnExistingDatabaseIsNeverReplaced)
{
    QTemporaryDir dir;
    // The content is plain text and no database, so any attempt to create tables in the file or to
    // overwrite it would show in the comparison at the end. It is closed before the creation so
    // that the text is on disk by then.
    QFile existing(dir.filePath(QStringLiteral("Scale.mdb")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("data of the store");
    existing.close();
    try {
        createDatabases(dir.path());
        // Reached only when nothing was thrown; FAIL records the failure and leaves the test. An
        // exception of another type is not caught here and fails the test as well.
        FAIL() << "replaced an existing database";
    } catch (const DbError &e) {
        // The error must name the file in the way, with its path written just as QTemporaryDir
        // gives it.
        EXPECT_EQ(e.operation(), existing.fileName());
    }
    // The refusal must leave nothing new behind: a run that made ScaleApp.mdb and then stopped at
    // Scale.mdb would show two names here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Scale.mdb")});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("data of the store"));
}

TEST(CreateDatabasesTest, TheProgramCreatesAFolderOfDatabases)
{
    QTemporaryDir dir;
    // Neither of the two folders exists yet, so the program has to make the parent as well as the
    // folder it is given.
    const QString target = dir.filePath(QStringLiteral("Installazione/Database"));
    const QString program = QStringLiteral(ULVO_BIN_DIR "/ulvo-mkdb");
    // execute waits for the program and returns its exit code, or a negative number when it
    // crashed or could not be started. The 0 here therefore also shows that the program was found
    // and ran.
    EXPECT_EQ(QProcess::execute(program, {target}), 0);
    for (const QString &name : kFiles)
        EXPECT_TRUE(QFile::exists(QDir(target).filePath(name))) << name.toStdString();
    // A second run leaves the folder alone and fails.
    EXPECT_EQ(QProcess::execute(program, {target}), 1);
}

} // namespace
} // namespace ulvo::test
