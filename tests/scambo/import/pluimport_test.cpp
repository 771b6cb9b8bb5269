// The product import engine on a store of every family: what a line writes,
// the bad lines it logs and leaves out, the keys, the families, the
// transcoding, the texts, the promotions and their periods, the cancel.
#include "tests/scambo/import/importfixture.h"

#include "platform/richtext.h"
#include "platform/settingsstore.h"
#include "scambo/app/installationlock.h"
#include "scambo/import/conversions.h"
#include "scambo/import/importjobs.h"
#include "scambo/import/promofilter.h"
#include "ulvo95/core/sharedstate.h"
#include "dbaccess/sqlitestatement.h"
#include "ulvo95/products/plurules.h"
#include "ulvo95/products/plustore.h"
#include "ulvo95/products/plutext.h"
#include "ulvo95/products/pluvalues.h"
#include "ulvo95/scaletext/scaletext.h"
#include "ulvo95/t422/t422inputs.h"
#include "ulvo95/t422/t422rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTextDocument>

#include <sqlite3.h>

using namespace ulvo;
using namespace ulvo::scambo;
using namespace ulvo::scambo::import;

namespace {

using test::ImportFixture;

// Department, code, price, EAN: the columns of the KL layout below.
QString Kl(const QString &dept, const QString &code, const QString &price = QStringLiteral("00000150"),
           const QString &ean = QStringLiteral("123"))
{
    return ImportFixture::Line({{1, dept}, {5, code}, {11, price}, {19, ean}});
}

class PluImportTest : public test::ImportFixture
{
protected:
    ImportConfig Config(const QString &type = QStringLiteral("KL"))
    {
        ImportConfig c;
        c.name = QStringLiteral("FORN1");
        c.type = type;
        c.fields = {F("CodReparto", 1, 4, "int"), F("CodPlu", 5, 6, "int"), F("PzUnita", 11, 8, "crcy"),
                    F("EAN", 19, 13, "text"), F("CodArticolo", 32, 13, "text"), F("TipoPromo", 46, 1, "int"),
                    F("Open-Close", 47, 1, "int"), F("Totale1", 48, 4, "int"), F("DesPlushort", 90, 31, "text"),
                    // Every product has its text (a row without position takes
                    // its default on every line); a test's own text row, later,
                    // writes over it.
                    F("DesPluRTF1", 0, 0, "rtf", "PLU", "Prodotto")};
        return c;
    }
    int Import(const ImportConfig &c, const QStringList &lines)
    {
        m_path = WriteFile(lines);
        ImportRun r = Run(c, m_path);
        return ImportPlu(ulvo::shared().gDatabase, r);
    }
    static QVariant Plu(int dept, int code, const char *column, int customer = 0)
    {
        return Value(QStringLiteral("SELECT \"%1\" FROM Plu WHERE CodReparto = %2 AND CodPlu = %3 AND CodCustomer = %4")
                         .arg(QLatin1String(column))
                         .arg(dept)
                         .arg(code)
                         .arg(customer));
    }
    QString m_path;
};

TEST_F(PluImportTest, GoodLinesWriteNewProductsWithTheirDepartmentSectorAndChangeMark)
{
    EXPECT_EQ(Import(Config(), {Kl("0005", "000001", "00000150", "123"), Kl("5", "2", "00001999", "8001234567890")}),
              ExitCode::Success);
    EXPECT_DOUBLE_EQ(Plu(5, 1, "PzUnita").toDouble(), 1.5);
    EXPECT_EQ(Plu(5, 1, "EAN").toString(), QStringLiteral("0000000000123"));
    EXPECT_EQ(Plu(5, 1, "fEdit").toInt(), 1);
    EXPECT_EQ(Plu(5, 1, "CodSettore").toInt(), 2);
    EXPECT_EQ(Plu(5, 1, "LastEdit").toString(), QStringLiteral("2026-03-05 09:07:30"));
    EXPECT_DOUBLE_EQ(Plu(5, 2, "PzUnita").toDouble(), 19.99);
    EXPECT_EQ(Plu(5, 2, "EAN").toString(), QStringLiteral("8001234567890"));
    EXPECT_EQ(LogLines(m_path), QStringList());
}

TEST_F(PluImportTest, EveryBadLineIsLoggedByItsPhysicalLineAndTheGoodOnesAreCommitted)
{
    const QString tooLong = Line({{1, QStringLiteral("0005000003")}, {90, QString(31, QLatin1Char('x'))}});
    const QStringList lines = {
        Kl("0005", "000001"),
        QString(),                 // blank: physical line 2, not a product
        Kl("0005", "000000"),      // code 0
        Kl("0005", "1000000"),     // code past 999999 (7 characters read as 6: 100000 is good)
        Line({{1, QStringLiteral("9E99")}, {5, QStringLiteral("000005")}}),  // department that is no whole number
        tooLong,                   // text longer than its column
        Kl("0005", "000004"),
    };
    // The text is the product's own: DesPlushort is not written over by it.
    ImportConfig config = Config();
    config.fields.removeIf([](const ImportField &f) { return f.name == QLatin1String("DesPlushort"); });
    config.fields << F("FlagNumber", 90, 31, "text");
    EXPECT_EQ(Import(config, lines), ExitCode::ImportErrors);
    EXPECT_EQ(Count(QStringLiteral("Plu WHERE CodReparto = 5")), 3) << "1, 100000 and 4";
    EXPECT_EQ(Plu(5, 3, "CodPlu"), QVariant()) << "the product with a refused field is not half-written";
    const QStringList log = LogLines(m_path);
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log[0], QStringLiteral("Errore alla riga 3: Codice Plu non corretto"));
    EXPECT_EQ(log[1], lines[2]);
    EXPECT_EQ(log[2], QStringLiteral("Errore alla riga 5 il reparto \"9E99\" non è un numero intero"));
    EXPECT_TRUE(log[4].startsWith(QStringLiteral("Errore alla riga 6 "))) << log[4].toStdString();
    EXPECT_TRUE(log[4].contains(QStringLiteral("FlagNumber")));
    EXPECT_EQ(log[5], tooLong);
    ASSERT_EQ(bad.size(), 3);
    EXPECT_TRUE(bad[0].startsWith(QStringLiteral("prodotti.txt, riga 3:"))) << bad[0].toStdString();
}

// With the promotion filter on, a line longer than the configuration's
// record is refused by the filter without being read whole: it is in the
// import's log with its line number in the file given, the result says so,
// and the good lines are imported.
TEST_F(PluImportTest, ThePromotionFilterRefusesAnOverLongLineIntoTheImportLog)
{
    const QString folder = m_files.filePath(QStringLiteral("Import"));
    ASSERT_TRUE(QDir().mkpath(folder));
    platform::SettingsStore().setValue(QStringLiteral("Environment"), QStringLiteral("ImportD"), folder);
    // Past the record of 120 characters: 4 MB more.
    const QString overLong = Kl("0005", "000002").leftJustified(120, QLatin1Char(' '))
        + QString(4 * 1024 * 1024, QLatin1Char('9'));
    const QString file = WriteFile({Kl("0005", "000001"), overLong, Kl("0005", "000003")});
    ImportRun r = Run(Config(), file);
    QStringList told;
    EXPECT_EQ(ImportPluFile(ulvo::shared().gDatabase, r, true, [&told](const QString &t) { told << t; }), ExitCode::ImportErrors);
    EXPECT_EQ(told, QStringList());
    EXPECT_EQ(Count(QStringLiteral("Plu WHERE CodReparto = 5")), 2) << "1 and 3";
    EXPECT_EQ(Plu(5, 2, "CodPlu"), QVariant());
    const QString imported = QDir(folder).filePath(SplitFileName(QStringLiteral("KL"), QStringLiteral("FORN1"),
                                                                 QStringLiteral("IMPORTATI")));
    const QStringList log = LogLines(imported);
    ASSERT_EQ(log.size(), 2) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log[0], QStringLiteral("prodotti.txt, riga 2: la riga supera i 120 caratteri del tracciato della "
                                     "configurazione"));
    EXPECT_EQ(log[1], overLong.left(120));
    EXPECT_EQ(bad, QStringList{log[0]});
}

