/*
 * Edits a keyboard layout as a table of key settings, m_keys, indexed by key position; the buttons
 * on the tabs only show it. ImpostaTastiera empties the table and picks the visible blocks, so it
 * has to run before a setting is loaded. A click on a free key goes through ShowKey, which fills
 * the frame from the table; apply checks the frame and hands it to LoadTastiera, which writes
 * table and button. The enabled state of cmdSalva doubles as the mark of unsaved changes: apply
 * sets it, a successful SaveConfig clears it, and transmit and closeEvent act on it.
 */
#include "scambo/keyboard/frmdefkeys.h"

#include "platform/error.h"
#include "platform/units.h"
#include "resources/strings/ids/keyboard.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/keyboard/frmdefkeysnew.h"
#include "scambo/keyboard/frmdefkeysopen.h"
#include "scambo/keyboard/frmdefkeystrasm.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ulvo::scambo::keyboard {

namespace {

using namespace ulvo::strings::keyboard;
using namespace ulvo::strings::shell;
using ulvo::strings::scambo::kStrKeyboardCaption;

constexpr int kWidthTwips = 7740;
constexpr int kHeightTwips = 6585;
// Largest number apply accepts in a parameter field: 999999 passes, 1000000 is refused.
constexpr int kMaxParameter = 999999;

// The order here is the order of the tabs. ImpostaTastiera takes the number of a MainBlock as its
// tab index, so a block must stand at the place its enum value gives; the additional block follows
// as tab 5, after these five.
constexpr MainBlock kBlocks[] = {MainBlock::cmdKey, MainBlock::cmdKey7070, MainBlock::cmdKey70,
                                 MainBlock::cmdKeyR117, MainBlock::cmdKeyR45};
constexpr int kAdditionalColumns = 8;
constexpr int kAdditionalRows = 16;
// Bottom rows covered in the 104-key form: 3 rows of 8 take 24 places from the 16 x 8 = 128 of the
// grid, which leaves 104.
constexpr int kCoveredRows = 3;

QColor menuColour()
{
    return QPalette().color(QPalette::Window);
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// The buttons come first, because the layout below takes m_tabs; InitLists comes late, because it
// needs the fields and their labels. The window flags ask for a title bar without a close button,
// so cmdChiudi offers the way out. The tabs stay hidden until ImpostaTastiera shows them.
frmDefKeys::frmDefKeys(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("frmDefKeys"));
    buildKeys();

    auto *frame = new QGroupBox(this);
    auto *frameGrid = new QGridLayout(frame);
    // Puts a label at the given column and its input in the next, and returns the label so that
    // EnableField can grey both together. The captions of the number fields must end in a colon,
    // since apply cuts off the last character for its message.
    auto field = [&](const char *caption, QWidget *input, int row, int column) {
        auto *label = new QLabel(text(caption), frame);
        label->setBuddy(input);
        frameGrid->addWidget(label, row, column);
        frameGrid->addWidget(input, row, column + 1);
        return label;
    };
    txtKeyPos = new QLineEdit(frame);
    txtKeyPos->setObjectName(QStringLiteral("txtKeyPos"));
    txtKeyPos->setReadOnly(true);
    cmbFunction = new QComboBox(frame);
    cmbFunction->setObjectName(QStringLiteral("cmbFunction"));
    txtNumPlu = new QLineEdit(frame);
    txtNumPlu->setObjectName(QStringLiteral("txtNumPlu"));
    txtNumOper = new QLineEdit(frame);
    txtNumOper->setObjectName(QStringLiteral("txtNumOper"));
    txtNumRep = new QLineEdit(frame);
    txtNumRep->setObjectName(QStringLiteral("txtNumRep"));
    txtNumTara = new QLineEdit(frame);
    txtNumTara->setObjectName(QStringLiteral("txtNumTara"));
    cmbPannello = new QComboBox(frame);
    cmbPannello->setObjectName(QStringLiteral("cmbPannello"));
    field("Tasto num:", txtKeyPos, 0, 0);
    field("Funzione", cmbFunction, 0, 2);
    m_plu = {txtNumPlu, field("Num. Plu:", txtNumPlu, 1, 0)};
    m_oper = {txtNumOper, field("Operatore:", txtNumOper, 1, 2)};
    m_rep = {txtNumRep, field("Rep. Mac:", txtNumRep, 2, 0)};
    m_tara = {txtNumTara, field("Cod Tara:", txtNumTara, 2, 2)};
    m_panel = {cmbPannello, field("Pannello:", cmbPannello, 3, 0)};
    cmdImposta = new QPushButton(LoadResString(kStrButtonSet), frame);
    cmdImposta->setObjectName(QStringLiteral("cmdImposta"));
    frameGrid->addWidget(cmdImposta, 3, 3);

    auto button = [this](int caption, const char *name) {
        auto *b = new QPushButton(LoadResString(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdApri = button(kStrButtonOpen, "cmdApri");
    cmdNuovo = button(kStrButtonNew, "cmdNuovo");
    cmdSalva = button(kStrButtonSave, "cmdSalva");
    cmdTrasmetti = button(kStrButtonSend, "cmdTrasmetti");
    cmdChiudi = button(kStrButtonClose, "cmdChiudi");
    cmdSalva->setEnabled(false);
    // Nothing to send until a layout is chosen.
    cmdTrasmetti->setEnabled(false);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdApri, cmdNuovo, cmdSalva, cmdTrasmetti, cmdChiudi})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(m_tabs, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(frame);

    connect(cmdImposta, &QPushButton::clicked, this, [this] { apply(); });
    connect(cmdApri, &QPushButton::clicked, this, [this] { showOpen(); });
    connect(cmdNuovo, &QPushButton::clicked, this, [this] { showNew(); });
    connect(cmdSalva, &QPushButton::clicked, this, [this] { SaveConfig(); });
    connect(cmdTrasmetti, &QPushButton::clicked, this, [this] { transmit(); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { close(); });
    // activated comes from the user's choice, not from setCurrentIndex; code that selects a
    // function itself, as ShowKey does, has to call switchFields on its own.
    connect(cmbFunction, &QComboBox::activated, this,
            [this](int index) { switchFields(cmbFunction->itemData(index).toInt()); });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });

    resize(platform::twipsToPixels(kWidthTwips), platform::twipsToPixels(kHeightTwips));
    resize(size().expandedTo(minimumSizeHint()));
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    LoadCaptions();
    InitLists();
    m_tabs->hide();
}

frmDefKeys::~frmDefKeys() = default;

// ---- The key blocks -------------------------------------------------------

void frmDefKeys::buildKeys()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabKeys"));
    m_mainKeys.resize(std::size(kBlocks));
    for (const MainBlock block : kBlocks) {
        QWidget *page = buildMainBlock(block);
        m_mainPages.push_back(page);
        m_tabs->addTab(page, QString());
    }
    m_additionalPage = buildAdditionalBlock();
    m_tabs->addTab(m_additionalPage, QString());
}

// Makes a button for each key number of the block that has a cell in its grid. The vector is
// indexed by the key number itself, so entry 0 and the numbers without a cell stay nullptr, and
// callers of mainKey must test for that.
QWidget *frmDefKeys::buildMainBlock(MainBlock block)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(gridOf(block).name));
    auto *grid = new QGridLayout(page);
    grid->setSpacing(1);
    std::vector<QPushButton *> &keys = m_mainKeys[static_cast<std::size_t>(block)];
    keys.assign(static_cast<std::size_t>(lastKey(block)) + 1, nullptr);
    for (int key = 1; key <= lastKey(block); ++key) {
        const std::optional<KeyCell> cell = cellOf(block, key);
        if (!cell)
            continue;
        auto *button = new QPushButton(page);
        button->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(gridOf(block).name)).arg(key));
        button->setMinimumSize(18, 18);
        // With the size hint ignored, a long caption set later cannot widen its column.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        button->setAutoFillBackground(true);
        grid->addWidget(button, cell->row, cell->column, 1, cell->span);
        connect(button, &QPushButton::clicked, this, [this, key] { chooseMainKey(key); });
        keys[static_cast<std::size_t>(key)] = button;
    }
    return page;
}

