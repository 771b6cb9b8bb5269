/*
 * Checks LaidTexts against Qt's own text drawing and measuring. Drawn runs a painting callback on
 * a PDF writer in memory and hands the finished bytes to Streams, so two ways of painting can be
 * compared as lists of byte arrays, and FirstDifference words a mismatch for the failure message.
 * The same boxes of text go through QPainter::drawText and through LaidTexts, in regular and in
 * bold. Further tests compare gathered with single painting, pixel by pixel and by counting PDF
 * text objects, and watch the bytes held while thousands of different texts are measured.
 */
#include "ulvo95/reports/laidtexts.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>

namespace ulvo::reports {
namespace {

// One text with its layout: flags joins Qt alignment and wrap flags, and the sizes are in the
// units of the device painted on. The pointers refer to string literals, so a Box can be copied
// freely.
struct Box
{
    const char *name;
    const char16_t *text;
    int flags;
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Box;
// without it a failing case is shown as raw bytes.
void PrintTo(const Box &b, std::ostream *os) { *os << b.name; }

// The size is in points, so its pixels follow the device: 9 points at 600 dots per inch are 9 / 72
// * 600 = 75 pixels.
QFont Font(bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    font.setBold(bold);
    return font;
}

// The streams of a PDF file, each inflated: its pages' drawing and its
// fonts' glyphs, without the date the file was made.
QList<QByteArray> Streams(const QByteArray &pdf)
{
    QList<QByteArray> streams;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        // Room for the big-endian length qUncompress expects before the zlib data; 100 packed
        // bytes announce 1600.
        QByteArray packed(4, '\0');
        // qUncompress takes the size first; it grows a smaller guess.
        qToBigEndian<quint32>(quint32(16 * (end - at)), packed.data());
        packed += pdf.mid(at, end - at);
        const QByteArray inflated = qUncompress(packed);
        // Bytes that do not inflate are kept as they stand, so they still take part in the
        // comparison.
        streams << (inflated.isEmpty() ? pdf.mid(at, end - at) : inflated);
        at = end;
    }
    return streams;
}

// Where two PDF files' streams first differ, line by line.
std::string FirstDifference(const QList<QByteArray> &expected, const QList<QByteArray> &drawn)
{
    // Both loops run to the longer side; QList::value gives an empty item past the end, so the
    // shorter list is never read out of range.
    for (qsizetype s = 0; s < std::max(expected.size(), drawn.size()); ++s) {
        const QList<QByteArray> a = expected.value(s).split('\n');
        const QList<QByteArray> b = drawn.value(s).split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i))
                return "stream " + std::to_string(s) + " line " + std::to_string(i) + ": drawText \""
                    + a.value(i).toStdString() + "\", kept \"" + b.value(i).toStdString() + "\"";
    }
    return "none";
}

// A page drawn into a PDF file at a printer's resolution.
template <typename Draw>
QList<QByteArray> Drawn(Draw draw)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        // This scope ends the painter, then the writer, before the buffer is read: the PDF is
        // complete only once painting has ended.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        QPainter painter(&writer);
        draw(painter, writer);
    }
    return Streams(file.data());
}

class KeptGlyphs : public ::testing::TestWithParam<Box>
{
};

