#pragma once
// The day closing's texts that name scales: one scale in the singular ("la
// macchina n. 2 non è stata azzerata"), several in the plural. Scales are
// given as the network numbers them, one text each.
#include "rq740ol/scalefamily.h"
#include "ulvo95/totals/owedonscales.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace ulvo::totals::words {

// The family as its networks are named ("bilance KL"); its number for one
// whose scales keep no totals.
QString familyName(rq740ol::ScaleFamily family);
// "n. 1, 2, 3".
QString scaleList(const QStringList &scales);
// "la macchina n. 2", "le macchine n. 1, 3".
QString named(const QStringList &scales);
// The text one (singular) for a single scale, else several (plural).
QString scalesText(const QStringList &scales, int one, int several);

// A clearing that reached the scales cleared and not those notCleared, after
// which they sold: the closing refused (fromScambo, fromUlvo95: what a batch
// run adds, its switch and where to answer), or the question whether nothing
// was sold since.
QString partlyCleared(const QString &title, const QString &stamp, const QStringList &cleared,
                      const QStringList &notCleared, const QString &fromScambo, const QString &fromUlvo95);
QString partlyClearedQuestion(const QString &title, const QString &stamp, const QStringList &cleared,
                              const QStringList &notCleared);
// The situations the way out is offered for: a clearing that reached some
// scales and not others, or one that left the scales unknown.
QString situationSplit(const QString &stamp, const QStringList &cleared, const QStringList &notCleared);
QString situationPartly(const QString &stamp, const QStringList &unknown);
// The owed closings since first hold untold, which a repair could not tell
// stored apart or not: what the scales hold of them cannot be parted.
QString situationUntoldApart(const QString &untold, const QString &first, const QStringList &scales);
// Right after a clearing that reached some scales and not others: whether
// none sold since (closings: "della chiusura del ...").
QString remainderQuestion(const QString &title, const QString &closings, const QStringList &cleared,
                          const QStringList &notCleared);
// A clearing that left the scales unknown (fromUlvo95: see partlyCleared).
QString leftUnknown(const QStringList &unknown, const QString &fromUlvo95);
// The machine totals of the scales unknown go apart with the rest.
QString apartMachinesUnknown(const QStringList &unknown);
// What a closing stored on scales and what they read now, the values as the
// user reads them.
struct Figures
{
    qint64 storedCount = 0;
    QString storedValue;
    qint64 readCount = 0;
    QString readValue;
    bool products = false;  // the products' figures (see OwedFigures)
};
// The owed closings of stamps whose clearing left the scales unknown: what
// they stored on them and what they read now, like with like (comparable),
// and what that says (see FiguresSay; keys: the key that proved a clearing);
// not comparable, what they stored on all of their scales, which the
// reading cannot part. alongside: the scales whose share the figures count
// too, which still hold it (the reading does not part the unknown ones').
QString outcomeKnown(const QStringList &stamps, const QStringList &unknown, const Figures &figures, bool comparable,
                     FiguresSay say, const KeysCompared &keys = {}, const QStringList &alongside = {});
// A key as the user finds it on the scales' subtotals ("il prodotto 1 del
// reparto 5"), the figure that differs ("il valore") and its value as read.
QString keyName(const KeyFigures &key);
QString figureName(const QString &column);
QString figureValue(const QString &column, double value);
// Price units as the user reads them on the scales, with the currency.
QString money(double units);
// What a closing stored on scales and what they read now, in money.
Figures figures(const OwedFigures &figures);
// The answer "cleared" as the question offers it, after what the figures
// say, of one scale or of several (scales).
QString clearedAnswer(FiguresSay say, const QStringList &scales = {});
// Of the owed closing whose clearing left the scales unknown (known: see
// outcomeKnown): the question whether they still hold its sales, of one
// scale in the singular (share: its share of what it holds with others).
// holdersBeside: the scales that hold the closing still beside them, when
// all sold since: "No" then leads to the way out, and says so.
QString outcomeQuestion(const QString &title, const QString &known, FiguresSay say, const QStringList &scales,
                        bool share = false, const QStringList &holdersBeside = {});
// Of a box after others (scales: those already answered for): what
// Annulla does with their answers, dropped or kept.
QString annulDrops(const QStringList &scales);
QString annulKeeps(const QStringList &scales);
// What the figures say of the scales (see FiguresSay), as a sentence after
// their figures; empty when they say nothing.
QString verdict(const QStringList &scales, FiguresSay say, const KeysCompared &keys = {});
// The refusal of the answer that the scales still hold the owed sales, which
// their figures contradict (fewer transactions than stored).
QString stillContradicted(const QString &title, const QString &known);
// What the figures decided without asking (proofs: judged).
QString decided(const QString &title, const QStringList &proofs);
// What a scale's figures, or a set's, proved against the closings owed (of
// stamps), the scales named as ids gives them, and the word or presumption
// they overruled.
QString judged(const Judgement &judgement, const std::function<QStringList(const std::set<int> &)> &ids,
               const QStringList &stamps);
