/*
 * Edits label formats: a code, a description, three message choices and a layout string for each
 * printable variable. The position and font boxes show one variable's layout at a time; m_shown
 * says which, and the boxes are written back to m_layouts before another variable is shown or the
 * format is saved. At save time the ticks decide whether a kept layout or kNoLayout goes to the
 * table. Choosing an orientation points the store at another block of codes and reloads. An import
 * writes the file's layouts straight to the store, then shows the stored state.
 */
#include "ulvo95/labels/frmetichetta.h"

#include "resources/strings/ids/labelformats.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/database.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/fieldcheck.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/shell/environmentpaths.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/widgets/archivemodel.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/savefailure.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <stdexcept>

namespace ulvo::labels {

namespace {

using namespace ulvo::strings::labelformats;
using namespace ulvo::strings::shell;
// The option captions "0°", "90°", "180°" in block order.
constexpr int kOptionCaptions[] = {kStrAngle0, kStrAngle90, kStrAngle180};

// The boxes after the code and the description: X1, Y1, length, height.
constexpr std::size_t kX1 = 2, kY1 = 3, kLength = 4, kHeight = 5;
constexpr int kPositionRole = Qt::UserRole;
constexpr int kMaxMillimetres = 999;

// The code limits 10 to 19 here are those of orientation 0, the one the window opens with. check()
// tests a save against the block of the current orientation instead.
const ArchiveSpec kEtichetta = {
    .windowName = "frmEtichetta",
    .caption = kStrCaption,
    .icon = 30018,
    .width = 9200,
    .height = 6000,
    .helpId = 3,
    .codeMessage = kStrCodeLimits,
    .confirmMessage = kStrConfirm,
    .refusalMessage = kStrRefused,
    .codeMin = 10,
    .codeMax = 19,
    .codeOpenEnded = false,
    .protectedCode = -1,
    .reportFile = nullptr,
    .formulas = {},
    .fields = {{"CodEtichetta", 421, BoxKind::Integer, 2},
               {"DesEtichetta", 422, BoxKind::Text, 30},
               {"X1", 447, BoxKind::Integer, 3},
               {"Y1", 448, BoxKind::Integer, 3},
               {"Lunghezza", 449, BoxKind::Integer, 3},
               {"Altezza", 450, BoxKind::Integer, 3}},
    .groupNode = true,
    .treeGroup = 0,
    .positionWord = 0,
    .pageKeys = false,
    .positionSeparator = ":",
    .resetReportOnClose = false,
    // The stored formats go out, not what the boxes hold.
    .send = [] { transmission::SendLabelForms(shared().gDatabase, -1, rq740ol::ScaleFamily::All); },
    .singleRecord = false,
    .closeButton = true,
};

// The variable names are stored under consecutive string ids, so an index from 0 finds each one.
QString variableText(int variable)
{
    return LoadResString(kStrFirstVariable + variable);
}

} // namespace

FontStepBox::FontStepBox()
{
    setObjectName(QStringLiteral("updFont"));
    setRange(kFontStepMin, kFontStepMax);
    setSingleStep(1);
    setValue(kFontStepDefault);
    // The letter is shown, never typed.
    lineEdit()->setReadOnly(true);
    lineEdit()->setObjectName(QStringLiteral("txtFont"));
}

// Shows a step, or a letter that stands for no step, as part of filling the window. m_kept is set
// before the value because textFromValue() reads it while the box formats its text.
void FontStepBox::setStep(int step, QChar kept)
{
    // With signals blocked, updFont_Change() does not run, so showing a stored layout is not taken
    // for a change by the user. Callers must therefore refresh the sample themselves.
    const QSignalBlocker quiet(this);
    m_kept = kept;
    setValue(step);
    lineEdit()->setText(textFromValue(value()));
}

QChar FontStepBox::letter() const
{
    return m_kept.isNull() ? fontLetter(value()) : m_kept;
}

void FontStepBox::stepBy(int steps)
{
    // Cleared before the step, because the base class formats the text and emits valueChanged
    // during it, and both must see the step's own letter, not the kept one.
    m_kept = QChar();
    QSpinBox::stepBy(steps);
    lineEdit()->setText(textFromValue(value()));
}

QString FontStepBox::textFromValue(int value) const
{
    return m_kept.isNull() ? QString(fontLetter(value)) : QString(m_kept);
}

int FontStepBox::valueFromText(const QString &) const
{
    return value();
}

// The numeric check of QSpinBox would not accept a letter, so every text passes here. Typing is
// already off, and valueFromText() leaves the value as it is.
QValidator::State FontStepBox::validate(QString &, int &) const
{
    return QValidator::Acceptable;
}

FontSample::FontSample()
{
    setObjectName(QStringLiteral("picSample"));
    setMinimumSize(180, 110);
}

void FontSample::setPoints(int points)
{
    m_points = points;
    update();
}

void FontSample::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int left = 12, bottom = height() - 12;
    p.setPen(palette().color(QPalette::Text));
    // The Y axis grows upwards, the X axis to the right.
    p.drawLine(left, 6, left, bottom);
    p.drawLine(left, bottom, width() - 6, bottom);
    QFont marker = font();
    marker.setPointSize(7);
    p.setFont(marker);
    // The corner lies at x 12 + 24 = 36 and y 22, which leaves room for its caption 20 to the left
    // and 6 above.
    const QPoint corner(left + 24, 22);
    p.drawText(corner + QPoint(-20, -6), LoadResString(kStrCorner));
    p.drawEllipse(corner, 2, 2);
    QFont sample(QStringLiteral("Courier New"));
    // The hint makes Qt look for another typewriter face where Courier New is not installed.
    sample.setStyleHint(QFont::TypeWriter);
    sample.setPointSize(m_points);
    p.setFont(sample);
    // The text hangs from its upper left corner.
    p.drawText(corner + QPoint(0, QFontMetrics(sample).ascent()), QStringLiteral("ABCD"));
}

