// The command line, read as the shell split it: what each command receives,
// what it leaves aside, and every refusal, before anything is opened.
#include "scambo/app/commandregistry.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/jobcontext.h"

#include "resources/strings/stringtable.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>
#include <ostream>

using namespace ulvo::scambo;

namespace {

// Checks how the words of a command line are resolved into a command with its arguments, or
// refused with a numbered text. Registry() builds a small set of commands, and each LineCase row
// is passed through resolve() on a registry of its own, then compared with either the expected
// refusal or the expected invocation. Later tests try ReadDate(), Arguments::yes(), the default
// command and a doubled registration directly. The help text and its exit codes are checked
// against the full set of commands, which AllCommands() builds once. noJob and noWindow do nothing
// and only fill the job and window slots.
int noJob(JobContext &) { return 0; }
void noWindow(JobContext &) {}

// The shapes of command the programs register: a job only, a job with a
// window, a window only, a job with dates and paths.
CommandRegistry Registry()
{
    CommandRegistry r;
    // The switch list is empty, yet "/L SI" still arrives as L=SI, because every job takes /L
    // without declaring it. Other letters, such as "/F x", end up among the ignored ones.
    r.add({QStringLiteral("CHIUSURA_GIORNATA"), 1590, {}, &noJob, {}});
    // The third value of a switch marks it as required. /C alone or with /E runs the job, no
    // switch at all opens the window, and /E without /C is refused with 1507 instead of falling
    // back to the window.
    r.add({QStringLiteral("RUN_CMD"), 1597, {{'C', SwitchKind::Text, true}, {'E', SwitchKind::YesNo}}, &noJob,
           &noWindow});
    // With /T, /C and /F required, a line that gives only some of them is refused, naming the
    // missing one. The Date switches are checked while the line is read, but their values stay
    // text as typed: "01-12-26" is not rewritten.
    r.add({QStringLiteral("ESPORTA_TOTALI"), 1591,
           {{'T', SwitchKind::TypeCode, true}, {'C', SwitchKind::Text, true}, {'F', SwitchKind::Path, true},
            {'P', SwitchKind::YesNo}, {'S', SwitchKind::Date}, {'E', SwitchKind::Date}},
           &noJob, &noWindow});
    // Having no job, this command can never be a batch run: even the common /L is left aside, and
    // the window opens.
    r.add({QStringLiteral("DEFINIZIONE_TASTIERA"), 1592, {}, {}, &noWindow});
    r.add({QStringLiteral("IMPOSTA_ESERCENTE"), 1596, {{'N', SwitchKind::Text, true}}, &noJob, {}});
    // The trailing letter list names switches that belong to the window. "/V SI" alone opens it
    // with V=SI, although the required /F, /C and /T are absent; together with those three the job
    // runs and "/V SI" is reported as ignored.
    r.add({QStringLiteral("SUBTOTALI_PLU"), 1593,
           {{'F', SwitchKind::Path, true}, {'C', SwitchKind::Text, true}, {'T', SwitchKind::TypeCode, true}},
           &noJob, &noWindow, {'V'}});
    return r;
}

// One row of the table, filled by position, so the order of the fields matters. A row is either
// accepted (refusal 0, with command, batch and values checked) or refused (only refusal and
// refusalArgs checked).
struct LineCase
{
    const char *what;
    QStringList args;
    const char *command;  // expected command; empty when refused
    // True when the job runs without a window, false when the window opens.
    bool batch;
    QStringList values;   // expected "X=value", in letter order
    // The rows expect 1500 for a letter that is not Latin, 1501 for a switch given twice, 1502 for
    // a missing value, 1503 for a value before any switch, 1504 for an unknown command, 1505 for
    // no command, 1507 for a missing required switch, 1508 for a bad date and 10650 for a glued
    // value. Zero means accepted.
    int refusal;          // text number of the refusal
    // These fill the placeholders of the refusal text in order, so the sequence must match the
    // text: "/Psi" glued gives the word as typed, then "/P", then "si".
    QStringList refusalArgs;
    // The default lets a row omit this field, but an accepted row is still checked against it:
    // leaving it out asserts that no switch was put aside.
    QStringList ignored = {};  // switches left aside, with their values
};

// GoogleTest prints a parameter through this operator, so a failing row shows its description
// instead of the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const LineCase &c) { return os << c.what; }

// Flattens the arguments into comparable strings: "/t kl /c A" becomes "C=A", "T=kl". The
// comparison depends on order, so a row must list its values by letter and not as they were typed.
QStringList Values(const Arguments &a)
{
    QStringList out;
    for (char letter : a.letters())
        out << QLatin1Char(letter) + QStringLiteral("=") + a.value(letter);
    return out;
}

class CommandLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(CommandLineTest, ReadsOrRefuses)
{
    const LineCase &c = GetParam();
    const CommandRegistry registry = Registry();
    if (c.refusal != 0) {
        QString expected = ulvo::LoadResString(c.refusal);
        // Each call of arg() replaces the lowest-numbered placeholder left, so one text may take
        // one, two or three arguments.
        for (const QString &a : c.refusalArgs)
            expected = expected.arg(a);
        // Only BadArguments is caught here; an exception of another type leaves the test body and
        // fails the row.
        try {
            registry.resolve(c.args);
            FAIL() << "accepted";
        } catch (const BadArguments &e) {
            EXPECT_EQ(e.message(), expected);
        }
        // A refused row has no invocation, so the checks below must not run for it.
        return;
    }
    const Invocation inv = registry.resolve(c.args);
    // Stops the row here, since the next line dereferences the pointer.
    ASSERT_NE(inv.command, nullptr);
    EXPECT_EQ(inv.command->name, QLatin1String(c.command));
    EXPECT_EQ(inv.batch, c.batch);
    EXPECT_EQ(Values(inv.arguments), c.values);
    EXPECT_EQ(inv.ignored, c.ignored);
}

const QStringList kExport = {"/A", "esporta_totali", "/t", "kl", "/c", "Conf 1", "/f", "/home/Negozio/Tot.txt"};

// GoogleTest numbers the rows by position, so inserting one in the middle renames every test after
// it.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        // Accepted: case of commands and switches, values as typed.
        LineCase{"lower-case command and switches, values as typed", kExport, "ESPORTA_TOTALI", true,
                 {"C=Conf 1", "F=/home/Negozio/Tot.txt", "T=kl"}, 0, {}},
        LineCase{"a path with blanks keeps them", {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "A", "/F", "/srv/i dati/t.txt"},
                 "ESPORTA_TOTALI", true, {"C=A", "F=/srv/i dati/t.txt", "T=KL"}, 0, {}},
        LineCase{"a path split by the shell is joined with one blank",
                 {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "A", "/F", "/srv/i", "dati/t.txt"}, "ESPORTA_TOTALI", true,
                 {"C=A", "F=/srv/i dati/t.txt", "T=KL"}, 0, {}},
        LineCase{"dates written with slashes",
                 {"/A", "ESPORTA_TOTALI", "/T", "*", "/C", "A", "/F", "x", "/S", "01/03/2003", "/E", "31/3/2003"},
                 "ESPORTA_TOTALI", true, {"C=A", "E=31/3/2003", "F=x", "S=01/03/2003", "T=*"}, 0, {}},
        LineCase{"dates with dashes and a two-digit year, ISO",
                 {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "A", "/F", "x", "/S", "01-12-26", "/E", "2026-12-31"},
                 "ESPORTA_TOTALI", true, {"C=A", "E=2026-12-31", "F=x", "S=01-12-26", "T=KL"}, 0, {}},
        // Left aside: a batch file passes one set of switches to every command.
        LineCase{"/R on the totals export", {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "A", "/F", "x", "/R", "SI"},
                 "ESPORTA_TOTALI", true, {"C=A", "F=x", "T=KL"}, 0, {}, {"/R SI"}},
        LineCase{"/V of the subtotal window with the batch switches",
                 {"/A", "SUBTOTALI_PLU", "/V", "SI", "/T", "KL", "/C", "A", "/F", "x", "/L", "SI"}, "SUBTOTALI_PLU",
                 true, {"C=A", "F=x", "L=SI", "T=KL"}, 0, {}, {"/V SI"}},
        LineCase{"/V alone opens the subtotal window", {"/A", "SUBTOTALI_PLU", "/V", "SI"}, "SUBTOTALI_PLU", false,
                 {"V=SI"}, 0, {}},
        LineCase{"a switch the command does not take", {"/A", "CHIUSURA_GIORNATA", "/F", "x", "/S", "SI"},
                 "CHIUSURA_GIORNATA", true, {}, 0, {}, {"/F x", "/S SI"}},
        LineCase{"a letter no command takes", {"/A", "CHIUSURA_GIORNATA", "/X", "1", "/L", "SI"}, "CHIUSURA_GIORNATA",
                 true, {"L=SI"}, 0, {}, {"/X 1"}},
        LineCase{"a window-only command leaves its switches aside", {"/A", "DEFINIZIONE_TASTIERA", "/L", "SI"},
                 "DEFINIZIONE_TASTIERA", false, {}, 0, {}, {"/L SI"}},
        LineCase{"no switch opens the window", {"/A", "Esporta_totali"}, "ESPORTA_TOTALI", false, {}, 0, {}},
        LineCase{"RUN_CMD without /C opens the window", {"/A", "run_cmd"}, "RUN_CMD", false, {}, 0, {}},
        LineCase{"RUN_CMD with /C runs headless", {"/A", "RUN_CMD", "/C", "notte", "/E", "si"}, "RUN_CMD", true,
                 {"C=notte", "E=si"}, 0, {}},
        LineCase{"/L is taken by every job", {"/A", "CHIUSURA_GIORNATA", "/L", "SI"}, "CHIUSURA_GIORNATA", true,
                 {"L=SI"}, 0, {}},
        LineCase{"a job alone", {"/a", "chiusura_giornata"}, "CHIUSURA_GIORNATA", true, {}, 0, {}},
        LineCase{"a store name with blanks", {"/A", "IMPOSTA_ESERCENTE", "/N", "Punto", "Due"}, "IMPOSTA_ESERCENTE",
                 true, {"N=Punto Due"}, 0, {}},
        // Refused.
        LineCase{"no command and no default", {}, "", false, {}, 1505, {}},
        LineCase{"a typo in the command", {"/A", "CHIUSURA_GIORNTA"}, "", false, {}, 1504, {"CHIUSURA_GIORNTA"}},
        LineCase{"an unknown command no longer imports products", {"/A", "FOO", "/F", "x.txt", "/C", "A", "/T", "KL"},
                 "", false, {}, 1504, {"FOO"}},
        LineCase{"a switch given twice", {"/A", "RUN_CMD", "/C", "A", "/c", "B"}, "", false, {}, 1501, {"/C"}},
        LineCase{"/A given twice", {"/A", "RUN_CMD", "/A", "CHIUSURA_GIORNATA"}, "", false, {}, 1501, {"/A"}},
        LineCase{"a switch without value", {"/A", "RUN_CMD", "/C"}, "", false, {}, 1502, {"/C"}},
        LineCase{"a switch followed by a switch", {"/A", "RUN_CMD", "/C", "/E", "SI"}, "", false, {}, 1502, {"/C"}},
        LineCase{"/A without value", {"/A"}, "", false, {}, 1502, {"/A"}},
        LineCase{"a value before any switch", {"CHIUSURA_GIORNATA"}, "", false, {}, 1503, {"CHIUSURA_GIORNATA"}},
        // A value glued to its switch, as the earlier release took it, is
        // refused wherever it stands, saying how to write it: taken as a
        // word of the value before it, it would name another file, or drop
        // an optional switch.
        LineCase{"a switch glued to its value", {"/FC:\\DATA.TXT", "/A", "RUN_CMD"}, "", false, {}, 10650,
                 {"/FC:\\DATA.TXT", "/F", "C:\\DATA.TXT"}},
        LineCase{"a required switch's value glued to it after another value",
                 {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "DEMO", "/Ftot.txt"}, "", false, {}, 10650,
                 {"/Ftot.txt", "/F", "tot.txt"}},
        LineCase{"an optional switch glued to its value after a path",
                 {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "A", "/F", "tot.txt", "/Psi"}, "", false, {}, 10650,
                 {"/Psi", "/P", "si"}},
        LineCase{"a lower-case switch glued to its value", {"/A", "CHIUSURA_GIORNATA", "/zSI"}, "", false, {}, 10650,
                 {"/zSI", "/Z", "SI"}},
        LineCase{"a required switch missing", {"/A", "RUN_CMD", "/E", "SI"}, "", false, {}, 1507, {"/C", "RUN_CMD"}},
        LineCase{"store switch without a name", {"/A", "IMPOSTA_ESERCENTE", "/L", "SI"}, "", false, {}, 1507,
                 {"/N", "IMPOSTA_ESERCENTE"}},
        LineCase{"a first date that is no date",
                 {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "A", "/F", "x", "/S", "ieri"}, "", false, {}, 1508,
                 {"/S", "ieri"}},
        LineCase{"a switch that is no Latin letter", {"/A", "CHIUSURA_GIORNATA", "/è", "x"}, "", false, {}, 1500,
                 {"/è"}},
        LineCase{"a required switch missing, whatever is left aside",
                 {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "A", "/R", "SI"}, "", false, {}, 1507,
                 {"/F", "ESPORTA_TOTALI"}},
        LineCase{"a day that does not exist",
                 {"/A", "ESPORTA_TOTALI", "/T", "KL", "/C", "A", "/F", "x", "/E", "31/02/2003"}, "", false, {}, 1508,
                 {"/E", "31/02/2003"}}));

