#include "ulvo95/reports/reportengine.h"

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
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace ulvo::reports {

namespace {

constexpr int kStrPrintFailed = 4320;
constexpr int kStrUndeclaredFormula = 4326;
constexpr int kStrUnknownField = 4334;
constexpr int kStrDbError = 4341;

constexpr double kMarginMm = 12;
constexpr double kGapMm = 2;            // between columns
constexpr int kBodyPoints = 9;
constexpr int kTitlePoints = 12;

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

} // namespace

ReportEngine::ReportEngine(const QString &path, const QSqlDatabase &db, const QHash<QString, QString> &formulas,
                           const QString &selection, int currency, int priceFactor)
    : m_def(ReportDefinition::load(path, db)), m_currency(currency), m_priceFactor(priceFactor)
{
    for (auto it = formulas.begin(); it != formulas.end(); ++it) {
        if (!m_def.declares(it.key()))
            throw ReportError(LoadResString(kStrUndeclaredFormula).arg(it.key(), m_def.fileName));
        m_formulas.insert(it.key().toLower(), it.value());
    }

    const SqlCondition condition = translateSelection(selection, m_def.record);
    for (const QString &field : condition.fields)
        if (fieldIndex(field) < 0)
            throw ReportError(LoadResString(kStrDbError)
                                  .arg(m_def.fileName, LoadResString(kStrUnknownField).arg(field)));

    QStringList parameters;
    QString sql = QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(m_def.boundSource(&parameters), condition.sql);
    QStringList order;
    for (const ReportGroup &g : m_def.groups)
        order << QStringLiteral("\"%1\"").arg(g.field);
    for (const QString &f : m_def.order)
        order << QStringLiteral("\"%1\"").arg(f);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    QSqlQuery query(db);
    query.setForwardOnly(true);
    const auto failed = [&] {
        return ReportError(LoadResString(kStrDbError).arg(m_def.fileName, query.lastError().text()));
    };
    if (!query.prepare(sql))
        throw failed();
    int bind = 0;
    for (const QString &name : parameters)
        query.bindValue(bind++, m_formulas.value(name.toLower()));
    for (const QVariant &v : condition.values)
        query.bindValue(bind++, v);
    if (!query.exec())
        throw failed();

    std::vector<int> columnIndex;
    for (const ReportColumn &c : m_def.columns)
        columnIndex.push_back(fieldIndex(c.field));
    const int fieldCount = int(m_def.sourceFields.size());
    while (query.next()) {
        Row row;
        row.values.reserve(fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            row.values.append(query.value(i));
        for (std::size_t c = 0; c < m_def.columns.size(); ++c)
            row.cells.append(formatValue(row.values.at(columnIndex[c]), m_def.columns[c], m_currency, m_priceFactor));
        m_rows.push_back(std::move(row));
    }
    if (query.lastError().isValid())
        throw failed();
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
    for (const ReportColumn &c : m_def.columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return formatValue(row.values.at(index), c, m_currency, m_priceFactor);
    return row.values.at(index).toString();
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
                out += m_formulas.value(name.toLower());
        } else if (row) {
            out += fieldText(*row, m.captured(2).trimmed());
        } else {
            out += m.captured(0);
        }
    }
    out += QStringView(text).mid(from);
    return out;
}

int ReportEngine::renderPdf(const QString &path) const
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Ulvo 95"));
    writer.setTitle(title());
    return render(writer);
}

// Where the columns stand on the page and the type they are printed in.
struct ReportEngine::Layout
{
    bool landscape = false;
    int points = kBodyPoints;
    std::vector<std::pair<int, int>> cols;     // x and width, device pixels
    std::vector<bool> wrap;                    // the column's texts go on over more lines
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

} // namespace