// Creates the buttons without placing them: their height and whether they show depend on the form,
// so setAdditionalForm puts them into the grid. The vector starts at kFirstAdditional, so control
// 130 is entry 2.
QWidget *frmDefKeys::buildAdditionalBlock()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("cmdKey128"));
    m_additionalGrid = new QGridLayout(page);
    m_additionalGrid->setSpacing(1);
    for (int index = kFirstAdditional; index <= kLastAdditional; ++index) {
        auto *button = new QPushButton(page);
        button->setObjectName(QStringLiteral("cmdKey128_%1").arg(index));
        button->setMinimumSize(18, 9);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        button->setAutoFillBackground(true);
        connect(button, &QPushButton::clicked, this, [this, index] { chooseAdditionalKey(index); });
        m_additionalKeys.push_back(button);
    }
    m_coverPanel = new QFrame(page);
    m_coverPanel->setObjectName(QStringLiteral("picCover"));
    m_coverPanel->setFrameShape(QFrame::NoFrame);
    m_coverPanel->setAutoFillBackground(true);
    m_coverPanel->hide();
    for (int row = 0; row < kAdditionalRows; ++row)
        m_additionalGrid->setRowStretch(row, 1);
    for (int column = 0; column < kAdditionalColumns; ++column)
        m_additionalGrid->setColumnStretch(column, 1);
    return page;
}

