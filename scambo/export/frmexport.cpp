/*
 * Shows a stored export configuration, lets the user edit and save it, and runs the export with
 * it. m_config is the working copy: LoadConfig fills it and the controls, CollectGrid copies cell
 * edits back as they happen, and SaveConfig adds the format boxes before storing it. Export saves
 * first, then runs the carcass or product export and reports how it went. The kind and the
 * subtotals flag given to the constructor select captions, usable controls and engine call. While
 * code writes to cells, m_filling is set so that the grid's change signal is ignored.
 */
#include "scambo/export/frmexport.h"

#include "platform/units.h"
#include "resources/strings/ids/exporting.h"
#include "resources/strings/ids/migration.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/totalreports.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/centeronscreen.h"
#include "scambo/app/exitcodes.h"
#include "scambo/app/installationlock.h"
#include "scambo/app/jobcontext.h"
#include "scambo/export/exportcatalogue.h"
#include "scambo/export/exportengine.h"
#include "scambo/import/configdialogs.h"
#include "scambo/maintenance/compaction.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ulvo::scambo::exporting {

namespace {

using namespace ulvo::strings::exporting;
using namespace ulvo::strings::migration;
using namespace ulvo::strings::shell;
using ulvo::strings::scambo::kStrAppend;
using ulvo::strings::scambo::kStrDateFormat;
using ulvo::strings::scambo::kStrDecimals;
using ulvo::strings::scambo::kStrDescription;
using ulvo::strings::scambo::kStrExportCaption;
using ulvo::strings::scambo::kStrExportParameters;
using ulvo::strings::scambo::kStrFile;
using ulvo::strings::scambo::kStrFormats;
using ulvo::strings::scambo::kStrOpen;
using ulvo::strings::scambo::kStrSeparator;
using ulvo::strings::scambo::kStrUpdate;
using ulvo::strings::totalreports::kStrBadRange;
using ulvo::strings::totalreports::kStrTo;

constexpr int kWidthTwips = 7755;
constexpr int kHeightTwips = 6045;
constexpr double kCentreFactor = 0.6;

// The order must match the header captions, the widths in InitializeGrid and the cells array in
// ShowConfig. ColCount stays last, as it sizes those arrays.
enum Column { ColDescription, ColStart, ColLen, ColEnd, ColDefault, ColCount };

// Suggestions in the notation of FormatExportDate, where mm is the month. The box is editable, so
// other patterns can be typed.
const char *const kDateFormats[] = {"dd/mm/yyyy", "yyyymmdd", "ddmmyyyy", "ddmmyy"};

void tell(const QString &text)
{
    Notifier::current().message(Notifier::Kind::Critical, text, LoadResString(kStrAttention));
}

// Whatever is not Escape or a movement key counts as an edit, so Tab or a lone Shift does too. The
// effect is limited to enabling cmdUpdate; no field changes.
bool editsText(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return false;
    default:
        return true;
    }
}

} // namespace