ReportEngine::Layout ReportEngine::layout(QPagedPaintDevice &device) const
{
    const std::size_t n = m_def.columns.size();
    // Every text a column shows: its cells, and the sums of its group and
    // total lines; a group's sum is never wider than the sum of the values'
    // sizes with a sign in front.
    std::vector<QStringList> cells(n);
    std::vector<QStringList> sums(n);
    for (std::size_t c = 0; c < n; ++c) {
        for (const Row &row : m_rows)
            cells[c].append(row.cells.at(int(c)));
        const int field = fieldIndex(m_def.columns[c].field);
        bool summed = false;
        for (const ReportGroup &g : m_def.groups)
            summed = summed || g.sums.contains(m_def.columns[c].field, Qt::CaseInsensitive);
        summed = summed || m_def.total.sums.contains(m_def.columns[c].field, Qt::CaseInsensitive);
        if (!summed || field < 0)
            continue;
        double total = 0;
        double magnitude = 0;
        for (const Row &row : m_rows) {
            total += row.values.at(field).toDouble();
            magnitude += std::abs(row.values.at(field).toDouble());
        }
        sums[c] << formatValue(total, m_def.columns[c], m_currency, m_priceFactor)
                << QStringLiteral("-") + formatValue(magnitude, m_def.columns[c], m_currency, m_priceFactor);
    }
    std::vector<QString> captions;
    for (const ReportColumn &c : m_def.columns)
        captions.push_back(expand(c.caption, 1, nullptr));

    const int dpi = device.logicalDpiX();
    const double px = dpi / 25.4;
    const int gap = int(kGapMm * px);
    const auto widest = [](const QFontMetrics &m, const QStringList &texts) {
        int w = 0;
        for (const QString &t : texts)
            w = std::max(w, m.horizontalAdvance(t));
        return w;
    };

    // At the given size: the least width of each column (nothing cut, the
    // caption broken only between words) and the width it would like (the
    // caption on one line, a text whole).
    const auto measure = [&](int points, std::vector<int> &least, std::vector<int> &want) {
        const QFontMetrics body(bodyFont(points), &device);
        const QFontMetrics bold(boldFont(points), &device);
        least.assign(n, 0);
        want.assign(n, 0);
        for (std::size_t c = 0; c < n; ++c) {
            const ReportColumn &col = m_def.columns[c];
            int word = 0;
            for (const QString &w : captions[c].split(u' ', Qt::SkipEmptyParts))
                word = std::max(word, bold.horizontalAdvance(w));
            const int values = std::max(widest(body, cells[c]), widest(bold, sums[c]));
            const int caption = bold.horizontalAdvance(captions[c].simplified());
            if (col.format == ColumnFormat::Text) {
                // A text may go on over more lines, within the width its
                // definition gives it; its longest word stays whole.
                int longestWord = 0;
                for (const QString &cell : cells[c])
                    for (const QString &w : cell.split(u' ', Qt::SkipEmptyParts))
                        longestWord = std::max(longestWord, body.horizontalAdvance(w));
                least[c] = std::max({word, longestWord, std::min(values, int(col.widthMm * px))});
                want[c] = std::max({least[c], caption, col.wrap ? 0 : values});
                if (col.wrap)
                    want[c] = std::max(least[c], std::min(want[c], int(col.widthMm * px)));
            } else {
                least[c] = std::max(word, values);
                want[c] = std::max(least[c], caption);
            }
            least[c] += gap / 2;
            want[c] += gap / 2;
        }
    };
    const long gaps = long(gap) * long(n > 0 ? n - 1 : 0);
    const auto total = [&](const std::vector<int> &w) {
        long sum = gaps;
        for (int x : w)
            sum += x;
        return sum;
    };

    Layout out;
    std::vector<int> least;
    std::vector<int> want;
    const int smallest = 6;
    bool fits = false;
    for (bool landscape : {m_def.landscape, true}) {
        const int width = setPage(device, m_def.page, landscape).width();
        for (int points = kBodyPoints; points >= smallest && !fits; --points) {
            measure(points, least, want);
            if (total(least) <= width) {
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
        measure(smallest, least, want);
    }

    const QRect area = setPage(device, m_def.page, out.landscape);
    const int left = area.left();
    const int width = area.width();
    std::vector<int> widths(n);
    const long spare = width - total(least);
    const long wished = total(want) - total(least);
    if (spare < 0) {
        // Nothing fits even at the smallest type: every column in proportion.
        const double scale = double(width - gaps) / double(total(least) - gaps);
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

    const QFontMetrics body(bodyFont(out.points), &device);
    int x = left;
    for (std::size_t c = 0; c < n; ++c) {
        out.cols.push_back({x, widths[c]});
        x += widths[c] + gap;
        out.wrap.push_back(m_def.columns[c].wrap
                           || (m_def.columns[c].format == ColumnFormat::Text && widest(body, cells[c]) > widths[c]));
    }
    return out;
}

int ReportEngine::render(QPagedPaintDevice &device) const
{
    // The layout leaves the page it chose set on device.
    const Layout lay = layout(device);
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(LoadResString(kStrPrintFailed).arg(m_def.fileName));

    const int dpi = device.logicalDpiX();
    const QRect area(QPoint(0, 0), device.pageLayout().paintRectPixels(dpi).size());
    const int left = area.left();
    const int width = area.width();

    const QFont body = bodyFont(lay.points);
    const QFont bold = boldFont(lay.points);
    QFont titleFont = boldFont(kTitlePoints);
    painter.setFont(body);
    const QFontMetrics bodyMetrics(body, &device);
    const QFontMetrics boldMetrics(bold, &device);
    const QFontMetrics titleMetrics(titleFont, &device);
    const int line = bodyMetrics.lineSpacing();
    const std::vector<std::pair<int, int>> &cols = lay.cols;
    const auto columnOf = [&](const QString &field) -> int {
        for (std::size_t i = 0; i < m_def.columns.size(); ++i)
            if (m_def.columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };

    const int footerTop = area.bottom() - line;
    const int bottom = footerTop - line / 2;
    int page = 0;
    int y = area.top();

    const auto startPage = [&] {
        if (page > 0)
            device.newPage();
        ++page;
        y = area.top();
        painter.setFont(titleFont);
        for (const QString &t : m_def.titles) {
            const QString text = expand(t, page, nullptr);
            const QRect r = titleMetrics.boundingRect(QRect(left, y, width, 10 * line),
                                                       Qt::AlignLeft | Qt::TextWordWrap, text);
            painter.drawText(QRect(left, y, width, r.height()), Qt::AlignLeft | Qt::TextWordWrap, text);
            y += r.height();
        }
        painter.setFont(body);
        for (const QString &h : m_def.headers) {
            const QString text = expand(h, page, nullptr);
            const QRect r = bodyMetrics.boundingRect(QRect(left, y, width, 10 * line),
                                                      Qt::AlignLeft | Qt::TextWordWrap, text);
            painter.drawText(QRect(left, y, width, r.height()), Qt::AlignLeft | Qt::TextWordWrap, text);
            y += r.height();
        }
        y += line / 2;
        painter.setFont(bold);
        // A long caption goes on over more lines, broken between words: the
        // column is never narrower than its longest word.
        int captionHeight = line;
        for (std::size_t i = 0; i < m_def.columns.size(); ++i) {
            const QString caption = expand(m_def.columns[i].caption, page, nullptr);
            const QRect need = boldMetrics.boundingRect(QRect(0, 0, cols[i].second, 10 * line),
                                                        Qt::TextWordWrap, caption);
            captionHeight = std::max(captionHeight, need.height());
        }
        for (std::size_t i = 0; i < m_def.columns.size(); ++i) {
            const QString caption = expand(m_def.columns[i].caption, page, nullptr);
            painter.drawText(QRect(cols[i].first, y, cols[i].second, captionHeight),
                             alignFlags(m_def.columns[i].align) | Qt::AlignBottom | Qt::TextWordWrap, caption);
        }
        y += captionHeight;
        painter.drawLine(left, y, left + width, y);
        y += line / 4;
        painter.setFont(body);
        if (!m_def.footer.isEmpty())
            painter.drawText(QRect(left, footerTop, width, line), Qt::AlignHCenter | Qt::AlignVCenter,
                             expand(m_def.footer, page, nullptr));
    };
    const auto room = [&](int height) {
        if (y + height > bottom)
            startPage();
    };

    // A group or total line: the caption from the left, each sum under its
    // column; a caption that would run into the first sum stands on a line
    // of its own above the sums.
    const auto sumLine = [&](const QString &caption, const QStringList &fields, const std::vector<double> &sums,
                             const Row *row) {
        const QString text = expand(caption, page, row);
        int firstSum = left + width;
        for (const QString &f : fields)
            if (const int c = columnOf(f); c >= 0)
                firstSum = std::min(firstSum, cols[c].first);
        const bool apart = boldMetrics.horizontalAdvance(text) > firstSum - left - line / 2;
        room(apart ? 2 * line : line);
        painter.setFont(bold);
        painter.drawText(QRect(left, y, width, line), Qt::AlignLeft | Qt::AlignVCenter, text);
        if (apart)
            y += line;
        for (int i = 0; i < fields.size(); ++i) {
            const int c = columnOf(fields[i]);
            if (c < 0)
                continue;
            const ReportColumn &shown = m_def.columns[c];
            painter.drawText(QRect(cols[c].first, y, cols[c].second, line), alignFlags(shown.align) | Qt::AlignVCenter,
                             formatValue(sums[i], shown, m_currency, m_priceFactor));
        }
        painter.setFont(body);
        y += line;
    };

    startPage();

    const std::size_t levels = m_def.groups.size();
    std::vector<std::vector<double>> groupSums(levels);
    for (std::size_t g = 0; g < levels; ++g)
        groupSums[g].assign(m_def.groups[g].sums.size(), 0.0);
    std::vector<double> totalSums(m_def.total.sums.size(), 0.0);
    std::vector<int> groupField;
    for (const ReportGroup &g : m_def.groups)
        groupField.push_back(fieldIndex(g.field));
    const auto indexes = [&](const QStringList &fields) {
        std::vector<int> out;
        for (const QString &f : fields)
            out.push_back(fieldIndex(f));
        return out;
    };
    std::vector<std::vector<int>> groupSumFields;
    for (const ReportGroup &g : m_def.groups)
        groupSumFields.push_back(indexes(g.sums));
    const std::vector<int> totalSumFields = indexes(m_def.total.sums);

    const auto closeGroups = [&](std::size_t from, const Row &last) {
        for (std::size_t g = levels; g-- > from;) {
            if (!m_def.groups[g].footer.isEmpty() || !m_def.groups[g].sums.isEmpty())
                sumLine(m_def.groups[g].footer, m_def.groups[g].sums, groupSums[g], &last);
            std::fill(groupSums[g].begin(), groupSums[g].end(), 0.0);
        }
    };

    std::vector<int> wrapColumns;
    for (std::size_t i = 0; i < m_def.columns.size(); ++i)
        if (lay.wrap[i])
            wrapColumns.push_back(int(i));

    const Row *previous = nullptr;
    for (const Row &row : m_rows) {
        if (levels > 0) {
            std::size_t changed = levels;
            for (std::size_t g = 0; g < levels && previous; ++g)
                if (row.values.at(groupField[g]) != previous->values.at(groupField[g])) {
                    changed = g;
                    break;
                }
            if (!previous)
                changed = 0;
            if (previous && changed < levels)
                closeGroups(changed, *previous);
            for (std::size_t g = changed; g < levels; ++g)
                if (!m_def.groups[g].header.isEmpty()) {
                    room(2 * line);
                    painter.setFont(bold);
                    painter.drawText(QRect(left, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                                     expand(m_def.groups[g].header, page, &row));
                    painter.setFont(body);
                    y += line;
                }
        }

        int height = line;
        for (int c : wrapColumns) {
            const QRect r = bodyMetrics.boundingRect(QRect(0, 0, cols[c].second, 100 * line),
                                                     Qt::TextWordWrap | alignFlags(m_def.columns[c].align),
                                                     row.cells.at(c));
            height = std::max(height, r.height());
        }
        height = std::min(height, bottom - area.top());
        room(height);
        for (std::size_t c = 0; c < m_def.columns.size(); ++c) {
            const QRect r(cols[c].first, y, cols[c].second, height);
            const int flags = alignFlags(m_def.columns[c].align);
            const QString &text = row.cells.at(int(c));
            painter.drawText(r, flags | Qt::AlignTop | (lay.wrap[c] ? int(Qt::TextWordWrap) : 0), text);
        }
        y += height;

        for (std::size_t g = 0; g < levels; ++g)
            for (std::size_t s = 0; s < groupSums[g].size(); ++s)
                groupSums[g][s] += row.values.at(groupSumFields[g][s]).toDouble();
        for (std::size_t s = 0; s < totalSums.size(); ++s)
            totalSums[s] += row.values.at(totalSumFields[s]).toDouble();
        previous = &row;
    }
    if (previous && levels > 0)
        closeGroups(0, *previous);
    if (m_def.total.present) {
        room(line + line / 4);
        painter.drawLine(left, y, left + width, y);
        y += line / 4;
        sumLine(m_def.total.caption, m_def.total.sums, totalSums, nullptr);
    }
    painter.end();
    return page;
}

} // namespace ulvo::reports