// Values the scales or the database cannot take as meant: each makes its
// line a bad line, logged with its reason and the line, and the good lines
// around it are committed. Code 2 is the bad line's product everywhere.
TEST_F(PluImportTest, BadValuesMakeBadLinesWithTheirReasonAndTheGoodLinesStay)
{
    struct Case
    {
        const char *name;
        QString line;
        QString entry;  // the log's entry after "Errore alla riga 2"
    };
    const QString nul(QChar(u'\0'));
    const QString c81(QChar(char16_t(0x81)));
    const Case cases[] = {
        {"negative price", Kl("0005", "000002", "-0001890"),
         QStringLiteral(" PzUnita: il valore \"-0001890\" è fuori dai limiti (da 0 a 9999,99)")},
        {"price past the scale's six digits", Kl("0005", "000002", "99999999"),
         QStringLiteral(" PzUnita: il valore \"99999999\" è fuori dai limiti (da 0 a 9999,99)")},
        // The line ends inside the price: "000018" of 24,90 would store 0,18.
        {"line ending inside a number", QStringLiteral("0005000002000018"),
         QStringLiteral(" PzUnita: la riga finisce a metà del campo di 8 caratteri (\"000018\")")},
        {"price of 1e300", Kl("0005", "000002", "1e300"),
         QStringLiteral(" PzUnita: il valore \"1e300\" è fuori dai limiti (da 0 a 9999,99)")},
        {"price not finite", Kl("0005", "000002", "1e999"), QStringLiteral(" PzUnita: \"1e999\" non è un numero finito")},
        {"price with no number", Kl("0005", "000002", "abc"), QStringLiteral(" PzUnita: il prezzo \"abc\" non è un numero")},
        {"letter in the department", Kl("A5", "000002"), QStringLiteral(" il reparto \"A5\" non è un numero intero")},
        {"unknown department", Kl("0003", "000002"), QStringLiteral(" il reparto 3 non esiste")},
        {"letter in the code", Kl("0005", "00002A"), QStringLiteral(": Codice Plu non corretto")},
        {"byte without a character", Line({{1, QStringLiteral("0005000002")}, {60, QStringLiteral("Pesce") + c81}}),
         QStringLiteral(" DesPluRTF1: il byte 0x81 non ha un carattere nella codifica Windows-1252 del file")},
        {"NUL in a text", Line({{1, QStringLiteral("0005000002")}, {60, QStringLiteral("Pe") + nul + QStringLiteral("sce")}}),
         QStringLiteral(" DesPluRTF1: il testo contiene un carattere nullo (byte 0x00)")},
        {"bar in the EAN", Kl("0005", "000002", "00000150", "12|4"),
         QStringLiteral(" EAN: ") + products::PluText::refusalText(QStringLiteral("|"), products::TextForm::Rich)},
        {"state 7", Line({{1, QStringLiteral("0005000002")}, {52, QStringLiteral("7")}}),
         QStringLiteral(" fAttivo: il valore \"7\" è fuori dai limiti (da 0 a 2)")},
        {"promotion type 9", Line({{1, QStringLiteral("0005000002")}, {46, QStringLiteral("9")}}),
         QStringLiteral(" TipoPromo: il valore \"9\" è fuori dai limiti (da 0 a 6)")},
        {"line past the record", Line({{1, QStringLiteral("0005000002")}, {121, QStringLiteral("99999999")}}),
         QStringLiteral(" la riga supera i 120 caratteri del tracciato della configurazione")},
        // The numeric reading stops at the first character past the number:
        // these would be stored as 0,18 and 0.
        {"price going on after the number", Kl("0005", "000002", "0018,90"),
         QStringLiteral(" PzUnita: il prezzo \"0018,90\" non è un numero")},
        {"price with letters inside", Kl("0005", "000002", "00ab1890"),
         QStringLiteral(" PzUnita: il prezzo \"00ab1890\" non è un numero")},
        {"price written in hexadecimal", Kl("0005", "000002", "0x1F"),
         QStringLiteral(" PzUnita: il prezzo \"0x1F\" non è un numero")},
        {"number going on after the number", Line({{1, QStringLiteral("0005000002")}, {48, QStringLiteral("12ab")}}),
         QStringLiteral(" Totale1: il valore \"12ab\" non è un numero")},
        {"EAN of letters", Kl("0005", "000002", "00000150", "ABCDEFGHIJKLM"),
         QStringLiteral(" EAN: il codice EAN \"ABCDEFGHIJKLM\" contiene altro oltre alle cifre")},
        {"EAN with a sign", Kl("0005", "000002", "00000150", "-000000000010"),
         QStringLiteral(" EAN: il codice EAN \"-000000000010\" contiene altro oltre alle cifre")},
        {"BEL in a text", Line({{1, QStringLiteral("0005000002")}, {60, QStringLiteral("A\aB")}}),
         QStringLiteral(" DesPluRTF1: il testo contiene il carattere di controllo (campanello, 0x07), che non si può salvare né "
                        "inviare alle bilance")},
        // ESC leads the stored text's own markup.
        {"ESC in a text", Line({{1, QStringLiteral("0005000002")}, {60, QStringLiteral("A\x1b" "B")}}),
         QStringLiteral(" DesPluRTF1: il testo contiene il carattere di controllo (Esc, 0x1B), che non si può salvare né "
                        "inviare alle bilance")},
    };
    ImportConfig config = Config();
    config.fields << F("DesPluRTF1", 60, 20, "rtf") << F("fAttivo", 52, 1, "int");
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM Plu"));
        bad.clear();
        const QStringList lines = {Kl("0005", "000001"), c.line, Kl("0005", "000003")};
        EXPECT_EQ(Import(config, lines), ExitCode::ImportErrors) << c.name;
        EXPECT_EQ(Count(QStringLiteral("Plu WHERE CodReparto = 5 AND CodPlu IN (1, 3)")), 2) << c.name;
        EXPECT_EQ(Count(QStringLiteral("Plu WHERE CodPlu = 2")), 0) << c.name;
        // The log keeps the line as read, cut at the record when it is longer.
        EXPECT_EQ(LogLines(m_path), QStringList({QStringLiteral("Errore alla riga 2") + c.entry, c.line.left(120)}))
            << c.name;
        EXPECT_EQ(bad.size(), 1) << c.name;
    }
}

// What the file plainly means is kept: a price of blanks or of zeros is a
// zero price (a field with letters only is not, see above), blanks after the
// record are no data, the flags take their whole range.
TEST_F(PluImportTest, ValuesTheFileMeansAreKept)
{
    struct Case
    {
        const char *name;
        QString line;
        const char *column;
        QVariant stored;
    };
    const Case cases[] = {
        {"price of blanks", Kl("0005", "000002", "        "), "PzUnita", 0.0},
        {"price of zeros", Kl("0005", "000002", "00000000"), "PzUnita", 0.0},
        {"highest price", Kl("0005", "000002", "00999999"), "PzUnita", 9999.99},
        {"blanks past the record", Kl("0005", "000002") + QString(200, QLatin1Char(' ')), "PzUnita", 1.5},
        {"state 2", Line({{1, QStringLiteral("0005000002")}, {52, QStringLiteral("2")}}), "fAttivo", 2},
        {"promotion type 6", Line({{1, QStringLiteral("0005000002")}, {46, QStringLiteral("6")}}), "TipoPromo", 6},
        {"department of blanks and digits", Kl("   5", "     2"), "PzUnita", 1.5},
    };
    ImportConfig config = Config();
    config.fields.removeIf([](const ImportField &f) { return f.name == QLatin1String("DesPlushort"); });
    config.fields << F("fAttivo", 52, 1, "int");
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM Plu"));
        EXPECT_EQ(Import(config, {c.line}), ExitCode::Success)
            << c.name << ": " << LogLines(m_path).join('\n').toStdString();
        EXPECT_EQ(Plu(5, 2, c.column), c.stored) << c.name;
    }
}

