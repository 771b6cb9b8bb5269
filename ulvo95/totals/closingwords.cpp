#include "ulvo95/totals/closingwords.h"

#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"

namespace ulvo::totals::words {

using namespace ulvo::strings::totals;

QString named(const QStringList &scales)
{
    return scalesText(scales, kStrTheScale, kStrTheScales).arg(scaleList(scales));
}

QString scaleList(const QStringList &scales)
{
    return QStringLiteral("n. ") + scales.join(QStringLiteral(", "));
}

QString scalesText(const QStringList &scales, int one, int several)
{
    return LoadResString(scales.size() == 1 ? one : several);
}

QString partlyCleared(const QString &title, const QString &stamp, const QStringList &cleared,
                      const QStringList &notCleared, const QString &fromScambo, const QString &fromUlvo95)
{
    return scalesText(notCleared, kStrPartlyClearedOne, kStrPartlyCleared)
        .arg(title, stamp, named(cleared), named(notCleared), fromScambo, fromUlvo95);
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

QString leftUnknown(const QStringList &unknown, const QString &fromUlvo95)
{
    return scalesText(unknown, kStrLeftUnknownOne, kStrLeftUnknown).arg(scaleList(unknown), fromUlvo95);
}

QString apartMachinesUnknown(const QStringList &unknown)
{
    return scalesText(unknown, kStrApartMachinesUnknownOne, kStrApartMachinesUnknown).arg(scaleList(unknown));
}

QString outcomeKnown(const QString &stamp, const QStringList &unknown, const Figures &figures, bool comparable,
                     FiguresSay say)
{
    const QString scales = scaleList(unknown);
    QString text = scalesText(unknown, kStrOutcomeKnownOne, kStrOutcomeKnown).arg(stamp, scales) + QLatin1Char(' ');
    if (!comparable) {
        return text
            + scalesText(unknown, kStrFiguresTogetherOne, kStrFiguresTogether)
                  .arg(QString::number(figures.storedCount), figures.storedValue, scales);
    }
    text += scalesText(unknown, kStrFiguresOnOne, kStrFiguresOn)
                .arg(scales, QString::number(figures.storedCount), figures.storedValue,
                     QString::number(figures.readCount), figures.readValue);
    if (say == FiguresSay::Same)
        text += scalesText(unknown, kStrFiguresSameOne, kStrFiguresSame).arg(scales);
    else if (say == FiguresSay::AtLeast)
        text += scalesText(unknown, kStrFiguresAtLeastOne, kStrFiguresAtLeast).arg(scales);
    return text;
}

QString clearedAnswer(FiguresSay say)
{
    return LoadResString(say == FiguresSay::Same      ? kStrAnswerClearedRefused
                         : say == FiguresSay::AtLeast ? kStrAnswerClearedAtLeast
                                                      : kStrAnswerCleared);
}

QString scaleFigures(const QString &scale, const Figures &figures, FiguresSay say)
{
    const QStringList one{scale};
    QString text = QLatin1Char(' ')
        + LoadResString(kStrFiguresOnOne)
              .arg(scaleList(one), QString::number(figures.storedCount), figures.storedValue,
                   QString::number(figures.readCount), figures.readValue);
    if (say == FiguresSay::Same)
        text += LoadResString(kStrFiguresSameOne).arg(scaleList(one));
    else if (say == FiguresSay::AtLeast)
        text += LoadResString(kStrFiguresAtLeastOne).arg(scaleList(one));
    return text;
}

QString scaleClearedAnswer(FiguresSay say)
{
    return LoadResString(say == FiguresSay::Same ? kStrScaleAnswerRefused : kStrScaleAnswerCleared);
}

} // namespace ulvo::totals::words