// Drawn from the kept lines, once they are kept too, a text comes out in a
// PDF file with the same glyphs at the same places as QPainter::drawText
// puts them, and as high as QFontMetrics measures it.
TEST_P(KeptGlyphs, DrawAndMeasureAsQtDoes)
{
    const Box &box = GetParam();
    const QString text = QString::fromUtf16(box.text);
    const QRect rect(13, 7, box.width, box.height);
    for (const bool bold : {false, true}) {
        // TextDontClip keeps drawText from clipping a text that outgrows its box, as 75-pixel
        // letters do in a box 37 high. The second drawing, 300 lower, pairs with the second draw
        // call on LaidTexts below.
        const QList<QByteArray> expected = Drawn([&](QPainter &painter, QPdfWriter &) {
            painter.setFont(Font(bold));
            painter.drawText(rect, box.flags | Qt::TextDontClip, text);
            painter.drawText(rect.translated(0, 300), box.flags | Qt::TextDontClip, text);
        });
        int height = 0;
        int measured = 0;
        const QList<QByteArray> drawn = Drawn([&](QPainter &painter, QPdfWriter &writer) {
            // The font and the device go in here; the painter itself is given no font, unlike in
            // the reference drawing.
            LaidTexts laid(Font(bold), &writer);
            laid.draw(painter, rect, box.flags, text);
            laid.draw(painter, rect.translated(0, 300), box.flags, text);
            // Vertical alignment moves a text without changing its height, so it is left out:
            // AlignRight with AlignVCenter is measured as AlignRight alone.
            const int measuredFlags = box.flags & (Qt::AlignHorizontal_Mask | Qt::TextWordWrap);
            height = laid.height(box.width, measuredFlags, text);
            // The writer is passed so that the metrics are those of 600 dots per inch and not of
            // the screen.
            measured = QFontMetrics(Font(bold), &writer).boundingRect(QRect(0, 0, box.width, 1000), measuredFlags, text).height();
        });
        // Two empty lists would compare equal, so the reference must hold something for the next
        // check to mean anything.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_TRUE(drawn == expected) << (bold ? "bold, " : "regular, ") << FirstDifference(expected, drawn);
        EXPECT_EQ(height, measured) << (bold ? "bold" : "regular");
    }
}

constexpr int kWrap = Qt::TextWordWrap;

// Several boxes are tighter than their text on purpose: the one 60 wide is narrower than the
// font's 75-pixel size, so a long word cannot fit on a line.
const auto kBoxes = ::testing::Values(
        Box{"one_line", u"Chiusura giornata KL", Qt::AlignLeft | Qt::AlignTop, 400, 40},
        Box{"job_name_with_blank_wrapped", u"AGGIORNA CONFIGURAZIONE REPARTI ", Qt::AlignLeft | kWrap, 150, 120},
        Box{"figure_right", u"1.234.567,89", Qt::AlignRight | Qt::AlignVCenter, 300, 37},
        Box{"centred_in_a_line", u"Sì", Qt::AlignHCenter | Qt::AlignVCenter, 77, 41},
        Box{"page_footer", u"Pagina 12", Qt::AlignHCenter | Qt::AlignVCenter, 651, 39},
        Box{"message_of_lines", u"Trasmissione n. 12\r\nBilancia 1: trasmissione completata\r\nBilancia 2: nessuna "
                                u"risposta entro il tempo stabilito, trasmissione da ripetere\r\n",
            Qt::AlignLeft | Qt::AlignTop | kWrap, 420, 240},
        Box{"empty_line_between", u"Bilancia 7\n\nFine", Qt::AlignLeft | kWrap, 300, 200},
        Box{"caption_over_its_unit_right", u"Incasso\n(€)", Qt::AlignRight | Qt::AlignBottom | kWrap, 120, 150},
        Box{"caption_broken_centred", u"Valore tara complessivo", Qt::AlignHCenter | Qt::AlignBottom | kWrap, 90, 150},
        Box{"word_wider_than_its_box", u"Precipitevolissimevolmente detto", Qt::AlignLeft | kWrap, 60, 160},
        Box{"left_with_trailing_blank", u"AZZERA TOTALI ", Qt::AlignLeft | kWrap, 400, 40},
        Box{"lines_with_blanks_at_their_ends", u"Bilancia 1  \r\n  Bilancia 2: tempo   scaduto   \r\nFine  ",
            Qt::AlignLeft | kWrap, 120, 300},
        Box{"right_with_trailing_blank", u"AZZERA TOTALI ", Qt::AlignRight, 300, 40},
        Box{"tab", u"Codice\t12", Qt::AlignLeft, 300, 40},
        Box{"right_to_left", u"שלום 12", Qt::AlignRight, 300, 40},
        Box{"empty", u"", Qt::AlignLeft, 100, 40});

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, KeptGlyphs, kBoxes,
                         [](const ::testing::TestParamInfo<Box> &info) { return std::string(info.param.name); });

