#include "ulvo95/reports/laidtexts.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace ulvo::reports {

namespace {

// A line wide enough for any text that does not wrap, as drawText takes it.
constexpr int kUnbroken = 0x01000000;

// A character that drawText lays out as a line of its own paragraph does:
// no tab, no mark between length variants, no other control than CR and
// LF, nothing written right to left, no mark of direction.
bool plain(char16_t c)
{
    if (c == u'\r' || c == u'\n')
        return true;
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return false;
    if (c < 0x0590)
        return true;
    return (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205e) || (c >= 0x20a0 && c <= 0x20cf);
}

std::size_t runBytes(const QGlyphRun &run)
{
    return sizeof(QGlyphRun) + 64 + std::size_t(run.glyphIndexes().size()) * (sizeof(quint32) + sizeof(QPointF));
}

} // namespace

LaidTexts::LaidTexts(const QFont &font, const QPaintDevice *device, std::size_t mostBytes)
    : m_font(font)
    , m_device(device)
    , m_leading(QFontMetricsF(font, device).leading())
    , m_most(mostBytes)
{
}

bool LaidTexts::laidOut(const QString &text, int flags, int width)
{
    m_parts.clear();
    // Only what the reports ask: an alignment, a box to wrap in, no clip.
    constexpr int asked = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom
        | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextDontClip;
    if ((flags & ~asked) != 0 || text.isEmpty())
        return false;
    for (const QChar ch : text)
        if (!plain(ch.unicode()))
            return false;
    const bool left = (flags & (Qt::AlignRight | Qt::AlignHCenter)) == 0;
    const bool wrap = (flags & Qt::TextWordWrap) != 0;
    const int lineWidth = wrap ? std::max(0, width) : -1;
    // Let go of the lines kept before a text, never while its own are at hand.
    if (m_bytes > m_most) {
        m_kept.clear();
        m_bytes = 0;
    }
    for (QStringView part : QStringView(text).tokenize(u'\n')) {
        QString paragraph = part.toString();
        // drawText shows a carriage return as a blank.
        paragraph.replace(u'\r', u' ');
        // Whether blanks at a line's end count towards its width is drawText's
        // own business where the line is not aligned left, and so is how many
        // of several blanks in a row it draws where a line ends at them.
        if ((!left && paragraph.endsWith(u' ')) || paragraph.contains(QLatin1String("  ")))
            return false;
        Key key{std::move(paragraph), lineWidth};
        auto it = m_kept.find(key);
        if (it == m_kept.end()) {
            QTextLayout layout(key.text, m_font, const_cast<QPaintDevice *>(m_device));
            QTextOption option(Qt::AlignLeft);
            option.setTextDirection(Qt::LeftToRight);
            layout.setTextOption(option);
            layout.setCacheEnabled(true);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(wrap ? lineWidth : kUnbroken);
                line.setPosition(QPointF(0, 0));
            }
            layout.endLayout();
            std::vector<Line> lines;
            std::size_t bytes = sizeof(Key) + std::size_t(key.text.size()) * sizeof(QChar) + 64;
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                lines.push_back({line.glyphRuns(), std::nullopt, line.ascent() + line.descent(), line.horizontalAdvance()});
            }
            // drawText draws the blanks that end a line, but for those that
            // end its whole text, and the glyphs of a line leave them out:
            // the same breaks again, the blanks in, for the lines that end
            // in blanks; the last line as it is too, for the text's end.
            bool blanks = false;
            for (int i = 0; i < layout.lineCount() && !blanks; ++i) {
                const QTextLine line = layout.lineAt(i);
                blanks = line.textLength() > 0 && key.text.at(line.textStart() + line.textLength() - 1).isSpace();
            }
            if (blanks) {
                lines.back().lastRuns = lines.back().runs;
                QTextLayout blanksIn(key.text, m_font, const_cast<QPaintDevice *>(m_device));
                option.setFlags(QTextOption::IncludeTrailingSpaces);
                blanksIn.setTextOption(option);
                blanksIn.beginLayout();
                for (int i = 0; i < layout.lineCount(); ++i) {
                    QTextLine line = blanksIn.createLine();
                    line.setNumColumns(layout.lineAt(i).textLength());
                    line.setPosition(QPointF(0, 0));
                }
                blanksIn.endLayout();
                for (int i = 0; i < blanksIn.lineCount() && std::size_t(i) < lines.size(); ++i)
                    lines[std::size_t(i)].runs = blanksIn.lineAt(i).glyphRuns();
            }
            for (const Line &line : lines) {
                bytes += sizeof(Line);
                for (const QGlyphRun &run : line.runs)
                    bytes += runBytes(run);
                if (line.lastRuns)
                    for (const QGlyphRun &run : *line.lastRuns)
                        bytes += runBytes(run);
            }
            m_bytes += bytes;
            it = m_kept.emplace(std::move(key), std::move(lines)).first;
        }
        m_parts.push_back(&it->second);
    }
    return true;
}

