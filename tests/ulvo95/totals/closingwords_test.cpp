// The day closing's texts that name scales: a single scale in the singular
// ("la macchina n. 2 non è stata azzerata"), several in the plural, in every
// text, and the scales that were reached named the same way.
#include "ulvo95/totals/closingwords.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace ulvo::totals;

namespace {

// A text naming the scales cleared and those the clearing left (not cleared
// or unknown); the stamp is "01/03/2026 20:00:00".
using Text = std::function<QString(const QStringList &cleared, const QStringList &left)>;

const QString kStamp = QStringLiteral("01/03/2026 20:00:00");
const QString kTitle = QStringLiteral("Chiusura giornaliera bilance KL");

struct WordsCase
{
    const char *name;
    Text text;
    QString one;  // said with scale 1 cleared and scale 2 left
    QString two;  // said with scales 1, 4 cleared and scales 2, 3 left
};

void PrintTo(const WordsCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClosingWordsTest : public ::testing::TestWithParam<WordsCase>
{
};

TEST_P(ClosingWordsTest, NameOneScaleInTheSingularAndSeveralInThePlural)
{
    const WordsCase &c = GetParam();
    const QString one = c.text({QStringLiteral("1")}, {QStringLiteral("2")});
    EXPECT_TRUE(one.contains(c.one)) << one.toStdString();
    EXPECT_FALSE(one.contains(QStringLiteral("macchine n. "))) << one.toStdString();
    const QString two = c.text({QStringLiteral("1"), QStringLiteral("4")}, {QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_TRUE(two.contains(c.two)) << two.toStdString();
    EXPECT_FALSE(two.contains(QStringLiteral("macchina n. "))) << two.toStdString();
}

const WordsCase kCases[] = {
    {"PartlyCleared",
     [](const QStringList &cleared, const QStringList &left) {
         return words::partlyCleared(kTitle, kStamp, cleared, left, QString(), QString());
     },
     QStringLiteral("chiusura del 01/03/2026 20:00:00 ha raggiunto la macchina n. 1 ma non la macchina n. 2, che "
                    "conserva ancora le vendite di quella chiusura;"),
     QStringLiteral("chiusura del 01/03/2026 20:00:00 ha raggiunto le macchine n. 1, 4 ma non le macchine n. 2, 3, "
                    "che conservano ancora le vendite di quella chiusura;")},
    {"PartlyClearedQuestion",
     [](const QStringList &cleared, const QStringList &left) {
         return words::partlyClearedQuestion(kTitle, kStamp, cleared, left);
     },
     QStringLiteral("KL: l'azzeramento della chiusura del 01/03/2026 20:00:00 ha raggiunto la macchina n. 1 ma non la "
                    "macchina n. 2, che conserva ancora le vendite di quella chiusura."),
     QStringLiteral("KL: l'azzeramento della chiusura del 01/03/2026 20:00:00 ha raggiunto le macchine n. 1, 4 ma non "
                    "le macchine n. 2, 3, che conservano ancora le vendite di quella chiusura.")},
    {"SituationSplit",
     [](const QStringList &cleared, const QStringList &left) { return words::situationSplit(kStamp, cleared, left); },
     QStringLiteral("L'azzeramento della chiusura del 01/03/2026 20:00:00 ha raggiunto la macchina n. 1 ma non la "
                    "macchina n. 2, e da allora le macchine hanno venduto."),
     QStringLiteral("L'azzeramento della chiusura del 01/03/2026 20:00:00 ha raggiunto le macchine n. 1, 4 ma non le "
                    "macchine n. 2, 3, e da allora le macchine hanno venduto.")},
    {"SituationPartly",
     [](const QStringList &, const QStringList &left) { return words::situationPartly(kStamp, left); },
     QStringLiteral("L'azzeramento della chiusura del 01/03/2026 20:00:00 non ha confermato se abbia raggiunto la "
                    "macchina n. 2, e non si sa se ne conservi ancora le vendite."),
     QStringLiteral("L'azzeramento della chiusura del 01/03/2026 20:00:00 non ha confermato quali macchine abbia "
                    "raggiunto, e non si sa quali delle macchine n. 2, 3 ne conservino ancora le vendite.")},
    {"RemainderQuestion",
     [](const QStringList &cleared, const QStringList &left) {
         return words::remainderQuestion(kTitle, QStringLiteral("della chiusura del ") + kStamp, cleared, left);
     },
     QStringLiteral("KL: l'azzeramento ha raggiunto la macchina n. 1 ma non la macchina n. 2, che conserva ancora "
                    "vendite della chiusura del 01/03/2026 20:00:00."),
     QStringLiteral("KL: l'azzeramento ha raggiunto le macchine n. 1, 4 ma non le macchine n. 2, 3, che conservano "
                    "ancora vendite della chiusura del 01/03/2026 20:00:00.")},
    {"LeftUnknown", [](const QStringList &, const QStringList &left) { return words::leftUnknown(left, QStringLiteral(" da Ulvo95")); },
     QStringLiteral("non si sa se la macchina n. 2 sia stata azzerata. Prima che venda di nuovo, stamparne i "
                    "subtotali e ripetere la chiusura giornata da Ulvo95, rispondendo alla domanda su quella macchina: "
                    "dopo, le vendite rimaste su di essa"),
     QStringLiteral("non si sa se le macchine n. 2, 3 siano state azzerate. Prima che vendano di nuovo, stamparne i "
                    "subtotali e ripetere la chiusura giornata da Ulvo95, rispondendo alla domanda su quelle macchine: "
                    "dopo, le vendite rimaste su di esse")},
    {"ApartMachinesUnknown",
     [](const QStringList &, const QStringList &left) { return words::apartMachinesUnknown(left); },
     QStringLiteral("tranne quelli della macchina n. 2: di questa non si sa se l'azzeramento l'abbia raggiunta, e i "
                    "suoi totali vanno a parte"),
     QStringLiteral("tranne quelli delle macchine n. 2, 3: di queste non si sa se l'azzeramento le abbia raggiunte, "
                    "e i loro totali vanno a parte")},
    {"OutcomeKnown",
     [](const QStringList &, const QStringList &left) {
         return words::outcomeKnown(kStamp, left, {5, QStringLiteral("1,00 €"), 7, QStringLiteral("2,00 €")}, true,
                                    FiguresSay::AtLeast);
     },
     QStringLiteral("La chiusura del 01/03/2026 20:00:00 è memorizzata, ma il suo azzeramento è stato interrotto, o "
                    "la sua risposta non ne ha detto l'esito: non si sa se la macchina n. 2 sia stata azzerata. Quella "
                    "chiusura ha memorizzato sulla macchina n. 2: 5 transazioni per 1,00 €; ora ne segna 7 per 2,00 €. "
                    "La macchina n. 2 ne segna almeno altrettante, e su nessuna voce meno: o conserva ancora quelle "
                    "vendite, o è stata azzerata e da allora ha fatto almeno altrettante transazioni (vendite o resi)."),
     QStringLiteral("La chiusura del 01/03/2026 20:00:00 è memorizzata, ma il suo azzeramento è stato interrotto, o "
                    "la sua risposta non ne ha detto l'esito: non si sa se le macchine n. 2, 3 siano state azzerate. "
                    "Quella chiusura ha memorizzato sulle macchine n. 2, 3: 5 transazioni per 1,00 €; ora ne segnano 7 "
                    "per 2,00 €. Le macchine n. 2, 3 ne segnano almeno altrettante, e su nessuna voce meno: o "
                    "conservano ancora quelle vendite, o sono state azzerate e da allora hanno fatto almeno "
                    "altrettante transazioni (vendite o resi).")},
    {"OutcomeKnownTogether",
     [](const QStringList &, const QStringList &left) {
         return words::outcomeKnown(kStamp, left, {5, QStringLiteral("1,00 €"), 7, QStringLiteral("2,00 €")}, false,
                                    FiguresSay::Nothing);
     },
     QStringLiteral("Quella chiusura ha memorizzato 5 transazioni per 1,00 € su tutte le sue macchine insieme; i totali "
                    "letti ora non dicono quanto ne conservi la macchina n. 2,"),
     QStringLiteral("Quella chiusura ha memorizzato 5 transazioni per 1,00 € su tutte le sue macchine insieme; i totali "
                    "letti ora non dicono quanto ne conservino le macchine n. 2, 3,")},
    {"OutcomeKnownSame",
     [](const QStringList &, const QStringList &left) {
         return words::outcomeKnown(kStamp, left, {5, QStringLiteral("1,00 €"), 5, QStringLiteral("1,00 €")}, true,
                                    FiguresSay::Same);
     },
     QStringLiteral("La macchina n. 2 segna proprio quanto quella chiusura ha memorizzato su di essa"),
     QStringLiteral("Le macchine n. 2, 3 segnano proprio quanto quella chiusura ha memorizzato su di esse")},
    {"OutcomeKnownFewer",
     [](const QStringList &, const QStringList &left) {
         return words::outcomeKnown(kStamp, left, {10, QStringLiteral("143,45 €"), 5, QStringLiteral("87,77 €")},
                                    true, FiguresSay::Fewer);
     },
     QStringLiteral("La macchina n. 2 segna, su almeno una voce, meno transazioni di quante quella chiusura vi aveva "
                    "memorizzato: tra due azzeramenti quei contatori crescono soltanto, quindi è stata azzerata."),
     QStringLiteral("Le macchine n. 2, 3 segnano, su almeno una voce, meno transazioni di quante quella chiusura vi "
                    "aveva memorizzato: tra due azzeramenti quei contatori crescono soltanto, quindi almeno una è stata "
                    "azzerata.")},
    {"GroupProvedHeld",
     [](const QStringList &, const QStringList &left) {
         return words::groupProved(left, kStamp, {5, QStringLiteral("1,00 €"), 5, QStringLiteral("1,00 €")}, false);
     },
     QStringLiteral("la macchina n. 2 segna proprio quanto la chiusura del 01/03/2026 20:00:00 vi aveva memorizzato "
                    "(5 transazioni per 1,00 €): conserva ancora quelle vendite"),
     QStringLiteral("le macchine n. 2, 3 segnano proprio quanto la chiusura del 01/03/2026 20:00:00 vi aveva "
                    "memorizzato (5 transazioni per 1,00 €): conservano ancora quelle vendite")},
    {"AnsweredCleared",
     [](const QStringList &, const QStringList &left) {
         return words::answerStored(kTitle, kStamp, QStringLiteral("02/03/2026 20:00:00"), left, true);
     },
     QStringLiteral("la macchina n. 2 era stata azzerata, come risposto, dopo la chiusura del 01/03/2026 20:00:00: "
                    "tutto quanto letto è stato memorizzato come chiusura del 02/03/2026 20:00:00"),
     QStringLiteral("le macchine n. 2, 3 erano state azzerate, come risposto")},
    {"AnsweredStillOnScales",
     [](const QStringList &, const QStringList &left) {
         return words::answerStored(kTitle, kStamp, QStringLiteral("02/03/2026 20:00:00"), left, false);
     },
     QStringLiteral("la macchina n. 2 conservava ancora le vendite della chiusura del 01/03/2026 20:00:00, come "
                    "risposto: è stato memorizzato come chiusura del 02/03/2026 20:00:00 solo quanto letto oltre quelle"),
     QStringLiteral("le macchine n. 2, 3 conservavano ancora le vendite")},
};

INSTANTIATE_TEST_SUITE_P(Texts, ClosingWordsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WordsCase> &p) { return std::string(p.param.name); });

} // namespace