// A flag keeps its reading: a customer value with a transcoding row takes
// the row's value, one without passes through as its own number (letters
// read as 0), and nothing of it is refused as text after a number.
TEST_F(PluImportTest, AFlagValueKeepsItsReadingWithOrWithoutATranscodingRow)
{
    run(QStringLiteral("INSERT INTO TabImportPluTrascFlag (DesFieldPluDb, ValFlagUlvo, ValFlagUte, TipoTot) VALUES "
                       "('fAttivo', 2, 'N', 0)"));
    struct Case
    {
        const char *value;
        int stored;
    };
    const Case cases[] = {{"N", 2}, {"1", 1}, {"S", 0}, {" ", 0}};
    ImportConfig config = Config();
    config.fields.removeIf([](const ImportField &f) { return f.name == QLatin1String("DesPlushort"); });
    config.fields << F("fAttivo", 52, 1, "int");
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM Plu"));
        EXPECT_EQ(Import(config, {Line({{1, QStringLiteral("0005000002")}, {52, QLatin1String(c.value)}})}),
                  ExitCode::Success)
            << c.value << ": " << LogLines(m_path).join('\n').toStdString();
        EXPECT_EQ(Plu(5, 2, "fAttivo").toInt(), c.stored) << c.value;
    }
}

// A character the scales cannot show, from the configuration's own default
// text, refuses every line that takes it; nothing reaches the database.
TEST_F(PluImportTest, ATextTheScalesCannotShowIsRefusedNamingTheCharacter)
{
    ImportConfig config = Config();
    ImportField text = F("DesPluRTF1", 0, 0, "rtf");
    text.valDefault = QStringLiteral("Pesce \u6F22");
    config.fields << text;
    EXPECT_EQ(Import(config, {Kl("0005", "000001")}), ExitCode::ImportErrors);
    EXPECT_EQ(Count(QStringLiteral("Plu")), 0);
    const QStringList log = LogLines(m_path);
    ASSERT_EQ(log.size(), 2);
    // The log is a Windows-1252 file: the character shows as "?" beside its code.
    EXPECT_EQ(log[0], platform::Cp1252::decode(platform::Cp1252::encode(
                          QStringLiteral("Errore alla riga 1 DesPluRTF1: ")
                          + products::PluText::refusalText(QStringLiteral("\u6F22"), products::TextForm::Rich))));
    EXPECT_TRUE(log[0].contains(QStringLiteral("(U+6F22)"))) << log[0].toStdString();
}

// A line of any length is read through without being held: the reader keeps
// the record's characters and says whether more than blanks followed.
TEST_F(PluImportTest, ALongLineIsReadThroughKeepingOnlyTheRecord)
{
    const QString path = WriteFile({QString(4 << 20, QLatin1Char('9')), QStringLiteral("0005") + QString(50, QLatin1Char(' ')),
                                    QStringLiteral("12")});
    importframe::ImportLineReader reader(path, 10);
    std::optional<QString> line = reader.next();
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, QString(10, QLatin1Char('9')));
    EXPECT_TRUE(reader.overLong());
    line = reader.next();
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, QStringLiteral("0005      "));
    EXPECT_FALSE(reader.overLong()) << "blanks past the record are no data";
    line = reader.next();
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, QStringLiteral("12"));
    EXPECT_FALSE(reader.overLong());
    EXPECT_EQ(reader.physical(), 3);
    EXPECT_FALSE(reader.next());
}

// A product the database refuses (a VAT code with no row), new or stored, is
// logged in the user's words, in the errors file and in the run's warning;
// SQLite's own words are the log's detail alone. The stored one keeps what
// it held and the good lines are committed.
// Before: "FOREIGN KEY constraint failed", in English, in both.
namespace {
QStringList g_details;
void keepDetail(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_details << text;
}
} // namespace

TEST_F(PluImportTest, AProductTheDatabaseRefusesIsLoggedInTheUsersWordsItsDetailInTheLog)
{
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, PzUnita) VALUES (5, 2, 2.5)"));
    QString refused;
    try {
        shared().gDatabase.execSql(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodIva1) VALUES (5, 9, 99)"));
    } catch (const DbError &e) {
        refused = e.driverText();
    }
    ASSERT_FALSE(refused.isEmpty());
    ImportConfig c = Config();
    c.fields << F("CodIva1", 52, 2, "int");
    const QStringList lines = {Line({{1, QStringLiteral("0005000001")}, {52, QStringLiteral("99")}}),
                               Line({{1, QStringLiteral("0005000002")}, {11, QStringLiteral("00000300")},
                                     {52, QStringLiteral("99")}}),
                               Kl("0005", "000003")};
    g_details.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&keepDetail);
    const int code = Import(c, lines);
    qInstallMessageHandler(previous);
    EXPECT_EQ(code, ExitCode::ImportErrors);
    const QString words = QStringLiteral("il database non accetta la riga: un suo codice rimanda a una riga che "
                                         "l'archivio non ha (un'aliquota IVA, una tara, un gruppo merceologico, "
                                         "un'etichetta, uno sconto, un peso fisso, un cliente o un periodo promozionale)");
    EXPECT_EQ(LogLines(m_path), QStringList({QStringLiteral("Errore alla riga 1 ") + words, lines[0],
                                             QStringLiteral("Errore alla riga 2 ") + words, lines[1]}));
    EXPECT_EQ(bad, QStringList({QStringLiteral("prodotti.txt, riga 1: ") + words,
                                QStringLiteral("prodotti.txt, riga 2: ") + words}));
    EXPECT_EQ(g_details.filter(refused).size(), 2) << g_details.join(u'\n').toStdString();
    EXPECT_EQ(Plu(5, 1, "CodPlu"), QVariant());
    EXPECT_DOUBLE_EQ(Plu(5, 2, "PzUnita").toDouble(), 2.5);
    EXPECT_EQ(Plu(5, 3, "CodPlu").toInt(), 3);
}

// Another program writes the database past the wait: the import ends busy
// with nothing written, in the user's words; SQLite's and Qt's go to the log.
TEST_F(PluImportTest, AnotherProgramWritingPastTheWaitEndsTheImportBusyInTheUsersWords)
{
    const QString name = QStringLiteral("other-program");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(m_folder.data());
        ASSERT_TRUE(other.open());
        QSqlQuery write(other);
        ASSERT_TRUE(write.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(write.exec(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer) VALUES (5, 77, 0)")));
        // The wait ends at once instead of after the busy time-out.
        sqlite3_busy_handler(sqliteHandle(shared().gDatabase), [](void *, int) { return 0; }, nullptr);
        try {
            Import(Config(), {Kl("0005", "000001")});
            ADD_FAILURE() << "imported while another program wrote";
        } catch (const BusyError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Il database è in uso da un altro programma, che non lo ha liberato "
                                                  "entro l'attesa: riprovare quando avrà finito"));
            EXPECT_TRUE(e.detail().contains(QStringLiteral("database is locked"))) << e.detail().toStdString();
        }
        sqlite3_busy_timeout(sqliteHandle(shared().gDatabase), 5000);
        EXPECT_TRUE(write.exec(QStringLiteral("ROLLBACK")));
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(Plu(5, 1, "CodPlu"), QVariant());
}

