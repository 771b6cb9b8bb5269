/*
 * Runs an editor window over one database table: it builds a box per field from the spec, shows
 * one row at a time, and checks, writes or deletes that row through the store. The spec, the boxes
 * and the labels share one index, and element 0 is the code. After a save or delete the rows are
 * read again and the frame is moved to a row, which is how the boxes come to show what is stored.
 * Values pass through showValue on the way to a box and parseBox on the way back, both in the
 * program's locale. build() must run once, from the concrete editor's constructor, before the
 * window is used.
 */
#include "ulvo95/widgets/archiveform.h"

#include "resources/icons/icons.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "dbaccess/dberror.h"
#include "ulvo95/core/fieldcheck.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/core/savefailure.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/widgets/archivemodel.h"
#include "ulvo95/widgets/messageboxnotifier.h"
#include "ulvo95/widgets/scaletextrule.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ulvo {

namespace {

using namespace ulvo::strings::shell;
constexpr int kKeyRole = Qt::UserRole;

// The program's locale with its thousands separator shown.
QLocale grouping()
{
    // Works on a copy, so the default locale and the boxes without grouping keep their own number
    // options.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    return locale;
}

QString withColon(int text)
{
    return LoadResString(text) + QLatin1Char(':');
}

// The number of characters the user may type into a box. Unlike a maximum
// length, it leaves alone a longer text the window shows ("10.000" grams in
// a box of five), which saving must read back unchanged.
class TypingLimit : public QValidator
{
public:
    // The validator is a child of its box and goes with it.
    TypingLimit(QLineEdit *box, int limit)
        : QValidator(box)
        , m_limit(limit)
    {
        // The text before an edit: the box already holds the edited one
        // when it asks.
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text.size(); });
    }

    // Answers Invalid or Acceptable, not Intermediate: a line edit holds back returnPressed and
    // editingFinished while its text is not acceptable.
    State validate(QString &input, int &) const override
    {
        // An edit is refused only when the text is over the limit and also growing. With a limit
        // of 5 and "10.000" shown (6 characters), a seventh is refused, while deleting one or
        // replacing one passes.
        return input.size() > m_limit && input.size() > m_before ? Invalid : Acceptable;
    }

private:
    int m_limit;
    qsizetype m_before = 0;
};

} // namespace

// The spec and the store are kept by reference and must outlive the window. In the pattern of the
// header the store is a member of the derived editor, not yet constructed while this runs, so
// nothing here may query it; the first read waits for build().
ArchiveForm::ArchiveForm(const ArchiveSpec &spec, ArchiveStore &store, const reports::ReportContext &report,
                         QWidget *parent)
    : EditorFrame(parent)
    , m_spec(spec)
    , m_store(store)
    , m_context(report)
{
    setObjectName(QString::fromLatin1(spec.windowName));
    setAttribute(Qt::WA_DeleteOnClose);
    m_report.setContext(report);
    m_report.setPreviewParent(this);
    // A print that fails is told, not only logged; a window may set its own handler.
    m_report.setErrorHandler([this](const QString &text) { message(text, true); });
    m_model = new ArchiveModel(store, this);
}

ArchiveForm::~ArchiveForm() = default;

