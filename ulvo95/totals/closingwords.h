#pragma once
// The day closing's texts that name scales: one scale in the singular ("la
// macchina n. 2 non è stata azzerata"), several in the plural. Scales are
// given as the network numbers them, one text each.
#include <QString>
#include <QStringList>

namespace ulvo::totals::words {

// "n. 1, 2, 3".
QString scaleList(const QStringList &scales);
// The text one (singular) for a single scale, else several (plural).
QString scalesText(const QStringList &scales, int one, int several);

// A clearing that reached the scales cleared and not those notCleared, after
// which they sold: the closing refused (fromScambo: what a batch run adds),
// or the question whether nothing was sold since.
QString partlyCleared(const QString &title, const QString &stamp, const QStringList &cleared,
                      const QStringList &notCleared, const QString &fromScambo);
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
// A clearing that left the scales unknown.
QString leftUnknown(const QStringList &unknown);
// The machine totals of the scales unknown go apart with the rest.
QString apartMachinesUnknown(const QStringList &unknown);
// What the owed closing of stamp stored and what the scales read now,
// beside the scales whose clearing is not known.
QString outcomeKnown(const QString &stamp, qint64 storedCount, const QString &storedValue, const QStringList &unknown,
                     qint64 readCount, const QString &readValue);

} // namespace ulvo::totals::words
