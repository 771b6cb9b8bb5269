/*
 * Checks the translation of a report's selection formula into an SQL condition with question marks
 * and a list of values to bind. The first group compares the exact SQL and values, the second the
 * message and position of each refused formula. The last group runs the condition on an in-memory
 * SQLite table and compares the rows with those picked by date() on the same column. A change in
 * how dates are translated therefore has to satisfy both the expected text and the expected rows.
 */
#include "ulvo95/reports/reporterror.h"
#include "ulvo95/reports/selectionformula.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace ulvo::reports {
namespace {

struct Translated
{
    const char *formula;
    const char *sql;
    // In the order of the question marks in sql, since they are bound by position.
    QVariantList values;
};

void PrintTo(const Translated &t, std::ostream *os) { *os << t.formula; }

class SelectionTranslation : public ::testing::TestWithParam<Translated>
{
};

TEST_P(SelectionTranslation, GivesConditionAndBoundValues)
{
    // The second argument is the record the formula's fields must belong to; a field of another
    // record is refused, as the faults below show.
    const SqlCondition c = translateSelection(QString::fromUtf8(GetParam().formula), "rptTotal_Plu");
    EXPECT_EQ(c.sql.toStdString(), GetParam().sql);
    EXPECT_EQ(c.values, GetParam().values);
}

// An empty formula gives 1, which holds for every row, so the result can still stand after WHERE.
// A date limit moves to the next day where the comparison has to take in or pass over the whole
// day: <= 2024-12-31 becomes < 2025-01-01 and > 2024-03-01 becomes >= 2024-03-02, while < and >=
// keep their date. With the date on the left the operator is turned round. A range of numbers
// keeps both ends through BETWEEN, and the record name matches in any case.
INSTANTIATE_TEST_SUITE_P(
    Forms, SelectionTranslation,
    ::testing::Values(
        Translated{"", "1", {}},
        Translated{"True = True", "(? = ?)", {1, 1}},
        // A day is a range of the stored text: up to the day after.
        Translated{"{rptTotal_Plu.IdData}  in Date (2001, 3, 1) to Date (2001, 3, 31)",
                   "(\"IdData\" >= ? AND \"IdData\" < ?)", {"2001-03-01", "2001-04-01"}},
        Translated{"{rptTotal_Plu.IdData}  in Date (2001, 3, 1) to Date (2001, 3, 31) and "
                   "{rptTotal_Plu.CodReparto} = 4",
                   "((\"IdData\" >= ? AND \"IdData\" < ?) AND (\"CodReparto\" = ?))",
                   {"2001-03-01", "2001-04-01", 4LL}},
        Translated{"{RPTTOTAL_PLU.TipoCarcassa}=7", "(\"TipoCarcassa\" = ?)", {7LL}},
        Translated{"not ({rptTotal_Plu.A} <> 'x' or {rptTotal_Plu.B} >= 2.5)",
                   "(NOT ((\"A\" <> ?) OR (\"B\" >= ?)))", {"x", 2.5}},
        // A text is a value, never SQL: quotes and keywords inside stay in the bound value.
        Translated{"{rptTotal_Plu.Des} = \"a' OR 1=1 --\"", "(\"Des\" = ?)", {"a' OR 1=1 --"}},
        Translated{"{rptTotal_Plu.IdData} < Date (2024, 2, 29)", "(\"IdData\" < ?)", {"2024-02-29"}},
        Translated{"{rptTotal_Plu.IdData} <= Date (2024, 12, 31)", "(\"IdData\" < ?)", {"2025-01-01"}},
        Translated{"{rptTotal_Plu.IdData} = Date (2024, 2, 28)", "(\"IdData\" >= ? AND \"IdData\" < ?)",
                   {"2024-02-28", "2024-02-29"}},
        Translated{"{rptTotal_Plu.IdData} <> Date (2024, 2, 29)", "(\"IdData\" < ? OR \"IdData\" >= ?)",
                   {"2024-02-29", "2024-03-01"}},
        Translated{"Date (2024, 3, 1) > {rptTotal_Plu.IdData}", "(\"IdData\" < ?)", {"2024-03-01"}},
        Translated{"Date (2024, 3, 1) <= {rptTotal_Plu.IdData}", "(\"IdData\" >= ?)", {"2024-03-01"}},
        Translated{"{rptTotal_Plu.IdData} > Date (2024, 3, 1)", "(\"IdData\" >= ?)", {"2024-03-02"}},
        Translated{"{rptTotal_Plu.CodPlu} in 1 to 9", "(\"CodPlu\" BETWEEN ? AND ?)", {1LL, 9LL}}));

struct Refusal
{
    const char *formula;
    const char *message;
};

void PrintTo(const Refusal &r, std::ostream *os) { *os << r.formula; }

class SelectionRefusal : public ::testing::TestWithParam<Refusal>
{
};

TEST_P(SelectionRefusal, SaysWhereAndWhat)
{
    try {
        translateSelection(QString::fromUtf8(GetParam().formula), "rptTotal_Plu");
        ADD_FAILURE() << "accepted";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.text().toStdString(), GetParam().message);
    }
}