// Builds the controls first, connects them next, and lets ApplyMode set the captions and dates
// before the window is sized. Layouts and parents own the widgets, so nothing is deleted by hand.
frmExport::frmExport(int kind, bool subtotals, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , sTipoForm(kind)
    , iTipoTot(subtotals ? 1 : 0)
{
    setObjectName(QStringLiteral("frmExport"));
    // The labels come first because the layouts below pick them by index: 0 file, 1 to 3 formats,
    // 4 outcome, 5 departments, 6 and 7 the range. Adding one to a group's layout also moves it
    // into that group.
    for (int i = 0; i < int(lbllabels.size()); ++i) {
        lbllabels[i] = new QLabel(this);
        lbllabels[i]->setObjectName(QStringLiteral("lbllabels(%1)").arg(i));
    }
    // Returns the widget with its own type, so that creating, naming and storing it fit in one
    // assignment.
    const auto named = [](auto *widget, const QString &name) {
        widget->setObjectName(name);
        return widget;
    };

    freGroup = named(new QGroupBox(this), QStringLiteral("freGroup"));
    txtfields = named(new QLineEdit(freGroup), QStringLiteral("txtfields"));
    cmdFile = named(new QPushButton(QStringLiteral("..."), freGroup), QStringLiteral("cmdFile"));
    chkAppend = named(new QCheckBox(freGroup), QStringLiteral("chkAppend"));
    for (int i = 0; i < 2; ++i) {
        dtpSelectData[i] = named(new QDateEdit(freGroup), QStringLiteral("dtpSelectData(%1)").arg(i));
        dtpSelectData[i]->setCalendarPopup(true);
        dtpSelectData[i]->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Lets eventFilter see the focus leave a picker, which is when the range is checked.
        dtpSelectData[i]->installEventFilter(this);
    }
    lbllabels[6]->setText(LoadResString(kStrFrom));
    lbllabels[7]->setText(LoadResString(kStrTo));
    auto *parameters = new QGridLayout(freGroup);
    parameters->addWidget(lbllabels[0], 0, 0);
    parameters->addWidget(txtfields, 0, 1, 1, 4);
    parameters->addWidget(cmdFile, 0, 5);
    parameters->addWidget(chkAppend, 1, 1, 1, 2);
    parameters->addWidget(lbllabels[6], 2, 0);
    parameters->addWidget(dtpSelectData[0], 2, 1);
    parameters->addWidget(lbllabels[7], 2, 2);
    parameters->addWidget(dtpSelectData[1], 2, 3);

    freGroup1 = named(new QGroupBox(this), QStringLiteral("freGroup1"));
    cmbData = named(new QComboBox(freGroup1), QStringLiteral("cmbData"));
    cmbData->setEditable(true);
    for (const char *f : kDateFormats)
        cmbData->addItem(QString::fromLatin1(f));
    cmbData->setCurrentIndex(0);
    // The inner line edit receives its own events in an editable combo box, so both are watched.
    cmbData->installEventFilter(this);
    cmbData->lineEdit()->installEventFilter(this);
    // 1 is the separator, 2 the decimals and 3 the departments to leave out; eventFilter watches
    // the same three for typing.
    for (int i = 1; i <= 3; ++i) {
        txtfield[i] = named(new QLineEdit(freGroup1), QStringLiteral("txtfield(%1)").arg(i));
        txtfield[i]->installEventFilter(this);
    }
    // One character each: the record writer uses just the first character of the separator, and
    // the decimals cannot exceed 9.
    txtfield[1]->setMaxLength(1);
    txtfield[1]->setText(QStringLiteral("."));
    txtfield[2]->setMaxLength(1);
    txtfield[2]->setText(QStringLiteral("3"));
    auto *formats = new QGridLayout(freGroup1);
    for (int i = 1; i <= 3; ++i)
        formats->addWidget(lbllabels[i], 0, i - 1);
    formats->addWidget(cmbData, 1, 0);
    formats->addWidget(txtfield[1], 1, 1);
    formats->addWidget(txtfield[2], 1, 2);
    formats->addWidget(lbllabels[5], 2, 0, 1, 3);
    formats->addWidget(txtfield[3], 3, 0, 1, 3);

    auto *layoutFrame = new QGroupBox(this);
    grdGrid = named(new QTableWidget(0, ColCount, layoutFrame), QStringLiteral("grdGrid"));
    grdGrid->installEventFilter(this);
    grdGrid->verticalHeader()->hide();
    grdGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdApri = named(new QPushButton(LoadResString(kStrOpen), layoutFrame), QStringLiteral("cmdApri"));
    cmdNuovo = named(new QPushButton(LoadResString(kStrNew), layoutFrame), QStringLiteral("cmdNuovo"));
    cmdUpdate = named(new QPushButton(LoadResString(kStrUpdate), layoutFrame), QStringLiteral("cmdUpdate"));
    // Stays off until a loaded configuration is edited.
    cmdUpdate->setEnabled(false);
    auto *gridButtons = new QVBoxLayout;
    gridButtons->addWidget(cmdApri);
    gridButtons->addWidget(cmdNuovo);
    gridButtons->addWidget(cmdUpdate);
    gridButtons->addStretch();
    auto *gridRow = new QHBoxLayout(layoutFrame);
    gridRow->addWidget(grdGrid, 1);
    gridRow->addLayout(gridButtons);
    InitializeGrid();

    cmdOK = named(new QPushButton(LoadResString(kStrOk), this), QStringLiteral("cmdOK"));
    cmdChiudi = named(new QPushButton(LoadResString(kStrClose), this), QStringLiteral("cmdChiudi"));
    prgBar = named(new QProgressBar(this), QStringLiteral("prgBar"));
    prgBar->setValue(0);
    // The outcome line keeps its room while hidden, so that showing it
    // does not squeeze the boxes of the fixed window.
    QSizePolicy outcome = lbllabels[4]->sizePolicy();
    outcome.setRetainSizeWhenHidden(true);
    lbllabels[4]->setSizePolicy(outcome);
    lbllabels[4]->hide();

    auto *top = new QHBoxLayout;
    auto *frames = new QVBoxLayout;
    frames->addWidget(freGroup);
    frames->addWidget(freGroup1);
    top->addLayout(frames, 1);
    auto *okClose = new QVBoxLayout;
    okClose->addWidget(cmdOK);
    okClose->addWidget(cmdChiudi);
    okClose->addStretch();
    top->addLayout(okClose);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(layoutFrame, 1);
    main->addWidget(prgBar);
    main->addWidget(lbllabels[4]);

    // Qt does not support exceptions leaving a slot, and Export passes on whatever interrupts it,
    // so the handlers that load, save or export run inside guarded.
    connect(cmdOK, &QPushButton::clicked, this, [this] { guarded([this] { cmdOK_Click(); }); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { cmdChiudi_Click(); });
    connect(cmdApri, &QPushButton::clicked, this, [this] { guarded([this] { cmdApri_Click(); }); });
    connect(cmdNuovo, &QPushButton::clicked, this, [this] { guarded([this] { cmdNuovo_Click(); }); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { guarded([this] { cmdUpdate_Click(); }); });
    connect(cmdFile, &QPushButton::clicked, this, [this] { cmdFile_Click(); });
    // A row is completed when the current cell moves to another row, not between its own cells, so
    // that a start can be typed before its length. previous is -1 when no cell was current.
    connect(grdGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (previous >= 0 && previous != row)
            LeaveRow(previous);
    });
    // The signal also fires when code changes a cell. CollectGrid rewrites the end column, so
    // without the m_filling test it would call itself again through this handler.
    connect(grdGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || !m_config || item->column() == ColEnd)
            return;
        CollectGrid();
        cmdUpdate->setEnabled(true);
    });

    // Sized once its captions are in: the fixed window then holds what they need.
    ApplyMode();
    setFixedSize(CenterOnScreen(this, kWidthTwips, kHeightTwips, kCentreFactor));
}

