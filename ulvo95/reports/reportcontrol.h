#pragma once
// The report control of a printing window. Callers set the report file, data
// file 0, formula entries 0 to 30 ("01_Titolo= 'text'"), an optional
// selection formula and the destination, then run it with Action(1). The
// control keeps its settings between runs; UlvoReport::ResetReport empties
// them. It takes what it needs from the program as plain inputs: the
// connection, the reference currency, the printer and the preview's parent.
#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QPrinter;

namespace ulvo::reports {

// A report of more pages than this asks before it is printed or previewed:
// a ream of paper, more than a person prints by mistake (a month of a large
// shop's product totals is some 700 pages, its year 8,000 and more).
inline constexpr int kAskAbovePages = 500;

// What every print takes from the program: the one connection (application
// database with the data database attached), the report folder, the
// application database path for data file 0, the reference currency (0 lire,
// 1 euro), the printer of destination 1 (nullptr: the system's default), the
// price factor of the options, which turns the scales' price units into the
// currency (0: 100 for euro, 1 for lire), and how a report of more than
// askAbovePages pages is confirmed: confirm asks the user the question it is
// given and answers true to go on; without one the print goes on.
struct ReportContext
{
    QSqlDatabase db;
    QString reportFolder;
    QString dataFile;
    int currency = 0;
    QPrinter *printer = nullptr;
    int priceFactor = 0;
    int askAbovePages = kAskAbovePages;
    std::function<bool(const QString &question)> confirm = {};
};

// The wait window of a long print: shows each step and says whether the
// user has stopped the print (false). It goes when the object does.
class ReportWait
{
public:
    virtual ~ReportWait() = default;
    virtual bool step(const QString &text) = 0;
};
// Makes the wait window of a print, titled caption (the print's name).
using WaitWindow = std::function<std::unique_ptr<ReportWait>(const QString &caption)>;

// Shows a report on screen (destination 0) in a window of the program:
// its parent, its title and the painter of its pages, which the window calls
// whenever it draws them, and which answers false when a print of them, to
// a printer or a file, was stopped: the window then stays open, for a print
// again. Returns the window, which stays open on its own.
using PreviewWindow =
    std::function<QWidget *(QWidget *parent, const QString &title, const std::function<bool(QPrinter *)> &paint)>;

class ReportControl
{
public:
    static constexpr int kFormulaCount = 31;
    enum Destination { Preview = 0, Printer = 1 };

    // The control draws no window itself: a program with windows gives it
    // its preview once at start; without one destination 0 fails with a message.
    static void setPreviewWindow(PreviewWindow show);
    // And its wait window, shown once a print proves long (many rows to read
    // or pages to paint); without one a print runs to its end unseen.
    static void setWaitWindow(WaitWindow show);

    ReportControl();
    ~ReportControl();
    ReportControl(const ReportControl &) = delete;
    ReportControl &operator=(const ReportControl &) = delete;

    QString ReportFileName() const { return m_reportFileName; }
    void ReportFileName(const QString &path) { m_reportFileName = path; }
    // Only entry 0 is used; other entries read as empty and are not kept.
    QString DataFiles(int index) const;
    void DataFiles(int index, const QString &path);
    QString Formulas(int index) const;           // an index outside 0 to 30 reads as empty
    void Formulas(int index, const QString &assignment);
    QString SelectionFormula() const { return m_selection; }
    void SelectionFormula(const QString &formula) { m_selection = formula; }
    int Destination() const { return m_destination; }
    void Destination(int destination) { m_destination = destination; }
    // 1 runs the report with the current settings; true when it was shown
    // or printed. A failure is logged, given to the error handler and
    // returns false; it never throws. A long report the user chose not to
    // print, or stopped from the wait window, returns false and is only
    // logged: nothing of it was shown, printed or written.
    bool Action(int action);

    // Inputs from the program.
    void setContext(const ReportContext &context);
    const ReportContext &context() const { return m_context; }
    void setConnection(const QSqlDatabase &db) { m_context.db = db; }
    void setCurrency(int currency) { m_context.currency = currency; }
    void setPriceFactor(int factor) { m_context.priceFactor = factor; }
    // A printer whose output format is PDF writes its file.
    void setPrinter(QPrinter *printer) { m_context.printer = printer; }
    void setPreviewParent(QWidget *parent) { m_previewParent = parent; }
    // Shows a failure to the user; without one it is only logged.
    void setErrorHandler(std::function<void(const QString &)> handler) { m_onError = std::move(handler); }

    QString lastError() const { return m_lastError; }
    // The preview window of the last run to destination 0, while it is open.
    QWidget *lastPreview() const { return m_preview; }

    // The formula assignments as name -> value; throws ReportError on an
    // entry that is not "name= 'value'".
    QHash<QString, QString> formulaValues() const;

private:
    // False when the user declined the report's many pages.
    bool run();
    bool confirmed(int pages, bool exact, const QString &title) const;

    QString m_reportFileName;
    QString m_dataFile;
    std::array<QString, kFormulaCount> m_formulas;
    QString m_selection;
    int m_destination = Preview;

    ReportContext m_context;
    QPointer<QWidget> m_previewParent;
    QPointer<QWidget> m_preview;
    std::function<void(const QString &)> m_onError;
    QString m_lastError;
};

} // namespace ulvo::reports
