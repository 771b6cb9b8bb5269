// The stand-in scale-communication driver (see simulator.h). Started with the
// driver folder as working directory; a folder may also be given.
//   Vx_Relay [FOLDER]          one run over the job list
//   Vx_Relay --dump [FOLDER]   prints what the simulated scales hold
//   Vx_Relay --book-sales N [FOLDER]   books N random sales on every simulated scale
//   Vx_Relay --book-returns N [--uncounted] [FOLDER]
//                              books N returns on every simulated scale that has sold
//   Vx_Relay --book-voids N [FOLDER]   books N voids on every simulated scale that has sold
//   Vx_Relay --book-discounts N [--receipt] [--no-receipt] [FOLDER]
//                              books N product (or receipt) discounts on every simulated scale that has sold,
//                              each on a receipt of its own or (--no-receipt) on a line already sold
//   Vx_Relay --book-again N [--dearer C] [--swap] [FOLDER]
//                              books again the last N cleared sales of every simulated scale
//   --scale S beside any of them books on scale S alone
//   Vx_Relay --help            says all this
#include "driver/productversion.h"
#include "driver/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <optional>
#include <tuple>

namespace {

// The Italian help text, printed whole for --help. Nothing ties it to the parsing in main, so an
// option added, renamed or restricted there has to be changed here by hand as well.
const char kUsage[] =
    "Uso: Vx_Relay [CARTELLA]\n"
    "Simulatore delle bilance al posto del driver Rq740: legge l'elenco dei lavori e i file di comando\n"
    "della cartella del driver (CARTELLA, altrimenti la cartella corrente), tiene in \"simulator.db\"\n"
    "ciò che ogni bilancia di \"Network.ctl\" contiene, scrive i file dei risultati e \"Status.Log\".\n"
    "\n"
    "Opzioni:\n"
    "  --book-sales N [CARTELLA]  registra N vendite a caso su ogni bilancia simulata che ha prodotti,\n"
    "                             solo per gli operatori che la bilancia ha ricevuto (senza operatori:\n"
    "                             vendite senza operatore); i totali si leggono poi con i subtotali\n"
    "                             e la chiusura di giornata\n"
    "  --book-returns N [CARTELLA]  registra N resi su ogni bilancia simulata che ha venduto: ogni reso\n"
    "                             rende parte di una vendita della bilancia (peso o pezzi e valore\n"
    "                             sotto zero), i cui totali sono ancora da azzerare se ce n'è\n"
    "  --uncounted                con --book-returns: il reso non conta una transazione sulle righe dei\n"
    "                             prodotti e dei reparti, che ne prendono solo valore e quantità; gli altri\n"
    "                             totali lo contano come ogni reso\n"
    "  --book-voids N [CARTELLA]  registra N annullamenti su ogni bilancia simulata che ha venduto: ognuno\n"
    "                             toglie parte di una sua vendita, contato a parte (annullamenti) nel gran\n"
    "                             totale, negli operatori e nelle ore e come transazione nei totali macchina;\n"
    "                             prodotti, reparti, gruppi e operazioni manuali ne prendono solo il valore\n"
    "                             e la quantità\n"
    "  --book-discounts N [CARTELLA]  registra N sconti su prodotto su ogni bilancia simulata che ha venduto:\n"
    "                             un decimo del valore di una sua vendita, su uno scontrino contato nel gran\n"
    "                             totale, negli operatori e nelle ore con lo sconto a parte; le altre righe ne\n"
    "                             prendono solo il valore\n"
    "  --receipt                  con --book-discounts: sconti sul totale dello scontrino\n"
    "  --no-receipt               con --book-discounts: lo sconto è dato su una riga già venduta, senza uno\n"
    "                             scontrino suo: gran totale, operatori e ore ne prendono il valore e lo\n"
    "                             sconto, nessun conteggio\n"
    "  --book-again N [CARTELLA]  registra di nuovo, su ogni bilancia simulata, le sue ultime N vendite\n"
    "                             già azzerate: stesso prodotto, operatore, ora, peso o pezzi e valore,\n"
    "                             così che una bilancia azzerata conti di nuovo le stesse transazioni\n"
    "  --dearer C                 con --book-again: ogni vendita ripetuta costa C unità di prezzo in più\n"
    "  --swap                     con --book-again: due vendite ripetute di prodotti diversi (di operatori\n"
    "                             e ore diversi, se ce ne sono) si scambiano il valore e il modo di vendita\n"
    "                             (banco o preconfezionato): i totali macchina restano uguali\n"
    "  --scale S                  con --book-sales, --book-returns, --book-voids, --book-discounts o\n"
    "                             --book-again: solo sulla bilancia S\n"
    "  --dump [CARTELLA]          stampa ciò che le bilance simulate contengono e le vendite registrate\n"
    "  --help                     mostra questo aiuto\n"
    "\n"
    "Guasti simulati: una parola nel file \"simulator.fault\" della cartella del driver, letto e\n"
    "cancellato alla corsa successiva:\n"
    "  fail              la corsa finisce con uno stato di errore, senza fare nulla: ogni bilancia\n"
    "                    raggiunta da un azzeramento è indicata come non risponde\n"
    "  no-status         la corsa finisce senza scrivere \"Status.Log\"\n"
    "  hang              la corsa non finisce mai\n"
    "  crash             la corsa termina per un segnale\n"
    "  absent N...       le bilance N... non rispondono al controllo della rete e agli azzeramenti:\n"
    "                    gli azzeramenti raggiungono le altre bilance, lo stato è un errore e nomina\n"
    "                    ogni bilancia, azzerata o che non risponde\n"
    "  malformed-totals  una riga del file dei totali non rispetta il suo tracciato\n"
    "  short-line        alla prima riga del file dei totali manca l'ultimo campo\n"
    "  read-twice        la prima riga del file dei totali è scritta due volte\n"
    "  beyond-capacity   l'ultima cifra della prima riga del file dei totali supera ogni totale\n"
    "  no-result         la corsa riesce ma non scrive il file dei totali\n"
    "  status-only       da sola o prima di un altro guasto (status-only absent 2): lo stato ha solo\n"
    "                    la prima riga, nessuna riga di messaggio, come un driver che dice solo\n"
    "                    se la corsa è riuscita\n"
    "\n"
    "Comportamenti che i tracciati lasciano aperti: una parola ciascuno nel file \"simulator.device\"\n"
    "della cartella del driver, tenuto da una corsa all'altra (senza file: il primo modo di ognuno):\n"
    "  zero-lines        le bilance rispondono con una riga di zeri per ogni codice chiesto di reparti,\n"
    "                    gruppi, operatori, ore e operazioni manuali su cui non hanno nulla (senza:\n"
    "                    nessuna riga)\n"
    "  routed            una richiesta che nomina un reparto raggiunge solo le bilance dei gruppi che\n"
    "                    \"Network.ctl\" dà a quel reparto, nessuna se non ce ne sono (senza: ogni\n"
    "                    bilancia che ne ha i totali)\n"
    "\n"
    "Esempio: Vx_Relay --book-sales 20 /percorso/demo/Rq740\n";

} // namespace

