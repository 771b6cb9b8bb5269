#pragma once
// The product editor of the KL, VELDRA and ZT families (windows frmPlu,
// frmPlu_VELDRA and frmPlu_ZT): one product of a department at a time on six
// tabs, the navigator over the department's products, the summary tree, the
// rich-text lines, print, find and Transmit. One class serves the three
// families; what differs comes from PluFamily, and the record rules
// (PluRules) work on the window through PluEditor.
//
// The window is the editor frame (buttons, navigator, tabs, summary tree)
// without Elimina; Trasmetti works on the stored product the navigator
// stands on, and is off while there is none.
#include "ulvo95/products/plueditor.h"
#include "ulvo95/products/plufamily.h"
#include "ulvo95/products/plulookups.h"
#include "ulvo95/products/plurules.h"
#include "ulvo95/widgets/cfind.h"
#include "ulvo95/widgets/childwindow.h"
#include "ulvo95/widgets/editorframe.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlRecord;
class QTextEdit;
class QToolButton;
class QTreeWidgetItem;

namespace ulvo {
class ScaleTextTools;
}

namespace ulvo::products {

class PluList;

// What the editor calls outside itself: the product sender behind
// "Trasmetti" (department, scale family, product code) and the print of the
// product table (department, 0 preview or 1 printer).
struct PluServices
{
    std::function<void(int department, int family, const QString &code)> send;
    std::function<void(int department, int destination)> print;
};

class PluForm : public EditorFrame,
                public PluEditor,
                public PrintableChild,
                public FindableChild,
                public DataControl
{
    Q_OBJECT
public:
    // The editor of department codReparto. Throws DbError, and Error for a
    // department that no longer exists.
    PluForm(ScaleFamily family, int codReparto, PluServices services, QWidget *parent = nullptr);
    ~PluForm() override;

    // The window name of a family's editor.
    static QString windowName(ScaleFamily family);

    // PluEditor
    QString boxText(int box) const override;
    void setBoxText(int box, const QString &text) override;
    void setBoxEnabled(int box, bool enabled) override;
    void focusBox(int box) override;
    QString listValue(int list) const override;
    void setListValue(int list, const QString &code) override;
    bool option(int index) const override;
    void setOption(int index, bool on) override;
    void setOptionAvailable(int index, bool available) override;
    QTextDocument &textLine(int line) override;
    void setTextFormat(double pointSize, Qt::Alignment alignment) override;
    void EnableField(Input input, bool on) override;
    void MarkChanged() override { EditorFrame::MarkChanged(); }
    int currentCode() const override;
    void showStored(int codPlu) override;

    void Stampa(int destination) override;
    CFind *cFindPar() const override { return m_find.get(); }

    // DataControl: the find window searches the department's products.
    QAbstractItemModel *records() const override;
    int currentRecord() const override { return position(); }
    void setCurrentRecord(int row) override { moveTo(row); }

    void LoadRecord() override;
    void SetDefaults() override;
    void SaveRecord() override;
    void FillTree() override;
    // The text-line check when line index is left; false when refused.
    bool CheckText(int index);

    int count() const override;
    PluRules &rules() { return *m_rules; }
    const PluFamily &family() const { return m_family; }

    // Controls, named as the windows carry them.
    QHash<int, QLineEdit *> txtFields;
    QHash<int, QLabel *> lbltxtFields;
    QHash<int, QComboBox *> cmbFields;
    QHash<int, QLabel *> lblcmbFields;
    QHash<int, QRadioButton *> opnAttivo;
    QHash<int, QGroupBox *> frmFields;
    QHash<int, QLabel *> lblLabels;
    QTextEdit *txtFieldsRTF[3] = {};
    QCheckBox *chkFont = nullptr;
    QLineEdit *txtFont = nullptr;
    QToolButton *UpDwFont[2] = {};  // down, up
    QPushButton *cmdAlign = nullptr;

    static constexpr int kTabTexts = 4;
    static constexpr int kTabSummary = 5;

private:
    void build();
    void buildMain(QWidget *page);
    void buildDetail(QWidget *page);
    void buildPromotion(QWidget *page);
    void buildPrint(QWidget *page);
    void buildTexts(QWidget *page);
    QLineEdit *addBox(int index, int maxLength);
    QComboBox *addList(int index);
    QRadioButton *addOption(int index);
    QGroupBox *addFrame(int index);
    // An input with its label on row row of grid, and what stands beside it.
    QLineEdit *boxRow(QGridLayout *grid, int row, int index, int maxLength, QWidget *extra = nullptr);
    QComboBox *listRow(QGridLayout *grid, int row, int index);
    void LoadCombos();
    void SetCaptions();
    void setFind();

    void showRow(const QSqlRecord &row);
    void showEmpty();

    // EditorFrame
    void cmdAdd_Click() override;
    void cmbSend_Click() override;
    void afterReposition() override;
    void showSummary() override;
    void leaveTab(int tab) override;
    std::optional<int> rowOfNode(const QTreeWidgetItem *node) const override;
    void run(const std::function<void()> &work) override;
    bool &newFlag() override { return fNewRecord; }
    bool newFlag() const override { return fNewRecord; }
    bool saving() const override { return fSaving; }

    void optionClicked(int index);
    void boxEdited(int index);
    void listActivated(int list);
    // A key typed in a text line or a change of its formatting.
    void textEdited();
    void rebuildEan();
    bool checkPercent();
    void leaveBox(int index);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    const PluFamily &m_family;
    PluServices m_services;
    std::unique_ptr<PluRules> m_rules;
    PluList *m_list = nullptr;
    std::unique_ptr<CFind> m_find;
    QHash<int, QList<LookupRow>> m_lookups;
    QHash<int, QString> m_listCodes;
    ScaleTextTools *m_textTools = nullptr;
    bool m_closing = false;
};

} // namespace ulvo::products
