#pragma once
// The archive-form template: the child window every code/description editor
// is. It shows one row of its store at a time in input boxes over a
// navigator ("Iva:3/7"), with the buttons Nuovo, Elimina, Annulla, Applica,
// Trasmetti (when the editor sends) and Chiudi, a summary tree on the tab
// "Riepilogo", and the print of the editor's report.
//
// A concrete editor is an ArchiveSpec (captions, icon, size, messages, code
// range, report and formulas, fields and their boxes, its sender), a store
// that names its five saved queries, and overrides of the hooks below for its
// own rules only:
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
// Button states: Browsing (Annulla, Applica off; Elimina on), New row,
// Changed row and Changed new row (Annulla, Applica on; Elimina off). Every
// move to another row reloads the boxes and returns to Browsing.
#include "ulvo95/core/archivestore.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/widgets/childwindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

namespace ulvo {

class ArchiveModel;
class Notifier;

// How a box's text becomes the value that is bound.
enum class BoxKind { Text, Integer, Number };

struct ArchiveField
{
    const char *name;   // field of the rows query and placeholder of the writes
    int labelString;    // caption, shown followed by ":"
    BoxKind kind = BoxKind::Text;
    int maxLength = 50;
    int decimals = 0;   // shown decimals of a Number box
};

struct ArchiveFormula
{
    const char *name;   // "00_Titolo"
    int text;           // string table number
};

struct ArchiveSpec
{
    const char *windowName;
    int caption;
    int icon;
    int width, height;  // twips
    int helpId;
    int codeMessage, confirmMessage, refusalMessage;
    double codeMin, codeMax;
    // The code Elimina refuses with the code message (the delivered "none" row).
    qint64 protectedCode = 0;
    const char *reportFile = nullptr;        // nullptr: the editor does not print
    std::vector<ArchiveFormula> formulas;
    std::vector<ArchiveField> fields;        // element 0 is the code
    bool groupNode = true;                   // the tree hangs rows under a node of the caption
    std::function<void()> send;              // the table's sender; empty: no Trasmetti
};

class ArchiveForm : public QWidget, public PrintableChild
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
    reports::ReportControl &report() { return m_report; }

    void MarkChanged();
    void SetButtons(bool enabled, bool isNew, bool changed);
    void SetDefaults();
    void SaveRecord();
    bool DeleteRecord();
    void LoadRecord();
    void FillTree();
    void SetCaptions();

    // The current row (0-based), -1 on an empty table; the row count.
    int position() const { return m_position; }
    int count() const;
    void moveTo(int row);
    bool isNew() const { return m_isNew; }
    bool changed() const { return m_changed; }
    const ArchiveRecord *current() const;

    // Controls, named as the windows carry them.
    QTabWidget *SSTab1 = nullptr;
    std::vector<QLineEdit *> txtFields;
    std::vector<QLabel *> lblLabels;
    QTreeWidget *TreeView1 = nullptr;
    QWidget *frmCommand = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdElimina = nullptr;
    QPushButton *cmdAnnulla = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmbSend = nullptr;
    QPushButton *cmdClose = nullptr;
    QLabel *Data1 = nullptr;
    QToolButton *Data1Arrows[4] = {};
    QLabel *Image1 = nullptr;

protected:
    // Lays out the window and opens the record source; called by the
    // concrete editor's constructor once its own members exist.
    void build();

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
    // the title "Attenzione"; nothing when the row may be written.
    struct Refusal { int message; bool titled = true; };
    virtual std::optional<Refusal> check() const;
    // The values to write, read from the boxes. Throws std::invalid_argument
    // for a text that is not a number (shown as the format message).
    virtual ArchiveRecord collect() const;
    // The text of a row's node in the summary tree.
    virtual QString treeText(const ArchiveRecord &row) const;
    // Builds the tree's nodes; the default is root, group node and one node
    // per row, selecting the row of the code box.
    virtual void fillTreeNodes();
    // After every reposition (the editor enables or disables by row).
    virtual void afterReposition() {}
    // The tree icons after the root (30004): group and row images.
    virtual std::vector<int> treeIcons() const;

    // A box's text as the value of its kind; throws std::invalid_argument.
    static QVariant parseBox(BoxKind kind, const QString &text);
    static QString showValue(const ArchiveField &field, const QVariant &value);

    void message(int text, bool titled);
    bool ask(int text);
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image);
    QString codeText() const;

    const ArchiveSpec &spec() const { return m_spec; }
    ArchiveStore &store() const { return m_store; }
    ArchiveModel &model() const { return *m_model; }
    int summaryTab() const;

private:
    void cmdAdd_Click();
    void cmdAnnulla_Click();
    void cmdElimina_Click();
    void cmbSend_Click();
    void cmdClose_Click();
    void SSTab1_Click(int index);
    void reposition();
    void refresh(const QVariant &keyToShow);
    void run(const std::function<void()> &work);

    const ArchiveSpec &m_spec;
    ArchiveStore &m_store;
    reports::ReportContext m_context;
    reports::ReportControl m_report;
    ArchiveModel *m_model = nullptr;
    Notifier *m_notifier = nullptr;
    int m_position = -1;
    int m_lastTab = 0;
    bool m_isNew = false;
    bool m_changed = false;
    bool m_saving = false;
};

} // namespace ulvo
