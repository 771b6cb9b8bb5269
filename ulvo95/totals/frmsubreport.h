#pragma once
// "Report SubTotali": asks to confirm, then reads the chosen kind of totals
// from the scales now and prints it (nothing is cleared on the scales).
#include "ulvo95/reportwindows/reportwindow.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace ulvo::totals {

class frmSubReport : public reports::ReportWindow
{
    Q_OBJECT
public:
    // kind: 1 to 8 as the subtotal routines number them; the caption is set from it now.
    explicit frmSubReport(int kind, const reports::ReportContext &context, QWidget *parent = nullptr);

    // The report Esegui runs; the caption stays as it was set at load.
    int iTipoReport = 0;

    reports::ReportControl &rptReportSub() { return m_report; }
    QLabel *lblText() const { return m_lblText; }
    QPushButton *cmdExec() const { return m_cmdExec; }
    QPushButton *cmdAnnulla() const { return m_cmdAnnulla; }

protected:
    // Esc is Annulla, or Chiudi once done; Enter is Chiudi once done.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmdExec_Click();

    QLabel *m_image = nullptr;
    QLabel *m_lblText = nullptr;
    QPushButton *m_cmdExec = nullptr;
    QPushButton *m_cmdAnnulla = nullptr;
};

} // namespace ulvo::totals
