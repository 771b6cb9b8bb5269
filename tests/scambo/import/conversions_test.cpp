// The conversions of imported values, against the worked examples.
#include "platform/richtext.h"
#include "scambo/import/conversions.h"
#include "scambo/import/importconfig.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/scaletext/scaletext.h"

#include <gtest/gtest.h>

#include <QTextDocument>

using namespace ulvo::scambo;
using namespace ulvo::scambo::import;

namespace {

// Checks the conversions between the text of an import file and stored values one by one, mostly
// with tables of input and expected result. The first tests cover numbers, types, dates, prices,
// department lists, fonts, flag codes and barcode formats. The later ones cover text lines:
// ComposeDesPlu joins four lines into the scale text, and TextLine must give the same output from
// plain text as from a filled QTextDocument. That shortcut holds only for texts PlainLines
// accepts, so the last test lists those it must turn away.
TEST(ImportConversions, NumericReading)
{
    // Reading stops at the first character that does not fit, so 12.5x gives 12.5 and 1.2.3 gives
    // 1.2, and text without a number gives 0. Blanks are passed over even between digits, which
    // makes 1 2 into 12. A comma is no decimal sign, so 1,5 gives 1. D works as an exponent like
    // E, and an E with no digits after it is ignored.
    const std::pair<const char *, double> cases[] = {
        {"12.5x", 12.5}, {" 1 2 ", 12}, {"1,5", 1}, {"abc", 0}, {"", 0}, {"-3", -3}, {"+.5", 0.5},
        {"&H1F", 31}, {"&o17", 15}, {"1E3", 1000}, {"2d2", 200}, {"1E", 1}, {"000150", 150}, {"1.2.3", 1.2},
    };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(ReadNumber(QString::fromLatin1(text)), value) << text;
}

TEST(ImportConversions, WholeNumbersRoundHalvesToEvenAndStopAt32Bits)
{
    // A half goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4, where rounding halves up
    // would give 3 and 4.
    EXPECT_EQ(RoundEven(2.5), 2);
    EXPECT_EQ(RoundEven(3.5), 4);
    EXPECT_EQ(RoundEven(-2.5), -2);
    EXPECT_EQ(ReadWhole(QStringLiteral("2147483647")), 2147483647);
    // One above the largest 32-bit integer gives no value at all, neither a wrapped nor a clamped
    // one.
    EXPECT_EQ(ReadWhole(QStringLiteral("2147483648")), std::nullopt);
    EXPECT_EQ(ReadWhole(QStringLiteral("9999999999")), std::nullopt);
}

TEST(ImportConversions, FamilyIndexOfAType)
{
    // Blanks around the type are dropped, but case counts, so t422 is unknown. Unknown types give
    // 0, the same index as KL, so a 0 does not prove that the type was KL.
    const std::pair<const char *, int> cases[] = {{" T422 ", 1}, {"t422", 0}, {"", 0}, {"XY", 0}, {"RW", 4},
                                                  {"R", 2}, {"ZT", 3}, {"KL", 0}};
    for (const auto &[type, index] : cases)
        EXPECT_EQ(TipoConfIndex(QString::fromLatin1(type)), index) << type;
}

TEST(ImportConversions, ImportDates)
{
    // A fixed time is passed in because a text that cannot be read as a date turns into the
    // current one; here that is 05/03/2026 09:07.
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 7));
    struct Case
    {
        const char *text;
        int format;
        const char *date;
    };
    // The format gives the order: 0 is day, month, year, 1 is year, month, day and 2 is month,
    // day, year. Separators do not matter, and a two-digit year stays two digits long. With format
    // 0, ten digits carry a two-digit year and a time, and twelve a four-digit year and a time.
    // Hour 25 and minute 60 make the last case fall back to now.
    const Case cases[] = {
        {"311223", 0, "31/12/23"},         {"12312023", 2, "31/12/2023"},
        {"2023-12-31", 1, "31/12/2023"},   {"20231231", 1, "31/12/2023"},
        {"311220231545", 0, "31/12/2023 15:45"}, {"3112231545", 0, "31/12/23 15:45"},
        {"3112202", 0, "05/03/2026 09:07"},  // 7 digits
        {"31022023", 0, "05/03/2026 09:07"}, // no 31 February
        {"31122023", 3, "05/03/2026 09:07"}, // no such format
        {"311220232560", 0, "05/03/2026 09:07"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConvertImportDate(QString::fromLatin1(c.text), c.format, now), QLatin1String(c.date)) << c.text;
    EXPECT_EQ(ReadImportDate(QStringLiteral("31/12/23 15:45")), QDateTime(QDate(2023, 12, 31), QTime(15, 45)));
    // Digits alone are not enough for this check: it needs separators and a day that exists, while
    // single-digit days and months pass.
    EXPECT_TRUE(IsSystemDate(QStringLiteral("1.1.2010")));
    EXPECT_FALSE(IsSystemDate(QStringLiteral("31122010")));
    EXPECT_FALSE(IsSystemDate(QStringLiteral("31/02/2010")));
}