// Lays the additional block out again for a form. Each button is first taken out of the grid, as
// its height can differ from the last form; keys the form does not show or let choose stay hidden
// and out of the grid.
void frmDefKeys::setAdditionalForm(AdditionalForm form)
{
    m_form = form;
    for (int index = kFirstAdditional; index <= kLastAdditional; ++index) {
        QPushButton *button = m_additionalKeys[static_cast<std::size_t>(index - kFirstAdditional)];
        m_additionalGrid->removeWidget(button);
        if (!additionalShown(form, index) || !additionalChoosable(form, index)) {
            button->hide();
            continue;
        }
        // In the 64-key form a key is two rows high, so 64 x 2 fills the same 128 cells.
        const int height = form == AdditionalForm::Keys64 ? 2 : 1;
        m_additionalGrid->addWidget(button, additionalRow(index), additionalColumn(index), height, 1);
        button->show();
    }
    m_additionalGrid->removeWidget(m_coverPanel);
    if (form == AdditionalForm::Keys104) {
        m_additionalGrid->addWidget(m_coverPanel, kAdditionalRows - kCoveredRows, 0, kCoveredRows,
                                    kAdditionalColumns);
        m_coverPanel->show();
    } else {
        m_coverPanel->hide();
    }
}

QPushButton *frmDefKeys::mainKey(MainBlock block, int key) const
{
    const std::vector<QPushButton *> &keys = m_mainKeys[static_cast<std::size_t>(block)];
    return key >= 0 && key < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(key)] : nullptr;
}

QPushButton *frmDefKeys::keyControl(bool additional, int index) const
{
    if (additional) {
        return index >= kFirstAdditional && index <= kLastAdditional
                   ? m_additionalKeys[static_cast<std::size_t>(index - kFirstAdditional)]
                   : nullptr;
    }
    return mainKey(m_block, index);
}

void frmDefKeys::setLook(QPushButton *key, const QString &caption, const QColor &colour)
{
    key->setText(caption);
    QPalette palette = key->palette();
    palette.setColor(QPalette::Button, colour);
    key->setPalette(palette);
}

// ---- Opening -------------------------------------------------------------

void frmDefKeys::LoadCaptions()
{
    setWindowTitle(LoadResString(kStrKeyboardCaption));
}

// The order of functions() has to match each listPosition, since ShowKey selects by that number;
// the item data carries the code that switchFields and apply read back. At the end all five
// parameter fields are off, which also resets them.
void frmDefKeys::InitLists()
{
    guarded([this] {
        for (const ListEntry &panel : KeyboardStore::Panels(shared().gDatabase))
            cmbPannello->addItem(panel.text, panel.value);
    });
    if (cmbPannello->count() > 0)
        cmbPannello->setCurrentIndex(0);
    for (const KeyFunction &function : functions())
        cmbFunction->addItem(QString::fromUtf8(function.caption), function.code);
    cmbFunction->setCurrentIndex(0);
    for (const Field *f : {&m_plu, &m_oper, &m_tara, &m_rep, &m_panel})
        EnableField(*f, false);
}

// ---- Layout set-up -------------------------------------------------------