TEST(CommandLine, ReadsADateInEveryItalianForm)
{
    struct DateCase
    {
        const char *text;
        QDate date;  // invalid: no date
    };
    // Day comes first with slashes, dashes or dots, and a four-digit year may lead only with
    // dashes. Two-digit years land in either century: 26 gives 2026, 99 gives 1999. Surrounding
    // blanks are accepted; mixed separators, a three-digit year and bare digits are not.
    const DateCase cases[] = {
        {"1/3/2003", QDate(2003, 3, 1)},     {"01/03/2003", QDate(2003, 3, 1)},  {"01-12-2026", QDate(2026, 12, 1)},
        {"1.12.2026", QDate(2026, 12, 1)},   {"01/12/26", QDate(2026, 12, 1)},   {"31-12-99", QDate(1999, 12, 31)},
        {"29.02.28", QDate(2028, 2, 29)},    {"2026-12-01", QDate(2026, 12, 1)}, {" 2026-3-5 ", QDate(2026, 3, 5)},
        {"31/02/2003", QDate()},             {"01/12-2026", QDate()},            {"2026/12/01", QDate()},
        {"01122026", QDate()},               {"1/3/203", QDate()},               {"ieri", QDate()},
        {"", QDate()},
    };
    for (const DateCase &c : cases) {
        const std::optional<QDate> read = ReadDate(QString::fromLatin1(c.text));
        if (c.date.isValid())
            EXPECT_EQ(read, std::optional<QDate>(c.date)) << c.text;
        else
            EXPECT_FALSE(read.has_value()) << c.text;
    }
}

