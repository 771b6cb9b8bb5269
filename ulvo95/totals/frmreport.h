#pragma once
// "Scelta criteri di reportistica": the user selects a range of closing
// dates and one of ten report kinds and prints the permanent totals.
#include "ulvo95/reportwindows/reportwindow.h"
#include "ulvo95/totals/totalreports.h"

#include <array>

class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace ulvo::totals {

class frmReport : public reports::ReportWindow
{
    Q_OBJECT
public:
    explicit frmReport(const reports::ReportContext &context, QWidget *parent = nullptr);
    QListWidget *lstData() const { return m_lstData; }
    QRadioButton *optReport(int kind) const { return m_options.at(std::size_t(kind)); }

private:
    void Form_Load();
    void LoadCaptions();
    void cmdAdd_Click() override;

    std::array<QLabel *, 3> m_labels{};
    QListWidget *m_lstData = nullptr;
    QGroupBox *m_frame = nullptr;
    std::array<QRadioButton *, kKindCount> m_options{};
};

} // namespace ulvo::totals
