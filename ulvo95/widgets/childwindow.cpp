/*
 * Holds one main window pointer for the program; QPointer makes it null once that widget is
 * destroyed.
 */
#include "ulvo95/widgets/childwindow.h"

#include <QPointer>
#include <QWidget>

namespace ulvo {

namespace {
QPointer<QWidget> g_mainWindow;
}

QWidget *MainWindowHost::mainWindow()
{
    return g_mainWindow.data();
}

void MainWindowHost::setMainWindow(QWidget *window)
{
    g_mainWindow = window;
}

} // namespace ulvo
