#pragma once
// The day closing's texts that name scales: one scale in the singular ("la
// macchina n. 2 non è stata azzerata"), several in the plural. Scales are
// given as the network numbers them, one text each.
#include "ulvo95/totals/owedonscales.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ulvo::totals::words {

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
};
// The owed closing of stamp whose clearing left the scales unknown: what it
// stored on them and what they read now, like with like (comparable), and
// what that says (see FiguresSay); not comparable, what it stored on all
// of its scales, which the reading cannot part.
QString outcomeKnown(const QString &stamp, const QStringList &unknown, const Figures &figures, bool comparable,
                     FiguresSay say);
// Price units as the user reads them on the scales, with the currency.
QString money(double units);
// What a closing stored on scales and what they read now, in money.
Figures figures(const OwedFigures &figures);
// The answer "cleared" as the question offers it, after what the figures say.
QString clearedAnswer(FiguresSay say);
// Of the owed closing whose clearing left the scales unknown (known: see
// outcomeKnown): the question whether they still hold its sales; the
// refusal to store while nobody answers it (fromUlvo95: see partlyCleared);
// the refusal of the answer "cleared" that the figures contradict.
QString outcomeQuestion(const QString &title, const QString &known, FiguresSay say);
// What the figures say of the scales (see FiguresSay), as a sentence after
// their figures; empty when they say nothing.
QString verdict(const QStringList &scales, FiguresSay say);
// The refusal of the answer that the scales still hold the owed sales, which
// their figures contradict (fewer transactions than stored).
QString stillContradicted(const QString &title, const QString &known);
// What the figures decided without asking (proofs: proved, groupProved).
QString decided(const QString &title, const QStringList &proofs);
// What a scale's own machine totals proved of it against the closings owed
// (as the texts name them).
QString proved(const QString &scale, const QString &closings, const MachineProof &proof);
// What the figures of the scales in doubt, together, proved: that they
// still hold the closings owed, or (of one scale) that it was cleared.
QString groupProved(const QStringList &scales, const QString &closings, const Figures &figures, bool cleared);
// What the user's answer of the scales had stored under stamp: cleared,
// their whole reading; else what they read beyond the owed closing.
QString answerStored(const QString &title, const QString &owedStamp, const QString &stamp, const QStringList &scales,
                     bool cleared);
QString outcomeRefused(const QString &title, const QString &known, const QString &fromUlvo95);
QString clearedContradicted(const QString &title, const QString &known);
// Right after a clearing: what the closing stored on the scale and what it
// reads now (" Quella chiusura ha memorizzato sulla macchina ..."), and the
// answer "cleared" as the question offers it.
QString scaleFigures(const QString &scale, const Figures &figures, FiguresSay say);
QString scaleClearedAnswer(FiguresSay say);
// Right after the clearing of the closing of stamp: whether the scale (as
// named) still holds its sales, with its figures when they compare like with
// like (none: empty); and the refusal of the answer "cleared" they contradict.
QString scaleQuestion(const QString &title, const QString &stamp, const QString &scale, const QString &figures,
                      FiguresSay say);
QString scaleContradicted(const QString &title, const QString &scale, const QString &figures);
// The way out (see ClearApart) of situation: the refusal while it is not
// agreed (fromScambo, fromUlvo95: see partlyCleared), and the question,
// with what the scales read now (figuresRead) and the owed closing's stamp.
// machines: what becomes of each scale's own machine totals (see
// apartMachines).
QString apartRefused(const QString &title, const QString &situation, const QString &fromScambo,
                     const QString &fromUlvo95);
QString apartQuestion(const QString &title, const QString &situation, const QString &figuresRead,
                      const QString &stamp, const QString &machines);
// Of a family that reads machine totals: they are stored as always, but
// those of the scales unknown; none when it reads none.
QString apartMachines(bool readsMachines, const QStringList &unknown);
// What the scales read now: the reading of the places held apart, and each
// scale's own machine totals.
QString figuresRead(const OwedFigures &figures, const std::vector<MachineFigures> &machines);
// The remainder of the closings (as closingList names them) kept for the
// scales holding it.
QString remainderKept(const QStringList &holding, const QString &closings);
// The closings as the user reads them: "della chiusura del 05/03/2026 20:00:00".
QString closingList(const QStringList &stamps);

} // namespace ulvo::totals::words