// The base class receives a reference to m_store before that member is constructed, so the store
// must not be used until the member initialisers have run.
frmEtichetta::frmEtichetta(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(kEtichetta, m_store, report, parent)
    , m_store(db, 0)
    , m_layouts(emptyLayouts())
{
    // Must stay in the body, after the initialisers: buildExtra() reads the message lists through
    // m_store.
    build();
    cmdImporta = new QPushButton(LoadResString(kStrImport));
    cmdImporta->setObjectName(QStringLiteral("cmdImporta"));
    // Outside the button column: it stays while the summary shows.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(cmdImporta, 1, 1);
    connect(cmdImporta, &QPushButton::clicked, this, [this] { run([this] { cmdImporta_Click(); }); });
}

frmEtichetta::~frmEtichetta() = default;

void frmEtichetta::buildExtra(QGridLayout *tab0)
{
    // The message lists of variables 17 to 19, over the label messages.
    QSqlQuery messages = m_store.database().prepare(QStringLiteral("cmbPlu_MesEtic"));
    messages.bindValue(QStringLiteral(":P_Group"), 0);
    Database::exec(messages, QStringLiteral("cmbPlu_MesEtic"));
    // Read into a list first, since one pass over the query has to fill all three message lists.
    QList<std::pair<int, QString>> rows;
    while (messages.next())
        rows.append({messages.value(0).toInt(), messages.value(1).toString()});
    // The message lists take rows 2 to 4, the orientation row 5 and the position frame row 6.
    int row = 2;
    for (int i = 0; i < kLabelMessages; ++i) {
        auto *combo = new QComboBox;
        combo->setObjectName(QStringLiteral("cmbFields(%1)").arg(i));
        // The message code travels as item data: showRecord() searches for it and collect() reads
        // it back, while the text is for the user alone.
        for (const auto &[code, text] : rows)
            combo->addItem(text, code);
        // activated is emitted for a choice by the user, not for setCurrentIndex(), so showing a
        // record does not mark it as changed.
        connect(combo, &QComboBox::activated, this, [this] { MarkChanged(); });
        cmbFields[std::size_t(i)] = combo;
        tab0->addWidget(new QLabel(variableText(kFirstMessageVariable + i) + QLatin1Char(':')), row, 0);
        tab0->addWidget(combo, row++, 1);
    }

    auto *orientation = new QGroupBox(LoadResString(kStrOrientation));
    orientation->setObjectName(QStringLiteral("frmOrientamento"));
    auto *options = new QHBoxLayout(orientation);
    for (std::size_t i = 0; i < opnFields.size(); ++i) {
        // kOptionCaptions, labelBlocks() and opnFields share one index, so their orders must
        // agree.
        const int degrees = labelBlocks()[i].orientation;
        auto *option = new QRadioButton(LoadResString(kOptionCaptions[i]));
        option->setObjectName(QStringLiteral("opnFields(%1)").arg(degrees));
        options->addWidget(option);
        // clicked is not emitted by setChecked(), so ticking the first option below does not start
        // a reload while the window is still being built.
        connect(option, &QRadioButton::clicked, this, [this, degrees] { run([this, degrees] { opnFields_Click(degrees); }); });
        opnFields[i] = option;
    }
    opnFields[0]->setChecked(true);
    tab0->addWidget(orientation, row++, 0, 1, 2);

    // The position boxes move from the template's column into the frame.
    auto *frame = new QGroupBox(LoadResString(kStrFrame));
    frame->setObjectName(QStringLiteral("frmPosizione"));
    auto *position = new QGridLayout(frame);
    lstVariabili = new QListWidget;
    lstVariabili->setObjectName(QStringLiteral("lstVariabili"));
    for (int i = 0; i < kLabelVariables; ++i) {
        auto *item = new QListWidgetItem(variableText(i), lstVariabili);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kPositionRole, kFirstLayoutPosition + i);
    }
    // Connected after the items are filled: setting flags, ticks and data emits itemChanged, and
    // lstVariabili_Click() would then use updFont, which is created further down.
    connect(lstVariabili, &QListWidget::currentRowChanged, this, [this](int r) { run([this, r] { lstVariabili_Click(r); }); });
    // A changed tick runs the same handler as a selection, which is how a message list is enabled
    // or greyed as soon as its variable is ticked or unticked.
    connect(lstVariabili, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { run([this, item] { lstVariabili_Click(lstVariabili->row(item)); }); });
    // Seven rows: four for the position boxes, one for the font and two for the sample.
    position->addWidget(lstVariabili, 0, 0, 7, 1);
    for (std::size_t box = kX1; box <= kHeight; ++box) {
        // The grid row in the frame is the box number less kX1, so the length, box 4, goes to row
        // 2.
        tab0->removeWidget(lblLabels[box]);
        tab0->removeWidget(txtFields[box]);
        position->addWidget(lblLabels[box], int(box - kX1), 1);
        position->addWidget(txtFields[box], int(box - kX1), 2);
    }
    updFont = new FontStepBox;
    connect(updFont, &QSpinBox::valueChanged, this, [this] { run([this] { updFont_Change(); }); });
    cmdPredefFont = new QPushButton(LoadResString(kStrDefaultFont));
    cmdPredefFont->setObjectName(QStringLiteral("cmdPredefFont"));
    connect(cmdPredefFont, &QPushButton::clicked, this, [this] { run([this] { cmdPredefFont_Click(); }); });
    auto *fontLabel = new QLabel(LoadResString(kStrFont));
    fontLabel->setObjectName(QStringLiteral("lblLabels(8)"));
    position->addWidget(fontLabel, 4, 1);
    auto *font = new QHBoxLayout;
    font->addWidget(updFont);
    font->addWidget(cmdPredefFont);
    position->addLayout(font, 4, 2);
    picSample = new FontSample;
    position->addWidget(picSample, 5, 1, 2, 2);
    tab0->addWidget(frame, row, 0, 1, 2);
}

