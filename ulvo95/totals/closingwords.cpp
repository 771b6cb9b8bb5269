/*
 * Builds the sentences that tell whether scales were cleared after a closing: what is known, what
 * the figures prove, and the questions and refusals that follow. Small helpers name scales,
 * closings, keys and amounts; larger functions such as outcomeKnown, judgedAlone and withdrawn
 * choose a resource string by count and verdict and fill its placeholders with what the helpers
 * return. Raw figures become text through money and figureValue, and verdict adds what the
 * comparison shows. Nothing here changes any state; money reads the price factor and the currency
 * from the shared state.
 */
#include "ulvo95/totals/closingwords.h"

#include "platform/locale.h"
#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"

#include <algorithm>
#include <cmath>

namespace ulvo::totals::words {

using namespace ulvo::strings::totals;

// A family with no name here is shown as the number of its enum value, so it can still be told
// apart in a message.
QString familyName(rq740ol::ScaleFamily family)
{
    switch (family) {
    case rq740ol::ScaleFamily::KL: return LoadResString(kStrFamilyKl);
    case rq740ol::ScaleFamily::T422: return LoadResString(kStrFamilyT422);
    case rq740ol::ScaleFamily::VELDRA: return LoadResString(kStrFamilyVeldra);
    default: return QString::number(int(family));
    }
}

// The word before the numbers is singular for one scale and plural otherwise. Use this where the
// sentence has no word for the scales itself, and scaleList where it needs the bare numbers.
QString named(const QStringList &scales)
{
    return scalesText(scales, kStrTheScale, kStrTheScales).arg(scaleList(scales));
}

// Scales 3 and 5 give "n. 3, 5". An empty list still gives the "n. " prefix, so callers that may
// have no scales test for that first.
QString scaleList(const QStringList &scales)
{
    return QStringLiteral("n. ") + scales.join(QStringLiteral(", "));
}

// Returns the string with its placeholders still open; the caller fills them, and both strings of
// a pair must therefore take the same arguments in the same order. Exactly one scale picks the
// singular, so an empty list gets the plural.
QString scalesText(const QStringList &scales, int one, int several)
{
    return LoadResString(scales.size() == 1 ? one : several);
}

QString partlyCleared(const QString &title, const QString &stamp, const QStringList &cleared,
                      const QStringList &notCleared, const QString &fromScambo, const QString &fromUlvo95)
{
    // The scales not cleared decide the number of the whole sentence; the cleared ones get their
    // own singular or plural from named. With 1 and 2 cleared and 3 not, the singular string is
    // used and the cleared scales still read as plural. All values go into one arg call, so a
    // percent sign inside a title is not taken for a placeholder.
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
    // Number and list both come from unknown, so the sentence agrees with the scales it names.
    return scalesText(unknown, kStrSituationPartlyOne, kStrSituationPartly).arg(stamp, scaleList(unknown));
}

QString situationUntoldApart(const QString &untold, const QString &first, const QStringList &scales)
{
    return LoadResString(kStrSituationUntoldApart).arg(untold, first, scaleList(scales));
}

QString remainderQuestion(const QString &title, const QString &closings, const QStringList &cleared,
                          const QStringList &notCleared)
{
    // closings is finished text, placed as it comes; as in partlyCleared, the number follows the
    // scales not cleared.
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

// Builds the text in steps: which closings and scales are in doubt, then the figures, then the
// verdict. figures must hold amounts already formatted, since they are inserted as they are.
// Without comparable only the stored figures are told, and say and keys play no part.
QString outcomeKnown(const QStringList &stamps, const QStringList &unknown, const Figures &figures, bool comparable,
                     FiguresSay say, const KeysCompared &keys, const QStringList &alongside)
{
    const QString scales = scaleList(unknown);
    // Closings and scales are counted apart, which gives four openings: one scale of two closings,
    // for example, takes kStrOutcomeKnownClosingsOne.
    const bool one = stamps.size() == 1;
    QString text = scalesText(unknown, one ? kStrOutcomeKnownOne : kStrOutcomeKnownClosingsOne,
                              one ? kStrOutcomeKnown : kStrOutcomeKnownClosings)
                       .arg(stamps.join(QStringLiteral(", ")), scales)
        + QLatin1Char(' ');
    // Returns before alongside is looked at, so figures that cannot be compared are never set
    // beside a reading.
    if (!comparable) {
        return text
            + scalesText(unknown, figures.products ? kStrProductFiguresTogetherOne : kStrFiguresTogetherOne,
                         figures.products ? kStrProductFiguresTogether : kStrFiguresTogether)
                  .arg(QString::number(figures.storedCount), figures.storedValue, scales);
    }
    // Figures the scales in doubt read with others are said as theirs all.
    if (!alongside.isEmpty()) {
        // The figures were read for the scales in doubt and others together, so both lists are
        // merged before they are named.
        QStringList all = alongside + unknown;
        // Sorted as numbers, since as text "10" would stand before "9". A name that is not a
        // number counts as 0 and comes first among positive ones.
        std::sort(all.begin(), all.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        // The number follows alongside, not all: the merged list has at least two scales as soon
        // as one is in doubt, so its size would not tell one companion from several.
        text += scalesText(alongside, kStrFiguresWithOne, kStrFiguresWith)
                    .arg(scaleList(all), QString::number(figures.storedCount), figures.storedValue,
                         QString::number(figures.readCount), figures.readValue, scaleList(alongside));
        text += LoadResString(kStrTogetherApart).arg(named(unknown));
        // This case has its own sentence and skips verdict, so the open and unread keys are not
        // told here.
        if (say == FiguresSay::AtLeast)
            return text + LoadResString(kStrFiguresAtLeastWithOne).arg(scales);
        return text + verdict(unknown, say, keys);
    }
    text += scalesText(unknown, figures.products ? kStrProductFiguresOnOne : kStrFiguresOnOne,
                       figures.products ? kStrProductFiguresOn : kStrFiguresOn)
                .arg(scales, QString::number(figures.storedCount), figures.storedValue,
                     QString::number(figures.readCount), figures.readValue);
    // verdict may return an empty string, for FiguresSay::Nothing; the text then ends with the
    // figures.
    text += verdict(unknown, say, keys);
    return text;
}

// Names the row of totals a figure belongs to, from its kind and the parts of its key. A kind that
// matches none of those listed is told as the grand total, so a new kind needs its own entry here.
QString keyName(const KeyFigures &key)
{
    const QString kind = key.kind;
    // value(i) gives an empty string past the end of the list, so a key with fewer parts than
    // expected is still named.
    const auto at = [&](qsizetype i) { return key.key.value(i); };
    if (kind == QLatin1String("Plu")) {
        // A third part that is missing or "0" means no customer, and the product is named alone.
        // The second part fills the first placeholder and the first part the second.
        return at(2).isEmpty() || at(2) == QLatin1String("0")
            ? LoadResString(kStrKeyProduct).arg(at(1), at(0))
            : LoadResString(kStrKeyProductCustomer).arg(at(1), at(0), at(2));
    }
    // The kinds of one key, each with its words.
    static const std::pair<const char *, int> kOneKey[] = {
        {"Reparto", kStrKeyDepartment}, {"GruppoMerc", kStrKeyGroup}, {"Operatore", kStrKeyOperator},
        {"Orario", kStrKeyHour},        {"Macchina", kStrKeyMachine}, {"Carcassa", kStrKeyCarcass},
        {"Hand", kStrKeyHand},
    };
    // Promotions have a key of two parts, so they stay out of the table, whose entries fill a
    // single placeholder.
    if (kind == QLatin1String("Plu_Promo"))
        return LoadResString(kStrKeyPromotion).arg(at(1), at(0));
    for (const auto &[named, text] : kOneKey) {
        if (kind == QLatin1String(named))
            return LoadResString(text).arg(at(0));
    }
    return LoadResString(kStrKeyGrand);
}

namespace {

// A figure of value (an amount, a tax, a discount), or of weight or pieces.
bool isValue(const QString &column)
{
    // Decided by the column's name alone, and case counts: a column named otherwise is not taken
    // for an amount, and figureValue then prints it as a plain whole number.
    return column.contains(QLatin1String("Value")) || column.endsWith(QLatin1String("VL"))
        || column.startsWith(QLatin1String("Tax")) || column.contains(QLatin1String("Discount"))
        || column == QLatin1String("Spare1") || column == QLatin1String("Spare2");
}
// Asked only after isValue has said no, so a name that fits both tests counts as a value.
bool isQuantity(const QString &column)
{
    return column.endsWith(QLatin1String("WI")) || column.contains(QLatin1String("Weight"))
        || column.contains(QLatin1String("Item")) || column.endsWith(QLatin1String("IT"))
        || column == QLatin1String("Spare3") || column == QLatin1String("Spare4");
}

} // namespace

QString figureName(const QString &column)
{
    return LoadResString(isValue(column) ? kStrFigureValue : isQuantity(column) ? kStrFigureQuantity : kStrFigureOther);
}

QString figureValue(const QString &column, double value)
{
    // Figures that are not amounts are rounded to the nearest whole, halves away from zero: 12.5
    // shows as 13.
    return isValue(column) ? money(value) : QString::number(qint64(std::llround(value)));
}

// Tells what the comparison shows for the scales named, with the key that shows it where there is
// one. The three keys it reads may each be absent, and each is tested before use.
QString verdict(const QStringList &scales, FiguresSay say, const KeysCompared &keys)
{
    const QString list = scaleList(scales);
    switch (say) {
    case FiguresSay::Same: return scalesText(scales, kStrFiguresSameOne, kStrFiguresSame).arg(list);
    case FiguresSay::AtLeast: {
        QString text = scalesText(scales, kStrFiguresAtLeastOne, kStrFiguresAtLeast).arg(list);
        // The open key and the unread key are independent: neither, one or both sentences may
        // follow the general one.
        if (keys.open) {
            const KeyFigures &o = *keys.open;
            text += scalesText(scales, kStrKeyOpenOne, kStrKeyOpen)
                        .arg(list, keyName(o), QString::number(o.readCount), figureName(o.figure),
                             figureValue(o.figure, o.read), figureValue(o.figure, o.stored));
        }
        if (keys.unread)
            text += LoadResString(kStrKeyNotRead).arg(keyName(*keys.unread), QString::number(keys.unread->storedCount));
        return text;
    }
    case FiguresSay::Cleared:
        // Fewer transactions are told before a differing figure, and only one key is quoted. With
        // neither key the general sentence for fewer figures is used, so a Cleared verdict is not
        // left without words.
        if (keys.fewer) {
            return scalesText(scales, kStrVerdictFewerOne, kStrVerdictFewer)
                .arg(list, keyName(*keys.fewer), QString::number(keys.fewer->readCount),
                     QString::number(keys.fewer->storedCount));
        }
        if (keys.differs) {
            const KeyFigures &d = *keys.differs;
            return scalesText(scales, kStrVerdictDiffersOne, kStrVerdictDiffers)
                .arg(list, keyName(d), QString::number(d.readCount), figureName(d.figure), figureValue(d.figure, d.read),
                     figureValue(d.figure, d.stored));
        }
        return scalesText(scales, kStrFiguresFewerOne, kStrFiguresFewer).arg(list);
    // Nothing to say gives the empty string returned below, which callers append without a test.
    case FiguresSay::Nothing: break;
    }
    return QString();
}

// Turns an amount in the smallest unit into text with its currency. With a factor of 100, 1234
// units become 12.34.
QString money(double units)
{
    const int factor = shared().gPriceFactor;
    // The decimals are the digits of the factor less one: 100 has three digits, so two decimals.
    // This holds for powers of ten. A factor of 1 or less prints whole units and is never divided
    // by, which covers zero too.
    const QString amount = factor <= 1
        ? platform::AppLocale::toString(units, 0)
        : platform::AppLocale::toString(units / factor, int(QString::number(factor).size()) - 1);
    return LoadResString(shared().gValutaRif == CurrencyCode::Euro ? kStrAmountEuro : kStrAmountLire).arg(amount);
}

Figures figures(const OwedFigures &figures)
{
    // Amounts turn into text here, so the result must not go through money again. The values are
    // listed in the order of the fields of Figures; reordering that struct would change what each
    // one means.
    return {figures.storedCount, money(figures.storedValue), figures.readCount, money(figures.readValue),
            figures.products};
}

// Chooses the question by the number of scales first, then by verdict. share matters for a single
// scale only.
QString outcomeQuestion(const QString &title, const QString &known, FiguresSay say, const QStringList &scales,
                        bool share, const QStringList &holdersBeside)
{
    // When other scales are named beside these, the answer no is worded with them and say does not
    // affect it. The inner sentence takes its number from holdersBeside, the outer one from
    // scales.
    const QString no = holdersBeside.isEmpty()
        ? clearedAnswer(say, scales)
        : scalesText(scales, kStrNoBesideOne, kStrNoBeside)
              .arg(scalesText(holdersBeside, kStrHoldersBesideOne, kStrHoldersBeside).arg(scaleList(holdersBeside)));
    if (scales.size() == 1)
        return LoadResString(share ? kStrOutcomeQuestionShare : kStrOutcomeQuestionOne)
            .arg(title, known, scaleList(scales), no);
    // This string takes only the title and what is known; the wording of the answer no built above
    // goes into the other questions.
    if (say == FiguresSay::Cleared)
        return LoadResString(kStrOutcomeQuestionFewer).arg(title, known);
    return LoadResString(kStrOutcomeQuestion).arg(title, known, no);
}

QString annulDrops(const QStringList &scales)
{
    return scalesText(scales, kStrAnnulDropsOne, kStrAnnulDrops).arg(scaleList(scales));
}

QString annulKeeps(const QStringList &scales)
{
    return scalesText(scales, kStrAnnulKeepsOne, kStrAnnulKeeps).arg(scaleList(scales));
}

QString stillContradicted(const QString &title, const QString &known)
{
    return LoadResString(kStrStillContradicted).arg(title, known);
}

QString decided(const QString &title, const QStringList &proofs)
{
    return LoadResString(kStrDecidedByFigures).arg(title, proofs.join(QStringLiteral("; ")));
}

// A clause rather than a whole message: overruled, judgedAlone and holdContradicted set it inside
// their own sentences, as they or their neighbours do with wereCleared.
QString stillHold(const QStringList &scales)
{
    return scalesText(scales, kStrStillHoldsOne, kStrStillHolds).arg(scaleList(scales));
}

QString wereCleared(const QStringList &scales)
{
    return scalesText(scales, kStrWasClearedOne, kStrWasCleared).arg(scaleList(scales));
}

namespace {

// "a, b e c".
QString joined(const QStringList &items)
{
    // Fewer than two items need no conjunction: one comes back as it is and none gives an empty
    // string, so back() below is never called on an empty list.
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + LoadResString(kStrAnd) + items.back();
}

// A clearing run as the texts name it: "l'azzeramento delle carcasse della
// chiusura del ...".
QString runOf(const QString &part, const QString &stamp)
{
    // Carcasses are compared whole, departments and machines by prefix, and whatever is left is
    // told as the run of the totals. "reparto 3" loses its eight leading characters and leaves
    // "3"; the trailing space belongs to the prefix.
    if (part == carcassPart())
        return LoadResString(kStrRunOfCarcasses).arg(stamp);
    for (const auto &[prefix, text] : {std::pair{QStringLiteral("reparto "), kStrRunOfDepartment},
                                       std::pair{QStringLiteral("macchina "), kStrRunOfMachine}}) {
        if (part.startsWith(prefix))
            return LoadResString(text).arg(stamp, part.mid(prefix.size()));
    }
    return LoadResString(kStrRunOfTotals).arg(stamp);
}

// What a key that proved a clearing says, after the scales named (named)
// and the closings: fewer transactions, or as many with another figure.
QString proofOf(const KeysCompared &keys, const QString &named, const QString &closings, int fewer, int differs)
{
    // One of the two keys must be set: without fewer, differs is read with no test. The two
    // strings also order their arguments differently: closings is the fifth value for fewer but
    // the fourth for differs, so the strings passed in cannot be swapped.
    if (keys.fewer) {
        return LoadResString(fewer).arg(named, keyName(*keys.fewer), QString::number(keys.fewer->readCount),
                                        QString::number(keys.fewer->storedCount), closings);
    }
    const KeyFigures &d = *keys.differs;
    return LoadResString(differs).arg(named, keyName(d), QString::number(d.readCount), closings, figureName(d.figure),
                                      figureValue(d.figure, d.read), figureValue(d.figure, d.stored));
}

} // namespace

// Tells which earlier word the figures went against; empty when there was none. ids turns a set of
// scale numbers into the names shown.
QString overruled(const Judgement &judgement, const std::function<QStringList(const std::set<int> &)> &ids)
{
    if (!judgement.overruled)
        return QString();
    // Each word as its own box gave it: one scale's, or several scales' at
    // once.
    QStringList quotes;
    // Scales already quoted. If 2 and 3 were answered in one box, scale 2 quotes the answer for
    // both and scale 3 is skipped, so one answer is not quoted twice.
    std::set<int> said;
    for (const auto &[scale, prior] : judgement.overruledEach) {
        if (said.contains(scale))
            continue;
        // A scale with no box recorded is taken as asked on its own.
        const auto box = judgement.overruledBox.find(scale);
        const std::set<int> asked = box == judgement.overruledBox.end() ? std::set<int>{scale} : box->second;
        const QStringList one = ids(asked);
        if (prior == RunOutcome::SaidNotCleared)
            quotes.append(LoadResString(kStrQuoted).arg(LoadResString(kStrAnswerYes).arg(stillHold(one))));
        else if (prior == RunOutcome::SaidCleared)
            quotes.append(LoadResString(kStrQuoted).arg(LoadResString(kStrAnswerNo).arg(wereCleared(one))));
        else
            continue;
        // Reached only when an answer was quoted: a scale whose earlier outcome was not a person's
        // word goes to continue and stays out of said.
        said.insert(asked.begin(), asked.end());
    }
    // Two or more answers are quoted together. A single one falls through to the switch, which
    // words it by the overall outcome instead of quoting it.
    if (quotes.size() > 1)
        return LoadResString(kStrOverruledEach).arg(joined(quotes));
    // With no answer quoted, the sentence is about all the scales judged.
    const QStringList scales = ids(said.empty() ? judgement.scales : said);
    switch (*judgement.overruled) {
    case RunOutcome::SaidNotCleared: return LoadResString(kStrOverruledHeld).arg(stillHold(scales));
    case RunOutcome::SaidCleared: return LoadResString(kStrOverruledCleared).arg(wereCleared(scales));
    case RunOutcome::PresumedNotCleared: return LoadResString(kStrOverruledPresumed);
    default: break;
    }
    return QString();
}

// The proof comes first and the overruled word after it; the second part is empty when nothing was
// overruled.
QString judged(const Judgement &judgement, const std::function<QStringList(const std::set<int> &)> &ids,
               const QStringList &stamps)
{
    return judgedAlone(judgement, ids, stamps) + overruled(judgement, ids);
}

// Explains why an earlier decision no longer stands, by the first reason that fits: some scales
// proved cleared beside the others, two counts that no longer match, or a key that contradicts it.
// Each ends with the sentence about the scales in judgement.scales, worded by whether they are
// asked about again.
QString withdrawn(const Judgement &judgement, const std::function<QStringList(const std::set<int> &)> &ids,
                  const QStringList &stamps, bool askedAgain)
{
    const QStringList asked = ids(judgement.scales);
    const QString which = askedAgain ? LoadResString(kStrWithdrawnWhich).arg(named(asked))
                                     : scalesText(asked, kStrWithdrawnUnaskedOne, kStrWithdrawnUnasked).arg(named(asked));
    if (!judgement.clearedBeside.empty()) {
        const QStringList cleared = ids(judgement.clearedBeside);
        QString text = scalesText(cleared, kStrSplitClearedOne, kStrSplitCleared).arg(scaleList(cleared));
        // together holds the comparison for the scales taken as a group; its differing key is
        // quoted if there is one, otherwise a general sentence stands in.
        if (const std::optional<KeyFigures> &d = judgement.together.differs) {
            text += LoadResString(kStrSplitDiffers)
                        .arg(keyName(*d), QString::number(d->readCount), storedBy(stamps), figureName(d->figure),
                             figureValue(d->figure, d->read), figureValue(d->figure, d->stored));
        } else {
            text += LoadResString(kStrSplitMore);
        }
        return text + which;
    }
    // Merged in a set, so a scale present in both groups is named once.
    std::set<int> all = judgement.withdrawnWith;
    all.insert(judgement.scales.begin(), judgement.scales.end());
    const QStringList scales = ids(all);
    // T422: the machines' totals and the products' no longer count the same sales.
    if (!judgement.together.fewer && !judgement.together.differs)
        return scalesText(scales, kStrWithdrawnT422One, kStrWithdrawnT422).arg(scaleList(scales)) + which;
    // proofOf can be called here because the case with neither key has just returned. The space
    // parts this sentence from the text before it, and the capital is needed because the proof now
    // opens a sentence.
    return QLatin1Char(' ')
        + capitalised(
            proofOf(judgement.together, named(scales), storedBy(stamps), kStrContradictionFewer, kStrContradictionDiffers))
        + which;
}

QString capitalised(const QString &text)
{
    // The empty case is tested first, since front() needs at least one character.
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}

QString withAside(const QString &text, const QString &aside)
{
    // Puts the aside before the closing full stop: "Done." with " (x)" becomes "Done (x).". Text
    // that ends otherwise gets it appended, and an empty aside changes nothing.
    if (aside.isEmpty() || !text.endsWith(QLatin1Char('.')))
        return text + aside;
    return text.chopped(1) + aside + QLatin1Char('.');
}

// Words the proof by the first case that fits: empty, products left, figures that prove a
// clearing, and otherwise figures still the same. The order matters, because products are told
// even when say is Cleared.
QString judgedAlone(const Judgement &judgement, const std::function<QStringList(const std::set<int> &)> &ids,
                    const QStringList &stamps)
{
    const QStringList scales = ids(judgement.scales);
    if (judgement.empty)
        return LoadResString(kStrProvedEmpty).arg(scaleList(scales), closingList(stamps));
    const QString closings = storedBy(stamps);
    if (judgement.products) {
        const ProductsLeft &p = *judgement.products;
        QStringList held{LoadResString(kStrProvedProducts)
                             .arg(p.part, QString::number(p.count), money(p.value), closings)};
        if (!p.holding.empty())
            held.append(stillHold(ids(p.holding)));
        if (!p.cleared.empty())
            held.append(wereCleared(ids(p.cleared)));
        // The products come first, then the scales that still hold and those cleared, each only if
        // there are some, with a colon between the parts.
        return held.join(QStringLiteral(": "));
    }
    // Relies on keys holding a fewer or a differing key whenever say is Cleared, as proofOf
    // requires.
    if (judgement.say == FiguresSay::Cleared)
        return proofOf(judgement.keys, named(scales), closings, kStrProvedFewer, kStrProvedDiffers);
    QString text = scalesText(scales, kStrProvedSameOne, kStrProvedSame)
                       .arg(scaleList(scales), closings, QString::number(judgement.figures.storedCount),
                            money(judgement.figures.storedValue));
    // The pairs hold the stamp first and the part second, while runOf takes them the other way
    // round.
    if (!judgement.runsPresumed.empty()) {
        QStringList runs;
        for (const auto &[stamp, part] : judgement.runsPresumed)
            runs.append(runOf(part, stamp));
        text += scalesText(scales, kStrPresumedRunOne, kStrPresumedRun).arg(joined(runs));
    }
    return text;
}

// answered are the scales the person spoke for and scales those the proof is about; the two lists
// may differ. The proof comes from keys, so one of its two proving keys must be set.
QString holdContradicted(const QString &title, const QStringList &answered, const QStringList &scales,
                         const Judgement &figures, const QStringList &stamps)
{
    const QString closings = storedBy(stamps);
    // The full stop is added here for the single-scale strings only; the strings for several
    // scales go in as they are.
    const QString proof = scales.size() == 1
        ? proofOf(figures.keys, named(scales), closings, kStrProvedFewer, kStrProvedDiffers) + QLatin1Char('.')
        : proofOf(figures.keys, named(scales), closings, kStrContradictionFewer, kStrContradictionDiffers);
    return LoadResString(kStrStillContradictedOne).arg(title, stillHold(answered), proof);
}

QString answerDistrusted(const QString &title, const QString &answer, const QString &distrust)
{
    return LoadResString(kStrAnswerDistrusted).arg(title, answer, distrust);
}

QString answerStored(const QString &title, const QString &owedStamp, const QString &stamp, const QStringList &scales,
                     bool cleared)
{
    // Both outcomes pass the stamp of the closing owed before the other stamp, and differ only in
    // the sentence and the clause about the scales.
    const QString list = scaleList(scales);
    if (cleared)
        return LoadResString(kStrWholeStored)
            .arg(title, owedStamp, stamp, scalesText(scales, kStrWereClearedOne, kStrWereCleared).arg(list));
    return LoadResString(kStrHeldStored)
        .arg(title, owedStamp, stamp, scalesText(scales, kStrStillHeldOne, kStrStillHeld).arg(list));
}

QString outcomeRefused(const QString &title, const QString &known, const QString &fromUlvo95, bool one, bool each)
{
    // each outranks one: with both set, the wording for each scale is used.
    return LoadResString(each ? kStrOutcomeRefusedEach : one ? kStrOutcomeRefusedOne : kStrOutcomeUnknown)
        .arg(title, known, fromUlvo95);
}

QString clearedContradicted(const QString &title, const QString &known)
{
    return LoadResString(kStrAnswerRefused).arg(title, known);
}

QString scaleQuestion(const QString &title, const QString &closings, const QString &scale, const QString &figures,
                      FiguresSay say)
{
    // figures is finished text; only the wording of the answer for cleared depends on say.
    return LoadResString(kStrScaleQuestion).arg(title, closings, scale, figures, scaleClearedAnswer(say));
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

QString apartFigures(const QString &title, const QString &situation, const QString &figuresRead)
{
    return LoadResString(kStrApartFigures).arg(title, situation, figuresRead);
}

// Empty when the machines are not read, so the question says nothing of them; otherwise either
// that the figures are exact or which scales are unknown.
QString apartMachines(bool readsMachines, const QStringList &unknown)
{
    if (!readsMachines)
        return QString();
    return unknown.isEmpty() ? LoadResString(kStrApartMachinesExact) : apartMachinesUnknown(unknown);
}

QString figuresRead(const OwedFigures &figures, const std::vector<MachineFigures> &machines)
{
    // Chained arg calls fill the lowest placeholder left, so the count must come before the
    // amount.
    QStringList text{LoadResString(figures.products ? kStrReadProductFigures : kStrReadFigures)
                         .arg(figures.readCount)
                         .arg(money(figures.readValue))};
    // Sums to compare with the group's own figures. Both are held as doubles, so a gap under half
    // a unit counts as equal: machines with 4 and 6 transactions match a count of 10, while 4 and
    // 5 do not.
    double count = 0;
    double value = 0;
    for (const MachineFigures &m : machines) {
        count += m.figures[kTransactionCount];
        value += m.figures[0];
        // The count is cast to a whole number because arg would print a large double with an
        // exponent, 1234567 as 1.23457e+06.
        text.append(LoadResString(kStrMachineFigures)
                        .arg(m.scale)
                        .arg(qint64(m.figures[kTransactionCount]))
                        .arg(money(m.figures[0])));
    }
    // Figures side by side add up, or say why not.
    const bool addUp = std::abs(count - double(figures.readCount)) < 0.5 && std::abs(value - figures.readValue) < 0.5;
    // With no machines listed the sums are zero and mean nothing, so the note that they do not add
    // up is left out.
    return text.join(QStringLiteral("; ")) + (machines.empty() || addUp ? QString() : LoadResString(kStrMachinesDoNotAddUp));
}

QString remainderKept(const QStringList &holding, const QString &closings)
{
    return scalesText(holding, kStrRemainderKeptOne, kStrRemainderKept).arg(scaleList(holding), closings);
}

QString storedBy(const QStringList &stamps)
{
    // Same shape as closingList, but with the strings that say by which closing, where closingList
    // says of which. Both use the plural for an empty list.
    return LoadResString(stamps.size() == 1 ? kStrByClosing : kStrByClosings).arg(stamps.join(QStringLiteral(", ")));
}

QString closingList(const QStringList &stamps)
{
    return LoadResString(stamps.size() == 1 ? kStrOfClosing : kStrOfClosings).arg(stamps.join(QStringLiteral(", ")));
}

QString clearedAnswer(FiguresSay say, const QStringList &scales)
{
    // A single scale has a wording of its own only for AtLeast; the refused wording for Same
    // exists here for several scales, and for one scale in scaleClearedAnswer.
    if (scales.size() == 1)
        return LoadResString(say == FiguresSay::AtLeast ? kStrAnswerClearedAtLeastOne : kStrAnswerClearedOne);
    return LoadResString(say == FiguresSay::Same      ? kStrAnswerClearedRefused
                         : say == FiguresSay::AtLeast ? kStrAnswerClearedAtLeast
                                                      : kStrAnswerCleared);
}

QString scaleFigures(const QString &scale, const Figures &figures, FiguresSay say, const KeysCompared &keys)
{
    const QStringList one{scale};
    // Opens with a space so it can follow other text directly. Unlike outcomeKnown it does not
    // look at figures.products. The list of one makes verdict choose its singular strings.
    return QLatin1Char(' ')
        + LoadResString(kStrFiguresOnOne)
              .arg(scaleList(one), QString::number(figures.storedCount), figures.storedValue,
                   QString::number(figures.readCount), figures.readValue)
        + verdict(one, say, keys);
}

QString scaleClearedAnswer(FiguresSay say)
{
    // Only Same gives the refused wording; every other verdict, Nothing included, gives the one
    // with a warning.
    return LoadResString(say == FiguresSay::Same ? kStrScaleAnswerRefused : kStrScaleAnswerClearedWarned);
}

QString onlyWayOut(const QStringList &scales)
{
    return scalesText(scales, kStrOnlyWayOutOne, kStrOnlyWayOut).arg(scaleList(scales));
}

QString offNetworkQuestion(const QString &title, const QStringList &departments, const QString &family)
{
    // Departments are joined as bare names, without the "n. " that scaleList puts before scales,
    // and the number follows how many there are.
    return LoadResString(departments.size() == 1 ? kStrOffNetworkQuestionOne : kStrOffNetworkQuestion)
        .arg(title, departments.join(QStringLiteral(", ")), family);
}

QString offNetworkRefused(const QString &title, const QStringList &departments, const QString &family,
                          const QString &fromUlvo95)
{
    return LoadResString(departments.size() == 1 ? kStrOffNetworkRefusedOne : kStrOffNetworkRefused)
        .arg(title, departments.join(QStringLiteral(", ")), family, fromUlvo95);
}

QString offNetworkSaidNone(const QString &title, const QStringList &departments, const QString &family)
{
    return LoadResString(departments.size() == 1 ? kStrOffNetworkSaidNoneOne : kStrOffNetworkSaidNone)
        .arg(title, departments.join(QStringLiteral(", ")), family);
}

} // namespace ulvo::totals::words
