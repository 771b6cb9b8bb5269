#include "ulvo95/reports/reportcontrol.h"

#include "platform/filenames.h"
#include "platform/locale.h"
#include "platform/newfile.h"
#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/reportengine.h"
#include "ulvo95/reports/reporterror.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::reports {

namespace {

Q_LOGGING_CATEGORY(lcReports, "ulvo.reports")

using namespace ulvo::strings::reports;

// A print is long, and shows the wait window, once the database has worked
// on its query for this many steps (some tenths of a second), once it has
// read this many rows or is to paint this many pages.
constexpr int kWaitWork = 10;
constexpr int kWaitRows = 2000;
constexpr int kWaitPages = 20;

PreviewWindow &previewWindow()
{
    static PreviewWindow show;
    return show;
}

WaitWindow &waitWindow()
{
    static WaitWindow show;
    return show;
}

// The wait window of one run, shown from the first step that proves the run
// long, titled with the print (caption: "%1" for the report's title); a
// short run never shows it.
class RunWait
{
public:
    explicit RunWait(QString caption) : m_caption(std::move(caption)) {}

    ReportProgress progress()
    {
        return [this](const ReportStep &step) { return shown(step); };
    }

private:
    bool shown(const ReportStep &step)
    {
        if (!m_wait) {
            const int most = std::max(step.done, step.total);
            const bool isLong = step.stage == ReportStep::Stage::Querying   ? step.done >= kWaitWork || most >= kWaitRows
                                : step.stage == ReportStep::Stage::Painting ? most >= kWaitPages
                                                                            : most >= kWaitRows;
            if (!isLong || !waitWindow())
                return true;
            m_wait = waitWindow()(m_caption.arg(step.report));
        }
        return m_wait->step(step.text);
    }

