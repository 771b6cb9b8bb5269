/*
 * Edits the weight ranges of one base product, one range at a time, with the product itself shown
 * read-only beside them. The constructor copies what it needs from the T422Base value, finds the
 * product's weight table and limits the list to it; the shared ArchiveForm does the browsing.
 * Saving and deleting go through T422Store, and both end in reopen, which reads the list again and
 * returns to the range by its number. Inputs are checked as they lose the focus, and m_refocus
 * holds the refused one until it has the focus back. A table number of 0 means that the product
 * has no table yet; the first range saved creates it.
 */
#include "ulvo95/t422/t422rangeform.h"

#include "platform/error.h"
#include "platform/richtext.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/t422.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/core/savefailure.h"
#include "ulvo95/products/fieldchecks.h"
#include "ulvo95/products/plutext.h"
#include "ulvo95/products/pluwindow.h"
#include "ulvo95/t422/t422form.h"
#include "ulvo95/t422/t422inputs.h"
#include "ulvo95/t422/t422lists.h"
#include "ulvo95/t422/t422rules.h"
#include "ulvo95/t422/t422store.h"
#include "ulvo95/widgets/archivemodel.h"
#include "ulvo95/widgets/keyboardrules.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

namespace ulvo::t422 {

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::t422;
constexpr int kPicture = 30026;

// The boxes by their place in the fields, and the range checks they follow.
namespace At {
// These places index txtFields and must follow the order of kSpec.fields. A field inserted there
// shifts the places after it, and kRangeBoxOf with them.
inline constexpr int Progr = 0;
inline constexpr int Low = 1;
inline constexpr int Upper = 2;
inline constexpr int LabelFormat = 3;
inline constexpr int LabelSubCode = 4;
inline constexpr int RowLength = 5;
} // namespace At
// Translates a place in the fields into the index that T422Rules::rangeRefusal expects: At::Upper,
// place 2, becomes RangeBox::Upper, 4. The range number has no check, hence -1; eventFilter starts
// its loop at 1 and so does not pass it on.
constexpr int kRangeBoxOf[] = {-1, RangeBox::Low, RangeBox::Upper, RangeBox::LabelFormat, RangeBox::LabelSubCode,
                               RangeBox::RowLength};

const ArchiveQueries kQueries = {T422Lists::kRangeRows, T422Lists::kRangeMax,
                                 // Ranges are written by T422Store, never through the template.
                                 T422Lists::kRangeRows, T422Lists::kRangeRows, T422Lists::kRangeRows};

const ArchiveSpec kSpec = {
    .windowName = T422RangeForm::kWindowName,
    .caption = 708,
    .icon = kPicture,
    .width = 9200,
    .height = 5500,
    .helpId = 25,
    .codeMessage = 684,
    .confirmMessage = kStrAskDelete,
    .refusalMessage = kStrCannotDelete,
    .codeMin = 1,
    .codeMax = 999999,
    .formulas = {},
    .fields = {{"Progr", 709, BoxKind::Integer, 6},
               {"da", kStrFrom, BoxKind::Number, 7, 0, true},
               {"a", kStrTo, BoxKind::Number, 7, 0, true},
               {"EtichVal", 643, BoxKind::Integer, 3},
               {"EtichVal_sub", 644, BoxKind::Integer, 3},
               {"LenTextRow", 6043, BoxKind::Integer, 10}},
    .groupNode = false,
    .pageKeys = true,
    .positionSeparator = " : ",
    .resetReportOnClose = false,
    .send = {},
};

} // namespace

T422RangeForm::Store::Store()
    : ArchiveStore(shared().gDatabase, QStringLiteral("Progr"), kQueries)
{
}

