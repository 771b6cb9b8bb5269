/*
 * Pushes and pops Qt's stack of override cursors from constructor and destructor, so nested shapes
 * unwind in reverse order.
 */
#include "ulvo95/widgets/pointershape.h"

#include <QDialog>
#include <QGuiApplication>

namespace ulvo {

PointerShape::PointerShape(Qt::CursorShape shape)
{
    QGuiApplication::setOverrideCursor(shape);
}

PointerShape::~PointerShape()
{
    QGuiApplication::restoreOverrideCursor();
}

int AskUser(QDialog &dialog)
{
    const PointerShape asking(Qt::ArrowCursor);
    return dialog.exec();
}

} // namespace ulvo
