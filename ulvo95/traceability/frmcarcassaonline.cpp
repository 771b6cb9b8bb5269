/*
 * Edits the Preset carcasses: code and number in ArchiveForm's own boxes, and the lines, list
 * choices, font letters, extra texts and two limits in controls built here. A record travels as a
 * PresetCarcass: show() spreads it over the controls and carcass() gathers it again for check and
 * collect, so a new value has to be added to both. The list codes live in m_listCode and the font
 * positions in m_fontIndex, and these have to change together with what is shown. User input marks
 * the record as changed; filling by show() does not.
 */
#include "ulvo95/traceability/frmcarcassaonline.h"

#include "resources/strings/ids/reports.h"
#include "resources/strings/ids/traceability.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/traceability/traceabilityform.h"
#include "ulvo95/transmission/traceabilitysenders.h"
#include "ulvo95/core/sharedstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace ulvo::traceability {

namespace {

using namespace ulvo::strings::reports;
using namespace ulvo::strings::traceability;
constexpr int kIcon = 30032;
const char kReport[] = "TabCarcassaOnLine.rpt";

// Only the code and the number are boxes of the template; the other controls come from buildExtra,
// and their values are saved through carcass().
const ArchiveSpec kSpec = {
    .windowName = "frmCarcassaOnLine",
    .caption = kStrOnlineCaption,
    .icon = kIcon,
    .width = 9285,
    .height = 5685,
    .helpId = 0,
    // Elimina's refusal; the save's own code message is the carcass's.
    .codeMessage = kStrMessageCodeLimits,
    .confirmMessage = kStrConfirmMessage,
    .refusalMessage = kStrMessageIntegrity,
    .codeMin = 1,
    .codeMax = kPresetCodeMax,
    .protectedCode = 0,
    .reportFile = kReport,
    .formulas = {},
    .fields = {{"Id", kStrCodeLabel, BoxKind::Integer, 50}, {"NumCarcassa", kStrNumber, BoxKind::Text, 20}},
    .groupNode = true,
    .treeGroup = 0,
    .positionWord = kStrOnlinePosition,
    .send = [] { transmission::SendCarcassOnLine(shared().gDatabase, -1, rq740ol::ScaleFamily::All); },
};

QLineEdit *box(const QString &name, int maxLength)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

// The font letter cannot be typed: it shows the menu colour of a locked box.
void lockedLook(QLineEdit *edit)
{
    // Only the colour changes; the box stays enabled, so it still takes the clicks and keys that
    // eventFilter watches.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

} // namespace

frmCarcassaOnLine::frmCarcassaOnLine(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(kSpec, m_store, report, parent)
    , m_store(db)
{
    // Set before build() creates the arrows, which step from these positions.
    m_fontIndex.fill(PresetFont::kNone);
    build();
}

// LoadCombos comes last because it fills the combo boxes that buildLines creates.
void frmCarcassaOnLine::buildExtra(QGridLayout *tab0)
{
    tab0->addWidget(buildLines(), tab0->rowCount(), 0, 1, 2);
    SSTab1->addTab(buildExtension(), LoadResString(kStrEstensione));
    LoadCombos();
}

QWidget *frmCarcassaOnLine::buildLines()
{
    auto *frame = new QGroupBox(LoadResString(kStrTesto));
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    for (int n = 1; n <= kPresetLines; ++n) {
        const auto i = std::size_t(n - 1);
        const int index = n + 2;
        auto *label = new QLabel(QString::number(n));
        label->setObjectName(QStringLiteral("lblLabels(%1)").arg(index));
        txtLines[i] = box(QStringLiteral("txtFields(%1)").arg(index), 40);
        // textEdited ignores setText, so filling the boxes in show() marks nothing.
        connect(txtLines[i], &QLineEdit::textEdited, this, [this] { MarkChanged(); });

        cmbListaDinamica[i] = new QComboBox;
        cmbListaDinamica[i]->setObjectName(QStringLiteral("cmbListaDinamica(%1)").arg(index));
        // The size follows the 12 characters set below, not the longest entry, so a long list text
        // cannot squeeze the line's box.
        cmbListaDinamica[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cmbListaDinamica[i]->setMinimumContentsLength(12);
        // The chosen code goes into m_listCode, the place carcass() reads it from.
        connect(cmbListaDinamica[i], &QComboBox::activated, this, [this, i](int item) {
            m_listCode[i] = cmbListaDinamica[i]->itemData(item).toLongLong();
            MarkChanged();
        });

        txtFont[i] = box(QStringLiteral("txtFont(%1)").arg(index), 1);
        txtFont[i]->setReadOnly(true);
        txtFont[i]->setFixedWidth(txtFont[i]->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
        lockedLook(txtFont[i]);
        // A click or a key on the letter marks the carcass, although nothing can be typed there.
        txtFont[i]->installEventFilter(this);

        auto *arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        // Up comes first, so it sits on top and takes slot 0 of UpDwFont, with Down in slot 1.
        for (const bool up : {true, false}) {
            auto *arrow = new QToolButton;
            arrow->setObjectName(QStringLiteral("UpDwFont(%1)%2").arg(index).arg(up ? "Up" : "Down"));
            arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            arrow->setFixedSize(16, 11);
            connect(arrow, &QToolButton::clicked, this, [this, n, up] { run([this, n, up] { moveFont(n, up); }); });
            arrows->addWidget(arrow);
            UpDwFont[i][up ? 0 : 1] = arrow;
        }

        const int row = int(i);
        grid->addWidget(label, row, 0);
        grid->addWidget(txtLines[i], row, 1);
        grid->addWidget(cmbListaDinamica[i], row, 2);
        grid->addWidget(txtFont[i], row, 3);
        grid->addLayout(arrows, row, 4);
    }
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    return frame;
}

QWidget *frmCarcassaOnLine::buildExtension()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);

    auto *extra = new QGroupBox(LoadResString(kStrExtraFrame));
    extra->setObjectName(QStringLiteral("Frame2"));
    auto *extraGrid = new QGridLayout(extra);
    for (int n = 1; n <= kPresetExtras; ++n) {
        const auto i = std::size_t(n - 1);
        // The names go on after those of the lines: extra 1 is txtFields(13).
        txtExtras[i] = box(QStringLiteral("txtFields(%1)").arg(n + 12), 30);
        connect(txtExtras[i], &QLineEdit::textEdited, this, [this] { MarkChanged(); });
        extraGrid->addWidget(new QLabel(LoadResString(kStrExtra).arg(n)), n, 0);
        extraGrid->addWidget(txtExtras[i], n, 1);
    }
    column->addWidget(extra);

    auto *validity = new QGroupBox(LoadResString(kStrValidita));
    validity->setObjectName(QStringLiteral("Frame3"));
    auto *grid = new QGridLayout(validity);
    chkPeso = new QCheckBox(LoadResString(kStrAPeso));
    chkPeso->setObjectName(QStringLiteral("chkValidita(0)"));
    lblPeso = new QLabel(LoadResString(kStrPesoLimite));
    txtPeso = box(QStringLiteral("txtFields(18)"), 15);
    lblKg = new QLabel(LoadResString(kStrKg));
    chkPeriodo = new QCheckBox(LoadResString(kStrAPeriodo));
    chkPeriodo->setObjectName(QStringLiteral("chkValidita(1)"));
    lblData = new QLabel(LoadResString(kStrData));
    txtData = box(QStringLiteral("txtFields(19)"), 10);
    grid->addWidget(chkPeso, 0, 0);
    grid->addWidget(lblPeso, 0, 1);
    grid->addWidget(txtPeso, 0, 2);
    grid->addWidget(lblKg, 0, 3);
    grid->addWidget(chkPeriodo, 1, 0);
    grid->addWidget(lblData, 1, 1);
    grid->addWidget(txtData, 1, 2);
    column->addWidget(validity);
    column->addStretch(1);

    // Besides marking typed changes, these two boxes are checked by eventFilter when they lose the
    // focus.
    for (QLineEdit *edit : {txtPeso, txtData}) {
        connect(edit, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
        edit->installEventFilter(this);
    }
    // clicked follows the user and not setChecked, so show() has to call EnablePesoLimite and
    // EnableDataMacellazione itself.
    connect(chkPeso, &QCheckBox::clicked, this, [this](bool ticked) {
        EnablePesoLimite(ticked);
        MarkChanged();
    });
    connect(chkPeriodo, &QCheckBox::clicked, this, [this](bool ticked) {
        EnableDataMacellazione(ticked);
        MarkChanged();
    });
    return page;
}

// The lists are read once, when the window opens.
void frmCarcassaOnLine::LoadCombos()
{
    run([this] {
        // One store serves all the combos, moved from line to line by setLine. If a read throws,
        // the combos after it stay without items.
        PresetListStore lists(m_store.database(), 1);
        for (int n = 1; n <= kPresetLines; ++n) {
            lists.setLine(n);
            QComboBox *combo = cmbListaDinamica[std::size_t(n - 1)];
            combo->clear();
            // The first item is no entry, bound value 0.
            combo->addItem(QString(), qint64(0));
            for (const PresetListEntry &entry : lists.entries())
                combo->addItem(entry.text, entry.code);
            showList(n, 0);
        }
    });
}

void frmCarcassaOnLine::showList(int line, qint64 code)
{
    // A code without an entry, such as one deleted from the list, makes findData return -1: the
    // combo goes blank, but m_listCode keeps the code and carcass() hands it on unchanged.
    const auto i = std::size_t(line - 1);
    m_listCode[i] = code;
    cmbListaDinamica[i]->setCurrentIndex(cmbListaDinamica[i]->findData(code));
}

bool frmCarcassaOnLine::eventFilter(QObject *watched, QEvent *event)
{
    // Both tests only look at the event; it goes on to the base in either case, so the boxes still
    // react to it as usual.
    const QEvent::Type type = event->type();
    for (QLineEdit *font : txtFont)
        if (watched == font && (type == QEvent::MouseButtonPress || type == QEvent::KeyPress))
            MarkChanged();
    if (type == QEvent::FocusOut && (watched == txtPeso || watched == txtData)) {
        auto *edit = static_cast<QLineEdit *>(watched);
        const bool readable = edit == txtPeso ? leaveWeight() : leaveDate();
        // The focus is still on its way to another widget here, so setFocus waits for the event
        // loop. With edit as the timer's context, the call is dropped if the box is destroyed
        // first.
        if (!readable)
            QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    }
    return ArchiveForm::eventFilter(watched, event);
}

bool frmCarcassaOnLine::leaveWeight()
{
    const QString typed = txtPeso->text();
    // An empty or blank box counts as 0 grams, so leaving it writes the text for 0; an unreadable
    // weight stays as typed. Rewriting through setText marks no change.
    const std::optional<double> grams = typed.trimmed().isEmpty() ? std::optional<double>(0) : weightGrams(typed);
    if (!grams)
        return false;
    txtPeso->setText(weightText(*grams));
    return true;
}

bool frmCarcassaOnLine::leaveDate()
{
    // An accepted date is rewritten in its normalized form; a refused one stays as typed, and
    // false makes eventFilter bring the focus back.
    const std::optional<QString> date = normalizedDate(txtData->text());
    if (!date)
        return false;
    txtData->setText(*date);
    return true;
}

void frmCarcassaOnLine::moveFont(int line, bool up)
{
    const auto i = std::size_t(line - 1);
    // Index and letter move together: the next step starts from the index, while carcass() takes
    // the letter. When step() returns the same position the letter stays, yet the carcass is still
    // marked as changed.
    const int moved = PresetFont::step(m_fontIndex[i], up);
    if (moved != m_fontIndex[i]) {
        m_fontIndex[i] = moved;
        txtFont[i]->setText(PresetFont::letterAt(moved));
    }
    MarkChanged();
}

// A limit switched off empties and locks its box; switched on, the box is
// free again and still empty.
void frmCarcassaOnLine::EnablePesoLimite(bool enabled)
{
    if (!enabled)
        txtPeso->clear();
    txtPeso->setReadOnly(!enabled);
    txtPeso->setEnabled(enabled);
    lblPeso->setEnabled(enabled);
    lblKg->setEnabled(enabled);
}

void frmCarcassaOnLine::EnableDataMacellazione(bool enabled)
{
    if (!enabled)
        txtData->clear();
    txtData->setReadOnly(!enabled);
    txtData->setEnabled(enabled);
    lblData->setEnabled(enabled);
}

void frmCarcassaOnLine::show(const PresetCarcass &carcass)
{
    const bool loading = m_loading;
    m_loading = true;
    txtFields[1]->setText(carcass.numCarcassa);
    for (std::size_t i = 0; i < kPresetLines; ++i) {
        txtLines[i]->setText(carcass.lines[i]);
        txtFont[i]->setText(carcass.fonts[i]);
        // The position is found from the stored letter, so the arrows start from what is shown.
        m_fontIndex[i] = PresetFont::FontIndexOf(carcass.fonts[i]);
        showList(int(i) + 1, carcass.listCodes[i]);
    }
    for (std::size_t i = 0; i < kPresetExtras; ++i)
        txtExtras[i]->setText(carcass.extras[i]);
    chkPeso->setChecked(carcass.aPeso);
    // The limit is switched before its text is set, because EnablePesoLimite(false) empties the
    // box and would wipe a weight set earlier. The date below follows the same order.
    EnablePesoLimite(carcass.aPeso);
    txtPeso->setText(carcass.weight);
    chkPeriodo->setChecked(carcass.aPeriodo);
    EnableDataMacellazione(carcass.aPeriodo);
    txtData->setText(carcass.date);
    m_loading = loading;
}

void frmCarcassaOnLine::showRecord(const ArchiveRecord *row)
{
    ArchiveForm::showRecord(row);
    // show() does not set the code box; that is left to the base call above.
    show(PresetCarcassStore::fromRecord(row));
}

void frmCarcassaOnLine::showDefaults()
{
    // The defaults replace what the controls show except the code, which stays as it stands in its
    // box.
    PresetCarcass carcass = m_store.defaults();
    carcass.code = txtFields[0]->text();
    show(carcass);
}

PresetCarcass frmCarcassaOnLine::carcass() const
{
    // Weight and date are taken as typed text, so check and toRecord see what the user sees. List
    // codes come from m_listCode because a combo is blank for a code without an entry.
    PresetCarcass c;
    c.code = txtFields[0]->text();
    c.numCarcassa = txtFields[1]->text();
    for (std::size_t i = 0; i < kPresetLines; ++i) {
        c.lines[i] = txtLines[i]->text();
        c.fonts[i] = txtFont[i]->text();
        c.listCodes[i] = m_listCode[i];
    }
    for (std::size_t i = 0; i < kPresetExtras; ++i)
        c.extras[i] = txtExtras[i]->text();
    c.aPeso = chkPeso->isChecked();
    c.weight = txtPeso->text();
    c.aPeriodo = chkPeriodo->isChecked();
    c.date = txtData->text();
    return c;
}

std::optional<ArchiveForm::Refusal> frmCarcassaOnLine::check() const
{
    const PresetCarcass typed = carcass();
    const std::optional<PresetCarcassStore::Refusal> refusal = PresetCarcassStore::check(typed);
    if (!refusal)
        return std::nullopt;
    // Character builds its message from the typed values; the other cases have fixed texts.
    // Without a default label compilers can warn about a refusal added later, which would
    // otherwise end in kStrTexts.
    switch (*refusal) {
    case PresetCarcassStore::Refusal::Code:
        return Refusal{kStrCode};
    case PresetCarcassStore::Refusal::Character:
        return Refusal{0, true, PresetCarcassStore::characterRefusal(typed)};
    case PresetCarcassStore::Refusal::Date:
        return Refusal{kStrSlaughterDate};
    case PresetCarcassStore::Refusal::Texts:
        break;
    }
    return Refusal{kStrTexts};
}

// A weight or a date that cannot be read is the format message of a refused write.
ArchiveRecord frmCarcassaOnLine::collect() const
{
    // ArchiveForm::collect is not called, as carcass() reads the code and the number as well.
    return PresetCarcassStore::toRecord(carcass());
}

QString frmCarcassaOnLine::treeText(const ArchiveRecord &row) const
{
    // Carcass 7 with the number A12 reads "7 -  A12".
    return row.value(QStringLiteral("Id")).toString() + QStringLiteral(" -  ") +
           row.value(QStringLiteral("NumCarcassa")).toString();
}

std::optional<int> frmCarcassaOnLine::rowOfNode(const QTreeWidgetItem *node) const
{
    return rowOfTreeNode(node, count());
}

// No selection is passed, so the print is not tied to the carcass on screen.
void frmCarcassaOnLine::Stampa(int destination)
{
    // A failure reaches the user through the editor frame.
    PrintTitled(report(), kReport, LoadResString(kStrPresetCodesTitle), QString(), destination);
}

} // namespace ulvo::traceability
