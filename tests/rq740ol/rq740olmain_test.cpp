// The status file and the fields of result lines.
#include "driverfolder.h"
#include "tests/support/pipeguard.h"

#include "rq740ol/error.h"
#include "rq740ol/rq740olmain.h"
#include "rq740ol/totalreader.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace rq740ol {
namespace {

using test::DriverFolder;

// The call returns the field and also shortens the line passed to it, so each case checks both
// results. With no comma, as in "|12|", the field is empty and the line stays whole.
TEST(NextField, TakesTheTextBetweenTheBarsBeforeTheFirstComma)
{
    struct Case
    {
        const char *line, *field, *rest;
    };
    // The first comma ends the field even inside bars: in "|a,b|,|c|" the piece before it is "|a",
    // which yields an empty field, and "b|,|c|" remains.
    for (const Case &c : {Case{"|12|,|7|", "12", "|7|"}, Case{"||,|7|", "", "|7|"}, Case{"|12|", "", "|12|"},
                          Case{"|a,b|,|c|", "", "b|,|c|"}}) {
        QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(Rq740olMain::NextField(line), QLatin1String(c.field)) << c.line;
        EXPECT_EQ(line, QLatin1String(c.rest)) << c.line;
    }
    // Zero or one character before the comma leaves no room for a pair of bars. The call throws
    // and must not have shortened the line.
    for (const char *bad : {",|7|", "|,|7|"}) {
        QString line = QString::fromLatin1(bad);
        EXPECT_THROW(Rq740olMain::NextField(line), Error) << bad;
        EXPECT_EQ(line, QLatin1String(bad));
    }
}

TEST(ResultFields, AReaderLineYieldsItsFieldsAndThenNothing)
{
    ResultFields fields(QStringLiteral("|78|,|900|,|5|"));
    EXPECT_EQ(fields.Next(), QStringLiteral("78"));
    EXPECT_EQ(fields.Next(), QStringLiteral("900"));
    // The last field has no comma after it and is still delivered, unlike with NextField. A
    // further call gives an empty string, not an error.
    EXPECT_EQ(fields.Next(), QStringLiteral("5"));
    EXPECT_EQ(fields.Next(), QString());
}

TEST(ResultFields, AFieldThatCannotBeTakenKeepsItsValue)
{
    // The line begins with its comma, so the first field cannot be taken and code keeps -1 instead
    // of turning 0.
    ResultFields fields(QStringLiteral(",|12|"));
    qint32 code = -1;
    fields.Code(code);
    EXPECT_EQ(code, -1);
    // Each call takes the next field, so the calls must follow the order of the line. Number reads
    // 250 out of " 2.5E2x" and Code rounds 12.6 to 13.
    ResultFields numbers(QStringLiteral("|12.6|,|abc|,| 2.5E2x|,|2.5|,|3.5|"));
    double number = -1;
    QString text;
    numbers.Code(code);
    numbers.Text(text);
    numbers.Number(number);
    EXPECT_EQ(code, 13);
    EXPECT_EQ(text, QStringLiteral("abc"));
    EXPECT_EQ(number, 250.0);
    numbers.Code(code);
    EXPECT_EQ(code, 2);  // halves go to the even neighbour
    numbers.Code(code);
    EXPECT_EQ(code, 4);
}

// An exponent without digits is left out, so "1e" gives 1. A comma is no decimal sign, so "12,5"
// gives 12. Text without a leading number gives 0.
TEST(Val, ReadsTheLeadingNumber)
{
    EXPECT_EQ(Rq740olMain::Val(u"  42abc"), 42.0);
    EXPECT_EQ(Rq740olMain::Val(u"-1.5"), -1.5);
    EXPECT_EQ(Rq740olMain::Val(u"abc"), 0.0);
    EXPECT_EQ(Rq740olMain::Val(u""), 0.0);
    EXPECT_EQ(Rq740olMain::Val(u"1e"), 1.0);
    EXPECT_EQ(Rq740olMain::Val(u"12,5"), 12.0);
}

TEST(ReadNumber, IgnoresBlanksAndTellsWhetherTheWholeTextIsANumber)
{
    struct Case
    {
        const char16_t *text;
        double value;
        bool whole;
    };
    // Blanks are dropped inside the number too: "1 e 2" is read as 1e2. The flag tells a real 0
    // from text without a number. 1e400 is too large for a double and gives 0 and false.
    for (const Case &c : {Case{u" 1 500", 1500, true}, Case{u"-2.5", -2.5, true}, Case{u"+.5", 0.5, true},
                          Case{u"1.5E2", 150, true}, Case{u"1 e 2", 100, true}, Case{u"12abc", 12, false},
                          Case{u"1e", 1, false}, Case{u"", 0, false}, Case{u"-", 0, false}, Case{u".", 0, false},
                          Case{u"1e400", 0, false}, Case{u"99999999999", 99999999999.0, true},
                          Case{u"12345678901234567890", 12345678901234567890.0, true}, Case{u"0.1", 0.1, true}}) {
        const Rq740olMain::LeadingNumber n = Rq740olMain::ReadNumber(c.text);
        EXPECT_EQ(n.value, c.value) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(n.whole, c.whole) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(RoundToLong, HalvesGoToTheEvenNeighbourAndOnly32BitsFit)
{
    struct Case
    {
        double value;
        std::optional<qint32> rounded;
    };
    // The range is judged after rounding: -2147483648.5 goes to the even -2147483648 and fits,
    // while 2147483647.5 goes to 2147483648, one too many.
    for (const Case &c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4}, Case{12.6, 13}, Case{0.4999, 0},
                          Case{2147483647.4, 2147483647}, Case{2147483647.5, std::nullopt},
                          Case{-2147483648.5, -2147483648}, Case{99999999999.0, std::nullopt}})
        EXPECT_EQ(Rq740olMain::RoundToLong(c.value), c.rounded) << c.value;
}

struct StatusCase
{
    const char *content;
    bool isError;
    const char *messages;
};

void PrintTo(const StatusCase &c, std::ostream *os)
{
    *os << c.content;
}

class ReadStatusLog : public ::testing::TestWithParam<StatusCase>
{
protected:
    DriverFolder folder{DriverFolder::WithoutPrograms};
};

TEST_P(ReadStatusLog, JudgesTheFirstFieldAndKeepsTheFurtherLines)
{
    folder.write(QStringLiteral("Status.Log"), GetParam().content);
    // Starts as the opposite of the expected result, so a call that never sets it fails the test.
    bool isError = !GetParam().isError;
    QString date, messages;
    Rq740olMain::ReadStatusLog(isError, date, messages);
    EXPECT_EQ(isError, GetParam().isError);
    EXPECT_EQ(messages, QString::fromLatin1(GetParam().messages));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(date).hasMatch())
        << date.toStdString();
}

