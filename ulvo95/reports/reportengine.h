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
    // About as many pages as render paints on device, worked out at once from
    // the rows read (their number, where their groups break) and a layout
    // measured on their texts and first figures: a year's report is
    // estimated in a moment where laying it out takes seconds. Rows that go on over more lines are
    // taken as one. The painting's steps then say "di circa" that number.
    int estimatedPages(QPagedPaintDevice &device) const;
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
    // The layout on device, worked out once for each kind of device and
    // resolution; the page it chose is set on device.
    Layout &layout(QPagedPaintDevice &device, const ReportProgress &progress) const;
    // The layout on device from the first sample rows and every text (from
    // every row when sample is negative); the page it chose is set on device.
    Layout plan(QPagedPaintDevice &device, const ReportProgress &progress, int sample) const;
    // What the rows show at points: every row's, or the first sample rows'
    // and every text; with known (the same rows measured at another size),
    // the shapes of figures it found and every text, without reading a row.
    Measures measure(QPagedPaintDevice &device, int points, const ReportProgress &progress, int sample,
                     const Measures *known = nullptr) const;
    // The first column of those given (fields), from the left; -1 for none.
    int firstSumColumn(const QStringList &fields) const;
    // The captions of the group and total lines, each once with the first
    // column its sums stand in: the columns before it hold the caption.
    std::vector<std::pair<QString, int>> sumCaptions() const;
    // The width of each column on a page width wide: as wished where there
    // is room, more up to its defined width, else between least and wished.
    std::vector<int> shareWidth(const std::vector<int> &least, const std::vector<int> &want, int width, long gaps,
                                double px) const;
    // Every row through pages, with its group and total lines.
    void walk(PageWriter &pages) const;
    // The text of column c in row, formatted once for each text it shows.
    QString cell(const Row &row, std::size_t c) const;
    QString expand(const QString &text, int page, const Row *row) const;
    QString fieldText(const Row &row, const QString &field) const;
    int fieldIndex(const QString &field) const;
    // Tells progress of a step; throws ReportCancelled when it stops the run.
    void step(const ReportProgress &progress, ReportStep::Stage stage, int done, int total) const;

    ReportDefinition m_def;
    QHash<QString, QString> m_formulas;      // lower-case name -> value
    int m_currency = 0;
    int m_priceFactor = 0;
    PackedRows m_rows;
    std::vector<int> m_columnField;          // the source field of each column
    std::vector<QStringList> m_sumTexts;     // per column: its total and, signed, the sum of its magnitudes
    mutable std::vector<std::vector<std::optional<QString>>> m_cells;   // per column, by text number
    mutable std::deque<Layout> m_layouts;
    // How many times each group level begins over the rows, and whether
    // some rows stand apart: the lines besides the rows, for the estimate.
    std::vector<int> m_groupStarts;
    bool m_hasApart = false;
    mutable int m_estimate = -1;             // the last estimate, for the painting's steps
};

} // namespace ulvo::reports
