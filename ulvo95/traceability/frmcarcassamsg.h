#pragma once
// The editor of one kind of Non-Preset traceability texts (frmCarcassaOrigine,
// frmCarcassaTaglio, ...): the archive-form template over the kind's rows,
// with a multi-line text box, a print of the kind only and Trasmetti of the
// whole kind.
#include "ulvo95/traceability/carcasskinds.h"
#include "ulvo95/widgets/archiveform.h"

class QPlainTextEdit;

namespace ulvo::traceability {

class frmCarcassaMsg : public ArchiveForm
{
    Q_OBJECT
public:
    frmCarcassaMsg(const CarcassKind &kind, Database &db, const reports::ReportContext &report,
                   QWidget *parent = nullptr);

    void Stampa(int destination) override;

    const CarcassKind &kind() const { return m_kind; }

    // The text (txtFields(1)); Enter types a line break, which the save refuses.
    QPlainTextEdit *txtDescrizione = nullptr;
    QLabel *lblLimit = nullptr;

protected:
    void buildExtra(QGridLayout *tab0) override;
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;
    QString treeText(const ArchiveRecord &row) const override;
    std::optional<int> rowOfNode(const QTreeWidgetItem *node) const override;

private:
    void showText(const QString &text);
    void keepToLimit();

    const CarcassKind &m_kind;
    CarcassaMsgStore m_store;
};

} // namespace ulvo::traceability
