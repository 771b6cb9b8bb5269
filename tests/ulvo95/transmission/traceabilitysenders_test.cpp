// The traceability and promotional-period senders through the stand-in
// driver: one run and one log row per department of the view, by the
// department's own family, and the files byte for byte.
#include "tests/ulvo95/transmission/senderrows.h"

#include "ulvo95/transmission/traceabilitysenders.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ulvo;
using namespace ulvo::transmission;
using rq740ol::ScaleFamily;

namespace {

// Departments 0 and 5 (KL), 6 (VELDRA) and 7 (T422) take Non-Preset texts;
// 5 (KL), 6 and 7 take Preset carcasses.
const char *const kTraceability[] = {
    "UPDATE Reparto SET fCarcassa = 1 WHERE CodReparto IN (0, 5, 6, 7)",
    "UPDATE Reparto SET fCarcassaOnLine = 1 WHERE CodReparto IN (5, 6, 7)",
    "INSERT INTO CarcassaMsg (TipoCarcassa, CodMsgCarcassa, DesMsgCarcassa) VALUES "
    "(1, 1, 'ITALIA'), (1, 2, 'FRANCIA'), (2, 4, 'S.BIAGIO 12'), (3, 5, 'MACELLO 5, LODI'), "
    "(7, 2, 'VITELLONE'), (8, 3, 'CHIANINA'), (9, 1, 'MASCHIO'), (6, 1, 'SCONOSCIUTO')",
    "UPDATE CarcassaFrm SET FORMATO = char(27) || '<F1>FORMATO', BarcodeText = '2CCCCC', Barcode2Text = '28PPPP'",
    "INSERT INTO CarcassaOnLineTab (NumRiga, CodTesto, DesTesto) VALUES (1, 3, ' PIEMONTE'), (2, 1, 'DEF')",
    "INSERT INTO CarcassaOnLine (Id, NumCarcassa, LineaTesto1, FontLineaTesto1, CodTestoLinea1, LineaTesto2, "
    "CodTestoLinea2, PesoLimite, DataMacellazione) VALUES "
    "(3, 'IT001', 'NATO IN', 'B', 3, 'ABC', 1, 250.6, '05/03/2026'), "
    "(7, '', 'SENZA NUMERO', '', 0, NULL, NULL, NULL, NULL), "
    "(999999, 'MODELLO', 'MODELLO', '', 0, NULL, NULL, 1, '01/01/2000')",
    "UPDATE TabTimePeriod SET StartTimePeriod = 'non una data' WHERE IdTimePeriod = 0",
    "INSERT INTO TabTimePeriod (IdTimePeriod, DesTimePeriodSend, StartTimePeriod, EndTimePeriod, LUN, MAR, MER, "
    "GIO, VEN, SAB, DOM) VALUES (1, 'WEEKEND', '2026-03-06 18:30:00', '2026-03-08 20:05:00', 0, 0, 0, 0, 1, 1, 1), "
    "(99, 'NATALE', '2026-12-20 08:00:00', '2027-01-06 13:00:00', 1, 1, 1, 1, 1, 1, 0)",
};

// Lays the carcass and period rows of kTraceability over the rows of SenderRowsTest. PeriodTest
// builds on it too, so a row changed here also moves the period files.
class TraceabilityTest : public test::SenderRowsTest
{
protected:
    void SetUp() override
    {
        // The base comes first: the statements below update departments and periods and need the
        // database it opens.
        SenderRowsTest::SetUp();
        for (const char *sql : kTraceability)
            run(QString::fromUtf8(sql));
        // Built after the statements, so that the network follows the rows as the test will find
        // them. A test that unlinks hosts later has to build it again, as PeriodTest does.
        transmission::BuildNetwork(ulvo::shared().gDatabase);
    }

    static QByteArray expected(const char *name)
    {
        return test::ExpectedFile(QStringLiteral("traceability/") + QLatin1String(name));
    }

