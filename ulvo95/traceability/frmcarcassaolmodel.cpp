/*
 * Lets the user edit the one stored set of starting lines, inside the tabs and buttons of
 * EditorFrame. The constructor builds the boxes, makes sure that the row exists and then loads it;
 * m_rows tells whether there is a row to read. Saving checks the texts, writes them and moves to
 * the row again, while a refusal or a failed write leaves the typed lines in the boxes.
 */
#include "ulvo95/traceability/frmcarcassaolmodel.h"

#include "resources/icons/icons.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/traceability.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/savefailure.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ulvo::traceability {

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::traceability;
constexpr int kIcon = 30032;

} // namespace

frmCarcassaOLModel::frmCarcassaOLModel(Database &db, QWidget *parent)
    : EditorFrame(parent)
    , m_store(db)
{
    setObjectName(QStringLiteral("frmCarcassaOLModel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LoadResString(kStrModelCaption));
    setWindowIcon(ResIcon(kIcon));

    auto *page = new QWidget;
    auto *frame = new QGroupBox(LoadResString(kStrFrame));
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    for (int n = 1; n <= kPresetLines; ++n) {
        auto *label = new QLabel(LoadResString(kStrRow).arg(n));
        label->setObjectName(QStringLiteral("lblLabels(%1)").arg(n + 2));
        auto *box = new QLineEdit;
        box->setObjectName(QStringLiteral("txtFields(%1)").arg(n + 2));
        box->setMaxLength(40);
        // textEdited comes from typing and not from setText, so LoadRecord can fill the boxes
        // without marking a change.
        connect(box, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
        grid->addWidget(label, n - 1, 0);
        grid->addWidget(box, n - 1, 1);
        txtLines[std::size_t(n - 1)] = box;
    }
    (new QVBoxLayout(page))->addWidget(frame);
    SSTab1->addTab(page, LoadResString(kStrTab));

    buildFrame({.elimina = false});
    // One row and no summary.
    SSTab1->setTabVisible(summaryTab(), false);
    cmdAdd->setText(LoadResString(kStrCancella));
    Image1->setPixmap(ResIcon(kIcon).pixmap(32, 32));
    setPositionPrefix(LoadResString(kStrModelPosition) + QLatin1Char(':'));
    CenterForm(this, 8505, 5520, 0.6);

    // m_rows turns 1 only after ensureModel() has returned; if that throws, LoadRecord shows empty
    // boxes and does not query the store.
    run([this] {
        m_store.ensureModel();
        m_rows = 1;
    });
    run([this] { moveTo(0); });
}

void frmCarcassaOLModel::run(const std::function<void()> &work)
{
    // No notifier can be set during construction, so the calls made there go through the frame's
    // own run.
    if (m_notifier)
        guarded(*m_notifier, work);
    else
        EditorFrame::run(work);
}

void frmCarcassaOLModel::message(int text, bool titled)
{
    message(LoadResString(text), titled);
}

void frmCarcassaOLModel::message(const QString &text, bool titled)
{
    MessageBoxNotifier boxes(this);
    Notifier &n = m_notifier ? *m_notifier : static_cast<Notifier &>(boxes);
    n.message(Notifier::Kind::Warning, text, titled ? LoadResString(kStrAttention) : QString());
}

void frmCarcassaOLModel::LoadRecord()
{
    const std::array<QString, kPresetLines> lines =
        m_rows > 0 ? m_store.modelLines() : std::array<QString, kPresetLines>{};
    for (std::size_t i = 0; i < kPresetLines; ++i)
        txtLines[i]->setText(lines[i]);
}

void frmCarcassaOLModel::SetDefaults()
{
    for (QLineEdit *box : txtLines)
        box->clear();
}

void frmCarcassaOLModel::SaveRecord()
{
    // Just the lines are filled in; for both checks the other members keep their initial values.
    PresetCarcass typed;
    for (std::size_t i = 0; i < kPresetLines; ++i)
        typed.lines[i] = txtLines[i]->text();
    if (!PresetCarcassStore::CheckTexts(typed)) {
        message(kStrTexts, true);
        return;
    }
    // The model's lines start every new carcass's lines, which reach the scales.
    if (const QString refused = PresetCarcassStore::characterRefusal(typed); !refused.isEmpty()) {
        message(refused, true);
        return;
    }
    // m_saving spans the write: it is cleared before the failure message and before moveTo(0).
    m_saving = true;
    try {
        m_store.saveModel(typed.lines);
    } catch (const DbError &e) {
        m_saving = false;
        // The log gets the error's detail, the user the text from SaveFailure.
        qWarning("%s", qPrintable(e.detail()));
        message(SaveFailure(e), false);
        return;
    }
    m_saving = false;
    // After a successful write the row counts as present, even if ensureModel() failed at opening,
    // so LoadRecord reads the store again.
    m_rows = 1;
    moveTo(0);
}

} // namespace ulvo::traceability
