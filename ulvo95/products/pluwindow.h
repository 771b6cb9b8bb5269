#pragma once
// What the product editor windows share (the KL/VELDRA/ZT editor and the
// T422 editors): the editor frame with the arrays of inputs named as the
// windows carry them (txtFields, cmbFields, opnAttivo and their labels,
// frames), the inputs' side of PluEditor, captions from the string table,
// the column reader of a stored row, the change mark of typing and the
// check of a box when the focus leaves it, and the store, sector and
// department nodes of the summary tree, the list of products it browses
// (navigator, find and tree nodes keyed by code) and the tab switching.
#include "ulvo95/products/plueditor.h"
#include "ulvo95/products/plulookups.h"
#include "ulvo95/products/plurow.h"
#include "ulvo95/widgets/cfind.h"
#include "ulvo95/widgets/childwindow.h"
#include "ulvo95/widgets/editorframe.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>
#include <span>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;
class QTreeWidgetItem;

namespace ulvo::products {

class PluList;
struct PluDepartment;

// A caption from the string table for the control of that index; a box's or
// a list's label ends with ":" unless colon is false.
struct Caption
{
    int index;
    int text;
    bool colon = true;
};

class PluWindow : public EditorFrame, public PluEditor, public FindableChild, public DataControl
{
    Q_OBJECT
public:
    explicit PluWindow(QWidget *parent = nullptr);
    ~PluWindow() override;

    // PluEditor: the inputs.
    QString boxText(int box) const override;
    void setBoxText(int box, const QString &text) override;
    void setBoxEnabled(int box, bool enabled) override;
    void focusBox(int box) override;
    QString listValue(int list) const override;
    void setListValue(int list, const QString &code) override;
    bool option(int index) const override;
    void setOption(int index, bool on) override;
    void setOptionAvailable(int index, bool available) override;
    void EnableField(Input input, bool on) override;
    void MarkChanged() override { EditorFrame::MarkChanged(); }

    // The rows browsed, by key (a product's code, a variant's customer).
    int count() const override;
    CFind *cFindPar() const override { return m_find.get(); }
    QAbstractItemModel *records() const override;
    int currentRecord() const override { return position(); }
    void setCurrentRecord(int row) override { moveTo(row); }
    // The text check when rich text index is left; false when refused.
    virtual bool CheckText(int index) = 0;

    // Controls, named as the windows carry them.
    QHash<int, QLineEdit *> txtFields;
    QHash<int, QLabel *> lbltxtFields;
    QHash<int, QComboBox *> cmbFields;
    QHash<int, QLabel *> lblcmbFields;
    QHash<int, QRadioButton *> opnAttivo;
    QHash<int, QGroupBox *> frmFields;
    QHash<int, QLabel *> lblLabels;

    // After a refused line or box: the focus back into it once the message
    // box has given the focus back to the window.
    static void refocus(QWidget *input);
    // The key of a tree node.
    static QString keyOf(const QTreeWidgetItem *node);

protected:
    // The key of the row shown, 0 for none; the list read again and the row
    // of key shown (the first row when it is gone).
    int shownKey() const;
    void showKey(int key);
    // Where a move to another tab leaves the texts tab (checked as it is left).
    void setTextsTab(int tab) { m_textsTab = tab; }

    // EditorFrame
    void showSummary() override;
    void leaveTab(int tab) override;
    // Only another row's node moves the editor; any other node, and the node
    // of the row on show, keep the row and its edits.
    std::optional<int> rowOfNode(const QTreeWidgetItem *node) const override;
    void run(const std::function<void()> &work) override;
    bool &newFlag() override { return fNewRecord; }
    bool newFlag() const override { return fNewRecord; }
    bool saving() const override { return fSaving; }

    PluList *m_list = nullptr;
    std::unique_ptr<CFind> m_find;

    // Boxes the user never types into (read-only from their creation).
    void setLockedBoxes(QList<int> boxes) { m_lockedBoxes = std::move(boxes); }
    QLineEdit *addBox(int index, int maxLength);
    QComboBox *addList(int index);
    QRadioButton *addOption(int index);
    QGroupBox *addFrame(int index);
    // Once the options stand in their frames: each frame's options are one
    // choice by the keyboard, one Tab stop with the arrows within.
    void keepOptionGroups();
    // A label and its input (and what stands beside it) on one row of a grid.
    static void place(QGridLayout *grid, int row, int column, QLabel *label, QWidget *input, QWidget *extra = nullptr);
    QLineEdit *boxRow(QGridLayout *grid, int row, int index, int maxLength, QWidget *extra = nullptr);
    QComboBox *listRow(QGridLayout *grid, int row, int index);
    // The captions of the labels, options and frames.
    void applyCaptions(std::span<const Caption> boxes, std::span<const Caption> lists,
                       std::span<const Caption> options, std::span<const Caption> frames);
    // The rows of a lookup list, none chosen ("0").
    void fillList(int list, const QList<LookupRow> &rows);

    // The store node, the sector node when there is a sector, and the
    // department node (keyed departmentKey) under it; returns the department.
    QTreeWidgetItem *fillTreeTop(const PluDepartment &department, const QString &departmentKey);
    static QTreeWidgetItem *treeNode(const QString &key, const QString &text, int picture);

    // Reactions of the inputs; the defaults mark the change.
    virtual void optionClicked(int index) = 0;
    virtual void boxEdited(int index);
    virtual void listActivated(int list);
    // The focus left box index for another input of the window.
    virtual void leaveBox(int index) = 0;

    // The focus leaves an input for another one of the window, not for a
    // message box, a menu or the closing of the window.
    bool leavesForAnInput(const QEvent *event) const;
    // refocus, and no other input is checked as it loses the focus until
    // input has it back: two refused inputs in a row give one message.
    void refocusInput(QWidget *input);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool closing() const { return m_closing; }

private:
    QHash<int, QString> m_listCodes;
    QList<int> m_lockedBoxes;
    QList<QRadioButton *> m_optionOrder;  // as created: the order on screen
    int m_textsTab = -1;
    QPointer<QWidget> m_refused;
    bool m_closing = false;
};

} // namespace ulvo::products
