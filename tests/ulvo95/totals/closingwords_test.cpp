// The day closing's texts that name scales: a single scale in the singular
// ("la macchina n. 2 non è stata azzerata"), several in the plural, in every
// text, and the scales that were reached named the same way.
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/closingwords.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <utility>

using namespace ulvo::totals;

namespace {

// A text naming the scales cleared and those the clearing left (not cleared
// or unknown); the stamp is "01/03/2026 20:00:00".
using Text = std::function<QString(const QStringList &cleared, const QStringList &left)>;

// The stamp appears word for word in the expected fragments below, so changing it here means
// changing them too. The title does as well, through its last two letters: the two questions that
// open with it are expected to read "KL: l'azzeramento ...", that is title, colon, then the
// sentence with a small letter.
const QString kStamp = QStringLiteral("01/03/2026 20:00:00");
const QString kTitle = QStringLiteral("Chiusura giornaliera bilance KL");

// One row of the table: a text to build and the wording expected from it. The rows are filled by
// position, so the order of the fields matters. The expected strings are fragments looked up
// inside the built text, not the whole of it, and may start or stop in the middle of a sentence.
struct WordsCase
{
    // Becomes the last part of the GoogleTest name, so it has to be unique within the table and
    // made of letters, digits or underscores.
    const char *name;
    // Both scale lists are handed over on each call; a text that speaks of the scales left alone
    // leaves its first parameter unnamed.
    Text text;
    QString one;  // said with scale 1 cleared and scale 2 left
    QString two;  // said with scales 1, 4 cleared and scales 2, 3 left
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WordsCase. Without it a failing case would be reported as a dump of the struct's bytes instead
// of its name.
void PrintTo(const WordsCase &c, std::ostream *os)
{
    *os << c.name;
}

// Amounts in euro, as the texts with figures show them.
class InEuro : public ::testing::Test
{
protected:
    // The texts format raw amounts through the shared state, which outlives a single test, so the
    // old values are kept here and put back in TearDown.
    void SetUp() override
    {
        // With a factor of 100 the raw amounts read as cents: 100 is said as "1,00 €" and 4419 as
        // "44,19 €". The expected fragments built from raw numbers depend on this, while amounts
        // passed as ready text do not.
        m_factor = std::exchange(ulvo::shared().gPriceFactor, 100);
        m_currency = std::exchange(ulvo::shared().gValutaRif, ulvo::CurrencyCode::Euro);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a failed expectation too, so a failing case does not
        // leave the euro settings behind for the tests that run after it.
        ulvo::shared().gPriceFactor = m_factor;
        ulvo::shared().gValutaRif = m_currency;
    }

private:
    // Both initial values are placeholders: SetUp overwrites them before TearDown reads them.
    int m_factor = 0;
    ulvo::CurrencyCode m_currency = ulvo::CurrencyCode::Lire;
};

// InEuro already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base and make the class ambiguous.
class ClosingWordsTest : public InEuro, public ::testing::WithParamInterface<WordsCase>
{
};

// Builds the text of a case twice, once with one scale in both lists and once with two in both.
// Each time it looks for the expected fragment and then makes sure the other number of the noun is
// nowhere in the text, including the parts the fragment does not cover.
TEST_P(ClosingWordsTest, NameOneScaleInTheSingularAndSeveralInThePlural)
{
    const WordsCase &c = GetParam();
    const QString one = c.text({QStringLiteral("1")}, {QStringLiteral("2")});
    EXPECT_TRUE(one.contains(c.one)) << one.toStdString();
    // The search includes "n. " on purpose: a text about one scale may still speak of the scales
    // in general, as SituationSplit does with "e da allora le macchine hanno venduto". What is
    // ruled out is a plural in front of a scale's number.
    EXPECT_FALSE(one.contains(QStringLiteral("macchine n. "))) << one.toStdString();
    // The cleared list gets two scales as well as the left one. With a single cleared scale, a
    // text naming it would rightly say "macchina n. 1" and fail the check below that no singular
    // stands before a number.
    const QString two = c.text({QStringLiteral("1"), QStringLiteral("4")}, {QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_TRUE(two.contains(c.two)) << two.toStdString();
    EXPECT_FALSE(two.contains(QStringLiteral("macchina n. "))) << two.toStdString();
}

// Within a row, the singular and the plural fragment come from the same call and differ through
// the lists passed in. Where the plural fragment is much shorter, it stops once the agreement has
// been shown and leaves the rest of the sentence to the singular one. To add a text, add a row;
// the test body needs no change.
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
         // The same facts as the row above put as the opening of a question: the title goes in
         // front, and the sentence closes with a full stop where the other goes on after a
         // semicolon.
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
         // The closing is passed as a ready phrase, "della chiusura del" and the stamp, because
         // this text puts it after "vendite" at the end of the sentence and not next to the
         // clearing.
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
         // The figures are the count and amount stored, then the count and amount read now: 5 for
         // 1,00 € against 7 for 2,00 €. The true after them lets the text give them as the
         // doubtful scale's own, "Sulla macchina n. 2". AtLeast is passed in beside them and picks
         // the closing sentence, so the two have to agree, as 7 against 5 does here.
         return words::outcomeKnown({kStamp}, left, {5, QStringLiteral("1,00 €"), 7, QStringLiteral("2,00 €")}, true,
                                    FiguresSay::AtLeast);
     },
     QStringLiteral("La chiusura del 01/03/2026 20:00:00 è memorizzata, ma il suo azzeramento è stato interrotto, o "
                    "la sua risposta non ne ha detto l'esito: non si sa se la macchina n. 2 sia stata azzerata. Sulla "
                    "macchina n. 2 erano state memorizzate 5 transazioni per 1,00 €; ora ne segna 7 per 2,00 €. "
                    "La macchina n. 2 ne segna almeno altrettante, e su nessuna voce meno: o conserva ancora quelle "
                    "vendite, o è stata azzerata e da allora ha fatto almeno altrettante transazioni (vendite o resi)."),
     QStringLiteral("La chiusura del 01/03/2026 20:00:00 è memorizzata, ma il suo azzeramento è stato interrotto, o "
                    "la sua risposta non ne ha detto l'esito: non si sa se le macchine n. 2, 3 siano state azzerate. "
                    "Sulle macchine n. 2, 3 erano state memorizzate 5 transazioni per 1,00 €; ora ne segnano 7 "
                    "per 2,00 €. Le macchine n. 2, 3 ne segnano almeno altrettante, e su nessuna voce meno: o "
                    "conservano ancora quelle vendite, o sono state azzerate e da allora hanno fatto almeno "
                    "altrettante transazioni (vendite o resi).")},
    {"OutcomeKnownTogether",
     [](const QStringList &, const QStringList &left) {
         // The same figures, but the false says they cannot be pinned on the scales in doubt. The
         // text then gives the stored 5 for 1,00 € as those of all the scales together, and says
         // that the totals read now do not tell what the doubtful ones hold.
         return words::outcomeKnown({kStamp}, left, {5, QStringLiteral("1,00 €"), 7, QStringLiteral("2,00 €")}, false,
                                    FiguresSay::Nothing);
     },
     QStringLiteral("Erano state memorizzate 5 transazioni per 1,00 € su tutte le macchine insieme; i totali "
                    "letti ora non dicono quanto ne conservi la macchina n. 2,"),
     QStringLiteral("Erano state memorizzate 5 transazioni per 1,00 € su tutte le macchine insieme; i totali "
                    "letti ora non dicono quanto ne conservino le macchine n. 2, 3,")},
    {"OutcomeKnownSame",
     [](const QStringList &, const QStringList &left) {
         // Count and amount are equal on both sides, 5 for 1,00 €, which fits the Same passed with
         // them; the sentence then claims equality on every entry, not just on the totals.
         return words::outcomeKnown({kStamp}, left, {5, QStringLiteral("1,00 €"), 5, QStringLiteral("1,00 €")}, true,
                                    FiguresSay::Same);
     },
     QStringLiteral("La macchina n. 2 segna proprio quanto vi era stato memorizzato, su ogni voce"),
     QStringLiteral("Le macchine n. 2, 3 segnano proprio quanto vi era stato memorizzato, su ogni voce")},
    {"OutcomeKnownFewer",
     [](const QStringList &, const QStringList &left) {
         KeysCompared keys;
         // The key lists the department before the product, so "5", "1" is said as "sul prodotto 1
         // del reparto 5". Next come the count stored and the count now, 3 and 2. A lower count
         // settles it without a value, so the value fields stay blank. For two scales the
         // conclusion weakens to "almeno una è stata azzerata", since figures read together do not
         // show which one it was.
         keys.fewer = KeyFigures{QStringLiteral("Plu"), {QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0")},
                                 3, 2, QString(), 0, 0};
         return words::outcomeKnown({kStamp}, left, {10, QStringLiteral("143,45 €"), 5, QStringLiteral("87,77 €")},
                                    true, FiguresSay::Cleared, keys);
     },
     QStringLiteral("La macchina n. 2 segna, sul prodotto 1 del reparto 5, 2 transazioni, meno delle 3 "
                    "memorizzate: tra due azzeramenti quei contatori crescono soltanto, quindi è "
                    "stata azzerata."),
     QStringLiteral("Le macchine n. 2, 3 segnano, sul prodotto 1 del reparto 5, 2 transazioni, meno delle 3 "
                    "memorizzate: tra due azzeramenti quei contatori crescono soltanto, quindi almeno "
                    "una è stata azzerata.")},
    {"OutcomeKnownDiffers",
     [](const QStringList &, const QStringList &left) {
         KeysCompared keys;
         // Here the counts agree, 5 and 5, so the proof rests on the named value: 6151 stored
         // against 6186 now, said as 61,51 € and 61,86 €. Unlike the totals in the call below,
         // these are raw numbers that the text formats itself, which makes this row depend on the
         // euro settings.
         keys.differs = KeyFigures{QStringLiteral("Operatore"), {QStringLiteral("2")}, 5, 5,
                                   QStringLiteral("SalesValue"), 6151, 6186};
         // Two stamps put the closings themselves in the plural, "Le chiusure del ... sono
         // memorizzate", and this has to hold while the scale stays singular: the two numbers are
         // chosen independently of each other.
         return words::outcomeKnown({kStamp, QStringLiteral("02/03/2026 20:00:00")}, left,
                                    {5, QStringLiteral("61,51 €"), 5, QStringLiteral("61,86 €")}, true,
                                    FiguresSay::Cleared, keys);
     },
     QStringLiteral("Le chiusure del 01/03/2026 20:00:00, 02/03/2026 20:00:00 sono memorizzate, ma il loro "
                    "azzeramento è stato interrotto, o la sua risposta non ne ha detto l'esito: non si sa se la "
                    "macchina n. 2 sia stata azzerata. Sulla macchina n. 2 erano state memorizzate 5 "
                    "transazioni per 61,51 €; ora ne segna 5 per 61,86 €. La macchina n. 2 segna, sull'operatore 2, 5 "
                    "transazioni, quante ne erano state memorizzate, ma il valore è 61,86 € invece di "
                    "61,51 €: conservando ancora quelle vendite non cambierebbe una cifra senza una nuova transazione, "
                    "quindi è stata azzerata."),
     QStringLiteral("non si sa se le macchine n. 2, 3 siano state azzerate. Sulle macchine n. 2, 3 erano state "
                    "memorizzate 5 transazioni per 61,51 €; ora ne segnano 5 per 61,86 €. Le macchine n. 2, 3 "
                    "segnano, sull'operatore 2, 5 transazioni, quante ne erano state memorizzate, ma il "
                    "valore è 61,86 € invece di 61,51 €: conservando tutte ancora quelle vendite non cambierebbero una "
                    "cifra senza una nuova transazione, quindi almeno una è stata azzerata.")},
    {"JudgedSame",
     [](const QStringList &, const QStringList &left) {
         Judgement j;
         j.say = FiguresSay::Same;
         // A Judgement carries its amounts as raw numbers, so 100 has to come out as "1,00 €",
         // where the rows above pass the finished text.
         j.figures = {5, 100, 5, 100};
         // judged() asks a callback for the names of a set of scales. This one ignores the set and
         // returns the row's list, which is why the judgement's own scales need not be filled in.
         return words::judged(j, [&](const std::set<int> &) { return left; }, {kStamp});
     },
     QStringLiteral("la macchina n. 2 segna proprio quanto vi era stato memorizzato dalla chiusura del 01/03/2026 "
                    "20:00:00, su ogni voce (5 transazioni per 1,00 €): da allora non ha fatto nessuna transazione, "
                    "oppure è stata azzerata e ha rifatto esattamente le stesse"),
     QStringLiteral("le macchine n. 2, 3 segnano proprio quanto vi era stato memorizzato dalla chiusura del 01/03/2026 "
                    "20:00:00, su ogni voce (5 transazioni per 1,00 €): da allora non hanno fatto nessuna "
                    "transazione, oppure sono state azzerate e hanno rifatto esattamente le stesse")},
    {"OutcomeQuestion",
     [](const QStringList &, const QStringList &left) {
         // The "..." stands where the account of the facts would go, since the fragments cover the
         // question and its three answers. The plural question says "Le macchine" without numbers.
         // AtLeast shows in the "No" answer, which adds that the scale has since made at least as
         // many transactions.
         return words::outcomeQuestion(kTitle, QStringLiteral("..."), FiguresSay::AtLeast, left);
     },
     QStringLiteral("La macchina n. 2 conserva ancora quelle vendite?\nSì: le conserva; viene memorizzato solo quanto "
                    "ha venduto dopo, poi la macchina viene azzerata.\nNo: è stata azzerata, e da "
                    "allora ha fatto almeno altrettante transazioni; tutto quanto segna ora viene memorizzato come "
                    "vendite nuove (se invece conserva ancora quelle vendite, queste sarebbero "
                    "memorizzate due volte), poi la macchina viene azzerata.\nAnnulla: non si sa; viene proposto di "
                    "azzerarla comunque, memorizzando a parte quanto conserva."),
     QStringLiteral("Le macchine conservano ancora quelle vendite?\nSì: le conservano;")},
    // Of a scale's share of what it holds with others, and a "No" with no
    // more transactions: the one scale throughout.
    {"OutcomeQuestionShare",
     [](const QStringList &, const QStringList &left) {
         // The last argument asks about the scale's share, and is true for the single scale only;
         // with two the ordinary plural question is expected. Passing Nothing also takes the
         // clause about "almeno altrettante transazioni" out of the "No", which now says that what
         // the scale shows is stored in full.
         return words::outcomeQuestion(kTitle, QStringLiteral("..."), FiguresSay::Nothing, left, left.size() == 1);
     },
     QStringLiteral("La macchina n. 2 conserva ancora la sua parte di quelle vendite?\nSì: la conserva; viene "
                    "memorizzato solo quanto ha venduto dopo, poi la macchina viene azzerata.\nNo: è stata azzerata; "
                    "quanto segna ora viene memorizzato per intero, poi la macchina viene azzerata (se invece conserva "
                    "ancora quelle vendite, queste sarebbero memorizzate due volte).\nAnnulla: non si sa; viene "
                    "proposto di azzerarla comunque, memorizzando a parte quanto conserva."),
     QStringLiteral("Le macchine conservano ancora quelle vendite?\nSì: le conservano;")},
    {"AnsweredCleared",
     [](const QStringList &, const QStringList &left) {
         // The first stamp is the closing in doubt, the second the one just stored. With true, the
         // answer was that the scales had been cleared, so the whole reading counts as new sales
         // of the second closing.
         return words::answerStored(kTitle, kStamp, QStringLiteral("02/03/2026 20:00:00"), left, true);
     },
     QStringLiteral("la macchina n. 2 era stata azzerata, come risposto, dopo la chiusura del 01/03/2026 20:00:00: "
                    "tutto quanto letto è stato memorizzato come chiusura del 02/03/2026 20:00:00"),
     QStringLiteral("le macchine n. 2, 3 erano state azzerate, come risposto")},
    {"AnsweredStillOnScales",
     [](const QStringList &, const QStringList &left) {
         // With false the scales still held the old sales, so the text has to say that just the
         // excess over the first closing was stored under the second. Mixing up the two stamps
         // would break the singular fragment, which names both.
         return words::answerStored(kTitle, kStamp, QStringLiteral("02/03/2026 20:00:00"), left, false);
     },
     QStringLiteral("la macchina n. 2 conservava ancora le vendite della chiusura del 01/03/2026 20:00:00, come "
                    "risposto: è stato memorizzato come chiusura del 02/03/2026 20:00:00 solo quanto letto oltre quelle"),
     QStringLiteral("le macchine n. 2, 3 conservavano ancora le vendite")},
    // What the figures overrule of an earlier word, named as the word was given.
    {"OverruledWord",
     [](const QStringList &, const QStringList &left) {
         Judgement j;
         j.say = FiguresSay::Cleared;
         j.keys.held = true;
         // Product 1 of department 5 went from 5 transactions to 3. A count that fell contradicts
         // the earlier "Sì", so the judgement is Cleared and the overruled word is quoted inside
         // its sentence, before anything that follows.
         j.keys.fewer = KeyFigures{QStringLiteral("Plu"), {QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0")},
                                   5, 3, QString(), 0, 0};
         // No word per scale and no question box are filled in here, so one answer is quoted for
         // all the names the callback returns: singular for scale 2, plural for 2 and 3.
         j.overruled = RunOutcome::SaidNotCleared;
         return words::judged(j, [&](const std::set<int> &) { return left; }, {kStamp});
     },
     QStringLiteral("è stata azzerata (la risposta data prima, \"Sì: la macchina n. 2 conserva ancora quelle "
                    "vendite\", è smentita da queste cifre e non viene applicata)"),
     QStringLiteral("(la risposta data prima, \"Sì: le macchine n. 2, 3 conservano ancora quelle vendite\", è "
                    "smentita da queste cifre e non viene applicata)")},
    // A key whose record keeps no count of a return, a void or a discount.
    {"OpenKey",
     [](const QStringList &, const QStringList &left) {
         KeysCompared keys;
         keys.held = true;
         // The figures have the same shape as in OutcomeKnownDiffers: equal counts, 6 and 6, and a
         // changed value, 44,19 € against 33,93 €. Being held in "open" and not in "differs", they
         // must be reported as proving nothing, and the verdict stays at AtLeast. The fragments
         // start with a space because verdict() supplies its own separator from the sentence
         // before it.
         keys.open = KeyFigures{QStringLiteral("Plu"), {QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0")},
                                6, 6, QStringLiteral("SalesValue"), 4419, 3393};
         return words::verdict(left, FiguresSay::AtLeast, keys);
     },
     QStringLiteral(" La macchina n. 2 segna, sul prodotto 1 del reparto 5, 6 transazioni, quante ne erano state "
                    "memorizzate, ma il valore è 33,93 € invece di 44,19 €: su quella voce un reso, un annullamento o "
                    "uno sconto possono cambiare le cifre senza contare una transazione, e non provano nulla."),
     QStringLiteral(" Le macchine n. 2, 3 segnano, sul prodotto 1 del reparto 5, 6 transazioni")},
    // A box after others: Annulla drops their answers, or keeps them.
    {"AnnulDrops", [](const QStringList &, const QStringList &left) { return words::annulDrops(left); },
     QStringLiteral("\n(Annulla vale anche per la risposta già data sulla macchina n. 2, che non viene usata.)"),
     QStringLiteral("\n(Annulla vale anche per le risposte già date sulle macchine n. 2, 3, che non vengono usate.)")},
    {"AnnulKeeps", [](const QStringList &, const QStringList &left) { return words::annulKeeps(left); },
     QStringLiteral("\n(La risposta già data sulla macchina n. 2 resta registrata anche con Annulla.)"),
     QStringLiteral("\n(Le risposte già date sulle macchine n. 2, 3 restano registrate anche con Annulla.)")},
    // T422: the department's products read together are said as the products'.
    {"ProductFigures",
     [](const QStringList &, const QStringList &left) {
         // The trailing true marks the figures as those of the products. The sentence then begins
         // "Sui prodotti della macchina n. 2, letti con quelli delle altre del reparto" where the
         // plain figures would give "Sulla macchina n. 2".
         words::Figures figures{5, QStringLiteral("54,00 €"), 9, QStringLiteral("110,94 €"), true};
         return words::outcomeKnown({kStamp}, left, figures, true, FiguresSay::AtLeast);
     },
     QStringLiteral("Sui prodotti della macchina n. 2, letti con quelli delle altre del reparto, erano state "
                    "memorizzate 5 transazioni per 54,00 €; ora ne segnano 9 per 110,94 €."),
     QStringLiteral("Sui prodotti delle macchine n. 2, 3, letti insieme, erano state memorizzate 5 transazioni per "
                    "54,00 €")},
    {"OnlyWayOut", [](const QStringList &, const QStringList &left) { return words::onlyWayOut(left); },
     QStringLiteral(" La macchina n. 2 legge i propri totali macchina, ma i prodotti del reparto li legge insieme alle "
                    "altre: tolto quanto ciascuna macchina ha venduto dopo, i prodotti letti non tornano né con la "
                    "macchina che conserva ancora quelle vendite né con la macchina azzerata"),
     QStringLiteral(" Le macchine n. 2, 3 leggono ciascuna i propri totali macchina")},
};

// The generator names the tests after their rows, so a failure or a filter shows, for example,
// "LeftUnknown" instead of an index.
INSTANTIATE_TEST_SUITE_P(Texts, ClosingWordsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WordsCase> &p) { return std::string(p.param.name); });

// One scale in doubt whose figures the others, which still hold their
// share, read with it: the figures are said as theirs all, never as its own.
TEST(ClosingWordsOfOneScaleTest, FiguresReadWithOtherScalesAreSaidAsTheirsAll)
{
    // Scale 31 is the one in doubt; 30, in the last argument, still holds its share and was read
    // together with it. The empty braces mean that no single key was compared. The amounts are
    // ready text, so this test does not need the euro fixture.
    const QString said = words::outcomeKnown({kStamp}, {QStringLiteral("31")},
                                             {10, QStringLiteral("62,36 €"), 11, QStringLiteral("80,28 €")}, true,
                                             FiguresSay::AtLeast, {}, {QStringLiteral("30")});
    EXPECT_TRUE(said.contains(QStringLiteral(
        "non si sa se la macchina n. 31 sia stata azzerata. Sulle macchine n. 30, 31 insieme erano state memorizzate "
        "10 transazioni per 62,36 €; ora ne segnano 11 per 80,28 €. La macchina n. 30 conserva ancora la sua parte di "
        "quelle vendite; i totali letti, di tutte insieme, non dicono quanto ne conservi da sola la macchina n. 31. "
        "Insieme ne segnano almeno altrettante, e su nessuna voce meno: o la macchina n. 31 conserva ancora quelle "
        "vendite, o è stata azzerata")))
        << said.toStdString();
    // "Sulla macchina n. 31" is what the true flag would lead to if no other scale were passed, as
    // in the OutcomeKnown row. Saying it here would credit one scale with figures that belong to
    // two.
    EXPECT_FALSE(said.contains(QStringLiteral("Sulla macchina n. 31"))) << said.toStdString();
}

// Right after a clearing, "Sì" says what it would lose were the scale
// cleared; a refused "Sì" that recommends "No" carries the No's warning; a
// question about one scale whose figures others read with it asks about
// its share, answering in the singular.
TEST(ClosingWordsOfAnswersTest, EachAnswerSaysWhatItStoresIfWrong)
{
    // The scale arrives as the finished phrase "n. 2", and Nothing means no figures speak for
    // either answer. The "Sì" therefore has to carry its own warning about what the next closing
    // would take off by mistake.
    const QString atOnce = words::scaleQuestion(kTitle, words::closingList({kStamp}), QStringLiteral("n. 2"), QString(),
                                                FiguresSay::Nothing);
    EXPECT_TRUE(atOnce.contains(QStringLiteral(
        "Sì: non è stata azzerata; verrà azzerata alla prossima chiusura (se invece è stata azzerata, la prossima "
        "chiusura toglierebbe quelle vendite da ciò che avrà venduto dopo, e quanto tolto andrebbe perso, a meno che le "
        "cifre della macchina lo smentiscano).")))
        << atOnce.toStdString();
    const QString refused = words::stillContradicted(kTitle, QStringLiteral("..."));
    EXPECT_TRUE(refused.contains(QStringLiteral(
        "rispondere No (sono state azzerate tutte; se invece qualcuna le conserva ancora, quelle vendite sarebbero "
        "memorizzate due volte)")))
        << refused.toStdString();
    // The table asks about a share with Nothing; here it is AtLeast, so the two together show that
    // the wording of the share does not hang on what the figures say.
    const QString share = words::outcomeQuestion(kTitle, QStringLiteral("..."), FiguresSay::AtLeast,
                                                 {QStringLiteral("31")}, true);
    EXPECT_TRUE(share.contains(QStringLiteral("La macchina n. 31 conserva ancora la sua parte di quelle vendite?\n"
                                              "Sì: la conserva;")))
        << share.toStdString();
    EXPECT_FALSE(share.contains(QStringLiteral("Sì: le conservano"))) << share.toStdString();
}

// A word the figures overrule is quoted as its question gave it: a word
// given for several scales in one question once, in the plural; words given
// one scale a question, each apart.
TEST(ClosingWordsOfAnswersTest, AnOverruledWordIsQuotedAsItsQuestionGaveIt)
{
    struct BoxCase
    {
        // Maps a scale to all the scales named in the question that was answered for it. A scale
        // missing from the map counts as having been asked about alone.
        std::map<int, std::set<int>> boxes;
        QString quoted;
    };
    // In the first case 30 and 31 both point to {30, 31}, so one question covered them and its
    // answer is quoted once. In the second the map is empty, so two answers are quoted, joined by
    // "e", and the words around them turn plural: "le risposte date prima ... sono smentite".
    const BoxCase cases[] = {
        {{{30, {30, 31}}, {31, {30, 31}}},
         QStringLiteral("(la risposta data prima, \"Sì: le macchine n. 30, 31 conservano ancora quelle vendite\", è "
                        "smentita da queste cifre e non viene applicata)")},
        {{},
         QStringLiteral("(le risposte date prima, \"Sì: la macchina n. 30 conserva ancora quelle vendite\" e \"Sì: la "
                        "macchina n. 31 conserva ancora quelle vendite\", sono smentite da queste cifre e non vengono "
                        "applicate)")},
    };
    // A std::set iterates in ascending order, so 30 is named before 31, as the expected quotes
    // have it.
    const auto ids = [](const std::set<int> &scales) {
        QStringList named;
        for (const int scale : scales)
            named.append(QString::number(scale));
        return named;
    };
    for (const BoxCase &c : cases) {
        Judgement j;
        j.scales = {30, 31};
        j.overruled = RunOutcome::SaidNotCleared;
        // Both scales were given the same word, in both cases. The box map set next is therefore
        // the one thing that decides between one quote and two.
        j.overruledEach = {{30, RunOutcome::SaidNotCleared}, {31, RunOutcome::SaidNotCleared}};
        j.overruledBox = c.boxes;
        const QString said = words::overruled(j, ids);
        EXPECT_TRUE(said.contains(c.quoted)) << said.toStdString();
    }
}

// The machine totals beside the figures that cannot be parted: listed
// plainly where they add up to them, with why not where they do not (the
// figures of a part, carcasses or a department's products, beside every
// sale of each machine).
class ClosingWordsOfFiguresTest : public InEuro
{
};

TEST_F(ClosingWordsOfFiguresTest, MachineFiguresBesideTheFamilysAddUpOrSayWhyNot)
{
    const struct
    {
        const char *name;
        qint64 count;
        double value;
        // Whether the text is expected to explain why the machine totals do not add up to the
        // figures.
        bool why;
    } cases[] = {{"AddUp", 7, 1000, false}, {"FewerTransactions", 5, 1000, true}, {"AnotherValue", 7, 990, true}};
    // The expected text shows which numbers count: 600 with 4 is "4 transazioni per 6,00 €" and
    // 400 with 3 is "3 transazioni per 4,00 €". Together that makes 7 transactions for 1000. AddUp
    // matches both; the second case differs in the count alone, 5 against 7, and the third in the
    // value alone, 990 against 1000, so either difference has to be enough for the explanation.
    const std::vector<MachineFigures> machines{{-1, 1, {600, 3, 0, 0, 4, 0}}, {-1, 2, {400, 3, 0, 0, 3, 0}}};
    for (const auto &c : cases) {
        // The figures read now are the second pair; the stored pair is zero and must not show up,
        // which the check on the start of the text confirms.
        const QString said = words::figuresRead({0, 0, c.count, c.value}, machines);
        EXPECT_TRUE(said.startsWith(QStringLiteral("%1 transazioni per ").arg(c.count))) << c.name << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("macchina n. 1: 4 transazioni per 6,00 €; macchina n. 2: 3 transazioni "
                                                 "per 4,00 €")))
            << c.name << ": " << said.toStdString();
        // Comparing with c.why tests both directions: the explanation has to be there when the
        // sums differ and must be missing when they agree.
        EXPECT_EQ(said.contains(QStringLiteral("(sommati, i totali delle singole macchine non danno queste cifre: queste "
                                               "sono soltanto dei totali che non si possono separare")),
                  c.why)
            << c.name << ": " << said.toStdString();
    }
    // An empty list would add up to nothing and so differ from 3 transactions, but with no machine
    // totals shown there is nothing to explain.
    EXPECT_FALSE(words::figuresRead({0, 0, 3, 100}, {}).contains(QStringLiteral("sommati"))) << "no machine, no sum";
}

// Sentences that join: an aside stands before the full stop of the sentence
// it belongs to, and a sentence after a full stop starts with a capital.
TEST(ClosingWordsOfSentencesTest, AnAsideStandsInsideItsSentenceAndASentenceStartsWithACapital)
{
    // The full stop moves behind the aside. Appending the aside plainly would leave it stranded
    // after the end of the sentence.
    EXPECT_EQ(words::withAside(QStringLiteral("quindi è stata azzerata."), QStringLiteral(" (la risposta data prima)")),
              QStringLiteral("quindi è stata azzerata (la risposta data prima)."));
    // Without a closing full stop the aside just goes at the end and no stop is added; the next
    // line checks that an empty aside leaves the sentence as it was, stop included.
    EXPECT_EQ(words::withAside(QStringLiteral("è stata azzerata"), QStringLiteral(" (x)")), QStringLiteral("è stata azzerata (x)"));
    EXPECT_EQ(words::withAside(QStringLiteral("Fine."), QString()), QStringLiteral("Fine."));
    EXPECT_EQ(words::capitalised(QStringLiteral("le macchine n. 1, 2 segnano")), QStringLiteral("Le macchine n. 1, 2 segnano"));
    // An empty string has no first letter to raise and has to come back empty.
    EXPECT_EQ(words::capitalised(QString()), QString());

    // A word withdrawn: the keys that contradict it start their sentence,
    // and the window asks again where a batch run, asking nobody, does not.
    Judgement j;
    // The word withdrawn is that of scale 1, while the contradiction was found in the figures it
    // shares with scale 2. The first sentence must therefore name both, "Le macchine n. 1, 2", and
    // the last one scale 1 alone.
    j.scales = {1};
    j.withdrawnWith = {2};
    j.together.held = true;
    // At hour 9 the two scales had 5 transactions stored and now show 3, said as "sull'ora 9, 3
    // transazioni".
    j.together.fewer = KeyFigures{QStringLiteral("Orario"), {QStringLiteral("9")}, 5, 3, QString(), 0, 0};
    const auto ids = [](const std::set<int> &scales) {
        QStringList list;
        for (const int s : scales)
            list.append(QString::number(s));
        return list;
    };
    const QString window = words::withdrawn(j, ids, {kStamp}, true);
    const QString batch = words::withdrawn(j, ids, {kStamp}, false);
    // The leading space is part of what is expected, as the text is joined to a sentence before
    // it. The capital comes right after that space, and both the window and the batch wording must
    // have it.
    for (const QString &said : {window, batch})
        EXPECT_TRUE(said.startsWith(QStringLiteral(" Le macchine n. 1, 2 segnano, sull'ora 9, 3 transazioni")))
            << said.toStdString();
    EXPECT_TRUE(window.endsWith(QStringLiteral("e la domanda viene fatta di nuovo per la macchina n. 1."))) << window.toStdString();
    // A batch run asks nobody, so its text must not mention a question at all; it ends by saying
    // that the state of scale 1 is unknown again.
    EXPECT_FALSE(batch.contains(QStringLiteral("domanda"))) << batch.toStdString();
    EXPECT_TRUE(batch.endsWith(QStringLiteral("e di nuovo non si sa se la macchina n. 1 conservi ancora quelle vendite.")))
        << batch.toStdString();
}

// A presumption held again that settles a later run nothing told of names
// that run, its part and its closing.
TEST(ClosingWordsOfPresumptionsTest, APresumptionThatSettlesALaterRunNamesIt)
{
    Judgement j;
    j.scales = {1, 2};
    j.say = FiguresSay::Same;
    // The pair stored and the pair read now are equal, which goes with Same. The checks below do
    // not look at the amount: this test does not set the euro factor, so how 1620 is written
    // depends on the shared state.
    j.figures = {2, 1620, 2, 1620};
    // Two runs of the same closing that differ in their part. Each has to be named in full with
    // its own stamp, "delle carcasse della chiusura del ..." and "dei prodotti del reparto 8 della
    // chiusura del ...", even though the stamp is the same.
    j.runsPresumed = {{QStringLiteral("02/03/2026 20:00:00"), carcassPart()},
                      {QStringLiteral("02/03/2026 20:00:00"), departmentPart(8)}};
    const auto ids = [](const std::set<int> &scales) {
        QStringList list;
        for (const int s : scales)
            list.append(QString::number(s));
        return list;
    };
    const QString said = words::judged(j, ids, {kStamp});
    EXPECT_TRUE(said.contains(QStringLiteral(
        "non sono state azzerate e conservano ancora quelle vendite, come già prima: si presume perciò che non le "
        "abbia raggiunte nemmeno l'azzeramento delle carcasse della chiusura del 02/03/2026 20:00:00 e l'azzeramento "
        "dei prodotti del reparto 8 della chiusura del 02/03/2026 20:00:00, che non ne ha detto l'esito")))
        << said.toStdString();
    // With everything else in the judgement unchanged, emptying the list has to remove the phrase.
    // That ties "come già prima" to the presumed runs and not to the figures being the same.
    j.runsPresumed.clear();
    EXPECT_FALSE(words::judged(j, ids, {kStamp}).contains(QStringLiteral("come già prima")));
}

} // namespace