// Takes the used codes from the model's rows, not from a query, so the model must hold all rows of
// the orientation; reload() fetches them for that. With first 30, count 10 and codes 30, 31 and 33
// in use, the result is 32.
int frmEtichetta::NewCodice(int first, int count) const
{
    QList<int> codes;
    for (int i = 0; i < model().rowCount(); ++i)
        codes.append(model().record(i).value(m_store.keyField()).toInt());
    return NewLabelCode(codes, first, count);
}

bool frmEtichetta::ticked(int variable) const
{
    return lstVariabili->item(variable)->checkState() == Qt::Checked;
}

void frmEtichetta::enableMessage(int message, bool enabled)
{
    QComboBox *combo = cmbFields[std::size_t(message)];
    combo->setEnabled(enabled);
    QPalette colours = combo->palette();
    // Both colours come from the form's palette, not the list's, so enabling the list again brings
    // back the normal background and not the grey set on it earlier.
    colours.setColor(QPalette::Base, palette().color(enabled ? QPalette::Base : QPalette::Window));
    combo->setPalette(colours);
}

void frmEtichetta::showLayout(const QString &layout)
{
    const LayoutBoxes boxes = ShowLayoutString(layout);
    txtFields[kX1]->setText(QString::number(boxes.x1));
    txtFields[kY1]->setText(QString::number(boxes.y1));
    txtFields[kLength]->setText(QString::number(boxes.length));
    txtFields[kHeight]->setText(QString::number(boxes.height));
    // step is empty when the stored letter stands for no step. The letter follows four numbers of
    // three digits, so it is at index 12; it is handed on as the kept letter, and saving the
    // layout again does not replace it.
    if (boxes.step)
        updFont->setStep(*boxes.step);
    else
        updFont->setStep(kFontStepDefault, layout.size() > 12 ? layout.at(12) : QChar());
    // Needed here because setStep() emits nothing, so updFont_Change() does not update the sample.
    picSample->setPoints(updFont->value());
}

