#pragma once
// The option reactions every product editor shares: the state, the sale
// unit, the packing and expiry dates and the barcode. Their buttons and the
// boxes they switch carry the same indexes in every product window; what a
// switch does is the editor rules' own (OptionSwitches).
#include "ulvo95/products/plueditor.h"

namespace ulvo::products {

class OptionSwitches
{
public:
    virtual ~OptionSwitches() = default;
    virtual void EnableFinoA(bool on) = 0;
    virtual void EnablePeso(bool weighed) = 0;
    virtual void EnableDurata(int index) = 0;
    virtual void EnableBarCode(bool on) = 0;
};

// The state texts of a window ("Attivo", "Da cancellare", "Non attivo").
struct StateTexts
{
    int active;
    int toDelete;
    int notActive;
};

// Applies the shared reaction of option index; false when index is not one
// of the shared options (the caller applies its own).
bool applySharedOption(PluEditor &editor, OptionSwitches &switches, int index, const StateTexts &texts);

} // namespace ulvo::products
