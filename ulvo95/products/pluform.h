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
#include "ulvo95/products/pluwindow.h"
#include "ulvo95/widgets/cfind.h"
#include "ulvo95/widgets/childwindow.h"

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
    std::function<void(int department, ScaleFamily family, const QString &code)> send;
    std::function<void(int department, int destination)> print;
};

class PluForm : public PluWindow, public PrintableChild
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
    void setListValue(int list, const QString &code) override;
    void setOptionAvailable(int index, bool available) override;
    QTextDocument &textLine(int line) override;
    void setTextFormat(double pointSize, Qt::Alignment alignment) override;
    int currentCode() const override;
    void showStored(int codPlu) override;

    void Stampa(int destination) override;

    void LoadRecord() override;
    void SetDefaults() override;
    void SaveRecord() override;
    void FillTree() override;
    // The text-line check when line index is left; false when refused.
    bool CheckText(int index) override;

    PluRules &rules() { return *m_rules; }
    const PluFamily &family() const { return m_family; }

    // Controls beyond the shared ones, named as the windows carry them.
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
    void LoadCombos();
    void SetCaptions();
    void setFind();

    void showRow(const QSqlRecord &row);
    void showEmpty();

    // EditorFrame
    void cmdAdd_Click() override;
    void cmbSend_Click() override;
    void afterReposition() override;

    void optionClicked(int index) override;
    void boxEdited(int index) override;
    void listActivated(int list) override;
    // A key typed in a text line or a change of its formatting.
    void textEdited();
    void rebuildEan();
    bool checkPercent();
    void leaveBox(int index) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    const PluFamily &m_family;
    PluServices m_services;
    std::unique_ptr<PluRules> m_rules;
    QHash<int, QList<LookupRow>> m_lookups;
    ScaleTextTools *m_textTools = nullptr;
};

} // namespace ulvo::products