void frmEtichetta::showVariables()
{
    // Setting ticks and the current row emits signals that lead to lstVariabili_Click(). Without
    // this flag it would store the boxes under the variable shown before, overwriting a layout
    // just loaded.
    m_filling = true;
    for (int i = 0; i < kLabelVariables; ++i)
        lstVariabili->item(i)->setCheckState(m_layouts[std::size_t(i)] != kNoLayout ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < kLabelMessages; ++i)
        enableMessage(i, ticked(kFirstMessageVariable + i));
    lstVariabili->setCurrentRow(0);
    // Set by hand, since the guarded handler did not do it. Callers must also put m_layouts[0] in
    // the boxes, or the next storeShown() would save other values under variable 0.
    m_shown = 0;
    m_filling = false;
}

// Fills the window from a stored row, or empties it when row is null. It replaces the whole of
// m_layouts, so layouts edited but not saved are lost.
void frmEtichetta::showRecord(const ArchiveRecord *row)
{
    if (row) {
        txtFields[0]->setText(row->value(QStringLiteral("CodEtichetta")).toString());
        txtFields[1]->setText(row->value(QStringLiteral("DesEtichetta")).toString());
        for (int i = 0; i < kLabelMessages; ++i) {
            QComboBox *combo = cmbFields[std::size_t(i)];
            // A code that is not in the list gives index -1 and an empty box, which collect()
            // would write back as 0.
            combo->setCurrentIndex(combo->findData(row->value(QLatin1String(kMessageColumns[i])).toInt()));
        }
        for (int i = 0; i < kLabelVariables; ++i) {
            const QString layout = row->value(QLatin1String(kLayoutColumns[i])).toString();
            // An empty column counts as kNoLayout, so its variable is shown without a tick.
            m_layouts[std::size_t(i)] = layout.isEmpty() ? kNoLayout : layout;
        }
    } else {
        txtFields[0]->clear();
        txtFields[1]->clear();
        for (QComboBox *combo : cmbFields)
            combo->setCurrentIndex(combo->findData(0));
        m_layouts = emptyLayouts();
    }
    showLayout(m_layouts[0]);
    showVariables();
}

void frmEtichetta::SetDefaults()
{
    const LabelBlock &block = labelBlock(orientation());
    // The code is looked up before any box is touched, so a full block can return with the window
    // unchanged.
    const int code = NewCodice(block.first, block.count);
    if (code < 0) {
        // The block is full: the shown format stays in the boxes, and the
        // new-record state lets Applica try (and fail) to add it again.
        message(kStrBlockFull, false);
        return;
    }
    txtFields[0]->setText(QString::number(code));
    txtFields[1]->clear();
    for (QComboBox *combo : cmbFields)
        combo->setCurrentIndex(combo->findData(0));
    m_layouts = emptyLayouts();
    showVariables();
    showLayout(m_layouts[0]);
}

void frmEtichetta::opnFields_Click(int degrees)
{
    // Nuovo and then the orientation is the usual order: the new format
    // moves to the block chosen, with that block's next free code, instead
    // of leaving an empty code box that Applica refuses.
    const bool adding = isNew();
    // The store has to change first: reload() reads through it, and SetDefaults() takes its block
    // from orientation(). Choosing 90 degrees while adding thus offers the lowest free code from
    // 30 to 39.
    m_store.setOrientation(degrees);
    reload(QVariant());
    if (adding)
        cmdAdd_Click();
}

void frmEtichetta::reload(const QVariant &keyToShow)
{
    model().reload();
    // All rows are needed before the key is looked up, and NewCodice() relies on them later.
    model().fetchAll();
    const int row = keyToShow.isValid() ? model().rowOfKey(keyToShow) : -1;
    // Without a key, or with one that is not among the rows, the first row is shown.
    moveTo(row < 0 ? 0 : row);
}