// Each option is taken out of the argument list once it is read, together with its number if it
// has one, so that what is left in the end is the folder. Wrong usage ends with 2 and a message on
// stderr before anything is booked; apart from --help, the exit code is otherwise the result of
// the call that did the work. The kinds of work are tried in a fixed order: book again, voids or
// discounts, sales and returns, dump, plain run.
int main(int argc, char **argv)
{
    vx::KeepProductVersion();
    // arguments() needs the application object, so this comes before the first look at the list.
    QCoreApplication app(argc, argv);
    // The program's own name is dropped, as it would otherwise be left over and taken for the
    // folder.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // Looked for before any check, so the help is shown with exit code 0 even next to an option
    // that would be refused, such as --book-sales without a number.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    // removeAll gives the number of entries it removed, so one call both tests for the flag and
    // keeps it from being taken for the folder.
    const bool dump = arguments.removeAll(QStringLiteral("--dump")) > 0;
    // Empty means that the option was not given, which is not the same as a given 0: the tests
    // below ask for presence, so --book-returns 0 still selects a booking and not a plain run.
    std::optional<int> sales;
    std::optional<int> returns;
    std::optional<int> voids;
    std::optional<int> discounts;
    std::optional<int> again;
    std::optional<int> dearer;
    // One pass for the options that take a number: count points at the variable above that
    // receives it, what is the noun for the error message. An absent option leaves its variable
    // empty.
    for (const auto &[option, count, what] :
         {std::tuple{"--book-sales", &sales, "vendite"}, std::tuple{"--book-returns", &returns, "resi"},
          std::tuple{"--book-voids", &voids, "annullamenti"}, std::tuple{"--book-discounts", &discounts, "sconti"},
          std::tuple{"--book-again", &again, "vendite da ripetere"}, std::tuple{"--dearer", &dearer, "unità di prezzo"}}) {
        const qsizetype at = arguments.indexOf(QLatin1String(option));
        if (at < 0)
            continue;
        // value() gives an empty string past the end of the list, and that does not convert, so an
        // option given last without its number is refused like one followed by a word.
        bool ok = false;
        *count = arguments.value(at + 1).toInt(&ok);
        // The first star reaches the optional, the second its number. Zero passes, a negative
        // number does not.
        if (!ok || **count < 0) {
            QTextStream(stderr) << option << ": manca il numero di " << what << "\n";
            return 2;
        }
        // Option and number go together: "--book-sales 20 /demo" leaves just "/demo". If the 20
        // stayed, it would be taken for the folder.
        arguments.remove(at, 2);
    }
    // Passed on empty when --scale is absent, which stands for every scale. It is read after the
    // loop because its check needs to know whether a booking option was given.
    std::optional<int> only;
    if (const qsizetype at = arguments.indexOf(QLatin1String("--scale")); at >= 0) {
        bool ok = false;
        only = arguments.value(at + 1).toInt(&ok);
        if (!ok || *only < 0 || !(sales || returns || voids || discounts || again)) {
            QTextStream(stderr) << "--scale: serve il numero della bilancia, con --book-sales, --book-returns, "
                                   "--book-voids, --book-discounts o --book-again\n";
            return 2;
        }
        arguments.remove(at, 2);
    }
    const bool swap = arguments.removeAll(QStringLiteral("--swap")) > 0;
    // Presence counts here, not the number: --dearer 0 without --book-again is refused too.
    if ((dearer || swap) && !again) {
        QTextStream(stderr) << "--dearer e --swap valgono solo con --book-again\n";
        return 2;
    }
    const bool uncounted = arguments.removeAll(QStringLiteral("--uncounted")) > 0;
    const bool receipt = arguments.removeAll(QStringLiteral("--receipt")) > 0;
    const bool noReceipt = arguments.removeAll(QStringLiteral("--no-receipt")) > 0;
    // --receipt and --no-receipt do not exclude each other; they are combined into one event
    // below.
    if ((uncounted && !returns) || ((receipt || noReceipt) && !discounts)) {
        QTextStream(stderr)
            << "--uncounted vale solo con --book-returns, --receipt e --no-receipt solo con --book-discounts\n";
        return 2;
    }
    // Holds only after all the removals above, so a new option has to be taken out of the list
    // before this line.
    const QString folder = arguments.isEmpty() ? QDir::currentPath() : arguments.first();
    // Returns before the other bookings are looked at, so they are not carried out next to
    // --book-again. Without --dearer the extra price passed is 0.
    if (again) {
        QTextStream out(stdout);
        return vx::BookAgain(folder, *again, out, only, dearer.value_or(0), swap);
    }
    // Voids and discounts go through the same BookReturns as the returns and differ in the event
    // passed. If both are given, voids win in the event and in the count alike: --book-voids 2
    // --book-discounts 5 books 2 voids. The two choices have to stay in step.
    if (voids || discounts) {
        QTextStream out(stdout);
        // Two flags give four kinds of discount: --book-discounts 5 with both --receipt and
        // --no-receipt passes ReceiptDiscountNoReceipt, with neither of them PluDiscount.
        const vx::Event event = voids ? vx::Event::Void
            : receipt                 ? (noReceipt ? vx::Event::ReceiptDiscountNoReceipt : vx::Event::ReceiptDiscount)
                                      : (noReceipt ? vx::Event::PluDiscountNoReceipt : vx::Event::PluDiscount);
        return vx::BookReturns(folder, voids ? *voids : *discounts, out, only, event);
    }
    // Sales and returns may be asked for together. The sales go first, so that a return, which
    // gives back part of a sale, can find them.
    if (sales || returns) {
        QTextStream out(stdout);
        const int booked = sales ? vx::BookSales(folder, *sales, out, only) : 0;
        // booked is 0 when no sales were asked for, so returns alone go straight on. If booking
        // the sales gives another code, that code is the result and the returns are left out.
        // Event::Sale stands for an ordinary return here, ReturnOffProducts for one with
        // --uncounted.
        return booked != 0 || !returns
            ? booked
            : vx::BookReturns(folder, *returns, out, only, uncounted ? vx::Event::ReturnOffProducts : vx::Event::Sale);
    }
    // Reached only without a booking option, so --dump next to one of them has no effect.
    if (dump) {
        QTextStream out(stdout);
        return vx::Dump(folder, out);
    }
    return vx::RunRelay(folder);
}