TEST(ImportConversions, PricesFromScaleUnits)
{
    // The second argument divides the first: 150 units at 100 to one are 1.5, and at 1 they stay
    // 150.
    EXPECT_DOUBLE_EQ(PriceFromUnits(150, 100), 1.5);
    EXPECT_DOUBLE_EQ(PriceFromUnits(150, 1), 150);
}

TEST(ImportConversions, CarcassForms)
{
    // Only zeros at the very start go, after the blanks are trimmed. A number of zeros alone
    // becomes empty, and -007 stays whole because it starts with the sign.
    const std::pair<const char *, const char *> zeros[] = {{"000125", "125"}, {" 0042 ", "42"}, {"000", ""},
                                                           {"-007", "-007"}};
    for (const auto &[text, result] : zeros)
        EXPECT_EQ(StripLeadingZeros(QString::fromLatin1(text)), QLatin1String(result)) << text;
    // Unlike ConvertImportDate, a text of an unexpected length such as these seven digits comes
    // back unchanged, not as the current time. Texts that already have separators are left as they
    // are too.
    const std::pair<const char *, const char *> dates[] = {
        {"311210", "31/12/10"}, {"31122010", "31/12/2010"}, {"3112201015", "31/12/20 10:15"},
        {"311220101530", "31/12/2010 15:30"}, {"31/12/2010", "31/12/2010"}, {"1.1.2010", "1.1.2010"},
        {"3112201", "3112201"},
    };
    for (const auto &[text, result] : dates)
        EXPECT_EQ(CompactDate(QString::fromLatin1(text)), QLatin1String(result)) << text;
}

TEST(ImportConversions, DepartmentLists)
{
    // The result starts and ends with a semicolon. An empty or unreadable entry before another one
    // becomes 0, so 1;;2 gives ;1;0;2;, but a semicolon at the end adds no entry. A blank list
    // gives two semicolons with nothing between them.
    const std::pair<const char *, const char *> cases[] = {
        {"1;18", ";1;18;"}, {"5;", ";5;"}, {"1;;2", ";1;0;2;"}, {";5", ";0;5;"}, {"12a;x", ";12;0;"}, {"", ";;"},
        {"   ", ";;"},
    };
    for (const auto &[text, result] : cases)
        EXPECT_EQ(NormalizeDeptList(QString::fromLatin1(text)), QLatin1String(result)) << text;
}

TEST(ImportConversions, FontsOfTextLines)
{
    struct Case
    {
        const char *letter;
        double points;
        bool bold;
    };
    // Letters are case-sensitive: a small a is unknown and, like an empty letter, gives 12 points
    // bold. The digits rise by half a point from 8, so 8 gives 8 + 7 × 0.5 = 11.5.
    const Case cases[] = {{"A", 12, false}, {"Z", 12, true}, {"a", 12, true}, {"", 12, true},
                          {"V", 21.5, false}, {"1", 8, false}, {"2", 8.5, false}, {"8", 11.5, false}};
    for (const Case &c : cases) {
        const LineFont f = FontOfLetter(QString::fromLatin1(c.letter));
        EXPECT_DOUBLE_EQ(f.points, c.points) << c.letter;
        EXPECT_EQ(f.bold, c.bold) << c.letter;
    }
}