QString judgedAlone(const Judgement &judgement, const std::function<QStringList(const std::set<int> &)> &ids,
                    const QStringList &stamps);
// The word or presumption on the scales that the judgement overrules (see
// Judgement::overruled), after what the figures say, each word quoted as
// its box gave it (see Judgement::overruledEach); empty when none.
QString overruled(const Judgement &judgement, const std::function<QStringList(const std::set<int> &)> &ids);
// Of a doubt whose word or presumption was withdrawn (see
// Judgement::withdrawn): the keys, read with the others held so, that
// contradict it (of the closings of stamps), and that it is asked again
// (askedAgain: the window), or that it is not known again (a batch run,
// which asks nobody).
QString withdrawn(const Judgement &judgement, const std::function<QStringList(const std::set<int> &)> &ids,
                  const QStringList &stamps, bool askedAgain);
// The text with its first letter a capital, as a sentence starts.
QString capitalised(const QString &text);
// A sentence with an aside (" (la risposta data prima ...)") before its full
// stop; appended where it has none.
QString withAside(const QString &text, const QString &aside);
// That the scales hold, or were cleared: "la macchina n. 2 conserva ancora
// quelle vendite".
QString stillHold(const QStringList &scales);
QString wereCleared(const QStringList &scales);
// The refusal of the user's word that the scales (answered) still hold the
// owed closings (of stamps), which figures contradict.
QString holdContradicted(const QString &title, const QStringList &answered, const QStringList &scales,
                         const Judgement &figures, const QStringList &stamps);
// The refusal of a reading whose figures do not keep their relations once
// the user's answer is taken (answer: what was answered), naming the answer.
QString answerDistrusted(const QString &title, const QString &answer, const QString &distrust);
// What the user's answer of the scales had stored under stamp: cleared,
// their whole reading; else what they read beyond the owed closing.
QString answerStored(const QString &title, const QString &owedStamp, const QString &stamp, const QStringList &scales,
                     bool cleared);
// The refusal to store while nobody answers: of one scale, of the scales of
// one doubt, or of several scales each asked alone (each).
QString outcomeRefused(const QString &title, const QString &known, const QString &fromUlvo95, bool one = false,
                       bool each = false);
QString clearedContradicted(const QString &title, const QString &known);
// Right after a clearing: what the closing stored on the scale and what it
// reads now (" Quella chiusura ha memorizzato sulla macchina ..."), and the
// answer "cleared" as the question offers it.
QString scaleFigures(const QString &scale, const Figures &figures, FiguresSay say, const KeysCompared &keys = {});
QString scaleClearedAnswer(FiguresSay say);
// Of T422 machines that each read their own totals but their department's
// products together: why only the way out is offered.
QString onlyWayOut(const QStringList &scales);
// Right after a clearing: whether the scale (as named) still holds the
// sales of closings (as closingList names them: those it may still hold),
// with its figures when they compare like with like (none: empty).
QString scaleQuestion(const QString &title, const QString &closings, const QString &scale, const QString &figures,
                      FiguresSay say);
// The way out (see ClearApart) of situation: the refusal while it is not
// agreed (fromScambo, fromUlvo95: see partlyCleared), and the question,
// with what the scales read now (figuresRead) and the owed closing's stamp.
// machines: what becomes of each scale's own machine totals (see
// apartMachines).
QString apartRefused(const QString &title, const QString &situation, const QString &fromScambo,
                     const QString &fromUlvo95);
QString apartQuestion(const QString &title, const QString &situation, const QString &figuresRead,
                      const QString &stamp, const QString &machines);
// The situation of the way out and what the scales read now, with no
// question: what a batch run, which nobody answers, writes to its log.
QString apartFigures(const QString &title, const QString &situation, const QString &figuresRead);
// Of a family that reads machine totals: they are stored as always, but
// those of the scales unknown; none when it reads none.
QString apartMachines(bool readsMachines, const QStringList &unknown);
// What the scales read now: the reading of the places held apart, and each
// scale's own machine totals.
QString figuresRead(const OwedFigures &figures, const std::vector<MachineFigures> &machines);
// The remainder of the closings (as closingList names them) kept for the
// scales holding it.
QString remainderKept(const QStringList &holding, const QString &closings);
// The closings as the user reads them: "della chiusura del 05/03/2026 20:00:00";
// as what stored something: "dalla chiusura del 05/03/2026 20:00:00".
QString closingList(const QStringList &stamps);
QString storedBy(const QStringList &stamps);

// Departments whose sales the scales may hold and that no network of the
// family (its name: "bilance KL") links, so that the closing cannot read
// them (departments: as departmentNames names them, one or several): the
// question asked before anything is stored or cleared, the refusal while it
// is not answered No (fromUlvo95: see partlyCleared), and what the closing
// tells once the answer said the scales hold nothing of them any more.
QString offNetworkQuestion(const QString &title, const QStringList &departments, const QString &family);
QString offNetworkRefused(const QString &title, const QStringList &departments, const QString &family,
                          const QString &fromUlvo95);
QString offNetworkSaidNone(const QString &title, const QStringList &departments, const QString &family);

} // namespace ulvo::totals::words
