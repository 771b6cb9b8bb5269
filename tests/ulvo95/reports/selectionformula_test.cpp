#include "ulvo95/reports/reporterror.h"
#include "ulvo95/reports/selectionformula.h"

#include <gtest/gtest.h>

namespace ulvo::reports {
namespace {

struct Translated
{
    const char *formula;
    const char *sql;
    QVariantList values;
};

void PrintTo(const Translated &t, std::ostream *os) { *os << t.formula; }

class SelectionTranslation : public ::testing::TestWithParam<Translated>
{
};

TEST_P(SelectionTranslation, GivesConditionAndBoundValues)
{
    const SqlCondition c = translateSelection(QString::fromUtf8(GetParam().formula), "rptTotal_Plu");
    EXPECT_EQ(c.sql.toStdString(), GetParam().sql);
    EXPECT_EQ(c.values, GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SelectionTranslation,
    ::testing::Values(
        Translated{"", "1", {}},
        Translated{"True = True", "(? = ?)", {1, 1}},
        Translated{"{rptTotal_Plu.IdData}  in Date (2001, 3, 1) to Date (2001, 3, 31)",
                   "(date(\"IdData\") BETWEEN ? AND ?)", {"2001-03-01", "2001-03-31"}},
        Translated{"{rptTotal_Plu.IdData}  in Date (2001, 3, 1) to Date (2001, 3, 31) and "
                   "{rptTotal_Plu.CodReparto} = 4",
                   "((date(\"IdData\") BETWEEN ? AND ?) AND (\"CodReparto\" = ?))",
                   {"2001-03-01", "2001-03-31", 4LL}},
        Translated{"{RPTTOTAL_PLU.TipoCarcassa}=7", "(\"TipoCarcassa\" = ?)", {7LL}},
        Translated{"not ({rptTotal_Plu.A} <> 'x' or {rptTotal_Plu.B} >= 2.5)",
                   "(NOT ((\"A\" <> ?) OR (\"B\" >= ?)))", {"x", 2.5}},
        // A text is a value, never SQL: quotes and keywords inside stay in the bound value.
        Translated{"{rptTotal_Plu.Des} = \"a' OR 1=1 --\"", "(\"Des\" = ?)", {"a' OR 1=1 --"}},
        Translated{"{rptTotal_Plu.IdData} < Date (2024, 2, 29)", "(date(\"IdData\") < ?)", {"2024-02-29"}},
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

} // namespace
} // namespace ulvo::reports