TEST_F(PluImportTest, CodeLimitsByFamily)
{
    struct Case
    {
        const char *type;
        int dept;
        const char *code;
        bool imported;
    };
    const Case cases[] = {
        {"KL", 5, "999999", true}, {"KL", 5, "000000", false}, {"T422", 8, "899999", true},
        {"T422", 8, "900000", false}, {"KL", 5, "  abc ", false},
    };
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM Plu"));
        const QString line = Line({{1, QString::number(c.dept)}, {5, QLatin1String(c.code)}});
        Import(Config(QLatin1String(c.type)), {line});
        EXPECT_EQ(Count(QStringLiteral("Plu")), c.imported ? 1 : 0) << c.type << " " << c.code;
    }
}

TEST_F(PluImportTest, ADepartmentOfAnotherFamilyIsSkippedWithoutAnEntry)
{
    EXPECT_EQ(Import(Config(), {Kl("0008", "000001"), Kl("0004", "000002")}), ExitCode::Success);
    EXPECT_EQ(Count(QStringLiteral("Plu")), 0);
}

TEST_F(PluImportTest, EanByFamily)
{
    run(QStringLiteral("INSERT INTO BarCode (CodBarCode, TipoBarCode, ValBarCode) VALUES (3, 0, '2AAAAA0000000')"));
    struct Case
    {
        const char *type;
        int dept;
        const char *ean;
        const char *article;
    };
    const Case cases[] = {
        {"KL", 5, "0000000000123", nullptr},
        {"T422", 8, "1230000000000", nullptr},
        {"ZT", 7, "1230000000000", nullptr},
        {"R", 9, "2001230000000", " 123 "},  // the article keeps the value as cut
    };
    for (const Case &c : cases) {
        ImportConfig config = Config(QLatin1String(c.type));
        config.fields << F("CodBarCode", 0, 0, "int", "PLU", "3");
        Import(config, {Line({{1, QString::number(c.dept)}, {5, QStringLiteral("000010")}, {19, QStringLiteral(" 123 ")}})});
        EXPECT_EQ(Plu(c.dept, 10, "EAN").toString(), QLatin1String(c.ean)) << c.type;
        if (c.article) {
            EXPECT_EQ(Plu(c.dept, 10, "EANArticle").toString(), QLatin1String(c.article)) << c.type;
        }
    }
}

TEST_F(PluImportTest, AValueBeyondAShortLineKeepsTheStoredColumnAndBlanksAreWritten)
{
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, PzUnita, EAN, CodArticolo) VALUES (5, 1, 2.5, '0000000000999', 'ART')"));
    Import(Config(), {QStringLiteral("0005000001")});
    EXPECT_DOUBLE_EQ(Plu(5, 1, "PzUnita").toDouble(), 2.5);
    EXPECT_EQ(Plu(5, 1, "EAN").toString(), QStringLiteral("0000000000999"));
    EXPECT_EQ(Plu(5, 1, "fEdit").toInt(), 1);
    Import(Config(), {Line({{1, QStringLiteral("0005000001")}, {11, QStringLiteral("        ")}, {32, QStringLiteral("  ")}})});
    EXPECT_DOUBLE_EQ(Plu(5, 1, "PzUnita").toDouble(), 0);
    EXPECT_EQ(Plu(5, 1, "CodArticolo").toString(), QStringLiteral("  "));
}

TEST_F(PluImportTest, TranscodedDepartmentsAndExclusions)
{
    run(QStringLiteral("INSERT INTO TabImportPluTrasc (RepartoCliente, RepartoUlvo) VALUES (50, 5), (50, 6), (51, 6)"));
    ImportConfig c = Config();
    c.noRepImport = QStringLiteral("6");
    m_path = WriteFile({Kl("0050", "000001"), Kl("0051", "000002"), Kl("0052", "000003")});
    ImportRun r = Run(c, m_path);
    r.transcodeDepartments = true;
    EXPECT_EQ(ImportPlu(ulvo::shared().gDatabase, r), ExitCode::Success);
    EXPECT_EQ(Count(QStringLiteral("Plu")), 1) << "50 to 5 only: 6 is excluded, 52 has no row";
    EXPECT_EQ(Plu(5, 1, "CodPlu").toInt(), 1);
    c.noRepImport.clear();
    r = Run(c, m_path);
    r.transcodeDepartments = true;
    ImportPlu(ulvo::shared().gDatabase, r);
    EXPECT_EQ(Count(QStringLiteral("Plu")), 3) << "50 to 5 and 6, 51 to 6";
}

TEST_F(PluImportTest, T422CustomerRowIsAKeyOnlyWhenThirdAndNamedSo)
{
    ImportConfig c = Config(QStringLiteral("T422"));
    run(QStringLiteral("INSERT INTO Cliente (CodCliente, DesCliente) VALUES (7, 'Bar')"));
    c.fields.insert(2, F("CodCustomer", 60, 3, "int"));
    Import(c, {Line({{1, QStringLiteral("0008000001")}, {60, QStringLiteral("007")}})});
    EXPECT_EQ(Plu(8, 1, "CodPlu", 7).toInt(), 1);
}

TEST_F(PluImportTest, PromotionTypeRulesAfterTheFields)
{
    struct Case
    {
        const char *type;
        int dept;
        const char *promo;
        const char *openClose;
        double totale1;
        double price;
    };
    const Case cases[] = {
        {"R", 9, "2", "0", 15, 1.5},  // a VELDRA discount keeps its percent
        {"KL", 5, "2", "0", 0, 1.5},
        {"R", 9, "1", "0", 0, 1.5},
        {"KL", 5, "0", "1", 0, 0},    // an open price has no price
    };
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM Plu"));
        Import(Config(QLatin1String(c.type)),
               {Line({{1, QString::number(c.dept)}, {5, QStringLiteral("000001")}, {11, QStringLiteral("00000150")},
                      {46, QLatin1String(c.promo)}, {47, QLatin1String(c.openClose)}, {48, QStringLiteral("0015")}})});
        EXPECT_DOUBLE_EQ(Plu(c.dept, 1, "Totale1").toDouble(), c.totale1) << c.type << c.promo;
        EXPECT_DOUBLE_EQ(Plu(c.dept, 1, "PzUnita").toDouble(), c.price) << c.type << c.openClose;
        EXPECT_EQ(Plu(c.dept, 1, "CodPromoTimePeriod").toInt(), 0);
    }
}

TEST_F(PluImportTest, TextLinesComposeTheScaleTextAndKeepTheStoredOnes)
{
    QTextDocument stored;
    stored.setPlainText(QStringLiteral("Riga due"));
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPluRTF2) VALUES (5, 1, '%1')")
            .arg(platform::RichText::toRtf(stored).replace(QLatin1Char('\''), QStringLiteral("''"))));
    ImportConfig c = Config();
    c.fields << F("DesPluRTF1", 60, 20, "rtf", "PLU", "", "A");
    Import(c, {Line({{1, QStringLiteral("0005000001")}, {60, QStringLiteral(" Prosciutto\xB0|cotto ")}})});

    QTextDocument line1;
    platform::RichText::fromRtf(Plu(5, 1, "DesPluRTF1").toString(), line1);
    EXPECT_EQ(line1.toPlainText(), QStringLiteral("Prosciutto \ncotto"));
    EXPECT_EQ(Plu(5, 1, "DesPlushort").toString(), QStringLiteral("Prosciutto "));
    const QString desPlu = Plu(5, 1, "DesPlu").toString();
    EXPECT_EQ(desPlu.count(scaletext::ScaleCode::rowSeparator()), 1) << desPlu.toStdString();
    EXPECT_TRUE(desPlu.endsWith(QStringLiteral("Riga due"))) << "line 2 kept its stored text: " << desPlu.toStdString();
}