QString frmEtichetta::positionRefusal() const
{
    // Three digits of millimetres each; an empty box counts as 0.
    for (std::size_t box = kX1; box <= kHeight; ++box) {
        const QString text = txtFields[box]->text();
        if (text.trimmed().isEmpty())
            continue;
        // The first refused box ends the check, so the user gets one message even when several
        // boxes are wrong.
        if (QString refused = FieldCheck::rangeRefusal(LoadResString(spec().fields[box].labelString), text, 0,
                                                       kMaxMillimetres);
            !refused.isEmpty())
            return refused;
    }
    return {};
}

bool frmEtichetta::storeShown()
{
    // Checked before the layout is built, so that a box holding no valid number gets its own
    // message and not the one about width.
    if (const QString refused = positionRefusal(); !refused.isEmpty()) {
        message(refused, true);
        return false;
    }
    const std::optional<QString> layout = BuildLayoutString(txtFields[kX1]->text(), txtFields[kY1]->text(),
                                                            txtFields[kLength]->text(), txtFields[kHeight]->text(),
                                                            updFont->letter());
    // Each box can pass alone and still fail here: X1 600 with length 400 reaches 1000, while 600
    // with 399 gives 999 and fits. m_layouts keeps its former entry on a refusal.
    if (!layout) {
        message(LoadResString(kStrTooWide).arg(variableText(m_shown)), true);
        return false;
    }
    m_layouts[std::size_t(m_shown)] = *layout;
    return true;
}

void frmEtichetta::lstVariabili_Click(int row)
{
    // The row is -1 when the list has no current item; m_filling marks changes made by the code
    // itself.
    if (m_filling || row < 0)
        return;
    if (!storeShown()) {
        // The boxes stay on the variable they belong to.
        m_filling = true;
        // Putting the selection back emits currentRowChanged; without the guard the refused boxes
        // would be checked, and the message shown, a second time.
        lstVariabili->setCurrentRow(m_shown);
        m_filling = false;
        return;
    }
    // Changed only after storeShown() succeeded, since that call files the boxes under the old
    // m_shown.
    m_shown = row;
    showLayout(m_layouts[std::size_t(row)]);
    // Rows before the first message variable give a negative number and have no list to enable.
    const int message = row - kFirstMessageVariable;
    if (message >= 0 && message < kLabelMessages)
        enableMessage(message, ticked(row));
    MarkChanged();
}

void frmEtichetta::updFont_Change()
{
    picSample->setPoints(updFont->value());
    MarkChanged();
}

void frmEtichetta::cmdPredefFont_Click()
{
    // Called without a kept letter, this also drops a stored letter that stands for no step. It
    // emits nothing, so the sample and the change mark follow by hand.
    updFont->setStep(kFontStepDefault);
    picSample->setPoints(kFontStepDefault);
    MarkChanged();
}

void frmEtichetta::SaveRecord()
{
    // collect() reads layouts from m_layouts and not from the boxes, so the shown variable's boxes
    // must be stored first. If they are refused, nothing is saved.
    if (storeShown())
        ArchiveForm::SaveRecord();
}

std::optional<ArchiveForm::Refusal> frmEtichetta::check() const
{
    const LabelBlock &block = labelBlock(orientation());
    // For the block of 90 degrees this is 30 + 10 - 1 = 39. The refusal carries its own text,
    // because the limits it names depend on the orientation.
    const int last = block.first + block.count - 1;
    if (!UlvoConstant::IsInRange(codeText(), block.first, last))
        return Refusal{kStrCodeLimits, true, FieldCheck::withRange(LoadResString(kStrCodeLimits), block.first, last)};
    return std::nullopt;
}