// Carcass exports have no department filter and hide the date range. The hidden pickers still
// matter: Export reads their dates whatever the kind.
void frmExport::ApplyMode()
{
    const bool carcass = sTipoForm == kCarcasses;
    const int caption = carcass ? (iTipoTot ? kStrSubCarcassCaption : kStrCarcassCaption)
                                : (iTipoTot ? kStrSubPluCaption : kStrExportCaption);
    setWindowTitle(LoadResString(caption));
    SetFieldEnabled(txtfield[3], lbllabels[5], !carcass);
    // The casts give the labels and pickers one common type, which the braced list needs.
    for (QWidget *w : {static_cast<QWidget *>(lbllabels[6]), static_cast<QWidget *>(lbllabels[7]),
                       static_cast<QWidget *>(dtpSelectData[0]), static_cast<QWidget *>(dtpSelectData[1])})
        w->setVisible(!carcass);
    freGroup->setTitle(LoadResString(kStrExportParameters));
    lbllabels[0]->setText(LoadResString(kStrFile) + QLatin1Char(':'));
    chkAppend->setText(LoadResString(kStrAppend));
    freGroup1->setTitle(LoadResString(kStrFormats));
    lbllabels[1]->setText(LoadResString(kStrDateFormat));
    lbllabels[2]->setText(LoadResString(kStrSeparator));
    lbllabels[3]->setText(LoadResString(kStrDecimals));
    lbllabels[5]->setText(LoadResString(kStrSkip));
    guarded([this] {
        // Asked for All because no configuration, and so no family, is loaded yet; both pickers
        // start on the same day. cmdApri_Click later replaces it with the family's own range.
        const QDate day = LastTotalDate(shared().gDatabase, ConfigTypeCode::All);
        dtpSelectData[0]->setDate(day);
        dtpSelectData[1]->setDate(day);
    });
}

