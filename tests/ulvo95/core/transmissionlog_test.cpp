// The transmission log: its writer, the two date forms and the check for
// error rows since a moment.
#include "tests/ulvo95/core/dbfixture.h"
#include "tests/support/recordingnotifier.h"

#include "platform/error.h"
#include "ulvo95/core/errorlogstore.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/transmissionlog.h"
#include "ulvo95/core/ulvoconstant.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <ostream>
#include <vector>

using namespace ulvo;

namespace {

// Stands for "no date", so that read and refused texts can be compared in one expectation.
const QString kNoDate = QStringLiteral("-");

// A row of ErrorLog as read back. The date stays text so that the stored form itself is compared,
// and the members follow the column order of the SELECT in rows().
struct LogRow
{
    QString idDate;
    int error;
    QString command;
    QString message;
};

// Adds a recording notifier to the open database, so a test can see both the rows written and
// whether the user was told of a failure.
class LogTest : public test::SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        Notifier::install(&notifier);
    }
    void TearDown() override
    {
        // The notifier is a member of the fixture and ends with it, so it is uninstalled first;
        // otherwise the installed pointer would outlive the object.
        Notifier::install(nullptr);
        SharedDbTest::TearDown();
    }
    static std::vector<LogRow> rows()
    {
        // Ordered by IdErrorLog so that the index in the result does not depend on how the
        // database happens to return the rows.
        QSqlQuery q = db().execSql(
            QStringLiteral("SELECT IdDate, Error, Command, Message FROM ErrorLog ORDER BY IdErrorLog"));
        std::vector<LogRow> result;
        while (q.next())
            result.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
        return result;
    }

    ulvotest::RecordingNotifier notifier;
};

} // namespace

// ---- The date forms ---------------------------------------------------------