// Calls virtual hooks, which reach the concrete editor's overrides only because its own
// constructor body is already running. The order matters: boxes first, then the frame with its
// buttons, then the captions put on both, and last the first read of the rows, which fills them.
void ArchiveForm::build()
{
    auto *page0 = new QWidget;
    auto *grid = new QGridLayout(page0);
    for (std::size_t i = 0; i < m_spec.fields.size(); ++i) {
        auto *label = new QLabel;
        auto *box = new QLineEdit;
        box->setValidator(new TypingLimit(box, m_spec.fields[i].maxLength));
        box->setObjectName(QStringLiteral("txtFields(%1)").arg(i));
        grid->addWidget(label, int(i), 0);
        grid->addWidget(box, int(i), 1);
        lblLabels.push_back(label);
        txtFields.push_back(box);
        // textEdited reports the user's typing but not setText, so loading a row does not mark it
        // as changed.
        connect(box, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    }
    if (!txtFields.empty()) {
        QFont bold = txtFields[0]->font();
        bold.setBold(true);
        txtFields[0]->setFont(bold);
    }
    SSTab1->addTab(page0, QString());
    // Comes before the stretch below, so that rows an editor adds to the grid are counted. The
    // stretch goes to the row after the last one and keeps the boxes together at the top.
    buildExtra(grid);
    grid->setRowStretch(grid->rowCount(), 1);

    // A single-record window loses Elimina, Nuovo and the arrows together, since it has no second
    // row to add, delete or move to.
    buildFrame({.elimina = !m_spec.singleRecord,
                .send = m_spec.send ? "cmbSend" : nullptr,
                .sendNeedsRow = false,
                .pageKeys = m_spec.pageKeys,
                .flagsOnly = m_spec.singleRecord,
                .applyOnChange = m_spec.applyOnChange,
                .nuovo = !m_spec.singleRecord,
                .chiudi = m_spec.closeButton,
                .arrows = !m_spec.singleRecord});
    if (m_spec.pageKeys)
        for (QLineEdit *box : txtFields)
            usePageKeys({box});
    setPositionPrefix(captionOr(m_spec.positionWord) + QString::fromLatin1(m_spec.positionSeparator));

    SetCaptions();
    CenterForm(this, m_spec.width, m_spec.height, 0.6);
    // Goes through run() so that a failing first read is handled like that of any other action of
    // the window. The invalid key selects the first row.
    run([this] { refresh(QVariant()); });
}

void ArchiveForm::buildExtra(QGridLayout *) {}

void ArchiveForm::setFind(CFind *definition)
{
    // The window takes ownership of the definition, so it must be allocated on the heap and not be
    // deleted elsewhere.
    definition->setParent(this);
    definition->setDataControl(this);
    m_find = definition;
}

QAbstractItemModel *ArchiveForm::records() const
{
    return m_model;
}

int ArchiveForm::count() const
{
    // A table of three rows counts as 1 in a single-record window; an empty one stays 0, which
    // makes the next save an insert.
    return m_spec.singleRecord ? std::min(m_model->rowCount(), 1) : m_model->rowCount();
}

QString ArchiveForm::captionOr(int text) const
{
    return LoadResString(text != 0 ? text : int(m_spec.caption));
}

const ArchiveRecord *ArchiveForm::current() const
{
    // The address is that of the model's own record. Use it before the next refresh(), which
    // reloads the model.
    return position() >= 0 && position() < count() ? &m_model->record(position()) : nullptr;
}

void ArchiveForm::refresh(const QVariant &keyToShow)
{
    // All rows are fetched before the search, so that a key far down the table is found and
    // count() is complete. An invalid key, or one no longer in the table, leads to the first row.
    m_model->reload();
    m_model->fetchAll();
    const int row = keyToShow.isValid() ? m_model->rowOfKey(keyToShow) : -1;
    moveTo(row < 0 ? 0 : row);
}

void ArchiveForm::run(const std::function<void()> &work)
{
    // A notifier set by setNotifier receives the failures too; without one the frame's own
    // handling applies.
    if (m_notifier)
        guarded(*m_notifier, work);
    else
        EditorFrame::run(work);
}

void ArchiveForm::message(int text, bool titled)
{
    message(LoadResString(text), titled);
}

void ArchiveForm::message(const QString &text, bool titled)
{
    MessageBoxNotifier boxes(this);
    Notifier &n = m_notifier ? *m_notifier : static_cast<Notifier &>(boxes);
    n.message(Notifier::Kind::Warning, text, titled ? LoadResString(kStrAttention) : QString());
}

bool ArchiveForm::ask(int text)
{
    MessageBoxNotifier boxes(this);
    Notifier &n = m_notifier ? *m_notifier : static_cast<Notifier &>(boxes);
    // Anything but an explicit Yes counts as a refusal.
    return n.question(LoadResString(text), LoadResString(kStrAttention), Notifier::Answer::No) == Notifier::Answer::Yes;
}

QString ArchiveForm::codeText() const
{
    return txtFields.empty() ? QString() : txtFields[0]->text();
}

qint64 ArchiveForm::NewCodice() const
{
    return m_store.nextCode();
}

void ArchiveForm::SetDefaults()
{
    // The code is fetched before any box is touched, so a DbError leaves the boxes as they were.
    // It is in its box before showDefaults(), whose overrides may read it.
    txtFields[0]->setText(QString::number(NewCodice()));
    showDefaults();
}

void ArchiveForm::cmdAdd_Click()
{
    // The frame's part comes first, as it prepares the new row; the focus then goes to the code
    // box, unless that box is hidden, disabled or read-only.
    EditorFrame::cmdAdd_Click();
    if (txtFields.empty() || !txtFields[0]->isVisible() || !txtFields[0]->isEnabled() || txtFields[0]->isReadOnly())
        return;
    txtFields[0]->setFocus(Qt::OtherFocusReason);
    txtFields[0]->selectAll();
}

void ArchiveForm::showDefaults()
{
    // Starts at 1 to leave the proposed code in box 0 alone. Numeric boxes start at a formatted
    // zero rather than empty, because parseBox refuses an empty number.
    for (std::size_t i = 1; i < m_spec.fields.size(); ++i)
        txtFields[i]->setText(m_spec.fields[i].kind == BoxKind::Text ? QString()
                                                                       : showValue(m_spec.fields[i], 0));
}

void ArchiveForm::LoadRecord()
{
    showRecord(current());
}

void ArchiveForm::showRecord(const ArchiveRecord *row)
{
    // Without a row each box gets its empty state: no text, or zero in the field's own format,
    // such as "0,00" for two decimals under a decimal comma.
    for (std::size_t i = 0; i < m_spec.fields.size(); ++i) {
        const ArchiveField &field = m_spec.fields[i];
        if (row)
            txtFields[i]->setText(showValue(field, row->value(QString::fromLatin1(field.name))));
        else
            txtFields[i]->setText(field.kind == BoxKind::Text ? QString() : showValue(field, 0));
    }
}

QString ArchiveForm::showValue(const ArchiveField &field, const QVariant &value)
{
    // Only a text stays empty for a null value; a null number goes on to the conversions below and
    // shows as zero.
    if (value.isNull() && field.kind == BoxKind::Text)
        return QString();
    switch (field.kind) {
    case BoxKind::Integer:
        return field.grouped ? grouping().toString(value.toLongLong()) : QString::number(value.toLongLong());
    case BoxKind::Number:
        // With keepFraction the shortest exact form is shown and the field's decimals are ignored:
        // 2.5 shows as "2,5" even with decimals at 0. Otherwise the shown decimals are fixed.
        return (field.grouped ? grouping() : QLocale())
            .toString(value.toDouble(), 'f', field.keepFraction ? QLocale::FloatingPointShortest : field.decimals);
    case BoxKind::Text:
        break;
    }
    return value.toString();
}

// Text is returned as typed, outer spaces included; numbers are trimmed first. An empty box is no
// number and throws, which SaveRecord turns into the format message.
QVariant ArchiveForm::parseBox(BoxKind kind, const QString &text)
{
    bool ok = true;
    const QString trimmed = text.trimmed();
    switch (kind) {
    case BoxKind::Text:
        return text;
    case BoxKind::Integer: {
        const qint64 n = QLocale().toLongLong(trimmed, &ok);
        if (!ok)
            throw std::invalid_argument("not a whole number");
        return n;
    }
    case BoxKind::Number: {
        const double d = QLocale().toDouble(trimmed, &ok);
        if (!ok)
            throw std::invalid_argument("not a number");
        return d;
    }
    }
    return text;
}

// Begins after the code box, which check() tests by itself.
std::optional<ArchiveForm::Refusal> ArchiveForm::controlRefusal() const
{
    // A control character typed or pasted into a text box is refused as the
    // import refuses it, naming the box.
    for (std::size_t i = 1; i < m_spec.fields.size() && i < txtFields.size(); ++i) {
        const ArchiveField &field = m_spec.fields[i];
        if (field.kind != BoxKind::Text)
            continue;
        if (QString refused = ScaleTextRule::controlRefusal(txtFields[i]->text(), LoadResString(field.labelString));
            !refused.isEmpty())
            return Refusal{0, true, refused};
    }
    return std::nullopt;
}

// Tests the code first, then control characters, then the ranges, and returns the first refusal
// only. An override that replaces this loses all three unless it calls it.
std::optional<ArchiveForm::Refusal> ArchiveForm::check() const
{
    if (m_spec.codeOpenEnded) {
        bool ok = false;
        const qint64 code = QLocale().toLongLong(codeText().trimmed(), &ok);
        if (!ok)
            return Refusal{kStrCannotSave, false};
        // A code below the minimum gets the editor's titled message, while one that cannot be read
        // as a number gets the untitled format message above.
        if (code < m_spec.codeMin)
            return Refusal{m_spec.codeMessage};
        return controlRefusal();
    }
    // The refusal says what the code must be, so that the user can mend it.
    if (!UlvoConstant::IsInRange(codeText(), m_spec.codeMin, m_spec.codeMax))
        return Refusal{m_spec.codeMessage, true,
                       FieldCheck::withRange(LoadResString(m_spec.codeMessage), m_spec.codeMin, m_spec.codeMax)};
    if (auto refusal = controlRefusal())
        return refusal;
    for (std::size_t i = 1; i < m_spec.fields.size() && i < txtFields.size(); ++i) {
        const ArchiveField &field = m_spec.fields[i];
        // The default bounds, 0 and -1, mean no range. Equal bounds are a real range that admits a
        // single value.
        if (field.max < field.min)
            continue;
        // Text that is no number at all keeps the editor's own refusal of
        // what it cannot save; the range speaks only of numbers.
        bool isNumber = false;
        QLocale().toDouble(txtFields[i]->text().trimmed(), &isNumber);
        if (!isNumber)
            continue;
        if (QString refused = FieldCheck::rangeRefusal(LoadResString(field.labelString), txtFields[i]->text(),
                                                       field.min, field.max);
            !refused.isEmpty())
            return Refusal{0, true, refused};
    }
    return std::nullopt;
}

ArchiveRecord ArchiveForm::collect() const
{
    ArchiveRecord record;
    for (std::size_t i = 0; i < m_spec.fields.size(); ++i) {
        const ArchiveField &field = m_spec.fields[i];
        QVariant value = parseBox(field.kind, txtFields[i]->text());
        // storedDecimals wins when set, then keepFraction switches rounding off with -1, and
        // otherwise the shown decimals apply. With decimals 2 and storedDecimals 1, a typed 12.34
        // is stored as 12.3.
        const int decimals = field.storedDecimals >= 0 ? field.storedDecimals
                             : field.keepFraction     ? -1
                                                      : field.decimals;
        if (field.kind == BoxKind::Number && decimals >= 0)
            value = UlvoConstant::RoundAmount(value.toDouble(), decimals);
        record.insert(QString::fromLatin1(field.name), value);
    }
    return record;
}

// Checks, collects, stamps and writes, then reloads with the saved key. A refusal or a failed
// write returns before the reload, so the user's text stays in the boxes to be mended.
void ArchiveForm::SaveRecord()
{
    if (const auto refusal = check()) {
        if (refusal->text.isEmpty())
            message(refusal->message, refusal->titled);
        else
            message(refusal->text, refusal->titled);
        return;
    }
    m_saving = true;
    QVariant key;
    try {
        ArchiveRecord record = collect();
        // Stamped after collect(), so an editor that overrides collect() gets both fields without
        // setting them itself.
        record.insert(QStringLiteral("fEdit"), 1);
        record.insert(QStringLiteral("LastEdit"), UlvoConstant::DbDateTime(QDateTime::currentDateTime()));
        // An empty table has no current row to update, so a save there inserts even when the user
        // did not press Nuovo.
        if (count() == 0 || isNew()) {
            key = record.value(m_store.keyField());
            m_store.insert(record);
        } else {
            // An existing row keeps its code whatever the code box shows.
            key = current()->value(m_store.keyField());
            m_store.update(key, record);
        }
    } catch (const std::invalid_argument &) {
        m_saving = false;
        message(kStrCannotSave, false);
        return;
    } catch (const DbError &e) {
        m_saving = false;
        qWarning("%s", qPrintable(e.detail()));
        message(SaveFailure(e), false);
        return;
    }
    m_saving = false;
    // Reloading by key finds the saved row wherever the store's order now puts it.
    refresh(key);
}

// Returns false when there is no row or when the database refuses because of integrity; other
// database errors go on to the caller, without the reload. In the first two cases, as after a
// deletion, the window returns to the first row.
bool ArchiveForm::DeleteRecord()
{
    bool result = true;
    if (const ArchiveRecord *row = current()) {
        try {
            m_store.remove(row->value(m_store.keyField()));
        } catch (const DbError &e) {
            if (!ArchiveStore::isIntegrityRefusal(e))
                throw;
            result = false;
        }
    } else {
        result = false;
    }
    refresh(QVariant());
    return result;
}

void ArchiveForm::cmdElimina_Click()
{
    bool ok = false;
    const qint64 code = codeText().trimmed().toLongLong(&ok);
    // An empty table shows no row to delete: answered as the protected code.
    if (!ok || code == m_spec.protectedCode || current() == nullptr) {
        // Answered before the question is asked, so the user is not made to confirm a deletion
        // that would be refused anyway.
        message(m_spec.codeMessage, true);
        return;
    }
    if (!ask(m_spec.confirmMessage))
        return;
    if (!DeleteRecord())
        message(m_spec.refusalMessage, false);
}

void ArchiveForm::cmbSend_Click()
{
    // Calling an empty std::function throws, hence the test for an editor without a sender.
    if (m_spec.send)
        m_spec.send();
}

void ArchiveForm::cmdClose_Click()
{
    if (m_spec.resetReportOnClose)
        reports::UlvoReport::ResetReport(m_report);
    EditorFrame::cmdClose_Click();
}

// The order is that of the image numbers from 2 up in addNode(): the group first when there is
// one, then the rows. An override must keep it.
std::vector<int> ArchiveForm::treeIcons() const
{
    if (m_spec.groupNode)
        return {30005, m_spec.icon};
    return {m_spec.icon};
}

QTreeWidgetItem *ArchiveForm::addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    const std::vector<int> icons = treeIcons();
    // Image 1 is the root's; higher numbers index treeIcons() from 2. With a group node, 2 gives
    // 30005 and 3 the editor's icon; without one, 2 is already the editor's icon. A number past
    // the list throws std::out_of_range.
    const int number = image == 1 ? 30004 : icons.at(std::size_t(image - 2));
    item->setIcon(0, ResIcon(number));
    return item;
}

