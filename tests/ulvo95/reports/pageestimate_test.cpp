// The page estimate the question before a large print names, and the wait
// window counts to: for every report of the report folder, at a few rows, a
// few hundred and some thousands, it is within 5 % of the pages printed; the
// layout it stands on measures one figure of each shape; and while the pages
// are painted the wait window never names a page past its estimate, which
// grows and says so.
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/reportengine.h"
#include "ulvo95/reports/reportformat.h"

#include "reportfixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSqlRecord>

#include <array>
#include <map>
#include <memory>
#include <random>

namespace ulvo::reports {
namespace {

const QStringList kWords = {"Bilancia", "trasmissione", "completata", "prodotti", "del", "reparto",
                            "nessuna", "risposta", "entro", "il", "tempo", "stabilito",
                            "Mozzarella", "di", "bufala", "campana", "prosciutto", "crudo", "stagionato"};

// A text of row r and column i: one word to a dozen, some over several lines
// as the driver's messages are, most of them naming their row.
QString Phrase(int r, int i)
{
    const int words = 1 + (r * 7 + i * 5) % 12;
    QString text = r % 4 == 0 ? QString() : QStringLiteral("%1 ").arg(r);
    for (int w = 0; w < words; ++w) {
        if (w > 0)
            text += (r + w) % 11 == 0 && r % 3 == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
        text += kWords[(r * 3 + w * 5 + i) % kWords.size()];
    }
    return text;
}

// A value for column i (name, declared type, part of the key) of row r:
// keys by row, codes in some twenty groups, dates over some months.
QVariant Value(const QString &name, const QString &type, bool key, int r, int i)
{
    const QString kind = type.toUpper();
    // A flag (fSubPlu) is mostly off.
    if (kind.contains(u"INT") && name.size() > 1 && name[0] == u'f' && name[1].isUpper())
        return r % 5 == 0 ? 1 : 0;
    if (kind.contains(u"INT"))
        return key ? r : (r * 7 + i) % 23;
    if (kind.contains(u"REAL") || kind.contains(u"FLOA") || kind.contains(u"DOUB"))
        return 1 + double((r * 37 + i * 11) % 5000) * 1.25;
    if (kind.contains(u"BLOB"))
        return QVariant();
    if (name.contains(u"Data") || name.contains(u"Date") || name == u"LastEdit")
        return QDateTime(QDate(2026, 1, 1).addDays(r % 300), QTime(8 + r % 7, 0)).toString(Qt::ISODate);
    return Phrase(r, i);
}

// Rows stored apart: a closing a store kept away from the others in every eighth.
int RowsOf(const QString &table, int rows)
{
    return table == u"Total_NonSeparabile" ? rows / 8 : rows;
}

// The tables a report's rows come from.
QStringList Tables(const QString &definition)
{
    static const QRegularExpression from(QStringLiteral(R"re((?:FROM|JOIN)\s+"?([A-Za-z_-]+)"?)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QRegularExpressionMatch &m : from.globalMatch(definition))
        if (!tables.contains(m.captured(1)))
            tables << m.captured(1);
    return tables;
}

QStringList ReportFiles()
{
    return QDir(QStringLiteral(ULVO_REPORT_DIR)).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
}

// The delivered databases with rows in every table a report reads.
class Store
{
public:
    explicit Store(int rows)
    {
        QStringList tables;
        for (const QString &file : ReportFiles()) {
            QFile f(QDir(QStringLiteral(ULVO_REPORT_DIR)).filePath(file));
            f.open(QIODevice::ReadOnly);
            for (const QString &table : Tables(QString::fromUtf8(f.readAll())))
                if (!tables.contains(table))
                    tables << table;
        }
        QSqlDatabase db = m_db.db();
        db.transaction();
        for (const QString &table : tables)
            fill(table, RowsOf(table, rows));
        db.commit();
    }

    QSqlDatabase db() const { return m_db.db(); }

private:
    void fill(const QString &table, int rows)
    {
        QSqlQuery info(m_db.db());
        info.exec(QStringLiteral("PRAGMA table_xinfo(\"%1\")").arg(table));
        QStringList names, types;
        std::vector<bool> keys;
        while (info.next()) {
            names << info.value(1).toString();
            types << info.value(2).toString();
            keys.push_back(info.value(5).toInt() > 0);
        }
        ASSERT_FALSE(names.isEmpty()) << table.toStdString();
        QStringList quoted, marks;
        for (const QString &n : names) {
            quoted << u'"' + n + u'"';
            marks << QStringLiteral("?");
        }
        QSqlQuery insert(m_db.db());
        ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT OR IGNORE INTO \"%1\" (%2) VALUES (%3)")
                                       .arg(table, quoted.join(u','), marks.join(u','))))
            << insert.lastError().text().toStdString();
        for (int r = 1; r <= rows; ++r) {
            for (int i = 0; i < names.size(); ++i)
                insert.bindValue(i, Value(names[i], types[i], keys[std::size_t(i)], r, i));
            ASSERT_TRUE(insert.exec()) << table.toStdString() << ": " << insert.lastError().text().toStdString();
        }
    }

