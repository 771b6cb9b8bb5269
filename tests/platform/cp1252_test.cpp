/*
 * Checks the conversion between Unicode text and Windows-1252 bytes in both directions. Single
 * pairs and all 256 bytes are converted there and back, and characters with no matching byte have
 * to come out as question marks. The last test sets the search for the first such character
 * against the encoder, so the two have to agree.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

using namespace platform;

TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Five byte values have no character in the code page. They still need a code point of their
    // own, or the text would come out short or change on the way back.
    const QString text = Cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Cp1252::encode(text), all);
}

struct Cp1252Case
{
    unsigned char byte;
    char16_t unicode;
};

void PrintTo(const Cp1252Case &c, std::ostream *out)
{
    auto &os = *out;
    // The int casts make the stream write numbers in place of characters, such as 0x80 U+20ac.
    os << "0x" << std::hex << int(c.byte) << " U+" << int(c.unicode);
}

class Cp1252Map : public ::testing::TestWithParam<Cp1252Case> {};

TEST_P(Cp1252Map, MapsBothWays)
{
    const Cp1252Case c = GetParam();
    EXPECT_EQ(Cp1252::decode(QByteArray(1, char(c.byte))), QString(QChar(c.unicode)));
    EXPECT_EQ(Cp1252::encode(QString(QChar(c.unicode))), QByteArray(1, char(c.byte)));
}

INSTANTIATE_TEST_SUITE_P(Bytes, Cp1252Map, ::testing::Values(
    Cp1252Case{0x41, u'A'},
    Cp1252Case{0x80, 0x20AC},   // €
    Cp1252Case{0x81, 0x0081},   // undefined: kept as its C1 code point
    Cp1252Case{0x8A, 0x0160},   // Š
    Cp1252Case{0x8D, 0x008D},
    Cp1252Case{0x8F, 0x008F},
    Cp1252Case{0x90, 0x0090},
    Cp1252Case{0x92, 0x2019},   // ’
    Cp1252Case{0x96, 0x2013},   // –
    Cp1252Case{0x9D, 0x009D},
    Cp1252Case{0x9F, 0x0178},   // Ÿ
    Cp1252Case{0xA0, 0x00A0},
    Cp1252Case{0xE0, u'à'},
    Cp1252Case{0xFF, 0x00FF}));

TEST(Cp1252, EuroSignIsByte80)
{
    EXPECT_EQ(Cp1252::encode(QStringLiteral("€ 1,50")), QByteArray("\x80 1,50"));
    EXPECT_EQ(Cp1252::decode(QByteArray("\x80")), QStringLiteral("€"));
}

TEST(Cp1252, UnmappableCharactersBecomeQuestionMarks)
{
    // U+0080 has no byte (0x80 is the euro sign); U+1F600 is one character
    // of two UTF-16 units and becomes a single "?"; a lone surrogate too.
    QString text = QStringLiteral("a") + QChar(0x0080) + QStringLiteral("Ωb") + QString::fromUcs4(U"\U0001F600")
        + QChar(0xD800) + QStringLiteral("c");
    // The first two marks stand for U+0080 and Ω, the next two for the emoji and the lone
    // surrogate.
    EXPECT_EQ(Cp1252::encode(text), QByteArray("a??b??c"));
}

TEST(Cp1252, LoneSurrogatesAtEitherEndBecomeOneQuestionMarkEach)
{
    EXPECT_EQ(Cp1252::encode(QString(QChar(0xDC00)) + QStringLiteral("a")), QByteArray("?a"));
    EXPECT_EQ(Cp1252::encode(QStringLiteral("a") + QChar(0xD83D)), QByteArray("a?"));
    // A low surrogate followed by a high one is no pair, so each gets its own mark.
    EXPECT_EQ(Cp1252::encode(QString(QChar(0xDC00)) + QChar(0xD800)), QByteArray("??"));
}

TEST(Cp1252, TheFirstCharacterWithoutAByteIsFoundWhole)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Caffè € 1,50 l’etto?"), QString()},
        {QStringLiteral("aΩbș"), QStringLiteral("Ω")},
        {QStringLiteral("x") + emoji + QStringLiteral("ș"), emoji},
        {QStringLiteral("a") + QChar(0x0080), QString(QChar(0x0080))},
        {QString(), QString()},
    };
    for (const auto &[text, first] : cases) {
        EXPECT_EQ(Cp1252::firstUnencodable(text), first) << text.toStdString();
        // A question mark in the output means a replaced character or one that was in the text
        // already, as in the first case.
        EXPECT_EQ(Cp1252::encode(text).contains('?'), !first.isEmpty() || text.contains(QLatin1Char('?')));
    }
    EXPECT_EQ(Cp1252::codePoint(emoji), QStringLiteral("U+1F600"));
    EXPECT_EQ(Cp1252::codePoint(QStringLiteral("ș")), QStringLiteral("U+0219"));
}
