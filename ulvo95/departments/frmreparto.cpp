/*
 * Edits the departments: code, name, sector, carcass handling and default codes, on top of the
 * general ArchiveForm. showRecord carries a stored row into the boxes, check tests what they hold
 * and collect turns them back into a row. Ticking an option or a default box triggers rules
 * through its toggled signal, also when the code does the ticking, so stored values are always
 * written after the box that governs them. Changes are marked from signals that only the user's
 * own input raises, which lets the form fill itself without counting as edited. Closing the window
 * rebuilds the transmission's defaults file.
 */
#include "ulvo95/departments/frmreparto.h"

#include "resources/strings/ids/departments.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/departments/reparto.h"
#include "ulvo95/transmission/departmentconfig.h"
#include "ulvo95/transmission/networkrebuild.h"
#include "ulvo95/widgets/archivemodel.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ulvo::departments {

namespace {

constexpr int kIconSector = 30008;
constexpr int kIconDepartment = 30011;
using namespace ulvo::strings::departments;

const ArchiveSpec kReparto = {
    .windowName = "frmReparto",
    .caption = 210,
    .icon = kIconDepartment,
    .width = 7320,
    .height = 5100,
    .helpId = 15,
    .codeMessage = 224,
    .confirmMessage = 222,
    .refusalMessage = 223,
    .codeMin = 0,
    .codeMax = kMaxDepartment,
    .protectedCode = 0,
    .reportFile = "TabReparto.rpt",
    .formulas = {{"00_Titolo", 1200}, {"01_Settore", 1201}, {"02_Reparto", 1202}, {"03_Pagina", 1000}},
    .fields = {{"CodReparto", 211, BoxKind::Integer}, {"DesReparto", 212}},
    .groupNode = true,
    .send = [] { transmission::SendDepartmentConfiguration(shared().gDatabase); },
};

// Window texts of the fixed captions (not in the string table).
const char *const kCarcassFrame = "Gestione Carcassa";
// Same order as the modes array in buildExtra and the indexes used by setCarcassMode, eventFilter
// and collect.
const char *const kOptions[3] = {"Nessuna", "Non-Preset", "Preset"};
const char *const kBoxes[3] = {"Scontr. Carcassa", "Carcassa banco", "Cancella totali a chiusura giornata"};
const char *const kShelfLife = "Durata carcassa";
const char *const kDefaultTab = "Default";

int flag(bool set)
{
    return set ? 1 : 0;
}

} // namespace

