#include "platform/filenames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform::FileNames {

namespace {

// The steps of a relative name written with "\" or "/".
QStringList steps(const QString &name)
{
    return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString append(const QString &path, const QString &step)
{
    if (path.isEmpty())
        return step;
    if (path.endsWith(QLatin1Char('/')))
        return path + step;
    return path + QLatin1Char('/') + step;
}

// The entry of folder whose name equals step but for letter case; step itself
// when there is none. An exact match wins; among several case variants the
// first in name order, so the choice does not depend on the file system.
QString matchStep(const QString &folder, const QString &step)
{
    const QString exact = append(folder, step);
    if (QFileInfo::exists(exact))
        return step;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(step, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return step;
}

} // namespace

QString resolve(const QString &folder, const QString &name)
{
    QString path = folder;
    for (const QString &step : steps(name))
        path = append(path, matchStep(path, step));
    return path;
}

QString join(const QString &folder, const QString &name)
{
    QString path = folder;
    for (const QString &step : steps(name))
        path = append(path, step);
    return path;
}

QString driverJoin(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('\\') + name;
}

} // namespace platform::FileNames
