#pragma once
// "Scelta criteri di reportistica": the user selects a range of closing
// dates and one of ten report kinds and prints the permanent totals.
#include "ulvo95/reportwindows/reportwindow.h"
#include "ulvo95/totals/totalreports.h"

#include <array>
#include <optional>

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
    // count more days of the list, and the next ones after the events
    // waiting, until the oldest.
    void AddDates(int count);
    void LoadCaptions();
    void cmdAdd_Click() override;

    // The range's caption, then the headings of the groups of kinds.
    std::array<QLabel *, 6> m_labels{};
    QListWidget *m_lstData = nullptr;
    QGroupBox *m_frame = nullptr;
    std::array<QRadioButton *, kKindCount> m_options{};
    // The day the list goes on below while it is filled; none once it is whole.
    std::optional<QString> m_nextDates;
};

} // namespace ulvo::totals
