/*
 * Drives the import window in three modes: 0 imports products, 1 carcasses, and 2 reads products
 * back from a scale. The open and new dialogs hand their entry to LoadImportConfig, which fills
 * m_config, the working copy behind the grid. Grid edits go into m_config at once, while the
 * parameter boxes are copied into it by SaveImportConfig. OK leads to importFile, which saves and
 * then calls runImport, or to readBack in mode 2. The engines run on the window's own thread and
 * let events through on progress, so the controls are disabled around them.
 */
#include "scambo/import/frmimport.h"

#include "platform/units.h"
#include "resources/strings/ids/import.h"
#include "resources/strings/ids/migration.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/centeronscreen.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/jobcontext.h"
#include "scambo/import/configdialogs.h"
#include "scambo/import/conversions.h"
#include "scambo/import/frmimportscale.h"
#include "scambo/import/importjobs.h"
#include "scambo/import/importrun.h"
#include "scambo/import/promofilter.h"
#include "scambo/import/readback.h"
#include "scambo/import/transcodinggrid.h"
#include "scambo/import/transcodingwindows.h"
#include "scambo/maintenance/compaction.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/shell/environmentpaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::import;
using ulvo::strings::migration::kStrChooserTitle;
using ulvo::strings::scambo::kStrDateFormat;
using ulvo::strings::scambo::kStrDefault;
using ulvo::strings::scambo::kStrDescription;
using ulvo::strings::scambo::kStrEnd;
using ulvo::strings::scambo::kStrFile;
using ulvo::strings::scambo::kStrFileUnusable;
using ulvo::strings::scambo::kStrFont;
using ulvo::strings::scambo::kStrImportCaption;
using ulvo::strings::scambo::kStrImportParameters;
using ulvo::strings::scambo::kStrLen;
using ulvo::strings::scambo::kStrOpen;
using ulvo::strings::scambo::kStrStarWithoutFilter;
using ulvo::strings::scambo::kStrStart;
using ulvo::strings::scambo::kStrUpdate;
using ulvo::strings::shell::kStrAttention;
using ulvo::strings::shell::kStrClose;
using ulvo::strings::shell::kStrNew;
using ulvo::strings::shell::kStrOk;

// This order is shared by kColumns and by the values array in fillRow; a new column must go into
// all three at the same place, before ColCount.
enum Column { ColName, ColStart, ColLen, ColEnd, ColDefault, ColFont, ColPrefix, ColCount };

struct ColumnLayout
{
    int caption;  // string, 0 for "Prefisso"
    int twips;
    Qt::Alignment alignment;
    bool editable;
};

const ColumnLayout kColumns[ColCount] = {
    {kStrDescription, 1800, Qt::AlignLeft | Qt::AlignVCenter, false},
    {kStrStart, 700, Qt::AlignCenter, true},
    {kStrLen, 700, Qt::AlignCenter, true},
    {kStrEnd, 700, Qt::AlignCenter, false},
    {kStrDefault, 800, Qt::AlignCenter, true},
    {kStrFont, 800, Qt::AlignCenter, true},
    {kStrPrefix, 1400, Qt::AlignLeft | Qt::AlignVCenter, true},
};

QString text(int id)
{
    return LoadResString(id);
}

void tell(const QString &message, Notifier::Kind kind = Notifier::Kind::Warning)
{
    // Plain information goes out without a title; the other kinds carry the attention title.
    Notifier::current().message(kind, message, kind == Notifier::Kind::Information ? QString() : text(kStrAttention));
}

