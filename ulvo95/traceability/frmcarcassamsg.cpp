/*
 * Edits the numbered texts of one kind of carcass message; a CarcassKind supplies the captions,
 * the length limit and the digit used to send and print. The kind becomes an ArchiveSpec that
 * drives ArchiveForm, and buildExtra adds the text box, which the spec does not list. Stored texts
 * reach the box through showRecord and leave it through check and collect. While m_loading is set,
 * a change of the box counts as loading, not as typing.
 */
#include "ulvo95/traceability/frmcarcassamsg.h"

#include "resources/strings/ids/traceability.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/traceability/traceabilityform.h"
#include "ulvo95/transmission/traceabilitysenders.h"
#include "ulvo95/core/sharedstate.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <array>

namespace ulvo::traceability {

namespace {

using namespace ulvo::strings::traceability;
constexpr int kCodeMax = 9999;
const char kReport[] = "TabCarcassaMsgOffLine.rpt";

const QString kCode = QStringLiteral("CodMsgCarcassa");
const QString kText = QStringLiteral("DesMsgCarcassa");

// Only the code is a field of the spec; the text needs a multi-line box, so buildExtra, check and
// collect deal with it. send keeps its own copy of the digit.
ArchiveSpec specOf(const CarcassKind &k)
{
    return {
        .windowName = k.windowName,
        .caption = k.caption,
        .icon = k.icon,
        .width = 7605,
        .height = 4575,
        .helpId = 0,
        // Elimina's refusal; the save's own range message is the kind's.
        .codeMessage = kStrDeleteCode,
        .confirmMessage = kStrConfirm,
        .refusalMessage = kStrIntegrity,
        .codeMin = 1,
        .codeMax = kCodeMax,
        .protectedCode = 0,
        .reportFile = kReport,
        .formulas = {},
        .fields = {{"CodMsgCarcassa", k.codeLabel, BoxKind::Integer}},
        .groupNode = true,
        .treeGroup = k.treeGroup,
        .positionWord = k.positionWord,
        .send = [digit = k.digitText()] { transmission::SendCarcassMessages(shared().gDatabase, digit, -1, rq740ol::ScaleFamily::All); },
    };
}

// The specs live as long as the program: the template keeps a reference.
const ArchiveSpec &specFor(const CarcassKind &kind)
{
    // Filled at the first call and not changed afterwards, so the references handed out stay
    // valid; a later push_back could move the elements.
    static const std::vector<ArchiveSpec> specs = [] {
        std::vector<ArchiveSpec> all;
        for (const CarcassKind &k : carcassKinds())
            all.push_back(specOf(k));
        return all;
    }();
    // Both lists come from carcassKinds() in the same order: the third kind has its spec in
    // specs[2]. A kind that is not found gets the first spec.
    const std::span<const CarcassKind> kinds = carcassKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i].kind == kind.kind)
            return specs[i];
    }
    return specs.front();
}

} // namespace

// The base receives m_store before that member is constructed, so at that point it can do no more
// than keep the reference. build() waits for the constructor body, when m_kind is set and virtual
// calls reach this class's buildExtra. kind is held by reference and has to outlive the window.
frmCarcassaMsg::frmCarcassaMsg(const CarcassKind &kind, Database &db, const reports::ReportContext &report,
                               QWidget *parent)
    : ArchiveForm(specFor(kind), m_store, report, parent)
    , m_kind(kind)
    , m_store(db, kind)
{
    build();
}

void frmCarcassaMsg::buildExtra(QGridLayout *tab0)
{
    const int row = tab0->rowCount();
    auto *label = new QLabel(LoadResString(kStrDescription));
    label->setObjectName(QStringLiteral("lblLabels(0)"));
    tab0->addWidget(label, row, 0, 1, 2);

    txtDescrizione = new QPlainTextEdit;
    txtDescrizione->setObjectName(QStringLiteral("txtFields(1)"));
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSizeF(14.25);
    txtDescrizione->setFont(fixed);
    txtDescrizione->setTabChangesFocus(true);
    txtDescrizione->setFixedHeight(QFontMetrics(fixed).lineSpacing() * 3 + 12);
    tab0->addWidget(txtDescrizione, row + 1, 0, 1, 2);
    // setPlainText fires textChanged too, hence the m_loading test. A key whose character is
    // dropped again still marks the record as changed.
    connect(txtDescrizione, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        keepToLimit();
        MarkChanged();
    });

    auto *frame = new QGroupBox;
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *inner = new QVBoxLayout(frame);
    lblLimit = new QLabel(LoadResString(m_kind.limitLabel));
    lblLimit->setObjectName(QStringLiteral("lblLabels(1)"));
    inner->addWidget(lblLimit);
    tab0->addWidget(frame, row + 2, 0, 1, 2);
}

