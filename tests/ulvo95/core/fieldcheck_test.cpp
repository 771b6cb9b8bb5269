// The refusals of typed values: which texts pass and how a refused one is
// told, with the field, the range, the legend or the character; and the one
// check of texts for the scales.
#include "ulvo95/core/fieldcheck.h"
#include "ulvo95/widgets/scaletextrule.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ulvo;

namespace {

// One row of the table below. The check is held as a callable, so functions with different
// arguments share one table and each check runs inside the loop, where its row is already named
// for a failure.
struct Case
{
    const char *name;
    // Gives back the refusal to show, or an empty text when the value may stay. The lambdas
    // capture nothing, so rows can be moved or added freely.
    std::function<QString()> refusal;
    // The whole wording, in UTF-8, so a changed word in a refusal must be changed here too.
    const char *message;  // empty: the value passes
};

// Both ends of a range belong to it: 100 passes for 0 to 100 and 100,01 does not. An empty text is
// refused by the range check but passes the digits check, where the field may stay blank. The
// whole-number check takes blanks around the number, refuses a fraction, and answers twenty digits
// with the ordinary range message.
TEST(FieldCheckTest, RefusesWhatTheFieldCannotTakeAndSaysWhy)
{
    // Some rows guard a particular trap. "4O121" holds the letter O, not a zero. "%3%1" must come
    // out unchanged, since a value filled in before later placeholders would have its own %1
    // replaced. The euro sign exists in Windows-1252 and passes, while U+0151 does not. The emoji
    // takes two UTF-16 units but must be told as the single character U+1F600. The field mark's
    // refusal names no field even when one is given. Some control characters are told by key and
    // code; 0x01 and 0x1F get the general wording.
    const Case cases[] = {
        {"rate inside", [] { return FieldCheck::rangeRefusal(QStringLiteral("Iva"), QStringLiteral("22,5"), 0, 100); },
         ""},
        {"rate at the top", [] { return FieldCheck::rangeRefusal(QStringLiteral("Iva"), QStringLiteral("100"), 0, 100); },
         ""},
        {"rate above", [] { return FieldCheck::rangeRefusal(QStringLiteral("Iva"), QStringLiteral("100,01"), 0, 100); },
         "Iva: il valore \"100,01\" non è valido, deve essere un numero da 0 a 100"},
        {"rate of letters", [] { return FieldCheck::rangeRefusal(QStringLiteral("Iva"), QStringLiteral("abc"), 0, 100); },
         "Iva: il valore \"abc\" non è valido, deve essere un numero da 0 a 100"},
        {"empty rate", [] { return FieldCheck::rangeRefusal(QStringLiteral("Iva"), QString(), 0, 100); },
         "Iva: il valore \"\" non è valido, deve essere un numero da 0 a 100"},
        {"port", [] { return FieldCheck::wholeRangeRefusal(QStringLiteral("Porta"), QStringLiteral(" 3001 "), 1, 65535); },
         ""},
        {"port with a fraction",
         [] { return FieldCheck::wholeRangeRefusal(QStringLiteral("Porta"), QStringLiteral("3001,5"), 1, 65535); },
         "Porta: il valore \"3001,5\" non è valido, deve essere un numero da 1 a 65535"},
        {"port past 64 bits",
         [] { return FieldCheck::wholeRangeRefusal(QStringLiteral("Porta"), QStringLiteral("99999999999999999999"), 1,
                                                    65535); },
         "Porta: il valore \"99999999999999999999\" non è valido, deve essere un numero da 1 a 65535"},
        {"mask in the legend",
         [] { return FieldCheck::legendRefusal(QStringLiteral("Maschera"), QStringLiteral("2NNP"), QStringLiteral("0123456789NP"),
                                               QStringLiteral("0-9, N, P")); },
         ""},
        {"mask letter outside",
         [] { return FieldCheck::legendRefusal(QStringLiteral("Maschera"), QStringLiteral("2NZP"), QStringLiteral("0123456789NP"),
                                               QStringLiteral("0-9, N, P")); },
         "Maschera: il carattere \"Z\" non è tra i valori assegnabili (0-9, N, P)"},
        {"postcode", [] { return FieldCheck::digitsRefusal(QStringLiteral("CAP"), QStringLiteral("40121"), 5); }, ""},
        {"no postcode", [] { return FieldCheck::digitsRefusal(QStringLiteral("CAP"), QString(), 5); }, ""},
        {"postcode with a letter",
         [] { return FieldCheck::digitsRefusal(QStringLiteral("CAP"), QStringLiteral("4O121"), 5); },
         "CAP: il valore \"4O121\" non è valido, deve essere vuoto o di 5 cifre"},
        {"a typed %1 stays as typed",
         [] { return FieldCheck::digitsRefusal(QStringLiteral("CAP"), QStringLiteral("%3%1"), 5); },
         "CAP: il valore \"%3%1\" non è valido, deve essere vuoto o di 5 cifre"},
        // The one check of scale texts.
        {"scale text", [] { return ScaleTextRule::refusalText(QStringLiteral("Caffè € 2"), QStringLiteral("Cliche")); }, ""},
        {"scale text outside Windows-1252",
         [] { return ScaleTextRule::refusalText(QStringLiteral("Győr"), QStringLiteral("Cliche")); },
         "Cliche: il carattere \"ő\" (U+0151) non può essere mostrato dalle bilance"},
        {"scale text with an emoji, no field",
         [] { return ScaleTextRule::refusalText(QStringLiteral("ok 😀")); },
         "Il carattere \"😀\" (U+1F600) non può essere mostrato dalle bilance"},
        {"scale text with the field mark",
         [] { return ScaleTextRule::refusalText(QStringLiteral("a|b"), QStringLiteral("Cliche")); },
         "Il carattere speciale < | > non è ammesso"},
        // Control characters typed, pasted or imported: the same check
        // everywhere, naming the field and the key; line breaks are the
        // field's own rule.
        {"ESC in a scale text",
         [] { return ScaleTextRule::refusalText(QStringLiteral("\x1b<FA>Riga"), QStringLiteral("Testo 1")); },
         "Testo 1: il testo contiene il carattere di controllo (Esc, 0x1B), che non si può salvare né inviare alle bilance"},
        {"BEL without a field", [] { return ScaleTextRule::refusalText(QStringLiteral("Riga\acon")); },
         "Il testo contiene il carattere di controllo (campanello, 0x07), che non si può salvare né inviare alle bilance"},
        {"SOH in a name", [] { return ScaleTextRule::controlRefusal(QStringLiteral("Mario\x01"), QStringLiteral("Nome")); },
         "Nome: il testo contiene un carattere di controllo non stampabile, che non si può salvare né inviare alle bilance"},
        {"tab", [] { return ScaleTextRule::controlRefusal(QStringLiteral("a\tb"), QStringLiteral("Nome")); },
         "Nome: il testo contiene il carattere di controllo (Tab, 0x09), che non si può salvare né inviare alle bilance"},
        {"DEL", [] { return ScaleTextRule::controlRefusal(QStringLiteral("a\x7f"), QStringLiteral("Nome")); },
         "Nome: il testo contiene il carattere di controllo (Canc, 0x7F), che non si può salvare né inviare alle bilance"},
        {"backspace", [] { return ScaleTextRule::controlRefusal(QStringLiteral("a\bb"), QStringLiteral("Nome")); },
         "Nome: il testo contiene il carattere di controllo (Backspace, 0x08), che non si può salvare né inviare alle "
         "bilance"},
        {"unit separator", [] { return ScaleTextRule::controlRefusal(QStringLiteral("a\x1f"), QStringLiteral("Nome")); },
         "Nome: il testo contiene un carattere di controllo non stampabile, che non si può salvare né inviare alle "
         "bilance"},
        {"line breaks", [] { return ScaleTextRule::controlRefusal(QStringLiteral("a\r\nb\nc"), QStringLiteral("Nome")); },
         ""},
    };
    // A new row in a "\x" form needs care: C++ takes every hex digit that follows into the escape,
    // so "\x1b<" ends at the bracket but "\x1bA" would be one longer number.
    for (const Case &c : cases) {
        // The trace lasts until the end of this pass, so a failure shows its own row's name and
        // not only the shared line.
        SCOPED_TRACE(c.name);
        // An expectation, not an assertion, so the remaining rows still run after a failure.
        // QString compares null and empty as equal, so a check may return either for a value that
        // passes.
        EXPECT_EQ(c.refusal(), QString::fromUtf8(c.message));
    }
}

} // namespace
