#pragma once
// The product table report: asks which products to list ("Selezione tipo di
// stampa") and prints "TabPlu.rpt" on the caller's report control.
#include <QString>

class QWidget;

namespace ulvo::reports {
class ReportControl;
}

namespace ulvo::products {

// destination: 0 preview, 1 printer, set on control. department: the
// caller's department code as text (the list of departments is then hidden
// and the report limited to it), or empty to let the user choose. Cancel
// prints nothing. True when the report ran; a failure of the report has
// gone to the control's error handler.
bool PrintTabPlu(reports::ReportControl &control, int destination, const QString &department,
                 QWidget *parent = nullptr);

} // namespace ulvo::products