T422RangeForm::T422RangeForm(const T422Base &base, QWidget *parent)
    : ArchiveForm(kSpec, m_store, reports::ReportContext{}, parent)
    , m_codPlu(base.codPlu)
{
    // A department that does not exist ends the constructor here, before any of the window is
    // built.
    const std::optional<products::PluDepartment> department = products::PluStore::department(shared().gDatabase, base.codReparto);
    if (!department)
        throw Error(LoadResString(4742).arg(base.codReparto));
    m_department = *department;
    setObjectName(QLatin1String(kWindowName));
    setAttribute(Qt::WA_DeleteOnClose);
    // The order code, article, state, description is the one buildExtra expects in its captions
    // and names arrays.
    m_owner[0] = QString::number(base.codPlu);
    m_owner[1] = base.values.boxText(Box::Article);
    m_owner[2] = base.values.boxText(Box::State);
    m_owner[3] = base.values.boxText(Box::Description);
    m_price = base.values.boxText(Box::Price);
    // 0 is active, 1 marked for deletion, 2 not active. Active is tested first, and a product with
    // neither option set counts as not active. fillTreeNodes picks the icon and the suffix from
    // this number.
    m_state = base.values.option(Option::Active)     ? 0
              : base.values.option(Option::ToDelete) ? 1
                                                     : 2;
    setNotifier(&Notifier::current());
    m_table = T422Store::tableOf(shared().gDatabase, base.codReparto, base.codPlu, 0);
    // The scope fills :P_CodTabPeso in the range query, so it is set before the window is built
    // and a position is shown. The owner texts above must be ready by then too.
    m_store.setScope({{QStringLiteral("P_CodTabPeso"), m_table}});
    build();
    setPositionPrefix(m_department.desReparto + QStringLiteral(" : "));
    moveTo(position());
    cmdClose->setText(LoadResString(kStrReturn));
    // Esc goes back to the product, once no edit is left to cancel.
    KeyboardRules::setEscapeButton(this, cmdClose);
    SSTab1->setTabText(0, LoadResString(709));
    // A product without ranges opens straight on a new one, after a message saying so.
    if (count() == 0) {
        Notifier::current().message(Notifier::Kind::Information, LoadResString(kStrNoTable));
        cmdAdd_Click();
    }
    // The keyboard starts in the first box shown, the range's lower weight.
    SSTab1->setCurrentIndex(0);
    txtFields[At::Low]->setFocus(Qt::OtherFocusReason);
}

T422RangeForm::~T422RangeForm() = default;

void T422RangeForm::buildExtra(QGridLayout *tab0)
{
    // The weight-range number is the row's key, never shown.
    txtFields[At::Progr]->hide();
    lblLabels[At::Progr]->hide();
    const int captions[4] = {706, 607, 710, 704};
    auto *owner = new QGridLayout;
    // The box numbers of the product window for the same four values, used in the object names.
    // Two pairs go on a line: i = 2, the state, lands in row 1, columns 0 and 1, as txtOwner(6).
    const int names[4] = {0, 29, 6, 1};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(LoadResString(captions[i]) + QLatin1Char(':'));
        auto *box = new QLineEdit(m_owner[i]);
        box->setObjectName(QStringLiteral("txtOwner(%1)").arg(names[i]));
        ShellWindows::ShowReadOnly(box);
        // The base product's texts read whole, from their start.
        const QFontMetrics metrics = box->fontMetrics();
        box->setMinimumWidth(metrics.horizontalAdvance(m_owner[i] + QStringLiteral("  ")) + 2 * metrics.averageCharWidth());
        box->setCursorPosition(0);
        owner->addWidget(label, i / 2, (i % 2) * 2);
        owner->addWidget(box, i / 2, (i % 2) * 2 + 1);
    }
    tab0->addLayout(owner, tab0->rowCount(), 0, 1, 2);
    // eventFilter sees the focus leave these boxes and runs their checks; a box missing here would
    // go unchecked until the record is saved. The hidden range number needs none.
    for (const int at : {At::Low, At::Upper, At::LabelFormat, At::LabelSubCode, At::RowLength})
        txtFields[std::size_t(at)]->installEventFilter(this);
    // The place in the fields serves as the grid row as well, which puts the unit beside its own
    // box.
    for (const int at : {At::Low, At::Upper})
        tab0->addWidget(new QLabel(LoadResString(kStrGrams)), at, 2);
    auto *label = new QLabel(T422Rules::textCaption(0) + QLatin1Char(':'));
    txtFieldsRTF = new QTextEdit;
    txtFieldsRTF->setObjectName(QStringLiteral("txtFieldsRTF(0)"));
    // Pasted text comes in plain, so it cannot bring fonts of its own into the range text.
    txtFieldsRTF->setAcceptRichText(false);
    // A tab is no character of a scale's text: Tab goes on to the next box.
    txtFieldsRTF->setTabChangesFocus(true);
    txtFieldsRTF->installEventFilter(this);
    // A text that changes marks the record; a key that changes none does not.
    connect(txtFieldsRTF, &QTextEdit::textChanged, this, [this] {
        // Loading a record and setting its font emit textChanged as well; without this test,
        // showing a range would mark it as changed.
        if (!m_loading)
            MarkChanged();
    });
    const int row = tab0->rowCount();
    tab0->addWidget(label, row, 0, Qt::AlignTop);
    tab0->addWidget(txtFieldsRTF, row, 1, 1, 2);
}