// The first field need not equal "OK": "ok" and "NOT OK" pass as well, while "ERR" and an empty
// field are errors. The second value may follow a comma or a line end. What comes after it is the
// messages, each closed with CRLF even where the file's last line has no end.
INSTANTIATE_TEST_SUITE_P(Contents, ReadStatusLog,
                         ::testing::Values(StatusCase{"OK,0\r\nA\r\nB\r\n", false, "A\r\nB\r\n"},
                                           StatusCase{"ok,0\r\n", false, ""},
                                           StatusCase{"NOT OK,0\r\n", false, ""},
                                           StatusCase{"ERR,1\r\nCommand.049, riga 3\r\n", true,
                                                      "Command.049, riga 3\r\n"},
                                           StatusCase{",0\r\n", true, ""},
                                           StatusCase{"OK,0,x\nA", false, "x\r\nA\r\n"},
                                           StatusCase{"OK\r\n0\r\nA\r\n", false, "A\r\n"}));

TEST(ReadStatusLogFaults, AMissingOrIncompleteStatusIsAnError)
{
    DriverFolder folder(DriverFolder::WithoutPrograms);
    bool isError = false;
    QString date = QStringLiteral("before"), messages = QStringLiteral("before");
    EXPECT_THROW(Rq740olMain::ReadStatusLog(isError, date, messages), Error);
    folder.write(QStringLiteral("Status.Log"), "");
    EXPECT_THROW(Rq740olMain::ReadStatusLog(isError, date, messages), Error);
    folder.write(QStringLiteral("Status.Log"), "ERR\r\n");
    EXPECT_THROW(Rq740olMain::ReadStatusLog(isError, date, messages), Error);
    // After the three refused calls the flag says error although it began as false, while date and
    // messages still hold "before": a refusal must not hand out half a result.
    EXPECT_TRUE(isError);
    EXPECT_EQ(date, QStringLiteral("before"));
    EXPECT_EQ(messages, QStringLiteral("before"));
}

// What the driver leaves is read without waiting and within a bound: a
// pipe left as "Status.Log" is refused at once (the driver lock is held
// meanwhile), and so is a status of more than kMaxControlBytes, however
// well formed, never read into memory.
TEST(ReadStatusLogFaults, APipeOrAStatusOverTheBoundIsRefusedAtOnce)
{
    DriverFolder folder(DriverFolder::WithoutPrograms);
    bool isError = false;
    QString date, messages;
    QString refusal;
    const auto read = [&] {
        try {
            Rq740olMain::ReadStatusLog(isError, date, messages);
        } catch (const Error &e) {
            refusal = e.message();
        }
    };
    {
        // The inner scope ends the planted pipe before its name is removed and written again as an
        // ordinary file.
        const ::test::PlantedPipe pipe(folder.path(QStringLiteral("Status.Log")));
        EXPECT_TRUE(pipe.endsWithoutWaiting(read));
        EXPECT_TRUE(refusal.contains(QStringLiteral("non è un file ordinario"))) << refusal.toStdString();
    }
    QFile::remove(folder.path(QStringLiteral("Status.Log")));
    // Each line is well formed and the loop stops only past the bound, so size alone can be the
    // cause of the refusal.
    QByteArray status = "OK,0\r\n";
    while (status.size() <= Rq740olMain::kMaxControlBytes)
        status += "bilancia 1: trasmissione riuscita\r\n";
    folder.write(QStringLiteral("Status.Log"), status);
    // Cleared so that the text left by the pipe case cannot satisfy the checks below.
    refusal.clear();
    messages.clear();
    read();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Status.Log"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("più dei %1 ammessi").arg(Rq740olMain::kMaxControlBytes)))
        << refusal.toStdString();
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
} // namespace rq740ol
