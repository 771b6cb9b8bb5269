#include "ulvo95/reports/reportengine.h"

#include "platform/locale.h"
#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/reporterror.h"
#include "ulvo95/reports/reportformat.h"
#include "ulvo95/reports/selectionformula.h"

#include <QDate>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace ulvo::reports {

namespace {

using namespace ulvo::strings::reports;

constexpr double kMarginMm = 12;
constexpr double kGapMm = 2;            // between columns
constexpr int kBodyPoints = 9;
constexpr int kTitlePoints = 12;
// Rows read or laid out between two steps told to the progress.
constexpr int kRowsPerStep = 500;
// Steps of SQLite's own work on the query between two steps told to the
// progress, some hundredths of a second.
constexpr int kWorkPerStep = 1000000;
// The rows whose figures a page estimate measures: some milliseconds of work.
constexpr int kSampleRows = 2000;

QPageSize::PageSizeId pageId(const QString &page)
{
    if (page == u"A3")
        return QPageSize::A3;
    if (page == u"A5")
        return QPageSize::A5;
    if (page == u"Letter")
        return QPageSize::Letter;
    return QPageSize::A4;
}

int alignFlags(ColumnAlign align)
{
    switch (align) {
    case ColumnAlign::Right:
        return Qt::AlignRight;
    case ColumnAlign::Center:
        return Qt::AlignHCenter;
    case ColumnAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

// While SQLite works on the query it gives no row for a while (a year's rows
// are sorted before the first one comes): it calls back every kWorkPerStep
// steps of its work, so that a wait window can show and its Annulla stop
// the work. An exception never crosses SQLite: the callback interrupts the
// query, and the reader asks stopped().
class QueryWatch
{
public:
    QueryWatch(const QSqlDatabase &db, std::function<void()> tick)
        : m_tick(std::move(tick))
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (m_tick && handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_handle = *static_cast<sqlite3 *const *>(handle.data());
        if (m_handle)
            sqlite3_progress_handler(m_handle, kWorkPerStep, &QueryWatch::called, this);
    }
    ~QueryWatch()
    {
        if (m_handle)
            sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    }
    QueryWatch(const QueryWatch &) = delete;
    QueryWatch &operator=(const QueryWatch &) = delete;

    bool stopped() const { return m_stopped; }

private:
    static int called(void *self)
    {
        auto *watch = static_cast<QueryWatch *>(self);
        try {
            watch->m_tick();
        } catch (const ReportCancelled &) {
            watch->m_stopped = true;
        }
        return watch->m_stopped ? 1 : 0;
    }

    std::function<void()> m_tick;
    sqlite3 *m_handle = nullptr;
    bool m_stopped = false;
};

} // namespace

ReportEngine::ReportEngine(const QString &path, const QSqlDatabase &db, const QHash<QString, QString> &formulas,
                           const QString &selection, int currency, int priceFactor, const ReportProgress &progress)
    : m_def(ReportDefinition::load(path, db))
    , m_currency(currency)
    , m_priceFactor(priceFactor)
    , m_rows(int(m_def.sourceFields.size()))
{
    for (auto it = formulas.begin(); it != formulas.end(); ++it) {
        if (!m_def.declares(it.key()))
            throw ReportError(LoadResString(kStrUndeclaredFormula).arg(it.key(), m_def.fileName));
        m_formulas.insert(it.key().toLower(), currencyText(it.value(), currency));
    }

    const SqlCondition condition = translateSelection(selection, m_def.record);
    for (const QString &field : condition.fields)
        if (fieldIndex(field) < 0)
            throw ReportError(LoadResString(kStrDbError)
                                  .arg(m_def.fileName, LoadResString(kStrUnknownField).arg(field)));

    QStringList parameters;
    QString sql = QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(m_def.boundSource(&parameters), condition.sql);
    QStringList order;
    // The rows apart come after all the others.
    if (!m_def.apart.isEmpty())
        order << QStringLiteral("\"%1\" <> 0").arg(m_def.apart);
    for (const ReportGroup &g : m_def.groups)
        order << QStringLiteral("\"%1\"").arg(g.field);
    for (const QString &f : m_def.order)
        order << QStringLiteral("\"%1\"").arg(f);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    QSqlQuery query(db);
    query.setForwardOnly(true);
    int work = 0;
    const QueryWatch watch(db, progress ? std::function<void()>([&] {
        step(progress, ReportStep::Stage::Querying, ++work, m_rows.size());
    }) : std::function<void()>());
    const auto fail = [&] {
        if (watch.stopped())
            throw ReportCancelled(LoadResString(kStrPrintCancelled).arg(title()));
        throw ReportError(LoadResString(kStrDbError).arg(m_def.fileName, query.lastError().text()));
    };
    if (!query.prepare(sql))
        fail();
    int bind = 0;
    for (const QString &name : parameters)
        query.bindValue(bind++, builtInText(name).value_or(m_formulas.value(name.toLower())));
    for (const QVariant &v : condition.values)
        query.bindValue(bind++, v);
    if (!query.exec())
        fail();

    // The columns summed by a group or the total line, with their sums
    // over every row: a group's sum is never wider than the sum of the
    // values' sizes with a sign in front.
    const std::size_t n = m_def.columns.size();
    std::vector<int> summed;
    for (std::size_t c = 0; c < n; ++c) {
        const ReportColumn &column = m_def.columns[c];
        m_columnField.push_back(fieldIndex(column.field));
        bool sums = m_def.total.sums.contains(column.field, Qt::CaseInsensitive);
        for (const ReportGroup &g : m_def.groups)
            sums = sums || g.sums.contains(column.field, Qt::CaseInsensitive);
        if (sums && m_columnField.back() >= 0)
            summed.push_back(int(c));
    }
    std::vector<double> total(n, 0.0);
    std::vector<double> magnitude(n, 0.0);

    // Where the groups break, counted as the rows come, as walk() breaks them.
    std::vector<int> groupField;
    for (const ReportGroup &g : m_def.groups)
        groupField.push_back(fieldIndex(g.field));
    m_groupStarts.assign(groupField.size(), 0);
    const int apart = m_def.apart.isEmpty() ? -1 : fieldIndex(m_def.apart);
    std::vector<QVariant> previous(groupField.size());
    bool any = false;

    const int fieldCount = m_rows.fields();
    QVariantList values(fieldCount);
    while (query.next()) {
        for (int i = 0; i < fieldCount; ++i)
            values[i] = query.value(i);
        if (apart >= 0 && !m_hasApart && values.at(apart).toDouble() != 0) {
            m_hasApart = true;
            any = false;
        }
        std::size_t changed = 0;
        while (any && changed < groupField.size()
               && (groupField[changed] < 0 || values.at(groupField[changed]) == previous[changed]))
            ++changed;
        for (std::size_t g = changed; g < groupField.size(); ++g) {
            ++m_groupStarts[g];
            previous[g] = groupField[g] >= 0 ? values.at(groupField[g]) : QVariant();
        }
        any = true;
        m_rows.append(values);
        for (int c : summed) {
            const double v = values.at(m_columnField[std::size_t(c)]).toDouble();
            total[std::size_t(c)] += v;
            magnitude[std::size_t(c)] += std::abs(v);
        }
        if (m_rows.size() % kRowsPerStep == 0)
            step(progress, ReportStep::Stage::Reading, m_rows.size(), 0);
    }
    if (query.lastError().isValid())
        fail();

    m_sumTexts.resize(n);
    for (int c : summed) {
        const ReportColumn &column = m_def.columns[std::size_t(c)];
        m_sumTexts[std::size_t(c)] << formatValue(total[std::size_t(c)], column, m_currency, m_priceFactor)
                                   << QStringLiteral("-")
                                          + formatValue(magnitude[std::size_t(c)], column, m_currency, m_priceFactor);
    }
    m_cells.resize(n);
}

int ReportEngine::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_def.sourceFields.size(); ++i)
        if (m_def.sourceFields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ReportEngine::title() const
{
    return m_def.titles.isEmpty() ? m_def.fileName : expand(m_def.titles.front(), 1, nullptr).trimmed();
}

QString ReportEngine::fieldText(const Row &row, const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        return QString();
    for (std::size_t c = 0; c < m_def.columns.size(); ++c)
        if (m_def.columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return cell(row, c);
    return row.values.at(index).toString();
}

QString ReportEngine::cell(const Row &row, std::size_t c) const
{
    const int field = m_columnField[c];
    const int text = row.textIds[std::size_t(field)];
    if (text < 0)
        return formatValue(row.values.at(field), m_def.columns[c], m_currency, m_priceFactor);
    std::vector<std::optional<QString>> &known = m_cells[c];
    if (known.size() <= std::size_t(text))
        known.resize(std::size_t(text) + 1);
    std::optional<QString> &formatted = known[std::size_t(text)];
    if (!formatted)
        formatted = formatValue(row.values.at(field), m_def.columns[c], m_currency, m_priceFactor);
    return *formatted;
}

void ReportEngine::step(const ReportProgress &progress, ReportStep::Stage stage, int done, int total) const
{
    if (!progress)
        return;
    const QLocale &locale = platform::AppLocale::locale();
    ReportStep s{stage, done, total, QString(), title()};
    switch (stage) {
    case ReportStep::Stage::Querying:
        s.text = LoadResString(kStrReadingRows).arg(title(), locale.toString(total));
        break;
    case ReportStep::Stage::Reading:
        s.text = LoadResString(kStrReadingRows).arg(title(), locale.toString(done));
        break;
    case ReportStep::Stage::Paging:
        s.text = LoadResString(kStrLayingOut).arg(title(), locale.toString(done), locale.toString(total));
        break;
    case ReportStep::Stage::Painting:
        // A total not counted yet is the estimate, said as one (negative).
        s.text = total > 0   ? LoadResString(kStrPrintingPage).arg(title(), locale.toString(done), locale.toString(total))
                 : total < 0 ? LoadResString(kStrPrintingPageAbout)
                                   .arg(title(), locale.toString(done), locale.toString(-total))
                             : LoadResString(kStrPrintingPageOnly).arg(title(), locale.toString(done));
        s.total = std::abs(total);
        break;
    }
    if (!progress(s))
        throw ReportCancelled(LoadResString(kStrPrintCancelled).arg(title()));
}

QString ReportEngine::expand(const QString &text, int page, const Row *row) const
{
    static const QRegularExpression reference(QStringLiteral(R"(\{([^{}]*)\}|\[([^\[\]]*)\])"));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &m : reference.globalMatch(text)) {
        out += QStringView(text).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        if (m.captured(0).startsWith(u'{')) {
            const QString name = m.captured(1).trimmed();
            if (name == kPrintDateName)
                out += QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (name == kPageNumberName)
                out += QString::number(page);
            else
                out += builtInText(name).value_or(m_formulas.value(name.toLower()));
        } else if (row) {
            out += fieldText(*row, m.captured(2).trimmed());
        } else {
            out += m.captured(0);
        }
    }
    out += QStringView(text).mid(from);
    return out;
}

// Where the columns stand on the page and the type they are printed in, on
// one kind of device at one resolution, and how many pages that makes.
struct ReportEngine::Layout
{
    int device = 0;                            // QInternal::PaintDeviceFlags
    int dpiX = 0;
    int dpiY = 0;
    bool landscape = false;
    int points = kBodyPoints;
    std::vector<std::pair<int, int>> cols;     // x and width, device pixels
    std::vector<bool> wrap;                    // the column's texts go on over more lines
    int pages = -1;                            // not counted yet

    bool fits(const QPagedPaintDevice &d) const
    {
        return device == d.devType() && dpiX == d.logicalDpiX() && dpiY == d.logicalDpiY();
    }
};

// What the rows show in each column at one type size: the widest text and,
// for a text column, the longest word.
struct ReportEngine::Measures
{
    std::vector<int> widest;
    std::vector<int> longestWord;
    // Per column, a figure of each shape the rows show (its digits as 0):
    // figures of one shape are as wide as each other, so another type size
    // measures these and not every row again.
    std::vector<QHash<QString, QString>> shapes;
};

namespace {

QFont bodyFont(int points)
{
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSize(points);
    // A spacing other than none keeps "fi" and "ff" as two letters, so the
    // text of a PDF can be searched and copied as it was written.
    body.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    return body;
}

QFont boldFont(int points)
{
    QFont bold = bodyFont(points);
    bold.setBold(true);
    return bold;
}

// Sets the page on device and gives the area it paints in, in the painter's
// coordinates, whose origin is the corner inside the margins; a printer may
// widen the margins to what it can print.
QRect setPage(QPagedPaintDevice &device, const QString &page, bool landscape)
{
    device.setPageLayout(QPageLayout(QPageSize(pageId(page)),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    return QRect(QPoint(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
}

int widest(const QFontMetrics &m, const QStringList &texts)
{
    int w = 0;
    for (const QString &t : texts)
        w = std::max(w, m.horizontalAdvance(t));
    return w;
}

int longestWord(const QFontMetrics &m, const QString &text)
{
    int w = 0;
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts))
        w = std::max(w, m.horizontalAdvance(part));
    return w;
}

// The widths of the columns at one type size: the least (nothing cut, the
// caption broken only between words) and the wished (the caption on one
// line, a text whole), each with half a gap.
struct ColumnWidths
{
    std::vector<int> least;
    std::vector<int> want;
};

long widthOf(const std::vector<int> &widths, long gaps)
{
    long sum = gaps;
    for (int x : widths)
        sum += x;
    return sum;
}

} // namespace

ReportEngine::~ReportEngine() = default;

ReportEngine::Measures ReportEngine::measure(QPagedPaintDevice &device, int points,
                                             const ReportProgress &progress, int sample,
                                             const Measures *known) const
{
    const std::size_t n = m_def.columns.size();
    const QFontMetrics body(bodyFont(points), &device);
    Measures out{std::vector<int>(n, 0), std::vector<int>(n, 0), std::vector<QHash<QString, QString>>(n)};
    const auto widen = [&](std::size_t c, const QString &shown) {
        out.widest[c] = std::max(out.widest[c], body.horizontalAdvance(shown));
        if (m_def.columns[c].format == ColumnFormat::Text)
            out.longestWord[c] = std::max(out.longestWord[c], longestWord(body, shown));
    };
    if (known) {
        out.shapes = known->shapes;
        for (std::size_t c = 0; c < n; ++c)
            for (const QString &shown : std::as_const(out.shapes[c]))
                widen(c, shown);
    } else {
        Row row;
        int done = 0;
        QString shape;
        for (PackedRows::Reader reader = m_rows.reader(); (sample < 0 || done < sample) && reader.next(row);) {
            for (std::size_t c = 0; c < n; ++c) {
                // A text is measured once, from the texts of its field below.
                if (row.textIds[std::size_t(m_columnField[c])] >= 0)
                    continue;
                const QString shown = cell(row, c);
                shape = shown;
                for (QChar &ch : shape)
                    if (ch.isDigit())
                        ch = u'0';
                if (out.shapes[c].contains(shape))
                    continue;
                out.shapes[c].insert(shape, shown);
                widen(c, shown);
            }
            if (++done % kRowsPerStep == 0)
                step(progress, ReportStep::Stage::Paging, done, m_rows.size());
        }
    }
    // Every text of the rows, each once; a sample has them all the same. No
    // figure of the rows a sample leaves out is wider than the sum of their
    // magnitudes, which the layout measures.
    for (std::size_t c = 0; c < n; ++c)
        for (const QString &text : m_rows.texts(m_columnField[c]))
            widen(c, formatValue(text, m_def.columns[c], m_currency, m_priceFactor));
    return out;
}

int ReportEngine::firstSumColumn(const QStringList &fields) const
{
    for (std::size_t c = 0; c < m_def.columns.size(); ++c)
        if (fields.contains(m_def.columns[c].field, Qt::CaseInsensitive))
            return int(c);
    return -1;
}

std::vector<std::pair<QString, int>> ReportEngine::sumCaptions() const
{
    std::vector<std::pair<QString, int>> out;
    // A group's line as its rows name it: once a group, where it or one
    // around it begins; each text once, whatever the number of groups.
    struct Watched
    {
        const ReportGroup *group;
        int first;
        std::size_t depth;  // the group fields up to it that start it anew
        QSet<QString> seen;
    };
    std::vector<Watched> watched;
    std::vector<int> fields;
    for (std::size_t g = 0; g < m_def.groups.size(); ++g) {
        fields.push_back(fieldIndex(m_def.groups[g].field));
        const int first = firstSumColumn(m_def.groups[g].sums);
        if (!m_def.groups[g].footer.isEmpty() && first > 0)
            watched.push_back({&m_def.groups[g], first, g + 1, {}});
    }
    if (!watched.empty()) {
        std::vector<QVariant> previous(fields.size());
        bool any = false;
        Row row;
        for (PackedRows::Reader reader = m_rows.reader(); reader.next(row);) {
            // The outermost group field that changed; every group from it in begins.
            std::size_t changed = any ? fields.size() : 0;
            for (std::size_t f = 0; any && f < fields.size(); ++f) {
                if (fields[f] >= 0 && row.values.at(fields[f]) != previous[f]) {
                    changed = f;
                    break;
                }
            }
            for (Watched &w : watched) {
                if (changed >= w.depth)
                    continue;
                const QString caption = expand(w.group->footer, 1, &row);
                if (!w.seen.contains(caption)) {
                    w.seen.insert(caption);
                    out.emplace_back(caption, w.first);
                }
            }
            for (std::size_t f = 0; f < fields.size(); ++f)
                previous[f] = fields[f] >= 0 ? row.values.at(fields[f]) : QVariant();
            any = true;
        }
    }
    if (m_def.total.present)
        if (const int first = firstSumColumn(m_def.total.sums); first > 0)
            out.emplace_back(expand(m_def.total.caption, 1, nullptr), first);
    return out;
}

ReportEngine::Layout &ReportEngine::layout(QPagedPaintDevice &device, const ReportProgress &progress) const
{
    for (Layout &known : m_layouts) {
        if (known.fits(device)) {
            setPage(device, m_def.page, known.landscape);
            return known;
        }
    }
    m_layouts.push_back(plan(device, progress, -1));
    return m_layouts.back();
}

ReportEngine::Layout ReportEngine::plan(QPagedPaintDevice &device, const ReportProgress &progress, int sample) const
{
    const std::size_t n = m_def.columns.size();
    const double px = device.logicalDpiX() / 25.4;
    const int gap = int(kGapMm * px);
    const long gaps = long(gap) * long(n > 0 ? n - 1 : 0);
    std::vector<QString> captions;
    for (const ReportColumn &c : m_def.columns)
        captions.push_back(captionText(expand(c.caption, 1, nullptr)));

    // The rows are read once, at the first type size tried; another size
    // measures the shapes of figures they showed.
    std::map<int, Measures> measured;
    const auto measures = [&](int points) -> const Measures & {
        auto it = measured.find(points);
        if (it == measured.end()) {
            const Measures *first = measured.empty() ? nullptr : &measured.begin()->second;
            it = measured.emplace(points, measure(device, points, progress, sample, first)).first;
        }
        return it->second;
    };
    const auto widths = [&](int points) {
        const Measures &rows = measures(points);
        const QFontMetrics bold(boldFont(points), &device);
        ColumnWidths w{std::vector<int>(n, 0), std::vector<int>(n, 0)};
        for (std::size_t c = 0; c < n; ++c) {
            const ReportColumn &col = m_def.columns[c];
            // A caption with its unit is its two lines, each whole; another
            // breaks between words where it must.
            const QStringList lines = captions[c].split(u'\n');
            const int word = lines.size() > 1 ? widest(bold, lines) : longestWord(bold, captions[c]);
            const int values = std::max(rows.widest[c], widest(bold, m_sumTexts[c]));
            const int caption = lines.size() > 1 ? word : bold.horizontalAdvance(captions[c].simplified());
            if (col.format == ColumnFormat::Text) {
                // A text may go on over more lines, within the width its
                // definition gives it; its longest word stays whole.
                w.least[c] = std::max({word, rows.longestWord[c], std::min(values, int(col.widthMm * px))});
                w.want[c] = std::max({w.least[c], caption, col.wrap ? 0 : values});
                if (col.wrap)
                    w.want[c] = std::max(w.least[c], std::min(w.want[c], int(col.widthMm * px)));
            } else {
                w.least[c] = std::max(word, values);
                w.want[c] = std::max(w.least[c], caption);
            }
            w.least[c] += gap / 2;
            w.want[c] += gap / 2;
        }
        return w;
    };

    // The page as defined first, then landscape; the largest type at which
    // every column fits; else the smallest type on landscape.
    Layout out;
    out.device = device.devType();
    out.dpiX = device.logicalDpiX();
    out.dpiY = device.logicalDpiY();
    ColumnWidths chosen;
    const int smallest = 6;
    bool fits = false;
    for (bool landscape : {m_def.landscape, true}) {
        const int pageWidth = setPage(device, m_def.page, landscape).width();
        for (int points = kBodyPoints; points >= smallest && !fits; --points) {
            chosen = widths(points);
            if (widthOf(chosen.least, gaps) <= pageWidth) {
                out.landscape = landscape;
                out.points = points;
                fits = true;
            }
        }
        if (fits)
            break;
    }
    if (!fits) {
        out.landscape = true;
        out.points = smallest;
        chosen = widths(smallest);
    }

    const QRect area = setPage(device, m_def.page, out.landscape);
    const QFontMetrics body(bodyFont(out.points), &device);
    // A group or total line has its caption beside its sums where the page
    // has room for it: the column before the first sum is widened to hold it.
    const QFontMetrics bold(boldFont(out.points), &device);
    // (Those of every group are read off every row: not for a plan on a sample.)
    for (const auto &[caption, first] : sample < 0 ? sumCaptions() : std::vector<std::pair<QString, int>>()) {
        long room = long(gap) * first - body.lineSpacing() / 2;
        for (int c = 0; c < first; ++c)
            room += chosen.least[std::size_t(c)];
        const long missing = bold.horizontalAdvance(caption) - room;
        if (missing <= 0 || widthOf(chosen.least, gaps) + missing > area.width())
            continue;
        const auto holder = std::size_t(first - 1);
        chosen.least[holder] += int(missing);
        chosen.want[holder] = std::max(chosen.want[holder], chosen.least[holder]);
    }
    const std::vector<int> shares = shareWidth(chosen.least, chosen.want, area.width(), gaps, px);
    const Measures &rows = measures(out.points);
    int x = area.left();
    for (std::size_t c = 0; c < n; ++c) {
        out.cols.push_back({x, shares[c]});
        x += shares[c] + gap;
        out.wrap.push_back(m_def.columns[c].wrap
                           || (m_def.columns[c].format == ColumnFormat::Text && rows.widest[c] > shares[c]));
    }
    return out;
}

std::vector<int> ReportEngine::shareWidth(const std::vector<int> &least, const std::vector<int> &want, int width,
                                          long gaps, double px) const
{
    const std::size_t n = least.size();
    std::vector<int> widths(n);
    const long spare = width - widthOf(least, gaps);
    const long wished = widthOf(want, gaps) - widthOf(least, gaps);
    if (spare < 0) {
        // Nothing fits even at the smallest type: every column in proportion.
        const double scale = double(width - gaps) / double(widthOf(least, gaps) - gaps);
        for (std::size_t c = 0; c < n; ++c)
            widths[c] = int(least[c] * scale);
    } else if (wished <= spare) {
        // Everything fits as wished; what is left goes to the columns up to
        // the width their definitions give them.
        long left_over = spare - wished;
        for (std::size_t c = 0; c < n; ++c) {
            const long share = n > 0 ? left_over / long(n - c) : 0;
            const int grow = int(std::clamp<long>(long(m_def.columns[c].widthMm * px) - want[c], 0, share));
            widths[c] = want[c] + grow;
            left_over -= grow;
        }
    } else {
        for (std::size_t c = 0; c < n; ++c)
            widths[c] = least[c] + int(double(want[c] - least[c]) * double(spare) / double(wished));
    }
    return widths;
}

// Lays out the pages of one run, top to bottom: the page head, group heads,
// rows, group and total lines, moving to a new page where one does not fit.
// It paints them, or only counts them.
class ReportEngine::PageWriter
{
public:
    enum Mode { Count, Paint };

    // total: the pages painted, told with each; negative, an estimate of them.
    PageWriter(const ReportEngine &engine, QPagedPaintDevice &device, const Layout &layout, Mode mode,
               const ReportProgress &progress, int total = 0)
        : m_engine(engine)
        , m_def(engine.m_def)
        , m_device(device)
        , m_cols(layout.cols)
        , m_wrap(layout.wrap)
        , m_area(QPoint(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size())
        , m_body(bodyFont(layout.points))
        , m_bold(boldFont(layout.points))
        , m_title(boldFont(kTitlePoints))
        , m_bodyMetrics(m_body, &device)
        , m_boldMetrics(m_bold, &device)
        , m_titleMetrics(m_title, &device)
        , m_line(m_bodyMetrics.lineSpacing())
        , m_footerTop(m_area.bottom() - m_line)
        , m_bottom(m_footerTop - m_line / 2)
        , m_paint(mode == Paint)
        , m_progress(progress)
        , m_total(total)
    {
        if (m_paint && !m_painter.begin(&device))
            throw ReportError(LoadResString(kStrPrintFailed).arg(m_def.fileName));
        if (m_paint)
            m_painter.setFont(m_body);
        for (std::size_t i = 0; i < m_def.columns.size(); ++i)
            if (layout.wrap[i])
                m_wrapColumns.push_back(int(i));
    }

    int pages() const { return m_page; }
    void end()
    {
        if (m_paint)
            m_painter.end();
    }
    // A printer drops the job; a file holds what was painted, for its
    // writer to throw away.
    void abort()
    {
        if (!m_paint)
            return;
        if (auto *printer = dynamic_cast<QPrinter *>(&m_device))
            printer->abort();
        if (m_painter.isActive())
            m_painter.end();
    }

    void startPage()
    {
        if (m_page > 0 && m_paint)
            m_device.newPage();
        ++m_page;
        m_y = m_area.top();
        if (m_paint)
            m_engine.step(m_progress, ReportStep::Stage::Painting, m_page, m_total);
        setFont(m_title);
        for (const QString &t : m_def.titles)
            wrappedLine(m_titleMetrics, m_engine.expand(t, m_page, nullptr));
        setFont(m_body);
        for (const QString &h : m_def.headers)
            wrappedLine(m_bodyMetrics, m_engine.expand(h, m_page, nullptr));
        m_y += m_line / 2;
        captions();
        setFont(m_body);
        if (!m_def.footer.isEmpty())
            drawText(QRect(left(), m_footerTop, width(), m_line), Qt::AlignHCenter | Qt::AlignVCenter,
                     m_engine.expand(m_def.footer, m_page, nullptr));
    }

    void groupHeader(const QString &header, const Row &row)
    {
        room(2 * m_line);
        setFont(m_bold);
        if (m_paint)
            drawText(QRect(left(), m_y, width(), m_line), Qt::AlignLeft | Qt::AlignVCenter,
                     m_engine.expand(header, m_page, &row));
        setFont(m_body);
        m_y += m_line;
    }

    // One row: as high as its tallest wrapped text, never more than a page.
    void row(const Row &row)
    {
        int height = m_line;
        for (int c : m_wrapColumns) {
            const QRect r = m_bodyMetrics.boundingRect(QRect(0, 0, m_cols[c].second, 100 * m_line),
                                                       Qt::TextWordWrap | alignFlags(m_def.columns[c].align),
                                                       m_engine.cell(row, std::size_t(c)));
            height = std::max(height, r.height());
        }
        // A row cut to a page keeps within it.
        const bool cut = height > m_bottom - m_area.top();
        height = std::min(height, m_bottom - m_area.top());
        room(height);
        if (m_paint) {
            for (std::size_t c = 0; c < m_def.columns.size(); ++c) {
                const QRect r(m_cols[c].first, m_y, m_cols[c].second, height);
                const int flags = alignFlags(m_def.columns[c].align);
                drawText(r, flags | Qt::AlignTop | (m_wrap[c] ? int(Qt::TextWordWrap) : 0), m_engine.cell(row, c),
                         cut);
            }
        }
        m_y += height;
        if (!m_paint && ++m_rowsDone % kRowsPerStep == 0)
            m_engine.step(m_progress, ReportStep::Stage::Paging, m_rowsDone, m_engine.rowCount());
    }

    // A group or total line: the caption from the left, each sum under its
    // column; a caption that would run into the first sum stands on a line
    // of its own above the sums.
    void sumLine(const QString &caption, const QStringList &fields, const std::vector<double> &sums, const Row *row)
    {
        const QString text = m_engine.expand(caption, m_page, row);
        int firstSum = left() + width();
        for (const QString &f : fields)
            if (const int c = columnOf(f); c >= 0)
                firstSum = std::min(firstSum, m_cols[c].first);
        const bool apart = m_boldMetrics.horizontalAdvance(text) > firstSum - left() - m_line / 2;
        room(apart ? 2 * m_line : m_line);
        setFont(m_bold);
        drawText(QRect(left(), m_y, width(), m_line), Qt::AlignLeft | Qt::AlignVCenter, text);
        if (apart)
            m_y += m_line;
        for (int i = 0; m_paint && i < fields.size(); ++i) {
            const int c = columnOf(fields[i]);
            if (c < 0)
                continue;
            const ReportColumn &shown = m_def.columns[c];
            drawText(QRect(m_cols[c].first, m_y, m_cols[c].second, m_line), alignFlags(shown.align) | Qt::AlignVCenter,
                     formatValue(sums[i], shown, m_engine.m_currency, m_engine.m_priceFactor));
        }
        setFont(m_body);
        m_y += m_line;
    }

    void totalLine(const std::vector<double> &sums)
    {
        room(m_line + m_line / 4);
        if (m_paint)
            m_painter.drawLine(left(), m_y, left() + width(), m_y);
        m_y += m_line / 4;
        sumLine(m_def.total.caption, m_def.total.sums, sums, nullptr);
    }

private:
    int left() const { return m_area.left(); }
    int width() const { return m_area.width(); }

    void setFont(const QFont &font)
    {
        if (m_paint)
            m_painter.setFont(font);
    }

    // Every box holds its text whole, its width measured on its texts and
    // its height a line of the type, which small type overshoots by a pixel:
    // a text clipped to its box costs a PDF a clip path and two saves, three
    // times the weight of the text on a page of figures. Only a row cut to a
    // page is clipped.
    void drawText(const QRect &r, int flags, const QString &text, bool clip = false)
    {
        if (m_paint)
            m_painter.drawText(r, flags | (clip ? 0 : int(Qt::TextDontClip)), text);
    }

    int columnOf(const QString &field) const
    {
        for (std::size_t i = 0; i < m_def.columns.size(); ++i)
            if (m_def.columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    void room(int height)
    {
        if (m_y + height > m_bottom)
            startPage();
    }

    void wrappedLine(const QFontMetrics &metrics, const QString &text)
    {
        const QRect r = metrics.boundingRect(QRect(left(), m_y, width(), 10 * m_line),
                                             Qt::AlignLeft | Qt::TextWordWrap, text);
        drawText(QRect(left(), m_y, width(), r.height()), Qt::AlignLeft | Qt::TextWordWrap, text);
        m_y += r.height();
    }

    // A long caption goes on over more lines, broken between words: the
    // column is never narrower than its longest word.
    void captions()
    {
        setFont(m_bold);
        int captionHeight = m_line;
        for (std::size_t i = 0; i < m_def.columns.size(); ++i) {
            const QString caption = captionText(m_engine.expand(m_def.columns[i].caption, m_page, nullptr));
            const QRect need = m_boldMetrics.boundingRect(QRect(0, 0, m_cols[i].second, 10 * m_line),
                                                          Qt::TextWordWrap, caption);
            captionHeight = std::max(captionHeight, need.height());
        }
        for (std::size_t i = 0; m_paint && i < m_def.columns.size(); ++i) {
            const QString caption = captionText(m_engine.expand(m_def.columns[i].caption, m_page, nullptr));
            drawText(QRect(m_cols[i].first, m_y, m_cols[i].second, captionHeight),
                     alignFlags(m_def.columns[i].align) | Qt::AlignBottom | Qt::TextWordWrap, caption);
        }
        m_y += captionHeight;
        if (m_paint)
            m_painter.drawLine(left(), m_y, left() + width(), m_y);
        m_y += m_line / 4;
    }

    const ReportEngine &m_engine;
    const ReportDefinition &m_def;
    QPagedPaintDevice &m_device;
    const std::vector<std::pair<int, int>> &m_cols;
    const std::vector<bool> &m_wrap;
    std::vector<int> m_wrapColumns;
    const QRect m_area;
    const QFont m_body;
    const QFont m_bold;
    const QFont m_title;
    const QFontMetrics m_bodyMetrics;
    const QFontMetrics m_boldMetrics;
    const QFontMetrics m_titleMetrics;
    const int m_line;
    const int m_footerTop;
    const int m_bottom;
    const bool m_paint;
    const ReportProgress &m_progress;
    const int m_total;
    QPainter m_painter;
    int m_page = 0;
    int m_y = 0;
    int m_rowsDone = 0;
};

// The running sums of every group level and of the total, and where each
// group breaks.
struct ReportEngine::Sums
{
    explicit Sums(const ReportEngine &engine)
        : def(engine.m_def)
    {
        const auto indexes = [&](const QStringList &fields) {
            std::vector<int> out;
            for (const QString &f : fields)
                out.push_back(engine.fieldIndex(f));
            return out;
        };
        for (const ReportGroup &g : def.groups) {
            groupField.push_back(engine.fieldIndex(g.field));
            groupFields.push_back(indexes(g.sums));
            group.emplace_back(std::size_t(g.sums.size()), 0.0);
        }
        totalFields = indexes(def.total.sums);
        total.assign(totalFields.size(), 0.0);
    }

    std::size_t levels() const { return def.groups.size(); }

    // The first level whose field changes from previous to row; levels()
    // when none does; 0 for the first row.
    std::size_t firstChange(const Row *previous, const Row &row) const
    {
        if (!previous)
            return 0;
        for (std::size_t g = 0; g < levels(); ++g)
            if (row.values.at(groupField[g]) != previous->values.at(groupField[g]))
                return g;
        return levels();
    }

    // Every sum back to nothing: the rows apart start their own.
    void reset()
    {
        for (std::vector<double> &g : group)
            std::fill(g.begin(), g.end(), 0.0);
        std::fill(total.begin(), total.end(), 0.0);
    }

    void add(const Row &row)
    {
        for (std::size_t g = 0; g < levels(); ++g)
            for (std::size_t s = 0; s < group[g].size(); ++s)
                group[g][s] += row.values.at(groupFields[g][s]).toDouble();
        for (std::size_t s = 0; s < total.size(); ++s)
            total[s] += row.values.at(totalFields[s]).toDouble();
    }

    // Prints and empties the group lines from the innermost level up to from.
    void closeGroups(PageWriter &pages, std::size_t from, const Row &last)
    {
        for (std::size_t g = levels(); g-- > from;) {
            if (!def.groups[g].footer.isEmpty() || !def.groups[g].sums.isEmpty())
                pages.sumLine(def.groups[g].footer, def.groups[g].sums, group[g], &last);
            std::fill(group[g].begin(), group[g].end(), 0.0);
        }
    }

    const ReportDefinition &def;
    std::vector<int> groupField;
    std::vector<std::vector<int>> groupFields;
    std::vector<std::vector<double>> group;
    std::vector<int> totalFields;
    std::vector<double> total;
};

void ReportEngine::walk(PageWriter &pages) const
{
    Sums sums(*this);
    pages.startPage();

    // The row read and the one before it, their storage reused.
    Row rows[2];
    int current = 0;
    const Row *previous = nullptr;
    const int apart = m_def.apart.isEmpty() ? -1 : fieldIndex(m_def.apart);
    bool inApart = false;
    for (PackedRows::Reader reader = m_rows.reader(); reader.next(rows[current]); current = 1 - current) {
        const Row &row = rows[current];
        if (apart >= 0 && !inApart && row.values.at(apart).toDouble() != 0) {
            // The other rows end here with their lines; these are summed apart.
            if (previous && sums.levels() > 0)
                sums.closeGroups(pages, 0, *previous);
            if (m_def.total.present)
                pages.totalLine(sums.total);
            pages.groupHeader(m_def.apartTitle, row);
            sums.reset();
            previous = nullptr;
            inApart = true;
        }
        if (sums.levels() > 0) {
            const std::size_t changed = sums.firstChange(previous, row);
            if (previous && changed < sums.levels())
                sums.closeGroups(pages, changed, *previous);
            for (std::size_t g = changed; g < sums.levels(); ++g)
                if (!m_def.groups[g].header.isEmpty())
                    pages.groupHeader(m_def.groups[g].header, row);
        }
        pages.row(row);
        sums.add(row);
        previous = &row;
    }
    if (previous && sums.levels() > 0)
        sums.closeGroups(pages, 0, *previous);
    if (m_def.total.present)
        pages.totalLine(sums.total);
}

int ReportEngine::pageCount(QPagedPaintDevice &device, const ReportProgress &progress) const
{
    Layout &lay = layout(device, progress);
    if (lay.pages < 0) {
        PageWriter pages(*this, device, lay, PageWriter::Count, progress);
        walk(pages);
        lay.pages = pages.pages();
    }
    return lay.pages;
}

int ReportEngine::estimatedPages(QPagedPaintDevice &device) const
{
    const Layout sampled = plan(device, {}, kSampleRows);
    const QRect area = setPage(device, m_def.page, sampled.landscape);
    const QFontMetrics body(bodyFont(sampled.points), &device);
    const QFontMetrics bold(boldFont(sampled.points), &device);
    const QFontMetrics titles(boldFont(kTitlePoints), &device);
    const int line = body.lineSpacing();
    // The head of a page as PageWriter lays it: titles, headers, captions.
    const auto height = [&](const QFontMetrics &metrics, int width, const QString &text) {
        return metrics.boundingRect(QRect(0, 0, width, 10 * line), Qt::AlignLeft | Qt::TextWordWrap, text).height();
    };
    int head = line / 2 + line / 4;
    for (const QString &t : m_def.titles)
        head += height(titles, area.width(), expand(t, 1, nullptr));
    for (const QString &h : m_def.headers)
        head += height(body, area.width(), expand(h, 1, nullptr));
    int captions = line;
    for (std::size_t c = 0; c < m_def.columns.size(); ++c)
        captions = std::max(captions, height(bold, sampled.cols[c].second,
                                             captionText(expand(m_def.columns[c].caption, 1, nullptr))));
    head += captions;
    const int bottom = area.bottom() - line - line / 2;
    const double room = std::max(bottom - area.top() - head, line);
    // A line a row, one for each group's heading and one for its sums.
    double lines = m_rows.size();
    for (std::size_t g = 0; g < m_def.groups.size(); ++g) {
        const ReportGroup &group = m_def.groups[g];
        lines += double(m_groupStarts[g])
            * ((group.header.isEmpty() ? 0 : 1) + (group.footer.isEmpty() && group.sums.isEmpty() ? 0 : 1));
    }
    if (m_def.total.present)
        lines += 1.25 * (m_hasApart ? 2 : 1);
    if (m_hasApart)
        lines += 1;
    m_estimate = std::max(1, int(std::ceil(lines * line / room)));
    return m_estimate;
}

int ReportEngine::render(QPagedPaintDevice &device, const ReportProgress &progress) const
{
    // The layout leaves the page it chose set on device.
    Layout &lay = layout(device, progress);
    PageWriter pages(*this, device, lay, PageWriter::Paint, progress,
                     lay.pages >= 0 ? lay.pages : -std::max(m_estimate, 0));
    try {
        walk(pages);
    } catch (...) {
        pages.abort();
        throw;
    }
    pages.end();
    lay.pages = pages.pages();
    return lay.pages;
}

} // namespace ulvo::reports