double LaidTexts::partsHeight() const
{
    // Each line after the first a leading below the one before, on a whole pixel.
    double height = -m_leading;
    for (const std::vector<Line> *part : m_parts) {
        for (const Line &line : *part) {
            height = std::ceil(height + m_leading);
            height += line.height;
        }
    }
    return height;
}

int LaidTexts::height(int width, int flags, const QString &text)
{
    if (!laidOut(text, flags, width))
        return QFontMetrics(m_font, const_cast<QPaintDevice *>(m_device))
            .boundingRect(QRect(0, 0, width, kUnbroken), flags, text)
            .height();
    return int(std::ceil(partsHeight()));
}

void LaidTexts::draw(QPainter &painter, const QRect &box, int flags, const QString &text)
{
    if (!laidOut(text, flags | Qt::TextDontClip, box.width())) {
        // What was gathered first keeps its place before this text.
        paintPending(painter);
        painter.setFont(m_font);
        painter.drawText(box, flags | Qt::TextDontClip, text);
        return;
    }
    double yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = box.height() - partsHeight();
    else if (flags & Qt::AlignVCenter)
        yoff = (box.height() - partsHeight()) / 2;
    // Where drawText starts a line, in the 64ths of a pixel its glyphs are
    // placed in, cut towards 0, before the line's own offset from the top is added.
    const auto placed = [](double at) { return double(int(at * 64)) / 64; };
    const double top = placed(box.y() + yoff);
    double height = -m_leading;
    for (const std::vector<Line> *part : m_parts) {
        for (const Line &line : *part) {
            height = std::ceil(height + m_leading);
            double xoff = 0;
            if (flags & Qt::AlignRight)
                xoff = box.width() - line.advance;
            else if (flags & Qt::AlignHCenter)
                xoff = (box.width() - line.advance) / 2;
            const QPointF at(placed(box.x() + xoff), top + height);
            const bool textEnds = part == m_parts.back() && &line == &part->back();
            for (const QGlyphRun &run : textEnds && line.lastRuns ? *line.lastRuns : line.runs) {
                if (m_gathering)
                    gathered(painter, at, run);
                else
                    painter.drawGlyphRun(at, run);
            }
            height += line.height;
        }
    }
}

void LaidTexts::gathered(QPainter &painter, const QPointF &at, const QGlyphRun &run)
{
    if (!m_pendingGlyphs.isEmpty() && (run.rawFont() != m_pending.rawFont() || run.flags() != m_pending.flags()))
        paintPending(painter);
    if (m_pendingGlyphs.isEmpty()) {
        m_pending.setRawFont(run.rawFont());
        m_pending.setFlags(run.flags());
    }
    m_pendingGlyphs += run.glyphIndexes();
    // Each place as drawGlyphRun(at, run) adds it up, so that the glyph
    // lands on the same 64th of a pixel.
    for (const QPointF &place : run.positions())
        m_pendingPlaces.push_back(at + place);
}

void LaidTexts::paintPending(QPainter &painter)
{
    if (m_pendingGlyphs.isEmpty())
        return;
    m_pending.setGlyphIndexes(m_pendingGlyphs);
    m_pending.setPositions(m_pendingPlaces);
    painter.drawGlyphRun(QPointF(0, 0), m_pending);
    m_pendingGlyphs.clear();
    m_pendingPlaces.clear();
}

void LaidTexts::flush(QPainter &painter)
{
    paintPending(painter);
    m_gathering = false;
}

} // namespace ulvo::reports
