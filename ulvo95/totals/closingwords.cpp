#include "ulvo95/totals/closingwords.h"

#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"

namespace ulvo::totals::words {

namespace {

using namespace ulvo::strings::totals;

// "la macchina n. 2", "le macchine n. 1, 3".
QString named(const QStringList &scales)
{
    return scalesText(scales, kStrTheScale, kStrTheScales).arg(scaleList(scales));
}

} // namespace

QString scaleList(const QStringList &scales)
{
    return QStringLiteral("n. ") + scales.join(QStringLiteral(", "));
}

QString scalesText(const QStringList &scales, int one, int several)
{
    return LoadResString(scales.size() == 1 ? one : several);
}

QString partlyCleared(const QString &title, const QString &stamp, const QStringList &cleared,
                      const QStringList &notCleared, const QString &fromScambo)
{
    return scalesText(notCleared, kStrPartlyClearedOne, kStrPartlyCleared)
        .arg(title, stamp, named(cleared), named(notCleared), fromScambo);
}

QString partlyClearedQuestion(const QString &title, const QString &stamp, const QStringList &cleared,
                              const QStringList &notCleared)
{
    return scalesText(notCleared, kStrPartlyClearedQuestionOne, kStrPartlyClearedQuestion)
        .arg(title, stamp, named(cleared), named(notCleared));
}

QString situationSplit(const QString &stamp, const QStringList &cleared, const QStringList &notCleared)
{
    return LoadResString(kStrSituationSplit).arg(stamp, named(cleared), named(notCleared));
}

QString situationPartly(const QString &stamp, const QStringList &unknown)
{
    return scalesText(unknown, kStrSituationPartlyOne, kStrSituationPartly).arg(stamp, scaleList(unknown));
}

QString remainderQuestion(const QString &title, const QString &closings, const QStringList &cleared,
                          const QStringList &notCleared)
{
    return scalesText(notCleared, kStrRemainderQuestionOne, kStrRemainderQuestion)
        .arg(title, closings, named(cleared), named(notCleared));
}

QString leftUnknown(const QStringList &unknown)
{
    return scalesText(unknown, kStrLeftUnknownOne, kStrLeftUnknown).arg(scaleList(unknown));
}

QString apartMachinesUnknown(const QStringList &unknown)
{
    return scalesText(unknown, kStrApartMachinesUnknownOne, kStrApartMachinesUnknown).arg(scaleList(unknown));
}

QString outcomeKnown(const QString &stamp, qint64 storedCount, const QString &storedValue, const QStringList &unknown,
                     qint64 readCount, const QString &readValue)
{
    return scalesText(unknown, kStrOutcomeKnownOne, kStrOutcomeKnown)
        .arg(stamp)
        .arg(storedCount)
        .arg(storedValue, scaleList(unknown))
        .arg(readCount)
        .arg(readValue);
}

} // namespace ulvo::totals::words