// The default font alone would not reach text that carries its own, as loaded RTF does, so font
// and alignment are also merged over the whole document. It therefore has to run after the text is
// loaded or cleared.
void T422RangeForm::InitTextFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(14);
    QTextDocument &doc = *txtFieldsRTF->document();
    doc.setDefaultFont(font);
    QTextCursor cursor(&doc);
    cursor.select(QTextCursor::Document);
    QTextCharFormat chars;
    chars.setFont(font);
    cursor.mergeCharFormat(chars);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignLeft);
    cursor.mergeBlockFormat(block);
}

// A null row means that there is no record to show and leaves the text empty. m_loading covers the
// whole load, including the font, and also keeps eventFilter from checking half-filled boxes.
void T422RangeForm::showRecord(const ArchiveRecord *row)
{
    m_loading = true;
    ArchiveForm::showRecord(row);
    if (row)
        platform::RichText::fromRtf(row->value(QStringLiteral("DesPluRTF1")).toString(), *txtFieldsRTF->document());
    else
        txtFieldsRTF->clear();
    InitTextFont();
    m_loading = false;
}

void T422RangeForm::showDefaults()
{
    ArchiveForm::showDefaults();
    // Set after the inherited defaults, which would otherwise replace it.
    txtFields[At::LabelFormat]->setText(QStringLiteral("1"));
    txtFieldsRTF->clear();
    InitTextFont();
}

void T422RangeForm::cmdAdd_Click()
{
    // The count comes from the database, not from the list on screen. With m_table at 0 there is
    // no table and nothing to count.
    if (m_table != 0 && T422Store::CountRanges(shared().gDatabase, m_table) >= T422Store::kMaxRanges) {
        message(kStrTableFull, true);
        return;
    }
    ArchiveForm::cmdAdd_Click();
    txtFields[At::Low]->setFocus();
}

// The scope is set again because saving the first range has just changed m_table from 0 to a real
// number. All rows are fetched before the search, so that a range far down the list is found. A
// number no longer in the list falls back to the first row.
void T422RangeForm::reopen(int progr)
{
    m_store.setScope({{QStringLiteral("P_CodTabPeso"), m_table}});
    model().reload();
    model().fetchAll();
    const int row = model().rowOfKey(progr);
    moveTo(row < 0 ? 0 : row);
}

