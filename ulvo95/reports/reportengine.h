#pragma once
// One run of a report: the definition read from the report folder, its rows
// read once through the program's connection with the formulas and the
// selection bound as values, and the pages painted on any paged device (the
// preview's printer, the system printer, a PDF file).
#include "ulvo95/reports/reportdefinition.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QPagedPaintDevice;

namespace ulvo::reports {

class ReportEngine
{
public:
    // formulas: name -> value, names as the callers assign them (matched
    // without regard to letter case). Throws ReportError: a definition that
    // does not load, a formula it does not declare, a selection that does not
    // translate, a query that fails. priceFactor: the price units of the
    // scales in one unit of the currency (0: the currency's own, see
    // unitsPerCurrency).
    ReportEngine(const QString &path, const QSqlDatabase &db, const QHash<QString, QString> &formulas,
                 const QString &selection, int currency, int priceFactor = 0);

    const ReportDefinition &definition() const { return m_def; }
    int rowCount() const { return int(m_rows.size()); }
    // The first title line, for the preview window's caption.
    QString title() const;

    // Sets the page on device and paints every page; returns the number of
    // pages. Every column is as wide as its widest value and the longest
    // word of its caption, so no figure is ever cut; when the page is too
    // narrow for that, the type gets smaller and, if need be, a portrait page
    // turns to landscape. Throws ReportError when painting cannot start.
    int render(QPagedPaintDevice &device) const;
    // Renders into a PDF file at path.
    int renderPdf(const QString &path) const;

private:
    struct Row
    {
        QVariantList values;     // every field of the source, in its order
        QStringList cells;       // the text of every column
    };

    struct Layout;
    class PageWriter;
    struct Sums;
    struct ColumnTexts;
    ColumnTexts columnTexts() const;
    // The first column of those given (fields), from the left; -1 for none.
    int firstSumColumn(const QStringList &fields) const;
    Layout layout(QPagedPaintDevice &device) const;
    // The width of each column on a page width wide: as wished where there
    // is room, more up to its defined width, else between least and wished.
    std::vector<int> shareWidth(const std::vector<int> &least, const std::vector<int> &want, int width, long gaps,
                                double px) const;
    QString expand(const QString &text, int page, const Row *row) const;
    QString fieldText(const Row &row, const QString &field) const;
    int fieldIndex(const QString &field) const;

    ReportDefinition m_def;
    QHash<QString, QString> m_formulas;      // lower-case name -> value
    int m_currency = 0;
    int m_priceFactor = 0;
    std::vector<Row> m_rows;
};

} // namespace ulvo::reports
