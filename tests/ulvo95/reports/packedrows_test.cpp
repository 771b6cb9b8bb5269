// The packed rows of a report run give back every value as the query gave
// it: its type, its null state, its sign and every bit of a double; a text
// shown again is kept once and named by the same number; a row read for its
// text numbers alone gives the same.
#include "ulvo95/reports/packedrows.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>

#include <cmath>
#include <cstring>
#include <limits>

namespace ulvo::reports {
namespace {

struct ValueCase
{
    const char *name;
    QVariant value;
};

void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.name; }

class PackedValue : public ::testing::TestWithParam<ValueCase>
{
};

// Each value between two others, so that a wrong size would shift them.
TEST_P(PackedValue, ComesBackAsItWent)
{
    PackedRows rows(3);
    const QVariant value = GetParam().value;
    rows.append({qlonglong(-1), value, QStringLiteral("dopo")});
    rows.append({qlonglong(7), value, QStringLiteral("dopo")});
    PackedRows::Row row;
    PackedRows::Reader reader = rows.reader();
    for (qlonglong first : {-1LL, 7LL}) {
        ASSERT_TRUE(reader.next(row));
        EXPECT_EQ(row.values.at(0), QVariant(first));
        const QVariant back = row.values.at(1);
        EXPECT_EQ(back.metaType(), value.metaType());
        EXPECT_EQ(back.isNull(), value.isNull());
        if (value.metaType().id() == QMetaType::Double) {
            const double a = value.toDouble();
            const double b = back.toDouble();
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " " << b;
        } else {
            EXPECT_EQ(back, value);
        }
        EXPECT_EQ(row.values.at(2), QVariant(QStringLiteral("dopo")));
    }
    EXPECT_FALSE(reader.next(row));

    // A row passed over by its text numbers alone gives them as read whole,
    // and leaves the next row whole.
    PackedRows::Reader passing = rows.reader();
    std::vector<int> textIds;
    ASSERT_TRUE(passing.nextTextIds(textIds));
    EXPECT_EQ(textIds, row.textIds);
    ASSERT_TRUE(passing.next(row));
    EXPECT_EQ(row.values.at(0), QVariant(qlonglong(7)));
    EXPECT_EQ(row.values.at(2), QVariant(QStringLiteral("dopo")));
    EXPECT_FALSE(passing.nextTextIds(textIds));
}

INSTANTIATE_TEST_SUITE_P(
    Values, PackedValue,
    ::testing::Values(ValueCase{"nullText", QVariant(QMetaType::fromType<QString>())},
                      ValueCase{"nullNumber", QVariant(QMetaType::fromType<qlonglong>())},
                      ValueCase{"emptyText", QVariant(QStringLiteral(""))},
                      ValueCase{"text", QVariant(QStringLiteral("Prosciutto crudo è buono"))},
                      ValueCase{"zero", QVariant(qlonglong(0))},
                      ValueCase{"largestWhole", QVariant(std::numeric_limits<qlonglong>::max())},
                      ValueCase{"smallestWhole", QVariant(std::numeric_limits<qlonglong>::min())},
                      ValueCase{"wholeDouble", QVariant(61139.0)},
                      ValueCase{"negativeWholeDouble", QVariant(-250.0)},
                      ValueCase{"negativeZero", QVariant(-0.0)},
                      ValueCase{"fraction", QVariant(1000.125)},
                      ValueCase{"hugeDouble", QVariant(1e300)},
                      ValueCase{"beyondExactWholes", QVariant(18014398509481984.0)},
                      ValueCase{"notANumber", QVariant(std::numeric_limits<double>::quiet_NaN())},
                      ValueCase{"int", QVariant(42)},
                      ValueCase{"bytes", QVariant(QByteArray("\x00\x01\xff", 3))},
                      ValueCase{"date", QVariant(QDate(2026, 3, 1))}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PackedRowsTest, ATextShownAgainKeepsItsNumberInItsField)
{
    PackedRows rows(2);
    rows.append({QStringLiteral("Macelleria"), QStringLiteral("Macelleria")});
    rows.append({QStringLiteral("Salumeria"), qlonglong(3)});
    rows.append({QStringLiteral("Macelleria"), QStringLiteral("Salumeria")});
    EXPECT_EQ(rows.size(), 3);
    PackedRows::Row row;
    PackedRows::Reader reader = rows.reader();
    std::vector<std::vector<int>> ids;
    while (reader.next(row))
        ids.push_back(row.textIds);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0][0], ids[2][0]);
    EXPECT_NE(ids[0][0], ids[1][0]);
    EXPECT_EQ(ids[1][1], -1) << "a number has no text number";
    EXPECT_NE(ids[0][1], ids[2][1]);
}

// A text read from the database in its UTF-8 is the same text as the same
// one given as a string: the same number, the same characters back, kept in
// one byte a character where Latin-1 has them all.
struct Utf8Case
{
    const char *name;
    const char *text;
    bool wide;
};

void PrintTo(const Utf8Case &c, std::ostream *os) { *os << c.name; }

class PackedUtf8 : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P(PackedUtf8, IsTheSameTextAsItsString)
{
    const QString text = QString::fromUtf8(GetParam().text);
    PackedRows rows(2);
    rows.append({QStringLiteral("prima"), text});
    const int id = rows.addText(1, QByteArrayView(GetParam().text));
    EXPECT_EQ(rows.textCount(1), 1) << "no second copy of the text";
    EXPECT_EQ(rows.text(1, id), text);
    const PackedRows::TextBytes kept = rows.textBytes(1, id);
    EXPECT_EQ(kept.size, text.size());
    EXPECT_EQ(kept.wide, GetParam().wide);

    // A row whose text was added so reads back with the text as its value.
    PackedRows more(2);
    const int first = more.addText(0, QByteArrayView(GetParam().text));
    more.append(PackedRows::Row{{QVariant(), qlonglong(5)}, {first, -1}});
    PackedRows::Row row;
    PackedRows::Reader reader = more.reader();
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.values.at(0), QVariant(text));
    EXPECT_EQ(row.textIds[0], first);
    EXPECT_EQ(row.values.at(1), QVariant(qlonglong(5)));
    EXPECT_FALSE(reader.next(row));
}

INSTANTIATE_TEST_SUITE_P(Texts, PackedUtf8,
                         ::testing::Values(Utf8Case{"ascii", "Trasmissione prodotti reparto 12", false},
                                           Utf8Case{"empty", "", false},
                                           Utf8Case{"latin1", "Caff\xc3\xa8 d'orzo", false},
                                           Utf8Case{"wide", "Prezzo in \xe2\x82\xac al chilo", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Rows past the first block of storage read back whole and in order.
TEST(PackedRowsTest, ManyRowsReadBackInOrder)
{
    PackedRows rows(3);
    const int count = 200000;
    for (int i = 0; i < count; ++i)
        rows.append({qlonglong(i), double(i) / 8, QStringLiteral("riga %1").arg(i % 1000)});
    PackedRows::Row row;
    PackedRows::Reader reader = rows.reader();
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(reader.next(row)) << i;
        ASSERT_EQ(row.values.at(0).toLongLong(), i);
        ASSERT_EQ(row.values.at(1).toDouble(), double(i) / 8);
        ASSERT_EQ(row.values.at(2).toString(), QStringLiteral("riga %1").arg(i % 1000));
    }
    EXPECT_FALSE(reader.next(row));
}

} // namespace
} // namespace ulvo::reports
