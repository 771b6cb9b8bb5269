// The carcass import engine: record numbers given or assigned, the field
// rules of a Preset carcass, the bad lines it logs and leaves out.
#include "tests/scambo/import/importfixture.h"

#include "ulvo95/core/sharedstate.h"
#include "ulvo95/products/plutext.h"

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::scambo;
using namespace ulvo::scambo::import;

namespace {

// Feeds small fixed-width files to ImportCarcass and checks the exit code, the rows left in
// CarcassaOnLine and the lines of the log. Config builds the record layout, Import writes the
// lines to a file and runs them through it, and Carcass reads one column back. Import also keeps
// the file's path in m_path, which LogLines needs, so the log is read after the import. Tests that
// loop over cases empty the table before each one, because carcasses of an earlier case would
// otherwise be counted again.
class CarcassImportTest : public test::ImportFixture
{
protected:
    ImportConfig Config(bool withSwitch = true)
    {
        ImportConfig c;
        c.name = QStringLiteral("MACELLO");
        c.type = QStringLiteral("KL");
        c.kind = 1;
        c.fields = {F("Id", 1, 3, "int")};
        if (withSwitch)
            c.fields << F("IdAuto", 4, 1, "int");
        // The prefix goes on only when the number holds letters: A00123 is stored as ITA00123,
        // while 000123 becomes 123.
        ImportField number = F("NumCarcassa", 5, 6, "text");
        number.prefisso = QStringLiteral("IT");
        ImportField line = F("LineaTesto1", 11, 8, "rtf", "PLU", "", "B");
        line.prefisso = QStringLiteral("Or. ");
        // The letter B given for the text line is stored in this second column, apart from the
        // text.
        line.desFieldFontDb = QStringLiteral("FontLineaTesto1");
        c.fields << number << line << F("APeso", 19, 2, "bool") << F("DataMacellazione", 21, 12, "data")
                 << F("ExtraTesto2", 33, 31, "text");
        return c;
    }
    // Run builds the import run from layout and path, while the fixture's run with a small r
    // executes SQL. The file name is the same at each call, so m_path and its log stand for the
    // latest import.
    int Import(const ImportConfig &c, const QStringList &lines)
    {
        m_path = WriteFile(lines, QStringLiteral("carcasse.txt"));
        ImportRun r = Run(c, m_path);
        return ImportCarcass(ulvo::shared().gDatabase, r);
    }
    // The column name is put into the SQL text because a bound parameter can stand only for a
    // value.
    static QVariant Carcass(int id, const char *column)
    {
        return Value(QStringLiteral("SELECT %1 FROM CarcassaOnLine WHERE Id = %2").arg(QLatin1String(column)).arg(id));
    }
    QString m_path;
};

TEST_F(CarcassImportTest, RecordNumbersGivenByTheLine)
{
    struct Case
    {
        const char *id;
        int stored;  // 0: refused
    };
    // Blanks beside the digits are accepted, and 07 counts as 7. 99 is the last number taken, so
    // 100 is refused, as are 000 and whatever is not made of digits alone.
    const Case cases[] = {{"07 ", 7}, {" 99", 99}, {"100", 0}, {"000", 0}, {"abc", 0}, {"1E6", 0}};
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM CarcassaOnLine"));
        // After the three characters of the id, the first 0 is the switch, turned off, and 000123
        // is the carcass number, stored as 123.
        const int result = Import(Config(), {QLatin1String(c.id) + QStringLiteral("0000123")});
        // Counting the whole table instead of one id shows that a refused line left no carcass
        // under another number either.
        EXPECT_EQ(Count(QStringLiteral("CarcassaOnLine")), c.stored ? 1 : 0) << c.id;
        if (c.stored) {
            EXPECT_EQ(result, ExitCode::Success);
            EXPECT_EQ(Carcass(c.stored, "NumCarcassa").toString(), QStringLiteral("123")) << c.id;
        } else {
            EXPECT_EQ(result, ExitCode::ImportErrors);
            EXPECT_EQ(LogLines(m_path).value(0),
                      QStringLiteral("Errore alla riga 1: Codice Carcassa non corretto o eccedente i limiti"))
                << c.id;
        }
    }
}