TEST(CommandLine, YesNoAndTypeCodesCompareWithoutCase)
{
    Arguments a;
    a.set('L', QStringLiteral("si"));
    a.set('E', QStringLiteral("NO"));
    // The accented word does not count as a yes, so yes('P') is false just as it is for "NO" or an
    // absent switch.
    a.set('P', QStringLiteral("sì"));
    EXPECT_TRUE(a.yes('L'));
    EXPECT_FALSE(a.yes('E'));
    EXPECT_FALSE(a.yes('P'));
    EXPECT_FALSE(a.yes('R')) << "absent";
}

TEST(CommandLine, TheDefaultCommandRunsWithoutA)
{
    CommandRegistry r = Registry();
    // The default is found without regard to case, like a typed command. Without this call the
    // same empty line is refused with 1505.
    r.setDefault(QStringLiteral("esporta_totali"));
    EXPECT_EQ(r.resolve({}).command->name, QStringLiteral("ESPORTA_TOTALI"));
    EXPECT_FALSE(r.resolve({}).batch);
}

// Every concern's commands; their queries register once a process.
const CommandRegistry &AllCommands()
{
    // The initialiser of a local static runs on the first call only, so registerAllCommands() is
    // not repeated when a second test asks for the registry.
    static const CommandRegistry registry = [] {
        CommandRegistry r;
        registerAllCommands(r);
        return r;
    }();
    return registry;
}

