#include "ulvo95/reports/reportengine.h"

#include "dbaccess/dberror.h"
#include "dbaccess/sqliteprogress.h"
#include "dbaccess/sqlitestatement.h"
#include "platform/locale.h"
#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/laidtexts.h"
#include "ulvo95/reports/reporterror.h"
#include "ulvo95/reports/reportformat.h"
#include "ulvo95/reports/selectionformula.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>


#include <algorithm>
#include <cmath>
#include <cstring>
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
// The rows, spread over a report, whose wrapped texts a page estimate
// measures: some tenths of a second of work.
constexpr int kSampleRows = 2000;
// The wrapped texts an estimate measures each of, where they are no more.
constexpr std::size_t kMeasuredTexts = 4000;
// The shapes of a column's texts, and of their words, kept each for the
// layout to measure, where they are no more; beyond, only the longest.
constexpr qsizetype kShapesNoted = 4000;
constexpr qsizetype kWordsNoted = 20000;
// The texts of a column kept as shown, formatted once, where they are no
// more; beyond, each is formatted when it is shown.
constexpr int kShownTexts = 4096;

// text with its digits as 0.
QString shapeOf(QStringView text)
{
    QString shape = text.toString();
    for (QChar &ch : shape)
        if (ch.isDigit())
            ch = u'0';
    return shape;
}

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

    int work = 0;
    // While SQLite works on the query it gives no row for a while (a year's
    // rows are sorted before the first one comes): it calls back every
    // kWorkPerStep steps of its work, so that a wait window can show and its
    // Annulla stop the work, which interrupts the query.
    SqliteProgress watch(sqliteHandle(db), kWorkPerStep, progress ? std::function<bool()>([&] {
        try {
            step(progress, ReportStep::Stage::Querying, ++work, m_rows.size());
            return true;
        } catch (const ReportCancelled &) {
            return false;
        }
    }) : std::function<bool()>());
    const auto fail = [&](const DbError &e) {
        if (watch.stopped())
            throw ReportCancelled(LoadResString(kStrPrintCancelled).arg(title()));
        throw ReportError(LoadResString(kStrDbError).arg(m_def.fileName, e.driverText()));
    };
    // The rows are read through SQLite's own interface: a text goes from
    // the database's bytes to the packed rows with no string and no QVariant
    // made for it, as a long log's hundreds of thousands of messages are.
    std::optional<SqliteStatement> query;
    try {
        query.emplace(db, sql, m_def.fileName);
        int bind = 1;
        for (const QString &name : parameters)
            query->bind(bind++, QVariant(builtInText(name).value_or(m_formulas.value(name.toLower()))));
        for (const QVariant &v : condition.values)
            query->bind(bind++, v);
    } catch (const DbError &e) {
        // Worded as Qt's query words a statement it cannot run.
        throw ReportError(LoadResString(kStrDbError)
                              .arg(m_def.fileName, e.driverText() + QLatin1Char(' ')
                                       + QCoreApplication::translate("QSQLiteResult", "Unable to execute statement")));
    }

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

    for (const ReportGroup &g : m_def.groups)
        m_groupField.push_back(fieldIndex(g.field));
    m_figures.resize(n);
    m_otherValues.resize(n);
    m_cells.resize(n);
    m_shapes.assign(n, Shapes(kShapesNoted));
    m_wordShapes.assign(n, Shapes(kWordsNoted));
    std::vector<int> textsNoted(n, 0);
    const int apart = m_def.apart.isEmpty() ? -1 : fieldIndex(m_def.apart);
    bool inApart = false;

    const int fieldCount = m_rows.fields();
    Row row{QVariantList(fieldCount), std::vector<int>(std::size_t(fieldCount), -1)};
    Row previous = row;
    // A summed or apart field's value as a number, a text's too.
    const auto number = [&](const Row &r, int field) {
        const int text = r.textIds[std::size_t(field)];
        return text >= 0 ? QVariant(m_rows.text(field, text)).toDouble() : r.values.at(field).toDouble();
    };
    try {
        while (query->next()) {
            for (int i = 0; i < fieldCount; ++i) {
                int &text = row.textIds[std::size_t(i)];
                text = -1;
                switch (query->kind(i)) {
                case SqliteStatement::Kind::Text:
                    text = m_rows.addText(i, query->utf8(i));
                    break;
                case SqliteStatement::Kind::Integer:
                    row.values[i] = QVariant(qlonglong(query->integer(i)));
                    break;
                case SqliteStatement::Kind::Real:
                    row.values[i] = QVariant(query->real(i));
                    break;
                default:
                    row.values[i] = query->value(i);
                    break;
                }
            }
            const bool apartBegins = apart >= 0 && !inApart && number(row, apart) != 0;
            inApart = inApart || apartBegins;
            noteRow(row, m_rows.size() > 0 ? &previous : nullptr, apartBegins);
            m_rows.append(row);
            for (std::size_t c = 0; c < n; ++c)
                if (m_columnField[c] >= 0)
                    for (int &noted = textsNoted[c]; noted < m_rows.textCount(m_columnField[c]); ++noted)
                        noteText(c, noted);
            for (int c : summed) {
                const double v = number(row, m_columnField[std::size_t(c)]);
                total[std::size_t(c)] += v;
                magnitude[std::size_t(c)] += std::abs(v);
            }
            std::swap(row, previous);
            if (m_rows.size() % kRowsPerStep == 0)
                step(progress, ReportStep::Stage::Reading, m_rows.size(), 0);
        }
    } catch (const DbError &e) {
        fail(e);
    }
    // The line ends on the rows read, not on the last round hundred before them.
    if (m_rows.size() % kRowsPerStep != 0)
        step(progress, ReportStep::Stage::Reading, m_rows.size(), 0);
    // The groups open at the end close.
    Break end{m_rows.size(), false, m_def.groups.size(), m_def.groups.size(), m_breakLines.size()};
    if (m_rows.size() > 0) {
        end.close = 0;
        noteClosing(end, previous);
    }
    m_breaks.push_back(end);

    m_sumTexts.resize(n);
    for (int c : summed) {
        const ReportColumn &column = m_def.columns[std::size_t(c)];
        m_sumTexts[std::size_t(c)] << formatValue(total[std::size_t(c)], column, m_currency, m_priceFactor)
                                   << QStringLiteral("-")
                                          + formatValue(magnitude[std::size_t(c)], column, m_currency, m_priceFactor);
    }
}