// Values the scales or the database cannot take as meant make their line a
// bad line with its reason; the carcasses of the good lines are stored.
// Record 2 is the bad line's everywhere.
TEST_F(CarcassImportTest, BadValuesMakeBadLinesWithTheirReason)
{
    struct Case
    {
        const char *name;
        QString line;
        QString entry;  // the log's entry after "Errore alla riga 2"
    };
    const QString nul(QChar(u'\0'));
    const QString c81(QChar(char16_t(0x8D)));
    // A good slaughter date, unless the case writes over it.
    const auto at = [](int start, const QString &text) {
        // The parts are laid on the record in order, so a case that starts at 21 replaces the
        // date. The cases further right need that date: blanks in columns 21 to 32 are refused
        // themselves and would hide the value under test.
        return Line({{1, QStringLiteral("  2")}, {5, QStringLiteral("000123")}, {21, QStringLiteral("31122010    ")},
                     {start, text}});
    };
    const Case cases[] = {
        {"letter in the record number", Line({{1, QStringLiteral("2A ")}, {5, QStringLiteral("000123")}}),
         QStringLiteral(": Codice Carcassa non corretto o eccedente i limiti")},
        {"byte without a character", at(11, QStringLiteral("Ital") + c81),
         QStringLiteral(" LineaTesto1: il byte 0x8D non ha un carattere nella codifica Windows-1252 del file")},
        {"NUL in a text", at(33, QStringLiteral("Lotto") + nul),
         QStringLiteral(" ExtraTesto2: il testo contiene un carattere nullo (byte 0x00)")},
        {"flag out of its range", at(64, QStringLiteral(" 5")),
         QStringLiteral(" APeriodo: il valore \"5\" è fuori dai limiti (da 0 a 1)")},
        {"negative flag", at(64, QStringLiteral("-1")),
         QStringLiteral(" APeriodo: il valore \"-1\" è fuori dai limiti (da 0 a 1)")},
        {"a character the scales cannot show", Line({{1, QStringLiteral("  2")}, {5, QStringLiteral("A00123")}}),
         // The log is a Windows-1252 file: the character shows as "?" beside its code.
         platform::Cp1252::decode(platform::Cp1252::encode(
             QStringLiteral(" NumCarcassa: ")
             + products::PluText::refusalText(QStringLiteral("\u6F22"), products::TextForm::Rich)))},
        {"line past the record", at(66, QStringLiteral("X")),
         QStringLiteral(" la riga supera i 65 caratteri del tracciato della configurazione")},
        {"number going on after the number", at(64, QStringLiteral("1x")),
         QStringLiteral(" APeriodo: il valore \"1x\" non è un numero")},
        {"ESC in a text", at(33, QStringLiteral("Lot\x1b" "to")),
         QStringLiteral(" ExtraTesto2: il testo contiene il carattere di controllo (Esc, 0x1B), che non si può salvare né "
                        "inviare alle bilance")},
        // A slaughter date the scales' record could not be written from.
        {"no such day", at(21, QStringLiteral("31022026")),
         QStringLiteral(" DataMacellazione: \"31022026\" non è una data esistente (gg/mm/aaaa)")},
        {"no such day written out", at(21, QStringLiteral("31/02/2026")),
         QStringLiteral(" DataMacellazione: \"31/02/2026\" non è una data esistente (gg/mm/aaaa)")},
        {"blanks for a date", at(21, QString(12, QLatin1Char(' '))),
         QStringLiteral(" DataMacellazione: \"\" non è una data esistente (gg/mm/aaaa)")},
        {"year first", at(21, QStringLiteral("2026-12-01")),
         QStringLiteral(" DataMacellazione: \"2026-12-01\" non è una data esistente (gg/mm/aaaa)")},
    };
    // The fields are changed by index below, so this test depends on their order in Config: 2 is
    // NumCarcassa and 6 is ExtraTesto2, counting the switch at 1.
    ImportConfig config = Config();
    config.fields[2].prefisso = QStringLiteral("\u6F22");  // NumCarcassa: taken only by a number with letters
    config.fields[6].len = 30;                            // ExtraTesto2 within its column
    // The flag takes columns 64 and 65 and makes the record 65 characters long, so an X at 66 is
    // past its end. Column 63 belongs to no field here, since ExtraTesto2 now ends at 62.
    config.fields << F("APeriodo", 64, 2, "int");
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM CarcassaOnLine"));
        // The good lines stop at column 10, before the date, and are stored without one, though
        // twelve blanks in the date's columns are an error. Their numbers are all digits and take
        // no prefix, so the prefix the scales cannot show does not touch them.
        const QStringList lines = {Line({{1, QStringLiteral("  1")}, {5, QStringLiteral("000123")}}), c.line,
                                   Line({{1, QStringLiteral("  3")}, {5, QStringLiteral("000124")}})};
        // One bad line is enough for ImportErrors, even when the two lines around it are stored.
        EXPECT_EQ(Import(config, lines), ExitCode::ImportErrors) << c.name;
        EXPECT_EQ(Count(QStringLiteral("CarcassaOnLine WHERE Id IN (1, 3)")), 2) << c.name;
        EXPECT_EQ(Count(QStringLiteral("CarcassaOnLine WHERE Id = 2")), 0) << c.name;
        // The whole log is compared: the entry with its reason, then the input line cut to the
        // record's 65 characters. The cut matters for the X at 66, which must be missing from the
        // log.
        EXPECT_EQ(LogLines(m_path), QStringList({QStringLiteral("Errore alla riga 2") + c.entry, c.line.left(65)}))
            << c.name;
    }
}

