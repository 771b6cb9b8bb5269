#pragma once
// "Scelta criteri di reportistica": the user selects a range of closing
// dates and one of ten report kinds and prints the permanent totals.
#include "ulvo95/reports/reportwindow.h"
#include "ulvo95/totals/totalreports.h"

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace ulvo {

class frmReport : public reports::ReportWindow
{
    Q_OBJECT
public:
    explicit frmReport(const reports::ReportContext &context, QWidget *parent = nullptr);
    // Asks for the department of the kinds that need one: true with the
    // code text (or "*"), false when the user cancelled. The department
    // dialog until a test sets its own.
    void setDepartmentChoice(std::function<bool(QString *department)> choice);

    QListWidget *lstData() const { return m_lstData; }
    QRadioButton *optReport(int kind) const { return m_options.at(std::size_t(kind)); }

private:
    void Form_Load();
    void LoadCaptions();
    void cmdAdd_Click() override;

    std::array<QLabel *, 3> m_labels{};
    QListWidget *m_lstData = nullptr;
    QGroupBox *m_frame = nullptr;
    std::array<QRadioButton *, TotalReports::kKindCount> m_options{};
    std::function<bool(QString *)> m_chooseDepartment;
};

} // namespace ulvo