    test::ReportDb m_db;
};

// The formulas a report declares, each with its name as text ("03_Incasso":
// "Incasso").
QHash<QString, QString> Formulas(const QString &path, const QSqlDatabase &db)
{
    QHash<QString, QString> formulas;
    for (const QString &name : ReportDefinition::load(path, db).formulas)
        formulas.insert(name, QString(name).remove(QRegularExpression(QStringLiteral("^\\d+_"))));
    return formulas;
}

struct Size
{
    const char *name;
    int rows;
};

// A few rows, some pages, and more rows than the estimate measures texts of.
const Size kSizes[] = {{"few", 12}, {"hundreds", 400}, {"thousands", 6000}};

Store &StoreOf(int rows)
{
    static std::map<int, std::unique_ptr<Store>> stores;
    std::unique_ptr<Store> &store = stores[rows];
    if (!store)
        store = std::make_unique<Store>(rows);
    return *store;
}

class PageEstimate : public ::testing::TestWithParam<std::tuple<Size, QString>>
{
};

TEST_P(PageEstimate, IsWithinFivePercentOfThePagesPrinted)
{
    const auto &[size, file] = GetParam();
    Store &store = StoreOf(size.rows);
    const QString path = QDir(QStringLiteral(ULVO_REPORT_DIR)).filePath(file);
    const ReportEngine engine(path, store.db(), Formulas(path, store.db()), QString(), 1);
    ASSERT_GT(engine.rowCount(), 0) << "no rows to print";
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    QPdfWriter writer(pdf);
    writer.setResolution(QPrinter().resolution());
    const int estimate = engine.estimatedPages(writer);
    // The pages painted, counted; painted whole and read back where few.
    const int printed = size.rows <= 12 ? engine.render(writer) : engine.pageCount(writer);
    if (size.rows <= 12)
        EXPECT_EQ(test::pdfPages(pdf).size(), printed);
    EXPECT_LE(std::abs(estimate - printed), 0.05 * printed)
        << engine.rowCount() << " rows: " << estimate << " estimated, " << printed << " printed";
}

INSTANTIATE_TEST_SUITE_P(EveryReport, PageEstimate, ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::ValuesIn(ReportFiles())),
                         [](const ::testing::TestParamInfo<PageEstimate::ParamType> &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                 + QFileInfo(std::get<1>(info.param)).baseName().toStdString();
                         });