void T422RangeForm::SaveRecord()
{
    // A null row stands for a new range and decides below between creating and editing. A range
    // already marked for deletion is refused before any input is read.
    const ArchiveRecord *row = isNew() ? nullptr : current();
    if (row && row->value(QStringLiteral("fEditSubPlu")).toInt() == stored(SubPluChange::ToDelete)) {
        message(kStrMarkedRange, true);
        return;
    }
    // Applica reached by its key leaves the text unchecked by the focus.
    if (!CheckText())
        return;
    // Wrapping rewrites the text box first, so that the description, the RTF and the short text
    // are all taken from the same wrapped lines. A length of 0 leaves the text as typed.
    const int rowLength = T422Rules::rowLengthOf(txtFields[At::RowLength]->text());
    if (rowLength > 0)
        txtFieldsRTF->setPlainText(T422Rules::wrapText(txtFieldsRTF->toPlainText(), rowLength));
    T422Range range;
    try {
        // Rounds to the nearest whole number, so 2.6 is stored as 3.
        const auto whole = [this](int at) { return int(std::lround(products::numberOf(txtFields[std::size_t(at)]->text()))); };
        // An empty weight is thrown so that it takes the same path as any other failed save:
        // logged, reported, and the input left on screen.
        if (txtFields[At::Low]->text().trimmed().isEmpty() || txtFields[At::Upper]->text().trimmed().isEmpty())
            throw std::invalid_argument("empty weight");
        range.da = products::numberOf(txtFields[At::Low]->text());
        range.a = products::numberOf(txtFields[At::Upper]->text());
        range.etichVal = whole(At::LabelFormat);
        range.etichValSub = whole(At::LabelSubCode);
        range.lenTextRow = rowLength;
        const QString plain = txtFieldsRTF->toPlainText();
        range.desPlu = T422Rules::rangeDesPlu(plain);
        range.desPluRtf1 = platform::RichText::toRtf(*txtFieldsRTF->document());
        // The text box separates lines with a line feed, while FirstLine is handed carriage
        // returns; the copy leaves the stored text as it is.
        QString first = plain;
        first.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        range.desPluShort = UlvoConstant::FirstLine(first, 30);
        // Stays set while the store writes. Both catches and the normal end clear it, and a new
        // way out of this block must do the same.
        m_saving = true;
        if (row) {
            range.codTabPeso = m_table;
            // The range number and the sub-product's code come from the stored row, since neither
            // can be edited in this window.
            range.progr = row->value(QStringLiteral("Progr")).toInt();
            range.codPlu = row->value(QStringLiteral("CodPlu")).toInt();
            T422Store::editRange(shared().gDatabase, m_department.codReparto, range);
        } else {
            // The store returns the range with its number and table. For a product's first range
            // this is where m_table gets its value, which reopen then needs.
            range = T422Store::createRange(shared().gDatabase, m_department.codReparto, m_codPlu, 0, range, QDateTime::currentDateTime());
            m_table = range.codTabPeso;
        }
    } catch (const T422Store::TableFull &e) {
        m_saving = false;
        message(e.message(), true);
        return;
    } catch (const std::exception &e) {
        m_saving = false;
        qWarning("weight range not saved: %s", e.what());
        message(SaveFailure(e), false);
        return;
    }
    m_saving = false;
    newFlag() = false;
    reopen(range.progr);
}

// Deleting marks the range, and marked ranges stay listed until the next send, so reopen normally
// lands on the same range, now shown as marked in the tree.
void T422RangeForm::cmdElimina_Click()
{
    const ArchiveRecord *row = current();
    if (!row || !ask(kStrAskDelete))
        return;
    const int progr = row->value(QStringLiteral("Progr")).toInt();
    try {
        T422Store::deleteRange(shared().gDatabase, m_department.codReparto, m_table, progr);
    } catch (const std::exception &e) {
        qWarning("weight range not marked: %s", e.what());
        message(kStrCannotDelete, false);
        return;
    }
    reopen(progr);
}

// Used both when the text loses the focus and at the start of SaveRecord, which stops on false. On
// a refusal the focus is sent back to the text.
bool T422RangeForm::CheckText()
{
    if (const QString refusal = T422Rules::textRefusal(0, txtFieldsRTF->toPlainText()); !refusal.isEmpty()) {
        message(refusal, true);
        m_refocus = txtFieldsRTF;
        products::PluWindow::refocus(txtFieldsRTF);
        return false;
    }
    return true;
}

void T422RangeForm::leaveBox(int at)
{
    QLineEdit *box = txtFields[std::size_t(at)];
    // Both checks return the number of a message, or 0 when the value is accepted. The row length
    // has its own rule, so its entry in kRangeBoxOf is not used here.
    const int refusal = at == At::RowLength ? T422Rules::rowLengthRefusal(box->text())
                                            : T422Rules::rangeRefusal(kRangeBoxOf[at], box->text());
    if (refusal == 0)
        return;
    message(refusal, at == At::RowLength);
    m_refocus = box;
    products::PluWindow::refocus(box);
}