TEST_F(CarcassImportTest, FieldRules)
{
    struct Case
    {
        const char *name;
        QString line;
        const char *column;
        QVariant stored;
    };
    const QString deg = QString(QChar(0xB0));
    // The first four characters are the record number, two blanks and a 1, and the switch, 0. Each
    // case is therefore stored as record 1, which the checks below read.
    const auto at = [](int start, const QString &text) { return Line({{1, QStringLiteral("  10")}, {start, text}}); };
    // Italia, the bar and the degree sign fill columns 11 to 18, and bar and sign each come out as
    // a blank; the literal's last blank already falls in the flag's column 19. The flag is 1 only
    // when its text is exactly 1: a line ending at column 19 gives 1, but a 1 followed by a blank
    // gives 0. Ten digits are day, month, two-digit year, hour and minute, so 3112201015 is
    // 31/12/2020 10:15.
    const Case cases[] = {
        {"number without prefix", at(5, QStringLiteral("000123")), "NumCarcassa", QStringLiteral("123")},
        {"code with prefix", at(5, QStringLiteral("A00123")), "NumCarcassa", QStringLiteral("ITA00123")},
        {"zeros", at(5, QStringLiteral("000000")), "NumCarcassa", QStringLiteral("")},
        {"text line", at(11, QStringLiteral("Italia|") + deg + QStringLiteral(" ")), "LineaTesto1",
         QStringLiteral("Or. Italia  ")},
        {"font of the line", at(11, QStringLiteral("x")), "FontLineaTesto1", QStringLiteral("B")},
        {"bool 1", at(19, QStringLiteral("1")), "APeso", 1},
        {"bool 1 blank", at(19, QStringLiteral("1 ")), "APeso", 0},
        {"bool 01", at(19, QStringLiteral("01")), "APeso", 0},
        {"bool blank 1", at(19, QStringLiteral(" 1")), "APeso", 0},
        {"bool S", at(19, QStringLiteral("S ")), "APeso", 0},
        // Stored as the carcass editor stores a date, the form the scales'
        // record is written from.
        {"date ddmmyy", at(21, QStringLiteral("311210")), "DataMacellazione", QStringLiteral("31/12/2010")},
        {"date ddmmyyyy", at(21, QStringLiteral("31122010")), "DataMacellazione", QStringLiteral("31/12/2010")},
        {"date 10 digits", at(21, QStringLiteral("3112201015")), "DataMacellazione",
         QStringLiteral("31/12/2020 10:15")},
        {"date with separators", at(21, QStringLiteral("31/12/2010")), "DataMacellazione",
         QStringLiteral("31/12/2010")},
        {"date with dots and blanks around", at(21, QStringLiteral(" 1.2.2026 ")), "DataMacellazione",
         QStringLiteral("01/02/2026")},
    };
    for (const Case &c : cases) {
        run(QStringLiteral("DELETE FROM CarcassaOnLine"));
        EXPECT_EQ(Import(Config(), {c.line}), ExitCode::Success) << c.name;
        // Both sides are compared as text, so cases with an integer and cases with a string share
        // one check.
        EXPECT_EQ(Carcass(1, c.column).toString(), c.stored.toString()) << c.name;
        EXPECT_EQ(Carcass(1, "CodTestoLinea1").toInt(), 0);
    }
}

