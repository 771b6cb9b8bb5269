#pragma once
// The closing tests that judge a person's word and the closing's own
// presumption against later figures: the person at the window right after a
// clearing, the day closed by the window or by batch runs, and every sale
// checked once against the simulator's booked sales.
#include "closingfixture.h"

#include <optional>
#include <vector>

#include "ulvo95/totals/clearingruns.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace ulvo::test {

using namespace ulvo::totals;

class RejudgedFixture : public EuroClosingFixture
{
protected:
    // How the pair that a swap of scale's resold sales takes must lie apart.
    static constexpr int kByHour = 1;
    static constexpr int kByHourOrOperator = 3;

    // Sales booked on scale, one at a time, until the pair that BookAgain's
    // swap of its last five takes (the first of different products and
    // values that lies furthest apart: operator 2, hour 1) lies apart as
    // apart asks, so that the totals read together show the values moved.
    // Drawn at random, five sales do not always hold one.
    void SwapShown(int scale, int apart) const
    {
        const auto field = [](const QString &line, const char *name) {
            const QString key = QStringLiteral(" %1=").arg(QLatin1String(name));
            const qsizetype at = line.indexOf(key);
            return at < 0 ? QString() : line.mid(at + key.size()).section(QLatin1Char(' '), 0, 0);
        };
        for (int more = 0;; ++more) {
            std::vector<QString> lines;
            for (const QString &line : folder.dump()) {
                if (line.startsWith(QLatin1String("vendita ")) && field(line, "bilancia") == QString::number(scale))
                    lines.push_back(line);
            }
            const std::size_t from = lines.size() > 5 ? lines.size() - 5 : 0;
            std::optional<int> taken;
            for (std::size_t i = from; i < lines.size(); ++i) {
                for (std::size_t j = i + 1; j < lines.size(); ++j) {
                    if (field(lines[i], "plu") == field(lines[j], "plu")
                        || field(lines[i], "valore") == field(lines[j], "valore"))
                        continue;
                    const int score = (field(lines[i], "operatore") != field(lines[j], "operatore") ? 2 : 0)
                        + (field(lines[i], "ora") != field(lines[j], "ora") ? 1 : 0);
                    taken = std::max(taken.value_or(0), score);
                }
            }
            if (taken && (*taken & apart) != 0)
                return;
            ASSERT_LT(more, 50) << "no pair of sales for the swap";
            BookSales(1, scale);
        }
    }

    // The person at the window right after a clearing whose answer named no
    // scale: "Sì" for the scales of yes, whatever they hold; of the others
    // as their subtotals show it.
    AskCleared FirstAnswers(const std::set<int> &yes, qint64 heldUpTo, QStringList *questions = nullptr) const
    {
        return [yes, questions, truthful = Truthful(heldUpTo)](rq740ol::ScaleFamily family, const QString &question) {
            if (questions)
                questions->append(question);
            const QRegularExpressionMatch scale =
                QRegularExpression(QStringLiteral("raggiunto la macchina n\\. (\\d+)")).match(question);
            if (scale.hasMatch() && yes.contains(scale.captured(1).toInt()))
                return ClearedAnswer::StillOnScales;
            return truthful(family, question);
        };
    }

    // A day closing as the window runs it, the person answering as the
    // scales' subtotals show it and agreeing to the way out; each question
    // goes to asked.
    DayOutcome ByWindow(qint64 heldUpTo)
    {
        return CloseDayOfEveryFamily(
            db(), kYes,
            [this, truthful = Truthful(heldUpTo)](rq740ol::ScaleFamily family, const ClearedQuestion &question) {
                asked.push_back(question);
                return truthful(family, question);
            },
            [](const QString &) {}, true, kYes, ClosingBy::Window);
    }
    // A batch run: nobody to ask; with wayOut, "/Z SI".
    DayOutcome ByBatch(bool wayOut)
    {
        return CloseDayOfEveryFamily(
            db(), kYes, [](rq740ol::ScaleFamily, const QString &) { return ClearedAnswer::Unknown; },
            [](const QString &) {}, true, wayOut ? kYes : kNo, ClosingBy::Batch);
    }

