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
    text += verdict(unknown, say);
    return text;
}

QString verdict(const QStringList &scales, FiguresSay say)
{
    const QString list = scaleList(scales);
    switch (say) {
    case FiguresSay::Same: return scalesText(scales, kStrFiguresSameOne, kStrFiguresSame).arg(list);
    case FiguresSay::AtLeast: return scalesText(scales, kStrFiguresAtLeastOne, kStrFiguresAtLeast).arg(list);
    case FiguresSay::Fewer: return scalesText(scales, kStrFiguresFewerOne, kStrFiguresFewer).arg(list);
    case FiguresSay::Nothing: break;
    }
    return QString();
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
    if (say == FiguresSay::Fewer)
        return LoadResString(kStrOutcomeQuestionFewer).arg(title, known);
    return LoadResString(kStrOutcomeQuestion).arg(title, known, clearedAnswer(say));
}

QString stillContradicted(const QString &title, const QString &known)
{
    return LoadResString(kStrStillContradicted).arg(title, known);
}

QString decided(const QString &title, const QStringList &proofs)
{
    return LoadResString(kStrDecidedByFigures).arg(title, proofs.join(QStringLiteral("; ")));
}

QString proved(const QString &scale, const QString &closings, const MachineProof &proof)
{
    const QString named = scaleList({scale});
    if (proof.cleared)
        return LoadResString(kStrProvedCleared)
            .arg(named, QString::number(proof.readCount), QString::number(proof.storedCount), closings);
    return LoadResString(kStrProvedHeld)
        .arg(named, closings, QString::number(proof.storedCount), money(proof.storedValue));
}

QString groupProved(const QStringList &scales, const QString &closings, const Figures &figures, bool cleared)
{
    if (cleared)
        return LoadResString(kStrGroupClearedOne).arg(scaleList(scales), closings);
    return scalesText(scales, kStrGroupHeldOne, kStrGroupHeld)
        .arg(scaleList(scales), closings, QString::number(figures.storedCount), figures.storedValue);
}

QString answerStored(const QString &title, const QString &owedStamp, const QString &stamp, const QStringList &scales,
                     bool cleared)
{
    const QString list = scaleList(scales);
    if (cleared)
        return LoadResString(kStrWholeStored)
            .arg(title, owedStamp, stamp, scalesText(scales, kStrWereClearedOne, kStrWereCleared).arg(list));
    return LoadResString(kStrHeldStored)
        .arg(title, owedStamp, stamp, scalesText(scales, kStrStillHeldOne, kStrStillHeld).arg(list));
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
    return QLatin1Char(' ')
        + LoadResString(kStrFiguresOnOne)
              .arg(scaleList(one), QString::number(figures.storedCount), figures.storedValue,
                   QString::number(figures.readCount), figures.readValue)
        + verdict(one, say);
}

QString scaleClearedAnswer(FiguresSay say)
{
    return LoadResString(say == FiguresSay::Same ? kStrScaleAnswerRefused : kStrScaleAnswerCleared);
}

} // namespace ulvo::totals::words
