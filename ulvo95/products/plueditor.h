#pragma once
// What the product rules need of an editor window: its inputs by index, the
// switch of an input with its label, the change mark and the window flags.
// The KL, VELDRA and ZT windows implement it; tests implement it without
// windows.
#include "ulvo95/products/pluinputs.h"

#include <QString>
#include <Qt>

class QTextDocument;

namespace ulvo::products {

class PluEditor
{
public:
    virtual ~PluEditor() = default;

    // txtFields: text, enabled state (for the second-currency copies, which
    // are never switched with a label), focus after a refused value.
    virtual QString boxText(int box) const = 0;
    virtual void setBoxText(int box, const QString &text) = 0;
    virtual void setBoxEnabled(int box, bool enabled) = 0;
    virtual void focusBox(int box) = 0;

    // cmbFields: the code of the chosen row ("0" for none), and the choice.
    virtual QString listValue(int list) const = 0;
    virtual void setListValue(int list, const QString &code) = 0;

    // opnAttivo: the button's state, set without any reaction (the rules run
    // the reactions themselves), and whether the user may choose it.
    virtual bool option(int index) const = 0;
    virtual void setOption(int index, bool on) = 0;
    virtual void setOptionAvailable(int index, bool available) = 0;

    // txtFieldsRTF 0 to 2: the text lines.
    virtual QTextDocument &textLine(int line) = 0;
    // The font size and alignment the text-line controls apply next.
    virtual void setTextFormat(double pointSize, Qt::Alignment alignment) = 0;

    // On: unlocked, enabled, label enabled, value kept. Off: value cleared to
    // 0 (a list's code, a box's text "0"), locked, disabled, label disabled.
    virtual void EnableField(Input input, bool on) = 0;
    // Enables Apply and Cancel once the record is changed.
    virtual void MarkChanged() = 0;

    // The code of the stored row the window shows (not the code box, which
    // the user may have retyped).
    virtual int currentCode() const = 0;
    // After a good save: move the window's list to the stored row, which
    // reloads the inputs.
    virtual void showStored(int codPlu) = 0;

    bool fLoading = false;          // the window is loading a record: rules do nothing
    bool fNewRecord = false;        // the shown product is not stored yet
    bool fNonPriceChanged = false;  // an input other than price, cost and margin was edited
    bool fSaving = false;           // a save is writing: the list ignores moves
    bool fTreeDirty = false;        // the summary tree must be rebuilt
};

} // namespace ulvo::products