    // Every family balanced; f's closings stored apart hold, beside the
    // sales since, what the scales held of the first day (up to firstDay),
    // but for the totals stored exactly (exact: the carcasses, and each
    // scale's machine totals where the scale's clearing was known).
    void ExpectOnce(const Family &f, qint64 firstDay, const std::set<int> &held, bool machinesApart = false) const
    {
        QStringList exact{QStringLiteral("carcassa ")};
        if (!machinesApart)
            exact.append(QStringLiteral("macchina "));
        const std::map<QString, double> overlap = Overlap(f, firstDay, held, exact);
        for (const Family *family : {&kKl, &kT422, &kVeldra}) {
            EXPECT_EQ(OpenValue(family->name), 0.0) << family->name;
            EXPECT_EQ(Unbalanced(*family, family == &f ? &overlap : nullptr), QStringList()) << family->name;
        }
        EXPECT_TRUE(PendingFamilies(db()).empty());
    }

    // A batch run refuses the family, clearing nothing; "/Z SI" then closes
    // it, every sale once (see ExpectOnce). The refusal.
    DayOutcome RefusedThenWayOut(const Family &f, qint64 firstDay, const std::set<int> &held, bool machinesApart)
    {
        const double open = OpenValue(f.name);
        const DayOutcome refused = ByBatch(false);
        EXPECT_NE(refused.result & f.failedBit, 0) << refused.message.toStdString();
        EXPECT_EQ(OpenValue(f.name), open) << "nothing cleared";
        const DayOutcome wayOut = ByBatch(true);
        EXPECT_EQ(wayOut.result, kClosed) << wayOut.message.toStdString();
        ExpectOnce(f, firstDay, held, machinesApart);
        return refused;
    }

    // The transmission log holds a row whose message has text (with asError,
    // one flagged as an error, or as news, as asked).
    static bool Logged(const QString &text, std::optional<bool> asError = std::nullopt)
    {
        const std::vector<LogRow> rows = Log();
        return std::any_of(rows.begin(), rows.end(), [&](const LogRow &row) {
            return row.message.contains(text) && (!asError || (row.error != 0) == *asError);
        });
    }

    // Sentences that join end with a full stop and the next starts with a
    // capital; an aside stands inside its sentence, before its full stop.
    static void ExpectSentences(const QString &text)
    {
        static const QRegularExpression lowerAfterStop(QStringLiteral("[.;:] ?\\. |\\. [a-zàèéìòù]|\\.\\s*\\("));
        const QRegularExpressionMatch found = lowerAfterStop.match(text);
        EXPECT_FALSE(found.hasMatch()) << "at \"" << text.mid(std::max<qsizetype>(found.capturedStart() - 40, 0), 80).toStdString()
                                       << "\" in\n" << text.toStdString();
    }

    // The stamp of the family's first or latest closing, as the texts show it.
    static QString ClosingStamp(rq740ol::ScaleFamily family, bool latest)
    {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT IdData FROM Total_Chiusura WHERE CodGroupScale = %1 "
                                                  "ORDER BY rowid %2 LIMIT 1")
                                       .arg(int(family))
                                       .arg(latest ? QStringLiteral("DESC") : QStringLiteral("ASC")));
        return q.next() ? QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                        : QString();
    }

    // What the journal of the clearing runs records of the scale for the
    // part, run by run in the order the closings stored them.
    static std::vector<RunOutcome> Recorded(int scale, const QString &part)
    {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT a.Esito FROM Total_Azzeramento a JOIN Total_Chiusura j "
                                                  "ON j.IdData = a.IdData WHERE a.IdScale = %1 AND a.Parte = '%2' "
                                                  "ORDER BY j.rowid, a.Corsa")
                                       .arg(scale)
                                       .arg(part));
        std::vector<RunOutcome> outcomes;
        while (q.next())
            outcomes.push_back(RunOutcome(q.value(0).toInt()));
        return outcomes;
    }

    std::vector<ClearedQuestion> asked;
};

} // namespace ulvo::test
