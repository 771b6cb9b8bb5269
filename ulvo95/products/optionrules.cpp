/*
 * Turns the index of a chosen option into its effect on the inputs: text boxes are written through
 * the editor, while enabling goes through the window's own OptionSwitches. An index it does not
 * handle changes nothing and gives false.
 */
#include "ulvo95/products/optionrules.h"

#include "resources/strings/stringtable.h"

namespace ulvo::products {

bool applySharedOption(PluEditor &editor, OptionSwitches &switches, int index, const StateTexts &texts)
{
    switch (index) {
    case Option::Active:
        editor.setBoxText(Box::State, LoadResString(texts.active));
        switches.EnableFinoA(true);
        // Emptied after EnableFinoA, so the box ends up empty whatever that switch put there; the
        // other two states leave it to EnableFinoA alone.
        editor.setBoxText(Box::ActiveUntil, QString());
        return true;
    case Option::ToDelete:
    case Option::NotActive:
        editor.setBoxText(Box::State, LoadResString(index == Option::ToDelete ? texts.toDelete : texts.notActive));
        switches.EnableFinoA(false);
        return true;
    case Option::ByWeight:
    case Option::Packaged:
        switches.EnablePeso(index == Option::ByWeight);
        return true;
    case Option::PackingNone:
    case Option::ExpiryNone:
        switches.EnableDurata(index);
        return true;
    case Option::PackingDays:
    case Option::PackingMonths:
    case Option::PackingHour:
        switches.EnableDurata(index);
        // The duration restarts at 0 once the unit is switched, so 12 typed as days does not
        // become 12 months.
        editor.setBoxText(Box::PackingDuration, QStringLiteral("0"));
        return true;
    case Option::ExpiryDays:
    case Option::ExpiryMonths:
    case Option::ExpiryHour:
        switches.EnableDurata(index);
        editor.setBoxText(Box::ExpiryDuration, QStringLiteral("0"));
        return true;
    case Option::BarCodeNo:
    case Option::BarCodeYes:
        switches.EnableBarCode(index == Option::BarCodeYes);
        return true;
    default:
        return false;
    }
}

} // namespace ulvo::products