// A log whose messages differ in their words, many more than the layout
// keeps a shape of each (it keeps the longest of the others): the pages are
// estimated from rows drawn by lot, said as an estimate, and within 5 % of
// the pages counted row by row.
TEST(VariedTexts, AreEstimatedWithinFivePercentOfThePagesCounted)
{
    test::ReportDb store;
    std::mt19937 random(115);
    const auto below = [&](int n) { return int(random() % std::mt19937::result_type(n)); };
    QStringList words;
    for (int w = 0; w < 3000; ++w) {
        QString word;
        for (int n = 1 + below(4); n > 0; --n)
            word += QLatin1String(std::array{"ba", "ce", "di", "fo", "gu", "la", "me", "ni", "po", "ru", "str", "gna"}
                                      [std::size_t(below(12))]);
        words << word;
    }
    QSqlDatabase db = store.db();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO ErrorLog (IdDate, Error, Command, Message) VALUES (?, ?, ?, ?)"));
    for (int r = 0; r < 7000; ++r) {
        QStringList lines;
        for (int line = 1 + below(6); line > 0; --line) {
            QStringList phrase;
            for (int n = 3 + below(8); n > 0; --n)
                phrase << words[below(int(words.size()))];
            lines << QStringLiteral("Bilancia %1: ").arg(1 + below(20)) + phrase.join(u' ');
        }
        insert.bindValue(0, QDateTime(QDate(2026, 1, 1), QTime(7, 0)).addSecs(60 * r).toString(Qt::ISODate));
        insert.bindValue(1, r % 9 == 0 ? 1 : 0);
        insert.bindValue(2, QStringLiteral("Trasmissione prodotti ") + words[below(int(words.size()))]);
        insert.bindValue(3, lines.join(QStringLiteral("\r\n")));
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
    db.commit();
    const QString path = QDir(QStringLiteral(ULVO_REPORT_DIR)).filePath(QStringLiteral("errorlog.rpt"));
    const ReportEngine engine(path, db, Formulas(path, db), QString(), 1);
    QTemporaryDir out;
    QPdfWriter writer(out.filePath(QStringLiteral("report.pdf")));
    writer.setResolution(QPrinter().resolution());
    const int estimate = engine.estimatedPages(writer);
    EXPECT_FALSE(engine.pagesExact(writer));
    const int printed = engine.pageCount(writer);
    EXPECT_LE(std::abs(estimate - printed), 0.05 * printed) << estimate << " estimated, " << printed << " printed";
}

// The layout measures one figure of each shape it is told of: two figures
// have one shape exactly when they are shown with the same characters but
// their digits' values, near a rounding that adds a digit too.
TEST(FigureShape, IsOneExactlyWhereTheFiguresShowTheSameCharacters)
{
    const auto column = [](ColumnFormat format, int decimals = 0) {
        ReportColumn c;
        c.format = format;
        c.decimals = decimals;
        return c;
    };
    const ReportColumn columns[] = {column(ColumnFormat::Integer), column(ColumnFormat::Number, 2),
                                    column(ColumnFormat::Money), column(ColumnFormat::Amount),
                                    column(ColumnFormat::Kilograms)};
    const QVariantList values = {0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.4, -0.6, 1.0, 9.0, 9.994, 9.995, 10.0,
                                 -9.995, 99.5, 999.0, 999.4, 999.6, 1000.0, 9999.9995, 123456.78, -123456.78,
                                 qlonglong(0), qlonglong(-1), qlonglong(7), qlonglong(1000000), qlonglong(-999999)};
    const auto shape = [](QString text) {
        for (QChar &ch : text)
            if (ch.isDigit())
                ch = u'0';
        return text;
    };
    for (const ReportColumn &c : columns) {
        for (int currency : {0, 1}) {
            for (const QVariant &a : values) {
                for (const QVariant &b : values) {
                    const std::optional<int> shapeA = figureShape(a, c, currency);
                    const std::optional<int> shapeB = figureShape(b, c, currency);
                    ASSERT_TRUE(shapeA && shapeB);
                    const QString shownA = formatValue(a, c, currency);
                    const QString shownB = formatValue(b, c, currency);
                    EXPECT_EQ(*shapeA == *shapeB, shape(shownA) == shape(shownB))
                        << shownA.toStdString() << " and " << shownB.toStdString();
                }
            }
        }
    }
    EXPECT_FALSE(figureShape(QVariant(QStringLiteral("12")), columns[0], 1)) << "a text is measured as a text";
    EXPECT_FALSE(figureShape(QVariant(), columns[1], 1));
    ReportColumn dated;
    dated.format = ColumnFormat::DateTime;
    EXPECT_FALSE(figureShape(QVariant(20260305.0), dated, 1));
}

// The steps a print shows in its wait window.
class StepsSeen : public ReportWait
{
public:
    explicit StepsSeen(QStringList &steps) : m_steps(steps) {}
    bool step(const QString &text) override
    {
        m_steps << text;
        return true;
    }

private:
    QStringList &m_steps;
};

// Rows of one line, then a run of rows each over half a page: painted, each
// of those takes a page of its own, which an estimate drawn from rows spread
// over the report does not foresee. The wait window then says the estimate
// grew, and never names a page past it.
TEST(PageEstimateWhilePainting, GrowsAndSaysSoRatherThanCountPastIt)
{
    test::ReportDb db;
    db.run(QStringLiteral(
        "CREATE TABLE Righe (Numero INTEGER, Testo TEXT, Nota TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2100) "
        "INSERT INTO Righe SELECT i, 'Riga ' || i || CASE WHEN i > 2000 "
        "THEN replace(hex(zeroblob(24)), '00', ' ' || char(10) || 'riga') ELSE '' END, 'Nota ' || i FROM n"));
    test::writeFile(db.folder(), "Righe.rpt",
                    "[report]\nsource = SELECT * FROM Righe\norder = Numero\npage = A5\ntitle = Righe\n"
                    "footer = Pagina {PageNumber}\n"
                    "[column]\nfield = Numero\nformat = integer\n"
                    "[column]\nfield = Testo\nwidth = 60\nwrap = yes\n"
                    "[column]\nfield = Nota\nwidth = 40\nwrap = yes\n");
    const QString path = QDir(db.folder()).filePath(QStringLiteral("Righe.rpt"));
    {
        const ReportEngine engine(path, db.db(), {}, QString(), 1);
        QTemporaryDir out;
        QPdfWriter writer(out.filePath(QStringLiteral("righe.pdf")));
        writer.setResolution(QPrinter().resolution());
        ASSERT_LT(engine.estimatedPages(writer), 0.95 * engine.pageCount(writer)) << "an estimate this case does not need";
    }

    QTemporaryDir out;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(QStringLiteral("righe.pdf")));
    ReportControl control;
    control.setContext({db.db(), db.folder(), db.appPath(), 1, &printer});
    control.Destination(ReportControl::Printer);
    control.ReportFileName(path);
    QStringList steps;
    ReportControl::setWaitWindow([&steps](const QString &) { return std::make_unique<StepsSeen>(steps); });
    const bool printed = control.Action(1);
    ReportControl::setWaitWindow(nullptr);
    ASSERT_TRUE(printed) << control.lastError().toStdString();

    static const QRegularExpression page(QStringLiteral("pagina ([\\d.]+) di (circa )?([\\d.]+)( \\(stima aumentata\\))?$"));
    const int pages = int(test::pdfPages(printer.outputFileName()).size());
    int last = 0;
    int grown = 0;
    for (const QString &step : steps) {
        const QRegularExpressionMatch m = page.match(step);
        if (!m.hasMatch())
            continue;
        const int done = m.captured(1).remove(u'.').toInt();
        const int of = m.captured(3).remove(u'.').toInt();
        EXPECT_LE(done, of) << step.toStdString();
        EXPECT_EQ(done, last + 1) << step.toStdString();
        last = done;
        grown += m.capturedLength(4) > 0 ? 1 : 0;
    }
    EXPECT_EQ(last, pages);
    EXPECT_GT(grown, 0) << "the estimate never grew: " << steps.join(u'|').toStdString();
}

} // namespace
} // namespace ulvo::reports
