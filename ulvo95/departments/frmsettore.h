#pragma once
// "Settore": the store sectors, on the archive-form template. Sectors are
// never sent to the scales, so the window has no Trasmetti.
#include "ulvo95/departments/settorestore.h"
#include "ulvo95/widgets/archiveform.h"

namespace ulvo::departments {

class frmSettore : public ArchiveForm
{
    Q_OBJECT
public:
    explicit frmSettore(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

protected:
    void showRecord(const ArchiveRecord *row) override;
    QString treeText(const ArchiveRecord &row) const override;

private:
    SettoreStore m_store;
};

} // namespace ulvo::departments