TEST_F(PluImportTest, WrappedFamiliesTakeTheWidthFromTheDefault)
{
    ImportConfig c = Config(QStringLiteral("ZT"));
    c.fields << F("DesPluRTF1", 60, 30, "rtf", "PLU", "8", "A");
    Import(c, {Line({{1, QStringLiteral("0007000001")}, {60, QStringLiteral("pane di casa")}})});
    QTextDocument line1;
    platform::RichText::fromRtf(Plu(7, 1, "DesPluRTF1").toString(), line1);
    EXPECT_EQ(line1.toPlainText(), QStringLiteral("pane di\ncasa"));
    EXPECT_EQ(Plu(7, 1, "DesPlu").toString(),
              QStringLiteral("pane di|casa|") + scaletext::ScaleCode::rowSeparator() + QStringLiteral(" |")
                  + scaletext::ScaleCode::rowSeparator());
}

// A key is a whole number, or the line is refused: "00.9" read as 1 would
// overwrite product 1, a blank department would be department 0 (every KL
// scale), "01.6" read as 2 another department; and an EAN is digits, blanks
// around them only.
TEST_F(PluImportTest, KeysAndCodesAreWholeNumbersAndAnEanIsDigits)
{
    struct Case
    {
        const char *name;
        QString line;
        QString entry;  // after "Errore alla riga 1"
    };
    const Case cases[] = {
        {"code with a point", Kl("0005", "00.9  "), QStringLiteral(": Codice Plu non corretto")},
        {"code of blanks", Kl("0005", "      "), QStringLiteral(": Codice Plu non corretto")},
        {"department of blanks", Kl("    ", "000002"), QStringLiteral(" manca il reparto")},
        {"department with a point", Kl("01.6", "000002"), QStringLiteral(" il reparto \"01.6\" non è un numero intero")},
        {"department written as 5E0", Kl("5E0 ", "000002"), QStringLiteral(" il reparto \"5E0\" non è un numero intero")},
        {"group with a point", Line({{1, QStringLiteral("0005000002")}, {53, QStringLiteral("01.6")}}),
         QStringLiteral(" CodGruppo: il valore \"01.6\" non è un numero intero")},
        {"EAN with a blank inside", Kl("0005", "000002", "00000150", "200000 000041"),
         QStringLiteral(" EAN: il codice EAN \"200000 000041\" contiene altro oltre alle cifre")},
        {"EAN with blanks among its digits", Kl("0005", "000002", "00000150", "  12 345 6789"),
         QStringLiteral(" EAN: il codice EAN \"12 345 6789\" contiene altro oltre alle cifre")},
    };
    ImportConfig config = Config();
    config.fields << F("CodGruppo", 53, 4, "int");
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM Plu"));
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, PzUnita) VALUES (5, 1, 'Uno', 2.5)"));
        EXPECT_EQ(Import(config, {c.line, Kl("0005", "000003")}), ExitCode::ImportErrors) << c.name;
        EXPECT_EQ(LogLines(m_path), QStringList({QStringLiteral("Errore alla riga 1") + c.entry, c.line})) << c.name;
        EXPECT_DOUBLE_EQ(Plu(5, 1, "PzUnita").toDouble(), 2.5) << c.name;
        EXPECT_EQ(Count(QStringLiteral("Plu WHERE CodPlu NOT IN (1, 3)")), 0) << c.name;
        EXPECT_EQ(Count(QStringLiteral("Plu WHERE CodReparto = 5 AND CodPlu = 3")), 1) << c.name;
    }
    // Blanks around a key are the fixed-width file's own.
    EXPECT_EQ(Import(config, {Kl("  5 ", " 4    ")}), ExitCode::Success) << LogLines(m_path).join('\n').toStdString();
    EXPECT_EQ(Plu(5, 4, "CodPlu").toInt(), 4);
}

// A product reaches the scales by its text: a new one without it (a blank
// text field, a line cut before the text's column) is refused, as is a
// blank text over a stored one; a stored product whose line carries no text
// keeps its own.
TEST_F(PluImportTest, AProductWithoutDescriptionIsRefused)
{
    ImportConfig config = Config();
    config.fields.removeIf([](const ImportField &f) { return f.name == QLatin1String("DesPluRTF1"); });
    config.fields << F("DesPluRTF1", 32, 30, "rtf", "PLU", "", "A");
    config.fields.removeIf([](const ImportField &f) { return f.name == QLatin1String("CodArticolo"); });
    const QString entry = QStringLiteral("Errore alla riga 1 manca la descrizione del prodotto: la prima riga del testo "
                                         "è vuota");
    struct Case
    {
        const char *name;
        bool stored;  // product 2 is stored with a text first
        QString line;
        bool refused;
    };
    const Case cases[] = {
        {"new, text of blanks", false, Line({{1, QStringLiteral("0005000002")}, {32, QString(30, QLatin1Char(' '))}}),
         true},
        {"new, line cut before the text", false, Kl("0005", "000002"), true},
        {"new, with its text", false, Line({{1, QStringLiteral("0005000002")}, {32, QStringLiteral("Arrosto")}}), false},
        {"stored, text of blanks", true, Line({{1, QStringLiteral("0005000002")}, {32, QStringLiteral("   ")}}), true},
        {"stored, line cut before the text", true, Kl("0005", "000002", "00000990"), false},
    };
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM Plu"));
        if (c.stored)
            run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, DesPlu, PzUnita) VALUES (5, 2, 'Bollito', 2.5)"));
        EXPECT_EQ(Import(config, {c.line}), c.refused ? ExitCode::ImportErrors : ExitCode::Success) << c.name;
        if (c.refused) {
            EXPECT_EQ(LogLines(m_path), QStringList({entry, c.line})) << c.name;
            EXPECT_EQ(Count(QStringLiteral("Plu")), c.stored ? 1 : 0) << c.name;
            if (c.stored) {
                EXPECT_EQ(Plu(5, 2, "DesPlu").toString(), QStringLiteral("Bollito")) << c.name;
            }
        } else {
            EXPECT_EQ(LogLines(m_path), QStringList()) << c.name;
            EXPECT_FALSE(Plu(5, 2, "DesPlu").toString().trimmed().isEmpty()) << c.name;
        }
    }
    EXPECT_DOUBLE_EQ(Plu(5, 2, "PzUnita").toDouble(), 9.9);
}

// A product the import creates holds, in every column its configuration
// does not bring, what the product editor of its family stores for a new
// product the user leaves as it starts: an EAN "0" as the editor pads it, no
// packing or expiry date, quantity 1, active until 01/01/2100. Its row is
// the editor's but for its keys and article and the text the file brings.
class NewProductTest : public PluImportTest
{
protected:
    static QSqlRecord Row(int dept, int code, int customer = 0)
    {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT * FROM Plu WHERE CodReparto = %1 AND CodPlu = %2 AND "
                                                  "CodCustomer = %3")
                                       .arg(dept)
                                       .arg(code)
                                       .arg(customer));
        return q.next() ? q.record() : QSqlRecord();
    }
    // Imports the line with a configuration of department, code (and
    // customer) and the first text line, and no EAN.
    void ImportWithoutEan(const char *type, const QString &line, bool customer = false)
    {
        ImportConfig config;
        config.name = QStringLiteral("SENZA_EAN");
        config.type = QLatin1String(type);
        config.fields = {F("CodReparto", 1, 4, "int"), F("CodPlu", 5, 6, "int")};
        if (customer)
            config.fields << F("CodCustomer", 11, 4, "int");
        config.fields << F("DesPluRTF1", 15, 20, "rtf", "PLU", "", "A");
        ASSERT_EQ(Import(config, {line}), ExitCode::Success)
            << type << ": " << LogLines(m_path).join(QLatin1Char('\n')).toStdString();
    }
    // No packing or expiry date, active until 01/01/2100.
    static void ExpectANewProductsDates(const QSqlRecord &imported, const char *what)
    {
        EXPECT_EQ(imported.value(QStringLiteral("TipoData1")).toInt(), 3) << what;
        EXPECT_EQ(imported.value(QStringLiteral("TipoData2")).toInt(), 3) << what;
        EXPECT_EQ(imported.value(QStringLiteral("DataAttivoA")).toString(), QStringLiteral("2100-01-01")) << what;
    }
    // The imported row holds the editor's in every column but its own.
    static void ExpectTheEditorsRow(const QSqlRecord &edited, const QSqlRecord &imported, const char *what)
    {
        const QStringList own{QStringLiteral("CodPlu"),     QStringLiteral("CodCustomer"), QStringLiteral("CodArticolo"),
                              QStringLiteral("DesPlu"),     QStringLiteral("DesPluRTF1"),  QStringLiteral("DesPlushort"),
                              QStringLiteral("LastEdit")};
        ASSERT_FALSE(edited.isEmpty()) << what;
        ASSERT_FALSE(imported.isEmpty()) << what;
        for (int i = 0; i < edited.count(); ++i) {
            const QString column = edited.fieldName(i);
            if (!own.contains(column)) {
                EXPECT_EQ(imported.value(column), edited.value(i)) << what << " " << column.toStdString();
            }
        }
    }
};

