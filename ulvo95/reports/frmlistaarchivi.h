#pragma once
// "Lista archivi": the user picks one of the eighteen archive lists and runs
// it; the report goes to its control's destination, the preview window.
#include "ulvo95/reports/archivelists.h"
#include "ulvo95/reports/reportcontrol.h"

#include <QWidget>

#include <array>
#include <functional>

class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ulvo::reports {

class frmListaArchivi : public QWidget
{
    Q_OBJECT
public:
    explicit frmListaArchivi(const ReportContext &context, QWidget *parent = nullptr);

    // Shows a message to the user; a warning box until the program sets its own.
    void setMessageHandler(std::function<void(const QString &)> handler);

    ReportControl &rptReport() { return m_report; }
    QRadioButton *optReport(int number) const { return m_options.at(std::size_t(number - 1)); }
    QPushButton *cmdAdd() const { return m_cmdAdd; }
    QPushButton *cmdClose() const { return m_cmdClose; }

private:
    void LoadCaptions();
    void cmdAdd_Click();
    void cmdClose_Click();

    ReportContext m_context;
    ReportControl m_report;
    QTabWidget *m_tab = nullptr;
    std::array<QRadioButton *, kArchiveListCount> m_options{};
    QPushButton *m_cmdAdd = nullptr;
    QPushButton *m_cmdClose = nullptr;
    std::function<void(const QString &)> m_message;
};

} // namespace ulvo::reports