// The busy pointer while it lives.
struct BusyPointer
{
    BusyPointer() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the pointer a second time and undo an override set by someone else.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace

// Mode 2 uses configuration kind 0, the same as products; only mode 1 has kind 1. sTipoFormStart
// therefore decides the behaviour, and sTipoForm which configurations are listed and loaded.
frmImport::frmImport(int mode)
    : sTipoFormStart(mode)
    , sTipoForm(mode == 1 ? 1 : 0)
    , m_catalogue(shared().gDatabase)
{
    setObjectName(QStringLiteral("frmImport"));
    // No control box: "&Chiudi" is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    chooseFile = [this] {
        // The files to import are put in the installation's import folder.
        return QFileDialog::getOpenFileName(this, text(kStrChooserTitle), shell::EnvironmentPaths::ImportFolder(), QString(),
                                            nullptr,
                                            sTipoFormStart == 2 ? QFileDialog::DontConfirmOverwrite
                                                                : QFileDialog::Options());
    };
    // exec returns when the window has closed, and the choice is read before the local object
    // goes. readBack takes -1 as no choice.
    chooseScale = [this](ScaleFamily family, const QString &type) {
        frmImportScale window(family, type, this);
        window.exec();
        return window.chosen();
    };
    // The widgets must exist before ApplyMode shows, hides and sizes them, and the size reached by
    // then is the one that is fixed.
    build();
    ApplyMode();
    setFixedSize(size());
}

// The transcoding windows are not given this window as parent, so they are deleted here by hand. A
// window closed earlier has already set its QPointer to null and is passed over.
frmImport::~frmImport()
{
    for (const QPointer<QWidget> &child : std::as_const(m_children)) {
        if (child)
            delete child.data();
    }
}