    // Passes on an empty log as well, so the tests that call it also compare the jobs or a command
    // file to prove that something ran.
    void expectAllRunsOk() const
    {
        for (const test::LogRow &row : log())
            EXPECT_EQ(row.error, 0) << row.command.toStdString() << ": " << row.message.toStdString();
        EXPECT_TRUE(notifier.seen.empty()) << seen();
    }
};

// Job names as the log's command column holds them. The VELDRA family is logged as SERIE R, so a
// search for VELDRA finds no job.
const QString kKl = QStringLiteral("AGG. MESSAGGI CARCASSA KL");
const QString kVeldra = QStringLiteral("AGG. MESSAGGI CARCASSA SERIE R");
const QString kFormatKl = QStringLiteral("AGG. FORMATO CARCASSA KL");
const QString kFormatVeldra = QStringLiteral("AGG. FORMATO CARCASSA SERIE R");

TEST_F(TraceabilityTest, EveryTextToEachDepartmentByItsFamilyInCodeOrder)
{
    // "*" asks for the texts of every type and -1 for every department, where the tests below give
    // one type and one department.
    ASSERT_TRUE(SendCarcassMessages(ulvo::shared().gDatabase, QStringLiteral("*"), -1, ScaleFamily::All));
    // 0 and 5 KL, 6 VELDRA; the T422 department 7 gets nothing.
    EXPECT_EQ(jobs(), (std::vector<QString>{kKl, kKl, kVeldra}));
    // Each row names its department first.
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 3u);
    // The index stands for the walk's order: rows 0, 1 and 2 belong to departments 0, 5 and 6. The
    // line end in the prefix keeps "Reparto 5" from matching a longer number.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].message.startsWith(QStringLiteral("Reparto %1\r\n").arg(i == 0 ? 0 : i == 1 ? 5 : 6)))
            << rows[i].message.toStdString();
    EXPECT_EQ(command(QStringLiteral("Command.045")), expected("texts_kl.txt"));
    EXPECT_EQ(command(QStringLiteral("CommandVEL.045")), expected("texts_veldra.txt"));
    expectAllRunsOk();
}

// Type 7 has a stored text, VITELLONE, yet the KL file holds no row for it. The run still takes
// place and is logged, with a header made of the record number 45 and the department.
TEST_F(TraceabilityTest, CategoriesToAKlDepartmentSendTheHeaderAlone)
{
    ASSERT_TRUE(SendCarcassMessages(ulvo::shared().gDatabase, QStringLiteral("7"), 5, ScaleFamily::KL));
    EXPECT_EQ(jobs(), std::vector<QString>{kKl});
    EXPECT_EQ(command(QStringLiteral("Command.045")), "|45|,|5|\r\n");
}

// Department 0 becomes 900 in the header of record 45. The period record 41 differs: there 0 stays
// 0, as the case DepartmentZeroStaysZero shows. Of the stored texts just the two of type 1 follow,
// by code, each with three empty fields at its end.
TEST_F(TraceabilityTest, DepartmentZeroIsWrittenAsTheAllDepartmentsCode)
{
    ASSERT_TRUE(SendCarcassMessages(ulvo::shared().gDatabase, QStringLiteral("1"), 0, ScaleFamily::KL));
    EXPECT_EQ(command(QStringLiteral("Command.045")), "|45|,|900|\r\n|1|,|1|,|ITALIA|,||,||,||\r\n"
                                                      "|1|,|2|,|FRANCIA|,||,||,||\r\n");
    expectAllRunsOk();
}

// Nothing to send counts as success: the three calls return true. Departments 7 and 5 do have the
// flag for the carcass kind asked for, so here it is the family that keeps them out.
TEST_F(TraceabilityTest, DepartmentOutsideTheViewOrOfAFamilyWithoutSendGetsNothing)
{
    ASSERT_TRUE(SendCarcassMessages(ulvo::shared().gDatabase, QStringLiteral("*"), 8, ScaleFamily::All));   // no traceability
    ASSERT_TRUE(SendCarcassMessages(ulvo::shared().gDatabase, QStringLiteral("*"), 7, ScaleFamily::T422));  // T422
    ASSERT_TRUE(SendCarcassOnLine(ulvo::shared().gDatabase, 5, ScaleFamily::KL));                           // KL
    EXPECT_TRUE(log().empty());
    // An empty log alone could hide a run that was not logged; without this file nothing was
    // handed to the driver either.
    EXPECT_FALSE(driver.exists(QStringLiteral("Filedef.ctl")));
}

