#pragma once
// The single-record form of scale texts (the receipt's header and trailer,
// the carcass label format): the first row of a table that holds one, each
// text on a tab of its own in a scale-text box (scaletextbox.h), stored as
// scale text, RTF and plain text. Typing and the size arrows mark the record
// changed; "Senza    Font" and the alignment do not. Chiudi and Trasmetti
// save first and go on after a refused save; Trasmetti then sends the stored
// row, and says that nothing was sent when no row is stored.
#include "ulvo95/widgets/archiveform.h"
#include "ulvo95/widgets/scaletextbox.h"

#include <vector>

namespace ulvo {

struct ScaleTextPage
{
    ScaleTextEdit::Columns columns;
    int tab;                 // caption of its tab
    int label = 0;           // caption above the box, followed by ":"; 0 none
    int legend = 0;          // the limit's legend below the box
    int maxLength = 0;       // what the box takes; 0 any length
    int savedLength = 0;     // the longest plain text saved (CR LF counting two); 0 any
    bool tools = true;       // its scale-text controls shown
};

class ScaleTextsForm : public ArchiveForm
{
    Q_OBJECT
public:
    std::vector<ScaleTextEdit *> boxes;     // "txtFields(i)"
    std::vector<ScaleTextTools *> tools;

protected:
    // nothingStored: the message of Trasmetti without a stored row; length:
    // the message of a text over its savedLength.
    ScaleTextsForm(const ArchiveSpec &spec, ArchiveStore &store, const reports::ReportContext &report,
                   std::vector<ScaleTextPage> pages, int nothingStored, int lengthMessage, QWidget *parent);
    // Called by the concrete editor's constructor after build().
    void finishPages();

    void buildExtra(QGridLayout *tab0) override;
    void showRecord(const ArchiveRecord *row) override;
    // "|" in any text, then the saved lengths.
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;
    void cmbSend_Click() override;
    void cmdClose_Click() override;

private:
    std::vector<ScaleTextPage> m_pages;
    int m_nothingStored;
    int m_lengthMessage;
};

} // namespace ulvo