bool T422RangeForm::eventFilter(QObject *watched, QEvent *event)
{
    // The refused box has the focus again, so checks resume. Without this, no input would be
    // checked after the first refusal.
    if (event->type() == QEvent::FocusIn && watched == m_refocus)
        m_refocus.clear();
    if (event->type() != QEvent::FocusOut || m_loading || !isVisible())
        return ArchiveForm::eventFilter(watched, event);
    // Switching to another window or opening a popup menu is not leaving the box, so neither runs
    // a check.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    // A refused box gets the focus back before another box is checked.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_refocus || leftForAnnulla())
        return ArchiveForm::eventFilter(watched, event);
    if (watched == txtFieldsRTF) {
        run([this] { CheckText(); });
    } else {
        // Starts at 1 to pass over the hidden range number.
        for (std::size_t at = 1; at < txtFields.size(); ++at)
            if (watched == txtFields[at])
                run([this, at] { leaveBox(int(at)); });
    }
    return ArchiveForm::eventFilter(watched, event);
}

// ---- summary tree -----------------------------------------------------------

std::vector<int> T422RangeForm::treeIcons() const
{
    return {30014, 30015, 30016, 30011, 30008, 30009, kPicture};
}

void T422RangeForm::fillTreeNodes()
{
    QTreeWidgetItem *root = addNode(nullptr, QStringLiteral("r"), shared().gDesNegozio, 1);
    QTreeWidgetItem *parent = root;
    // A department without a sector hangs directly under the shop.
    if (m_department.codSettore != 0)
        parent = addNode(root, QStringLiteral("r1"), m_department.desSettore, 6);
    parent = addNode(parent, QStringLiteral("m1"), m_department.desReparto, 5);
    const QString sign = LoadResString(shared().gValutaRif == CurrencyCode::Lire ? kStrLire : kStrEuro);
    QString product = m_owner[0] + QStringLiteral(" - ") + m_owner[3].left(20) + sign + m_price;
    if (m_state != 0)
        product += QStringLiteral(" : ") + LoadResString(m_state == 1 ? kStrToDelete : kStrNotActive);
    // Icon 2 is for an active product, 4 for one marked for deletion and 3 for one not active; the
    // last two also carry the state in words.
    parent = addNode(parent, QStringLiteral("g"), product, m_state == 0 ? 2 : m_state == 1 ? 4 : 3);
    const QString grams = LoadResString(kStrGrams);
    for (int i = 0; i < count(); ++i) {
        const ArchiveRecord &row = model().record(i);
        const int progr = row.value(QStringLiteral("Progr")).toInt();
        QString text = LoadResString(kStrFrom) + QLatin1Char(' ')
                       + products::formatted(row.value(QStringLiteral("da")).toDouble(), products::kGramsPattern) + grams
                       + QLatin1Char(' ') + LoadResString(kStrTo) + QLatin1Char(' ')
                       + products::formatted(row.value(QStringLiteral("a")).toDouble(), products::kGramsPattern)
                       + QLatin1Char(' ') + grams + QStringLiteral(" : ")
                       + row.value(QStringLiteral("DesPlushort")).toString();
        if (row.value(QStringLiteral("fEditSubPlu")).toInt() == stored(SubPluChange::ToDelete))
            text += QStringLiteral(" : ") + LoadResString(kStrToDelete);
        // Keyed by the range number, so that a node names its range however the list changed.
        QTreeWidgetItem *node = addNode(parent, QLatin1Char('/') + QString::number(progr), text, 8);
        // Selects the node of the range on screen. rowOfNode answers nothing for that position, so
        // this selection does not ask for a move.
        if (i == position())
            TreeView1->setCurrentItem(node);
    }
}

// Only range nodes have a key starting with a slash: "/12" is looked up as range 12, while "r",
// "m1" or "g" give no row. A range no longer in the list gives none either.
std::optional<int> T422RangeForm::rowOfNode(const QTreeWidgetItem *node) const
{
    const QString key = products::PluWindow::keyOf(node);
    if (!key.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const int row = model().rowOfKey(key.mid(1).toInt());
    return row < 0 || row == position() ? std::nullopt : std::optional<int>(row);
}

} // namespace ulvo::t422
