#include "ulvo95/reports/reportcontrol.h"

#include "platform/filenames.h"
#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/reportengine.h"
#include "ulvo95/reports/reporterror.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPrinter>
#include <QRegularExpression>

#include <memory>

namespace ulvo::reports {

namespace {

Q_LOGGING_CATEGORY(lcReports, "ulvo.reports")

using namespace ulvo::strings::reports;

PreviewWindow &previewWindow()
{
    static PreviewWindow show;
    return show;
}

// The report file as the caller wrote it ("/inst/Report\TabIva.rpt"): the
// folder up to the last separator, the name matched without letter case.
QString resolveReport(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (cut < 0)
        return platform::FileNames::resolve(QStringLiteral("."), path);
    const QString folder = path.left(cut).replace(u'\\', u'/');
    return platform::FileNames::resolve(folder.isEmpty() ? QStringLiteral("/") : folder, path.mid(cut + 1));
}

} // namespace

ReportControl::ReportControl() = default;

ReportControl::~ReportControl() = default;

void ReportControl::setContext(const ReportContext &context)
{
    m_context = context;
}

QString ReportControl::DataFiles(int index) const
{
    return index == 0 ? m_dataFile : QString();
}

void ReportControl::DataFiles(int index, const QString &path)
{
    if (index == 0)
        m_dataFile = path;
}

QString ReportControl::Formulas(int index) const
{
    return index >= 0 && index < kFormulaCount ? m_formulas[std::size_t(index)] : QString();
}

void ReportControl::Formulas(int index, const QString &assignment)
{
    if (index >= 0 && index < kFormulaCount)
        m_formulas[std::size_t(index)] = assignment;
}

QHash<QString, QString> ReportControl::formulaValues() const
{
    static const QRegularExpression assignment(QStringLiteral(R"(^\s*([A-Za-z0-9_]+)\s*=\s*'(.*)'\s*$)"),
                                               QRegularExpression::DotMatchesEverythingOption);
    QHash<QString, QString> values;
    for (int i = 0; i < kFormulaCount; ++i) {
        const QString &entry = m_formulas[std::size_t(i)];
        if (entry.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = assignment.match(entry);
        if (!m.hasMatch())
            throw ReportError(LoadResString(kStrBadFormula).arg(i).arg(entry));
        values.insert(m.captured(1), m.captured(2));
    }
    return values;
}

void ReportControl::setPreviewWindow(PreviewWindow show)
{
    previewWindow() = std::move(show);
}

bool ReportControl::Action(int action)
{
    if (action != 1)
        return false;
    m_lastError.clear();
    try {
        run();
        return true;
    } catch (const ReportError &e) {
        m_lastError = e.text();
    } catch (const std::exception &e) {
        m_lastError = LoadResString(kStrPrintFailed).arg(QString::fromUtf8(e.what()));
    }
    qCWarning(lcReports).noquote() << m_lastError;
    if (m_onError)
        m_onError(m_lastError);
    return false;
}

void ReportControl::run()
{
    if (m_reportFileName.trimmed().isEmpty())
        throw ReportError(LoadResString(kStrNoReport));
    const QString path = resolveReport(m_reportFileName);
    if (!QFileInfo(path).isFile())
        throw ReportError(LoadResString(kStrMissingReport).arg(QFileInfo(path).fileName()));
    auto engine = std::make_shared<ReportEngine>(path, m_context.db, formulaValues(), m_selection, m_context.currency,
                                                 m_context.priceFactor);

    if (m_destination == Printer) {
        QPrinter fallback;
        QPrinter *printer = m_context.printer ? m_context.printer : &fallback;
        if (printer->outputFormat() == QPrinter::NativeFormat && !printer->isValid())
            throw ReportError(LoadResString(kStrNoPrinter));
        printer->setDocName(engine->title());
        engine->render(*printer);
        return;
    }

    // The preview stays open on its own; the caller goes on at once.
    if (!previewWindow())
        throw ReportError(LoadResString(kStrNoPreview));
    const auto onError = m_onError;
    m_preview = previewWindow()(m_previewParent, LoadResString(kStrPreviewTitle).arg(engine->title()),
                                [engine, onError](QPrinter *printer) {
                                    try {
                                        engine->render(*printer);
                                    } catch (const ReportError &e) {
                                        qCWarning(lcReports).noquote() << e.text();
                                        if (onError)
                                            onError(e.text());
                                    }
                                });
}

} // namespace ulvo::reports