TEST_F(CarcassImportTest, AShortLineKeepsStoredColumnsAndTheListEntriesAreCleared)
{
    // The row starts with an extra text and a list entry that the imported line does not mention,
    // to tell kept columns from cleared ones.
    run(QStringLiteral("INSERT INTO CarcassaOnLine (Id, NumCarcassa, ExtraTesto2, CodTestoLinea3) VALUES (5, 'X', 'resta', 4)"));
    // This is record 5, switch 0, number 000777. The line ends at column 10, so ExtraTesto2 is not
    // reached and keeps its text, while CodTestoLinea3 goes back to 0 although the layout has no
    // field for it.
    EXPECT_EQ(Import(Config(), {QStringLiteral("  50000777")}), ExitCode::Success);
    EXPECT_EQ(Carcass(5, "NumCarcassa").toString(), QStringLiteral("777"));
    EXPECT_EQ(Carcass(5, "ExtraTesto2").toString(), QStringLiteral("resta"));
    EXPECT_EQ(Carcass(5, "CodTestoLinea3").toInt(), 0);
}

TEST_F(CarcassImportTest, ATextLongerThanItsColumnIsLoggedAndTheCarcassNotStored)
{
    // Three characters of record number and 29 blanks put the x run at columns 33 to 63, the full
    // 31 characters that Config gives ExtraTesto2.
    const QString longLine = QStringLiteral("  6") + QString(29, QLatin1Char(' ')) + QString(31, QLatin1Char('x'));
    // The carcass of the good first line is the one row counted below: a bad line does not undo
    // the lines before it.
    EXPECT_EQ(Import(Config(), {QStringLiteral("  50000777"), longLine}), ExitCode::ImportErrors);
    EXPECT_EQ(Count(QStringLiteral("CarcassaOnLine")), 1);
    const QStringList log = LogLines(m_path);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Errore alla riga 2 "))) << log[0].toStdString();
    // The line is 63 characters long, exactly the record's length, so the log shows it uncut.
    EXPECT_EQ(log[1], longLine);
}

TEST_F(CarcassImportTest, AutomaticNumbersTakeTheFirstFreeOnesTheRunsOwnIncluded)
{
    run(QStringLiteral("INSERT INTO CarcassaOnLine (Id, NumCarcassa) VALUES (1, 'a'), (3, 'b'), (999999, 'modello')"));
    // All three lines name record 1, but the 1 in column 4 turns on automatic numbering and that
    // id is not used. With 1 and 3 taken they get 2, 4 and 5: the second line has to pass over the
    // 2 just given as well as the stored 3.
    EXPECT_EQ(Import(Config(), {QStringLiteral("  11000001"), QStringLiteral("  11000002"), QStringLiteral("  11000003")}),
              ExitCode::Success);
    EXPECT_EQ(Carcass(2, "NumCarcassa").toString(), QStringLiteral("1"));
    EXPECT_EQ(Carcass(4, "NumCarcassa").toString(), QStringLiteral("2"));
    EXPECT_EQ(Carcass(5, "NumCarcassa").toString(), QStringLiteral("3"));
    // A record far above 99 neither pushes the automatic numbers up nor gets overwritten.
    EXPECT_EQ(Carcass(999999, "NumCarcassa").toString(), QStringLiteral("modello"));
}

