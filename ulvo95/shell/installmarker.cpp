#include "ulvo95/shell/installmarker.h"

#include "platform/filenames.h"

#include <QFile>
#include <QSaveFile>

namespace ulvo {

namespace {
QString markerPath(const QString &installDir)
{
    return platform::FileNames::resolve(installDir, QString::fromLatin1(kInstallMarkerName));
}
} // namespace

InstallState readInstallMarker(const QString &installDir)
{
    QFile file(markerPath(installDir));
    if (!file.exists())
        return InstallState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return InstallState::NotInstalled;
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const int comma = line.indexOf(',');
    const QByteArray first = (comma >= 0 ? line.left(comma) : line).trimmed();
    return first == "INSTALLED" ? InstallState::Installed : InstallState::NotInstalled;
}

bool UlvoMain::WriteInstallMarker(const QString &installDir, bool notInstalled)
{
    QSaveFile file(markerPath(installDir));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(notInstalled ? "NOT_INSTALLED\r\n" : "INSTALLED\r\n");
    return file.commit();
}

} // namespace ulvo
