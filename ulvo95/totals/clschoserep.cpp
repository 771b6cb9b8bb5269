/*
 * Runs the modal department dialog, reads the combo's current item data once it closes, and hides
 * the dialog before returning to the caller.
 */
#include "ulvo95/totals/clschoserep.h"

#include "ulvo95/totals/frmchoserep.h"
#include "ulvo95/widgets/pointershape.h"

#include <QComboBox>
#include <QCoreApplication>

namespace ulvo::totals {

bool clsChoseRep::Execute()
{
    frmChoseRep dialog(m_parent);
    const bool confirmed = AskUser(dialog) == QDialog::Accepted;
    const int code = dialog.cmbReparti->currentData().toInt();
    // Item data -1 becomes "*"; another code becomes its decimal text, so 5 gives "5".
    if (confirmed)
        m_reparto = code == -1 ? QStringLiteral("*") : QString::number(code);
    dialog.hide();
    // The screen repaints before the caller prints.
    QCoreApplication::processEvents();
    return confirmed;
}

} // namespace ulvo::totals
