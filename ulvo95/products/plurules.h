#pragma once
// The record rules of the KL, VELDRA and ZT product editors, one class for
// the three windows: what differs by family comes from PluFamily. The rules
// work on the window through PluEditor and on the database through PluStore;
// messages go through the Notifier.
#include "dbaccess/database.h"
#include "ulvo95/products/plueditor.h"
#include "ulvo95/products/optionrules.h"
#include "ulvo95/products/plufamily.h"
#include "ulvo95/products/plustore.h"

namespace ulvo::products {

class PluRules : public OptionSwitches
{
public:
    // db: where the products are stored.
    PluRules(Database &db, PluEditor &editor, const PluFamily &family, PluDepartment department);

    const PluFamily &family() const { return m_family; }
    const PluDepartment &department() const { return m_department; }

    // The code to propose for a new product of the department (0: none left).
    int NewCodice() const;
    // Fills every input with the values of a new product: of the code
    // NewCodice proposes, or of code.
    void SetDefaults();
    void SetDefaults(int code);
    // The inputs a new product's code fills, the first that SetDefaults fills.
    void SetNewCode(int code);

    // The reaction to a click or key on option index; nothing while loading.
    void ApplyOption(int index);
    // What the window's option handlers do: the option's rule, then the mark.
    void optionChosen(int index);
    // Selects option index in its group from code; when the selection
    // changes this reacts like a click (optionChosen).
    void selectOption(int index);

    // The six option rules; record loading calls them directly.
    void EnablePrezzo(bool closed);
    void EnableBarCode(bool on, int code);
    void EnableBarCode(bool on) override;
    void EnableDurata(int index) override;
    void EnablePromo(int index);
    void EnableFinoA(bool on) override;
    void EnablePeso(bool weighed) override;

    // For the window's record loading: the option buttons a stored row
    // selects, one per group, and the rules that row applies, in loading
    // order; with no product in the department only the two date rules.
    static QList<int> optionsOf(const PluOptions &options);
    void applyLoaded(const PluOptions &options, int codBarCode);
    void applyEmpty();

    // The check of box index when it loses the focus: formats an accepted
    // value and keeps price, cost and margin consistent; a refused value is
    // reported and the focus goes back. Nothing while loading.
    void ValidateField(int index);

    // The row the inputs make, as the save stores it; unchecked. Throws
    // std::invalid_argument for a list choice or a date it cannot read.
    PluRecord readRecord() const;
    // Of those, the fields that the inputs of SetNewCode give.
    void readCode(PluRecord &record) const;

    // Stores the inputs into the department's row with its change mark.
    // Refuses a code or a field that its check refuses (message, focus in the
    // box); any other failure shows the save-failure message and writes
    // nothing. True when the row was stored.
    bool SaveRecord();

    // The message id that refuses text in box index at save time, 0 when the
    // box has no rule or accepts it.
    static int refusal(int index, const QString &text);

    // A number as a display pattern of the options writes it ("###,###,##0.00").
    static QString format(double value, const QString &pattern);
    // A price in its box and its second-currency copy, in the options' formats.
    void showPrice(int box, int copy, double price);

private:
    void setFromCode(int index, bool on);
    void switchInput(Input input, bool on);
    void notify(int message, int box);
    int firstRefusedBox(int *message) const;

    PluEditor &m_editor;
    Database &m_db;
    const PluFamily &m_family;
    PluDepartment m_department;
};

} // namespace ulvo::products