void ArchiveForm::FillTree()
{
    TreeView1->clear();
    fillTreeNodes();
    TreeView1->expandAll();
}

void ArchiveForm::fillTreeNodes()
{
    QTreeWidgetItem *root = addNode(nullptr, QStringLiteral("r"), shared().gDesNegozio, 1);
    QTreeWidgetItem *parent = root;
    int rowImage = 2;
    if (m_spec.groupNode) {
        parent = addNode(root, QStringLiteral("g"), captionOr(m_spec.treeGroup), 2);
        // The group takes image 2, so the rows move on to 3.
        rowImage = 3;
    }
    const QString key = m_store.keyField();
    for (int i = 0; i < count(); ++i) {
        const ArchiveRecord &row = m_model->record(i);
        // The node's key holds the row's position, not its code: "/0" is the first row. It
        // therefore holds only until the rows are read again.
        QTreeWidgetItem *node = addNode(parent, QLatin1Char('/') + QString::number(i), treeText(row), rowImage);
        // Compares the stored code with the box's text as strings, so a new code that is not
        // stored yet selects no node.
        if (row.value(key).toString() == codeText())
            TreeView1->setCurrentItem(node);
    }
}

QString ArchiveForm::treeText(const ArchiveRecord &row) const
{
    QStringList parts;
    // Joins the fields as the boxes format them: code 3 with a value of 22 and two decimals reads
    // "3 - 22,00" under a decimal comma.
    for (const ArchiveField &field : m_spec.fields)
        parts.append(showValue(field, row.value(QString::fromLatin1(field.name))));
    return parts.join(QStringLiteral(" - "));
}

