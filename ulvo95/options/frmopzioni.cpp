/*
 * Builds the options window in code, fills it from the options row and writes it back, and turns
 * multi-store operation on or off. The constructor creates the widgets, connects them and calls
 * OpenRecord, which loads the row into m_row and the boxes and then reads the store mode from
 * MultiStore. OK and saveEdits both go through SaveRecord, which checks the postcode, builds a new
 * row on top of m_row and replaces m_row only once the save has succeeded. The Run button acts on
 * the chosen mode; activation runs with the database closed, so the window reads everything again
 * afterwards.
 */
#include "ulvo95/options/frmopzioni.h"

#include "lotrix/error.h"
#include "lotrix/multistore.h"
#include "resources/icons/icons.h"
#include "resources/strings/ids/options.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/fieldcheck.h"
#include "ulvo95/core/optionsstore.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/core/savefailure.h"
#include "ulvo95/options/storeswitch.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/shellwindows.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ulvo::options {

namespace {

using ulvo::strings::options::kStrActivated;
using ulvo::strings::options::kStrActiveStore;
using ulvo::strings::options::kStrAltChiusuraTot;
using ulvo::strings::options::kStrAskActivate;
using ulvo::strings::options::kStrAskRemove;
using ulvo::strings::options::kStrAutomatic;
using ulvo::strings::options::kStrCheckPromo;
using ulvo::strings::options::kStrClosingToSettle;
using ulvo::strings::options::kStrCollScon;
using ulvo::strings::options::kStrEuro;
using ulvo::strings::options::kStrGeneral;
using ulvo::strings::options::kStrHideButton;
using ulvo::strings::options::kStrLabelFirst;
using ulvo::strings::options::kStrLastTotalDay;
using ulvo::strings::options::kStrMultiStore;
using ulvo::strings::options::kStrNeedName;
using ulvo::strings::options::kStrNo;
using ulvo::strings::options::kStrOptionsCaption;
using ulvo::strings::options::kStrOptionsRun;
using ulvo::strings::options::kStrPreferences;
using ulvo::strings::options::kStrRegistration;
using ulvo::strings::options::kStrSingleStore;
using ulvo::strings::options::kStrStoreManagement;
using ulvo::strings::options::kStrYes;
using ulvo::strings::shell::kStrAttention;
using ulvo::strings::shell::kStrCancel;
using ulvo::strings::shell::kStrCannotSave;
using ulvo::strings::shell::kStrOk;
constexpr int kPostcodeDigits = 5;
constexpr int kPicture = 30001;
constexpr int kWidth = 7035;
constexpr int kHeight = 5565;

// Registration boxes in the order of their labels, with their sizes.
constexpr int kRegistrationBoxes[] = {0, 1, 2, 3, 4, 5};
// Indexed by the txtFields number, so the postcode (2) takes 5 characters and the province (4)
// takes 2. Box 7 has no entry here.
constexpr int kMaxLength[] = {50, 50, 5, 50, 2, 10, 10};

QLineEdit *newBox(QWidget *parent, int index)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txtFields_%1").arg(index));
    // kMaxLength ends at index 6; without this test box 7 would read past its end.
    if (index < 7)
        box->setMaxLength(kMaxLength[index]);
    return box;
}

// The main window that shows this window in its client area, if any.
QWidget *mainWindowOf(QWidget *window)
{
    // window() returns the widget itself when it stands alone, so a free-standing options window
    // yields nullptr and callers skip their main window step.
    QWidget *top = window->window();
    return top != window && qobject_cast<QMainWindow *>(top) ? top : nullptr;
}