// The box takes no more than the kind's characters: what a key or a paste
// adds beyond them is dropped, the rest of the text stays.
void frmCarcassaMsg::keepToLimit()
{
    // The characters just before the cursor go, where typed or pasted text ends: with a limit of
    // 30, 32 characters and the cursor at 10, positions 8 and 9 are removed.
    const int excess = int(txtDescrizione->toPlainText().size()) - m_kind.maxLength;
    if (excess <= 0)
        return;
    QTextCursor cursor = txtDescrizione->textCursor();
    const int end = cursor.position();
    // Without the blocker the removal would emit textChanged and enter this method again.
    const QSignalBlocker block(txtDescrizione);
    cursor.setPosition(std::max(0, end - excess));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // A paste at the very start leaves its excess after the cursor.
    const QString text = txtDescrizione->toPlainText();
    // Also reached with a stored text that was already too long: limit 30, 34 characters, one more
    // typed at the start. The excess is 5 but the cursor is at 1, so one character goes and
    // left(30) cuts the other 34.
    if (text.size() > m_kind.maxLength) {
        const int keep = cursor.position();
        txtDescrizione->setPlainText(text.left(m_kind.maxLength));
        cursor = txtDescrizione->textCursor();
        cursor.setPosition(std::min(keep, m_kind.maxLength));
    }
    txtDescrizione->setTextCursor(cursor);
}

void frmCarcassaMsg::showText(const QString &text)
{
    // The previous value comes back at the end, so a call made during a load does not end that
    // load early. A stored text over the limit is shown whole, as keepToLimit is skipped.
    const bool loading = m_loading;
    m_loading = true;
    txtDescrizione->setPlainText(text);
    m_loading = loading;
}

void frmCarcassaMsg::showRecord(const ArchiveRecord *row)
{
    ArchiveForm::showRecord(row);
    showText(row ? row->value(kText).toString() : QString());
}

void frmCarcassaMsg::showDefaults()
{
    showText(QString());
}

std::optional<ArchiveForm::Refusal> frmCarcassaMsg::check() const
{
    // checkNumberedText returns a finished message, so the refusal carries that text and 0 as its
    // string id.
    if (std::optional<QString> refusal = checkNumberedText(codeText(), kCodeMax, txtDescrizione->toPlainText(),
                                                           LoadResString(kStrDescription), m_kind.rangeMessage))
        return Refusal{0, true, *refusal};
    return std::nullopt;
}

ArchiveRecord frmCarcassaMsg::collect() const
{
    // The text is not among the spec's fields, so it has to be added to the base's record here.
    ArchiveRecord record = ArchiveForm::collect();
    record.insert(kText, txtDescrizione->toPlainText());
    return record;
}

QString frmCarcassaMsg::treeText(const ArchiveRecord &row) const
{
    return row.value(kCode).toString() + QStringLiteral(" -  ") + row.value(kText).toString();
}

std::optional<int> frmCarcassaMsg::rowOfNode(const QTreeWidgetItem *node) const
{
    return rowOfTreeNode(node, count());
}

void frmCarcassaMsg::Stampa(int destination)
{
    // The kinds share one report file; digit 2 gives "{rptTabCarcassaMsgOffLine.TipoCarcassa}=2",
    // which keeps the other kinds out.
    const QString selection = QStringLiteral("{rptTabCarcassaMsgOffLine.TipoCarcassa}=%1").arg(m_kind.digit());
    // A failure reaches the user through the editor frame.
    PrintTitled(report(), kReport, LoadResString(m_kind.title), selection, destination);
}

} // namespace ulvo::traceability
