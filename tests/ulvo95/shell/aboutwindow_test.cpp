// The about window.
#include "messagescript.h"

#include "ulvo95/shell/frmabout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::shell;

namespace {

TEST(AboutWindowTest, ShowsTitleAndRelease)
{
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Informazioni su"));
    // Compared with the running program's own name, so the test holds whatever the test runner is
    // called.
    EXPECT_EQ(about.lblTitle->text(), QCoreApplication::applicationName());
    EXPECT_TRUE(about.lblVersion->text().startsWith(QStringLiteral("Rel. ")));
    EXPECT_EQ(about.cmdSysInfo->text(), QStringLiteral("&System Info..."));
}

TEST(AboutWindowTest, SystemInfoSaysTheToolIsMissingAndTheWindowStays)
{
    frmAbout about;
    about.show();
    // Has to exist before the click, as it answers the message box and keeps its text.
    ulvotest::MessageScript messages;
    about.cmdSysInfo->click();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("System Information Is Unavailable At This Time")});
    EXPECT_TRUE(about.isVisible());
}

class AboutKeyTest : public ::testing::TestWithParam<Qt::Key>
{
};

TEST_P(AboutKeyTest, KeyClosesTheWindow)
{
    frmAbout about;
    // Without this the window would be hidden from the start, and the check below would pass
    // whatever the key does.
    about.show();
    QTest::keyClick(&about, GetParam());
    EXPECT_FALSE(about.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutKeyTest, ::testing::Values(Qt::Key_Return, Qt::Key_Escape),
                         [](const ::testing::TestParamInfo<Qt::Key> &p) {
                             // Any key other than Return is named "escape", so a third key needs a
                             // name of its own: GoogleTest wants them unique.
                             return std::string(p.param == Qt::Key_Return ? "enter" : "escape");
                         });

} // namespace