TEST(ImportConversions, FlagTranscoding)
{
    FlagTranscoder t;
    t.setFields({QStringLiteral("fAttivo")});
    t.addValue(QStringLiteral("fAttivo"), QStringLiteral("1"), 5);
    t.addValue(QStringLiteral("fAttivo"), QStringLiteral("it's"), 2);
    EXPECT_TRUE(t.isFlagField(QStringLiteral("fAttivo")));
    // isFlagField compares the name exactly, whereas transcode and hasRow below ignore its case.
    EXPECT_FALSE(t.isFlagField(QStringLiteral("fattivo")));
    EXPECT_FALSE(FlagTranscoder().isFlagField(QStringLiteral("fAttivo")));
    // A numeric value is matched by its number, so 01 finds the row stored for 1.
    EXPECT_EQ(t.transcode(QStringLiteral("fAttivo"), QStringLiteral("01")), 5);
    EXPECT_EQ(t.transcode(QStringLiteral("fAttivo"), QStringLiteral(" 1 ")), 5);
    EXPECT_EQ(t.transcode(QStringLiteral("fAttivo"), QStringLiteral("it's")), 2);
    // Without a matching row a number stands for itself, here 7, and the S in the next check,
    // being no number, gives 0.
    EXPECT_EQ(t.transcode(QStringLiteral("fAttivo"), QStringLiteral("7")), 7);
    EXPECT_EQ(t.transcode(QStringLiteral("fAttivo"), QStringLiteral("S")), 0);
    // The field is found as its rows were stored, whatever its case and blanks;
    // a field without rows takes every value as its own number.
    EXPECT_EQ(t.transcode(QStringLiteral(" FATTIVO "), QStringLiteral("1")), 5);
    EXPECT_TRUE(t.hasRow(QStringLiteral("fattivo"), QStringLiteral("IT'S")));
    EXPECT_FALSE(t.hasRow(QStringLiteral("TipoPromo"), QStringLiteral("1")));
    EXPECT_EQ(t.transcode(QStringLiteral("TipoPromo"), QStringLiteral("1")), 1);
    EXPECT_EQ(t.transcode(QStringLiteral("TipoPromo"), QStringLiteral("it's")), 0);
    EXPECT_EQ(FlagTranscoder().transcode(QStringLiteral("fAttivo"), QStringLiteral(" 12 ")), 12);
    // A value beyond ASCII, lowered whole.
    t.addValue(QStringLiteral("fAttivo"), QStringLiteral(" SÌ "), 1);
    // The accented letter must be lowered too: lowering ASCII alone would leave Ì and ì different.
    // The accent itself still counts, so si finds no row.
    EXPECT_EQ(t.transcode(QStringLiteral("fAttivo"), QStringLiteral("sì")), 1);
    EXPECT_EQ(t.transcode(QStringLiteral("FAttivo"), QStringLiteral("Sì\t")), 1);
    EXPECT_FALSE(t.hasRow(QStringLiteral("fAttivo"), QStringLiteral("si")));
}

TEST(ImportConversions, BarcodeFormats)
{
    BarcodeFormats b;
    b.add(1, 3, QStringLiteral("2AAAA00"));
    b.add(2, 2, QStringLiteral("2AAAAA000000"));
    b.add(4, 1, QStringLiteral("x"));
    // An unknown code falls back to thirteen zeros and a length of 13.
    EXPECT_EQ(b.format(9), QStringLiteral("0000000000000"));
    EXPECT_EQ(b.length(9), 13);
    // The length follows the second argument of add, not the format text: 3 gives 8 although the
    // text has seven characters, and 1 gives 13 for a text of one.
    EXPECT_EQ(b.length(1), 8);
    EXPECT_EQ(b.length(2), 12);
    EXPECT_EQ(b.length(4), 13);
    EXPECT_EQ(b.format(1), QStringLiteral("2AAAA00"));
}

