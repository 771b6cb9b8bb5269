// The wait window's bar over the databases carried forward: it ends on the
// work's last figures, is painted no more often than every
// UpgradeBar::kPaintEvery milliseconds however many figures come between
// (each figure painted cost a start more than the work), and its Annulla
// stops the work.
#include "ulvo95/shell/upgradebar.h"
#include "ulvo95/widgets/formwait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>

namespace ulvo::shell {
namespace {

TEST(UpgradeBarTest, EndsOnTheLastFiguresAndPaintsNoMoreThanItsPace)
{
    FormWait wait;
    wait.StartForm();
    UpgradeBar bar(wait);
    const CarryWatch watch = bar.watch({});
    QProgressBar *shown = FormWait::current()->prgAvanzamento;
    int painted = 0;
    QObject::connect(shown, &QProgressBar::valueChanged, [&] { ++painted; });

    // Ten thousand figures, and the work asked between each as it runs.
    constexpr int kWhole = 10000;
    QElapsedTimer took;
    took.start();
    for (int done = 0; done < kWhole; ++done) {
        watch.progress(done, kWhole);
        EXPECT_TRUE(watch.goOn());
    }
    const qint64 elapsed = took.elapsed();
    watch.progress(kWhole, kWhole);

    EXPECT_EQ(shown->value(), kWhole);
    EXPECT_EQ(shown->maximum(), kWhole);
    // One at the start, one a pace since, and the end.
    EXPECT_LE(painted, 2 + elapsed / UpgradeBar::kPaintEvery) << "in " << elapsed << " ms";
    wait.StopForm();
}

TEST(UpgradeBarTest, AnnullaStopsTheWork)
{
    FormWait wait;
    wait.StartForm();
    UpgradeBar bar(wait);
    const CarryWatch watch = bar.watch({});
    EXPECT_TRUE(watch.goOn());
    wait.Stoppable(true);
    FormWait::current()->cmdAnnulla->click();
    EXPECT_FALSE(watch.goOn());
    wait.StopForm();
}

} // namespace
} // namespace ulvo::shell
