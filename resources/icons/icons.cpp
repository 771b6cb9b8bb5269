#include "resources/icons/icons.h"

#include <QtGlobal>

// Outside any namespace, as the resource initialiser requires. Called
// explicitly because the linker drops the unreferenced initialiser of a static
// library.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace ulvo {

namespace {

QPixmap loadPicture(const QString &path)
{
    static const bool initialised = (initIconResources(), true);
    Q_UNUSED(initialised);
    QPixmap picture(path);
    if (picture.isNull())
        qWarning("Icons: no picture %s", qPrintable(path));
    return picture;
}

} // namespace

QIcon AppIcon()
{
    return QIcon(loadPicture(QStringLiteral(":/icons/app.png")));
}

QPixmap LoadResPicture(int number)
{
    if (number < kFirstResIcon || number > kLastResIcon) {
        qWarning("Icons: no picture %d", number);
        return {};
    }
    return loadPicture(QStringLiteral(":/icons/%1.png").arg(number));
}

QIcon ResIcon(int number)
{
    const QPixmap picture = LoadResPicture(number);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

} // namespace ulvo
