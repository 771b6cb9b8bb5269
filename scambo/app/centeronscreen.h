#pragma once
// Placement of Scambo's windows, which have no main window to sit in: sized
// in twips (a starting size, never below what the layout needs), centred
// across the screen and at factor × the centred position down.
#include "platform/units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ulvo::scambo {

// The size the window was given.
inline QSize CenterOnScreen(QWidget *window, int widthTwips, int heightTwips, double factor)
{
    const QSize size =
        QSize(platform::twipsToPixels(widthTwips), platform::twipsToPixels(heightTwips)).expandedTo(window->minimumSizeHint());
    window->resize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.left() + std::max(0, (area.width() - window->width()) / 2),
                     area.top() + std::max(0, int((area.height() - window->height()) / 2 * factor)));
    }
    return size;
}

} // namespace ulvo::scambo