// Positions count characters from 1. In "{rptTotal_Plu.CodReparto} = " the field takes 25
// characters and the whole formula 28, so the missing operand is reported at 29, just past the
// end. An unclosed brace is reported where it opens, and an impossible date at the word Date.
INSTANTIATE_TEST_SUITE_P(
    Faults, SelectionRefusal,
    ::testing::Values(
        Refusal{"{rptPlu.CodReparto} = 1",
                "Formula di selezione non valida alla posizione 1: il campo {rptPlu.CodReparto} non "
                "appartiene al report rptTotal_Plu"},
        Refusal{"{rptTotal_Plu.CodReparto} = ", "Formula di selezione non valida alla posizione 29: "
                                                "manca la fine della formula"},
        Refusal{"{rptTotal_Plu.CodReparto} like 'a%'",
                "Formula di selezione non valida alla posizione 27: testo inatteso \"like\""},
        Refusal{"ToText({rptTotal_Plu.CodReparto}) = '1'",
                "Formula di selezione non valida alla posizione 1: testo inatteso \"ToText\""},
        Refusal{"{rptTotal_Plu.IdData} = Date (2001, 2, 30)",
                "Formula di selezione non valida alla posizione 25: data non valida"},
        Refusal{"{rptTotal_Plu.A} = 1; DROP TABLE Plu",
                "Formula di selezione non valida alla posizione 21: testo inatteso \";\""},
        Refusal{"{rptTotal_Plu.A = 'x'", "Formula di selezione non valida alla posizione 1: manca la fine della formula"}));


// Each date selection picks the same stored stamps as the day of the column
// compared with the date (the way the selection reads), around the ends of
// the days, months and years named.
struct SameDays
{
    const char *formula;
    const char *byDay;  // the same selection by SQLite's day of the column
};

void PrintTo(const SameDays &c, std::ostream *os) { *os << c.formula; }

class SelectionDays : public ::testing::TestWithParam<SameDays>
{
};

