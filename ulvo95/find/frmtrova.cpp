/*
 * Runs a modeless search over another window's records. Open takes the active child's CFind, and
 * the constructor fills the lists from it and restores the last field, criterion and value.
 * Choosing a field refills the criteria, whose list position is what BuildCriterion switches on,
 * so both must keep the same order. FindRecord scans the model from the row after m_clone, wraps
 * to the top, and moves the searched window's DataControl to the match. Closing hands the search
 * back to the CFind, which can be destroyed first; m_find then turns null.
 */
#include "ulvo95/find/frmtrova.h"

#include "platform/clsstyle.h"
#include "platform/units.h"
#include "resources/strings/ids/options.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/widgets/cfind.h"
#include "ulvo95/widgets/childwindow.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <optional>

namespace ulvo::find {

namespace {

using namespace ulvo::strings::shell;
using ulvo::strings::options::kStrBeginsWith;
using ulvo::strings::options::kStrContains;
using ulvo::strings::options::kStrCriterion;
using ulvo::strings::options::kStrEndsWith;
using ulvo::strings::options::kStrEqual;
using ulvo::strings::options::kStrField;
using ulvo::strings::options::kStrFindCaption;
using ulvo::strings::options::kStrGreaterEqual;
using ulvo::strings::options::kStrInvalid;
using ulvo::strings::options::kStrLessEqual;
using ulvo::strings::options::kStrNotFound;
using ulvo::strings::options::kStrValue;
// Width and height are in twips, 15 to a pixel at 96 dpi: 6720 by 1545 is 448 by 103 pixels. The
// third constant counts characters.
constexpr int kWidth = 6720;
constexpr int kHeight = 1545;
constexpr int kValueChars = 16;

// Clears itself when the window is deleted, so the next Open builds a new one.
QPointer<frmTrova> g_open;

// Whether a field value meets the criterion; an empty (null) value meets none.
using Matcher = std::function<bool(const QVariant &)>;

QString CommaToPoint(const QString &text)
{
    QString result = text;
    const qsizetype comma = result.indexOf(QLatin1Char(','));
    if (comma >= 0)
        result[comma] = QLatin1Char('.');
    return result;
}

// The criterion as the user chose it; nullopt when it cannot be evaluated.
// The value is compared as it was typed: it is never read as a pattern.
std::optional<Matcher> BuildCriterion(int type, int criterion, const QString &value)
{
    // A type outside the enumeration matches no case and ends in the nullopt below.
    switch (FindFieldType(type)) {
    case FindFieldType::Numeric: {
        bool ok = false;
        const double wanted = CommaToPoint(value).toDouble(&ok);
        // Empty or non-numeric text leaves ok false; an index of -1, nothing chosen, is refused as
        // well.
        if (!ok || criterion < 0 || criterion > 2)
            return std::nullopt;
        // Captured by value, since the matcher is used after this call's parameters are gone.
        return [wanted, criterion](const QVariant &v) {
            bool isNumber = false;
            // A null leaves isNumber false, so it is rejected below and never compared as 0.
            const double x = v.isNull() ? 0 : v.toDouble(&isNumber);
            if (!isNumber)
                return false;
            // With 2,5 typed, a stored 3 meets criterion 1 (at least) but not 0 (equal) or 2 (at
            // most).
            return criterion == 0 ? x == wanted : criterion == 1 ? x >= wanted : x <= wanted;
        };
    }
    case FindFieldType::Text: {
        if (criterion < 0 || criterion > 3)
            return std::nullopt;
        return [value, criterion](const QVariant &v) {
            if (v.isNull())
                return false;
            const QString text = v.toString();
            switch (criterion) {
            case 0: return text.contains(value, Qt::CaseInsensitive);
            case 1: return text.startsWith(value, Qt::CaseInsensitive);
            case 2: return text.endsWith(value, Qt::CaseInsensitive);
            // After the range check this can only be index 3, the whole text with case ignored.
            default: return text.compare(value, Qt::CaseInsensitive) == 0;
            }
        };
    }
    case FindFieldType::Flag: {
        // CountFlag is used as the highest valid index, not as a number of entries, hence the
        // inclusive bound.
        if (criterion < 0 || criterion > CFind::CountFlag())
            return std::nullopt;
        return [criterion](const QVariant &v) {
            bool isNumber = false;
            const int x = v.isNull() ? 0 : v.toInt(&isNumber);
            // The list index is itself the stored value: choosing the entry at index 1 finds the
            // records that hold 1.
            return isNumber && x == criterion;
        };
    }
    }
    return std::nullopt;
}

} // namespace

// The signals are connected before the remembered field is selected, because that selection is
// what fills the criteria list.
frmTrova::frmTrova(CFind *definition, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_find(definition)
{
    setObjectName(QStringLiteral("frmTrova"));
    setModal(false);
    // The window searches one window's records: it closes with that window,
    // so the next window's search starts from that window's own fields.
    connect(definition, &QObject::destroyed, this, &QWidget::close);
    for (int i = 0; i < 3; ++i) {
        lblLabels[i] = new QLabel(this);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
    }
    lstCampo = new QListWidget(this);
    lstCampo->setObjectName(QStringLiteral("lstCampo"));
    cmbCrit = new QComboBox(this);
    cmbCrit->setObjectName(QStringLiteral("cmbCrit"));
    cmbCrit->setEditable(false);
    cmbCrit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    txtVal = new QLineEdit(this);
    txtVal->setObjectName(QStringLiteral("txtVal"));
    // Room for a value as a worker types it (a description, a price).
    txtVal->setMinimumWidth(kValueChars * txtVal->fontMetrics().averageCharWidth());
    cmdFirst = new QPushButton(this);
    cmdFirst->setObjectName(QStringLiteral("cmdFirst"));
    cmdFirst->setDefault(true);
    cmdNext = new QPushButton(this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    // As an auto-default button it would become the default while focused, and Enter would cancel
    // instead of searching.
    cmdNext->setAutoDefault(false);
    lblLabels[0]->setBuddy(lstCampo);
    lblLabels[1]->setBuddy(cmbCrit);
    lblLabels[2]->setBuddy(txtVal);

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblLabels[0], 0, 0);
    grid->addWidget(lblLabels[1], 0, 1);
    grid->addWidget(lblLabels[2], 0, 2);
    grid->addWidget(lstCampo, 1, 0, 2, 1);
    grid->addWidget(cmbCrit, 1, 1, Qt::AlignTop);
    grid->addWidget(txtVal, 1, 2, Qt::AlignTop);
    grid->addWidget(cmdFirst, 1, 3, Qt::AlignTop);
    grid->addWidget(cmdNext, 2, 3, Qt::AlignTop);
    grid->setColumnStretch(2, 1);
    resize(platform::twipsToPixels(kWidth), platform::twipsToPixels(kHeight));

    // Row -1 means no current field, and m_find is null once the searched window's definition is
    // gone; either way the criteria stay as they are.
    connect(lstCampo, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_find && row >= 0)
            FillCriteria(m_find->TypeField(row).toInt());
    });
    // The same button starts and continues a search; cmdNext, despite its name, cancels.
    connect(cmdFirst, &QPushButton::clicked, this, &frmTrova::FindRecord);
    connect(cmdNext, &QPushButton::clicked, this, &QDialog::reject);