// The base receives a reference to m_store before that member is constructed and may only keep it.
// build() therefore runs in the body, where the store exists and virtual calls reach this class.
frmReparto::frmReparto(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(kReparto, m_store, report, parent)
    , m_store(db)
{
    build();
}

// The namespace in front is needed: without it the name would find this method again and recurse
// without end.
qint32 frmReparto::IsNullCarDurata(const QVariant &value)
{
    return departments::IsNullCarDurata(value);
}

void frmReparto::buildExtra(QGridLayout *tab0)
{
    // Tab 0: the machine group and the sector.
    lblGroup = new QLabel;
    lblGroup->setObjectName(QStringLiteral("lblLabels(6)"));
    lblGroup->setFrameShape(QFrame::StyledPanel);
    // Appends below whatever rows the tab already holds.
    const int row = tab0->rowCount();
    tab0->addWidget(new QLabel(LoadResString(214) + QLatin1Char(':')), row, 0);
    tab0->addWidget(lblGroup, row, 1);
    auto *sectorFrame = new QGroupBox(LoadResString(213));
    auto *sectorLayout = new QVBoxLayout(sectorFrame);
    cmbFields[0] = new QComboBox;
    sectorLayout->addWidget(cmbFields[0]);
    tab0->addWidget(sectorFrame, row + 1, 0, 1, 2);

    // Tab 1: Caratteristiche.
    auto *page1 = new QWidget;
    auto *grid1 = new QGridLayout(page1);
    cmbFields[1] = new QComboBox;
    grid1->addWidget(new QLabel(LoadResString(215) + QLatin1Char(':')), 0, 0);
    grid1->addWidget(cmbFields[1], 0, 1);
    chkFields[0] = new QCheckBox(LoadResString(216));
    grid1->addWidget(chkFields[0], 1, 0, 1, 2);
    auto *carcass = new QGroupBox(QString::fromUtf8(kCarcassFrame));
    auto *carcassGrid = new QGridLayout(carcass);
    for (int i = 0; i < 3; ++i) {
        opnFields[i] = new QRadioButton(QString::fromUtf8(kOptions[i]));
        // Lets eventFilter see the keys typed on the option.
        opnFields[i]->installEventFilter(this);
        carcassGrid->addWidget(opnFields[i], i, 0);
        // Index 0 is the TALON box made above, so the carcass boxes take 1 (receipt), 2 (counter)
        // and 3 (clear totals).
        chkFields[i + 1] = new QCheckBox(QString::fromUtf8(kBoxes[i]));
        carcassGrid->addWidget(chkFields[i + 1], i, 1, 1, 2);
    }
    // The user cannot change this box, and collect stores 1 for it whatever it shows.
    chkFields[3]->setEnabled(false);
    lblShelfLife = new QLabel(QString::fromUtf8(kShelfLife));
    txtShelfLife = new QLineEdit;
    txtShelfLife->setObjectName(QStringLiteral("txtFields(12)"));
    txtShelfLife->setMaxLength(2);
    // Allows no digit, one or two, thus 0 to 99; collect turns an empty box into 30.
    txtShelfLife->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), this));
    carcassGrid->addWidget(lblShelfLife, 3, 1);
    carcassGrid->addWidget(txtShelfLife, 3, 2);
    grid1->addWidget(carcass, 2, 0, 1, 2);
    grid1->setRowStretch(3, 1);
    SSTab1->addTab(page1, LoadResString(65426));

    // Tab 2: Default.
    auto *page2 = new QWidget;
    auto *grid2 = new QGridLayout(page2);
    for (std::size_t i = 0; i < kDepartmentDefaults.size(); ++i) {
        chkDefault[i] = new QCheckBox;
        txtDefault[i] = new QLineEdit;
        txtDefault[i]->setMaxLength(kDepartmentDefaults[i].length);
        lblDefault[i] = new QLabel(QString::fromUtf8(kDepartmentDefaults[i].caption));
        // Six defaults to a block, three grid columns each: index 7 lands in row 1, columns 3 to
        // 5.
        const int r = int(i % 6);
        const int c = int(i / 6) * 3;
        grid2->addWidget(chkDefault[i], r, c);
        grid2->addWidget(lblDefault[i], r, c + 1);
        grid2->addWidget(txtDefault[i], r, c + 2);
        // The default rule: a ticked default starts at 0, an unticked one is empty.
        connect(chkDefault[i], &QCheckBox::toggled, this,
                [this, i](bool on) { EnableField(txtDefault[i], nullptr, on); });
        connect(chkDefault[i], &QCheckBox::clicked, this, [this] { MarkChanged(); });
        connect(txtDefault[i], &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    }
    grid2->setRowStretch(6, 1);
    SSTab1->addTab(page2, QString::fromUtf8(kDefaultTab));

    const CarcassMode modes[3] = {CarcassMode::None, CarcassMode::NonPreset, CarcassMode::Preset};
    for (int i = 0; i < 3; ++i) {
        // toggled also reports the option that goes off. Without the test for on, moving from
        // Preset to None would run the rule of Preset too, and the order of the signals would
        // decide the result.
        connect(opnFields[i], &QRadioButton::toggled, this, [this, mode = modes[i]](bool on) {
            if (on)
                applyCarcassRule(mode, false);
        });
        // clicked comes from the user and not from setChecked, so showing a record does not mark
        // it as changed.
        connect(opnFields[i], &QRadioButton::clicked, this, [this] { MarkChanged(); });
    }
    for (QCheckBox *box : chkFields)
        connect(box, &QCheckBox::clicked, this, [this] { MarkChanged(); });
    for (QComboBox *list : cmbFields)
        connect(list, &QComboBox::activated, this, [this] { MarkChanged(); });
    connect(txtShelfLife, &QLineEdit::textEdited, this, [this] { MarkChanged(); });

    fillLists();
}

