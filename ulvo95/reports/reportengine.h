#pragma once
// One run of a report: the definition read from the report folder, its rows
// read once through the program's connection with the formulas and the
// selection bound as values and held packed, and the pages painted one after
// the other on any paged device (the preview's printer, the system printer,
// a PDF file), each page from the rows as they are read back: a year of
// product totals is laid out, counted and painted within tens of MiB.
#include "ulvo95/reports/packedrows.h"
#include "ulvo95/reports/reportdefinition.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPagedPaintDevice;

namespace ulvo::reports {

// Where a run stands, for a wait window: the database at work on the query
// (done counts its steps of work, total the rows it has given), rows read
// from it, rows laid out (the columns measured, the pages counted), or the
// page being painted. total is 0 where it is not known yet.
struct ReportStep
{
    enum class Stage { Querying, Reading, Paging, Painting };
    Stage stage = Stage::Reading;
    int done = 0;
    int total = 0;
    QString text;      // the step in words, naming the report
    QString report;    // the report's title
};

// Told of each step; returns false to stop the run, which then throws
// ReportCancelled.
using ReportProgress = std::function<bool(const ReportStep &)>;

class ReportEngine
{
public:
    // formulas: name -> value, names as the callers assign them (matched
    // without regard to letter case). Throws ReportError: a definition that
    // does not load, a formula it does not declare, a selection that does not
    // translate, a query that fails; ReportCancelled when progress stops it.
    // priceFactor: the price units of the scales in one unit of the currency
    // (0: the currency's own, see unitsPerCurrency).
    ReportEngine(const QString &path, const QSqlDatabase &db, const QHash<QString, QString> &formulas,
                 const QString &selection, int currency, int priceFactor = 0, const ReportProgress &progress = {});
    ~ReportEngine();
    ReportEngine(const ReportEngine &) = delete;
    ReportEngine &operator=(const ReportEngine &) = delete;

    const ReportDefinition &definition() const { return m_def; }
    int rowCount() const { return m_rows.size(); }
    // The first title line, for the preview window's caption.
    QString title() const;

    // The pages render paints on device, laid out the same way; nothing is
    // painted (the page is set on device).
    int pageCount(QPagedPaintDevice &device, const ReportProgress &progress = {}) const;
    // As many pages as render paints on device, worked out at once from what
    // reading the rows found (where their groups break, the shapes of their
    // figures, every text once) without reading them again: the pages of a
    // report whose rows are one line each are counted exactly, in a moment
    // where painting them takes minutes. Where rows go on over more lines,
    // the heights of every text are measured once each where they are some
    // thousands at most; where they are more, those of some thousands of
    // rows drawn by lot over the report, each row between taken as high as
    // one of those, also by lot. The painting's steps then say "di" that
    // number, or "di circa" where it is an estimate, which grows with the
    // pages painted when they pass it.
    int estimatedPages(QPagedPaintDevice &device) const;
    // Whether estimatedPages on device counted every page as render paints
    // it (every row one line, or every text measured), not an estimate.
    bool pagesExact(QPagedPaintDevice &device) const;
    // Sets the page on device and paints every page; returns the number of
    // pages. Every column is as wide as its widest value and the longest
    // word of its caption, so no figure is ever cut; when the page is too
    // narrow for that, the type gets smaller and, if need be, a portrait page
    // turns to landscape. Throws ReportError when painting cannot start,
    // ReportCancelled when progress stops it (a printer's job is then
    // aborted).
    int render(QPagedPaintDevice &device, const ReportProgress &progress = {}) const;

private:
    using Row = PackedRows::Row;

    struct Layout;
    class PageWriter;
    struct Sums;
    struct Measures;
    // What the layout measures of a column's texts or of their words: one
    // of each shape (its digits as 0) while they are some thousands at
    // most; beyond, whatever the rows hold, only the longest, the ones that
    // make a column wide, so that the memory a report takes does not grow
    // with the texts it shows.
    struct Shapes
    {
        explicit Shapes(qsizetype most) : most(most) {}
        // Notes shape (an example of which is example); false where it is
        // one already noted, or, beyond the most, none of the longest.
        bool note(const QString &shape, const QString &example);
        // Whether shape is one noted while they are not many.
        bool knows(const QString &shape) const { return !many && all.contains(shape); }
        // The length below which a text is none of the longest, once they are many.
        qsizetype shortest() const { return many && longest.size() >= kLongest ? longestFloor : 0; }
        template <typename Each>
        void forEach(Each each) const
        {
            for (const QString &example : all)
                each(example);
            for (const QString &example : longest)
                each(example);
        }

