/*
 * Builds the two windows that edit the transcoding tables. The base class makes the store, the
 * model over it, the grid and the buttons; each derived constructor then calls build() to place
 * them and loads the rows. The flag window adds a list of fields, and a choice there narrows the
 * store's scope and reads the rows again. "Aggiorna" is enabled by the grid's edited() signal and
 * disabled again after storing, reloading or a change of the read-only state.
 */
#include "scambo/import/transcodingwindows.h"

#include "platform/units.h"
#include "resources/strings/ids/import.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/centeronscreen.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/sharedstate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::import;
using namespace ulvo::strings::scambo;
using namespace ulvo::strings::shell;

constexpr Qt::Alignment kCentred = Qt::AlignCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

QString text(int id)
{
    return LoadResString(id);
}

} // namespace

TranscodingWindow::TranscodingWindow(const ArchiveQueries &queries, const QString &key, QList<GridColumn> columns)
    : m_store(std::make_unique<ArchiveStore>(shared().gDatabase, key, queries))
    , m_model(std::make_unique<TranscodingModel>(*m_store, std::move(columns)))
{
    // No control box: "&Chiudi" closes the window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    grdGrid = new TranscodingGrid(*m_model, this);
    cmdUpdate = new QPushButton(text(kStrUpdate), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setEnabled(false);
    cmdChiudi = new QPushButton(text(kStrClose), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(grdGrid, &TranscodingGrid::edited, this, [this] {
        // The grid sends edited() for keys pressed while read only as well, so the state is
        // checked here.
        if (!m_model->readOnly())
            cmdUpdate->setEnabled(true);
    });
}

// Called once by each derived constructor, as it installs the window's layout; top may be null
// when nothing stands over the grid.
void TranscodingWindow::build(QWidget *top)
{
    auto *left = new QVBoxLayout;
    if (top)
        left->addWidget(top);
    left->addWidget(grdGrid);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdChiudi);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

void TranscodingWindow::setReadOnly(bool readOnly)
{
    if (readOnly)
        grdGrid->store();
    m_model->setReadOnly(readOnly);
    cmdUpdate->setEnabled(false);
}

void TranscodingWindow::cmdUpdate_Click()
{
    grdGrid->store();
    cmdUpdate->setEnabled(false);
}

frmTrascReparti::frmTrascReparti()
    : TranscodingWindow(departmentTranscodingQueries(), QStringLiteral("IdTrasc"),
                        {{"IdTrasc", QString(), 100, kCentred, true, false},
                         {"RepartoCliente", text(kStrCustomerDept), 1200, kCentred, true},
                         {"RepartoUlvo", text(kStrStoreDept), 1200, kCentred, true},
                         {"Note", text(kStrNote), 2800, kLeft}})
{
    setObjectName(QStringLiteral("frmTrascReparti"));
    setWindowTitle(text(kStrTranscode));
    build(nullptr);
    grdGrid->setMinimumWidth(platform::twipsToPixels(5550));
    // A failed read is reported by the guard and the window still opens.
    guarded([this] { m_model->reload(); });
    grdGrid->layoutColumns();
    CenterOnScreen(this, 6975, 3750, 0.6);
}

frmTrascFlag::frmTrascFlag(int kind)
    : TranscodingWindow(flagTranscodingQueries(), QStringLiteral("RowKey"),
                        {{"DesFieldPluDb", QString(), 100, kCentred, false, false},
                         {"ValFlagUlvo", text(kStrShopValue), 1500, kCentred, true},
                         {"DesValFlag", text(kStrDescription), 1700, kLeft},
                         {"ValFlagUte", text(kStrCustomerValue), 1500, kLeft},
                         {"TipoTot", QString(), 0, kLeft, true, false},
                         {"DesFieldPluTx", QString(), 0, kLeft, false, false}})
    , sTipoForm(kind)
{
    setObjectName(QStringLiteral("frmTrascFlag"));
    setWindowTitle(text(kStrFlagTranscoding));
    auto *top = new QWidget(this);
    auto *label = new QLabel(text(kStrFlagFields), top);
    cmbFlag = new QComboBox(top);
    cmbFlag->setObjectName(QStringLiteral("cmbFlag"));
    label->setBuddy(cmbFlag);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(cmbFlag, 1);
    build(top);
    grdGrid->setMinimumWidth(platform::twipsToPixels(5050));

    // New rows take the field shown and its names from the field list, so
    // that a field whose rows were all deleted still gets them right.
    m_model->setNewRowValues([this] {
        // Run at the first edit of each new row, so the values follow the field shown at that
        // moment.
        return ArchiveRecord{{QStringLiteral("DesFieldPluDb"), sDesFieldPluDB},
                             {QStringLiteral("TipoTot"), sTipoForm},
                             {QStringLiteral("DesFieldPluTx"), sDesFieldPluTx},
                             {QStringLiteral("ValFlagUlvo"), 0}};
    });
    guarded([this] { m_fields = FlagFields(shared().gDatabase, sTipoForm); });
    // The list shows the display name, or the field name if that is empty; the item's data is
    // always the field name, which the scope needs.
    for (const FlagField &field : std::as_const(m_fields))
        cmbFlag->addItem(field.display.isEmpty() ? field.name : field.display, field.name);
    const QString start = sTipoForm == 1 ? QStringLiteral("Id") : QStringLiteral("fAttivo");
    // MatchFixedString ignores case, so "FATTIVO" would be found too. Without a match the first
    // field is taken, and with an empty list no item is selected, which gives InitializeGrid() an
    // empty field.
    const int at = cmbFlag->findData(start, Qt::UserRole, Qt::MatchFixedString);
    cmbFlag->setCurrentIndex(at >= 0 ? at : (cmbFlag->count() > 0 ? 0 : -1));
    InitializeGrid(cmbFlag->currentData().toString());
    // activated() is sent only for a choice by the user, not for setCurrentIndex(), so the first
    // field is loaded by the direct call above. The pending row is stored before the scope
    // changes, because the reload drops pending edits.
    connect(cmbFlag, &QComboBox::activated, this, [this] {
        grdGrid->store();
        InitializeGrid(cmbFlag->currentData().toString());
    });
    CenterOnScreen(this, 6600, 4230, 0.6);
}

void frmTrascFlag::InitializeGrid(const QString &field)
{
    sDesFieldPluDB = field;
    sDesFieldPluTx.clear();
    for (const FlagField &f : std::as_const(m_fields)) {
        if (f.name == field)
            sDesFieldPluTx = f.display;
    }
    // The parameter names are the placeholders of the flag select. The scope must be set before
    // the reload, or the rows of the previous field would be read.
    m_store->setScope({{QStringLiteral("Par0"), field}, {QStringLiteral("P_TipoTot"), sTipoForm}});
    guarded([this] { m_model->reload(); });
    // Without a field there is nothing new rows could belong to.
    if (field.isEmpty())
        m_model->setReadOnly(true);
    grdGrid->layoutColumns();
    // The reload has dropped any pending edits, so there is nothing left to store.
    cmdUpdate->setEnabled(false);
}

} // namespace ulvo::scambo::import
