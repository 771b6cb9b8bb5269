#include "ulvo95/totals/closingwords.h"

#include "platform/locale.h"
#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"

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

QString money(double units)
{
    const int factor = shared().gPriceFactor;
    const QString amount = factor <= 1
        ? platform::AppLocale::toString(units, 0)
        : platform::AppLocale::toString(units / factor, int(QString::number(factor).size()) - 1);
    return LoadResString(shared().gValutaRif == CurrencyCode::Euro ? kStrAmountEuro : kStrAmountLire).arg(amount);
}

Figures figures(const OwedFigures &figures)
{
    return {figures.storedCount, money(figures.storedValue), figures.readCount, money(figures.readValue)};
}

QString outcomeQuestion(const QString &title, const QString &known, FiguresSay say)
{
    return LoadResString(kStrOutcomeQuestion).arg(title, known, clearedAnswer(say));
}

QString outcomeRefused(const QString &title, const QString &known, const QString &fromUlvo95)
{
    return LoadResString(kStrOutcomeUnknown).arg(title, known, fromUlvo95);
}

QString clearedContradicted(const QString &title, const QString &known)
{
    return LoadResString(kStrAnswerRefused).arg(title, known);
}

QString scaleQuestion(const QString &title, const QString &stamp, const QString &scale, const QString &figures,
                      FiguresSay say)
{
    return LoadResString(kStrScaleQuestion).arg(title, stamp, scale, figures, scaleClearedAnswer(say));
}

QString scaleContradicted(const QString &title, const QString &scale, const QString &figures)
{
    return LoadResString(kStrScaleAnswerContradicted).arg(title, scale, figures.trimmed());
}

QString apartRefused(const QString &title, const QString &situation, const QString &fromScambo,
                     const QString &fromUlvo95)
{
    return LoadResString(kStrApartRefused).arg(title, situation, fromScambo, fromUlvo95);
}

QString apartQuestion(const QString &title, const QString &situation, const QString &figuresRead,
                      const QString &stamp, const QString &machines)
{
    return LoadResString(kStrApartQuestion).arg(title, situation, figuresRead, stamp, machines);
}

QString apartMachines(bool readsMachines, const QStringList &unknown)
{
    if (!readsMachines)
        return QString();
    return unknown.isEmpty() ? LoadResString(kStrApartMachinesExact) : apartMachinesUnknown(unknown);
}

QString figuresRead(const OwedFigures &figures, const std::vector<MachineFigures> &machines)
{
    QStringList text{LoadResString(kStrReadFigures).arg(figures.readCount).arg(money(figures.readValue))};
    for (const MachineFigures &m : machines)
        text.append(LoadResString(kStrMachineFigures)
                        .arg(m.scale)
                        .arg(qint64(m.figures[kTransactionCount]))
                        .arg(money(m.figures[0])));
    return text.join(QStringLiteral("; "));
}

QString remainderKept(const QStringList &holding, const QString &closings)
{
    return scalesText(holding, kStrRemainderKeptOne, kStrRemainderKept).arg(scaleList(holding), closings);
}

QString closingList(const QStringList &stamps)
{
    return LoadResString(stamps.size() == 1 ? kStrOfClosing : kStrOfClosings).arg(stamps.join(QStringLiteral(", ")));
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