        static constexpr std::size_t kLongest = 64;
        qsizetype most;
        QHash<QString, QString> all;     // shape -> an example of it
        std::vector<QString> longest;    // beyond the most: the longest examples
        qsizetype longestFloor = 0;      // the shortest of those kept
        bool many = false;
    };
    // Where the groups end and begin before a row, found as the rows are
    // read, so that the pages are counted and laid out without reading the
    // rows again.
    struct Break
    {
        int row = 0;         // the row it stands before; rowCount() for the end
        bool apart = false;  // the rows apart begin here, after the others' total line, under their heading
        std::size_t close;   // the group levels from this one inwards end here (the number of levels: none)
        std::size_t open;    // the group levels from this one inwards begin here (the number of levels: none)
        std::size_t lines;   // in m_breakLines, the group lines of the levels closed, innermost first
    };
    // The layout on device, worked out once for each kind of device and
    // resolution; the page it chose is set on device.
    Layout &layout(QPagedPaintDevice &device) const;
    Layout plan(QPagedPaintDevice &device) const;
    // What the rows show at points: the shapes of figures reading found and
    // every text once.
    Measures measure(QPagedPaintDevice &device, int points) const;
    // The first column of those given (fields), from the left; -1 for none.
    int firstSumColumn(const QStringList &fields) const;
    // The width of each column on a page width wide: as wished where there
    // is room, more up to its defined width, else between least and wished.
    std::vector<int> shareWidth(const std::vector<int> &least, const std::vector<int> &want, int width, long gaps,
                                double px) const;
    // Notes what one row read tells the layout and the page count: the
    // shapes of its figures, where its groups break (previous: the row
    // before it, in the same part of the report; nothing for the first).
    void noteRow(const Row &row, const Row *previous, bool apartBegins);
    // The sum lines of the group levels from close inwards, ended by last.
    void noteClosing(Break &at, const Row &last);
    // The pages of the layout, counted as estimatedPages says, into lay.
    void count(QPagedPaintDevice &device, Layout &lay) const;
    // Every row through pages, with its group and total lines.
    void walk(PageWriter &pages) const;
    // The group lines of a break: the sums, when painting, and the row it
    // stands before (nullptr at the end).
    void breakLines(PageWriter &pages, const Break &at, Sums *sums, const Row *row) const;
    // The text of column c in row, formatted once for each text it shows.
    QString cell(const Row &row, std::size_t c) const;
    // Text number text of column c as the column shows it, formatted once
    // where the column's texts are few enough to keep.
    QString shownText(std::size_t c, int text) const;
    // Notes text number text of column c, met for the first time while the
    // rows are read: its shape (its digits as 0), and a text's word shapes or
    // another value's number where the shape is new, for the layout.
    void noteText(std::size_t c, int text);
    // The shape of text number text of field (its digits as 0), made from
    // the bytes the rows keep, into m_shape.
    const QString &keptShape(int field, int text);
    QString expand(const QString &text, int page, const Row *row) const;
    QString fieldText(const Row &row, const QString &field) const;
    int fieldIndex(const QString &field) const;
    // Tells progress of a step; throws ReportCancelled when it stops the run.
    // grown: the pages painted passed their estimate, which grew.
    void step(const ReportProgress &progress, ReportStep::Stage stage, int done, int total, bool grown = false) const;

    ReportDefinition m_def;
    QHash<QString, QString> m_formulas;      // lower-case name -> value
    int m_currency = 0;
    int m_priceFactor = 0;
    PackedRows m_rows;
    std::vector<int> m_columnField;          // the source field of each column
    std::vector<int> m_groupField;           // the source field of each group level
    std::vector<QStringList> m_sumTexts;     // per column: its total and, signed, the sum of its magnitudes
    mutable std::vector<std::vector<std::optional<QString>>> m_cells;   // per column, by text number
    // Per column, the shapes of its texts, each with a text of its shape as
    // shown, and of a text column the shapes of their words.
    std::vector<Shapes> m_shapes;
    std::vector<Shapes> m_wordShapes;
    // Per column, a value of each shape of figure the rows show, and of each
    // shape of another value that is no text (those are in m_rows' texts).
    std::vector<std::vector<std::pair<int, QVariant>>> m_figures;
    std::vector<QHash<QString, QVariant>> m_otherValues;
    std::vector<Break> m_breaks;
    // Per group level closed by a break: its line's caption (in
    // m_captions), -1 where the level has no line.
    std::vector<int> m_breakLines;
    QStringList m_captions;                  // every group line's caption, once
    QHash<QString, int> m_captionIds;
    // Each group line's caption once per level, in the order they come.
    std::vector<std::pair<std::size_t, int>> m_levelCaptions;
    mutable std::deque<Layout> m_layouts;
    QString m_shape;                         // keptShape's buffer
};

} // namespace ulvo::reports