void ReportEngine::noteRow(const Row &row, const Row *previous, bool apartBegins)
{
    const QVariantList &values = row.values;
    // A text is the same as another of its field where its number is.
    const auto same = [&](int field) {
        const int text = row.textIds[std::size_t(field)];
        const int before = previous->textIds[std::size_t(field)];
        if (text >= 0 || before >= 0)
            return text == before;
        return values.at(field) == previous->values.at(field);
    };
    const std::size_t levels = m_def.groups.size();
    Break at{m_rows.size(), apartBegins, levels, levels, m_breakLines.size()};
    if (apartBegins || !previous) {
        // The first row of the report or of the rows apart begins every group.
        at.close = previous ? 0 : levels;
        at.open = 0;
    } else {
        std::size_t changed = 0;
        while (changed < levels
               && (m_groupField[changed] < 0 || same(m_groupField[changed])))
            ++changed;
        at.close = changed;
        at.open = changed;
    }
    if (at.close < levels)
        noteClosing(at, *previous);
    if (at.apart || at.open < levels)
        m_breaks.push_back(at);

    // A figure of each shape for the layout to measure; a text is measured
    // from the texts of its field.
    for (std::size_t c = 0; c < m_def.columns.size(); ++c) {
        if (m_columnField[c] < 0)
            continue;
        const QVariant &value = values.at(m_columnField[c]);
        if (row.textIds[std::size_t(m_columnField[c])] >= 0 || value.isNull() || value.typeId() == QMetaType::QString)
            continue;
        const ReportColumn &column = m_def.columns[c];
        if (const std::optional<int> shape = figureShape(value, column, m_currency, m_priceFactor)) {
            std::vector<std::pair<int, QVariant>> &known = m_figures[c];
            if (std::none_of(known.begin(), known.end(), [&](const auto &figure) { return figure.first == *shape; }))
                known.emplace_back(*shape, value);
        } else {
            QString shown = formatValue(value, column, m_currency, m_priceFactor);
            for (QChar &ch : shown)
                if (ch.isDigit())
                    ch = u'0';
            if (!m_otherValues[c].contains(shown))
                m_otherValues[c].insert(shown, value);
        }
    }
}

void ReportEngine::noteClosing(Break &at, const Row &last)
{
    const std::size_t levels = m_def.groups.size();
    at.lines = m_breakLines.size();
    for (std::size_t g = levels; g-- > at.close;) {
        const ReportGroup &group = m_def.groups[g];
        if (group.footer.isEmpty() && group.sums.isEmpty()) {
            m_breakLines.push_back(-1);
            continue;
        }
        const QString caption = expand(group.footer, 1, &last);
        // Each level's captions apart: the layout widens the column before
        // the first sum of its level to hold them.
        const QString key = QString::number(g) + u'\x1f' + caption;
        auto it = m_captionIds.constFind(key);
        if (it == m_captionIds.cend()) {
            it = m_captionIds.insert(key, int(m_captions.size()));
            m_captions << caption;
            m_levelCaptions.emplace_back(g, *it);
        }
        m_breakLines.push_back(*it);
    }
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
    if (const int text = row.textIds[std::size_t(index)]; text >= 0)
        return m_rows.text(index, text);
    return row.values.at(index).toString();
}

