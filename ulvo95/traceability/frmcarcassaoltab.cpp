/*
 * Edits the texts offered for the ten carcass lines, one line's list at a time. chooseLine is the
 * hub: it points m_store at the line, then refreshes the model text, the position prefix and the
 * rows that ArchiveForm shows. New codes, the group node and the prefix take the line from
 * m_store, so the store has to be switched before they are worked out.
 */
#include "ulvo95/traceability/frmcarcassaoltab.h"

#include "resources/strings/ids/reports.h"
#include "resources/strings/ids/traceability.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/traceability/traceabilityform.h"
#include "ulvo95/widgets/archivemodel.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ulvo::traceability {

namespace {

using namespace ulvo::strings::reports;
using namespace ulvo::strings::traceability;
constexpr int kIcon = 30035;
const char kReport[] = "TabCarcassaOnLineTab.rpt";

// treeGroup and positionWord stay 0 because both names depend on the chosen line: fillTreeNodes
// names the group and chooseLine sets the position prefix.
const ArchiveSpec kSpec = {
    .windowName = "frmCarcassaOLTab",
    .caption = kStrListsCaption,
    .icon = kIcon,
    .width = 7605,
    .height = 4575,
    .helpId = 0,
    .codeMessage = kStrDeleteCode,
    .confirmMessage = kStrConfirm,
    .refusalMessage = kStrIntegrity,
    .codeMin = 1,
    .codeMax = kListCodeMax,
    .protectedCode = 0,
    .reportFile = kReport,
    .formulas = {},
    .fields = {{"CodTesto", kStrCodeLabel, BoxKind::Integer, 50}, {"DesTesto", kStrTesto, BoxKind::Text, 40}},
    .groupNode = true,
    .treeGroup = 0,
    .positionWord = 0,
    .send = {},
};

} // namespace

frmCarcassaOLTab::frmCarcassaOLTab(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(kSpec, m_store, report, parent)
    , m_store(db, 1)
{
    // The model's texts, read once: changes saved meanwhile show at the next opening.
    run([this, &db] { m_model = PresetCarcassStore(db).modelLines(); });

    auto *header = new QWidget;
    auto *row = new QGridLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    cmbRigaTesto = new QComboBox;
    cmbRigaTesto->setObjectName(QStringLiteral("cmbRigaTesto"));
    cmbRigaTesto->setFont(font);
    // The items carry their line number as data, so the handler gets 1 to 10 although the item
    // indexes run from 0 to 9.
    for (int n = 1; n <= kPresetLines; ++n)
        cmbRigaTesto->addItem(LoadResString(kStrLineItem).arg(n), n);
    txtModel = new QLineEdit;
    txtModel->setObjectName(QStringLiteral("txtModel"));
    txtModel->setFont(font);
    txtModel->setReadOnly(true);
    QPalette palette = txtModel->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    txtModel->setPalette(palette);
    row->addWidget(cmbRigaTesto, 0, 0);
    row->addWidget(txtModel, 0, 1);
    row->setColumnStretch(1, 1);
    // activated reports the user's choices alone, so setCurrentIndex in chooseLine does not lead
    // back here.
    connect(cmbRigaTesto, &QComboBox::activated, this,
            [this](int item) { run([this, item] { chooseLine(cmbRigaTesto->itemData(item).toInt()); }); });

    build();
    lblLabels[1]->setText(LoadResString(kStrTesto));

    // The line is chosen above the tabs, so that it can change on the summary too.
    auto *grid = static_cast<QGridLayout *>(layout());
    // The tab widget leaves the grid and comes back in cell 0,0 inside a column, below the header.
    // The cast relies on the window's layout being a grid.
    grid->removeWidget(SSTab1);
    auto *column = new QVBoxLayout;
    column->addWidget(header);
    column->addWidget(SSTab1, 1);
    grid->addLayout(column, 0, 0);
    // Comes last, as it uses the header boxes made above and the template that build() sets up.
    run([this] { chooseLine(1); });
}

void frmCarcassaOLTab::buildExtra(QGridLayout *tab0)
{
    auto *frame = new QGroupBox;
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *inner = new QVBoxLayout(frame);
    auto *limit = new QLabel(LoadResString(kStrLimit));
    limit->setObjectName(QStringLiteral("lblLabels(2)"));
    inner->addWidget(limit);
    tab0->addWidget(frame, tab0->rowCount(), 0, 1, 2);
}

QString frmCarcassaOLTab::lineItem() const
{
    return LoadResString(kStrLineItem).arg(m_store.line());
}

// Binding another list drops a pending new entry or edit without a question.
void frmCarcassaOLTab::chooseLine(int line)
{
    m_store.setLine(line);
    cmbRigaTesto->setCurrentIndex(line - 1);
    txtModel->setText(m_model.at(std::size_t(line - 1)));
    setPositionPrefix(lineItem() + QLatin1Char(':'));
    model().reload();
    model().fetchAll();
    moveTo(0);
}

void frmCarcassaOLTab::SetDefaults()
{
    // Past the last code the user types a free one.
    const std::optional<qint32> code = m_store.NewCodice();
    // The code belongs to the chosen line's own list, so two lists can both hold code 5. Without a
    // next code the box is left empty.
    txtFields[0]->setText(code ? QString::number(*code) : QString());
    showDefaults();
}

std::optional<ArchiveForm::Refusal> frmCarcassaOLTab::check() const
{
    if (std::optional<QString> refusal = checkNumberedText(codeText(), kListCodeMax, txtFields[1]->text(),
                                                           LoadResString(spec().fields[1].labelString), kStrRange))
        return Refusal{0, true, *refusal};
    return std::nullopt;
}

QString frmCarcassaOLTab::treeText(const ArchiveRecord &row) const
{
    return row.value(QStringLiteral("CodTesto")).toString() + QStringLiteral(" -  ") +
           row.value(QStringLiteral("DesTesto")).toString();
}

void frmCarcassaOLTab::fillTreeNodes()
{
    QTreeWidgetItem *root = addNode(nullptr, QStringLiteral("r"), shared().gDesNegozio, 1);
    // The group is named after the chosen line, so the tree shows one list at a time.
    QTreeWidgetItem *group = addNode(root, QStringLiteral("g"), lineItem(), 2);
    for (int i = 0; i < count(); ++i) {
        const ArchiveRecord &row = model().record(i);
        // The key holds the row's index, not its code: the fifth row is "/4".
        QTreeWidgetItem *node = addNode(group, QLatin1Char('/') + QString::number(i), treeText(row), 3);
        // Codes are compared as text with the code box; a new code that is not in the list yet
        // selects no node here.
        if (row.value(QStringLiteral("CodTesto")).toString() == codeText())
            TreeView1->setCurrentItem(node);
    }
}

std::optional<int> frmCarcassaOLTab::rowOfNode(const QTreeWidgetItem *node) const
{
    return rowOfTreeNode(node, count());
}

// The selection is empty, so the print is not narrowed to the chosen line.
void frmCarcassaOLTab::Stampa(int destination)
{
    // A failure reaches the user through the editor frame.
    PrintTitled(report(), kReport, LoadResString(kStrPresetListsTitle), QString(), destination);
}

} // namespace ulvo::traceability