void frmReparto::fillLists()
{
    guarded([this] {
        cmbFields[0]->clear();
        for (const CodeAndName &s : m_store.sectors())
            cmbFields[0]->addItem(s.name, s.code);
        // A combo box selects the first entry it receives; this takes the selection away so that
        // no sector appears chosen.
        cmbFields[0]->setCurrentIndex(-1);
        cmbFields[1]->clear();
        for (const CodeAndName &m : m_store.messages())
            cmbFields[1]->addItem(m.name, m.code);
        cmbFields[1]->setCurrentIndex(-1);
    });
}

void frmReparto::choose(QComboBox *list, const QVariant &code)
{
    // findData returns -1 for a code that is not in the list, so an unknown code shows as no
    // choice, just like null.
    list->setCurrentIndex(code.isNull() ? -1 : list->findData(code.toLongLong()));
}

std::optional<qint64> frmReparto::chosenSector() const
{
    if (cmbFields[0]->currentIndex() < 0)
        return std::nullopt;
    return cmbFields[0]->currentData().toLongLong();
}

void frmReparto::EnableField(QLineEdit *field, QLabel *label, bool enabled)
{
    // The shared form empties, locks and colours; here an enabled field starts at 0.
    ShellWindows::EnableField(field, label, enabled);
    // Has to follow the shared call, which empties the field.
    if (enabled)
        field->setText(QStringLiteral("0"));
}

// Brings the boxes into the state a mode starts with and overwrites what they held, so stored
// values belong after this call.
void frmReparto::applyCarcassRule(CarcassMode mode, bool receiptAndCounter)
{
    const bool on = mode != CarcassMode::None;
    chkFields[1]->setChecked(receiptAndCounter);
    chkFields[2]->setChecked(receiptAndCounter);
    chkFields[1]->setEnabled(on);
    chkFields[2]->setEnabled(on);
    chkFields[3]->setChecked(on);
    EnableField(txtShelfLife, lblShelfLife, on);
    // Replaces the "0" that EnableField has just written.
    if (on)
        txtShelfLife->setText(QStringLiteral("30"));
}

void frmReparto::setCarcassMode(CarcassMode mode)
{
    QRadioButton *option = opnFields[mode == CarcassMode::None ? 0 : mode == CarcassMode::NonPreset ? 1 : 2];
    // setChecked on an option already ticked raises no toggled signal, so the rule is run
    // directly. Otherwise, going from one Preset record to another would start from the boxes of
    // the previous one.
    if (option->isChecked())
        applyCarcassRule(mode, false);
    else
        option->setChecked(true);
}

bool frmReparto::eventFilter(QObject *watched, QEvent *event)
{
    // A character typed on an option follows the focused option: receipt and
    // counter ticked only for Preset, everything off for the other two.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys and modifiers carry no text, and Tab or Enter no printable one; they pass
        // without effect.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            for (int i = 0; i < 3; ++i)
                if (watched == opnFields[i]) {
                    if (i == 2)
                        applyCarcassRule(CarcassMode::Preset, true);
                    else
                        applyCarcassRule(CarcassMode::None, false);
                    MarkChanged();
                }
        }
    }
    // The key is not consumed here, so the base class still gets to handle it.
    return ArchiveForm::eventFilter(watched, event);
}