TEST_P(SelectionDays, SelectTheSameStampsAsTheDayOfTheColumn)
{
    const QString connection = QStringLiteral("selectiondays");
    {
        // The handle and the queries live only in this inner block, because Qt wants them gone
        // before removeDatabase is called. Each case adds the connection again under the same
        // name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (IdData TEXT)")));
        // The stamps stand on both sides of the limits, some as a day alone and some with a time.
        // They compare as text: "2001-03-31 23:59:59" sorts before "2001-04-01", while "2001-04-01
        // 00:00:00" sorts after it, being the longer text.
        for (const char *stamp : {"2001-02-28 23:59:59", "2001-03-01", "2001-03-01 00:00:00", "2001-03-15 12:00:00",
                                  "2001-03-31 23:59:59", "2001-04-01 00:00:00", "2024-02-28 20:00:00",
                                  "2024-02-29", "2024-02-29 23:59:59", "2024-03-01 00:00:00", "2024-03-02 08:00:00",
                                  "2024-12-31 23:59:59", "2025-01-01 00:00:00"}) {
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES ('%1')").arg(QLatin1String(stamp))));
        }
        // A comparison with NULL is neither true nor false in SQL, so this row must stay out of
        // both selections, even under <> and NOT.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES (NULL)")));
        const auto selected = [&](const QString &where, const QVariantList &values) {
            QSqlQuery s(db);
            // The fixed order by rowid lets the two results be compared as plain lists.
            EXPECT_TRUE(s.prepare(QStringLiteral("SELECT IdData FROM t WHERE %1 ORDER BY rowid").arg(where)));
            for (const QVariant &v : values)
                s.addBindValue(v);
            EXPECT_TRUE(s.exec()) << s.lastError().text().toStdString();
            QStringList rows;
            while (s.next())
                rows << s.value(0).toString();
            return rows;
        };
        const SqlCondition c = translateSelection(QString::fromUtf8(GetParam().formula), "rptTotal_Plu");
        const QStringList expected = selected(QString::fromUtf8(GetParam().byDay), {});
        // Were no row expected, a translation that selects nothing would pass unnoticed.
        EXPECT_FALSE(expected.isEmpty());
        // For <= Date (2024, 2, 29) the condition is "IdData" < '2024-03-01': nine stamps qualify,
        // up to "2024-02-29 23:59:59", and "2024-03-01 00:00:00" stays out.
        EXPECT_EQ(selected(c.sql, c.values), expected);
    }
    QSqlDatabase::removeDatabase(connection);
}

// The negated range ends before 2024-02-29, so it keeps "2001-02-28 23:59:59" and the six stamps
// from "2024-02-29" on. The range from a day to itself must still find both stamps of that day,
// with and without a time.
INSTANTIATE_TEST_SUITE_P(
    Days, SelectionDays,
    ::testing::Values(
        SameDays{"{rptTotal_Plu.IdData} in Date (2001, 3, 1) to Date (2001, 3, 31)",
                 "date(IdData) BETWEEN '2001-03-01' AND '2001-03-31'"},
        SameDays{"{rptTotal_Plu.IdData} in Date (2024, 2, 29) to Date (2024, 2, 29)",
                 "date(IdData) BETWEEN '2024-02-29' AND '2024-02-29'"},
        SameDays{"{rptTotal_Plu.IdData} in Date (2024, 2, 28) to Date (2025, 1, 1)",
                 "date(IdData) BETWEEN '2024-02-28' AND '2025-01-01'"},
        SameDays{"{rptTotal_Plu.IdData} = Date (2024, 2, 29)", "date(IdData) = '2024-02-29'"},
        SameDays{"{rptTotal_Plu.IdData} <> Date (2024, 2, 29)", "date(IdData) <> '2024-02-29'"},
        SameDays{"{rptTotal_Plu.IdData} < Date (2024, 2, 29)", "date(IdData) < '2024-02-29'"},
        SameDays{"{rptTotal_Plu.IdData} <= Date (2024, 2, 29)", "date(IdData) <= '2024-02-29'"},
        SameDays{"{rptTotal_Plu.IdData} > Date (2024, 2, 29)", "date(IdData) > '2024-02-29'"},
        SameDays{"{rptTotal_Plu.IdData} >= Date (2024, 2, 29)", "date(IdData) >= '2024-02-29'"},
        SameDays{"Date (2024, 2, 29) < {rptTotal_Plu.IdData}", "'2024-02-29' < date(IdData)"},
        SameDays{"Date (2024, 2, 29) >= {rptTotal_Plu.IdData}", "'2024-02-29' >= date(IdData)"},
        SameDays{"not ({rptTotal_Plu.IdData} in Date (2001, 3, 1) to Date (2024, 2, 28))",
                 "NOT (date(IdData) BETWEEN '2001-03-01' AND '2024-02-28')"}));

} // namespace
} // namespace ulvo::reports