TEST_F(CarcassImportTest, NoFreeNumberIsLoggedAndNoCarcassOverwritten)
{
    // The query fills every number from 1 to 99, the whole range an automatic number can come
    // from.
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
                       "INSERT INTO CarcassaOnLine (Id, NumCarcassa) SELECT i, 'old' FROM n"));
    EXPECT_EQ(Import(Config(), {QStringLiteral("  11000001")}), ExitCode::ImportErrors);
    // This entry ends after the line number, with no colon and no reason.
    EXPECT_EQ(LogLines(m_path).value(0), QStringLiteral("Errore alla riga 1"));
    EXPECT_EQ(Count(QStringLiteral("CarcassaOnLine WHERE NumCarcassa = 'old'")), 99);
}

TEST_F(CarcassImportTest, TheSwitchRowIsFoundWithoutCaseAndNeverWritten)
{
    ImportConfig c = Config();
    // Index 1 is the switch row; the new name differs from IdAuto only in the case of one letter.
    c.fields[1].name = QStringLiteral("IDAuto");
    EXPECT_EQ(Import(c, {QStringLiteral("  11000001")}), ExitCode::Success);
    EXPECT_EQ(Carcass(1, "NumCarcassa").toString(), QStringLiteral("1"));
}

TEST_F(CarcassImportTest, WithoutASwitchRowNumbersAreGivenByTheLine)
{
    ImportConfig c = Config(false);
    // With the switch column gone, each field behind it moves one column left: NumCarcassa now
    // starts at 4, so the line below reads as record 8 and number 000042.
    for (ImportField &f : c.fields) {
        if (f.start > 4)
            f.start -= 1;
    }
    EXPECT_EQ(Import(c, {QStringLiteral("  8000042")}), ExitCode::Success);
    EXPECT_EQ(Carcass(8, "NumCarcassa").toString(), QStringLiteral("42"));
}

TEST_F(CarcassImportTest, FlagTranscodingGivesTheRecordNumberAndTheSwitch)
{
    // These rows map the file's own codes to values: AB to record 12, S to switch on and N to
    // switch off. TipoTot 1 marks them as rows for carcasses.
    run(QStringLiteral("INSERT INTO TabImportPluTrascFlag (DesFieldPluDb, ValFlagUlvo, ValFlagUte, TipoTot) VALUES "
                       "('Id', 12, 'AB', 1), ('IdAuto', 1, 'S', 1), ('IdAuto', 0, 'N', 1)"));
    // The first line gives AB and N, so it is stored under 12. The second has a blank id and S, so
    // it takes the first free number, 1.
    EXPECT_EQ(Import(Config(), {QStringLiteral(" ABN000001"), QStringLiteral("   S000002")}), ExitCode::Success);
    EXPECT_EQ(Carcass(12, "NumCarcassa").toString(), QStringLiteral("1"));
    EXPECT_EQ(Carcass(1, "NumCarcassa").toString(), QStringLiteral("2"));
}

TEST_F(CarcassImportTest, ACancelledRunStoresNothing)
{
    // Import is not used here because the cancel callback must be set on the run before
    // ImportCarcass starts.
    m_path = WriteFile({QStringLiteral("  10000001"), QStringLiteral("  20000002")}, QStringLiteral("c.txt"));
    ImportRun r = Run(Config(), m_path);
    // The answer is yes from the first time it is asked, so not even the first line may reach the
    // table.
    r.cancelRequested = [] { return true; };
    EXPECT_EQ(ImportCarcass(ulvo::shared().gDatabase, r), ExitCode::ImportCancelled);
    EXPECT_EQ(Count(QStringLiteral("CarcassaOnLine")), 0);
}

} // namespace
