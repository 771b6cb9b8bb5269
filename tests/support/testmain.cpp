// Common main of every test program: headless Qt, Italian locale, settings in
// a temporary folder that disappears with the run.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef ULVO_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
#ifdef ULVO_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
