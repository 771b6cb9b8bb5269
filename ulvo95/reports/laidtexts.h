#pragma once
// Texts laid out in boxes on one device in one font as QPainter::drawText
// and QFontMetrics::boundingRect lay them out, each line of a text shaped
// once and kept as its glyphs. A report's job names, captions, figures and
// the lines of its messages come back row after row, and shaping them again
// was most of a printed page's work; drawn from the kept glyphs, a page
// shows the same glyphs at the same places.
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;
class QPaintDevice;
class QRect;

namespace ulvo::reports {

class LaidTexts
{
public:
    // The lines kept take at most about mostBytes; past that they are let
    // go and shaped again as they come, so that a report of texts that never
    // repeat holds no more than that.
    static constexpr std::size_t kMostBytes = std::size_t(16) << 20;

    LaidTexts(const QFont &font, const QPaintDevice *device, std::size_t mostBytes = kMostBytes);

    // The height QFontMetrics::boundingRect(QRect(0, 0, width, tall), flags,
    // text) gives, for a box taller than the text.
    int height(int width, int flags, const QString &text);
    // Paints text as painter.drawText(box, flags | Qt::TextDontClip, text)
    // paints it.
    void draw(QPainter &painter, const QRect &box, int flags, const QString &text);

    // Between gather() and flush(), the glyphs drawn are kept and painted by
    // flush() as one run of each font in turn, at the same places: the texts
    // of a row then cost a PDF one text object where each took its own, with
    // its colour, state and font set again.
    void gather() { m_gathering = true; }
    void flush(QPainter &painter);

    const QFont &font() const { return m_font; }
    // What the lines kept take now, about.
    std::size_t bytes() const { return m_bytes; }

private:
    struct Line
    {
        QList<QGlyphRun> runs;    // from the line's left end, its top at 0
        // Of a last line that ends in blanks, its glyphs where those end the
        // whole text too: drawText leaves them out there.
        std::optional<QList<QGlyphRun>> lastRuns;
        double height = 0;        // ascent and descent, unrounded
        double advance = 0;       // for a right or centred line
    };
    struct Key
    {
        QString text;
        int width;               // the width lines break at; -1 for none
        friend bool operator==(const Key &a, const Key &b) { return a.width == b.width && a.text == b.text; }
    };
    struct KeyHash
    {
        std::size_t operator()(const Key &key) const { return qHashMulti(0, key.text, key.width); }
    };

    // The paragraphs of text (its parts between line breaks), each laid out
    // once, into m_parts; false where drawText lays text out otherwise.
    bool laidOut(const QString &text, int flags, int width);
    // The height of the paragraphs in m_parts, as drawText adds it up.
    double partsHeight() const;

    QFont m_font;
    const QPaintDevice *m_device;
    double m_leading;
    std::size_t m_most;
    std::size_t m_bytes = 0;
    // Each paragraph's lines by its text and width: a node of its own, so
    // that those of the text at hand stay where they are as others are added.
    std::unordered_map<Key, std::vector<Line>, KeyHash> m_kept;
    std::vector<const std::vector<Line> *> m_parts;   // the paragraphs of the text at hand
    // The glyphs gathered and not yet painted, of one font, where they stand on the page.
    bool m_gathering = false;
    QGlyphRun m_pending;
    QList<quint32> m_pendingGlyphs;
    QList<QPointF> m_pendingPlaces;
    // Adds run, drawn at at, to the glyphs gathered.
    void gathered(QPainter &painter, const QPointF &at, const QGlyphRun &run);
    void paintPending(QPainter &painter);
};

} // namespace ulvo::reports
