#pragma once
// The frame of the report windows: the window's report control, the way a
// failure reaches the user, and the "&Esegui..." / "&Chiudi" column beside
// a tab page that the window fills.
#include "ulvo95/reports/reportcontrol.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QTabWidget;

namespace ulvo::reports {

class ReportWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows a message to the user; a warning box until the program sets its own.
    void setMessageHandler(std::function<void(const QString &)> handler);

    ReportControl &rptReport() { return m_report; }
    QPushButton *cmdAdd() const { return m_cmdAdd; }
    QPushButton *cmdClose() const { return m_cmdClose; }

protected:
    ReportWindow(const ReportContext &context, QWidget *parent);

    void message(const QString &text) const;
    // One tab holding page, the two buttons at the right (from buttonsTop
    // pixels down); their clicks run cmdAdd_Click and cmdClose_Click. A
    // window with a layout of its own does not call it and has neither.
    void buildFrame(QWidget *page, int buttonsTop = 0);
    virtual void cmdAdd_Click() {}
    // Resets the control, then closes the window.
    virtual void cmdClose_Click();

    ReportControl m_report;
    QTabWidget *m_tab = nullptr;
    QPushButton *m_cmdAdd = nullptr;
    QPushButton *m_cmdClose = nullptr;

private:
    std::function<void(const QString &)> m_message;
};

} // namespace ulvo::reports