TEST_F(NewProductTest, KlSerieRAndZtProductsHoldTheProductEditorsNewProduct)
{
    struct Case
    {
        const char *type;
        ScaleFamily family;
        int dept;
        const char *ean;
    };
    const Case cases[] = {
        {"KL", ScaleFamily::KL, 5, "0000000000000"},
        {"R", ScaleFamily::VELDRA, 9, "0"},
        {"ZT", ScaleFamily::ZT, 7, "0000000000000"},
    };
    for (const Case &c : cases) {
        // Product 1: saved by the editor with a text line and nothing else.
        products::PluValues inputs;
        inputs.fNewRecord = true;
        const std::optional<products::PluDepartment> department = products::PluStore::department(db(), c.dept);
        ASSERT_TRUE(department);
        products::PluRules rules(db(), inputs, products::PluFamily::of(c.family), *department);
        rules.SetDefaults();
        inputs.textLine(0).setPlainText(QStringLiteral("Arrosto"));
        ASSERT_TRUE(rules.SaveRecord()) << c.type;
        // Product 2: imported.
        ImportWithoutEan(c.type, Line({{1, QString::number(c.dept)}, {5, QStringLiteral("000002")},
                                       {15, QStringLiteral("Arrosto")}}));

        const QSqlRecord imported = Row(c.dept, 2);
        ExpectTheEditorsRow(Row(c.dept, 1), imported, c.type);
        EXPECT_EQ(imported.value(QStringLiteral("EAN")).toString(), QLatin1String(c.ean)) << c.type;
        ExpectANewProductsDates(imported, c.type);
        EXPECT_EQ(imported.value(QStringLiteral("TipoPromo")).toInt(), 0) << c.type;
        EXPECT_EQ(imported.value(QStringLiteral("fMsgPromo")).toInt(), 1) << c.type;
        EXPECT_EQ(imported.value(QStringLiteral("Quantita")).toInt(), 1) << c.type;
        EXPECT_EQ(imported.value(QStringLiteral("CodArticolo")).toString(), QStringLiteral("2")) << c.type;
    }
}

// The new products of one file each hold, in every column their line does
// not bring, the very value the editor stores, of the same type: a line that
// leaves a column out after one that brought it does not take that one's.
TEST_F(NewProductTest, EveryNewProductOfAFileStoresTheEditorsValuesByteForByte)
{
    // Product 1: saved by the editor with a text line and nothing else.
    products::PluValues inputs;
    inputs.fNewRecord = true;
    const std::optional<products::PluDepartment> department = products::PluStore::department(db(), 5);
    ASSERT_TRUE(department);
    products::PluRules rules(db(), inputs, products::PluFamily::of(ScaleFamily::KL), *department);
    rules.SetDefaults();
    inputs.textLine(0).setPlainText(QStringLiteral("Arrosto"));
    ASSERT_TRUE(rules.SaveRecord());

    ImportConfig config;
    config.name = QStringLiteral("NUOVI");
    config.type = QStringLiteral("KL");
    config.fields = {F("CodReparto", 1, 4, "int"), F("CodPlu", 5, 6, "int"),
                     F("DesPluRTF1", 11, 20, "rtf", "PLU", "", "A"), F("Quantita", 31, 4, "int"),
                     F("PzUnita", 35, 8, "crcy"), F("EAN", 43, 13, "text"),
                     F("fMsgPromo", 56, 1, "bool")};
    // Each line but product 3's brings a quantity, a price, an EAN and the
    // promotion message's flag, two of them other than the editor's (on);
    // product 3's line ends after its text.
    struct Brought
    {
        int code;
        QString line;                 // from column 31
        QMap<QString, QString> given;  // as SQLite quotes them
    };
    const QMap<QString, QString> first{{QStringLiteral("Quantita"), QStringLiteral("7")},
                                       {QStringLiteral("PzUnita"), QStringLiteral("3.5")},
                                       {QStringLiteral("EAN"), QStringLiteral("'0000000000123'")},
                                       {QStringLiteral("fMsgPromo"), QStringLiteral("0")}};
    const Brought products[] = {
        {2, QStringLiteral("000700000350123          0"), first},
        {3, QString(), {}},
        {4, QStringLiteral("000900000420456          1"),
         {{QStringLiteral("Quantita"), QStringLiteral("9")},
          {QStringLiteral("PzUnita"), QStringLiteral("4.2")},
          {QStringLiteral("EAN"), QStringLiteral("'0000000000456'")},
          {QStringLiteral("fMsgPromo"), QStringLiteral("1")}}},
        {5, QStringLiteral("000700000350123          0"), first},
    };
    QStringList lines;
    for (const Brought &p : products)
        lines << Line({{1, QStringLiteral("0005")}, {5, QStringLiteral("%1").arg(p.code, 6, 10, QLatin1Char('0'))},
                       {11, QStringLiteral("Arrosto")}})
                         .leftJustified(30, QLatin1Char(' '))
                     + p.line;
    ASSERT_EQ(Import(config, lines), ExitCode::Success) << LogLines(m_path).join(QLatin1Char('\n')).toStdString();

    // Every column as SQLite stores it: its type and its bytes.
    QStringList columns;
    QSqlQuery info = db().execSql(QStringLiteral("PRAGMA table_info(Plu)"));
    while (info.next())
        columns << info.value(1).toString();
    const auto stored = [&columns](int code) {
        QStringList quoted;
        for (const QString &column : std::as_const(columns))
            quoted << QStringLiteral("quote(\"%1\")").arg(column);
        QSqlQuery q = db().execSql(QStringLiteral("SELECT %1 FROM Plu WHERE CodReparto = 5 AND CodPlu = %2")
                                       .arg(quoted.join(QLatin1String(", ")))
                                       .arg(code));
        QMap<QString, QString> row;
        for (int i = 0; i < columns.size() && (i > 0 || q.next()); ++i)
            row.insert(columns[i], q.value(i).toString());
        return row;
    };
    const QMap<QString, QString> edited = stored(1);
    ASSERT_EQ(edited.size(), columns.size());
    // The keys, the article and the moment are each product's own; the text
    // lines, in the import's font, are another's.
    const QStringList own{QStringLiteral("CodPlu"),     QStringLiteral("CodArticolo"), QStringLiteral("LastEdit"),
                          QStringLiteral("DesPlu"),     QStringLiteral("DesPluRTF1"),  QStringLiteral("DesPlushort")};
    for (const Brought &p : products) {
        const int code = p.code;
        const QMap<QString, QString> imported = stored(code);
        ASSERT_EQ(imported.size(), columns.size()) << code;
        EXPECT_EQ(imported.value(QStringLiteral("CodArticolo")), QStringLiteral("'%1'").arg(code)) << code;
        for (const QString &column : std::as_const(columns)) {
            if (own.contains(column))
                continue;
            const QString expected = p.given.value(column, edited.value(column));
            EXPECT_EQ(imported.value(column), expected) << "product " << code << " " << column.toStdString();
        }
    }
}