void frmDefKeys::ImpostaTastiera(int type)
{
    const KeyboardType *layout = typeOf(type);
    if (!layout)
        return;
    // Hiding and selecting tabs can emit currentChanged; the flag makes tabChanged ignore it while
    // the table still belongs to the old layout.
    m_settingUp = true;
    m_tabs->hide();
    // Set before SetLayoutCaptions, which reads m_block but gets the type as a parameter, because
    // m_type still holds the old one.
    m_block = layout->block;
    const int mainTab = static_cast<int>(m_block);
    const int additionalTab = static_cast<int>(std::size(kBlocks));
    for (int tab = 0; tab < m_tabs->count(); ++tab) {
        const bool shown = tab == mainTab || (tab == additionalTab && layout->form != AdditionalForm::None);
        m_tabs->setTabVisible(tab, shown);
    }
    SetLayoutCaptions(type);
    m_tabs->setCurrentIndex(mainTab);
    m_type = type;
    cmdTrasmetti->setEnabled(true);
    // One entry more than keyCount, so that a position is its own index: a layout of 70 keys gets
    // 71 entries, 0 to 70.
    m_keys.assign(static_cast<std::size_t>(layout->keyCount) + 1, KeySetting{});
    for (std::size_t pos = 0; pos < m_keys.size(); ++pos)
        m_keys[pos].KeyPos = static_cast<int>(pos);
    // Fixed keys are skipped, or the captions SetLayoutCaptions just gave them would be wiped.
    for (int key = 1; key <= lastKey(m_block); ++key) {
        if (QPushButton *button = mainKey(m_block, key); button && !isFixedKey(type, key))
            setLook(button, QString(), menuColour());
    }
    for (QPushButton *button : m_additionalKeys)
        setLook(button, QString(), menuColour());
    // The frame shows no key of the new layout until one is chosen.
    m_currentKey = -1;
    txtKeyPos->clear();
    cmbFunction->setCurrentIndex(0);
    switchFields(0);
    m_settingUp = false;
    m_tabs->show();
}

// Relies on the caller for a known type, as the result of typeOf is dereferenced without a test,
// and for m_block already set. A key that was fixed in the last layout of this block is enabled
// and cleared again here.
void frmDefKeys::SetLayoutCaptions(int type)
{
    const KeyboardType &layout = *typeOf(type);
    const QColor fixedColour = m_block == MainBlock::cmdKey70 ? QPalette().color(QPalette::HighlightedText)
                                                              : QColor(Qt::white);
    for (int key = 1; key <= lastKey(m_block); ++key) {
        QPushButton *button = mainKey(m_block, key);
        if (!button)
            continue;
        const bool fixed = isFixedKey(type, key);
        button->setEnabled(!fixed);
        if (fixed)
            setLook(button, fixedCaption(type, key), fixedColour);
        else
            setLook(button, QString(), QPalette().color(QPalette::Button));
    }
    const int additionalTab = static_cast<int>(std::size(kBlocks));
    m_tabs->setTabText(static_cast<int>(m_block), QString::fromUtf8(layout.mainTab));
    m_tabs->setTabText(additionalTab, QString::fromUtf8(layout.additionalTab));
    setAdditionalForm(layout.form);
}

// ---- The key frame -------------------------------------------------------

void frmDefKeys::chooseMainKey(int key)
{
    if (m_type < 0 || isFixedKey(m_type, key))
        return;
    ShowKey(key);
    m_currentKey = key;
}

void frmDefKeys::chooseAdditionalKey(int index)
{
    if (m_type < 0 || !additionalChoosable(m_form, index))
        return;
    // The frame shows the position in the table, while m_currentKey keeps the control index; apply
    // needs the first for m_keys and the second to find the button.
    ShowKey(keyPos(m_type, true, index));
    m_currentKey = index;
}

void frmDefKeys::tabChanged(int index)
{
    if (m_settingUp || m_type < 0)
        return;
    // The current key moves along with the tab, because apply pairs m_currentKey with the block in
    // front. If main key 5 stayed current with the additional block in front, keyControl(true, 5)
    // would find no button and the new setting would get no look.
    if (m_tabs->widget(index) == m_additionalPage) {
        ShowKey(keyPos(m_type, true, kFirstAdditional));
        m_currentKey = kFirstAdditional;
    } else {
        ShowKey(1);
        m_currentKey = 1;
    }
}