QString ReportEngine::cell(const Row &row, std::size_t c) const
{
    const int field = m_columnField[c];
    const int text = row.textIds[std::size_t(field)];
    if (text < 0)
        return formatValue(row.values.at(field), m_def.columns[c], m_currency, m_priceFactor);
    return shownText(c, text);
}

QString ReportEngine::shownText(std::size_t c, int text) const
{
    const int field = m_columnField[c];
    // A column of many different texts shows each as it comes: kept, they
    // would be every text of the rows again, in twice their size.
    if (m_rows.textCount(field) > kShownTexts)
        return formatValue(m_rows.text(field, text), m_def.columns[c], m_currency, m_priceFactor);
    std::vector<std::optional<QString>> &known = m_cells[c];
    if (known.size() <= std::size_t(text))
        known.resize(std::size_t(text) + 1);
    std::optional<QString> &formatted = known[std::size_t(text)];
    if (!formatted)
        formatted = formatValue(m_rows.text(field, text), m_def.columns[c], m_currency, m_priceFactor);
    return *formatted;
}

bool ReportEngine::Shapes::note(const QString &shape, const QString &example)
{
    if (!many) {
        if (all.contains(shape))
            return false;
        all.insert(shape, example);
        many = all.size() >= most;
        return true;
    }
    if (longest.size() >= kLongest && example.size() <= longestFloor)
        return false;
    longest.push_back(example);
    if (longest.size() >= 2 * kLongest) {
        // The longest ones kept, the others let go.
        const auto longer = [](const QString &a, const QString &b) { return a.size() > b.size(); };
        std::nth_element(longest.begin(), longest.begin() + (kLongest - 1), longest.end(), longer);
        longest.resize(kLongest);
        longestFloor = std::min_element(longest.cbegin(), longest.cend(), [](const QString &a, const QString &b) {
                           return a.size() < b.size();
                       })->size();
    }
    return true;
}

const QString &ReportEngine::keptShape(int field, int text)
{
    const PackedRows::TextBytes kept = m_rows.textBytes(field, text);
    // The buffer keeps its room from one text to the next: a shape met
    // before costs no string.
    m_shape.resize(kept.size);
    QChar *const out = m_shape.data();
    if (kept.wide) {
        std::memcpy(static_cast<void *>(out), kept.bytes, std::size_t(kept.size) * sizeof(char16_t));
        for (qsizetype i = 0; i < kept.size; ++i)
            if (out[i].isDigit())
                out[i] = u'0';
    } else {
        // The only digits Latin-1 has are 0 to 9.
        for (qsizetype i = 0; i < kept.size; ++i) {
            const auto ch = static_cast<unsigned char>(kept.bytes[i]);
            out[i] = ch >= '0' && ch <= '9' ? QChar(u'0') : QChar(char16_t(ch));
        }
    }
    return m_shape;
}

void ReportEngine::noteText(std::size_t c, int text)
{
    const ColumnFormat format = m_def.columns[c].format;
    const int field = m_columnField[c];
    Shapes &shapes = m_shapes[c];
    Shapes &words = m_wordShapes[c];
    if (format == ColumnFormat::Text) {
        // Beyond the most, a text and its words only where they are long
        // enough to be among the longest: nothing is made of the others.
        if (!shapes.many || m_rows.textBytes(field, text).size > shapes.shortest()) {
            const QString &shape = keptShape(field, text);
            if (shapes.knows(shape))
                return;
            shapes.note(shape, shape);
        }
        const QString stored = m_rows.text(field, text);
        for (const QStringView word : QStringView(stored).tokenize(u' ', Qt::SkipEmptyParts)) {
            if (words.many && word.size() <= words.shortest())
                continue;
            const QString shape = shapeOf(word);
            words.note(shape, shape);
        }
        return;
    }
    // A date is shown in the shape it is stored in: one of a shape known
    // already is not shown at all, as every closing's or send's is not.
    const bool asStored = format == ColumnFormat::Date || format == ColumnFormat::DateTime
        || format == ColumnFormat::Time;
    if (asStored && shapes.knows(keptShape(field, text)))
        return;
    const QString shape = asStored ? m_shape : QString();
    const QString shown = shownText(c, text);
    if (shapes.many && shown.size() <= shapes.shortest())
        return;
    shapes.note(asStored ? shape : shapeOf(shown), shown);
}