// Disabling overwrites the text with "0"; enabling keeps what is there. The colour is taken from
// the application palette on each call, so enabling a field again brings back its normal
// background.
void frmExport::SetFieldEnabled(QLineEdit *field, QLabel *label, bool enabled)
{
    if (!enabled)
        field->setText(QStringLiteral("0"));
    field->setReadOnly(!enabled);
    field->setEnabled(enabled);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(enabled ? QPalette::Base : QPalette::Window));
    field->setPalette(palette);
    label->setEnabled(enabled);
}

void frmExport::InitializeGrid()
{
    QStringList captions;
    // Relies on four consecutive string ids from kStrDescription: description, start, length and
    // end. Renumbering them would mislabel the columns; the fifth caption has an id of its own.
    for (int i = 0; i < 4; ++i)
        captions << LoadResString(kStrDescription + i);
    captions << LoadResString(kStrDefault);
    grdGrid->setHorizontalHeaderLabels(captions);
    const int widths[ColCount] = {1900, 950, 950, 950, 950};
    for (int c = 0; c < ColCount; ++c)
        grdGrid->setColumnWidth(c, platform::twipsToPixels(widths[c]));
    // Half of 6200 twips, while the columns take 1900 + 4 x 950 = 5700: a grid at its minimum
    // width scrolls sideways.
    grdGrid->setMinimumWidth(platform::twipsToPixels(6200) / 2);
}

// Reads into a local first, so that a configuration that is missing or fails to load leaves the
// present one and the screen untouched. Returns false when there is none.
bool frmExport::LoadConfig(int kind, const QString &name, const QString &type)
{
    std::optional<ExportConfig> loaded = LoadExportConfig(shared().gDatabase, kind, name, type);
    if (!loaded)
        return false;
    m_config = std::move(loaded);
    sNomeConf = m_config->name;
    // Kept beside m_config because the range lookups and the export run need the family rather
    // than the type's text.
    sTipoConf = configTypeOrKl(m_config->type);
    ShowConfig();
    // Set as text rather than by index, since the stored pattern may not be among the suggestions.
    cmbData->setEditText(m_config->formats.dateFormat);
    txtfield[1]->setText(m_config->formats.separator);
    // Zero decimals are shown as an empty box.
    txtfield[2]->setText(m_config->formats.decimals ? QString::number(m_config->formats.decimals) : QString());
    // The departments are shown also where they are locked (carcasses).
    txtfield[3]->setText(m_config->formats.skipDepartments);
    // Last, because the controls now show what is stored and there is nothing to update.
    cmdUpdate->setEnabled(false);
    return true;
}