ArchiveRecord frmEtichetta::collect() const
{
    ArchiveRecord record;
    record.insert(QStringLiteral("CodEtichetta"), parseBox(BoxKind::Integer, codeText()));
    record.insert(QStringLiteral("DesEtichetta"), txtFields[1]->text());
    for (int i = 0; i < kLabelMessages; ++i) {
        const QComboBox *combo = cmbFields[std::size_t(i)];
        // A message code is kept only for a ticked variable with a selected entry; otherwise the
        // column gets 0.
        const bool chosen = ticked(kFirstMessageVariable + i) && combo->currentIndex() >= 0;
        record.insert(QLatin1String(kMessageColumns[i]), chosen ? combo->currentData().toInt() : 0);
    }
    // Unticking leaves the entry in m_layouts alone, so ticking the variable again before the
    // window is refilled brings its layout back.
    for (int i = 0; i < kLabelVariables; ++i)
        record.insert(QLatin1String(kLayoutColumns[i]), ticked(i) ? m_layouts[std::size_t(i)] : kNoLayout);
    return record;
}

QString frmEtichetta::treeText(const ArchiveRecord &row) const
{
    return row.value(QStringLiteral("CodEtichetta")).toString() + QStringLiteral(" -  ") +
           row.value(QStringLiteral("DesEtichetta")).toString();
}

void frmEtichetta::cmdElimina_Click()
{
    // Any shown format may go; the delete names it by its stored code,
    // whatever the code box holds.
    if (!ask(kStrConfirm))
        return;
    if (!DeleteRecord())
        message(kStrRefused, false);
}

QString frmEtichetta::importFolder()
{
    return shell::EnvironmentPaths::ImportFolder();
}

QString frmEtichetta::chooseImportFile()
{
    // The label definition files are put where the installation keeps the
    // files to import.
    return QFileDialog::getOpenFileName(this, QString(), importFolder());
}

void frmEtichetta::cmdImporta_Click()
{
    const QString fileName = chooseImportFile();
    if (!fileName.isEmpty())
        ImportEtichetta(fileName);
}

void frmEtichetta::ImportEtichetta(const QString &fileName)
{
    // Stays invalid unless a row was written; the end of the method uses that to choose between a
    // reload and showing the current position again.
    QVariant written;
    // The steps run in a lambda called at once, so that each refusal can return early and still
    // reach the refresh at the end.
    [&] {
        QFile file(fileName);
        // A file that cannot be opened and one that cannot be read as a label format both end as
        // an empty result, with the same message.
        const std::optional<LabelImportFile> format =
            file.open(QIODevice::ReadOnly) ? ReadLabelImportFile(file.readAll()) : std::nullopt;
        if (!format) {
            message(kStrBadFile, true);
            return;
        }
        // The file must match the orientation chosen in the window, because the code it is stored
        // under belongs to that block.
        if (format->orientation != orientation()) {
            message(kStrOtherOrientation, true);
            return;
        }
        // The code box is checked even when an existing format is overwritten, although its
        // content is used only for a new one.
        if (const std::optional<Refusal> refusal = check()) {
            if (refusal->text.isEmpty())
                message(refusal->message, refusal->titled);
            else
                message(refusal->text, refusal->titled);
            return;
        }
        txtFields[1]->setText(format->description);
        ArchiveRecord record;
        record.insert(QStringLiteral("DesEtichetta"), format->description);
        // The message codes are set to 0, so importing over a format also clears the messages
        // chosen for it.
        for (const char *column : kMessageColumns)
            record.insert(QLatin1String(column), 0);
        for (int i = 0; i < kLabelVariables; ++i)
            record.insert(QLatin1String(kLayoutColumns[i]), format->layouts[std::size_t(i)]);
        try {
            // With no row to overwrite, or in the new-record state, the format is added under the
            // code in the box, which check() has just found to be within the block.
            if (current() == nullptr || isNew()) {
                record.insert(QStringLiteral("CodEtichetta"), parseBox(BoxKind::Integer, codeText()));
                m_store.insert(record);
                written = record.value(QStringLiteral("CodEtichetta"));
            } else {
                // The shown format keeps its code.
                written = current()->value(m_store.keyField());
                m_store.update(written, record);
            }
        } catch (const std::invalid_argument &) {
            // An update sets written before it can fail, so it is cleared here; otherwise the
            // failed import would be followed by a reload as if it had succeeded.
            written.clear();
            message(kStrCannotSave, false);
        } catch (const DbError &e) {
            written.clear();
            // The database's detail goes to the log, and the user sees the message chosen by
            // SaveFailure().
            qWarning("%s", qPrintable(e.detail()));
            message(SaveFailure(e), false);
        }
    }();
    // In every case the stored state of the shown (or written) row, in the
    // Browsing state: unsaved input is gone.
    if (written.isValid())
        reload(written);
    else
        moveTo(position());
}

} // namespace ulvo::labels
