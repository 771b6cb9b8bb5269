#pragma once
// The day closing's texts that name scales: one scale in the singular ("la
// macchina n. 2 non è stata azzerata"), several in the plural. Scales are
// given as the network numbers them, one text each.
#include "ulvo95/totals/owedonscales.h"

#include <QString>
#include <QStringList>

#include <optional>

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
// The answer "cleared" as the question offers it, after what the figures say.
QString clearedAnswer(FiguresSay say);
// Right after a clearing: what the closing stored on the scale and what it
// reads now (" Quella chiusura ha memorizzato sulla macchina ..."), and the
// answer "cleared" as the question offers it.
QString scaleFigures(const QString &scale, const Figures &figures, FiguresSay say);
QString scaleClearedAnswer(FiguresSay say);

} // namespace ulvo::totals::words
