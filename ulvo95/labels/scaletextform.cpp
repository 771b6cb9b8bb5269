/*
 * Gives coded scale texts their common editor: buildExtra creates the text box and its tools,
 * showRecord and showDefaults fill them, check() tests them and collect() turns them into a
 * record. Derived editors call these first and add their own fields. The column names passed at
 * construction tie the box to a table.
 */
#include "ulvo95/labels/scaletextform.h"

#include "resources/strings/stringtable.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace ulvo::labels {

// Leaves both widget pointers null; the derived constructor has to call build() before anything
// uses them.
ScaleTextForm::ScaleTextForm(const ArchiveSpec &spec, ArchiveStore &store, const reports::ReportContext &report,
                             int maxLength, const ScaleTextEdit::Columns &columns, QWidget *parent)
    : ArchiveForm(spec, store, report, parent)
    , m_maxLength(maxLength)
    , m_columns(columns)
{
}

void ScaleTextForm::buildExtra(QGridLayout *tab0)
{
    textTools = new ScaleTextTools(Qt::Horizontal);
    textTools->lblCharacter->setObjectName(QStringLiteral("lblLabels(6)"));
    txtFieldsRTF0 = new ScaleTextEdit;
    txtFieldsRTF0->setObjectName(QStringLiteral("txtFieldsRTF(0)"));
    txtFieldsRTF0->setMaxLength(m_maxLength);
    textTools->addBox(txtFieldsRTF0);
    // Changes made with the tools and typing in the box arrive as separate signals, and both must
    // mark the record.
    connect(textTools, &ScaleTextTools::edited, this, [this] { MarkChanged(); });
    connect(txtFieldsRTF0, &ScaleTextEdit::typed, this, [this] { MarkChanged(); });
    const int row = tab0->rowCount();
    tab0->addWidget(textTools, row, 0, 1, 2);
    tab0->addWidget(txtFieldsRTF0, row + 1, 0, 1, 2);
}

void ScaleTextForm::startFormat()
{
    txtFieldsRTF0->startFormat(ScaleTextRule::kPlainSize, Qt::AlignLeft);
}

void ScaleTextForm::showRecord(const ArchiveRecord *row)
{
    // An empty table has no row to read, so this returns before the lookups below.
    if (!row) {
        // The text box keeps what it holds, as the check box does.
        txtFields[0]->clear();
        return;
    }
    txtFields[0]->setText(row->value(store().keyField()).toString());
    textTools->load(txtFieldsRTF0, row->value(QString::fromLatin1(m_columns.rtf)));
}

void ScaleTextForm::showDefaults()
{
    txtFieldsRTF0->clear();
    textTools->clearNoFont();
    // Plain Courier New 12, left.
    startFormat();
}

std::optional<ArchiveForm::Refusal> ScaleTextForm::check() const
{
    if (const auto refusal = ArchiveForm::check())
        return refusal;
    // The text is named by the window it belongs to.
    if (QString refused = ScaleTextRule::refusalText(txtFieldsRTF0->toPlainText(), LoadResString(spec().caption));
        !refused.isEmpty())
        return Refusal{0, true, refused};
    return std::nullopt;
}

// Holds just the key and the text columns; derived editors insert theirs into the returned record.
ArchiveRecord ScaleTextForm::collect() const
{
    ArchiveRecord record;
    record.insert(store().keyField(), parseBox(BoxKind::Integer, txtFields[0]->text()));
    txtFieldsRTF0->store(m_columns, record);
    return record;
}

// Code 7 with the summary "Offerta" reads "7 - Offerta".
QString ScaleTextForm::treeText(const ArchiveRecord &row) const
{
    return row.value(store().keyField()).toString() + QStringLiteral(" - ")
           + row.value(QString::fromLatin1(m_columns.plain)).toString();
}

} // namespace ulvo::labels
