// Record fields kept in fields, joined by the command file.
#include "driverfolder.h"

#include "platform/cp1252.h"
#include "rq740ol/commandfile.h"
#include "rq740ol/fieldslots.h"
#include "rq740ol/fieldtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace rq740ol {
namespace {

using test::DriverFolder;

class FieldSlotsTest : public ::testing::Test
{
protected:
    // The line the fields make in a command file of record code.
    QByteArray Joined(const QString &code, FieldSlots &fields)
    {
        CommandFile file(QStringLiteral("Command.") + code, code);
        file.Create();
        file.WriteFields(fields);
        file.Close();
        return folder.read(QStringLiteral("Com-File/") + file.FileName());
    }

    DriverFolder folder{DriverFolder::WithoutPrograms};
};

// Texts of every length around the eight characters taken at a time, long
// ones that outgrow their slot, and others than ASCII.
TEST_F(FieldSlotsTest, SlotsMakeTheSameLineAsTexts)
{
    struct Case
    {
        const char *code;
        QStringList fields;
    };
    const QString longText = QStringLiteral("Pane nero, ") + QString(200, u'x') + QStringLiteral(" è buono");
    for (const Case &c : {
             Case{"40", {QStringLiteral("1"), QStringLiteral("Caffè, € 1")}},
             Case{"40", {QStringLiteral("2"), QString()}},
             Case{"40", {QStringLiteral("1234567"), QStringLiteral("12345678")}},
             Case{"40", {QStringLiteral("123456789"), QStringLiteral("123456789012345")}},
             Case{"40", {QStringLiteral("1234567890123456"), QStringLiteral("12345678901234567")}},
             Case{"40", {QStringLiteral("Prodotto 1 è"), QStringLiteral("àèìòù àèìòù 12345")}},
             Case{"40", {QStringLiteral("Caffè espresso lungo"), QStringLiteral("abcdefghè")}},
             Case{"40", {longText, QStringLiteral("dopo")}},
             Case{"53", {"10", "00", "00", "00", "0", "1"}},
             Case{"T56", {"1", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}},  // trailing comma
             Case{"50", {}},  // an empty position
         }) {
        FieldSlots fields(QStringList(c.fields.size(), QStringLiteral("0")));
        for (qsizetype i = 0; i < c.fields.size(); ++i)
            EXPECT_TRUE(fields.SetText(i, c.fields[i]));
        const CommandFile file(QStringLiteral("Command.") + QLatin1String(c.code), QLatin1String(c.code));
        EXPECT_EQ(Joined(QLatin1String(c.code), fields), file.RecordLine(c.fields)) << c.code;
        EXPECT_EQ(fields.Texts(), c.fields);
        // A new record is the defaults again, whatever the fields grew to.
        fields.Reset();
        EXPECT_EQ(Joined(QLatin1String(c.code), fields),
                  file.RecordLine(QStringList(c.fields.size(), QStringLiteral("0"))))
            << c.code;
    }
}

TEST_F(FieldSlotsTest, DefaultsAndNumbersGoIntoTheirSlots)
{
    FieldSlots fields({QStringLiteral("1"), QStringLiteral("0")});
    fields.SetNumber(0, 123, 6);
    fields.SetNumber(1, -7, 30);  // more digits than a slot holds
    EXPECT_EQ(Joined(QStringLiteral("40"), fields), "|000123|,|-" + QByteArray(29, '0') + "7|\r\n");
    fields.SetDefault(1, QStringLiteral("900"));
    fields.Reset();
    EXPECT_EQ(Joined(QStringLiteral("40"), fields), "|1|,|900|\r\n");
    fields.SetNumber(1, std::numeric_limits<qint64>::min(), 0);
    EXPECT_EQ(fields.Field(1), "-9223372036854775808");
}

// A new record puts back only what the last one set, when it is read: a
// field set in one record and not in the next is its default again, in the
// line and in the texts, a field set in both is the new value, and a default
// changed meanwhile is the next record's.
TEST_F(FieldSlotsTest, AFieldNotSetAgainInTheNextRecordIsItsDefault)
{
    const QString code = QStringLiteral("40");
    FieldSlots fields({QStringLiteral("1"), QString()});
    fields.SetNumber(0, 5, 2);
    fields.SetText(1, QStringLiteral("Pane"));
    EXPECT_EQ(Joined(code, fields), "|05|,|Pane|\r\n");
    fields.Reset();
    EXPECT_EQ(fields.Texts(), QStringList({QStringLiteral("1"), QString()}));
    fields.SetNumber(0, 8, 0);
    EXPECT_EQ(fields.Texts(), QStringList({QStringLiteral("8"), QString()}));
    fields.SetDefault(1, QStringLiteral("900"));
    EXPECT_EQ(fields.Field(1), "");  // the current record keeps the old default
    EXPECT_EQ(Joined(code, fields), "|8|,||\r\n");
    fields.Reset();
    fields.SetText(0, QStringLiteral("2"));
    EXPECT_EQ(Joined(code, fields), "|2|,|900|\r\n");
    fields.Reset();
    EXPECT_EQ(Joined(code, fields), "|1|,|900|\r\n");
}

// Masks of every length a field has, with values of every length within
// them and just past them: zeros in front up to the mask, a longer value whole.
TEST_F(FieldSlotsTest, NumbersUnderMasksOfOneToEightDigits)
{
    for (qsizetype mask = 1; mask <= 8; ++mask) {
        for (const qint64 value : {0LL, 7LL, 10LL, 99LL, 100LL, 1009LL, 10000LL, 90807LL, 123456LL, 1000001LL,
                                   9999999LL, 10000000LL, 99999999LL, 100000000LL, 123456789LL}) {
            FieldSlots fields({QStringLiteral("0")});
            fields.SetNumber(0, value, mask);
            EXPECT_EQ(fields.Field(0), QByteArray::number(value).rightJustified(mask, '0')) << value << " " << mask;
        }
    }
}

// "|", CR, LF or NUL anywhere in a text: among the first eight, among the last
// few, in a short text, after characters other than ASCII.
TEST_F(FieldSlotsTest, ATextTheScaleCannotTakeIsRefusedUntilSetAgainOrReset)
{
    const QString texts[] = {
        QStringLiteral("ab|defghijkl"),
        QStringLiteral("abcdefghij\rl"),
        QStringLiteral("ab\nde"),
        QStringLiteral("Caffè con | latte"),
        QString::fromUtf16(u"abcdefgh\0", 9),
    };
    for (const QString &text : texts) {
        FieldSlots fields({QStringLiteral("1"), QStringLiteral("x")});
        EXPECT_FALSE(fields.SetText(1, text)) << text.toStdString();
        EXPECT_TRUE(fields.SetText(0, QStringLiteral("2")));
        EXPECT_EQ(fields.FirstRefused(), 1);
        EXPECT_TRUE(fields.SetText(1, QStringLiteral("buono")));
        EXPECT_EQ(fields.FirstRefused(), -1);
        EXPECT_FALSE(fields.SetText(1, text));
        fields.Reset();
        EXPECT_EQ(fields.FirstRefused(), -1);
    }
}

// A text set up to a stop character: the stop among the first eight, among
// the last few, after others than ASCII, nowhere; a byte the scale cannot
// take counts before the stop only.
TEST_F(FieldSlotsTest, ATextSetUpToItsStopCharacter)
{
    struct Case
    {
        QString text;
        qsizetype stop;  // where the first ESC stands, the size when nowhere
        bool accepted;
    };
    for (const Case &c : {
             Case{QStringLiteral("abc\x1b<R>def"), 3, true},
             Case{QStringLiteral("abcdefghijk\x1bxyz"), 11, true},
             Case{QStringLiteral("abcdefghijklmno\x1b"), 15, true},
             Case{QStringLiteral("\x1b"), 0, true},
             Case{QStringLiteral("Caffè macchiato\x1b|"), 15, true},
             Case{QStringLiteral("àèìòù\x1b"), 5, true},
             Case{QStringLiteral("senza fermata, lungo"), 20, true},
             Case{QStringLiteral("abcdefgh|\x1b"), 9, false},
             Case{QStringLiteral("ab|\x1b"), 3, false},
             Case{QStringLiteral("abcdefghij\x1b|"), 10, true},
         }) {
        FieldSlots fields({QStringLiteral("1"), QStringLiteral("x")});
        bool accepted = !c.accepted;
        EXPECT_EQ(fields.SetTextUntil(1, c.text, u'\x1b', accepted), c.stop) << c.text.toStdString();
        EXPECT_EQ(accepted, c.accepted) << c.text.toStdString();
        EXPECT_EQ(fields.Texts().value(1), c.text.left(c.stop)) << c.text.toStdString();
        EXPECT_EQ(fields.FirstRefused(), c.accepted ? -1 : 1);
    }
}

// Every length up to forty, with one character of each kind at every place:
// the field holds the code page's own bytes of the text up to the stop, and
// is refused exactly when those hold a byte the scale cannot take or a
// character the code page has none for.
TEST_F(FieldSlotsTest, EveryCharacterAtEveryPlaceOfTextsOfEveryLength)
{
    constexpr char16_t kStop = u'\x1b';
    const char16_t kinds[] = {u'è', u'€', u'|', u'\r', u'\0', kStop, u'\u0219', u'?', u'~'};
    for (qsizetype size = 1; size <= 40; ++size) {
        for (qsizetype at = 0; at < size; ++at) {
            for (const char16_t kind : kinds) {
                QString text(size, u'a');
                for (qsizetype i = 0; i < size; ++i)
                    text[i] = QChar(u'a' + char16_t(i % 26));
                text[at] = QChar(kind);
                const qsizetype stop = kind == kStop ? at : size;
                const QString taken = text.left(stop);
                const QByteArray bytes = platform::Cp1252::encode(taken);
                const bool expected = std::none_of(bytes.cbegin(), bytes.cend(), CommandFile::IsForbiddenByte)
                    && platform::Cp1252::firstUnencodable(taken).isEmpty();
                FieldSlots fields({QStringLiteral("1"), QStringLiteral("x")});
                bool accepted = !expected;
                EXPECT_EQ(fields.SetTextUntil(1, text, kStop, accepted), stop) << size << " " << at;
                EXPECT_EQ(accepted, expected) << size << " " << at << " " << int(kind);
                EXPECT_EQ(fields.Field(1), bytes) << size << " " << at << " " << int(kind);
                // The whole text, with no stop.
                const QByteArray all = platform::Cp1252::encode(text);
                EXPECT_EQ(fields.SetText(1, text),
                          std::none_of(all.cbegin(), all.cend(), CommandFile::IsForbiddenByte)
                              && platform::Cp1252::firstUnencodable(text).isEmpty())
                    << size << " " << at << " " << int(kind);
                EXPECT_EQ(fields.Field(1), all) << size << " " << at;
            }
        }
    }
}

// Records in a row whose fields change width from one to the next, against
// the line their texts make: values wider than any before, which widen a
// slot after fields already set, and narrower ones, which leave a gap;
// fields left to their defaults, and defaults changed between records. With
// a few fields, put back to their defaults when read, with a product line's
// count, and with more than sixty-four, reset at once.
TEST(FieldSlotsRecords, RecordsOfChangingWidthsMakeTheLinesOfTheirTexts)
{
    for (const int count : {3, 46, 90}) {
        std::mt19937 random{std::mt19937::result_type(count)};
        const auto below = [&](int n) { return int(random() % std::mt19937::result_type(n)); };
        QStringList defaults;
        for (int i = 0; i < count; ++i)
            defaults.append(i % 7 == 3 ? QString() : i % 5 == 1 ? QStringLiteral("900") : QStringLiteral("0"));
        FieldSlots fields(defaults);
        for (int record = 0; record < 300; ++record) {
            fields.Reset();
            QStringList texts = defaults;
            const int changes = below(count + 1);
            for (int change = 0; change < changes; ++change) {
                const int i = below(count);
                switch (below(5)) {
                case 0: {
                    const qsizetype mask = below(9);
                    const qint64 value = below(4) == 0 ? -below(1000) : qint64(random()) % FieldText::kPowersOfTen[below(11)];
                    fields.SetNumber(i, value, mask);
                    texts[i] = FieldText::Masked(value, QString(mask, u'0'));
                    break;
                }
                case 1: {
                    QString text;
                    for (int n = below(40); n > 0; --n)
                        text.append(below(9) == 0 ? QChar(u'è') : QChar(u'a' + char16_t(below(26))));
                    EXPECT_TRUE(fields.SetText(i, text));
                    texts[i] = text;
                    break;
                }
                case 2: {
                    const qsizetype size = below(24);
                    std::memset(fields.TextRoom(i, size), 'x', std::size_t(size));
                    texts[i] = QString(size, u'x');
                    break;
                }
                case 3: {
                    const QString digits = QString::number(below(100000));
                    const qsizetype least = below(14);
                    fields.SetDigits(i, digits, least);
                    texts[i] = digits.rightJustified(least, u'0');
                    break;
                }
                default: {
                    // The next records' default; this one keeps what it holds.
                    const QString text = QString::number(below(2) == 0 ? below(10) : below(1000000));
                    fields.SetDefault(i, text);
                    defaults[i] = text;
                    break;
                }
                }
            }
            QByteArray expected;
            for (const QString &text : texts)
                expected += '|' + platform::Cp1252::encode(text) + "|,";
            fields.Settle();
            QByteArray line(fields.JoinedBound() + FieldSlots::kJoinSlack, '\0');
            line.truncate(fields.JoinInto(line.data()) - line.constData());
            ASSERT_EQ(line, expected) << count << " fields, record " << record;
            ASSERT_EQ(fields.Texts(), texts) << count << " fields, record " << record;
        }
    }
}

// A number set again to the value its slot last held is only marked, not
// written again: after whatever else came between (its default put back by
// a record that left it, a text, a room filled, digits, another mask, a
// default changed), it is still the number that is written. With a product
// line's count, put back when read, and with more, reset at once.
TEST(FieldSlotsRecords, ANumberSetAgainIsWrittenWhateverCameBetween)
{
    struct Between
    {
        const char *name;
        std::function<void(FieldSlots &, qsizetype)> step;
    };
    const Between cases[] = {
        {"a record that leaves it", [](FieldSlots &f, qsizetype) { f.Reset(); }},
        {"a record that leaves it, read", [](FieldSlots &f, qsizetype) {
             f.Reset();
             f.Settle();
             (void)f.Field(0);
         }},
        {"a text", [](FieldSlots &f, qsizetype i) { f.SetText(i, QStringLiteral("testo")); }},
        {"a room filled", [](FieldSlots &f, qsizetype i) { std::memcpy(f.TextRoom(i, 2), "xy", 2); }},
        {"digits", [](FieldSlots &f, qsizetype i) { f.SetDigits(i, QStringLiteral("42"), 13); }},
        {"another mask", [](FieldSlots &f, qsizetype i) { f.SetNumber(i, 5, 6); }},
        {"another value", [](FieldSlots &f, qsizetype i) { f.SetNumber(i, 6, 2); }},
        {"a wide value", [](FieldSlots &f, qsizetype i) { f.SetNumber(i, 123456789012LL, 2); }},
        {"its default changed", [](FieldSlots &f, qsizetype i) {
             f.SetDefault(i, QStringLiteral("77"));
             f.Reset();
         }},
    };
    for (const int count : {46, 90}) {
        for (const Between &c : cases) {
            FieldSlots fields(QStringList(count, QStringLiteral("0")));
            const qsizetype i = count - 2;
            fields.SetNumber(i, 5, 2);
            fields.Settle();
            c.step(fields, i);
            fields.Settle();
            // A line between, as a send writes one.
            QByteArray line(fields.JoinedBound() + FieldSlots::kJoinSlack, '\0');
            (void)fields.JoinInto(line.data());
            fields.Reset();
            fields.SetNumber(i, 5, 2);
            fields.Settle();
            EXPECT_EQ(fields.Field(i), "05") << count << " fields, " << c.name;
            EXPECT_EQ(fields.Field(0), "0") << count << " fields, " << c.name;
            line = QByteArray(fields.JoinedBound() + FieldSlots::kJoinSlack, '\0');
            line.truncate(fields.JoinInto(line.data()) - line.constData());
            EXPECT_TRUE(line.contains("|05|,|0|,")) << count << " fields, " << c.name << ": " << line.toStdString();
        }
    }
}

TEST(FieldTextMasked, NumbersOfEveryLengthUnderEveryMask)
{
    struct Case
    {
        qint64 value;
        const char16_t *mask;
        const char *expected;
    };
    for (const Case &c : {
             Case{0, u"", "0"},
             Case{7, u"", "7"},
             Case{7, u"00", "07"},
             Case{42, u"0", "42"},
             Case{99, u"00", "99"},
             Case{100, u"00", "100"},
             Case{5, u"000000", "000005"},
             Case{0, u"000000", "000000"},
             Case{123456, u"000", "123456"},
             Case{99999999, u"00000000", "99999999"},
             Case{100000000, u"000000", "100000000"},
             Case{1234, u"0000000000", "0000001234"},
             Case{12345678901, u"0000000000000", "0012345678901"},
             Case{999999999999999999, u"000000000000000000", "999999999999999999"},
             Case{1000000000000000000, u"000000000000000000", "1000000000000000000"},
             Case{5, u"0000000000000000000", "0000000000000000005"},
             Case{-5, u"00", "-05"},
             Case{-1234567, u"000", "-1234567"},
             Case{std::numeric_limits<qint64>::max(), u"", "9223372036854775807"},
             Case{std::numeric_limits<qint64>::min(), u"00", "-9223372036854775808"},
         }) {
        EXPECT_EQ(FieldText::Masked(c.value, c.mask), QLatin1String(c.expected)) << c.value;
    }
}

} // namespace
} // namespace rq740ol