TEST(CommandLine, EveryRegisteredCommandIsListedByHelpWithItsSwitches)
{
    const CommandRegistry &r = AllCommands();
    const QString help = r.help();
    for (const CommandSpec &spec : r.commands()) {
        EXPECT_TRUE(help.contains(spec.name)) << spec.name.toStdString();
        EXPECT_TRUE(ulvo::HasResString(spec.description)) << spec.name.toStdString();
    }
    // Help writes a required switch bare and an optional one in brackets.
    EXPECT_TRUE(help.contains(QStringLiteral("RUN_CMD /C [/E]")));
    EXPECT_TRUE(help.contains(QStringLiteral("IMPOSTA_ESERCENTE /N")));
    EXPECT_FALSE(help.contains(QLatin1String("mancante"))) << "every text of the help is in the string table";
}

// Each code a run may end with has its line, or lies in the range of one
// (1-7, the families' sum), under the families' names the windows show.
TEST(CommandLine, HelpTellsEveryExitCode)
{
    const QString help = AllCommands().help();
    // Cutting at the heading of the exit codes keeps the command lines above it out of the count.
    const QString codes = help.mid(help.indexOf(ulvo::LoadResString(1543)));
    ASSERT_FALSE(codes.isEmpty());
    // Matches two blanks, a code or a range, blanks and some text. MultilineOption lets the caret
    // match at each line start. A line starting "  1-7 " captures 1 and 7, and the loop then
    // counts each code from 1 to 7 once.
    static const QRegularExpression line(QStringLiteral("^  (\\d+)(?:-(\\d+))? +\\S"), QRegularExpression::MultilineOption);
    std::map<int, int> told;  // code -> lines that tell it
    for (auto it = line.globalMatch(codes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        for (int code = first; code <= last; ++code)
            ++told[code];
    }
    const std::vector<int> all = AllExitCodes();
    ASSERT_EQ(all.size(), 1u + 7u + 5u + 8u + 5u + 4u) << "0, 1-7, 10-14, 20-27, 30-34, 64, 70, 75, 78";
    // Reading told[code] adds a zero entry for a code without a line, which fails here. When every
    // code passes, told holds at least all of them, so a larger size below can only come from a
    // line telling an extra code.
    for (int code : all)
        EXPECT_EQ(told[code], 1) << code;
    EXPECT_EQ(told.size(), all.size()) << "a line tells a code no run ends with";
    // These two need a line of their own: the blank straight after the number means that a range
    // ending in 34 would not satisfy the check.
    for (int code : {34, 78})
        EXPECT_TRUE(codes.contains(QStringLiteral("\n  %1 ").arg(code))) << code;
    EXPECT_TRUE(codes.contains(QLatin1String("4 SERIE R")));
    EXPECT_FALSE(help.contains(QLatin1String("VELDRA")));
}

TEST(CommandLine, ACommandRegisteredTwiceIsRefused)
{
    CommandRegistry r = Registry();
    // The name differs from the registered RUN_CMD only in case, so this also shows that names are
    // compared without it.
    EXPECT_THROW(r.add({QStringLiteral("run_cmd"), 1597, {}, &noJob, {}}), std::logic_error);
}

} // namespace
