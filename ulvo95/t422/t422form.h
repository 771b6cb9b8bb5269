#pragma once
// The T422 product editor (frmPlu_T422) and, in its variant mode, the editor
// of one base product's customer variants (frmPlu_T422_Cliente): one product
// at a time on five tabs and the summary tree, the navigator over the
// department's base products (or over the variants, by customer), the four
// rich texts, print, find, Trasmetti, Cliente... and Sub-Plu. The record
// rules are T422Rules, working on the window through PluEditor.
//
// The windows it opens get the base product as a value (T422Base), never by
// reading its inputs; the base window stays disabled while one is open.
#include "ulvo95/products/plulist.h"
#include "ulvo95/products/pluvalues.h"
#include "ulvo95/products/pluwindow.h"
#include "ulvo95/widgets/cfind.h"
#include "ulvo95/t422/t422inputs.h"
#include "ulvo95/t422/t422rules.h"
#include "ulvo95/widgets/childwindow.h"

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QTextEdit;

namespace ulvo::t422 {

// What the editors call outside themselves: the product sender behind
// "Trasmetti" (department, code), the print of the product table
// (department, 0 preview or 1 printer), and the showing of a window they open
// (empty: a window of its own).
struct T422Services
{
    std::function<void(int department, const QString &code)> send;
    std::function<void(int department, int destination)> print;
    std::function<void(QWidget *window)> show;
};

// The base product as the base window shows it, with its department and the
// stored code of its row.
struct T422Base
{
    int codReparto = 0;
    int codPlu = 0;
    products::PluValues values;
};

class T422Form : public products::PluWindow, public PrintableChild
{
    Q_OBJECT
public:
    // The base products of department codReparto. Throws DbError, and Error
    // for a department that does not exist.
    T422Form(int codReparto, T422Services services, QWidget *parent = nullptr);
    // The customer variants of a stored base product.
    T422Form(const T422Base &base, T422Services services, QWidget *parent = nullptr);
    ~T422Form() override;

    static constexpr const char *kWindowName = "frmPlu_T422";
    static constexpr const char *kVariantWindowName = "frmPlu_T422_Cliente";

    bool isVariant() const { return m_base.has_value(); }

    // PluEditor
    QTextDocument &textLine(int line) override;
    void setTextFormat(double, Qt::Alignment) override {}
    int currentCode() const override;
    void showStored(int codPlu) override;

    void Stampa(int destination) override;

    void LoadRecord() override;
    void SetDefaults() override;
    void SaveRecord() override;
    void FillTree() override;
    // The text check when rich text index is left; false when refused.
    bool CheckText(int index) override;
    // The row length check; false when refused (message, focus back).
    bool checkRowLength();
    T422Rules &rules() { return *m_rules; }
    // The base product shown, for the windows this one opens.
    T422Base baseProduct();

    // Controls beyond the shared ones, named as the windows carry them.
    QTextEdit *txtFieldsRTF[kTextBoxes] = {};
    QPushButton *cmdCustomer = nullptr;
    QPushButton *cmdSubPlu = nullptr;

    static constexpr int kTabTexts = 3;

private:
    T422Form(int codReparto, std::optional<T422Base> base, T422Services services, QWidget *parent);
    void build();
    void buildMain(QWidget *page);
    void buildDetail(QWidget *page);
    void buildPrint(QWidget *page);
    void buildTexts(QWidget *page);
    void buildCliche(QWidget *page);
    void SetCaptions();
    void setFind();
    void focusFirstInput();
    void open(QWidget *window);
    void cmdCustomer_Click();
    void cmdSubPlu_Click();

    // EditorFrame and PluWindow
    void cmdAdd_Click() override;
    void cmbSend_Click() override;
    void optionClicked(int index) override;
    void leaveBox(int index) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::optional<T422Base> m_base;
    T422Services m_services;
    products::PluDepartment m_department;
    std::unique_ptr<T422Rules> m_rules;
};

} // namespace ulvo::t422