namespace {

struct DateCase
{
    const char *text;
    const char *expected;  // "yyyy-MM-dd HH:mm:ss", or "-" when the text is no date
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of its type; without
// it a failing parameter is printed as raw bytes.
void PrintTo(const DateCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

} // namespace

class LogDateTest : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(LogDateTest, ReadsDayFirstWithTwoOrFourDigitYears)
{
    // An empty optional means the text was refused. A date that was read is written back in the
    // database form, which shows day, month and century at once.
    const std::optional<QDateTime> read = UlvoConstant::ReadLogDate(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(read ? UlvoConstant::DbDateTime(*read) : kNoDate, QString::fromUtf8(GetParam().expected));
}

// Two-digit years all fall in 2000 to 2099, so 99 gives 2099. A missing time means midnight, and
// blanks around the text are ignored. The calendar is checked too: 29/02/24 is a date, 29/02/23 is
// not. A three-digit year, other separators and the year-first form are refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, LogDateTest,
    ::testing::Values(
        DateCase{"05/03/24 17:02:09", "2024-03-05 17:02:09"},    // the scale link's form
        DateCase{"05/03/2024 17:02:09", "2024-03-05 17:02:09"},  // the callers' own time stamps
        DateCase{"5/3/24 7:02:09", "2024-03-05 07:02:09"},
        DateCase{" 05/03/24 17:02:09 ", "2024-03-05 17:02:09"},
        DateCase{"31/12/99 23:59:59", "2099-12-31 23:59:59"},
        DateCase{"01/01/00 00:00:00", "2000-01-01 00:00:00"},
        DateCase{"29/02/24 10:00:00", "2024-02-29 10:00:00"},
        DateCase{"05/03/24", "2024-03-05 00:00:00"},
        DateCase{"29/02/23 10:00:00", "-"},
        DateCase{"00/03/24 10:00:00", "-"},
        DateCase{"05/13/24 10:00:00", "-"},
        DateCase{"05/03/24 24:00:00", "-"},
        DateCase{"05/03/124 10:00:00", "-"},
        DateCase{"05/03/2024x 10:00:00", "-"},
        DateCase{"2024-03-05 17:02:09", "-"},
        DateCase{"05-03-24 17:02:09", "-"},
        DateCase{"", "-"}));

// ---- The writer -------------------------------------------------------------

struct WriteCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    bool error;
    const char *dateText;
    const char *command;
    const char *message;
    LogRow expected;
};

void PrintTo(const WriteCase &c, std::ostream *os) { *os << c.name; }

// LogTest already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class WriteLogTest : public LogTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(WriteLogTest, WritesOneRowWithAllFourColumns)
{
    const WriteCase &c = GetParam();
    ulvo::WriteLog(db(), c.error, QString::fromUtf8(c.dateText), QString::fromUtf8(c.command),
                        QString::fromUtf8(c.message));
    const std::vector<LogRow> written = rows();
    // Stops here on a wrong count, because the lines below index the first row.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].idDate, c.expected.idDate);
    EXPECT_EQ(written[0].error, c.expected.error);
    EXPECT_EQ(written[0].command, c.expected.command);
    EXPECT_EQ(written[0].message, c.expected.message);
    // A successful write is silent; the notifier is for failures.
    EXPECT_TRUE(notifier.seen.empty());
}

// An empty message and a lone line break both count as nothing said, and the error flag then
// chooses the sentence stored. Any other message is kept as given, with no line break added, as is
// the trailing blank of a command. The apostrophes must arrive unchanged in both texts.
INSTANTIATE_TEST_SUITE_P(
    Rows, WriteLogTest,
    ::testing::Values(
        // The driver said nothing: the row still says what happened.
        WriteCase{"SentWithoutMessages", false, "05/03/24 17:02:09", "AZZERA TOTALI ", "",
                  {"2024-03-05 17:02:09", 0, "AZZERA TOTALI ", "Eseguito: il driver non ha segnalato errori.\r\n"}},
        WriteCase{"FailedWithoutMessages", true, "05/03/24 17:02:09", "AGG. IVA KL", "\r\n",
                  {"2024-03-05 17:02:09", 1, "AGG. IVA KL", "Errore segnalato dal driver senza alcun messaggio.\r\n"}},
        WriteCase{"FailedWithDriverLines", true, "05/03/24 17:02:09", "AGG. IVA KL",
                  "Bilancia 3 non risponde\r\nRiprovare\r\n",
                  {"2024-03-05 17:02:09", 1, "AGG. IVA KL", "Bilancia 3 non risponde\r\nRiprovare\r\n"}},
        WriteCase{"OwnTimeStamp", true, "05/03/2024 17:02:09", "CHIUSURA GIORNATA KL",
                  "Si è verificato un errore sulla connessione alle macchine",
                  {"2024-03-05 17:02:09", 1, "CHIUSURA GIORNATA KL",
                   "Si è verificato un errore sulla connessione alle macchine"}},
        WriteCase{"QuoteInTexts", false, "12/11/24 08:00:00", "O'Brien", "l'ultima riga\r\n",
                  {"2024-11-12 08:00:00", 0, "O'Brien", "l'ultima riga\r\n"}}),
    [](const ::testing::TestParamInfo<WriteCase> &p) { return std::string(p.param.name); });

struct UnreadableCase
{
    const char *dateText;
    const char *message;
    const char *expectedMessage;
};

void PrintTo(const UnreadableCase &c, std::ostream *os) { *os << '"' << c.dateText << '"'; }

class UnreadableDateTest : public LogTest, public ::testing::WithParamInterface<UnreadableCase>
{
};

// The row must not be lost because its date cannot be read: it gets the present time, and the
// unread text goes into the message.
TEST_P(UnreadableDateTest, UsesTheCurrentTimeAndKeepsTheText)
{
    const UnreadableCase &c = GetParam();
    // The time is taken on both sides of the call in the same form as the stored one. That form
    // has fixed width from year to second, so comparing texts compares times, and equal values are
    // allowed when all falls within one second.
    const QString before = UlvoConstant::DbDateTime(QDateTime::currentDateTime());
    ulvo::WriteLog(db(), true, QString::fromUtf8(c.dateText), QStringLiteral("AGG. DATA KL"),
                        QString::fromUtf8(c.message));
    const QString after = UlvoConstant::DbDateTime(QDateTime::currentDateTime());

    const std::vector<LogRow> written = rows();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_GE(written[0].idDate, before);
    EXPECT_LE(written[0].idDate, after);
    EXPECT_EQ(written[0].error, 1);
    EXPECT_EQ(written[0].command, QStringLiteral("AGG. DATA KL"));
    EXPECT_EQ(written[0].message, QString::fromUtf8(c.expectedMessage));
    EXPECT_TRUE(notifier.seen.empty());
}

// The note follows the message on a line of its own. With an empty message it stands alone,
// without the general sentence for a silent driver error. 31/02/24 has the right shape but is no
// day of the calendar.
INSTANTIATE_TEST_SUITE_P(
    Dates, UnreadableDateTest,
    ::testing::Values(
        UnreadableCase{"", "", "Data non leggibile: \"\"\r\n"},
        UnreadableCase{"2024-03-05 17:02:09", "riga 1\r\n", "riga 1\r\nData non leggibile: \"2024-03-05 17:02:09\"\r\n"},
        UnreadableCase{"31/02/24 10:00:00", "", "Data non leggibile: \"31/02/24 10:00:00\"\r\n"}));

// Equal date, command and message still make two rows: nothing is merged or refused as a
// duplicate.
TEST_F(LogTest, EachCallAppendsItsOwnRow)
{
    ulvo::WriteLog(db(), false, QStringLiteral("05/03/24 17:02:09"), QStringLiteral("A"), QString());
    ulvo::WriteLog(db(), false, QStringLiteral("05/03/24 17:02:09"), QStringLiteral("A"), QString());
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(ErrorLogStore::count(db()), 2);
    ErrorLogStore::clear(db());
    EXPECT_EQ(ErrorLogStore::count(db()), 0);
}

struct FailureCase
{
    const char *name;
    // Run as SQL on the test's own copy of the database, so the damage does not reach other tests.
    const char *breakIt;  // a statement that takes the log away; empty: the database is closed
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class WriteLogFailureTest : public LogTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(WriteLogFailureTest, IsReportedAndReturnsToTheCaller)
{
    const QString breakIt = QString::fromUtf8(GetParam().breakIt);
    // TearDown closes the database again after this, so close() is called twice in this case.
    if (breakIt.isEmpty())
        db().close();
    else
        run(breakIt);

    // A failed log must not stop the transmission that called it, so the error ends in one warning
    // instead of an exception.
    EXPECT_NO_THROW(ulvo::WriteLog(db(), true, QStringLiteral("05/03/24 17:02:09"), QStringLiteral("AZZERA TOTALI "),
                                        QStringLiteral("riga\r\n")));
    ASSERT_EQ(notifier.seen.size(), 1u);
    EXPECT_EQ(notifier.seen[0].kind, Notifier::Kind::Warning);
    EXPECT_EQ(notifier.seen[0].title, QStringLiteral("Attenzione"));
    // Only the start is compared, since what follows the colon depends on the cause. The command
    // appears here without its trailing blank.
    EXPECT_TRUE(notifier.seen[0].text.startsWith(
        QStringLiteral("Il log delle trasmissioni non è stato scritto (AZZERA TOTALI): ")))
        << notifier.seen[0].text.toStdString();
}

// The three cases fail at different points: no connection, no table, and a table that refuses the
// insert. The trigger is temporary, so it belongs to this connection alone.
INSTANTIATE_TEST_SUITE_P(
    Failures, WriteLogFailureTest,
    ::testing::Values(FailureCase{"DatabaseClosed", ""},
                      FailureCase{"TableMissing", "DROP TABLE ErrorLog"},
                      FailureCase{"RowRefused",
                                  "CREATE TEMP TRIGGER refuse BEFORE INSERT ON ErrorLog "
                                  "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"}),
    [](const ::testing::TestParamInfo<FailureCase> &p) { return std::string(p.param.name); });

// ---- Error rows since a moment ----------------------------------------------

TEST_F(LogTest, ErrorRowsAreFoundSinceAMomentInEitherForm)
{
    ulvo::WriteLog(db(), true, QStringLiteral("05/03/24 17:02:09"), QStringLiteral("AGG. IVA KL"), QString());
    ulvo::WriteLog(db(), false, QStringLiteral("05/03/2024 18:00:00"), QStringLiteral("AGG. TARA KL"), QString());

    // The moment itself counts: the error at 17:02:09 is found from 17:02:09 but not from one
    // second later. Both year forms must give the same answer.
    const struct
    {
        const char *moment;
        bool found;
    } cases[] = {
        {"05/03/24 17:02:09", true},
        {"05/03/2024 17:02:09", true},
        {"05/03/2024 17:02:10", false},  // only the later row, which is no error
        {"05/03/24 17:02:10", false},
        {"04/03/24 23:59:59", true},
        {"06/03/2024 00:00:00", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UlvoConstant::IsErrorNow(shared().gDatabase, QString::fromLatin1(c.moment)), c.found) << c.moment;
}

TEST_F(LogTest, AMomentThatIsNoDateIsRefused)
{
    try {
        UlvoConstant::IsErrorNow(shared().gDatabase, QStringLiteral("ieri"));
        // FAIL returns from the test, so a call that throws nothing cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const Error &e) {
        // The same wording as in a log row, but without the line break that ends it there.
        EXPECT_EQ(e.message(), QStringLiteral("Data non leggibile: \"ieri\""));
    }
}
