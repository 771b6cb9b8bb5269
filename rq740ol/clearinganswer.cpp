/*
 * Builds the status lines of a clearing job and reads them back, with the same text constants for
 * both so that the two sides agree. Read() picks the job's lines out of the log and sorts their
 * scales into two sets, where repeated lines count once.
 */
#include "rq740ol/clearinganswer.h"

#include <QStringList>

namespace rq740ol::ClearingAnswer {

namespace {

const QString kScale = QStringLiteral("bilancia ");
const QString kCleared = QStringLiteral(" azzerata");
const QString kSilent = QStringLiteral(" non risponde");

QString Prefix(const QString &jobPath)
{
    return jobPath + QStringLiteral(": ");
}

// The scale of "bilancia <n><ending>", or -1.
int ScaleOf(QStringView rest, const QString &ending)
{
    if (!rest.startsWith(kScale) || !rest.endsWith(ending))
        return -1;
    const QStringView number = rest.sliced(kScale.size(), rest.size() - kScale.size() - ending.size());
    bool ok = false;
    const int scale = number.toInt(&ok);
    // toInt() would accept a plus sign, which the written lines do not have. Negative numbers are
    // refused too, as -1 means "no match".
    return ok && scale >= 0 && !number.startsWith(u'+') ? scale : -1;
}

} // namespace

QString ClearedLine(const QString &jobPath, int scale)
{
    return Prefix(jobPath) + kScale + QString::number(scale) + kCleared;
}

QString SilentLine(const QString &jobPath, int scale)
{
    return Prefix(jobPath) + kScale + QString::number(scale) + kSilent;
}

Scales Read(const QString &messageLog, const QString &jobPath)
{
    Scales scales;
    // The colon belongs to the prefix, so a longer path that merely begins with this one does not
    // match.
    const QString prefix = jobPath + QLatin1Char(':');
    for (QStringView line : QStringView(messageLog).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Set even when the line names no scale, so the caller can tell a job that was mentioned
        // from one that was not.
        scales.namesJob = true;
        const QStringView rest = line.sliced(prefix.size()).trimmed();
        if (const int cleared = ScaleOf(rest, kCleared); cleared >= 0)
            scales.cleared.insert(cleared);
        else if (const int silent = ScaleOf(rest, kSilent); silent >= 0)
            scales.silent.insert(silent);
    }
    // A scale named both ways did not answer for sure: never counted cleared.
    for (const int scale : scales.silent)
        scales.cleared.erase(scale);
    return scales;
}

} // namespace rq740ol::ClearingAnswer