    QString m_caption;
    std::unique_ptr<ReportWait> m_wait;
};

// The file a PDF print is to write, refused with what stands in its way
// before a page is painted.
void checkPdfTarget(const QString &path)
{
    const QFileInfo target(path);
    const QString folder = QDir::toNativeSeparators(target.absolutePath());
    const QString file = QDir::toNativeSeparators(target.absoluteFilePath());
    // A link under the name is replaced, never followed: only a folder itself refuses.
    struct stat st{};
    if (::lstat(QFile::encodeName(target.absoluteFilePath()).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        throw ReportError(LoadResString(kStrPdfIsFolder).arg(file));
    if (!QFileInfo(target.absolutePath()).isDir())
        throw ReportError(LoadResString(kStrPdfNoFolder).arg(file, folder));
    if (::faccessat(AT_FDCWD, QFile::encodeName(target.absolutePath()).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        throw ReportError(LoadResString(kStrPdfNoPermission).arg(file, folder));
}

[[noreturn]] void pdfNotWritten(const platform::NewFile &file)
{
    const QFileInfo target(file.fileName());
    throw ReportError(LoadResString(kStrPdfNotWritten)
                          .arg(QDir::toNativeSeparators(target.absoluteFilePath()), file.errorString()));
}

// A printer that writes a PDF file now, not a preview drawing on it.
bool writesPdfFile(QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()
        && printer.paintEngine() && printer.paintEngine()->type() == QPaintEngine::Pdf;
}

// Paints the report into the printer's PDF file, as a new file put in place
// once whole: a print stopped, declined or failed leaves what the name held.
// Every print to a file goes this way, from the preview too.
bool printPdf(const ReportEngine &engine, QPrinter &printer, const ReportProgress &progress,
              const std::function<bool(int pages, bool exact)> &confirmed)
{
    checkPdfTarget(printer.outputFileName());
    platform::NewFile file(printer.outputFileName());
    // Laid out as the printer would: its resolution, its document's name.
    // The writer writes nothing until the first page is painted.
    QPdfWriter writer(&file.file());
    writer.setResolution(printer.resolution());
    writer.setCreator(printer.creator());
    writer.setTitle(printer.docName());
    writer.setPdfVersion(printer.pdfVersion());
    if (!confirmed(engine.estimatedPages(writer), engine.pagesExact(writer)))
        return false;
    if (!file.open())
        pdfNotWritten(file);
    engine.render(writer, progress);
    if (!file.commit())
        pdfNotWritten(file);
    return true;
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

void ReportControl::setWaitWindow(WaitWindow show)
{
    waitWindow() = std::move(show);
}

bool ReportControl::Action(int action)
{
    if (action != 1)
        return false;
    m_lastError.clear();
    try {
        return run();
    } catch (const ReportCancelled &e) {
        qCInfo(lcReports).noquote() << e.text();
        return false;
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

bool ReportControl::confirmed(int pages, bool exact, const QString &title) const
{
    if (pages <= m_context.askAbovePages)
        return true;
    // "circa" only where the pages are estimated, not counted.
    const QString question = LoadResString(exact ? kStrManyPages : kStrManyPagesAbout)
                                 .arg(title, platform::AppLocale::locale().toString(pages));
    // The log keeps the page count whatever the answer, and where no one
    // can answer (a batch run) the report is printed as it was asked for.
    qCInfo(lcReports).noquote() << question;
    return !m_context.confirm || m_context.confirm(question);
}

bool ReportControl::run()
{
    if (m_reportFileName.trimmed().isEmpty())
        throw ReportError(LoadResString(kStrNoReport));
    const QString path = resolveReport(m_reportFileName);
    if (!QFileInfo(path).isFile())
        throw ReportError(LoadResString(kStrMissingReport).arg(QFileInfo(path).fileName()));
    RunWait wait(LoadResString(m_destination == Printer ? kStrPrintWaitTitle : kStrPreviewTitle));
    const ReportProgress progress = wait.progress();
    auto engine = std::make_shared<ReportEngine>(path, m_context.db, formulaValues(), m_selection, m_context.currency,
                                                 m_context.priceFactor, progress);
    const QString title = engine->title();
    // Asked as soon as the rows are read, on an estimate: the pages are laid
    // out once, after the answer.
    const auto ask = [this, &title](int pages, bool exact) { return confirmed(pages, exact, title); };

    if (m_destination == Printer) {
        QPrinter fallback;
        QPrinter *printer = m_context.printer ? m_context.printer : &fallback;
        if (printer->outputFormat() == QPrinter::NativeFormat && !printer->isValid())
            throw ReportError(LoadResString(kStrNoPrinter));
        printer->setDocName(title);
        if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
            return printPdf(*engine, *printer, progress, ask);
        if (!ask(engine->estimatedPages(*printer), engine->pagesExact(*printer)))
            return false;
        engine->render(*printer, progress);
        return true;
    }

    // The preview stays open on its own; the caller goes on at once.
    if (!previewWindow())
        throw ReportError(LoadResString(kStrNoPreview));
    // Estimated as the preview's own printer lays it out.
    QPrinter preview;
    if (!ask(engine->estimatedPages(preview), engine->pagesExact(preview)))
        return false;
    const auto onError = m_onError;
    // A preview stopped while it is painted closes: a part of a report is
    // not to be read, or printed, as the whole. A print from it to a file is
    // a new file put in place when whole; a print from it stopped, to a file
    // or a printer, leaves the preview open, to be printed again.
    auto window = std::make_shared<QPointer<QWidget>>();
    auto stopped = std::make_shared<bool>(false);
    m_preview = previewWindow()(m_previewParent, LoadResString(kStrPreviewTitle).arg(title),
                                [engine, onError, window, stopped](QPrinter *printer) -> bool {
                                    // The preview draws through an engine of its own.
                                    const bool printing = printer->paintEngine()
                                        && printer->paintEngine()->type() == QPaintEngine::Pdf;
                                    RunWait paintWait(
                                        LoadResString(printing ? kStrPrintWaitTitle : kStrPreviewTitle));
                                    try {
                                        if (writesPdfFile(*printer)) {
                                            printer->setDocName(engine->title());
                                            printPdf(*engine, *printer, paintWait.progress(),
                                                     [](int, bool) { return true; });
                                        } else {
                                            engine->render(*printer, paintWait.progress());
                                        }
                                    } catch (const ReportCancelled &e) {
                                        qCInfo(lcReports).noquote() << e.text();
                                        if (printing)
                                            return false;
                                        *stopped = true;
                                        if (QWidget *shown = *window)
                                            QMetaObject::invokeMethod(
                                                shown, [shown] { shown->close(); }, Qt::QueuedConnection);
                                    } catch (const ReportError &e) {
                                        qCWarning(lcReports).noquote() << e.text();
                                        if (onError)
                                            onError(e.text());
                                    }
                                    return true;
                                });
    *window = m_preview;
    if (*stopped && m_preview) {
        m_preview->close();
        return false;
    }
    return true;
}

} // namespace ulvo::reports