TEST(ImportConversions, ScaleTextOfTheLines)
{
    QTextDocument l1, l2, l3, l4;
    l1.setPlainText(QStringLiteral("uno"));
    l3.setPlainText(QStringLiteral("tre"));
    const QString kl = ComposeDesPlu(QStringLiteral("KL"), {&l1, &l2, &l3, &l4});
    const QString esc = QString(QChar(0x1B));
    EXPECT_EQ(kl.count(esc + QStringLiteral("<R>")), 1) << "no empty segment for line 2";
    EXPECT_TRUE(kl.endsWith(QStringLiteral("tre")));
    l1.setPlainText(QString(1600, QLatin1Char('x')));
    // The text for the scale is cut at 1500 characters.
    EXPECT_EQ(ComposeDesPlu(QStringLiteral("R"), {&l1, &l2, &l3, &l4}).size(), 1500);
    // The long line has to go before the exact comparisons below.
    l1.setPlainText(QStringLiteral("uno"));
    // T422 keeps a segment for each of the four lines, with a blank for an empty one, and closes
    // with an empty segment. ZT, below, carries only the first two lines, so tre does not appear
    // there.
    EXPECT_EQ(ComposeDesPlu(QStringLiteral("T422"), {&l1, &l2, &l3, &l4}),
              QStringLiteral("uno|") + esc + QStringLiteral("<R> |") + esc + QStringLiteral("<R>tre|") + esc
                  + QStringLiteral("<R> |") + esc + QStringLiteral("<R>"));
    EXPECT_EQ(ComposeDesPlu(QStringLiteral("ZT"), {&l1, &l2, &l3, &l4}),
              QStringLiteral("uno|") + esc + QStringLiteral("<R> |") + esc + QStringLiteral("<R>"));
}