// Rebuilds the grid from m_config, one row per field in the same order, so that a row number is
// also an index into fields. Without a configuration the grid is emptied.
void frmExport::ShowConfig()
{
    m_filling = true;
    grdGrid->clearContents();
    grdGrid->setRowCount(m_config ? int(m_config->fields.size()) : 0);
    for (int r = 0; m_config && r < grdGrid->rowCount(); ++r) {
        const ExportField &f = m_config->fields[r];
        const QString cells[ColCount] = {f.description(), QString::number(f.start), QString::number(f.len),
                                         QString::number(f.end()), f.valDefault};
        for (int c = 0; c < ColCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c != ColDescription)
                item->setTextAlignment(Qt::AlignCenter);
            // The description belongs to the field and the end follows from start and length, so
            // neither can be typed.
            if (c == ColDescription || c == ColEnd)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grdGrid->setItem(r, c, item);
        }
    }
    // Puts the column widths back too, so columns the user has dragged return to their defaults
    // with each load.
    InitializeGrid();
    m_filling = false;
}

// Copies start, length and default of all rows into m_config and refreshes the end column. It
// leaves the typed cells alone, even where it reads them as 0.
void frmExport::CollectGrid()
{
    if (!m_config)
        return;
    m_filling = true;
    for (int r = 0; r < grdGrid->rowCount() && r < m_config->fields.size(); ++r) {
        ExportField &f = m_config->fields[r];
        // Text that is not a whole number, a negative one and a missing cell all count as 0: "12a"
        // and "-5" both give 0. LeaveRow later treats such a row as unplaced.
        const auto number = [this, r](int c) {
            const QTableWidgetItem *item = grdGrid->item(r, c);
            return item ? std::max(0, item->text().trimmed().toInt()) : 0;
        };
        f.start = number(ColStart);
        f.len = number(ColLen);
        if (const QTableWidgetItem *item = grdGrid->item(r, ColDefault))
            f.valDefault = item->text();
        if (QTableWidgetItem *end = grdGrid->item(r, ColEnd))
            end->setText(QString::number(f.end()));
    }
    m_filling = false;
}

// Completes a row the user is done with. The bounds test matters while ShowConfig shrinks the
// grid, when the row being left may not exist in the new configuration.
void frmExport::LeaveRow(int row)
{
    if (!m_config || row >= m_config->fields.size())
        return;
    CollectGrid();
    ExportField &f = m_config->fields[row];
    // A row cannot be placed without both: it is left out of the record.
    if (f.start == 0 || f.len == 0) {
        // Start 10 with length 0 becomes 0, 0 and end 0: half a position is dropped, not kept for
        // later. Fields and cells are both reset, or the next CollectGrid would read the old start
        // back.
        f.start = 0;
        f.len = 0;
        // These three writes would otherwise run the change handler, and with it CollectGrid,
        // between one cell and the next.
        m_filling = true;
        grdGrid->item(row, ColStart)->setText(QStringLiteral("0"));
        grdGrid->item(row, ColLen)->setText(QStringLiteral("0"));
        grdGrid->item(row, ColEnd)->setText(QStringLiteral("0"));
        m_filling = false;
    }
}

// Completes, normalizes and stores the working copy. What NormalizeFormats made of the separator,
// decimals and departments goes back into the boxes, so the user sees what was saved.
void frmExport::SaveConfig()
{
    if (!m_config)
        return;
    // The row being edited has not been left yet, so its completion has to be asked for here.
    if (grdGrid->currentRow() >= 0)
        LeaveRow(grdGrid->currentRow());
    // Needed on its own when no row is current, as LeaveRow is then skipped.
    CollectGrid();
    m_config->formats =
        NormalizeFormats(cmbData->currentText(), txtfield[1]->text(), txtfield[2]->text(), txtfield[3]->text());
    SaveExportConfig(shared().gDatabase, *m_config);
    txtfield[1]->setText(m_config->formats.separator);
    txtfield[2]->setText(QString::number(m_config->formats.decimals));
    txtfield[3]->setText(m_config->formats.skipDepartments);
}

