// The batch day closing whose clearing reaches not every scale, run after
// run, and the way out of it.
#include "tests/scambo/batchdayclosefixture.h"
#include "tests/scambo/queryregistration.h"
#include "tests/ulvo95/shell/testinstallation.h"
#include "tests/ulvo95/totals/closingfixture.h"

#include "resources/strings/stringtable.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/installationlock.h"
#include "scambo/maintenance/clearchangequeries.h"
#include "scambo/maintenance/compaction.h"
#include "scambo/maintenance/currencyswitch.h"
#include "scambo/maintenance/maintenancejobs.h"
#include "scambo/maintenance/tableclear.h"
#include "ulvo95/core/sharedstate.h"
#include "dbaccess/sqlitestatement.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/totals/rq740kl_rx.h"
#include "ulvo95/totals/totalsstore.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <sqlite3.h>
#include <sys/stat.h>



using namespace scambotest;

namespace {

// Every clearing of the run reaches neither KL scale 2 nor VELDRA scale 31,
// however often asked. Nobody is there to say whether the VELDRA scales
// sold since: what KL's machine totals prove is kept apart, VELDRA's is
// left unknown, and the run ends saying what to do (32). After a day of
// sales and returns, the next run clears KL exactly; VELDRA's reading
// cannot be parted by scale, so nothing of it is stored or cleared and the
// scale is named (32 again); with /Z SI the run clears the VELDRA scales,
// storing apart what cannot be parted.
TEST_F(BatchDayCloseTest, APartialClearingKeepsOnlyWhatTheMachinesProve)
{
    AddSecondVeldraScale();
    BookSales(5);
    const qint64 firstDay = LastSale();
    StepNotifier steps;
    steps.onMessage = [this](const QString &text) {
        if (text == QLatin1String("AZZERA TOTALI"))
            folder.write(QStringLiteral("simulator.fault"), "absent 2 31");
    };
    EXPECT_EQ(Close(steps), ExitCode::DayCloseLeftSplit);
    EXPECT_GT(Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Residuo WHERE IdScale = 2")), 0);
    EXPECT_EQ(Sum(QStringLiteral("SELECT COUNT(*) FROM Total_Residuo WHERE IdScale = 31")), 0) << "kept on nobody's word";
    ASSERT_EQ(PendingFamilies(db()), (std::vector{rq740ol::ScaleFamily::KL, rq740ol::ScaleFamily::VELDRA}));

    BookSales(3);
    BookReturns(1);
    const double veldra = OpenValue("VELDRA");
    const auto veldraStored = [] {
        return Sum(QStringLiteral("SELECT SUM(SalesValue) FROM Total_Grand g JOIN Total_Chiusura j "
                                  "ON j.IdData = g.IdData WHERE j.CodGroupScale = 2"));
    };
    const double stored = veldraStored();
    EXPECT_EQ(Close(), ExitCode::DayCloseLeftSplit);
    EXPECT_EQ(OpenValue("KL"), 0.0);
    EXPECT_EQ(Unbalanced(test::kKl), QStringList());
    EXPECT_EQ(OpenValue("VELDRA"), veldra) << "nothing cleared";
    EXPECT_EQ(veldraStored(), stored) << "nothing stored";
    EXPECT_EQ(PendingFamilies(db()), std::vector{rq740ol::ScaleFamily::VELDRA});
    QString told;
    for (const auto &seen : notifier.seen)
        told += seen.text + QLatin1Char('\n');
    EXPECT_TRUE(told.contains(QStringLiteral("non la macchina n. 31,"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Le macchine segnano ora: "))) << "what they hold, written out";
    // Nobody is there to answer the window's question: it is not written,
    // and the last line says what clears the scales, not a plain repeat.
    EXPECT_FALSE(told.contains(QStringLiteral("Azzerare comunque le macchine?"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Sì: le macchine vengono azzerate"))) << told.toStdString();
    EXPECT_TRUE(lastLine.contains(QStringLiteral("ripetere la chiusura così com'è non azzera nulla. /A "
                                                 "CHIUSURA_GIORNATA /Z SI legge le macchine e le azzera")))
        << lastLine.toStdString();

    EXPECT_EQ(Close(notifier, true), ExitCode::Success);
    EXPECT_EQ(Open(), 0.0);
    EXPECT_TRUE(PendingFamilies(db()).empty());
    const std::map<QString, double> overlap = Overlap(test::kVeldra, firstDay, {31}, {QStringLiteral("carcassa ")});
    EXPECT_EQ(Unbalanced(test::kVeldra, &overlap), QStringList());
    EXPECT_EQ(Unbalanced(test::kKl), QStringList());
}

} // namespace
