// The stand-in driver run directly on a folder of hand-written files.
#include "relayfolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <sys/stat.h>

namespace {

// Runs the driver on a folder of hand-written files and checks what it leaves behind. A typical
// test writes the job list Filedef.ctl and the command files it names, calls Run(), then compares
// Status.Log byte for byte and, through Dump(), the tables the simulated scales hold. That state
// lasts from one Run() to the next in the same folder, so the order of writes and runs within a
// test matters. The last tests start the built programs directly through QProcess instead.
class VxRelay : public vx::test::RelayFolder
{
};

// A job takes two lines, the command file and its format. The format ending in "1 2" goes with a
// header of two fields, record and department, as in |49|,|900|; the one ending in "1" goes with
// the record alone, as in |51|.
const QByteArray kJob49 = "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1 2\r\n";

TEST_F(VxRelay, KeepsWhatATableSendDeliveredAndReplacesItAtTheNextSend)
{
    Write(QStringLiteral("Filedef.ctl"),
          kJob49 + "Com-File\\CommandVEL.040\r\nCSV LEADING CMDinHEADER 1 2\r\n"
                   "Com-File\\Command.051\r\nCSV LEADING CMDinHEADER 1\r\n");
    Write(QStringLiteral("Com-File/Command.049"), "|49|,|900|\r\n|0|,|0|\r\n|3|,|1000|\r\n");
    // The byte \xe8 is è in Latin-1 and comes back from Dump() as UTF-8. The comma after Caff
    // stands between bars, so it belongs to the text and does not start a third field.
    Write(QStringLiteral("Com-File/CommandVEL.040"), "|40|,|5|\r\n|1|,|Caff\xe8, latte|\r\n");
    Write(QStringLiteral("Com-File/Command.051"), "|51|\r\n|1|,|1000|,|3|\r\n");
    Run();
    // The row counts leave out the header: Command.049 has three lines and reports 2 righe. Record
    // 51 has no department in its header, so the 3 reported here is the third field of its row.
    EXPECT_EQ(Read(QStringLiteral("Status.Log")),
              "OK,0\r\n"
              "Com-File\\Command.049: sconti, KL reparto 900, 2 righe\r\n"
              "Com-File\\CommandVEL.040: messaggi pubblicitari, SERIE R reparto 5, 1 righe\r\n"
              "Com-File\\Command.051: aliquote IVA, KL reparto 3, 1 righe\r\n");
    EXPECT_EQ(QString::fromUtf8(Dump()), QStringLiteral("KL 3 51 |1|,|1000|,|3|\n"
                                                        "KL 900 49 |0|,|0|\n"
                                                        "KL 900 49 |3|,|1000|\n"
                                                        "VELDRA 5 40 |1|,|Caffè, latte|\n"));

    // Only job 49 is listed now. The other two command files are still in the folder but are not
    // sent again, so their tables must stay as they were, while rows 0 and 3 of table 49 must
    // vanish rather than be merged with the new row 1.
    Write(QStringLiteral("Filedef.ctl"), kJob49);
    Write(QStringLiteral("Com-File/Command.049"), "|49|,|900|\r\n|1|,|500|\r\n");
    Run();
    EXPECT_TRUE(Read(QStringLiteral("Status.Log")).startsWith("OK,0\r\n"));
    EXPECT_EQ(QString::fromUtf8(Dump()), QStringLiteral("KL 3 51 |1|,|1000|,|3|\n"
                                                        "KL 900 49 |1|,|500|\n"
                                                        "VELDRA 5 40 |1|,|Caffè, latte|\n"));
}

struct Malformed
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits, as GoogleTest requires.
    const char *name;
    QByteArray jobList;
    QByteArray commandFile;  // Com-File/Command.049
    // The whole of Status.Log after "ERR,1", without the final CR LF, in the log's own bytes: è is
    // \xe8 here too.
    const char *reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Malformed; otherwise a failure prints the struct's raw bytes.
void PrintTo(const Malformed &c, std::ostream *os)
{
    *os << c.name;
}

class VxRelayRefuses : public VxRelay, public ::testing::WithParamInterface<Malformed>
{
};

TEST_P(VxRelayRefuses, AMalformedRunNamingFileAndLine)
{
    // A valid job placed first in the list, so that the empty dump below proves the run is refused
    // as a whole and not just from the faulty job on.
    Write(QStringLiteral("Com-File/Command.055"), "|55|,|900|\r\n|1|,|11|\r\n");
    Write(QStringLiteral("Filedef.ctl"), "Com-File\\Command.055\r\nCSV LEADING CMDinHEADER 1 2\r\n" + GetParam().jobList);
    Write(QStringLiteral("Com-File/Command.049"), GetParam().commandFile);
    Run();
    EXPECT_EQ(Read(QStringLiteral("Status.Log")), QByteArray("ERR,1\r\n") + GetParam().reason + "\r\n");
    EXPECT_EQ(Dump(), "");  // nothing of the run is kept, the good job neither
}

const QByteArray kGood = "|49|,|900|\r\n|1|,|10|\r\n";

// Each case spoils one thing and leaves the rest valid. kJob49.left(22) keeps the first line with
// its CR LF, 20 characters and 2, so that only the format line changes. "1O" ends in a letter O,
// not a zero. NulInAText passes its length, 26, because a QByteArray built from a plain literal
// would stop at the null character; its header names record 40, whose second field is a text,
// although the file is Command.049.
INSTANTIATE_TEST_SUITE_P(
    Files, VxRelayRefuses,
    ::testing::Values(
        Malformed{"FormatLineMissing", "Com-File\\Command.049\r\n", kGood, "Filedef.ctl, riga 4: manca la riga di formato"},
        Malformed{"UnknownFormat", kJob49.left(22) + "CSV 1 2\r\n", kGood,
                  "Filedef.ctl, riga 4: formato sconosciuto \"CSV 1 2\""},
        Malformed{"JobOutsideTheFolder", "Com-File\\..\\x.049\r\nCSV LEADING CMDinHEADER 1 2\r\n", kGood,
                  "Filedef.ctl, riga 3: lavoro non valido \"Com-File\\..\\x.049\""},
        Malformed{"CommandFileMissing", "Com-File\\Command.037\r\nCSV LEADING CMDinHEADER 1 2\r\n", kGood,
                  "Com-File\\Command.037: file mancante"},
        Malformed{"TooManyFields", kJob49, "|49|,|900|\r\n|1|,|10|\r\n|2|,|10|,|3|\r\n",
                  "Com-File\\Command.049, riga 3: 3 campi invece di 2"},
        Malformed{"NotANumber", kJob49, "|49|,|900|\r\n|1|,|1O|\r\n",
                  "Com-File\\Command.049, riga 2: campo 2: \"1O\" non \xe8 un numero intero"},
        Malformed{"BarMissing", kJob49, "|49|,|900|\r\n|1|,|10\r\n",
                  "Com-File\\Command.049, riga 2: campo 2: manca la barra finale"},
        Malformed{"LineEndWithoutCr", kJob49, "|49|,|900|\r\n|1|,|10|\n",
                  "Com-File\\Command.049, riga 2: la riga non termina con CR LF"},
        Malformed{"HeaderWithoutDepartment", kJob49, "|49|\r\n|1|,|10|\r\n",
                  "Com-File\\Command.049, riga 1: intestazione di 1 campi invece di 2"},
        Malformed{"DepartmentNotANumber", kJob49, "|49|,|tutti|\r\n",
                  "Com-File\\Command.049, riga 1: reparto: \"tutti\" non \xe8 un numero intero"},
        Malformed{"UnknownRecord", kJob49, "|Z99|,|900|\r\n", "Com-File\\Command.049, riga 1: record \"Z99\" sconosciuto"},
        Malformed{"WrongFormatForTheRecord", "Com-File\\Command.049\r\nCSV LEADING CMDinHEADER 1\r\n", "|49|\r\n",
                  "Com-File\\Command.049, riga 1: il record 49 va inviato con il formato \"CSV LEADING CMDinHEADER 1 "
                  "2\""},
        Malformed{"EmptyCommandFile", kJob49, "", "Com-File\\Command.049, riga 1: manca l'intestazione"},
        Malformed{"NulInAText", kJob49, QByteArray("|40|,|900|\r\n|1|,|Caff\0e|\r\n", 26),
                  "Com-File\\Command.049, riga 2: campo 2: il testo contiene un carattere nullo"}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(VxRelay, AnEmptyJobListIsAGoodRun)
{
    Write(QStringLiteral("Filedef.ctl"), "");
    Run();
    EXPECT_EQ(Read(QStringLiteral("Status.Log")), "OK,0\r\n");
}

// The simulated scales keep their operators' PINs in "simulator.db": the
// file is its owner's alone, whatever the umask the driver runs with.
TEST_F(VxRelay, KeepsItsScalesInAFileOfItsOwnersAlone)
{
    Write(QStringLiteral("Filedef.ctl"), "");
    // With no bits masked, a file created with the usual 0666 would show as 0666, so 0600 can only
    // come from the driver itself. The umask belongs to the whole test process and is put back
    // before the first assertion, since a failing ASSERT returns at once and would leave it at 0
    // for later tests.
    const mode_t previous = ::umask(0);
    Dump();
    ::umask(previous);
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("simulator.db"))).constData(), &st), 0);
    // The mask drops the file type and keeps the permissions with the setuid, setgid and sticky
    // bits: 0100600 becomes 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(VxRelay, AMissingJobListIsRefused)
{
    Run();
    EXPECT_EQ(Read(QStringLiteral("Status.Log")), "ERR,1\r\nFiledef.ctl: file mancante\r\n");
}