// The texts of a row gathered and painted together: every pixel as where
// each is painted alone, and in a PDF file one text object for a row of
// texts laid out alike, however many its texts; one that drawText lays out
// otherwise keeps its place between them.
TEST(LaidTexts, GatheredPaintAsEachAlone)
{
    std::vector<Box> boxes;
    for (const Box &box : std::initializer_list<Box>{
             {"job", u"AGGIORNA CONFIGURAZIONE REPARTI ", Qt::AlignLeft | kWrap, 150, 120},
             {"figure", u"1.234.567,89", Qt::AlignRight | Qt::AlignVCenter, 300, 37},
             {"message", u"Trasmissione n. 12\r\nBilancia 1: trasmissione completata\r\n", Qt::AlignLeft | kWrap, 420, 240},
             {"centred", u"Sì", Qt::AlignHCenter | Qt::AlignVCenter, 77, 41},
             {"tab", u"Codice\t12", Qt::AlignLeft, 300, 40},
             {"after_the_tab", u"Valore tara complessivo", Qt::AlignHCenter | kWrap, 90, 150}})
        boxes.push_back(box);
    // Steps of 260 exceed the tallest box, 240, so no two boxes overlap. The sixth starts at 13 +
    // 5 * 37 = 198 across and 7 + 5 * 260 = 1307 down and ends at 1457, inside the image of 1700.
    const auto place = [](std::size_t i, const Box &box) { return QRect(13 + int(i) * 37, 7 + int(i) * 260, box.width, box.height); };
    // gather comes before the first draw, and flush after the last while the painter is still
    // active. The run that does not gather calls flush too.
    const auto paint = [&](QPainter &painter, LaidTexts &laid, bool gathered, std::size_t count) {
        if (gathered)
            laid.gather();
        for (std::size_t i = 0; i < count; ++i)
            laid.draw(painter, place(i, boxes[i]), boxes[i].flags, QString::fromUtf16(boxes[i].text));
        laid.flush(painter);
    };
    for (const bool bold : {false, true}) {
        std::vector<QImage> images;
        for (const bool gathered : {false, true}) {
            QImage image(900, 1700, QImage::Format_ARGB32);
            // A new QImage has undefined pixels, which would make the comparison below
            // meaningless.
            image.fill(Qt::white);
            QPainter painter(&image);
            LaidTexts laid(Font(bold), &image);
            paint(painter, laid, gathered, boxes.size());
            images.push_back(image);
        }
        EXPECT_TRUE(images[0] == images[1]) << (bold ? "bold" : "regular");

        // BT opens a text object in a PDF content stream; the line breaks around it keep the same
        // letters inside a longer line from counting.
        const auto textObjects = [](const QList<QByteArray> &streams) {
            qsizetype count = 0;
            for (const QByteArray &stream : streams)
                count += stream.count("\nBT\n");
            return count;
        };
        // The first four texts share one object. All six make three: those four, the tabbed text
        // on its own, and the one after it, which may not join the first group across it.
        for (const auto &[count, objects] : {std::pair<std::size_t, qsizetype>{4, 1}, {boxes.size(), 3}}) {
            const QList<QByteArray> drawn = Drawn([&](QPainter &painter, QPdfWriter &writer) {
                LaidTexts laid(Font(bold), &writer);
                paint(painter, laid, true, count);
            });
            EXPECT_EQ(textObjects(drawn), objects) << count << " texts, " << (bold ? "bold" : "regular");
        }
    }
}

// Texts that never come again are let go past the bound: a report of a
// million different messages keeps no more than that.
TEST(LaidTexts, KeepWithinTheirBound)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    // No painter is opened: the writer only gives the resolution to measure at.
    QPdfWriter writer(&file);
    constexpr std::size_t most = 64 * 1024;
    LaidTexts laid(Font(false), &writer, most);
    std::size_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        // The running number makes each text new, so none is found already kept.
        laid.height(400, kWrap, QStringLiteral("Trasmissione n. %1\r\nBilancia %2: trasmissione completata").arg(i).arg(i % 7));
        // Taken after every call, so a peak between two releases is seen, not just the final size.
        largest = std::max(largest, laid.bytes());
    }
    // The lower limit, 32768, proves that texts really are kept; holding nothing would pass the
    // upper one. That allows 4096 bytes over the bound, 69632 in all.
    EXPECT_GT(largest, most / 2);
    EXPECT_LT(largest, most + 4096);
}

} // namespace
} // namespace ulvo::reports