// The format goes into the same Command.045 and CommandVEL.045 as the texts, so it is sent alone
// here to make the compared files the format's own.
TEST_F(TraceabilityTest, FormatAndBarcodesAloneToEachDepartment)
{
    ASSERT_TRUE(SendCarcassFormats(ulvo::shared().gDatabase, -1, ScaleFamily::All));
    EXPECT_EQ(jobs(), (std::vector<QString>{kFormatKl, kFormatKl, kFormatVeldra}));
    EXPECT_EQ(command(QStringLiteral("Command.045")), expected("format_kl.txt"));
    EXPECT_EQ(command(QStringLiteral("CommandVEL.045")), expected("format_veldra.txt"));
    expectAllRunsOk();
}

// Department 5 is flagged for Preset carcasses too, but as a KL one it gets no run, which leaves 6
// and then 7.
TEST_F(TraceabilityTest, PresetCarcassesToT422AndVeldraDepartments)
{
    ASSERT_TRUE(SendCarcassOnLine(ulvo::shared().gDatabase, -1, ScaleFamily::All));
    EXPECT_EQ(jobs(), (std::vector<QString>{QStringLiteral("AGG. CARCASSA PRESET SERIE R"),
                                            QStringLiteral("AGG. CARCASSA PRESET T422")}));
    EXPECT_EQ(command(QStringLiteral("CommandVEL.056")), expected("preset_veldra.txt"));
    EXPECT_EQ(command(QStringLiteral("CommandT422.056")), expected("preset_t422.txt"));
    expectAllRunsOk();
}

// The texts and the format of one department are two runs, each under a
// name of its own that names the family: no job twice in one run of the
// table update's "Carcassa Non-Preset".
TEST_F(TraceabilityTest, TextsAndFormatOfOneDepartmentAreTwoJobsOfTheirOwn)
{
    ASSERT_TRUE(SendCarcassMessages(ulvo::shared().gDatabase, QStringLiteral("*"), 5, ScaleFamily::KL));
    ASSERT_TRUE(SendCarcassFormats(ulvo::shared().gDatabase, 5, ScaleFamily::KL));
    EXPECT_EQ(jobs(), (std::vector<QString>{kKl, kFormatKl}));
    // The family is the last word of the name, so a name built with a blank for a missing part
    // would show up here.
    for (const QString &job : jobs())
        EXPECT_EQ(job, job.trimmed());
    expectAllRunsOk();
}

// A carcass whose slaughter date is no day the scales can take is left out
// alone: the files are those of the good carcasses beside it, byte for byte,
// each department's log names it, and the call says not all was done.
TEST_F(TraceabilityTest, ACarcassWithAnImpossibleDateIsLeftOutAndTheOthersAreSent)
{
    // Three ways to miss a date: a day that is not in the calendar, a real day written year first,
    // and blanks, which are neither NULL nor empty. Row 7 of SetUp has a NULL date and is not
    // among the carcasses reported below.
    run(QStringLiteral("INSERT INTO CarcassaOnLine (Id, NumCarcassa, LineaTesto1, PesoLimite, DataMacellazione) VALUES "
                       "(4, 'IT004', 'QUATTRO', 0, '31/02/2026'), (5, 'IT005', 'CINQUE', 0, '2026-12-01'), "
                       "(6, 'IT006', 'SEI', 0, '   ')"));
    // The two flags part here: completed says that the walk reached its end, allRunsOk turns false
    // because carcasses were left out, although both driver runs succeed.
    const SendResult result = SendCarcassOnLine(ulvo::shared().gDatabase, -1, ScaleFamily::All);
    EXPECT_TRUE(result.completed);
    EXPECT_FALSE(result.allRunsOk);
    EXPECT_EQ(command(QStringLiteral("CommandVEL.056")), expected("preset_veldra.txt"));
    EXPECT_EQ(command(QStringLiteral("CommandT422.056")), expected("preset_t422.txt"));
    QStringList leftOut;
    int runs = 0;
    // A carcass left out has an error row of its own, apart from the row of the department's run,
    // so the error flag is enough to tell the two kinds apart.
    for (const test::LogRow &row : log()) {
        if (row.error)
            leftOut << row.message.trimmed();
        else
            ++runs;
    }
    EXPECT_EQ(runs, 2);
    const QStringList expectedRows = {
        QStringLiteral("Carcassa 4 del reparto 6: la data di macellazione \"31/02/2026\" non è una data, la carcassa "
                       "non è stata inviata"),
        QStringLiteral("Carcassa 5 del reparto 6: la data di macellazione \"2026-12-01\" non è una data, la carcassa "
                       "non è stata inviata"),
        QStringLiteral("Carcassa 6 del reparto 6: la data di macellazione \"   \" non è una data, la carcassa non è "
                       "stata inviata"),
    };
    // Three carcasses for each of two departments make six rows. Department 6 is walked before 7,
    // so the first three are its own and are compared word for word.
    ASSERT_EQ(leftOut.size(), 6);
    EXPECT_EQ(leftOut.mid(0, 3), expectedRows);
    ASSERT_EQ(notifier.seen.size(), 1u) << seen();
    // One message covers both departments: five line breaks separate six lines, one for each row
    // left out.
    EXPECT_EQ(notifier.seen[0].text.count(QLatin1Char('\n')), 5);
}