void ReportEngine::step(const ReportProgress &progress, ReportStep::Stage stage, int done, int total,
                        bool grown) const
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
        s.text = grown       ? LoadResString(kStrPrintingPageGrown)
                                   .arg(title(), locale.toString(done), locale.toString(std::abs(total)))
                 : total > 0 ? LoadResString(kStrPrintingPage).arg(title(), locale.toString(done), locale.toString(total))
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
    int estimate = -1;                         // not estimated yet
    bool exact = false;                        // the estimate counted every row as painted
    // Per column that wraps, the height of each of its texts by number; 0
    // where not measured yet.
    std::vector<std::vector<int>> heights;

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

ReportEngine::Measures ReportEngine::measure(QPagedPaintDevice &device, int points) const
{
    const std::size_t n = m_def.columns.size();
    const QFontMetrics body(bodyFont(points), &device);
    const double px = device.logicalDpiX() / 25.4;
    Measures out{std::vector<int>(n, 0), std::vector<int>(n, 0)};
    for (std::size_t c = 0; c < n; ++c) {
        const ReportColumn &column = m_def.columns[c];
        int &widest = out.widest[c];
        const bool text = column.format == ColumnFormat::Text;
        // A column that wraps takes its widest text up to its defined width.
        const int cap = text && column.wrap ? int(column.widthMm * px) : std::numeric_limits<int>::max();
        const auto widen = [&](const QString &shown) {
            if (widest < cap)
                widest = std::max(widest, body.horizontalAdvance(shown));
        };
        const auto lengthen = [&](const QString &word) {
            out.longestWord[c] = std::max(out.longestWord[c], body.horizontalAdvance(word));
        };
        for (const auto &[shape, value] : m_figures[c]) {
            const QString shown = formatValue(value, column, m_currency, m_priceFactor);
            widen(shown);
            if (text)
                lengthen(shown);
        }
        for (const QVariant &value : m_otherValues[c]) {
            const QString shown = formatValue(value, column, m_currency, m_priceFactor);
            widen(shown);
            for (const QString &word : text ? shown.split(u' ', Qt::SkipEmptyParts) : QStringList())
                lengthen(word);
        }
        // Figures, dates, texts and words of one shape are as wide as each
        // other: one of each is measured (of many, the longest).
        m_shapes[c].forEach(widen);
        if (text)
            m_wordShapes[c].forEach(lengthen);
    }
    return out;
}

int ReportEngine::firstSumColumn(const QStringList &fields) const
{
    for (std::size_t c = 0; c < m_def.columns.size(); ++c)
        if (fields.contains(m_def.columns[c].field, Qt::CaseInsensitive))
            return int(c);
    return -1;
}

ReportEngine::Layout &ReportEngine::layout(QPagedPaintDevice &device) const
{
    for (Layout &known : m_layouts) {
        if (known.fits(device)) {
            setPage(device, m_def.page, known.landscape);
            return known;
        }
    }
    m_layouts.push_back(plan(device));
    return m_layouts.back();
}

