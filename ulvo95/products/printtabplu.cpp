/*
 * Runs the product table print from dialog to report. The dialog's type and dates, plus a
 * department number, go to SetTabPlu; only then are destination and action applied to control.
 */
#include "ulvo95/products/printtabplu.h"

#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/products/frmselectprint.h"
#include "ulvo95/totals/totalreports.h"
#include "ulvo95/widgets/pointershape.h"

#include <QComboBox>
#include <QLabel>

namespace ulvo::products {

bool PrintTabPlu(reports::ReportControl &control, int destination, const QString &department, QWidget *parent)
{
    frmSelectPrint dialog(parent);
    if (!department.isEmpty()) {
        dialog.cmbReparti->hide();
        dialog.lblLabel->hide();
    }
    AskUser(dialog);
    int chosen = -1;
    // A combo row past the first wins, then the caller's text (" 7 " gives 7); otherwise -1 stays.
    if (dialog.cmbReparti->currentIndex() > 0)
        chosen = dialog.cmbReparti->currentData().toInt();
    else if (!department.isEmpty())
        chosen = department.trimmed().toInt();
    // Type 0 leaves before control is touched.
    if (dialog.iTypeSelect == 0)
        return false;
    totals::SetTabPlu(control, dialog.iTypeSelect, dialog.dDataDa, dialog.dDataA, chosen, QDate::currentDate());
    control.Destination(destination);
    return control.Action(1);
}

} // namespace ulvo::products