// The fault strikes the first run, department 0; those of 5 and 6 go through. The call still
// returns true, so a failed run has to be read from the log.
TEST_F(TraceabilityTest, FailedDepartmentLoggedAndTheWalkGoesOn)
{
    driver.write(QStringLiteral("simulator.fault"), "fail\n");
    ASSERT_TRUE(SendCarcassFormats(ulvo::shared().gDatabase, -1, ScaleFamily::All));
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].error, 1);
    EXPECT_EQ(rows[1].error, 0);
    EXPECT_EQ(rows[2].error, 0);
}

// The format is needed by each department, so its absence ends the send before the walk: one error
// row instead of three, a false result and no command file.
TEST_F(TraceabilityTest, CarcassFormatRowMissingStopsTheSend)
{
    run(QStringLiteral("DELETE FROM CarcassaFrm"));
    EXPECT_FALSE(SendCarcassFormats(ulvo::shared().gDatabase, -1, ScaleFamily::All));
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 1);
    EXPECT_EQ(rows[0].message, QStringLiteral("Manca il formato etichetta della carcassa\r\n"));
    EXPECT_FALSE(driver.exists(QStringLiteral("Com-File/Command.045")));
}

// ---- Promotional periods --------------------------------------------------

struct PeriodCase
{
    // Becomes the end of the test's name, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char *name;
    const char *unlinked;  // hosts unlinked first, or nullptr
    // Number handed to scaleFamilyOf; in the cases below 0 is KL, 1 is T422 and 2 is VELDRA.
    int family;
    int department;
    const char *file;      // command file, or nullptr when nothing is sent
    // The ending decides how it is used: "periods_kl.txt" names a file to match in full, while
    // text such as "|41|,|0|\r\n" is itself the expected start.
    const char *expected;  // expected file, or the start of the file
    const char *job;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const PeriodCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PeriodTest : public TraceabilityTest, public ::testing::WithParamInterface<PeriodCase>
{
};

TEST_P(PeriodTest, SendsToTheFamilyInUse)
{
    const PeriodCase &c = GetParam();
    // SetUp built the network with these hosts still linked, so it is built again after the
    // unlinking and before the send.
    if (c.unlinked) {
        unlinkNetworks(c.unlinked);
        transmission::BuildNetwork(ulvo::shared().gDatabase);
    }
    ASSERT_TRUE(SendTimePeriods(ulvo::shared().gDatabase, rq740ol::scaleFamilyOf(c.family), c.department));
    // A family that is not in use, or takes no periods, still gives true. Such a case has null
    // pointers in the fields read below, so the test must end here.
    if (!c.file) {
        EXPECT_TRUE(log().empty());
        return;
    }
    const QByteArray file = command(QLatin1String(c.file));
    if (QByteArray(c.expected).endsWith(".txt"))
        EXPECT_EQ(file, expected(c.expected));
    else
        EXPECT_TRUE(file.startsWith(c.expected)) << file.left(40).constData();
    // One job even for department -1: departments 0 and 5 are both KL, yet the periods go out in a
    // single run for the family, unlike the carcass texts.
    EXPECT_EQ(jobs(), std::vector<QString>{QString::fromUtf8(c.job)});
}

INSTANTIATE_TEST_SUITE_P(
    Families, PeriodTest,
    ::testing::Values(PeriodCase{"Kl", nullptr, 0, -1, "Command.041", "periods_kl.txt", "AGG. PERIODO PROMO KL"},
                      PeriodCase{"Veldra", nullptr, 2, -1, "CommandVEL.041", "|41|,|898|\r\n|1|,|WEEKEND|",
                                 "AGG. PERIODO PROMO SERIE R"},
                      PeriodCase{"DepartmentZeroStaysZero", nullptr, 0, 0, "Command.041", "|41|,|0|\r\n",
                                 "AGG. PERIODO PROMO KL"},
                      PeriodCase{"T422", nullptr, 1, -1, nullptr, nullptr, nullptr},
                      PeriodCase{"KlNotInUse", "1, 2", 0, -1, nullptr, nullptr, nullptr}),
    [](const auto &param) { return std::string(param.param.name); });

// An empty table is no error, unlike a missing carcass format: the run takes place and the file
// comparison proves that it wrote its records.
TEST_F(TraceabilityTest, NoPeriodStoredStillSendsTheEmptyPeriods)
{
    run(QStringLiteral("DELETE FROM TabTimePeriod"));
    ASSERT_TRUE(SendTimePeriods(ulvo::shared().gDatabase, ScaleFamily::KL, -1));
    EXPECT_EQ(command(QStringLiteral("Command.041")), expected("periods_empty.txt"));
    expectAllRunsOk();
}

// SetUp also spoils the start of period 0, and the sends above succeed all the same. A missing end
// on period 99 does stop the send, and the valid period 1 is not sent without it.
TEST_F(TraceabilityTest, PeriodWithoutAValidDateStopsTheSend)
{
    run(QStringLiteral("UPDATE TabTimePeriod SET EndTimePeriod = NULL WHERE IdTimePeriod = 99"));
    EXPECT_FALSE(SendTimePeriods(ulvo::shared().gDatabase, ScaleFamily::VELDRA, -1));
    const std::vector<test::LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].error, 1);
    EXPECT_EQ(rows[0].command, QStringLiteral("AGG. PERIODO PROMO SERIE R"));
    EXPECT_EQ(rows[0].message, QStringLiteral("Record 41: periodo 99 senza date valide\r\n"));
}