void frmReparto::showRecord(const ArchiveRecord *row)
{
    // Without a row the code is emptied too. showBlank leaves it alone, because showDefaults also
    // calls it and the code box may already be filled there.
    if (!row) {
        txtFields[0]->clear();
        showBlank();
        lblGroup->clear();
        return;
    }
    const auto v = [row](const char *name) { return row->value(QString::fromLatin1(name)); };
    txtFields[0]->setText(v("CodReparto").toString());
    txtFields[1]->setText(v("DesReparto").toString());
    choose(cmbFields[0], v("CodSettore"));
    choose(cmbFields[1], v("CodMesPub"));
    chkFields[0]->setChecked(v("TALON").toLongLong() != 0);
    const CarcassMode mode = carcassModeOf(v("fCarcassa"), v("fCarcassaOnLine"));
    // Runs before the lines for receipt, counter and shelf life, since the rule unticks the first
    // two and sets the last to 30.
    setCarcassMode(mode);
    chkFields[1]->setChecked(v("fCarcassaReceipt").toLongLong() != 0);
    chkFields[2]->setChecked(v("fCarcassaCounter").toLongLong() != 0);
    chkFields[3]->setChecked(true);
    // For a stored 12 the field goes to "0" through EnableField and then to "12"; in mode None it
    // is emptied and locked.
    if (mode != CarcassMode::None) {
        EnableField(txtShelfLife, lblShelfLife, true);
        txtShelfLife->setText(QString::number(IsNullCarDurata(v("CarcassaShelfLife"))));
    } else {
        EnableField(txtShelfLife, lblShelfLife, false);
    }
    guarded([&] { lblGroup->setText(m_store.GetDesGroupScale(v("CodReparto").toLongLong())); });
    for (std::size_t i = 0; i < kDepartmentDefaults.size(); ++i) {
        // Flag before code: ticking writes "0" and unticking empties the field, and the stored
        // code then replaces either.
        chkDefault[i]->setChecked(v(kDepartmentDefaults[i].flag).toLongLong() != 0);
        txtDefault[i]->setText(v(kDepartmentDefaults[i].code).toString());
    }
}

void frmReparto::showDefaults()
{
    showBlank();
    cmbFields[0]->setEnabled(true);
    txtFields[0]->setEnabled(true);
}

void frmReparto::showBlank()
{
    txtFields[1]->clear();
    cmbFields[0]->setCurrentIndex(-1);
    // Code 0 is also what collect stores when no message is chosen.
    choose(cmbFields[1], 0);
    chkFields[0]->setChecked(false);
    setCarcassMode(CarcassMode::None);
    chkFields[3]->setChecked(true);
    // Mode None has just emptied and locked the field; setText works on it all the same.
    txtShelfLife->setText(QStringLiteral("30"));
    for (std::size_t i = 0; i < kDepartmentDefaults.size(); ++i) {
        chkDefault[i]->setChecked(false);
        // Needed besides the unticking, which raises no signal when the box was already clear.
        txtDefault[i]->clear();
    }
}

std::optional<ArchiveForm::Refusal> frmReparto::check() const
{
    DepartmentInput input{txtFields[0]->text(), txtFields[1]->text(), chosenSector(), {}};
    // The codes go in as typed, whether their box is ticked or not.
    for (std::size_t i = 0; i < kDepartmentDefaults.size(); ++i)
        input.defaultCodes[i] = txtDefault[i]->text();
    if (const auto refusal = checkDepartment(input))
        return Refusal{refusal->message, refusal->titled, refusal->text};
    return std::nullopt;
}