// Shows the setting at a table position in the frame without changing the table. An empty KeyFn
// counts as the first function of the list.
void frmDefKeys::ShowKey(int pos)
{
    if (pos < 0 || pos >= static_cast<int>(m_keys.size()))
        return;
    const KeySetting &key = m_keys[static_cast<std::size_t>(pos)];
    const KeyFunction *function = key.KeyFn.isEmpty() ? &functions()[0] : functionOf(key.KeyFn);
    // A code of no function of the list leaves the frame as it was.
    if (!function)
        return;
    txtKeyPos->setText(QString::number(pos));
    cmbFunction->setCurrentIndex(function->listPosition);
    // switchFields resets the unused fields but leaves the content of the one in use, so the
    // switch below must write it; otherwise the last key's number could stay there.
    switchFields(function->code);
    switch (function->parameter) {
    case KeyParameter::Plu: txtNumPlu->setText(QString::number(key.NumPlu)); break;
    case KeyParameter::Operator: txtNumOper->setText(QString::number(key.NumOper)); break;
    case KeyParameter::MachineDepartment: txtNumRep->setText(QString::number(key.NumRep)); break;
    case KeyParameter::Tare: txtNumTara->setText(QString::number(key.NumTara)); break;
    case KeyParameter::Panel: cmbPannello->setCurrentIndex(FindPanelIndex(key.CodPannello)); break;
    case KeyParameter::None: break;
    }
}

// A code that is not in the list falls back to the first entry, so applying the key again stores
// that entry's code.
int frmDefKeys::FindPanelIndex(int code) const
{
    const int found = cmbPannello->findData(code);
    return found >= 0 ? found : 0;
}

// Switching a field off also resets it to 0 or to the first panel. apply reads all four number
// fields whatever the function, so this keeps a leftover, say PLU 25 after a change to an operator
// key, from being stored.
void frmDefKeys::EnableField(const Field &field, bool on)
{
    if (!on) {
        if (auto *edit = qobject_cast<QLineEdit *>(field.input))
            edit->setText(QStringLiteral("0"));
        else if (auto *combo = qobject_cast<QComboBox *>(field.input); combo && combo->count() > 0)
            combo->setCurrentIndex(0);
    }
    field.input->setEnabled(on);
    QPalette palette = field.input->palette();
    palette.setColor(QPalette::Base, on ? QPalette().color(QPalette::Base) : menuColour());
    field.input->setPalette(palette);
    field.label->setEnabled(on);
}

void frmDefKeys::switchFields(int code)
{
    const KeyFunction *function = functionOf(codeText(code));
    const KeyParameter parameter = function ? function->parameter : KeyParameter::None;
    EnableField(m_plu, parameter == KeyParameter::Plu);
    EnableField(m_oper, parameter == KeyParameter::Operator);
    EnableField(m_tara, parameter == KeyParameter::Tare);
    EnableField(m_rep, parameter == KeyParameter::MachineDepartment);
    EnableField(m_panel, parameter == KeyParameter::Panel);
}

bool frmDefKeys::additionalInFront() const
{
    return m_tabs->currentWidget() == m_additionalPage;
}

// Checks everything before it changes anything: a refusal returns with the table, the button and
// cmdSalva as they were. What passes goes to LoadTastiera, the same way a stored configuration
// comes in.
void frmDefKeys::apply()
{
    if (m_type < 0 || m_currentKey < 0 || txtKeyPos->text().isEmpty()) {
        Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrNoKey), LoadResString(kStrAttention));
        return;
    }
    const int code = cmbFunction->currentData().toInt();
    // Function 148 needs a panel code, and an empty list has none to store. The code has to stay
    // in the function list, since the result of functionOf is dereferenced here.
    if (code == functionOf(QStringLiteral("148"))->code && cmbPannello->count() == 0) {
        Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrNoPanel),
                                    LoadResString(kStrAttention));
        return;
    }
    int values[4] = {};
    const std::pair<const Field *, QLineEdit *> numbers[] = {
        {&m_plu, txtNumPlu}, {&m_oper, txtNumOper}, {&m_rep, txtNumRep}, {&m_tara, txtNumTara}};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        bool ok = false;
        const int value = numbers[i].second->text().trimmed().toInt(&ok);
        if (!ok || value < 0 || value > kMaxParameter) {
            QString caption = numbers[i].first->label->text();
            caption.chop(1);
            Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrNotANumber).arg(caption),
                                        LoadResString(kStrAttention));
            numbers[i].second->setFocus();
            return;
        }
        values[i] = value;
    }
    cmdSalva->setEnabled(true);
    // A function without a panel leaves the combo on its first entry, so that entry's code is
    // passed along; ShowKey reads it only for a panel function.
    const int panel = cmbPannello->count() > 0 ? cmbPannello->currentData().toInt() : 0;
    LoadTastiera(txtKeyPos->text().toInt(), codeText(code), values[0], values[1], values[2], values[3],
                 additionalInFront(), m_currentKey, panel);
}

