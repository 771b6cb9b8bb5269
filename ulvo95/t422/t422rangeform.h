#pragma once
// The weight-range table of a T422 product (frmPlu_T422_Peso) on the
// archive-form template: one range at a time (its weights, the label and the
// article text of its sub-product), Nuovo, Elimina, Annulla, Applica and
// Ritorna, and the summary tree under the product. A new window for every
// opening; the base window hands over its product as a value (T422Base).
//
// Ranges marked for deletion are listed (they count toward the table's 20
// until the next send removes them) and show "Da cancellare"; they cannot be
// edited, so that a save never takes their mark back.
#include "ulvo95/core/archivestore.h"
#include "ulvo95/products/plustore.h"
#include "ulvo95/widgets/archiveform.h"

#include <QPointer>

class QTextEdit;

namespace ulvo::t422 {

struct T422Base;

class T422RangeForm : public ArchiveForm
{
    Q_OBJECT
public:
    // Throws DbError, and Error for a department or product row that does not exist.
    explicit T422RangeForm(const T422Base &base, QWidget *parent = nullptr);
    ~T422RangeForm() override;

    static constexpr const char *kWindowName = "frmPlu_T422_Peso";

    // The table shown; 0 before its first range is stored.
    int table() const { return m_table; }
    void SaveRecord() override;
    bool CheckText();

    QTextEdit *txtFieldsRTF = nullptr;

private:
    class Store : public ArchiveStore
    {
    public:
        Store();
    };

    void buildExtra(QGridLayout *tab0) override;
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    void fillTreeNodes() override;
    std::vector<int> treeIcons() const override;
    std::optional<int> rowOfNode(const QTreeWidgetItem *node) const override;
    void cmdAdd_Click() override;
    void cmdElimina_Click() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reopen(int progr);
    void leaveBox(int position);
    void InitTextFont();

    Store m_store;
    products::PluDepartment m_department;
    int m_codPlu = 0;
    int m_table = 0;
    QString m_owner[4];  // code, article, state, description
    QString m_price;
    int m_state = 0;
    QPointer<QWidget> m_refocus;
};

} // namespace ulvo::t422