// A text line held without its box stores what the box would: its rich
// text, its plain text, its scale text and the product's scale text, for
// every font and type, whatever the box held before.
TEST(ImportConversions, PlainTextLineStoresWhatItsBoxWould)
{
    // The phrase is 23 characters long, so 70 copies make 1610, enough to pass the limit of 1500.
    const QString longText = QStringLiteral("Mortadella Bologna IGP ").repeated(70);
    const QString cases[] = {
        QStringLiteral("Prodotto 1"),
        QString(),
        QStringLiteral("x"),
        QStringLiteral("Caffè àèéìòù ÀÈÉÌÒÙ perché"),
        QStringLiteral("°±²³µ¶·¸¹º»¼½¾¿ÆÇÐÑ×ØÞßæçðñ÷øþÿ¡¢£¤¥¦§¨©ª«¬®¯"),
        QStringLiteral("€ 1,50 ‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"),
        QStringLiteral("a\u00A0b\u00ADc\u00A0"),  // no-break space, soft hyphen
        QStringLiteral("  blanks at both ends  "),
        QStringLiteral("\\ { } \\par {\\b grassetto} \\'e8 \\u8364?"),
        QStringLiteral("~!@#$%^&*()_+`-=[];',./:\"<>?|"),
        QStringLiteral("123456789012345678901234567890"),   // the short description's width
        QStringLiteral("1234567890123456789012345678901"),  // one more
        QStringLiteral("12345678901234567890123456789"),    // one fewer
        longText,                                           // past the 1500 sent
        QStringLiteral("uno\r\ndue"),
        QStringLiteral("uno\r\n\r\ntre\r\n \r\nquattro"),
        QStringLiteral("\r\nuno\r\n"),
        ulvo::scaletext::WordWrap(QStringLiteral("Prosciutto crudo di Parma stagionato 24 mesi"), 8),
        ulvo::scaletext::WordWrap(longText, 100),
    };
    // The last two, empty and a small z, are not known letters and take the default font.
    const char *const letters[] = {"A", "Z", "V", "1", "8", "", "z"};
    // As the import stores it.
    const auto shortDescription = [](const TextLine &line) {
        // Line breaks are turned into carriage returns before FirstLine gets the text with its
        // limit of 30; the cases of 29, 30 and 31 digits lie around that limit.
        return ulvo::UlvoConstant::FirstLine(line.plainText().replace(QLatin1Char('\n'), QLatin1Char('\r')), 30);
    };
    QTextDocument stored;
    // Centred, large, bold and two paragraphs long, this text would show in the output if
    // FillLineBox left any of the old format or content behind.
    stored.setHtml(QStringLiteral("<p align=\"center\"><span style=\"font-family:Arial; font-size:20pt; "
                                  "font-weight:700\">vecchia riga</span></p><p align=\"right\">seconda</p>"));
    const QString storedRtf = platform::RichText::toRtf(stored);
    QTextDocument empty;
    for (const QString &text : cases) {
        // The comparison means something only for texts allowed to skip the box, so a case that is
        // not plain stops the test.
        ASSERT_TRUE(TextLine::PlainLines(text)) << text.toStdString();
        for (const char *letter : letters) {
            const LineFont font = FontOfLetter(QString::fromLatin1(letter));
            const TextLine plain(text, font);
            // A new product's box, and one that held a stored line.
            for (const bool wasStored : {false, true}) {
                // A new box is made for each round, because one filled before would carry its
                // format into the next.
                QTextDocument box;
                if (wasStored)
                    platform::RichText::fromRtf(storedRtf, box);
                FillLineBox(box, text, font);
                const TextLine filled(box);
                const std::string what =
                    text.left(40).toStdString() + " font " + letter + (wasStored ? " over a stored line" : "");
                EXPECT_EQ(plain.rtf(), filled.rtf()) << what;
                EXPECT_EQ(plain.plainText(), filled.plainText()) << what;
                EXPECT_EQ(plain.scaleText(true), filled.scaleText(true)) << what;
                EXPECT_EQ(plain.scaleText(false), filled.scaleText(false)) << what;
                EXPECT_EQ(shortDescription(plain), shortDescription(filled)) << what;
                const TextLine none(empty);
                for (const char *type : {"KL", "R", "T422", "ZT"}) {
                    const QString t = QString::fromLatin1(type);
                    // The same line is used as first and third with empty ones between, so the
                    // joins around empty lines are compared for each type as well.
                    EXPECT_EQ(ComposeDesPlu(t, {plain, none, plain, none}),
                              ComposeDesPlu(t, {filled, none, filled, none}))
                        << what << " " << type;
                }
                // What the box reads back from the stored text is the line.
                QTextDocument back;
                // Equal rich text alone would not show that it can be read back, so the stored
                // form is loaded into a fresh document.
                platform::RichText::fromRtf(plain.rtf(), back);
                EXPECT_EQ(back.toPlainText(), filled.plainText()) << what;
            }
        }
    }
}

// Only texts a box keeps as they are go without it: any other line or
// paragraph break, control character or character the box keeps for itself
// takes the box.
TEST(ImportConversions, TextsThatAreNotPlainLinesTakeTheBox)
{
    // A carriage return or line feed must come as the pair \r\n, so a lone \r is refused. The
    // other cases are a tab and further control characters, the Unicode line and paragraph
    // separators, the object placeholder U+FFFC, half of a surrogate pair, a code point that is no
    // character, and the ESC sequence that ComposeDesPlu itself writes between lines.
    const QString cases[] = {
        QStringLiteral("a\rb"),          QStringLiteral("a\nb\r"),          QString(QChar(0x01)),
        QStringLiteral("a\tb"),
        QStringLiteral("a\u2028b"),      QStringLiteral("a\u2029b"),        QString(QChar(0xFFFC)),
        QString(QChar(0x7F)),            QString(QChar(0x81)),              QString(QChar(0xD800)),
        QString(QChar(0xFDD0)),          QString(QChar(0x1B)) + QStringLiteral("<R>"),
    };
    for (const QString &text : cases)
        EXPECT_FALSE(TextLine::PlainLines(text)) << text.toStdString();
    // These two mark the other side of the limit: a proper line break and an empty text do not
    // need the box.
    EXPECT_TRUE(TextLine::PlainLines(QStringLiteral("a\r\nb")));
    EXPECT_TRUE(TextLine::PlainLines(QString()));
}

} // namespace