// Saves pending edits, runs the export and tells the user the outcome in at most one message box.
// Returns the exit code; database errors and other exceptions go on to the caller.
int frmExport::Export()
{
    if (!m_config) {
        tell(LoadResString(kStrNoConfig));
        return ExitCode::ExportNoConfig;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The answer if TestOutputFile refuses the path, since no export then runs to replace it.
    int code = ExitCode::ExportBadFile;
    // Both live outside the try block because the run holds pointers to them and they are read
    // after it.
    QString error;
    QString leftOut;
    try {
        ExportRun run;
        // Looked up before SaveConfig, so a failure here leaves the stored configuration as it
        // was. Each picked day becomes a date and time for this family.
        run.from = LastTotalDateFrom(shared().gDatabase, sTipoForm, sTipoConf, dtpSelectData[0]->date());
        run.to = LastTotalDateTo(shared().gDatabase, sTipoForm, sTipoConf, dtpSelectData[1]->date());
        SaveConfig();
        cmdUpdate->setEnabled(false);
        run.path = txtfields->text();
        run.append = chkAppend->isChecked();
        run.family = sTipoConf;
        run.mode = iTipoTot ? TotalsMode::Subtotals : TotalsMode::Closed;
        run.skipDepartments = txtfield[3]->text();
        // The engine reports through these callbacks: started sets the bar's maximum, progress
        // moves it and status writes the outcome line.
        run.started = [this](int max) {
            prgBar->setRange(0, max);
            prgBar->setValue(0);
        };
        run.progress = [this](int n) { prgBar->setValue(n); };
        run.status = [this](const QString &text) {
            lbllabels[4]->setText(text);
            lbllabels[4]->show();
            // The export runs on the window's own thread, so without this the new text would not
            // be painted until it ended.
            QCoreApplication::processEvents();
        };
        run.error = &error;
        run.leftOut = &leftOut;
        if (TestOutputFile(run.path, run.append))
            code = sTipoForm == kCarcasses ? ExportCarcassTotals(shared().gDatabase, *m_config, run) : ExportPluTotals(shared().gDatabase, *m_config, run);
    } catch (...) {
        // Override cursors stack up, so each one set must be taken off on this path too, or the
        // wait cursor would stay.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    QStringList told;
    // A code without a message adds nothing here. Otherwise the engine's error, if any, goes on
    // the line below the general text.
    if (const QString text = ExitMessage(code); !text.isEmpty())
        told.append(error.isEmpty() ? text : text + QLatin1Char('\n') + error);
    // What the range holds and the file does not, beside how the export went.
    if (!leftOut.isEmpty()) {
        // Added under the last status text, so the note stays in the window after the message box
        // is closed.
        lbllabels[4]->setText(lbllabels[4]->text() + QLatin1Char('\n') + leftOut);
        lbllabels[4]->show();
        // With nothing else to tell it is a warning by itself; otherwise it joins the failure
        // text, to spare the user a second box.
        if (told.isEmpty())
            Notifier::current().message(Notifier::Kind::Warning, leftOut, LoadResString(kStrAttention));
        else
            told.append(leftOut);
    }
    if (!told.isEmpty())
        tell(told.join(QStringLiteral("\n\n")));
    return code;
}

void frmExport::cmdOK_Click()
{
    // The code is not needed here, as Export has already told the user.
    Export();
}

void frmExport::cmdUpdate_Click()
{
    SaveConfig();
    // Not reached when saving throws, so the button stays on and the user can try again.
    cmdUpdate->setEnabled(false);
}

// The dialog hands the chosen entry to LoadConfig through the callback, whose result says whether
// it was loaded. The catalogue is declared first so that it outlives the dialog using it.
void frmExport::cmdApri_Click()
{
    ExportCatalogue catalogue(shared().gDatabase);
    import::frmApri dialog(
        catalogue, sTipoForm,
        [this](const import::ConfigEntry &e) { return LoadConfig(e.kind, e.name, e.type); }, this);
    dialog.exec();
    // The range follows the family of the configuration now loaded.
    const QDate today = QDate::currentDate();
    // This also runs when the dialog is cancelled, and then sets the range again for the family
    // already loaded. The time is dropped because the pickers hold days; Export works out the
    // times again.
    dtpSelectData[0]->setDate(LastTotalDateFrom(shared().gDatabase, sTipoForm, sTipoConf, today).date());
    dtpSelectData[1]->setDate(LastTotalDateTo(shared().gDatabase, sTipoForm, sTipoConf, today).date());
}

// Loads the new configuration through the same kind of callback as cmdApri_Click, but leaves the
// dates in the pickers alone.
void frmExport::cmdNuovo_Click()
{
    ExportCatalogue catalogue(shared().gDatabase);
    import::frmNuovo dialog(
        catalogue, sTipoForm,
        [this](const import::ConfigEntry &e) { return LoadConfig(e.kind, e.name, e.type); }, this);
    dialog.exec();
}

void frmExport::cmdFile_Click()
{
    // A cancelled chooser returns an empty string, so the box ends up empty and the earlier path
    // is gone. Overwriting is not questioned there, as an existing file is a normal choice when
    // appending.
    txtfields->clear();
    txtfields->setText(QFileDialog::getSaveFileName(this, LoadResString(kStrChooserTitle), QString(), QString(), nullptr,
                                                    QFileDialog::DontConfirmOverwrite));
}

void frmExport::cmdChiudi_Click()
{
    // Compaction expects a job's context, so the window makes one with no arguments.
    const Arguments none;
    JobContext context{shared(), Notifier::current(), none};
    // Opened from ulvo95, which holds the databases: a compaction could only
    // be refused, and the user would be told so every time.
    if (!Ulvo95Running(shared().gUlvo95D))
        maintenance::CompactAfterJob(context);
    close();
    // Closing this window ends the program: quit stops the event loop once the current handler
    // returns.
    QCoreApplication::quit();
}

// Equal days are a valid range of one day. A reversed range is reported and the focus sent back,
// but the dates are not corrected.
void frmExport::CheckRange(int picker)
{
    if (dtpSelectData[0]->date() <= dtpSelectData[1]->date())
        return;
    Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrBadRange), LoadResString(kStrAttention));
    // The focus is still moving while FocusOut is handled, so taking it back at once could be
    // undone. The zero timer waits until that is over, and the picker as context cancels the call
    // if it is destroyed first.
    QTimer::singleShot(0, dtpSelectData[picker], [w = dtpSelectData[picker]] { w->setFocus(); });
}

// Only watches: each event goes on to the base class, so typing and focus work as usual.
bool frmExport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const bool editable = watched == grdGrid || watched == txtfield[1] || watched == txtfield[2]
            || watched == txtfield[3] || watched == cmbData || watched == cmbData->lineEdit();
        // Without a configuration there is nothing to store, so typing does not enable the button.
        // The pickers are not in the list because their dates are not part of a configuration.
        if (editable && m_config && editsText(static_cast<QKeyEvent *>(event)))
            cmdUpdate->setEnabled(true);
    } else if (event->type() == QEvent::FocusIn && (watched == cmbData || watched == cmbData->lineEdit())) {
        // A pattern picked with the mouse sends no key press, so entering the box already counts
        // as an edit.
        if (m_config)
            cmdUpdate->setEnabled(true);
    } else if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < 2; ++i) {
            // The window's visibility is tested because hiding it also takes the focus away, and a
            // warning then would come while it closes.
            if (watched == dtpSelectData[i] && isVisible())
                CheckRange(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ulvo::scambo::exporting