TEST_F(VxRelay, AFaultIsUsedOnceAndAnUnknownOneIsRefused)
{
    Write(QStringLiteral("Filedef.ctl"), "");
    Write(QStringLiteral("simulator.fault"), "fail\n");
    Run();
    EXPECT_TRUE(Read(QStringLiteral("Status.Log")).startsWith("ERR,1\r\nGuasto simulato"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("simulator.fault"))));
    // Nothing is written between the two runs, so this one succeeds only if the fault was consumed
    // by the first.
    Run();
    EXPECT_EQ(Read(QStringLiteral("Status.Log")), "OK,0\r\n");

    Write(QStringLiteral("simulator.fault"), "explode");
    Run();
    EXPECT_EQ(Read(QStringLiteral("Status.Log")), "ERR,1\r\nsimulator.fault: guasto sconosciuto \"explode\"\r\n");
}

TEST_F(VxRelay, EveryProgramRecordsThatItRanAndCarriesItsVersion)
{
    Write(QStringLiteral("Filedef.ctl"), "");
    // Vx_Relay needs the empty job list above to end well. The log is expected in this same order,
    // one line for each program as it ran.
    for (const char *program : {"Vx_Close", "Vx_Relay", "Vx_Open"}) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(ULVO_BIN_DIR "/") + QLatin1String(program), {});
        ASSERT_TRUE(process.waitForFinished(-1));
        EXPECT_EQ(process.exitCode(), 0) << program;
        QFile binary(QStringLiteral(ULVO_BIN_DIR "/") + QLatin1String(program));
        ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
        EXPECT_TRUE(binary.readAll().contains("ProductVersion=06.08.00.00")) << program;
    }
    const QList<QByteArray> lines = Read(QStringLiteral("companions.log")).split('\n');
    // Three lines, each ending in a newline, split into four parts, the last one empty.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Vx_Close "));
    EXPECT_TRUE(lines[1].startsWith("Vx_Relay "));
    EXPECT_TRUE(lines[2].startsWith("Vx_Open "));
}

// --help lists the options and the faults the simulator can play, and ends well.
TEST(VxRelayHelp, ListsOptionsAndFaults)
{
    QProcess relay;
    relay.start(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay"), {QStringLiteral("--help")});
    ASSERT_TRUE(relay.waitForFinished(-1));
    // Checked apart from the exit code, which QProcess does not define for a process that crashed.
    EXPECT_EQ(relay.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(relay.exitCode(), 0);
    const QString text = QString::fromUtf8(relay.readAllStandardOutput());
    for (const char *word : {"--book-sales N", "--book-returns N", "--book-again N", "--dearer C", "--swap", "--dump",
                             "--no-receipt", "--help", "simulator.fault", "fail",
                             "no-status", "hang", "crash", "absent", "malformed-totals", "status-only"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word << "\n" << text.toStdString();
}

} // namespace
