#pragma once
// The archive-form template: the editor frame (editorframe.h) over one
// archive table, the child window every code/value editor is. It shows one
// row of its store at a time in input boxes, with Nuovo, Elimina, Annulla,
// Applica, Trasmetti (when the editor sends) and Chiudi, a summary tree on
// "Riepilogo", and the print of the editor's report. Its save stamps fEdit
// and LastEdit (as the database keeps moments, "yyyy-MM-dd HH:mm:ss").
//
// A concrete editor is an ArchiveSpec (captions, icon, size, messages, code
// range, report and formulas, fields and their boxes, its sender), a store
// that names its five saved queries, and overrides of the hooks below for its
// own rules only (departments/frmsettore.cpp is the model to follow):
//
//     const ArchiveQueries kIvaQueries = {"qryFrmIvaIn", "qryFrmIvaMax", ...};  // SQL registered by the concern
//     class IvaStore : public ArchiveStore { ... ArchiveStore(db, "CodIva", kIvaQueries) ... };
//     const ArchiveSpec kIva = {.windowName = "frmIva", .caption = 160, .icon = 30006, ...,
//                               .fields = {{"CodIva", 161, BoxKind::Integer}, {"ValoreIva", 162, BoxKind::Number, 50, 2}},
//                               .send = [] { ... }};
//     class frmIva : public ArchiveForm {
//         frmIva(Database &db, const ReportContext &c) : ArchiveForm(kIva, m_store, c), m_store(db) { build(); }
//         QString treeText(const ArchiveRecord &r) const override;   // its own rules only
//         IvaStore m_store;
//     };
//
// Beyond the ArchiveSpec and the hooks below, an editor uses the frame's hooks
// (afterReposition, rowOfNode, leaveTab, cmdAnnulla_Click, ...) and its Page
// Up/Page Down (ArchiveSpec::pageKeys). An editor of one row (the receipt
// barcode, labels/frmbarcodescontrino.cpp) sets ArchiveSpec::singleRecord.
#include "resources/strings/textid.h"
#include "ulvo95/core/archivestore.h"
#include "ulvo95/reports/archivelists.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/widgets/cfind.h"
#include "ulvo95/widgets/childwindow.h"
#include "ulvo95/widgets/editorframe.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;

namespace ulvo {

class ArchiveModel;
class Notifier;

// How a box's text becomes the value that is bound.
enum class BoxKind { Text, Integer, Number };

struct ArchiveField
{
    const char *name;   // field of the rows query and placeholder of the writes
    TextId labelString; // caption, shown followed by ":"
    BoxKind kind = BoxKind::Text;
    int maxLength = 50; // characters the user may type; a longer stored value still shows whole
    int decimals = 0;   // shown decimals of a Number box
    bool grouped = false;  // shown with the thousands separator ("###,##0": 1500 shows "1.500")
    // A Number shows every decimal it holds ("2,5" in a box of whole grams),
    // so that loading and saving a row never rounds its stored value.
    bool keepFraction = false;
    // A Number's range, both bounds included, when max is not below min:
    // Applica refuses a value outside it, naming the field and the range.
    double min = 0;
    double max = -1;
    // The decimals a Number is stored with, as the scales receive it (tenths
    // of a gram of a tare): the one rounding of the value (UlvoConstant::
    // RoundAmount), so that the box shows what is stored and sent. -1: the
    // shown decimals, or none for a box that keeps every fraction.
    int storedDecimals = -1;
};

struct ArchiveSpec
{
    const char *windowName;
    TextId caption;
    int icon;
    int width, height;  // twips
    int helpId;
    OptionalTextId codeMessage, confirmMessage, refusalMessage;  // 0: none
    double codeMin, codeMax;
    // Any whole code from codeMin up, codeMax unused; a code that is no
    // number is refused with the format message, untitled.
    bool codeOpenEnded = false;
    // The code Elimina refuses with the code message (the delivered "none" row).
    qint64 protectedCode = 0;
    const char *reportFile = nullptr;        // nullptr: the editor does not print
    std::vector<reports::ArchiveFormula> formulas;
    std::vector<ArchiveField> fields;        // element 0 is the code
    bool groupNode = true;                   // the tree hangs rows under a node of the caption
    // Where they are not the window caption ("Barcode etichetta" shows
    // "BarCode : 1/3"): the tree group node's text and the navigator's word.
    OptionalTextId treeGroup = 0;            // 0: the caption
    OptionalTextId positionWord = 0;         // 0: the caption
    bool pageKeys = false;                   // Page Up/Page Down on the buttons, tabs and boxes move
    const char *positionSeparator = ":";     // "Iva:3/7"; " : " gives "BarCode : 3/5"
    bool resetReportOnClose = true;          // Chiudi resets the report control first
    std::function<void()> send;              // the table's sender; empty: no Trasmetti
    // The single-record form (receipt barcode, receipt texts, carcass label
    // format): the first row of the rows query, or the empty state that the
    // first save stores; no Nuovo, no Elimina, no arrows; SetButtons keeps
    // the flags and every button stays on.
    bool singleRecord = false;
    bool applyOnChange = false;              // single-record: Applica only while something changed
    bool closeButton = true;                 // Chiudi; without it the title bar closes the window
};

// The find window searches an editor's rows (DataControl) through the find
// definition the editor sets with setFind; without one the main window's
// find item stays off.
class ArchiveForm : public EditorFrame, public PrintableChild, public FindableChild, public DataControl
{
    Q_OBJECT
public:
    ArchiveForm(const ArchiveSpec &spec, ArchiveStore &store, const reports::ReportContext &report,
                QWidget *parent = nullptr);
    ~ArchiveForm() override;