    if (m_find) {
        int widest = 0;
        // Count() is the last field's index, so the bound is inclusive.
        for (int i = 0; i <= m_find->Count(); ++i) {
            lstCampo->addItem(m_find->DescField(i));
            widest = std::max(widest, lstCampo->fontMetrics().horizontalAdvance(m_find->DescField(i)));
        }
        // Every field name whole, beside the scroll bar.
        lstCampo->setMinimumWidth(widest + 2 * lstCampo->frameWidth() + 4 * lstCampo->spacing() +
                                  lstCampo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                  2 * lstCampo->fontMetrics().averageCharWidth());
        // Emits currentRowChanged, which runs FillCriteria and resets the criterion to 0; the
        // remembered criterion must therefore be restored after this line.
        lstCampo->setCurrentRow(m_find->LastField());
        cmbCrit->setCurrentIndex(m_find->LastCriteria());
        txtVal->setText(m_find->LastValue());
        // The search starts after the record the archive window shows.
        if (DataControl *control = m_find->dataControl()) {
            // Without a model or rows m_clone stays -1, and the first search begins at row 0.
            const QAbstractItemModel *model = control->records();
            if (model && model->rowCount() > 0)
                m_clone = control->currentRecord();
        }
    }
    LoadCaptions();
}

frmTrova::~frmTrova() = default;

// A window that is already open keeps the definition it was built with: activeChild is not looked
// at until that window has closed.
frmTrova *frmTrova::Open(QWidget *owner, QWidget *activeChild)
{
    if (g_open) {
        g_open->show();
        g_open->takeKeyboard();
        return g_open;
    }
    // The cast gives null both for a null activeChild and for a child of another kind, so one test
    // below covers these and a missing definition.
    const auto *findable = dynamic_cast<FindableChild *>(activeChild);
    CFind *definition = findable ? findable->cFindPar() : nullptr;
    if (!definition)
        return nullptr;
    auto *window = new frmTrova(definition, owner);
    // Deletion on closing is what empties g_open; a window that was merely hidden would be shown
    // again over its old definition.
    window->setAttribute(Qt::WA_DeleteOnClose);
    g_open = window;
    window->show();
    platform::clsStyle style;
    style.setClient(window);
    style.setTopMost(true);
    window->takeKeyboard();
    return window;
}

