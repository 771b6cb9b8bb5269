#pragma once
// An archive editor of coded scale texts (the promotional periods, the label
// messages): the code box, then the scale-text box with its controls on tab
// 0; the text is stored as scale text, RTF and a first-line summary, and
// every action on the box marks the record changed.
#include "ulvo95/widgets/archiveform.h"
#include "ulvo95/widgets/scaletextbox.h"

namespace ulvo::labels {

class ScaleTextForm : public ArchiveForm
{
    Q_OBJECT
public:
    ScaleTextEdit *txtFieldsRTF0 = nullptr;  // "txtFieldsRTF(0)"
    ScaleTextTools *textTools = nullptr;

protected:
    // maxLength: what the box takes; columns: where its text is stored.
    ScaleTextForm(const ArchiveSpec &spec, ArchiveStore &store, const reports::ReportContext &report,
                  int maxLength, const ScaleTextEdit::Columns &columns, QWidget *parent);
    // Called by the concrete editor once built: the format typed at the start.
    void startFormat();

    void buildExtra(QGridLayout *tab0) override;
    // A stored row: code and text. The empty table empties the code only.
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    // The code range (the ArchiveSpec's code message), then "|".
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;
    QString treeText(const ArchiveRecord &row) const override;

private:
    int m_maxLength;
    ScaleTextEdit::Columns m_columns;
};

} // namespace ulvo::labels