void ArchiveForm::SetCaptions()
{
    setWindowTitle(LoadResString(m_spec.caption));
    setWindowIcon(ResIcon(m_spec.icon));
    Image1->setPixmap(ResIcon(m_spec.icon).pixmap(32, 32));
    for (std::size_t i = 0; i < m_spec.fields.size(); ++i)
        lblLabels[i]->setText(withColon(m_spec.fields[i].labelString));
    const std::pair<QPushButton *, int> buttons[] = {{cmdAdd, 65434},    {cmdElimina, 65433}, {cmdAnnulla, 65427},
                                                     {cmdUpdate, 65432}, {cmbSend, 65431},    {cmdClose, 65429}};
    // The frame may lack some of these buttons, whose pointers are then null.
    for (const auto &[button, caption] : buttons)
        if (button)
            button->setText(LoadResString(caption));
    SSTab1->setTabText(0, LoadResString(65436));
    // Asks for the index because an editor may insert tabs before the summary.
    SSTab1->setTabText(summaryTab(), LoadResString(65435));
}

void ArchiveForm::Stampa(int destination)
{
    if (!m_spec.reportFile)
        return;
    // The reset comes before the settings, which it would otherwise undo, and Action comes last
    // because it starts the print with what has been set by then.
    reports::UlvoReport::ResetReport(m_report);
    m_report.ReportFileName(reports::UlvoReport::ReportPath(m_context.reportFolder,
                                                            QString::fromLatin1(m_spec.reportFile),
                                                            m_context.currency));
    m_report.DataFiles(0, m_context.dataFile);
    // Each formula becomes name= 'caption'. Both parts go into one arg() call, so a "%1" or "%2"
    // inside a caption is not taken for a placeholder.
    for (std::size_t i = 0; i < m_spec.formulas.size(); ++i)
        m_report.Formulas(int(i), QStringLiteral("%1= '%2'").arg(QString::fromLatin1(m_spec.formulas[i].name),
                                                                 LoadResString(m_spec.formulas[i].text)));
    m_report.Destination(destination);
    m_report.Action(1);
}

} // namespace ulvo
