#pragma once
// "Lista archivi": the user picks one of the eighteen archive lists and runs
// it; the report goes to its control's destination, the preview window.
#include "ulvo95/reports/archivelists.h"
#include "ulvo95/reportwindows/reportwindow.h"

#include <array>

class QRadioButton;

namespace ulvo::reports {

class frmListaArchivi : public ReportWindow
{
    Q_OBJECT
public:
    explicit frmListaArchivi(const ReportContext &context, QWidget *parent = nullptr);

    QRadioButton *optReport(int number) const { return m_options.at(std::size_t(number - 1)); }

private:
    void LoadCaptions();
    void cmdAdd_Click() override;

    ReportContext m_context;
    std::array<QRadioButton *, kArchiveListCount> m_options{};
};

} // namespace ulvo::reports
