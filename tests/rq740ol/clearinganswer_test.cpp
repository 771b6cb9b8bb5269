// What a driver status says, scale by scale, of a clearing job.
#include "rq740ol/clearinganswer.h"

#include <gtest/gtest.h>

namespace {

using rq740ol::ClearingAnswer::Read;

struct AnswerCase
{
    const char *name;
    const char *status;  // the message lines
    bool namesJob;
    std::set<int> cleared;
    std::set<int> silent;
};

void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClearingAnswerRead : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(ClearingAnswerRead, NamesTheScalesOfTheJobOnly)
{
    const AnswerCase &c = GetParam();
    const rq740ol::ClearingAnswer::Scales scales = Read(QString::fromUtf8(c.status), QStringLiteral("Com-File\\Totalcom.090"));
    EXPECT_EQ(scales.namesJob, c.namesJob);
    EXPECT_EQ(scales.cleared, c.cleared);
    EXPECT_EQ(scales.silent, c.silent);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ClearingAnswerRead,
    ::testing::Values(
        AnswerCase{"EveryScale",
                   "Com-File\\Totalcom.090: azzeramento totali del gruppo 900, 3 vendite\r\n"
                   "Com-File\\Totalcom.090: bilancia 1 azzerata\r\n"
                   "Com-File\\Totalcom.090: bilancia 2 non risponde\r\n",
                   true, {1}, {2}},
        AnswerCase{"LetterCaseAndLineFeedsAlone",
                   "com-file\\TOTALCOM.090: bilancia 12 azzerata\ncom-file\\totalcom.090: bilancia 3 azzerata\n",
                   true, {3, 12}, {}},
        AnswerCase{"AnotherJobsScalesAreNotThis",
                   "Com-File\\Totalcom.T87: bilancia 20 azzerata\r\nCom-File\\Totalcom.0900: bilancia 1 azzerata\r\n",
                   false, {}, {}},
        AnswerCase{"ARefusalNamingTheJobAndNoScale",
                   "Com-File\\Totalcom.090, riga 2: 4 campi invece di 5\r\nCom-File\\Totalcom.090: record 90\r\n",
                   true, {}, {}},
        AnswerCase{"NotAScale", "Com-File\\Totalcom.090: bilancia +1 azzerata\r\nCom-File\\Totalcom.090: bilancia x azzerata\r\n",
                   true, {}, {}},
        AnswerCase{"SilentWinsOverCleared",
                   "Com-File\\Totalcom.090: bilancia 2 azzerata\r\nCom-File\\Totalcom.090: bilancia 2 non risponde\r\n",
                   true, {}, {2}},
        AnswerCase{"NothingAtAll", "", false, {}, {}}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(ClearingAnswerLines, AreWhatReadReads)
{
    const QString job = QStringLiteral("Com-File\\CommT422.106");
    EXPECT_EQ(rq740ol::ClearingAnswer::ClearedLine(job, 20), QStringLiteral("Com-File\\CommT422.106: bilancia 20 azzerata"));
    EXPECT_EQ(rq740ol::ClearingAnswer::SilentLine(job, 21), QStringLiteral("Com-File\\CommT422.106: bilancia 21 non risponde"));
}

} // namespace