void frmTrova::takeKeyboard()
{
    // A tool window is not activated by every window manager: without this
    // the keys would go on to the editor behind it.
    raise();
    activateWindow();
    (txtVal->isEnabled() ? static_cast<QWidget *>(txtVal) : lstCampo)->setFocus(Qt::ActiveWindowFocusReason);
}

void frmTrova::tell(const QString &text)
{
    ShellWindows::ShowMessage(this, text);
    // Closing the box activates the window behind, not this tool window: the
    // next key would change the editor's record instead of the value.
    takeKeyboard();
}

void frmTrova::LoadCaptions()
{
    setWindowTitle(LoadResString(kStrFindCaption));
    lblLabels[0]->setText(LoadResString(kStrField));
    lblLabels[1]->setText(LoadResString(kStrCriterion));
    lblLabels[2]->setText(LoadResString(kStrValue));
    cmdFirst->setText(LoadResString(kStrFind));
    cmdNext->setText(LoadResString(kStrCancel));
}

// The order of the entries is a contract with BuildCriterion, which receives the index and not the
// text.
void frmTrova::FillCriteria(int type)
{
    cmbCrit->clear();
    switch (FindFieldType(type)) {
    case FindFieldType::Numeric:
        for (const int text : {kStrEqual, kStrGreaterEqual, kStrLessEqual})
            cmbCrit->addItem(LoadResString(text));
        ShellWindows::EnableField(txtVal, nullptr, true);
        break;
    case FindFieldType::Text:
        for (const int text : {kStrContains, kStrBeginsWith, kStrEndsWith, kStrEqual})
            cmbCrit->addItem(LoadResString(text));
        ShellWindows::EnableField(txtVal, nullptr, true);
        break;
    case FindFieldType::Flag:
        // Entry k stands for the stored value k, so no entry may be skipped or sorted; the value
        // box has no part in this search.
        for (int k = 0; k <= CFind::CountFlag(); ++k)
            cmbCrit->addItem(m_find->ValFlag(lstCampo->currentRow(), k));
        ShellWindows::EnableField(txtVal, nullptr, false);
        break;
    }
    cmbCrit->setCurrentIndex(0);
    // The criteria change with the field: the list is as wide as its longest.
    cmbCrit->setMinimumWidth(0);
    cmbCrit->setMinimumWidth(cmbCrit->sizeHint().width());
}

// Each press searches onward from the last match. The position is this window's own: it is read
// from the DataControl once, in the constructor, and afterwards moves only with a match.
void frmTrova::FindRecord()
{
    DataControl *control = m_find ? m_find->dataControl() : nullptr;
    QAbstractItemModel *model = control ? control->records() : nullptr;
    const int field = lstCampo->currentRow();
    // Stays -1 when the definition, the control, the model or the chosen field is absent, so the
    // checks below need to test one number.
    const int column = model && field >= 0 ? DataControl::fieldColumn(*model, m_find->NameField(field)) : -1;
    const std::optional<Matcher> matches =
        column < 0 ? std::nullopt
                   : BuildCriterion(m_find->TypeField(field).toInt(), cmbCrit->currentIndex(), txtVal->text());
    // Past this point model and control are not null, because a column of 0 or more requires both.
    if (!matches) {
        tell(LoadResString(kStrInvalid));
        return;
    }

    const int rows = model->rowCount();
    const auto matchesRow = [&](int row) { return (*matches)(model->data(model->index(row, column), Qt::EditRole)); };
    int found = -1;
    // With 10 rows and m_clone 4 this tries rows 5 to 9. The max keeps the start at 0 or above.
    for (int row = std::max(m_clone + 1, 0); row < rows && found < 0; ++row) {
        if (matchesRow(row))
            found = row;
    }
    // Wraps to the top and runs through m_clone's own row, so a sole match is found again on every
    // press instead of being reported as missing.
    for (int row = 0; row < rows && found < 0; ++row) {
        if (matchesRow(row))
            found = row;
    }
    // m_clone is left alone, so a corrected value is searched from the same place.
    if (found < 0) {
        tell(LoadResString(kStrNotFound));
        return;
    }
    m_clone = found;
    control->setCurrentRecord(found);
}

// Every way of closing keeps the search for the next opening.
void frmTrova::done(int result)
{
    // When the definition's destruction closes the window, the guarded pointer is already null and
    // there is nowhere left to keep the search.
    if (m_find)
        m_find->SaveSearch(lstCampo->currentRow(), cmbCrit->currentIndex(), txtVal->text());
    // Hides the dialog first: closeEvent rejects a dialog that is still visible, so the close()
    // below would otherwise lead back into done.
    QDialog::done(result);
    close();
}

} // namespace ulvo::find