// A T422 base product holds the base window's new product; a customer
// variant what the variant window starts with: its base product's values.
TEST_F(NewProductTest, T422ProductsHoldTheT422EditorsNewProductAndVariant)
{
    run(QStringLiteral("INSERT INTO Cliente (CodCliente, DesCliente) VALUES (1, 'Ristorante'), (2, 'Bar')"));
    const std::optional<products::PluDepartment> department = products::PluStore::department(db(), 8);
    ASSERT_TRUE(department);
    // Product 1: a base product saved by its editor with a text line only.
    products::PluValues base;
    base.fNewRecord = true;
    t422::T422Rules baseRules(db(), base, *department);
    baseRules.SetDefaults();
    base.textLine(0).setPlainText(QStringLiteral("Lasagne"));
    ASSERT_TRUE(baseRules.SaveRecord());
    ImportWithoutEan("T422", Line({{1, QStringLiteral("0008")}, {5, QStringLiteral("000002")},
                                   {11, QStringLiteral("0000")}, {15, QStringLiteral("Lasagne")}}),
                     true);
    const QSqlRecord imported = Row(8, 2);
    ExpectTheEditorsRow(Row(8, 1), imported, "T422");
    ExpectANewProductsDates(imported, "T422");
    EXPECT_EQ(imported.value(QStringLiteral("EAN")).toString(), QStringLiteral("0"));
    EXPECT_EQ(imported.value(QStringLiteral("PrintLabPos")).toInt(), 47);
    EXPECT_EQ(imported.value(QStringLiteral("CodArticolo")).toString(), QStringLiteral("2"));

    // Product 1 of customer 1: a variant saved by its editor; of customer 2:
    // imported. Both start from product 1 as stored, a price of its own.
    run(QStringLiteral("UPDATE Plu SET PzUnita = 14, EAN = '8001', PrintLabPos = 40, TipoData2 = 0, "
                       "DurataData2 = 5 WHERE CodReparto = 8 AND CodPlu = 1"));
    QSqlQuery stored = db().execSql(QStringLiteral("SELECT * FROM Plu WHERE CodReparto = 8 AND CodPlu = 1"));
    ASSERT_TRUE(stored.next());
    products::PluValues shown;
    t422::T422Rules(db(), shown, *department).showStored(stored.record());
    products::PluValues variant;
    variant.fNewRecord = true;
    t422::T422Rules variantRules(db(), variant, *department, &shown);
    variantRules.SetDefaults();
    for (const int box : {t422::Box::Code, t422::Box::Article, t422::Box::Description})
        variant.setBoxText(box, shown.boxText(box));
    variant.setListValue(t422::List::Customer, QStringLiteral("1"));
    ASSERT_TRUE(variantRules.SaveRecord());
    ImportWithoutEan("T422", Line({{1, QStringLiteral("0008")}, {5, QStringLiteral("000001")},
                                   {11, QStringLiteral("0002")}, {15, QStringLiteral("Lasagne")}}),
                     true);
    const QSqlRecord importedVariant = Row(8, 1, 2);
    ExpectTheEditorsRow(Row(8, 1, 1), importedVariant, "T422 variant");
    EXPECT_EQ(importedVariant.value(QStringLiteral("EAN")).toString(), QStringLiteral("8001"));
    EXPECT_DOUBLE_EQ(importedVariant.value(QStringLiteral("PzUnita")).toDouble(), 14);
    EXPECT_EQ(importedVariant.value(QStringLiteral("CodArticolo")).toString(), QStringLiteral("1"));
}

// The checks look at what the import applies, as it reads it: a row of a
// kind the import ignores is not read at all, a tab inside a number is
// read through; what protects the stored text stays.
TEST_F(PluImportTest, OnlyTheFieldsTheImportAppliesAreChecked)
{
    struct Case
    {
        const char *name;
        QString line;
        QString entry;  // after "Errore alla riga 1"; empty: imported
    };
    const Case cases[] = {
        {"letters in a row the import ignores",
         Line({{1, QStringLiteral("0005000002")}, {11, QStringLiteral("00000150")}, {53, QStringLiteral("abc")}}),
         QString()},
        {"a control character in a row the import ignores",
         Line({{1, QStringLiteral("0005000002")}, {11, QStringLiteral("00000150")}, {53, QStringLiteral("\a\x1b")}}),
         QString()},
        {"a tab inside a number", Kl("0005", "000002", "00001\t50"), QString()},
        {"a tab inside a text", Line({{1, QStringLiteral("0005000002")}, {32, QStringLiteral("A\tB")}}),
         QStringLiteral(" CodArticolo: il testo contiene il carattere di controllo (Tab, 0x09), che non si può salvare né "
                        "inviare alle bilance")},
    };
    ImportConfig config = Config();
    config.fields << F("Ignorato", 53, 3, "int", "NONE");
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM Plu"));
        EXPECT_EQ(Import(config, {c.line}), c.entry.isEmpty() ? ExitCode::Success : ExitCode::ImportErrors) << c.name;
        if (c.entry.isEmpty()) {
            EXPECT_EQ(LogLines(m_path), QStringList()) << c.name;
            EXPECT_DOUBLE_EQ(Plu(5, 2, "PzUnita").toDouble(), 1.5) << c.name;
        } else {
            EXPECT_EQ(LogLines(m_path), QStringList({QStringLiteral("Errore alla riga 1") + c.entry, c.line})) << c.name;
        }
    }
}

// An amount is stored rounded once, as the product editors store it: what
// the scales receive and the editor shows.
TEST_F(PluImportTest, AmountsAreStoredRoundedOnceAndAPriceMustFitTheScales)
{
    ImportConfig config = Config();
    config.fields << F("PzPrimoPromo", 53, 8, "float") << F("PcMargine", 61, 6, "float")
                  << F("CostoIniziale", 67, 8, "float");
    const QString line = Line({{1, QStringLiteral("0005000002")}, {53, QStringLiteral("  12.345")},
                               {61, QStringLiteral("22.555")}, {67, QStringLiteral("   2.675")}});
    EXPECT_EQ(Import(config, {line}), ExitCode::Success) << LogLines(m_path).join('\n').toStdString();
    EXPECT_EQ(Plu(5, 2, "PzPrimoPromo").toDouble(), 12.35);
    EXPECT_EQ(Plu(5, 2, "PcMargine").toDouble(), 22.56);
    EXPECT_EQ(Plu(5, 2, "CostoIniziale").toDouble(), 2.68);

    // 10.000,00 in the scales' six-digit price field.
    const QString tooHigh = Line({{1, QStringLiteral("0005000003")}, {53, QStringLiteral("   10000")}});
    EXPECT_EQ(Import(config, {tooHigh}), ExitCode::ImportErrors);
    EXPECT_EQ(LogLines(m_path),
              QStringList({QStringLiteral("Errore alla riga 1 PzPrimoPromo: il valore \"10000\" è fuori dai limiti (da 0 "
                                          "a 9999,99)"),
                           tooHigh}));
    EXPECT_EQ(Count(QStringLiteral("Plu WHERE CodPlu = 3")), 0);
}