    // Where messages go; a message box over this window until one is set.
    void setNotifier(Notifier *notifier) { m_notifier = notifier; }

    // The code proposed for a new row. Throws DbError.
    qint64 NewCodice() const;
    void Stampa(int destination) override;
    // An editor without a report file leaves the print items off.
    bool canPrint() const override { return m_spec.reportFile != nullptr; }
    reports::ReportControl &report() { return m_report; }
    const reports::ReportContext &reportContext() const { return m_context; }

    void SetDefaults() override;
    // Logs the database's detail of a refused write; the user reads the
    // format message.
    void SaveRecord() override;
    bool DeleteRecord();
    void LoadRecord() override;
    void FillTree() override;
    void SetCaptions();

    CFind *cFindPar() const override { return m_find; }
    // DataControl: the rows of the navigator, the shown one made current.
    QAbstractItemModel *records() const override;
    int currentRecord() const override { return position(); }
    void setCurrentRecord(int row) override { moveTo(row); }

    int count() const override;
    // The shown row; nullptr on an empty table.
    const ArchiveRecord *current() const;

    // Controls beyond the frame's, named as the windows carry them.
    std::vector<QLineEdit *> txtFields;
    std::vector<QLabel *> lblLabels;

protected:
    // Lays out the window and opens the record source; called by the
    // concrete editor's constructor once its own members exist.
    void build();
    // The editor's find definition, its fields added; it searches this
    // window's rows and goes with the window.
    void setFind(CFind *definition);

    // Hooks of the editor's own rules; the defaults serve the editors whose
    // boxes are all in txtFields.
    // Tab 0's content below the generic boxes, and tabs between it and
    // "Riepilogo" (insert them into SSTab1).
    virtual void buildExtra(QGridLayout *tab0);
    // The boxes of a stored row, or the empty-table state (row nullptr).
    virtual void showRecord(const ArchiveRecord *row);
    // The boxes of a new row (the code box already holds NewCodice).
    virtual void showDefaults();
    // The editor's checks before writing: the message and whether it carries
    // the title "Attenzione"; nothing when the row may be written. The
    // default checks the code and the fields' ranges. A text
    // that names what was refused stands in place of the message.
    struct Refusal { int message; bool titled = true; QString text = {}; };
    virtual std::optional<Refusal> check() const;
    // The refusal of the first text box (a Text field) holding a control
    // character, naming it; the default check makes it.
    std::optional<Refusal> controlRefusal() const;
    // The values to write, read from the boxes. Throws std::invalid_argument
    // for a text that is not a number (shown as the format message).
    virtual ArchiveRecord collect() const;
    // The text of a row's node in the summary tree.
    virtual QString treeText(const ArchiveRecord &row) const;
    // Builds the tree's nodes; the default is root, group node and one node
    // per row, selecting the row of the code box.
    virtual void fillTreeNodes();
    // The tree icons after the root (30004): group and row images.
    virtual std::vector<int> treeIcons() const;

    // A box's text as the value of its kind; throws std::invalid_argument.
    static QVariant parseBox(BoxKind kind, const QString &text);
    static QString showValue(const ArchiveField &field, const QVariant &value);

    void message(int text, bool titled);
    void message(const QString &text, bool titled);
    bool ask(int text);
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image);
    QString codeText() const;
    // The caption's string, or the given one where it is set.
    QString captionOr(int text) const;

    const ArchiveSpec &spec() const { return m_spec; }
    ArchiveStore &store() const { return m_store; }
    ArchiveModel &model() const { return *m_model; }

    // Nuovo: the proposed code selected in its box with the keyboard, so
    // that what is typed replaces it.
    void cmdAdd_Click() override;
    void cmdElimina_Click() override;
    void cmbSend_Click() override;
    void cmdClose_Click() override;
    void run(const std::function<void()> &work) override;

private:
    void refresh(const QVariant &keyToShow);

    const ArchiveSpec &m_spec;
    ArchiveStore &m_store;
    reports::ReportContext m_context;
    reports::ReportControl m_report;
    ArchiveModel *m_model = nullptr;
    Notifier *m_notifier = nullptr;
    CFind *m_find = nullptr;
};

} // namespace ulvo