// ---- Preset text lines ----------------------------------------------------

struct LineCase
{
    const char *name;
    QString text;
    int line;
    // Code 0 stands for no code and leaves the text as it is.
    int code;
    QString expected;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineTextTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LineTextTest, CompletedFromTheLinesListAndCutTo40)
{
    const CarcassLineLookup lookup{{{1, 3}, QStringLiteral("DEF")},
                                   {{2, 3}, QStringLiteral("SECONDA RIGA")},
                                   {{1, 4}, QStringLiteral("12345678901234567890")}};
    const LineCase &c = GetParam();
    EXPECT_EQ(CarcassLineText(c.text, lookup, c.line, c.code), c.expected);
}

// 26 letters and 4 digits make 30 characters; with the 20 of entry 1, 4 that is 50, of which the
// cut keeps the first ten added.
const QString k30 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");

// The entry is joined without a blank, ABC and DEF giving ABCDEF. NoEntry shows that the cut also
// applies when nothing is added: 60 characters become 40.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTextTest,
    ::testing::Values(LineCase{"EntryFound", QStringLiteral("ABC"), 1, 3, QStringLiteral("ABCDEF")},
                      LineCase{"EntryOfTheLine", QStringLiteral("ABC"), 2, 3, QStringLiteral("ABCSECONDA RIGA")},
                      LineCase{"CutTo40", k30, 1, 4, k30 + QStringLiteral("1234567890")},
                      LineCase{"NoCode", QStringLiteral("ABC"), 1, 0, QStringLiteral("ABC")},
                      LineCase{"NoEntry", k30 + k30, 3, 3, (k30 + k30).left(40)}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
