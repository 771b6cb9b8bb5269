// What a driver's answer says of a clearing run, scale by scale, and what
// the runs of one clearing did together. The stand-in's per-scale lines are
// a help where present: an error that names no scale says nothing of it.
#include "closingfixture.h"

#include "ulvo95/totals/clearingruns.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <vector>

using namespace ulvo::totals;

namespace {

constexpr RunOutcome C = RunOutcome::Cleared;
constexpr RunOutcome N = RunOutcome::NotCleared;
constexpr RunOutcome U = RunOutcome::Unknown;

struct OutcomeCase
{
    const char *name;
    bool isError;
    QByteArray messageLog;  // the status's lines after its two fields
    std::map<int, RunOutcome> outcome;
    StatusFrom from = StatusFrom::TheRun;
};

void PrintTo(const OutcomeCase &c, std::ostream *os)
{
    *os << c.name;
}

class OutcomeOfTest : public ::testing::TestWithParam<OutcomeCase>
{
};

TEST_P(OutcomeOfTest, IsWhatTheAnswerSaysOfEachScaleAndNoMore)
{
    const OutcomeCase &c = GetParam();
    const ClearingRun run{QStringLiteral("05/03/2026 20:00:00"), 1, totalsPart(), QStringLiteral("Totalcom.090"),
                          {{1, RunOutcome::Running}, {2, RunOutcome::Running}, {3, RunOutcome::Running}}, {}};
    EXPECT_EQ(OutcomeOf(run, c.isError, QString::fromLatin1(c.messageLog), c.from), c.outcome);
}

const OutcomeCase kOutcomeCases[] = {
    {"GoodStatusClearedEveryScale", false, "", {{1, C}, {2, C}, {3, C}}},
    // A status that names the job's scales proves only those it names.
    {"GoodStatusNamingOneNotAnswering", false, "Com-File\\Totalcom.090: bilancia 2 non risponde\r\n",
     {{1, U}, {2, N}, {3, U}}},
    {"GoodStatusMissingAScalesLine", false,
     "Com-File\\Totalcom.090: bilancia 1 azzerata\r\nCom-File\\Totalcom.090: bilancia 3 azzerata\r\n",
     {{1, C}, {2, U}, {3, C}}},
    // Found in the folder after a stop, a bare good status is nobody's in particular.
    {"BareGoodStatusFoundInTheFolder", false, "", {{1, U}, {2, U}, {3, U}}, StatusFrom::TheFolder},
    {"GoodStatusOfTheJobFoundInTheFolder", false,
     "Com-File\\Totalcom.090: bilancia 1 azzerata\r\nCom-File\\Totalcom.090: bilancia 2 non risponde\r\n",
     {{1, C}, {2, N}, {3, U}}, StatusFrom::TheFolder},
    // A driver that answers with its error alone: nothing is known of any scale.
    {"ErrorAlone", true, "Errore di comunicazione con la rete\r\n", {{1, U}, {2, U}, {3, U}}},
    {"ErrorWithNoLine", true, "", {{1, U}, {2, U}, {3, U}}},
    {"ErrorInAnotherEncoding", true, QByteArray("\xff\xfe" "E\0R\0R\0", 8), {{1, U}, {2, U}, {3, U}}},
    {"ErrorNamingSomeScales", true,
     "Com-File\\Totalcom.090: bilancia 1 azzerata\r\nCom-File\\Totalcom.090: bilancia 2 non risponde\r\n",
     {{1, C}, {2, N}, {3, U}}},
    {"ErrorNamingAnotherJobsScales", true, "Com-File\\Totalcom.T87: bilancia 1 azzerata\r\n", {{1, U}, {2, U}, {3, U}}},
};

INSTANTIATE_TEST_SUITE_P(Answers, OutcomeOfTest, ::testing::ValuesIn(kOutcomeCases),
                         [](const ::testing::TestParamInfo<OutcomeCase> &p) { return std::string(p.param.name); });

struct StateCase
{
    const char *name;
    std::vector<std::map<int, RunOutcome>> runs;  // of one part, in order
    bool whole;
    std::set<int> leftUncleared;
    std::set<int> unknown;
};

void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClearingStateTest : public ::testing::TestWithParam<StateCase>
{
};

// A scale cleared by one run of its part is cleared, whatever a later run
// answered for it; one not known stays so until a run clears it.
TEST_P(ClearingStateTest, IsEachScalesBestAnswer)
{
    const StateCase &c = GetParam();
    std::vector<ClearingRun> runs;
    for (const auto &scales : c.runs)
        runs.push_back({QStringLiteral("05/03/2026 20:00:00"), int(runs.size()) + 1, totalsPart(),
                        QStringLiteral("Totalcom.090"), scales, {}});
    const ClearingState state = StateOf(runs);
    EXPECT_EQ(state.whole, c.whole);
    EXPECT_EQ(state.leftUncleared, c.leftUncleared);
    EXPECT_EQ(state.unknown, c.unknown);
}

const StateCase kStateCases[] = {
    {"AllCleared", {{{1, C}, {2, C}}}, true, {}, {}},
    {"OneNotAnswering", {{{1, C}, {2, N}}}, false, {2}, {}},
    {"AskedAgainAndAnswered", {{{1, C}, {2, N}}, {{1, N}, {2, C}}}, true, {}, {}},
    {"NoneAnswering", {{{1, N}, {2, N}}}, false, {}, {}},
    {"ErrorAlone", {{{1, U}, {2, U}}}, false, {}, {1, 2}},
    {"UnknownThenNotAnswering", {{{1, U}, {2, C}}, {{1, N}, {2, C}}}, false, {}, {1}},
};

INSTANTIATE_TEST_SUITE_P(Runs, ClearingStateTest, ::testing::ValuesIn(kStateCases),
                         [](const ::testing::TestParamInfo<StateCase> &p) { return std::string(p.param.name); });

// A person's word given for several scales in one question keeps, in the
// journal, the scales that question named, while the word stands; a word
// given for one scale alone, and an outcome that is no word, keep none.
class ClearingBoxTest : public ulvo::test::ClosingFixture
{
};

TEST_F(ClearingBoxTest, AWordKeepsTheQuestionItWasGivenInWhileItStands)
{
    const QString stamp = QStringLiteral("01/03/2026 20:00:00");
    run(QStringLiteral("INSERT INTO Total_Azzeramento (IdData, Corsa, Parte, Ordine, IdScale, Esito) VALUES "
                       "('2026-03-01 20:00:00', 1, 'totali', 'Totalcom.090', 30, 3), "
                       "('2026-03-01 20:00:00', 1, 'totali', 'Totalcom.090', 31, 3), "
                       "('2026-03-01 20:00:00', 1, 'totali', 'Totalcom.090', 32, 3)"));
    std::vector<ClearingRun> runs = clearingRuns(db(), {stamp});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].boxes.empty());
    runs[0].scales = {{30, RunOutcome::SaidNotCleared}, {31, RunOutcome::SaidNotCleared}, {32, RunOutcome::SaidCleared}};
    runs[0].boxes = {{30, {30, 31}}, {31, {30, 31}}};
    recordRuns(db(), runs);
    const std::vector<ClearingRun> kept = clearingRuns(db(), {stamp});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].scales, runs[0].scales);
    EXPECT_EQ(kept[0].boxes, (std::map<int, std::set<int>>{{30, {30, 31}}, {31, {30, 31}}}));
    // A proof replaces the word on scale 30: its question goes with it.
    runs[0].scales[30] = RunOutcome::Cleared;
    recordRuns(db(), runs);
    EXPECT_EQ(clearingRuns(db(), {stamp})[0].boxes, (std::map<int, std::set<int>>{{31, {30, 31}}}));
}

} // namespace
