/*
 * Runs an archive form whose record is a set of scale texts, one tab page for each. buildExtra
 * creates a box and its tools per page and appends them in the order of m_pages, so index i means
 * the same page in every loop; finishPages must follow it, as it names the tabs made there.
 * showRecord fills the boxes, check refuses a text and collect gathers the stored forms.
 */
#include "ulvo95/widgets/scaletextsform.h"

#include "resources/strings/stringtable.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ulvo {

// The column names inside the pages are plain pointers, read again by showRecord and collect, so
// they must stay valid as long as the form.
ScaleTextsForm::ScaleTextsForm(const ArchiveSpec &spec, ArchiveStore &store, const reports::ReportContext &report,
                               std::vector<ScaleTextPage> pages, int nothingStored, int lengthMessage,
                               QWidget *parent)
    : ArchiveForm(spec, store, report, parent)
    , m_pages(std::move(pages))
    , m_nothingStored(nothingStored)
    , m_lengthMessage(lengthMessage)
{
}

void ScaleTextsForm::buildExtra(QGridLayout *tab0)
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const ScaleTextPage &page = m_pages[i];
        // The first page goes below what tab0 already holds; each later page gets a tab of its
        // own, untitled until finishPages.
        QGridLayout *grid = tab0;
        if (i > 0) {
            auto *widget = new QWidget;
            grid = new QGridLayout(widget);
            SSTab1->addTab(widget, QString());
        }
        const int row = grid->rowCount();
        if (page.label) {
            auto *label = new QLabel(LoadResString(page.label) + QLatin1Char(':'));
            label->setObjectName(QStringLiteral("lblLabels(%1)").arg(i));
            grid->addWidget(label, row, 0);
        }
        auto *box = new ScaleTextEdit;
        box->setObjectName(QStringLiteral("txtFields(%1)").arg(i));
        box->setMaxLength(page.maxLength);
        auto *controls = new ScaleTextTools(Qt::Horizontal);
        // Leaves only the size arrows to mark the record changed through edited().
        controls->setFormattingMarks(false);
        controls->addBox(box);
        // Hidden controls still follow the loaded text.
        controls->setVisible(page.tools);
        connect(controls, &ScaleTextTools::edited, this, [this] { MarkChanged(); });
        connect(box, &ScaleTextEdit::typed, this, [this] { MarkChanged(); });
        grid->addWidget(controls, row + 1, 0);
        grid->addWidget(box, row + 2, 0);
        if (page.legend) {
            auto *frame = new QGroupBox;
            auto *legend = new QLabel(LoadResString(page.legend));
            legend->setObjectName(QStringLiteral("lblLegend(%1)").arg(i));
            (new QVBoxLayout(frame))->addWidget(legend);
            grid->addWidget(frame, row + 3, 0);
        }
        boxes.push_back(box);
        tools.push_back(controls);
    }
}

void ScaleTextsForm::finishPages()
{
    // One row and no tree.
    SSTab1->removeTab(summaryTab());
    // Titles come after the removal because taking a tab out renumbers those behind it.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        SSTab1->setTabText(int(i), LoadResString(m_pages[i].tab));
}

void ScaleTextsForm::showRecord(const ArchiveRecord *row)
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (row)
            tools[i]->load(boxes[i], row->value(QString::fromLatin1(m_pages[i].columns.rtf)));
        else
            boxes[i]->setPlainText(QString());
    }
}

std::optional<ArchiveForm::Refusal> ScaleTextsForm::check() const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const ScaleTextPage &page = m_pages[i];
        // A page without a label is named by its tab in the message.
        const QString field = LoadResString(page.label ? page.label : page.tab);
        if (QString refused = ScaleTextRule::refusalText(boxes[i]->toPlainText(), field); !refused.isEmpty())
            return Refusal{0, true, refused};
    }
    // A second loop, so a forbidden character on the last page is reported before an excess length
    // on the first. The length includes CR LF as two characters: "ab", a break and "cd" count 5
    // towards the box's limit but 6 here.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].savedLength > 0 && boxes[i]->plainText().size() > m_pages[i].savedLength)
            return Refusal{m_lengthMessage};
    return std::nullopt;
}

ArchiveRecord ScaleTextsForm::collect() const
{
    ArchiveRecord record;
    // All pages write into one record, so their column names must differ or a later page replaces
    // the text of an earlier one.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        boxes[i]->store(m_pages[i].columns, record);
    return record;
}

void ScaleTextsForm::cmbSend_Click()
{
    // Saved first, so that what is sent includes the edits still on screen.
    SaveRecord();
    // The first save refused: there is no row to send.
    if (count() == 0) {
        message(m_nothingStored, true);
        return;
    }
    ArchiveForm::cmbSend_Click();
}

void ScaleTextsForm::cmdClose_Click()
{
    // Saves pending edits before the base class handles the closing.
    SaveRecord();
    ArchiveForm::cmdClose_Click();
}

} // namespace ulvo