ReportEngine::Layout ReportEngine::plan(QPagedPaintDevice &device) const
{
    const std::size_t n = m_def.columns.size();
    const double px = device.logicalDpiX() / 25.4;
    const int gap = int(kGapMm * px);
    const long gaps = long(gap) * long(n > 0 ? n - 1 : 0);
    std::vector<QString> captions;
    for (const ReportColumn &c : m_def.columns)
        captions.push_back(captionText(expand(c.caption, 1, nullptr)));

    std::map<int, Measures> measured;
    const auto measures = [&](int points) -> const Measures & {
        auto it = measured.find(points);
        if (it == measured.end())
            it = measured.emplace(points, measure(device, points)).first;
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
    std::vector<std::pair<QString, int>> sumCaptions;
    for (const auto &[level, caption] : m_levelCaptions) {
        const ReportGroup &group = m_def.groups[level];
        if (const int first = firstSumColumn(group.sums); !group.footer.isEmpty() && first > 0)
            sumCaptions.emplace_back(m_captions[caption], first);
    }
    if (const int first = firstSumColumn(m_def.total.sums); m_def.total.present && first > 0)
        sumCaptions.emplace_back(expand(m_def.total.caption, 1, nullptr), first);
    for (const auto &[caption, first] : sumCaptions) {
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
    out.heights.resize(n);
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
// It paints them, or only counts them; counting, a row may be given by its
// height alone and a line without its texts.
class ReportEngine::PageWriter
{
public:
    enum Mode { Count, Paint };

    // total: the pages painted, told with each; negative, an estimate of
    // them, which grows when the pages pass it.
    PageWriter(const ReportEngine &engine, QPagedPaintDevice &device, Layout &layout, Mode mode,
               const ReportProgress &progress, int total = 0)
        : m_engine(engine)
        , m_def(engine.m_def)
        , m_device(device)
        , m_layout(layout)
        , m_cols(layout.cols)
        , m_wrap(layout.wrap)
        , m_area(QPoint(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size())
        , m_body(bodyFont(layout.points))
        , m_bold(boldFont(layout.points))
        , m_title(boldFont(kTitlePoints))
        , m_bodyMetrics(m_body, &device)
        , m_boldMetrics(m_bold, &device)
        , m_bodyTexts(m_body, &device)
        , m_boldTexts(m_bold, &device)
        , m_titleTexts(m_title, &device)
        , m_line(m_bodyMetrics.lineSpacing())
        , m_footerTop(m_area.bottom() - m_line)
        , m_bottom(m_footerTop - m_line / 2)
        , m_paint(mode == Paint)
        , m_progress(progress)
        , m_total(total)
    {
        if (m_paint && !m_painter.begin(&device))
            throw ReportError(LoadResString(kStrPrintFailed).arg(m_def.fileName));
        for (std::size_t i = 0; i < m_def.columns.size(); ++i)
            if (layout.wrap[i])
                m_wrapColumns.push_back(int(i));
    }

    int pages() const { return m_page; }
    int line() const { return m_line; }
    const std::vector<int> &wrapColumns() const { return m_wrapColumns; }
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
        if (m_paint) {
            // Never a page past the estimate: it grows as far as the rows
            // painted so far tell, and says so.
            if (m_page > std::abs(m_total) && m_total != 0) {
                const double share = double(m_engine.rowCount()) / std::max(m_rowsDone, 1);
                m_total = -std::max(m_page, int(std::ceil((m_page - 1) * share)));
                m_grown = true;
            }
            m_engine.step(m_progress, ReportStep::Stage::Painting, m_page, m_total, m_grown);
        }
        const Head &head = pageHead();
        if (!m_paint) {
            m_y += head.height;
            return;
        }
        for (std::size_t t = 0; t < head.titleHeights.size(); ++t)
            wrappedLine(m_titleTexts, head.titles[t], head.titleHeights[t]);
        for (std::size_t h = 0; h < head.headerHeights.size(); ++h)
            wrappedLine(m_bodyTexts, head.headers[h], head.headerHeights[h]);
        m_y += m_line / 2;
        for (std::size_t i = 0; i < m_def.columns.size(); ++i)
            drawText(m_boldTexts, QRect(m_cols[i].first, m_y, m_cols[i].second, head.captionHeight),
                     alignFlags(m_def.columns[i].align) | Qt::AlignBottom | Qt::TextWordWrap, head.captions[i]);
        m_y += head.captionHeight;
        m_painter.drawLine(left(), m_y, left() + width(), m_y);
        m_y += m_line / 4;
        if (!m_def.footer.isEmpty())
            drawText(m_bodyTexts, QRect(left(), m_footerTop, width(), m_line), Qt::AlignHCenter | Qt::AlignVCenter,
                     m_engine.expand(m_def.footer, m_page, nullptr));
    }

    // row: the row the heading names; nullptr when only counting.
    void groupHeader(const QString &header, const Row *row)
    {
        room(2 * m_line);
        if (m_paint && row)
            drawText(m_boldTexts, QRect(left(), m_y, width(), m_line), Qt::AlignLeft | Qt::AlignVCenter,
                     m_engine.expand(header, m_page, row));
        m_y += m_line;
    }

    // The height of text number text of column c as a row shows it, measured
    // once for the layout.
    int textHeight(int c, int text)
    {
        std::vector<int> &known = m_layout.heights[std::size_t(c)];
        if (known.size() <= std::size_t(text))
            known.resize(std::size_t(m_engine.m_rows.textCount(m_engine.m_columnField[std::size_t(c)])), 0);
        int &height = known[std::size_t(text)];
        if (height == 0)
            height = measuredHeight(c, m_engine.shownText(std::size_t(c), text));
        return height;
    }

    // A row: as high as its tallest wrapped text.
    int rowHeight(const Row &row)
    {
        int height = m_line;
        for (int c : m_wrapColumns) {
            const int text = row.textIds[std::size_t(m_engine.m_columnField[std::size_t(c)])];
            height = std::max(height, text >= 0 ? textHeight(c, text)
                                                : measuredHeight(c, m_engine.cell(row, std::size_t(c))));
        }
        return height;
    }

    // A row of height, never more than a page: where it stands.
    int rowSpace(int height)
    {
        room(std::min(height, page()));
        const int top = m_y;
        m_y += std::min(height, page());
        if (!m_paint && ++m_rowsDone % kRowsPerStep == 0)
            m_engine.step(m_progress, ReportStep::Stage::Paging, m_rowsDone, m_engine.rowCount());
        else if (m_paint)
            ++m_rowsDone;
        return top;
    }

    void row(const Row &row)
    {
        const int height = rowHeight(row);
        const int top = rowSpace(height);
        if (!m_paint)
            return;
        // A row's texts go out together; a row cut to a page keeps within it, each text clipped.
        const bool cut = height > page();
        if (!cut)
            m_bodyTexts.gather();
        for (std::size_t c = 0; c < m_def.columns.size(); ++c) {
            const QRect r(m_cols[c].first, top, m_cols[c].second, std::min(height, page()));
            const int flags = alignFlags(m_def.columns[c].align);
            drawText(m_bodyTexts, r, flags | Qt::AlignTop | (m_wrap[c] ? int(Qt::TextWordWrap) : 0),
                     m_engine.cell(row, c), cut);
        }
        m_bodyTexts.flush(m_painter);
    }

    // A group or total line: the caption from the left, each sum under its
    // column; a caption that would run into the first sum stands on a line
    // of its own above the sums. sums: nullptr when only counting.
    void sumLine(const QString &caption, const QStringList &fields, const std::vector<double> *sums)
    {
        int firstSum = left() + width();
        for (const QString &f : fields)
            if (const int c = columnOf(f); c >= 0)
                firstSum = std::min(firstSum, m_cols[c].first);
        const bool apart = m_boldMetrics.horizontalAdvance(caption) > firstSum - left() - m_line / 2;
        room(apart ? 2 * m_line : m_line);
        drawText(m_boldTexts, QRect(left(), m_y, width(), m_line), Qt::AlignLeft | Qt::AlignVCenter, caption);
        if (apart)
            m_y += m_line;
        for (int i = 0; m_paint && sums && i < fields.size(); ++i) {
            const int c = columnOf(fields[i]);
            if (c < 0)
                continue;
            const ReportColumn &shown = m_def.columns[c];
            drawText(m_boldTexts, QRect(m_cols[c].first, m_y, m_cols[c].second, m_line),
                     alignFlags(shown.align) | Qt::AlignVCenter,
                     formatValue((*sums)[std::size_t(i)], shown, m_engine.m_currency, m_engine.m_priceFactor));
        }
        m_y += m_line;
    }

    void totalLine(const std::vector<double> *sums)
    {
        room(m_line + m_line / 4);
        if (m_paint)
            m_painter.drawLine(left(), m_y, left() + width(), m_y);
        m_y += m_line / 4;
        sumLine(m_engine.expand(m_def.total.caption, m_page, nullptr), m_def.total.sums, sums);
    }

private:
    int left() const { return m_area.left(); }
    int width() const { return m_area.width(); }
    // The most a row takes: a page below its head.
    int page() const { return m_bottom - m_area.top(); }

    int measuredHeight(int c, const QString &text)
    {
        return m_bodyTexts.height(m_cols[std::size_t(c)].second,
                                  Qt::TextWordWrap | alignFlags(m_def.columns[std::size_t(c)].align), text);
    }

    // Every box holds its text whole, its width measured on its texts and
    // its height a line of the type, which small type overshoots by a pixel:
    // a text clipped to its box costs a PDF a clip path and two saves, three
    // times the weight of the text on a page of figures. Only a row cut to a
    // page is clipped. A text is drawn from its kept glyphs, in the type of
    // texts.
    void drawText(LaidTexts &texts, const QRect &r, int flags, const QString &text, bool clip = false)
    {
        if (!m_paint)
            return;
        if (clip) {
            m_painter.setFont(texts.font());
            m_painter.drawText(r, flags, text);
            return;
        }
        texts.draw(m_painter, r, flags, text);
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

    void wrappedLine(LaidTexts &texts, const QString &text, int height)
    {
        drawText(texts, QRect(left(), m_y, width(), height), Qt::AlignLeft | Qt::TextWordWrap, text);
        m_y += height;
    }

    // The head of every page: titles, headers, the columns' captions, each
    // with its height; a long caption goes on over more lines, broken
    // between words (the column is never narrower than its longest word).
    struct Head
    {
        QStringList titles;
        std::vector<int> titleHeights;
        QStringList headers;
        std::vector<int> headerHeights;
        QStringList captions;
        int captionHeight = 0;
        int height = 0;                // from the top to the first row
    };

    // The head of this page, worked out once where none of its texts names
    // the page.
    const Head &pageHead()
    {
        if (m_head && !m_headNamesPage)
            return *m_head;
        Head head;
        // A text that names the page reads otherwise on the next one.
        const auto expand = [&](const QString &text) {
            QString shown = m_engine.expand(text, m_page, nullptr);
            m_headNamesPage = m_headNamesPage || shown != m_engine.expand(text, m_page + 1, nullptr);
            return shown;
        };
        const auto add = [&](LaidTexts &laid, const QStringList &texts, QStringList &shown,
                             std::vector<int> &heights) {
            for (const QString &t : texts) {
                shown << expand(t);
                heights.push_back(laid.height(width(), Qt::AlignLeft | Qt::TextWordWrap, shown.back()));
                head.height += heights.back();
            }
        };
        add(m_titleTexts, m_def.titles, head.titles, head.titleHeights);
        add(m_bodyTexts, m_def.headers, head.headers, head.headerHeights);
        head.captionHeight = m_line;
        for (std::size_t i = 0; i < m_def.columns.size(); ++i) {
            head.captions << captionText(expand(m_def.columns[i].caption));
            head.captionHeight = std::max(head.captionHeight,
                                          m_boldTexts.height(m_cols[i].second, Qt::TextWordWrap, head.captions.back()));
        }
        head.height += m_line / 2 + head.captionHeight + m_line / 4;
        m_head = std::move(head);
        return *m_head;
    }

    const ReportEngine &m_engine;
    const ReportDefinition &m_def;
    QPagedPaintDevice &m_device;
    Layout &m_layout;
    const std::vector<std::pair<int, int>> &m_cols;
    const std::vector<bool> &m_wrap;
    std::vector<int> m_wrapColumns;
    const QRect m_area;
    const QFont m_body;
    const QFont m_bold;
    const QFont m_title;
    const QFontMetrics m_bodyMetrics;
    const QFontMetrics m_boldMetrics;
    LaidTexts m_bodyTexts;
    LaidTexts m_boldTexts;
    LaidTexts m_titleTexts;
    const int m_line;
    const int m_footerTop;
    const int m_bottom;
    const bool m_paint;
    const ReportProgress &m_progress;
    int m_total;
    bool m_grown = false;
    std::optional<Head> m_head;
    bool m_headNamesPage = false;
    QPainter m_painter;
    int m_page = 0;
    int m_y = 0;
    int m_rowsDone = 0;
};

// The running sums of every group level and of the total.
struct ReportEngine::Sums
{
    explicit Sums(const ReportEngine &engine)
    {
        const auto indexes = [&](const QStringList &fields) {
            std::vector<int> out;
            for (const QString &f : fields)
                out.push_back(engine.fieldIndex(f));
            return out;
        };
        for (const ReportGroup &g : engine.m_def.groups) {
            groupFields.push_back(indexes(g.sums));
            group.emplace_back(std::size_t(g.sums.size()), 0.0);
        }
        totalFields = indexes(engine.m_def.total.sums);
        total.assign(totalFields.size(), 0.0);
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
        for (std::size_t g = 0; g < group.size(); ++g)
            for (std::size_t s = 0; s < group[g].size(); ++s)
                group[g][s] += row.values.at(groupFields[g][s]).toDouble();
        for (std::size_t s = 0; s < total.size(); ++s)
            total[s] += row.values.at(totalFields[s]).toDouble();
    }

    std::vector<std::vector<int>> groupFields;
    std::vector<std::vector<double>> group;
    std::vector<int> totalFields;
    std::vector<double> total;
};

void ReportEngine::breakLines(PageWriter &pages, const Break &at, Sums *sums, const Row *row) const
{
    const std::size_t levels = m_def.groups.size();
    std::size_t line = at.lines;
    for (std::size_t g = levels; g-- > at.close; ++line) {
        if (const int caption = m_breakLines[line]; caption >= 0)
            pages.sumLine(m_captions[caption], m_def.groups[g].sums, sums ? &sums->group[g] : nullptr);
        if (sums)
            std::fill(sums->group[g].begin(), sums->group[g].end(), 0.0);
    }
    if (at.apart) {
        // The other rows end here with their lines; these are summed apart.
        if (m_def.total.present)
            pages.totalLine(sums ? &sums->total : nullptr);
        pages.groupHeader(m_def.apartTitle, row);
        if (sums)
            sums->reset();
    }
    for (std::size_t g = at.open; g < levels; ++g)
        if (!m_def.groups[g].header.isEmpty())
            pages.groupHeader(m_def.groups[g].header, row);
}

void ReportEngine::walk(PageWriter &pages) const
{
    Sums sums(*this);
    pages.startPage();
    auto at = m_breaks.cbegin();
    // The row read, its storage reused.
    Row row;
    PackedRows::Reader reader = m_rows.reader();
    for (int i = 0; reader.next(row); ++i) {
        for (; at->row == i; ++at)
            breakLines(pages, *at, &sums, &row);
        pages.row(row);
        sums.add(row);
    }
    for (; at != m_breaks.cend(); ++at)
        breakLines(pages, *at, &sums, nullptr);
    if (m_def.total.present)
        pages.totalLine(&sums.total);
}

void ReportEngine::count(QPagedPaintDevice &device, Layout &lay) const
{
    const ReportProgress untold;
    PageWriter pages(*this, device, lay, PageWriter::Count, untold);
    const std::vector<int> &wrapped = pages.wrapColumns();
    const int rows = m_rows.size();
    // Where the wrapped texts are few, each is measured once. Where they are
    // many, those of one row in stride, chosen as by lot so that no run of
    // rows that repeats itself (a message every third row) is missed; each
    // row between takes the height of one of them, also by lot. Only the
    // rows drawn tell the others' heights: a text met again is more often
    // short than the rest.
    std::size_t texts = 0;
    for (int c : wrapped)
        texts += std::size_t(m_rows.textCount(m_columnField[std::size_t(c)]));
    const bool everyText = texts <= kMeasuredTexts;
    const int stride = everyText ? 1 : std::max(1, (rows + kSampleRows - 1) / kSampleRows);
    const auto lot = [](int row) {
        auto h = quint32(row) * 0x9E3779B1u;
        h ^= h >> 15;
        h *= 0x85EBCA77u;
        h ^= h >> 13;
        return h;
    };
    std::vector<int> drawn;
    Row row;
    std::vector<int> textIds;
    if (!wrapped.empty() && !everyText) {
        PackedRows::Reader reader = m_rows.reader();
        for (int i = 0; i < rows; ++i) {
            if (lot(i) % quint32(stride) == 0 && reader.next(row))
                drawn.push_back(pages.rowHeight(row));
            else
                reader.nextTextIds(textIds);
        }
    }
    auto next = drawn.cbegin();
    PackedRows::Reader reader = m_rows.reader();
    auto at = m_breaks.cbegin();
    pages.startPage();
    for (int i = 0; i < rows; ++i) {
        for (; at->row == i; ++at)
            breakLines(pages, *at, nullptr, nullptr);
        int height = pages.line();
        if (wrapped.empty()) {
        } else if (everyText) {
            // A value that is no text shows whole on one line: the column is
            // as wide as the widest.
            reader.nextTextIds(textIds);
            for (int c : wrapped)
                if (const int text = textIds[std::size_t(m_columnField[std::size_t(c)])]; text >= 0)
                    height = std::max(height, pages.textHeight(c, text));
        } else if (const quint32 drawnBy = lot(i); drawnBy % quint32(stride) == 0) {
            height = *next++;
        } else if (!drawn.empty()) {
            height = drawn[drawnBy / quint32(stride) % drawn.size()];
        }
        pages.rowSpace(height);
    }
    for (; at != m_breaks.cend(); ++at)
        breakLines(pages, *at, nullptr, nullptr);
    if (m_def.total.present)
        pages.totalLine(nullptr);
    lay.estimate = pages.pages();
    lay.exact = everyText || stride == 1;
}

int ReportEngine::pageCount(QPagedPaintDevice &device, const ReportProgress &progress) const
{
    Layout &lay = layout(device);
    if (lay.pages < 0) {
        PageWriter pages(*this, device, lay, PageWriter::Count, progress);
        walk(pages);
        lay.pages = pages.pages();
    }
    return lay.pages;
}

int ReportEngine::estimatedPages(QPagedPaintDevice &device) const
{
    Layout &lay = layout(device);
    if (lay.estimate < 0)
        count(device, lay);
    return lay.estimate;
}

bool ReportEngine::pagesExact(QPagedPaintDevice &device) const
{
    Layout &lay = layout(device);
    if (lay.pages >= 0)
        return true;
    if (lay.estimate < 0)
        count(device, lay);
    return lay.exact;
}

int ReportEngine::render(QPagedPaintDevice &device, const ReportProgress &progress) const
{
    // The layout leaves the page it chose set on device.
    Layout &lay = layout(device);
    if (lay.pages < 0 && lay.estimate < 0)
        count(device, lay);
    PageWriter pages(*this, device, lay, PageWriter::Paint, progress,
                     lay.pages >= 0 ? lay.pages : lay.exact ? lay.estimate : -lay.estimate);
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
