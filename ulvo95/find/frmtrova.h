#pragma once
// The find window: searches the records of the archive window that was
// active when it opened, by one field, a criterion and a value, and moves
// that window to the next matching record (wrapping once to the first).
// Modeless and on top; the last search is kept in the window's CFind.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ulvo {
class CFind;
}

namespace ulvo::find {

class frmTrova : public QDialog
{
    Q_OBJECT
public:
    explicit frmTrova(CFind *definition, QWidget *parent = nullptr);
    ~frmTrova() override;

    // Shows the find window over activeChild's find definition, on top of
    // every window; brought forward when it is open already. nullptr when
    // activeChild has no find definition.
    static frmTrova *Open(QWidget *owner, QWidget *activeChild);

    QListWidget *lstCampo = nullptr;
    QComboBox *cmbCrit = nullptr;
    QLineEdit *txtVal = nullptr;
    QPushButton *cmdFirst = nullptr;
    QPushButton *cmdNext = nullptr;
    QLabel *lblLabels[3] = {nullptr, nullptr, nullptr};

    void done(int result) override;

private:
    // Brings the window forward with the keyboard in its value box (the
    // field list when the field takes no value).
    void takeKeyboard();
    // A message of the search, answered; then the keyboard is back here.
    void tell(const QString &text);
    void LoadCaptions();
    void FillCriteria(int type);
    void FindRecord();

    QPointer<CFind> m_find;
    int m_clone = -1;  // the row the search continues after
};

} // namespace ulvo::find