// The euro rate as the user's number format writes it.
QString euroText(double rate)
{
    QLocale locale;
    // Without this a rate of 1936.27 would read "1.936,27" in an Italian locale; with it the text
    // is "1936,27".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The shortest form gives just the digits needed to read back the same double, so no rounding
    // noise shows up in the box.
    return locale.toString(rate, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// The order matters at the end: OpenRecord needs all widgets in place, and the window is sized
// after its captions are set. Connecting the signals before loading is harmless, because
// textEdited and clicked are not emitted when code calls setText or setChecked.
frmOpzioni::frmOpzioni(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOpzioni"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));

    // Tab 0: registration data and store management.
    auto *general = new QWidget;
    fraRegistrazione = new QGroupBox(general);
    auto *form = new QFormLayout(fraRegistrazione);
    for (const int i : kRegistrationBoxes) {
        txtFields[i] = newBox(fraRegistrazione, i);
        lblLabels[i] = new QLabel(fraRegistrazione);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        lblLabels[i]->setBuddy(txtFields[i]);
        form->addRow(lblLabels[i], txtFields[i]);
    }
    // The store code is shown in a fixed-width font; the style hint lets Qt pick another
    // monospaced one where Courier New is not installed.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPointSizeF(9.75);
    txtFields[5]->setFont(courier);

    frmEsercente = new QGroupBox(general);
    frmEsercente->setObjectName(QStringLiteral("frmEsercente"));
    auto *modes = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        opnEserc[i] = new QRadioButton(frmEsercente);
        opnEserc[i]->setObjectName(QStringLiteral("opnEserc_%1").arg(i));
        modes->addButton(opnEserc[i], i);
    }
    txtFields[7] = newBox(frmEsercente, 7);
    lbltxtFields7 = new QLabel(frmEsercente);
    lbltxtFields7->setObjectName(QStringLiteral("lbltxtFields_7"));
    lbltxtFields7->setBuddy(txtFields[7]);
    cmdRun = new QPushButton(frmEsercente);
    cmdRun->setObjectName(QStringLiteral("cmdRun"));
    auto *storeGrid = new QGridLayout(frmEsercente);
    storeGrid->addWidget(opnEserc[0], 0, 0, 1, 2);
    storeGrid->addWidget(opnEserc[1], 1, 0, 1, 2);
    storeGrid->addWidget(lbltxtFields7, 2, 0);
    storeGrid->addWidget(txtFields[7], 2, 1);
    storeGrid->addWidget(cmdRun, 2, 2);

    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(fraRegistrazione);
    generalLayout->addWidget(frmEsercente);
    // The page was created without a parent; addTab hands it to the tab widget, which then owns it
    // with everything on it.
    SSTab1->addTab(general, QString());

    // Tab 1: preferences.
    auto *preferences = new QWidget;
    auto *switches = new QGroupBox(preferences);
    chkAltChiusuraTot = new QCheckBox(switches);
    chkAltChiusuraTot->setObjectName(QStringLiteral("chkAltChiusuraTot"));
    chkHideButton = new QCheckBox(switches);
    chkHideButton->setObjectName(QStringLiteral("chkHideButton"));
    chkLastTotalDay = new QCheckBox(switches);
    chkLastTotalDay->setObjectName(QStringLiteral("chkLastTotalDay"));
    chkCheckPromo = new QCheckBox(switches);
    chkCheckPromo->setObjectName(QStringLiteral("chkCheckPromo"));
    txtFields[6] = newBox(switches, 6);
    // The euro rate is for display only. It is painted in the window's background colour to look
    // locked, and SaveRecord does not read it back.
    txtFields[6]->setReadOnly(true);
    txtFields[6]->setAlignment(Qt::AlignCenter);
    QPalette locked = txtFields[6]->palette();
    locked.setColor(QPalette::Base, locked.color(QPalette::Window));
    txtFields[6]->setPalette(locked);
    lblLabels[6] = new QLabel(switches);
    lblLabels[6]->setObjectName(QStringLiteral("lblLabels_6"));
    lblLabels[6]->setBuddy(txtFields[6]);
    auto *switchLayout = new QGridLayout(switches);
    int row = 0;
    for (QCheckBox *check : {chkAltChiusuraTot, chkHideButton, chkLastTotalDay, chkCheckPromo})
        switchLayout->addWidget(check, row++, 0, 1, 2);
    switchLayout->addWidget(lblLabels[6], row, 0);
    switchLayout->addWidget(txtFields[6], row, 1);

    fraCollScon = new QGroupBox(preferences);
    fraCollScon->setObjectName(QStringLiteral("fraCollScon"));
    lblCollScon = new QLabel(fraCollScon);
    auto *collScon = new QButtonGroup(this);
    auto *collLayout = new QHBoxLayout(fraCollScon);
    collLayout->addWidget(lblCollScon);
    for (int i = 0; i < 2; ++i) {
        chkCollScon[i] = new QRadioButton(fraCollScon);
        chkCollScon[i]->setObjectName(QStringLiteral("chkCollScon_%1").arg(i));
        collScon->addButton(chkCollScon[i], i);
        collLayout->addWidget(chkCollScon[i]);
    }
    // One of the two answers is thus selected even when there is no options row to load.
    chkCollScon[0]->setChecked(true);
    auto *preferencesLayout = new QVBoxLayout(preferences);
    preferencesLayout->addWidget(switches);
    preferencesLayout->addWidget(fraCollScon);
    preferencesLayout->addStretch();
    SSTab1->addTab(preferences, QString());

    cmdUpdate = new QPushButton(this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdAnnulla = new QPushButton(this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Image1);
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    // Box 6 cannot be edited and is left out. Box 7 is included, so typing a store name also marks
    // the window as changed.
    for (QLineEdit *box : txtFields) {
        if (box != txtFields[6])
            connect(box, &QLineEdit::textEdited, this, &frmOpzioni::MarkChanged);
    }
    // clicked reports the user's choice only, so selecting a mode from OpenRecord or LoadStoreMode
    // does not enable the Run button.
    for (int i = 0; i < 2; ++i)
        connect(opnEserc[i], &QRadioButton::clicked, this, [this, i] { opnEserc_Click(i); });
    connect(cmdRun, &QPushButton::clicked, this, &frmOpzioni::cmdRun_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmOpzioni::cmdUpdate_Click);
    // Cancel unloads the window without calling SaveRecord.
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { ShellWindows::UnloadWindow(this); });

    OpenRecord();
    // The captions first: the window opens at least as large as its texts.
    SetCaptions();
    CenterForm(this, kWidth, kHeight, 0.6);
}

// Defined here because the header only forward-declares MultiStore, and unique_ptr needs the
// complete type to delete it.
frmOpzioni::~frmOpzioni() = default;

// Creates the MultiStore on first use and then keeps the same object, so that tellSettled can ask
// it about the operation that has just run.
lotrix::MultiStore &frmOpzioni::store()
{
    if (!m_store)
        m_store = std::make_unique<lotrix::MultiStore>();
    return *m_store;
}

// The options row and the store mode as the window opens with them.
void frmOpzioni::OpenRecord()
{
    m_row = OptionsStore::load(shared().gDatabase);
    // Without a row the boxes and the two flags stay as they are, and SaveRecord later starts from
    // a default Opzioni.
    if (m_row) {
        LoadRecord();
        SetButtons(false, false, false);
    }
    // Single-store mode is the starting point; LoadStoreMode overrides it when stores exist. This
    // also makes the function fit to be called again after an activation.
    opnEserc[0]->setChecked(true);
    EnableStoreName(false);
    LoadStoreMode();
}

// Copies m_row into the widgets and leaves them untouched when there is no row. It does not reset
// the change flags; OpenRecord does that afterwards.
void frmOpzioni::LoadRecord()
{
    if (!m_row)
        return;
    const Opzioni &o = *m_row;
    txtFields[5]->setText(o.codNegozio);
    txtFields[0]->setText(o.negozio);
    txtFields[1]->setText(o.indirizzo);
    txtFields[2]->setText(o.cap);
    txtFields[3]->setText(o.citta);
    txtFields[4]->setText(o.prov);
    chkAltChiusuraTot->setChecked(o.altChiusuraTot);
    chkHideButton->setChecked(o.hideButton);
    chkLastTotalDay->setChecked(o.lastTotalDay);
    chkCheckPromo->setChecked(o.checkPromo);
    txtFields[6]->setText(euroText(o.valEuro));
    // The flag picks the button: true checks index 1 (yes), false index 0 (no), and the button
    // group clears the other one.
    chkCollScon[o.collScon ? 1 : 0]->setChecked(true);
}

// Returns true only after the row has been stored. Both a refused postcode and an exception from
// the store are shown to the user here, so callers need only stop or go on.
bool frmOpzioni::SaveRecord()
{
    // A postcode is five digits (or not given).
    if (const QString refused = FieldCheck::digitsRefusal(LoadResString(kStrLabelFirst + 2).chopped(1), txtFields[2]->text(),
                                                          kPostcodeDigits);
        !refused.isEmpty()) {
        // Nothing has been written yet at this point, so a refusal leaves both the database and
        // m_row unchanged.
        ShellWindows::ShowMessage(this, refused, LoadResString(kStrAttention));
        txtFields[2]->setFocus();
        return false;
    }
    // Starting from the loaded row keeps the values this window does not collect. The euro rate,
    // for example, is saved again exactly as it was loaded.
    Opzioni o = m_row.value_or(Opzioni());
    o.codNegozio = txtFields[5]->text();
    o.negozio = txtFields[0]->text();
    o.indirizzo = txtFields[1]->text();
    o.cap = txtFields[2]->text();
    o.citta = txtFields[3]->text();
    o.prov = txtFields[4]->text();
    o.altChiusuraTot = chkAltChiusuraTot->isChecked();
    o.hideButton = chkHideButton->isChecked();
    o.lastTotalDay = chkLastTotalDay->isChecked();
    o.checkPromo = chkCheckPromo->isChecked();
    o.collScon = chkCollScon[1]->isChecked();
    try {
        OptionsStore::save(shared().gDatabase, o);
    } catch (const std::exception &e) {
        ShellWindows::ShowMessage(this, SaveFailure(e));
        return false;
    }
    // Reached only when the save did not throw, so after a failure m_row still holds the earlier
    // row and the typed text stays in the boxes.
    m_row = o;
    SetButtons(false, false, false);
    return true;
}

// Sets all visible texts from the string table and brings the first tab to the front.
void frmOpzioni::SetCaptions()
{
    setWindowTitle(LoadResString(kStrOptionsCaption));
    setWindowIcon(ResIcon(kPicture));
    Image1->setPixmap(LoadResPicture(kPicture));
    SSTab1->setCurrentIndex(0);
    cmdUpdate->setText(LoadResString(kStrOk));
    cmdAnnulla->setText(LoadResString(kStrCancel));
    SSTab1->setTabText(0, LoadResString(kStrGeneral));
    fraRegistrazione->setTitle(LoadResString(kStrRegistration));
    // The label texts have consecutive ids: box 3 takes kStrLabelFirst + 3. The ids must stay in
    // the order of the boxes, and SaveRecord relies on the same rule for the postcode label.
    for (const int i : kRegistrationBoxes)
        lblLabels[i]->setText(LoadResString(kStrLabelFirst + i));

    SSTab1->setTabText(1, LoadResString(kStrPreferences));
    frmEsercente->setTitle(LoadResString(kStrStoreManagement));
    opnEserc[0]->setText(LoadResString(kStrSingleStore));
    opnEserc[1]->setText(LoadResString(kStrMultiStore));
    lbltxtFields7->setText(LoadResString(kStrActiveStore));
    cmdRun->setText(LoadResString(kStrOptionsRun));
    chkAltChiusuraTot->setText(LoadResString(kStrAltChiusuraTot));
    chkHideButton->setText(LoadResString(kStrHideButton));
    chkLastTotalDay->setText(LoadResString(kStrLastTotalDay));
    chkCheckPromo->setText(LoadResString(kStrCheckPromo));
    // The euro label lies outside the consecutive run and has an id of its own.
    lblLabels[6]->setText(LoadResString(kStrEuro));
    fraCollScon->setTitle(LoadResString(kStrCollScon));
    lblCollScon->setText(LoadResString(kStrAutomatic));
    chkCollScon[0]->setText(LoadResString(kStrNo));
    chkCollScon[1]->setText(LoadResString(kStrYes));
}

void frmOpzioni::EnableField(QLineEdit *field, QLabel *label, bool enabled)
{
    ShellWindows::EnableField(field, label, enabled);
}

void frmOpzioni::EnableStoreName(bool enabled)
{
    EnableField(txtFields[7], lbltxtFields7, enabled);
}

// Shows the mode the installation is in: a store count above zero means multi-store, and the name
// of the current store goes into box 7.
void frmOpzioni::LoadStoreMode()
{
    // The folder has to be set before the store is asked for its count, its current store or a
    // name.
    store().setUlvoDir(shared().gUlvo95D);
    if (store().Count() > 0) {
        opnEserc[1]->setChecked(true);
        EnableStoreName(true);
        txtFields[7]->setText(store().NameStore(store().Current()));
    }
    // Run stays disabled until the user clicks one of the modes, which opnEserc_Click answers by
    // enabling it.
    cmdRun->setEnabled(false);
}

// Only the first edit after a load or a save has any effect; later ones find m_changed already
// set. m_isNew is passed through unchanged.
void frmOpzioni::MarkChanged()
{
    if (!m_changed)
        SetButtons(true, m_isNew, true);
}

// Only the two flags: the window's buttons stay as they are.
void frmOpzioni::SetButtons(bool, bool isNew, bool changed)
{
    m_isNew = isNew;
    m_changed = changed;
}

// The store name can be typed only in multi-store mode (index 1). Clicking the mode already in
// force enables Run as well; the store count checks then make the run do nothing.
void frmOpzioni::opnEserc_Click(int index)
{
    EnableStoreName(index == 1);
    cmdRun->setEnabled(true);
    MarkChanged();
}

// Called through EditingChild, for instance when the user agrees to save before switching stores.
// Returning false there keeps the windows open and cancels the switch.
bool frmOpzioni::saveEdits()
{
    if (!SaveRecord())
        return false;
    m_changed = false;
    return true;
}

void frmOpzioni::cmdUpdate_Click()
{
    // A failed save keeps the window open with what the user typed.
    if (!SaveRecord())
        return;
    // Runs after the save and before this window is unloaded. A window standing outside a main
    // window skips it.
    if (QWidget *main = mainWindowOf(this)) {
        guardedSlot(this, [main] { SetHideButton(main); });
    }
    ShellWindows::UnloadWindow(this);
}

void frmOpzioni::cmdRun_Click()
{
    // The store settings may be unreadable: no error may leave the slot.
    guardedSlot(this, [this] {
        // Acts on the mode selected now; errors the two operations do not handle themselves end up
        // in guardedSlot.
        if (opnEserc[0]->isChecked())
            RemoveMultiStore();
        else if (opnEserc[1]->isChecked())
            ActivateMultiStore();
    });
}

// A change left pending that the store operation settled first is said.
void frmOpzioni::tellSettled()
{
    if (m_store && !m_store->Settled().isEmpty())
        ShellWindows::ShowMessage(this, m_store->Settled(), LoadResString(kStrAttention));
}

// Returns to single-store operation once the user confirms. With no stores there is nothing to
// remove, and no question is asked.
void frmOpzioni::RemoveMultiStore()
{
    if (store().Count() <= 0)
        return;
    const bool yes = ShellWindows::AskYesNo(this, LoadResString(kStrAskRemove), LoadResString(kStrAttention));
    // Disabled whatever the answer, so another attempt needs a fresh click on a mode.
    cmdRun->setEnabled(false);
    if (yes) {
        // If Destroy throws, the notice and the new caption are skipped and the error goes to the
        // guard in cmdRun_Click.
        store().Destroy();
        tellSettled();
        if (QWidget *main = mainWindowOf(this))
            SetMainCaption(main);
    }
}

// Turns the single store into the first of several, under the name in box 7. It returns at once
// when stores exist already.
void frmOpzioni::ActivateMultiStore()
{
    if (store().Count() != 0)
        return;
    const QString name = txtFields[7]->text();
    // This check comes before Run is disabled, so the user can type a name and press the button
    // again straight away.
    if (name.isEmpty()) {
        ShellWindows::ShowMessage(this, LoadResString(kStrNeedName), LoadResString(kStrAttention));
        return;
    }
    cmdRun->setEnabled(false);
    if (!ShellWindows::AskYesNo(this, LoadResString(kStrAskActivate), LoadResString(kStrAttention)))
        return;

    // The activation goes on whether the options could be saved or not.
    SaveRecord();
    // Stays empty when the creation succeeds; the last message uses that to choose between the
    // success text and the error.
    QString failure;
    try {
        // The store files are changed with the database closed, so nothing in this step may rely
        // on an open connection.
        options::StoreSwitch::WithDatabaseClosed([this, &name] { store().Create(name); });
    } catch (const options::StoreSwitch::ChangePending &e) {
        // Nothing more is done on the files the change left half made: the
        // program closes, and its next start settles the change.
        tellSettled();
        // The message comes before the main window is closed, so the user learns why the program
        // ends.
        ShellWindows::ShowMessage(this, e.message() + QLatin1Char('\n') + LoadResString(kStrClosingToSettle),
                                  LoadResString(kStrAttention));
        if (QWidget *main = mainWindowOf(this))
            main->close();
        // Leaves before OpenRecord, which would read the database again.
        return;
    } catch (const Error &e) {
        // The outcome, good or bad, is told once the database is back.
        failure = e.message();
    }
    tellSettled();
    // The database may not have come back after a failure; the row, the caption and the button
    // setting are then left alone, and only the message follows.
    if (shared().gDatabase.isOpen()) {
        // Reads the row and the mode again, replacing what the boxes showed, so they match the
        // database now open. After a success the multi-store button is selected with the current
        // store's name.
        OpenRecord();
        if (QWidget *main = mainWindowOf(this)) {
            SetMainCaption(main);
            SetHideButton(main);
        }
    }
    ShellWindows::ShowMessage(this, failure.isEmpty() ? LoadResString(kStrActivated) : failure);
}

} // namespace ulvo::options
