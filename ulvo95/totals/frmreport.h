#pragma once
// "Scelta criteri di reportistica": the user selects a range of closing
// dates and one of ten report kinds and prints the permanent totals.
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/totals/totalreports.h"

#include <QWidget>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ulvo {

class frmReport : public QWidget
{
    Q_OBJECT
public:
    explicit frmReport(const reports::ReportContext &context, QWidget *parent = nullptr);

    // Shows a message to the user; a warning box until the program sets its own.
    void setMessageHandler(std::function<void(const QString &)> handler);
    // Asks for the department of the kinds that need one: true with the
    // code text (or "*"), false when the user cancelled. The department
    // dialog until a test sets its own.
    void setDepartmentChoice(std::function<bool(QString *department)> choice);

    reports::ReportControl &rptReport() { return m_report; }
    QListWidget *lstData() const { return m_lstData; }
    QRadioButton *optReport(int kind) const { return m_options.at(std::size_t(kind)); }
    QPushButton *cmdAdd() const { return m_cmdAdd; }
    QPushButton *cmdClose() const { return m_cmdClose; }

private:
    void Form_Load();
    void LoadCaptions();
    void cmdAdd_Click();
    void cmdClose_Click();
    void message(const QString &text) const;

    reports::ReportControl m_report;
    QTabWidget *m_tab = nullptr;
    std::array<QLabel *, 3> m_labels{};
    QListWidget *m_lstData = nullptr;
    QGroupBox *m_frame = nullptr;
    std::array<QRadioButton *, TotalReports::kKindCount> m_options{};
    QPushButton *m_cmdAdd = nullptr;
    QPushButton *m_cmdClose = nullptr;
    std::function<void(const QString &)> m_message;
    std::function<bool(QString *)> m_chooseDepartment;
};

} // namespace ulvo
