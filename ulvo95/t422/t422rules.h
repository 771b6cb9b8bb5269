#pragma once
// The record rules of the T422 base product and customer variant editors,
// one class for both windows: a variant's rules read the base window (the
// values a new variant starts with) and write the variant's own row. The
// rules work on the windows through PluEditor, on the database through
// T422Store; messages go through the Notifier.
#include "dbaccess/database.h"
#include "ulvo95/products/optionrules.h"
#include "ulvo95/products/plueditor.h"
#include "ulvo95/products/plustore.h"
#include "ulvo95/t422/t422store.h"

#include <QHash>
#include <optional>
#include <QString>

class QSqlRecord;

namespace ulvo::t422 {

using products::PluEditor;

class T422Rules : public products::OptionSwitches
{
public:
    // base: the base window, for the rules of the customer variant window;
    // nullptr for the base window's own rules. db: where the products are.
    T422Rules(Database &db, PluEditor &editor, products::PluDepartment department, PluEditor *base = nullptr);

    bool isVariant() const { return m_base != nullptr; }

    // The code to propose for a new base product (0: none left).
    int NewCodice() const;
    // A new base product: the fixed starting values, of the code NewCodice
    // proposes or of code; a new variant: what the base window shows, with
    // the customer to choose and the totals at 0.
    void SetDefaults();
    void SetDefaults(int code);
    // The inputs a new base product's code fills, the first that SetDefaults fills.
    void SetNewCode(int code);

    // The reaction to a click or key on an option; nothing while loading.
    void ApplyOption(int index);
    // What the option handlers do: the option's rule, then the change mark.
    void optionChosen(int index);
    // Selects an option and clears the others of its group, no reaction.
    void select(int index);

    void EnablePesoCheck(bool low, bool upper, bool fixed);
    void EnableBarCode(bool on) override;
    void EnableDurata(int index) override;
    void EnableFinoA(bool on) override;
    void EnablePeso(bool weighed) override;
    // The four text boxes shown in Courier New 14, left-aligned.
    void InitTextFont();

    // The check of a box when it loses the focus; price, cost and margin
    // keep each other consistent. Nothing while loading.
    void ValidateField(int index);
    // The message id that refuses text in box index, 0 when accepted or unchecked.
    static int refusal(int index, const QString &text);

    // The inputs of a stored row (a Null reads as 0 or empty); a variant's
    // code, article and description stay the base product's. A stored option
    // value that its group does not offer shows no option of the group and is
    // saved unchanged unless the user picks one.
    void showStored(const QSqlRecord &row);
    // The inputs with no current row.
    void showEmpty();

    // The scale text: the four text boxes wrapped to 100 characters, each
    // followed by the row separator.
    QString BuildDesPlu();
    // Re-wraps every text box that holds more than blanks to rowLength.
    void WrapTexts(int rowLength);
    // The row length Applica re-wraps the texts to: the box's number rounded
    // to a whole one; 0 (no re-wrapping) when it holds no number above 0.
    static int rowLengthOf(const QString &text);

    // Checks the inputs again (every switched-on box, the flag number, the
    // texts), then stores the row with its change mark. A refusal shows its
    // message; a duplicate variant key shows 715, any other failure the
    // save-failure message; nothing is written then. True when stored.
    bool SaveRecord();
    // The row as the inputs give it. Throws std::exception for an input
    // that is no value of its column.
    T422Plu readRecord();
    // Of those, the fields that the inputs of SetNewCode give.
    void readCode(T422Plu &record) const;

    // The weight-range window: the check of its boxes, of its row length, a
    // range's scale text, and a text re-wrapped to a row length.
    static int rangeRefusal(int index, const QString &text);
    // 0 and every length from 5 up pass; a text that is no number is the
    // box's own business.
    static int rowLengthRefusal(const QString &text);
    static QString rangeDesPlu(const QString &text);
    static QString wrapText(const QString &text, int rowLength);
    // The caption of text box box (0 to 3), which a refusal names.
    static QString textCaption(int box);
    // The message that refuses the text of box box (the one check of scale
    // texts naming the box, then too many lines); empty for none.
    static QString textRefusal(int box, const QString &text);

private:
    // The groups whose stored value may lie outside the options.
    enum class Group { PackingDate, ExpiryDate, WeightCheck, ConveyorSpeed };
    // The stored value of group when no option of it is chosen.
    std::optional<int> unoffered(Group group) const;
    void switchBox(int box, bool on);
    bool refused();

    PluEditor &m_editor;
    Database &m_db;
    products::PluDepartment m_department;
    PluEditor *m_base;
    QHash<int, int> m_unoffered;  // by Group
};

} // namespace ulvo::t422