// Writes the table entry, then the button. ImpostaTastiera has to size m_keys first; a position
// past its end is logged and dropped. When the button or the function is not found, the setting is
// still kept in the table and only the look stays as it was.
void frmDefKeys::LoadTastiera(int KeyPos, const QString &KeyFn, int NumPlu, int NumOper, int NumRep, int NumTara,
                              bool fSecondBlock, int ControlIndex, int CodPannello)
{
    if (KeyPos < 0 || KeyPos >= static_cast<int>(m_keys.size())) {
        qWarning("Tastiera tipo %d: posizione %d fuori tastiera", m_type, KeyPos);
        return;
    }
    // KeySetting takes the tare before the department, the reverse of the parameters here; both
    // are int, so a swap would compile unnoticed.
    m_keys[static_cast<std::size_t>(KeyPos)] = KeySetting{KeyPos, KeyFn, NumPlu, NumOper, NumTara, NumRep, CodPannello};
    QPushButton *key = keyControl(fSecondBlock, ControlIndex);
    const KeyFunction *function = functionOf(KeyFn);
    if (key && function)
        setLook(key, QString::fromUtf8(function->keyCaption), function->colour);
}

// ---- Buttons --------------------------------------------------------------

bool frmDefKeys::SaveConfig()
{
    if (m_type < 0)
        return false;
    try {
        KeyboardStore::Save(shared().gDatabase, m_type, sNameConfig, m_keys);
    } catch (const Error &e) {
        qWarning("%s", qPrintable(e.detail()));
        Notifier::current().message(Notifier::Kind::Critical, LoadResString(kStrNotSaved).arg(e.message()),
                                    LoadResString(kStrAttention));
        return false;
    }
    // Reached only when Save did not throw, so a failed save keeps the changes marked as unsaved.
    cmdSalva->setEnabled(false);
    return true;
}

void frmDefKeys::transmit()
{
    if (m_type < 0)
        return;
    // A disabled cmdSalva means nothing is pending and skips the save; a failed save ends here,
    // before the send dialog opens.
    if (cmdSalva->isEnabled() && !SaveConfig())
        return;
    if (!m_send)
        m_send = new frmDefKeysTrasm(*this);
    m_send->show();
    m_send->raise();
    m_send->activateWindow();
}

void frmDefKeys::showNew()
{
    // The dialog deletes itself when closed, which sets this QPointer to null, so the next call
    // builds a new one; while it is open, the same one is raised.
    if (!m_new)
        m_new = new frmDefKeysNew(*this);
    m_new->show();
    m_new->raise();
    m_new->activateWindow();
}

void frmDefKeys::showOpen()
{
    if (!m_open)
        m_open = new frmDefKeysOpen(*this);
    m_open->show();
    m_open->raise();
    m_open->activateWindow();
}

void frmDefKeys::closeEvent(QCloseEvent *event)
{
    // A layout with changes not stored is offered to be saved first; No to
    // that asks whether to leave without it, and No again stays.
    if (cmdSalva->isEnabled()) {
        Notifier &notifier = Notifier::current();
        const QString attention = LoadResString(kStrAttention);
        // A save that fails counts as not leaving, so the window stays open with its changes.
        const bool leave =
            notifier.question(LoadResString(kStrSaveBeforeLeaving).arg(sNameConfig), attention, Notifier::Answer::Yes)
                    == Notifier::Answer::Yes
                ? SaveConfig()
                : notifier.question(LoadResString(kStrLeaveUnsaved), attention, Notifier::Answer::No)
                      == Notifier::Answer::Yes;
        if (!leave) {
            event->ignore();
            return;
        }
    }
    // The dialogs are windows of their own that work on this editor, so they close with it; a
    // QPointer is null if its dialog was not opened or is already deleted.
    for (QWidget *dialog : {static_cast<QWidget *>(m_new), static_cast<QWidget *>(m_open),
                            static_cast<QWidget *>(m_send)}) {
        if (dialog)
            dialog->close();
    }
    event->accept();
}

} // namespace ulvo::scambo::keyboard