ArchiveRecord frmReparto::collect() const
{
    ArchiveRecord r;
    r.insert(QStringLiteral("CodReparto"), parseBox(BoxKind::Integer, txtFields[0]->text()));
    r.insert(QStringLiteral("DesReparto"), txtFields[1]->text());
    // Dereferenced without a test, so collect may only run while a sector is chosen.
    r.insert(QStringLiteral("CodSettore"), *chosenSector());
    r.insert(QStringLiteral("CodMesPub"), cmbFields[1]->currentIndex() < 0 ? 0 : cmbFields[1]->currentData().toLongLong());
    r.insert(QStringLiteral("TALON"), flag(chkFields[0]->isChecked()));
    const bool nonPreset = opnFields[1]->isChecked();
    const bool preset = opnFields[2]->isChecked();
    // The mode is stored as two flags: None 0 and 0, Non-Preset 1 and 0, Preset 0 and 1.
    // showRecord gets it back through carcassModeOf.
    r.insert(QStringLiteral("fCarcassa"), flag(nonPreset));
    r.insert(QStringLiteral("fCarcassaOnLine"), flag(preset));
    // Receipt and counter are stored as 0 in mode None, whatever their boxes show.
    r.insert(QStringLiteral("fCarcassaReceipt"), flag((nonPreset || preset) && chkFields[1]->isChecked()));
    r.insert(QStringLiteral("fCarcassaCounter"), flag((nonPreset || preset) && chkFields[2]->isChecked()));
    r.insert(QStringLiteral("fCarcassaClearTot"), 1);
    const QString shelf = txtShelfLife->text().trimmed();
    // In mode None the field may be empty after showRecord or hold 30 after showBlank; an empty
    // one is stored as 30 as well.
    r.insert(QStringLiteral("CarcassaShelfLife"), shelf.isEmpty() ? QVariant(30) : parseBox(BoxKind::Integer, shelf));
    for (std::size_t i = 0; i < kDepartmentDefaults.size(); ++i) {
        r.insert(QString::fromLatin1(kDepartmentDefaults[i].flag), flag(chkDefault[i]->isChecked()));
        r.insert(QString::fromLatin1(kDepartmentDefaults[i].code), txtDefault[i]->text());
    }
    return r;
}

std::vector<int> frmReparto::treeIcons() const
{
    return {kIconSector, kIconDepartment};
}

void frmReparto::fillTreeNodes()
{
    QTreeWidgetItem *root = addNode(nullptr, QStringLiteral("r0"), shared().gDesNegozio, 1);
    // Stands for row 0 of treeRows and is selected first, so it stays current when no other
    // department matches the code box.
    QTreeWidgetItem *common = addNode(root, QStringLiteral("f0"), LoadResString(kStrCommonProducts), 3);
    TreeView1->setCurrentItem(common);
    const std::vector<DepartmentTreeRow> rows = m_store.treeRows();
    QTreeWidgetItem *sectorNode = root;
    qint64 sector = 0;
    // Starts at 1 because the query puts department 0 first and it already has its node. With no
    // rows at all, the two fixed nodes remain.
    for (std::size_t pos = 1; pos < rows.size(); ++pos) {
        const DepartmentTreeRow &row = rows[pos];
        // A new sector node opens whenever the sector changes, which relies on rows sorted by
        // sector. Sectors 1, 1, 2 at positions 1 to 3 give g1 with f1 and f2, then g3 with f3.
        // Rows of sector 0 at the start hang directly under the root.
        if (row.sector != sector) {
            sectorNode = addNode(root, QStringLiteral("g%1").arg(pos), row.sectorName, 2);
            sector = row.sector;
        }
        QTreeWidgetItem *node = addNode(sectorNode, QStringLiteral("f%1").arg(pos), row.name, 3);
        if (QString::number(row.department) == txtFields[0]->text())
            TreeView1->setCurrentItem(node);
    }
}

void frmReparto::afterReposition()
{
    // Department 0 keeps its code and its sector.
    const bool editable = position() != 0;
    txtFields[0]->setEnabled(editable);
    cmbFields[0]->setEnabled(editable);
}

void frmReparto::closeEvent(QCloseEvent *event)
{
    // Every close rebuilds the defaults file; a failure (no "Network.ctl" on a
    // fresh installation) is shown once and the window closes all the same.
    guarded([] { transmission::BuildDefaults(shared().gDatabase); });
    ArchiveForm::closeEvent(event);
    // Comes after the base handler, so an event ignored there is accepted again.
    event->accept();
}

} // namespace ulvo::departments