// Creates the widgets, lays them out and connects them last, so that filling them triggers none of
// the handlers.
void frmImport::build()
{
    freGroup = new QGroupBox(this);
    freGroup->setObjectName(QStringLiteral("freGroup"));
    // The labels start as children of the window; those added to the parameter grid below are
    // moved into freGroup by its layout.
    for (int i = 0; i < 6; ++i) {
        lbllabels[i] = new QLabel(this);
        lbllabels[i]->setObjectName(QStringLiteral("lbllabels(%1)").arg(i));
    }
    txtfield = new QLineEdit(freGroup);
    txtfield->setObjectName(QStringLiteral("txtfield"));
    cmdFile = new QPushButton(QStringLiteral("..."), freGroup);
    cmdFile->setObjectName(QStringLiteral("cmdFile"));
    chkTrascRep = new QCheckBox(text(kStrTranscode), freGroup);
    chkTrascRep->setObjectName(QStringLiteral("chkTrascRep"));
    cmdTrascRep = new QPushButton(QStringLiteral("..."), freGroup);
    cmdTrascRep->setObjectName(QStringLiteral("cmdTrascRep"));
    for (QPushButton *small : {cmdFile, cmdTrascRep})
        small->setFixedWidth(small->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
    txtNoRighe = new QLineEdit(QStringLiteral("0"), freGroup);
    txtNoRighe->setObjectName(QStringLiteral("txtNoRighe"));
    txtNoRighe->setMaxLength(3);
    cmbData = new QComboBox(freGroup);
    cmbData->setObjectName(QStringLiteral("cmbData"));
    // The position in this list is what gets stored as the date format, in the numbering
    // ConvertImportDate uses, so the order must not change.
    cmbData->addItem(QStringLiteral("ggmmaaaa"), 0);
    cmbData->addItem(QStringLiteral("aaaammgg"), 1);
    cmbData->addItem(QStringLiteral("mmggaaaa"), 2);
    txtNoReparti = new QLineEdit(freGroup);
    txtNoReparti->setObjectName(QStringLiteral("txtNoReparti"));

    lbllabels[0]->setText(text(kStrFile) + QLatin1Char(':'));
    lbllabels[1]->setText(text(kStrImporting));
    // Holds the run's caption and stays hidden until showStatus has something to say.
    lbllabels[1]->hide();
    lbllabels[2]->setText(text(kStrNoDepartments));
    lbllabels[3]->setText(text(kStrSkipBefore));
    lbllabels[4]->setText(text(kStrSkipAfter));
    lbllabels[5]->setText(text(kStrDateFormat) + QLatin1Char(':'));

    auto *params = new QGridLayout(freGroup);
    params->addWidget(lbllabels[0], 0, 0);
    params->addWidget(txtfield, 0, 1, 1, 3);
    params->addWidget(cmdFile, 0, 4);
    params->addWidget(chkTrascRep, 1, 0);
    params->addWidget(cmdTrascRep, 1, 1, Qt::AlignLeft);
    auto *skip = new QHBoxLayout;
    skip->addWidget(lbllabels[3]);
    skip->addWidget(txtNoRighe);
    skip->addWidget(lbllabels[4]);
    skip->addStretch();
    params->addLayout(skip, 2, 0, 1, 2);
    params->addWidget(lbllabels[5], 2, 2);
    params->addWidget(cmbData, 2, 3);
    params->addWidget(lbllabels[2], 3, 0, 1, 2);
    params->addWidget(txtNoReparti, 3, 2, 1, 2);

    grdGrid = new QTableWidget(0, ColCount, this);
    grdGrid->setObjectName(QStringLiteral("grdGrid"));
    grdGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGrid->verticalHeader()->hide();
    QStringList captions;
    for (const ColumnLayout &c : kColumns)
        captions << text(c.caption);
    grdGrid->setHorizontalHeaderLabels(captions);
    cmdApri = new QPushButton(text(kStrOpen), this);
    cmdApri->setObjectName(QStringLiteral("cmdApri"));
    cmdNuovo = new QPushButton(text(kStrNew), this);
    cmdNuovo->setObjectName(QStringLiteral("cmdNuovo"));
    cmdUpdate = new QPushButton(text(kStrUpdate), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setEnabled(false);
    updTrasFlag = new QPushButton(text(kStrFlag), this);
    updTrasFlag->setObjectName(QStringLiteral("updTrasFlag"));
    auto *configFrame = new QGroupBox(this);
    configFrame->setObjectName(QStringLiteral("freConfig"));
    auto *configButtons = new QVBoxLayout;
    for (QPushButton *b : {cmdApri, cmdNuovo, cmdUpdate, updTrasFlag})
        configButtons->addWidget(b);
    configButtons->addStretch();
    auto *configLayout = new QHBoxLayout(configFrame);
    configLayout->addWidget(grdGrid);
    configLayout->addLayout(configButtons);
    configLayout->addStretch(1);

    cmdOK = new QPushButton(text(kStrOk), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdChiudi = new QPushButton(text(kStrClose), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // Only EnableCmd(false), at the start of a run, turns this button on.
    cmdAnnulla->setEnabled(false);
    auto *commands = new QVBoxLayout;
    for (QPushButton *b : {cmdOK, cmdChiudi, cmdAnnulla})
        commands->addWidget(b);
    commands->addStretch();
    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->setValue(0);

    auto *top = new QHBoxLayout;
    top->addWidget(freGroup, 1);
    top->addLayout(commands);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(configFrame, 1);
    layout->addWidget(prgBar);
    layout->addWidget(lbllabels[1]);

    connect(cmdApri, &QPushButton::clicked, this, [this] { cmdApri_Click(); });
    connect(cmdNuovo, &QPushButton::clicked, this, [this] { cmdNuovo_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(updTrasFlag, &QPushButton::clicked, this, [this] { updTrasFlag_Click(); });
    connect(cmdTrascRep, &QPushButton::clicked, this, [this] { cmdTrascRep_Click(); });
    connect(cmdFile, &QPushButton::clicked, this, [this] { cmdFile_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { cmdAnnulla_Click(); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { cmdChiudi_Click(); });
    // Also fires when loading a configuration changes the format, not just on a choice by the
    // user. The handler uses cmdUpdate, so the connection must come after that button is created.
    connect(cmbData, &QComboBox::currentIndexChanged, this, [this] { cmdUpdate->setEnabled(true); });
    // The signal comes for changes made by the program as well; m_filling lets cellEdited tell
    // them apart.
    connect(grdGrid, &QTableWidget::cellChanged, this, [this](int row, int column) { cellEdited(row, column); });
    connect(grdGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                // Moving between columns of the same row does not leave it, and previous is -1
                // when no cell was current before.
                if (previous >= 0 && previous != row)
                    rowLeft(previous);
            });
    // The filter notes key presses in these widgets to enable the update button.
    for (QWidget *w : {static_cast<QWidget *>(cmbData), static_cast<QWidget *>(txtNoRighe),
                       static_cast<QWidget *>(txtNoReparti), static_cast<QWidget *>(grdGrid)})
        w->installEventFilter(this);
}

void frmImport::ApplyMode()
{
    static const int captions[] = {kStrImportCaption, kStrCarcassCaption, kStrScaleCaption};
    // A mode outside 0 to 2 takes the nearest caption instead of reading past the array.
    setWindowTitle(text(captions[std::clamp(sTipoFormStart, 0, 2)]));
    const bool products = sTipoFormStart == 0;
    for (QWidget *w : {static_cast<QWidget *>(chkTrascRep), static_cast<QWidget *>(cmdTrascRep),
                       static_cast<QWidget *>(txtNoReparti), static_cast<QWidget *>(lbllabels[2]),
                       static_cast<QWidget *>(cmbData), static_cast<QWidget *>(lbllabels[5])})
        w->setVisible(products);
    const bool scale = sTipoFormStart == 2;
    for (QWidget *w : {static_cast<QWidget *>(updTrasFlag), static_cast<QWidget *>(txtNoRighe),
                       static_cast<QWidget *>(lbllabels[3]), static_cast<QWidget *>(lbllabels[4])})
        w->setVisible(!scale);
    freGroup->setTitle(text(kStrImportParameters) + QLatin1Char(':'));
    InitializeGrid();
    // The first format selected counts as a selection: "Aggiorna" is enabled.
    cmbData->setCurrentIndex(0);
    // The box already stands at its first item since build added it, so the line above sends no
    // signal and the button is enabled by hand.
    cmdUpdate->setEnabled(true);
    CenterOnScreen(this, 9105, 5955, 0.6);
}

void frmImport::InitializeGrid()
{
    // Each column at its width, never narrower than its caption.
    int width = platform::twipsToPixels(500);
    for (int c = 0; c < ColCount; ++c) {
        // The prefix column belongs to the carcass mode; elsewhere it is hidden and left out of
        // the total width.
        const bool shown = c != ColPrefix || sTipoFormStart == 1;
        grdGrid->setColumnHidden(c, !shown);
        const int pixels = std::max(platform::twipsToPixels(kColumns[c].twips),
                                    grdGrid->horizontalHeader()->sectionSizeHint(c));
        grdGrid->setColumnWidth(c, pixels);
        if (shown)
            width += pixels;
    }
    // Room for the scroll bar and the frame, so that the bar does not cut into the last column
    // when it appears.
    width += grdGrid->verticalScrollBar()->sizeHint().width() + 2 * grdGrid->frameWidth();
    // Equal limits fix the grid's width; extra space goes to the stretch beside the buttons.
    grdGrid->setMinimumWidth(width);
    grdGrid->setMaximumWidth(width);
}

// Writes one field of m_config into its grid row. A configuration must be loaded and row must be
// an index of its fields, since neither is checked here.
void frmImport::fillRow(int row)
{
    const ImportField &f = m_config->fields[row];
    // The end is derived and counts both borders: start 5 with length 3 gives 7. It shows 0 while
    // either of them is 0.
    const QString values[ColCount] = {f.name,
                                      QString::number(f.start),
                                      QString::number(f.len),
                                      QString::number(f.start > 0 && f.len > 0 ? f.start + f.len - 1 : 0),
                                      f.valDefault,
                                      f.font,
                                      f.prefisso};
    // Setting an item or its text fires cellChanged. Without this mark cellEdited would take the
    // program's own writing for an edit and call fillRow again.
    m_filling = true;
    for (int c = 0; c < ColCount; ++c) {
        if (QTableWidgetItem *shown = grdGrid->item(row, c)) {
            // An item being edited is kept: only its text follows the row.
            if (shown->text() != values[c])
                shown->setText(values[c]);
            continue;
        }
        auto *item = new QTableWidgetItem(values[c]);
        item->setTextAlignment(kColumns[c].alignment);
        if (!kColumns[c].editable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grdGrid->setItem(row, c, item);
    }
    m_filling = false;
}

// Carries a cell edit into m_config and then writes the whole row back, which refreshes the end
// column and replaces a refused entry with the value still held.
void frmImport::cellEdited(int row, int column)
{
    // Also ignores changes before a configuration is loaded, when there is no field to write to.
    if (m_filling || !m_config || row < 0 || row >= m_config->fields.size())
        return;
    ImportField &f = m_config->fields[row];
    const QString value = grdGrid->item(row, column)->text();
    switch (column) {
    case ColStart:
    case ColLen: {
        bool ok = false;
        const int number = value.trimmed().toInt(&ok);
        // "abc" or "-3" leaves the field as it was. 0 is accepted here, and rowLeft deals with it
        // when the row is left.
        if (ok && number >= 0)
            (column == ColStart ? f.start : f.len) = number;
        break;
    }
    case ColDefault:
        f.valDefault = value;
        break;
    case ColFont:
        f.font = value;
        break;
    case ColPrefix:
        f.prefisso = value;
        break;
    default:
        return;
    }
    fillRow(row);
}

// A field has both a start and a length or neither: start 5 with length 0 becomes 0 and 0. This
// waits until the row is left, because while typing one of the two is entered before the other.
void frmImport::rowLeft(int previous)
{
    if (!m_config || previous >= m_config->fields.size())
        return;
    ImportField &f = m_config->fields[previous];
    if (f.start == 0 || f.len == 0) {
        f.start = 0;
        f.len = 0;
        fillRow(previous);
    }
}

// Reacts to the key itself, not to a changed value, so a key that alters nothing enables the
// button too. Only navigation keys in the grid are excepted. The event is passed on, so the widget
// still gets it.
bool frmImport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched != grdGrid || !isNavigationKey(key))
            cmdUpdate->setEnabled(true);
    }
    return QWidget::eventFilter(watched, event);
}

void frmImport::closeEvent(QCloseEvent *event)
{
    // A run in progress ends through "&Annulla", never by closing under it.
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

// Returning true lets the dialog that called it close. The configuration is read into a local
// first, so a failed read leaves the one in m_config and on screen untouched.
bool frmImport::LoadImportConfig(const ConfigEntry &entry)
{
    std::optional<ImportConfig> loaded;
    // The full name is needed because the method itself hides the free function of the same name.
    if (!guarded([&] { loaded = ::ulvo::scambo::import::LoadImportConfig(shared().gDatabase, entry.kind, entry.name, entry.type); }))
        return false;
    if (!loaded) {
        // A configuration without rows: its parameters are the defaults.
        loaded = ImportConfig();
        loaded->name = entry.name;
        loaded->type = entry.type;
        loaded->kind = entry.kind;
    }
    // Must come before the grid is filled, as fillRow reads the fields from m_config.
    m_config = std::move(loaded);
    txtNoRighe->setText(QString::number(m_config->noRow));
    txtNoReparti->setText(m_config->noRepImport);
    // A stored format outside the list takes the nearest one.
    cmbData->setCurrentIndex(std::clamp(m_config->formatData, 0, 2));
    // The old items go first, so the rows of the new configuration are built from fresh ones.
    grdGrid->clearContents();
    grdGrid->setRowCount(int(m_config->fields.size()));
    for (int row = 0; row < m_config->fields.size(); ++row)
        fillRow(row);
    InitializeGrid();
    return true;
}

// Copies the parameter boxes into m_config and stores it. False means nothing was loaded or the
// storing failed, and callers then go no further.
bool frmImport::SaveImportConfig()
{
    if (!m_config) {
        tell(text(kStrNoConfig));
        return false;
    }
    // As moving to the next row and back: the row-leave rule applies.
    if (grdGrid->currentRow() >= 0)
        rowLeft(grdGrid->currentRow());
    // The text is read leniently: an empty box or one without a number gives 0.
    m_config->noRow = int(std::lround(ReadNumber(txtNoRighe->text())));
    m_config->noRepImport = txtNoReparti->text();
    // currentIndex is -1 when nothing is selected, which is stored as the first format.
    m_config->formatData = std::max(0, cmbData->currentIndex());
    return guarded([this] { ::ulvo::scambo::import::SaveImportConfig(shared().gDatabase, *m_config); });
}

// Switches between idle (true) and running (false); the cancel button goes the opposite way.
// cmdUpdate is not touched, so the callers set it themselves.
void frmImport::EnableCmd(bool enabled)
{
    cmdAnnulla->setEnabled(!enabled);
    for (QPushButton *b : {cmdOK, cmdChiudi, cmdApri, cmdNuovo, updTrasFlag})
        b->setEnabled(enabled);
    if (enabled)
        InitializeGrid();
}

// Shows a window that lives on its own until it is closed, when it deletes itself. The returned
// pointer is good only until then; the list holds QPointers, which turn null at that moment.
QWidget *frmImport::keep(QWidget *child)
{
    // Drops the entries of windows closed since the last call, so the list does not grow with each
    // opening.
    m_children.removeAll(nullptr);
    m_children.append(child);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->show();
    return child;
}

// The dialog calls back into this window through the captured pointer. It is a child of the
// window, so it cannot outlive it.
QWidget *frmImport::cmdApri_Click()
{
    auto *dialog = new frmApri(m_catalogue, sTipoForm, [this](const ConfigEntry &e) { return LoadImportConfig(e); }, this);
    dialog->setModal(false);
    return keep(dialog);
}

QWidget *frmImport::cmdNuovo_Click()
{
    auto *dialog = new frmNuovo(m_catalogue, sTipoForm, [this](const ConfigEntry &e) { return LoadImportConfig(e); }, this);
    dialog->setModal(false);
    return keep(dialog);
}

void frmImport::cmdUpdate_Click()
{
    // When the save fails the button stays enabled, and the update can be tried again.
    if (SaveImportConfig())
        cmdUpdate->setEnabled(false);
}

namespace {

// A transcoding window follows the runs of the import window that opened it.
QWidget *follow(frmImport &window, TranscodingWindow *child)
{
    // Set at once because the signal reports only changes: a window opened during a run would
    // otherwise stay editable until the next one. The connection ends by itself when the child is
    // destroyed.
    child->setReadOnly(window.running());
    QObject::connect(&window, &frmImport::runningChanged, child, &TranscodingWindow::setReadOnly);
    return child;
}

} // namespace

QWidget *frmImport::updTrasFlag_Click()
{
    return keep(follow(*this, new frmTrascFlag(sTipoForm)));
}

QWidget *frmImport::cmdTrascRep_Click()
{
    return keep(follow(*this, new frmTrascReparti));
}

// Asks again until a usable file is chosen or the dialog is cancelled. The box is emptied before
// each round, so cancelling leaves it empty rather than with the earlier name.
void frmImport::cmdFile_Click()
{
    for (;;) {
        txtfield->clear();
        const QString name = chooseFile();
        if (name.isEmpty())
            return;
        const std::optional<qint64> count = CountFileRows(name);
        // Mode 2 takes the name whatever its row count, and "*" is not a file to count. Otherwise
        // a file that cannot be counted or has no rows brings the message and another round.
        if (sTipoFormStart == 2 || name == QLatin1String("*") || (count && *count > 0)) {
            txtfield->setText(name);
            return;
        }
        Notifier::current().message(Notifier::Kind::Information, text(kStrFileUnusable));
    }
}

void frmImport::cmdOK_Click()
{
    if (!m_config) {
        tell(text(kStrNoConfig));
        return;
    }
    if (sTipoFormStart == 2)
        readBack();
    else
        importFile();
}

void frmImport::importFile()
{
    // Stays as it is when the file is missing, cannot be counted or has no rows, so the message at
    // the end covers those cases.
    int result = ExitCode::ImportBadFile;
    {
        // The block ends before the message, so the busy pointer is gone when the user has to
        // answer it.
        BusyPointer busy;
        // Saved first, so that what runs is also what is stored; a failed save stops the import.
        if (!SaveImportConfig())
            return;
        cmdUpdate->setEnabled(false);
        const QString file = txtfield->text();
        const std::optional<qint64> count = CountFileRows(file);
        // "*" has a meaning of its own only for products; in the carcass mode it is treated as a
        // file name.
        const bool star = sTipoFormStart == 0 && file == QLatin1String("*");
        if (star || (count && *count > 0)) {
            result = runImport(file, count);
        } else if (!file.isEmpty()) {
            // The errors file speaks of the last import only.
            ImportRun unusable;
            unusable.path = file;
            importframe::RemoveErrorLog(unusable.errorLog());
        }
    }
    if (const QString message = ExitMessage(result); !message.isEmpty())
        tell(message, Notifier::Kind::Critical);
}

// The engines' progress and caption; the window's events run meanwhile, so
// that it repaints and "&Annulla" can be pressed.
void frmImport::showProgress(qint64 row, qint64 max)
{
    // A maximum of 0 would make Qt show an endless busy bar instead of progress.
    prgBar->setMaximum(int(std::max<qint64>(max, 1)));
    prgBar->setValue(int(row));
    // Handlers of this window can run inside this call, in the middle of an import. That is why
    // runImport disables the controls that change the configuration or start another run.
    QCoreApplication::processEvents();
}

void frmImport::showStatus(const QString &caption)
{
    lbllabels[1]->setText(caption);
    lbllabels[1]->show();
    QCoreApplication::processEvents();
}

// Prepares the run, locks the window, calls the engine of the mode and unlocks again. The engine
// reaches the window only through the callbacks set here.
int frmImport::runImport(const QString &file, std::optional<qint64> count)
{
    ImportRun run;
    // The engine gets a copy, so the grid's own configuration is not what it works on.
    run.config = *m_config;
    run.path = file;
    run.max = count.value_or(0);
    run.transcodeDepartments = sTipoFormStart == 0 && chkTrascRep->isChecked();
    run.priceFactor = shared().gPriceFactor;
    run.progress = [this](qint64 row, qint64 max) { showProgress(row, max); };
    run.status = [this](const QString &caption) { showStatus(caption); };
    // Asked by the engine during the run. Events are processed first so that a click on the cancel
    // button arrives, and the user then has to confirm. On "no" the request is cleared; otherwise
    // the question would return at the next call.
    run.cancelRequested = [this] {
        QCoreApplication::processEvents();
        if (!bAnnullaImport)
            return false;
        if (Notifier::current().question(text(kStrCancelQuestion), text(kStrAttention)) == Notifier::Answer::Yes)
            return true;
        bAnnullaImport = false;
        return false;
    };

    const bool promo = sTipoFormStart == 0 && IsPromoCheck(shared().gDatabase);
    // Checked before anything is disabled, so this early return has nothing to restore.
    if (file == QLatin1String("*") && !promo) {
        tell(text(kStrStarWithoutFilter), Notifier::Kind::Critical);
        return 0;
    }
    EnableCmd(false);
    // The configuration and the parameters stay as they are while it runs:
    // their changes would be stored inside the import's transaction.
    freGroup->setEnabled(false);
    grdGrid->setEnabled(false);
    cmdUpdate->setEnabled(false);
    // Clears a request left from an earlier run, which would otherwise bring up the question as
    // soon as this one starts.
    bAnnullaImport = false;
    // Set before the signal, so a receiver that asks running() already gets the new state. It also
    // makes closeEvent refuse to close the window.
    m_running = true;
    emit runningChanged(true);
    int result = ExitCode::Success;
    // The engine's exceptions end inside guarded, so the lines that unlock the window are still
    // reached. In that case result keeps the value it was given above.
    guarded([&] {
        result = sTipoFormStart == 1 ? ImportCarcass(shared().gDatabase, run)
                                     : ImportPluFile(shared().gDatabase, run, promo, [](const QString &t) {
                                           tell(t, Notifier::Kind::Critical);
                                       });
    });
    m_running = false;
    emit runningChanged(false);
    freGroup->setEnabled(true);
    grdGrid->setEnabled(true);
    EnableCmd(true);
    return result;
}

// Checks in turn the file name, the scales of the configuration's family and the user's choice,
// and stops at the first one that is lacking. The configuration is used as it stands in m_config
// and is not saved first.
void frmImport::readBack()
{
    const QString file = txtfield->text().trimmed();
    if (file.isEmpty()) {
        tell(text(kStrNoFile));
        return;
    }
    // The family comes from the import reading of the type, so an unknown type counts as KL.
    const ScaleFamily family = scaleFamilyOf(ImportConfigType(m_config->type));
    QList<ScaleChoice> scales;
    if (!guarded([&] { scales = ImportScaleMachines(shared().gDatabase, family); }))
        return;
    if (scales.isEmpty()) {
        tell(text(kStrNoScales).arg(m_config->type));
        return;
    }
    iScale = chooseScale(family, m_config->type);
    if (iScale == -1)
        return;
    ReadBackRun run;
    run.family = family;
    run.scale = iScale;
    run.config = *m_config;
    run.path = file;
    run.progress = [this](qint64 row, qint64 max) { showProgress(row, max); };
    run.status = [this](const QString &caption) { showStatus(caption); };
    ReadBackResult result;
    bool done = false;
    {
        BusyPointer busy;
        EnableCmd(false);
        // EnableCmd(false) has just turned the cancel button on, but this run is given no callback
        // to ask for a cancellation, so it is turned off again.
        cmdAnnulla->setEnabled(false);
        done = guarded([&] { result = ReadPluFromScale(shared().gDatabase, run); });
        EnableCmd(true);
    }
    // Reported after the block, when the busy pointer is gone and the buttons are back. After a
    // failure the result is not looked at.
    if (done && !result.leftOut.isEmpty())
        tell(text(kStrLeftOut).arg(result.leftOut.join(QLatin1Char('\n'))));
}

// Closes the windows opened from here, tries the compaction and then closes this one. The outcome
// of the compaction is not checked, so a failure does not keep the user in the window.
void frmImport::cmdChiudi_Click()
{
    // A window may have been closed by the user already; its pointer is then null and is skipped.
    for (const QPointer<QWidget> &child : std::as_const(m_children)) {
        if (child)
            child->close();
    }
    m_children.clear();
    // The compaction needs the files to itself: when another program uses
    // the installation it is left for another time.
    // Its report of each file goes to the log, not to the user leaving.
    Arguments none;
    LogNotifier log;
    JobContext context{shared(), log, none};
    guarded(log, [&] { maintenance::CompactAfterJob(context); });
    close();
}

} // namespace ulvo::scambo::import