class PromoPeriodTest : public PluImportTest
{
protected:
    ImportConfig PromoConfig()
    {
        ImportConfig c = Config();
        c.fields << F("PromoAuto", 56, 1, "int", "PLU_TIMEP") << F("CodPromoTimePeriod", 57, 3, "int", "TIMEPER")
                 << F("StartTimePeriod", 60, 8, "data", "PLU_TIMEP") << F("EndTimePeriod", 68, 8, "data", "PLU_TIMEP");
        return c;
    }
    static QString PromoLine(const char *code, const char *automatic, const char *start = "01032026",
                             const char *end = "31032026")
    {
        return Line({{1, QStringLiteral("0005000001")}, {46, QStringLiteral("5")}, {60, QLatin1String(start)},
                     {68, QLatin1String(end)}, {56, QLatin1String(automatic)}, {57, QLatin1String(code)}});
    }
    void Periods(std::initializer_list<int> codes)
    {
        for (int code : codes) {
            if (code != 0)
                run(QStringLiteral("INSERT INTO TabTimePeriod (IdTimePeriod, DesTimePeriod, StartTimePeriod, "
                                   "EndTimePeriod) VALUES (%1, 'P%1', '2025-01-01 00:00:00', '2025-01-%2 00:00:00')")
                        .arg(code)
                        .arg(code % 28 + 1, 2, 10, QLatin1Char('0')));
        }
    }
};

TEST_F(PromoPeriodTest, AutomaticPeriodsAndGivenCodes)
{
    struct Case
    {
        const char *name;
        std::vector<int> existing;
        const char *code;
        const char *automatic;
        int period;          // the product's period afterwards
        const char *entry;   // the log's entry, or none
    };
    const Case cases[] = {
        {"first gap", {1, 2, 4}, "   ", "1", 3, nullptr},
        {"given code overwrites", {5}, "005", "0", 5, nullptr},
        // The switch is read as a number: "N" reads 0, no automatic period.
        {"switch N reads as 0", {5}, "005", "N", 5, nullptr},
        {"switch N without a code", {}, "   ", "N", 0, "Errore alla riga 1: Codice periodo promozione errato"},
        {"no code", {}, "   ", "0", 0, "Errore alla riga 1: Codice periodo promozione errato"},
        {"code 0", {}, "000", "0", 0, "Errore alla riga 1: Codice periodo promozione errato"},
        {"code 101", {}, "101", "0", 0, "Errore alla riga 1: Codice periodo promozione errato"},
    };
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM Plu"));
        run(QStringLiteral("DELETE FROM TabTimePeriod WHERE IdTimePeriod <> 0"));
        for (int code : c.existing)
            Periods({code});
        Import(PromoConfig(), {PromoLine(c.code, c.automatic)});
        EXPECT_EQ(Plu(5, 1, "CodPromoTimePeriod").toInt(), c.period) << c.name;
        if (c.period > 0) {
            EXPECT_EQ(Value(QStringLiteral("SELECT StartTimePeriod || ' ' || EndTimePeriod FROM TabTimePeriod "
                                           "WHERE IdTimePeriod = %1").arg(c.period)),
                      QStringLiteral("2026-03-01 00:00:00 2026-03-31 00:00:00"))
                << c.name;
        }
        const QStringList log = LogLines(m_path);
        EXPECT_EQ(log, c.entry ? QStringList{QLatin1String(c.entry)} : QStringList()) << c.name;
    }
}

TEST_F(PromoPeriodTest, AnAutomaticPeriodWithTheSameLimitsIsShared)
{
    Periods({1});
    run(QStringLiteral("INSERT INTO TabTimePeriod (IdTimePeriod, StartTimePeriod, EndTimePeriod) VALUES "
                       "(2, '2026-03-01 00:00:00', '2026-03-31 00:00:00')"));
    Import(PromoConfig(), {PromoLine("   ", "1"), Line({{1, QStringLiteral("0005000002")}, {46, QStringLiteral("5")},
                                                      {56, QStringLiteral("1")}})});
    EXPECT_EQ(Plu(5, 1, "CodPromoTimePeriod").toInt(), 2);
    EXPECT_EQ(Plu(5, 2, "CodPromoTimePeriod").toInt(), 2) << "limits kept from the line before";
    EXPECT_EQ(Count(QStringLiteral("TabTimePeriod")), 3);
}

TEST_F(PromoPeriodTest, WithEveryCodeInUseAPeriodNoProductUsesIsTakenOver)
{
    for (int code = 1; code <= 99; ++code)
        Periods({code});
    // Every period but 40 is used by a product.
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
                       "INSERT INTO Plu (CodReparto, CodPlu, TipoPromo, CodPromoTimePeriod) "
                       "SELECT 6, i, 5, i FROM n WHERE i <> 40"));
    Import(PromoConfig(), {PromoLine("   ", "1")});
    EXPECT_EQ(Plu(5, 1, "CodPromoTimePeriod").toInt(), 40);
    EXPECT_EQ(Value(QStringLiteral("SELECT COALESCE(DesTimePeriod, '') || StartTimePeriod FROM TabTimePeriod "
                                   "WHERE IdTimePeriod = 40")),
              QStringLiteral("2026-03-01 00:00:00"))
        << "created again: description back to the default";

    run(QStringLiteral("UPDATE Plu SET CodPromoTimePeriod = 40 WHERE CodReparto = 5"));
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, TipoPromo, CodPromoTimePeriod) VALUES (6, 40, 5, 40)"));
    Import(PromoConfig(), {PromoLine("   ", "1", "01042026", "30042026")});
    EXPECT_EQ(LogLines(m_path), QStringList{QStringLiteral("Errore alla riga 1: Impossibile gestire nuovo periodo promozionale")});
    EXPECT_EQ(Plu(5, 1, "CodPromoTimePeriod").toInt(), 40) << "the product keeps its period";
}

TEST_F(PromoPeriodTest, AFirstLineWithoutLimitsIsAnError)
{
    Import(PromoConfig(), {PromoLine("005", "0", "", "")});
    EXPECT_EQ(LogLines(m_path),
              QStringList{QStringLiteral("Errore alla riga 1: Errore nella definizione periodo promozione errato")});
}

TEST_F(PluImportTest, ACancelledRunLeavesTheProductsAsTheyWere)
{
    run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, PzUnita) VALUES (5, 1, 9)"));
    m_path = WriteFile({Kl("0005", "000001"), Kl("0005", "000002"), Kl("0005", "000003")});
    ImportRun r = Run(Config(), m_path);
    int asked = 0;
    r.cancelRequested = [&] { return ++asked == 2; };
    QString caption;
    r.status = [&](const QString &text) { caption = text; };
    EXPECT_EQ(ImportPlu(ulvo::shared().gDatabase, r), ExitCode::ImportCancelled);
    EXPECT_EQ(caption, QStringLiteral("Importazione annullata"));
    EXPECT_EQ(Count(QStringLiteral("Plu")), 1);
    EXPECT_DOUBLE_EQ(Plu(5, 1, "PzUnita").toDouble(), 9);
}

TEST_F(PluImportTest, HeaderRowsAreSkippedWhateverTheyHold)
{
    ImportConfig c = Config();
    c.noRow = 2;
    EXPECT_EQ(Import(c, {QStringLiteral("intestazione"), QString(), Kl("0005", "000001"), Kl("0005", "000000")}),
              ExitCode::ImportErrors);
    EXPECT_EQ(Count(QStringLiteral("Plu")), 1);
    EXPECT_EQ(LogLines(m_path).value(0), QStringLiteral("Errore alla riga 4: Codice Plu non corretto"));
}

TEST_F(PluImportTest, AFileThatCannotBeOpenedEndsTheRunBeforeAnyWrite)
{
    ImportRun r = Run(Config(), m_files.filePath(QStringLiteral("manca.txt")));
    EXPECT_THROW(ImportPlu(ulvo::shared().gDatabase, r), Error);
    EXPECT_EQ(Count(QStringLiteral("Plu")), 0);
}

} // namespace
