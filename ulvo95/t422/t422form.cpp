/*
 * Edits the T422 products of one department or, when built from a base product, the customer
 * variants of that product. The constructor lays out the pages, fills the lists and moves to the
 * first row. From then on T422Rules does the work on the values: the form is the editor it reads
 * and writes, and the handlers for options, boxes and saving pass their events to it. While the
 * program itself fills the inputs, fLoading is set so that the texts do not count as edited.
 * Windows opened from here get a copy of the shown values and keep this form disabled until they
 * are destroyed.
 */
#include "ulvo95/t422/t422form.h"

#include "platform/error.h"
#include "resources/icons/icons.h"
#include "resources/strings/ids/products.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/t422.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/products/fieldchecks.h"
#include "ulvo95/products/plulookups.h"
#include "ulvo95/products/plustore.h"
#include "ulvo95/products/plutext.h"
#include "ulvo95/t422/t422inputs.h"
#include "ulvo95/t422/t422lists.h"
#include "ulvo95/t422/t422rangeform.h"
#include "ulvo95/widgets/keyboardrules.h"
#include "ulvo95/widgets/ulvomainwindows.h"
#include "ulvo95/widgets/shellwindows.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ulvo::t422 {

using products::Caption;

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::t422;
using ulvo::strings::products::kStrNoDepartment;
constexpr int kPicture = 30014;
// Also the tree picture of an active variant, where the other states use the pictures common to
// all products.
constexpr int kVariantPicture = 30009;
constexpr int kDescriptionLength = 30;
// Descriptions and customer names are cut to this length in the node texts that FillTree puts
// together itself.
constexpr int kTreeTextLength = 20;

// The frames (frmFields) of the window.
namespace Frame {
inline constexpr int OtherCodes = 0;
inline constexpr int SaleUnit = 1;
inline constexpr int WeightCheck = 2;
inline constexpr int Totals = 3;
inline constexpr int Prices = 4;
inline constexpr int Weighed = 6;
inline constexpr int Packaged = 7;
inline constexpr int State = 9;
inline constexpr int Printer = 10;
inline constexpr int Speed = 11;
inline constexpr int BarCode = 12;
inline constexpr int Label = 13;
inline constexpr int ExpiryDate = 15;
inline constexpr int PackingDate = 16;
inline constexpr int Carcass = 23;
} // namespace Frame

// Locked from their creation: the state, the second-currency copies and the
// description (the first line of the article text, never saved).
const QList<int> kLockedBoxes = {Box::State, Box::PriceCopy, Box::CostCopy, Box::Description};

const Caption kBoxCaptions[] = {
    {Box::Code, 606}, {Box::Article, 607}, {Box::State, 610}, {Box::Description, 608}, {Box::Price, 609},
    {Box::Cost, 611}, {Box::Margin, 612}, {Box::Ean, 661}, {Box::FlagNumber, 618}, {Box::Tare, 630},
    {Box::FixedWeight, 631}, {Box::ActiveUntil, 626}, {Box::CheckLow, 624}, {Box::CheckUpper, 637},
    {Box::CheckFixed, 629}, {Box::LabelPosition, 646}, {Box::PlungerForce, 647}, {Box::ConveyorStop, 648},
    {Box::LabelFormat, 643}, {Box::LabelSubCode, 644}, {Box::PackingDuration, 663}, {Box::ExpiryDuration, 664},
    {Box::BarCode, 642}, {Box::PrintProgram, 645}, {Box::Total1, 720, false}, {Box::Total2, 721, false},
    {Box::Total3, 722, false}, {Box::Total5, 723, false},
};
// Applied after kBoxCaptions in a variant window, so these two replace the captions 606 and 608
// set just before.
const Caption kVariantBoxCaptions[] = {{Box::Code, kStrBaseCode}, {Box::Description, kStrBaseDescription}};
// Both kinds of window are given this table, though only a variant window creates the customer
// list.
const Caption kListCaptions[] = {{List::Group, 627}, {List::Customer, kStrCustomer}};
// The option NotActive has no entry, because buildDetail puts a label of its own beside that
// button.
const Caption kOptionCaptions[] = {
    {Option::ByWeight, 614}, {Option::Packaged, 615}, {Option::Active, 632}, {Option::ToDelete, 634},
    {Option::CheckNone, 619}, {Option::CheckRefuseInside, 620}, {Option::CheckRefuseOutside, 621},
    {Option::CheckFixedOrRefuse, 622}, {Option::CheckFixedOrWeight, 623}, {Option::Slow, 649},
    {Option::Medium, 650}, {Option::Fast, 651}, {Option::PackingNone, 673}, {Option::PackingDays, 674},
    {Option::PackingMonths, 675}, {Option::ExpiryNone, 677}, {Option::ExpiryDays, 678},
    {Option::ExpiryMonths, 679}, {Option::BarCodeYes, 671}, {Option::BarCodeNo, 672},
    {Option::CarcassNo, 4721}, {Option::CarcassYes, 4722},
};
// The sale unit frame has no entry here and so gets no title from this table.
const Caption kFrameCaptions[] = {
    {Frame::Prices, 625}, {Frame::OtherCodes, 617}, {Frame::Weighed, 635}, {Frame::Packaged, 636},
    {Frame::State, 638}, {Frame::WeightCheck, 628}, {Frame::Printer, 640}, {Frame::Speed, 641},
    {Frame::Label, 667}, {Frame::PackingDate, 669}, {Frame::ExpiryDate, 670}, {Frame::BarCode, 668},
    {Frame::Totals, 719}, {Frame::Carcass, 4720},
};
// Tab captions, page 0 to 5.
const int kTabCaptions[] = {601, 602, 603, 604, 605, 65435};
// The labels of the rich texts and of the row length.
const int kTextLabels[kTextBoxes] = {26, 27, 28, 22};
constexpr int kRowLengthLabel = 32;

// Gives the text with a carriage return between its lines, where Qt writes a line feed: "Ham",
// line feed, "sliced" becomes "Ham", carriage return, "sliced". CheckText hands the result to
// FirstLine.
QString plainLine(const QTextDocument &doc)
{
    QString text = doc.toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

QString currencySign()
{
    // Every currency code other than Lire shows the euro text.
    return LoadResString(shared().gValutaRif == CurrencyCode::Lire ? kStrLire : kStrEuro);
}

// The state suffix of a node and its picture: active gives the active
// picture, to delete and not active their own.
QString stateSuffix(int fAttivo)
{
    if (fAttivo == stored(PluState::Active))
        return QString();
    // A stored value that is neither active nor to delete reads as not active, so an unexpected
    // number still gets a suffix.
    return QStringLiteral(" : ")
           + LoadResString(fAttivo == stored(PluState::ToDelete) ? kStrToDelete : kStrNotActive);
}

// The stored state the state options of values stand for.
int stateOf(const products::PluEditor &values)
{
    // The options are asked in this order, and when neither of the first two is chosen the state
    // is not active.
    return values.option(Option::Active)     ? stored(PluState::Active)
           : values.option(Option::ToDelete) ? stored(PluState::ToDelete)
                                             : stored(PluState::NotActive);
}

// The price a box shows, as the tree writes it.
QString priceOf(const QString &shown)
{
    try {
        return products::formatted(products::numberOf(shown), shared().gPriceFormat);
    } catch (const std::exception &) {
        // Text that cannot be read as a number is shown as it stands, so that one odd price does
        // not stop the whole tree from being filled.
        return shown;
    }
}

// These ranges decide what baseProduct() copies. A box or option numbered outside its range would
// be missing from the values that a variant or range window starts from.
const QList<int> kAllBoxes = [] {
    QList<int> boxes;
    for (int b = Box::Code; b <= Box::RowLength; ++b)
        boxes.append(b);
    return boxes;
}();
const QList<int> kAllLists = {List::Customer, List::Group};
const QList<int> kAllOptions = [] {
    QList<int> options;
    for (int o = Option::Active; o <= Option::CarcassYes; ++o)
        options.append(o);
    return options;
}();

} // namespace

// No base product is passed on, which makes this the window of the base products themselves.
T422Form::T422Form(int codReparto, T422Services services, QWidget *parent)
    : T422Form(codReparto, std::nullopt, std::move(services), parent)
{
}

// The base product is copied into the new window, which therefore keeps the values as they were
// when it was opened.
T422Form::T422Form(const T422Base &base, T422Services services, QWidget *parent)
    : T422Form(base.codReparto, base, std::move(services), parent)
{
}

T422Form::T422Form(int codReparto, std::optional<T422Base> base, T422Services services, QWidget *parent)
    : PluWindow(parent)
    , m_base(std::move(base))
    , m_services(std::move(services))
{
    // An unknown department ends the construction with an error before anything is built, since
    // the rules, the list source and the tree all need it.
    const std::optional<products::PluDepartment> department = products::PluStore::department(shared().gDatabase, codReparto);
    if (!department)
        throw Error(LoadResString(kStrNoDepartment).arg(codReparto));
    m_department = *department;
    setObjectName(QLatin1String(isVariant() ? kVariantWindowName : kWindowName));
    setAttribute(Qt::WA_DeleteOnClose);
    // The rules keep working on this form as their editor, so they are made before any input is
    // shown. A variant's rules also get the address of the base values, so m_base must stay in
    // place as long as they do.
    m_rules = std::make_unique<T422Rules>(shared().gDatabase, *this, m_department, isVariant() ? &m_base->values : nullptr);
    m_list = new products::PluList(shared().gDatabase, isVariant() ? T422Lists::variantSource(codReparto, m_base->codPlu)
                                               : T422Lists::baseSource(codReparto),
                                   this);
    // Has to come before build(), because the boxes are locked as they are created.
    setLockedBoxes(kLockedBoxes);
    setTextsTab(kTabTexts);
    build();
    keepOptionGroups();
    // A stored product's code cannot change, yet it is where the keyboard
    // starts and Tab passes, as in the other families' editors.
    if (!isVariant())
        keepTabStop(txtFields[Box::Code]);
    setPositionPrefix(m_department.desReparto + QStringLiteral(" : "));
    // The lists are filled before the first row is shown, since showing a row chooses its entries
    // in them.
    fillList(List::Group, products::PluLookups::rows(shared().gDatabase, List::Group));
    if (isVariant()) {
        fillList(List::Customer, T422Lists::customers(shared().gDatabase));
        // Code, article and description belong to the base product. They are filled once from its
        // copy and made read-only, so a variant cannot change them.
        for (const int b : {Box::Code, Box::Article, Box::Description}) {
            setBoxText(b, m_base->values.boxText(b));
            ShellWindows::ShowReadOnly(txtFields[b]);
        }
    }
    m_list->reload();
    SetCaptions();
    CenterForm(this, 9200, 5500, isVariant() ? 0.8 : 0.6);
    fTreeDirty = true;
    setFind();
    // With an empty list there is no row to show, and the block below starts a new record instead.
    moveTo(0);
    if (count() == 0) {
        if (isVariant())
            Notifier::current().message(Notifier::Kind::Information, LoadResString(kStrNoVariants));
        // Set before the defaults are filled in, so that the record already counts as new when the
        // rules run.
        fNewRecord = true;
        SetDefaults();
        SetButtons(true, true, false);
    }
    focusFirstInput();
}

void T422Form::focusFirstInput()
{
    // The first input: the code of a product, stored or new (as in the other
    // families' editors), the customer of a new variant, else its price.
    QWidget *first = nullptr;
    if (isVariant())
        first = cmbFields[List::Customer]->isEnabled() ? static_cast<QWidget *>(cmbFields[List::Customer])
                                                        : txtFields[Box::Price];
    else
        first = txtFields[Box::Code];
    // Every possible first input lies on page 0, which has to be in front for the keyboard to be
    // seen there.
    SSTab1->setCurrentIndex(0);
    first->setFocus(Qt::OtherFocusReason);
}

T422Form::~T422Form() = default;

// ---- layout ---------------------------------------------------------------

void T422Form::buildMain(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    auto *ids = new QGridLayout;
    boxRow(ids, 0, Box::Code, 6);
    // Each box before its label is read: the box makes the label.
    QLineEdit *article = addBox(Box::Article, 13);
    place(ids, 0, 2, lbltxtFields[Box::Article], article);
    QLineEdit *state = addBox(Box::State, 20);
    place(ids, 0, 4, lbltxtFields[Box::State], state);
    QLineEdit *description = addBox(Box::Description, 50);
    QFont bold = description->font();
    bold.setBold(true);
    description->setFont(bold);
    txtFields[Box::State]->setFont(bold);
    ids->addWidget(lbltxtFields[Box::Description], 1, 0);
    ids->addWidget(description, 1, 1, 1, 5);
    // Only a variant window has this list, so code that reads or enables it must ask isVariant()
    // first.
    if (isVariant())
        place(ids, 2, 0, lblcmbFields[List::Customer], addList(List::Customer));
    grid->addLayout(ids, 0, 0, 1, 2);

    QGroupBox *unit = addFrame(Frame::SaleUnit);
    auto *u = new QVBoxLayout(unit);
    u->addWidget(addOption(Option::ByWeight));
    u->addWidget(addOption(Option::Packaged));
    grid->addWidget(unit, 1, 0);

    QGroupBox *prices = addFrame(Frame::Prices);
    auto *p = new QGridLayout(prices);
    // Ten characters: "1.234,56" and longer prices are not cut.
    boxRow(p, 0, Box::Price, 10, addBox(Box::PriceCopy, 10));
    boxRow(p, 1, Box::Cost, 10, addBox(Box::CostCopy, 10));
    boxRow(p, 2, Box::Margin, 6);
    grid->addWidget(prices, 1, 1);

    QGroupBox *codes = addFrame(Frame::OtherCodes);
    auto *c = new QGridLayout(codes);
    boxRow(c, 0, Box::Ean, 13);
    boxRow(c, 1, Box::FlagNumber, 128);
    grid->addWidget(codes, 2, 0);
    auto *buttons = new QVBoxLayout;
    // A variant has no variants or ranges of its own. Neither button is created in its window, so
    // SetCaptions sets their texts only for a base product.
    if (!isVariant()) {
        cmdCustomer = new QPushButton;
        cmdCustomer->setObjectName(QStringLiteral("cmdCustomer"));
        connect(cmdCustomer, &QPushButton::clicked, this, [this] { run([this] { cmdCustomer_Click(); }); });
        cmdSubPlu = new QPushButton;
        cmdSubPlu->setObjectName(QStringLiteral("cmdSubPlu"));
        connect(cmdSubPlu, &QPushButton::clicked, this, [this] { run([this] { cmdSubPlu_Click(); }); });
        buttons->addWidget(cmdCustomer);
        buttons->addWidget(cmdSubPlu);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 1);
    grid->setRowStretch(3, 1);
}

void T422Form::buildDetail(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    auto *group = new QGridLayout;
    listRow(group, 0, List::Group);
    grid->addLayout(group, 0, 0, 1, 2);

    // Makes the unit label that stands beside a box of grams. It is filed under 100 plus the box
    // number, which keeps it apart from the label filed under 1 below.
    const auto grams = [this](int box) {
        auto *unit = new QLabel(LoadResString(kStrGrams));
        unit->setObjectName(QStringLiteral("lblFields(%1)").arg(box));
        lblLabels.insert(100 + box, unit);
        return unit;
    };
    QGroupBox *weighed = addFrame(Frame::Weighed);
    auto *w = new QGridLayout(weighed);
    boxRow(w, 0, Box::Tare, 5, grams(Box::Tare));
    grid->addWidget(weighed, 1, 0);
    QGroupBox *packaged = addFrame(Frame::Packaged);
    auto *p = new QGridLayout(packaged);
    boxRow(p, 0, Box::FixedWeight, 5, grams(Box::FixedWeight));
    grid->addWidget(packaged, 1, 1);

    QGroupBox *state = addFrame(Frame::State);
    auto *s = new QGridLayout(state);
    s->addWidget(addOption(Option::Active), 0, 0, 1, 2);
    s->addWidget(addOption(Option::ToDelete), 1, 0, 1, 2);
    s->addWidget(addOption(Option::NotActive), 2, 0);
    // Only a stored row can be not active.
    opnAttivo[Option::NotActive]->setEnabled(false);
    // Stands in column 1 beside the disabled button, which has no caption of its own in
    // kOptionCaptions.
    auto *notActive = new QLabel(LoadResString(kStrNotActive) + QLatin1Char(':'));
    notActive->setObjectName(QStringLiteral("lblLabels(1)"));
    lblLabels.insert(1, notActive);
    s->addWidget(notActive, 2, 1, Qt::AlignLeft);
    QLineEdit *until = addBox(Box::ActiveUntil, 10);
    place(s, 3, 0, lbltxtFields[Box::ActiveUntil], until);
    // The end date is carried but never shown.
    until->hide();
    lbltxtFields[Box::ActiveUntil]->hide();
    grid->addWidget(state, 2, 0);

    QGroupBox *check = addFrame(Frame::WeightCheck);
    auto *c = new QGridLayout(check);
    int row = 0;
    for (const int o : {Option::CheckNone, Option::CheckRefuseInside, Option::CheckRefuseOutside,
                        Option::CheckFixedOrRefuse, Option::CheckFixedOrWeight})
        c->addWidget(addOption(o), row++, 0, 1, 3);
    // The row count runs on from the options: those five take rows 0 to 4, so the three boxes land
    // in rows 5, 6 and 7.
    for (const int b : {Box::CheckLow, Box::CheckUpper, Box::CheckFixed})
        boxRow(c, row++, b, 7, grams(b));
    grid->addWidget(check, 2, 1);
    grid->setRowStretch(3, 1);
}

void T422Form::buildPrint(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    QGroupBox *printer = addFrame(Frame::Printer);
    auto *p = new QGridLayout(printer);
    boxRow(p, 0, Box::LabelPosition, 3);
    boxRow(p, 1, Box::PlungerForce, 3);
    boxRow(p, 2, Box::ConveyorStop, 1);
    // The speed frame sits inside the printer frame, below its three boxes.
    QGroupBox *speed = addFrame(Frame::Speed);
    auto *sp = new QVBoxLayout(speed);
    for (const int o : {Option::Slow, Option::Medium, Option::Fast})
        sp->addWidget(addOption(o));
    p->addWidget(speed, 3, 0, 1, 2);
    grid->addWidget(printer, 0, 0, 2, 1);

    QGroupBox *label = addFrame(Frame::Label);
    auto *l = new QGridLayout(label);
    boxRow(l, 0, Box::LabelFormat, 3);
    boxRow(l, 1, Box::LabelSubCode, 3);
    // Builds one date frame: the options none, days and months in rows 0 to 2, and in row 3 the
    // box with the duration. The packing date and the expiry date differ only in the numbers
    // passed in.
    const auto dates = [this](int frame, int none, int days, int months, int box) {
        QGroupBox *f = addFrame(frame);
        auto *g = new QGridLayout(f);
        g->addWidget(addOption(none), 0, 0, 1, 2);
        g->addWidget(addOption(days), 1, 0, 1, 2);
        g->addWidget(addOption(months), 2, 0, 1, 2);
        boxRow(g, 3, box, 3);
        return f;
    };
    // Each date frame spans two columns, so the two stand side by side in row 2: the packing date
    // in columns 0 and 1, the expiry date in columns 2 and 3.
    l->addWidget(dates(Frame::PackingDate, Option::PackingNone, Option::PackingDays, Option::PackingMonths,
                       Box::PackingDuration),
                 2, 0, 1, 2);
    l->addWidget(
        dates(Frame::ExpiryDate, Option::ExpiryNone, Option::ExpiryDays, Option::ExpiryMonths, Box::ExpiryDuration),
        2, 2, 1, 2);
    grid->addWidget(label, 0, 1);

    QGroupBox *barcode = addFrame(Frame::BarCode);
    auto *b = new QGridLayout(barcode);
    b->addWidget(addOption(Option::BarCodeYes), 0, 0);
    b->addWidget(addOption(Option::BarCodeNo), 0, 1);
    boxRow(b, 1, Box::BarCode, 1);
    grid->addWidget(barcode, 1, 1);

    auto *program = new QGridLayout;
    boxRow(program, 0, Box::PrintProgram, 13);
    grid->addLayout(program, 2, 0);
    // The carcass options exist only in the window of base products.
    if (!isVariant()) {
        QGroupBox *carcass = addFrame(Frame::Carcass);
        auto *c = new QHBoxLayout(carcass);
        c->addWidget(addOption(Option::CarcassNo));
        c->addWidget(addOption(Option::CarcassYes));
        grid->addWidget(carcass, 2, 1);
    }
    grid->setRowStretch(3, 1);
}

// Creates all the text boxes with their labels but places only the first three on this page. The
// fourth pair is placed by buildCliche, which must therefore run after this method.
void T422Form::buildTexts(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    for (int i = 0; i < kTextBoxes; ++i) {
        auto *text = new QTextEdit;
        text->setObjectName(QStringLiteral("txtFieldsRTF(%1)").arg(i));
        // Pasted text arrives without its formatting.
        text->setAcceptRichText(false);
        // A tab is no character of a scale's text: Tab goes on to the next box.
        text->setTabChangesFocus(true);
        // The filter lets eventFilter see the keyboard leave the box, which is when the text is
        // checked.
        text->installEventFilter(this);
        // A text that changes marks the record; a key that changes none does not.
        connect(text, &QTextEdit::textChanged, this, [this] {
            // Filling a box from a stored row changes its text as well; without this test, merely
            // showing a product would mark it as edited.
            if (!fLoading)
                MarkChanged();
        });
        txtFieldsRTF[i] = text;
        auto *label = new QLabel(T422Rules::textCaption(i) + QLatin1Char(':'));
        label->setObjectName(QStringLiteral("lbltxtFields(%1)").arg(kTextLabels[i]));
        lbltxtFields.insert(kTextLabels[i], label);
    }
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(lbltxtFields[kTextLabels[i]], i, 0, Qt::AlignTop);
        grid->addWidget(txtFieldsRTF[i], i, 1);
    }
    auto *rowLength = new QLabel(QStringLiteral("Lunghezza riga:"));
    rowLength->setObjectName(QStringLiteral("lbltxtFields(%1)").arg(kRowLengthLabel));
    QLineEdit *length = addBox(Box::RowLength, 10);
    // addBox has already made a label for this box. It is deleted, and its place in lbltxtFields
    // goes to the label made above, so that nothing looks up the old one. The text is set here
    // because kBoxCaptions has no entry for the row length.
    lbltxtFields[Box::RowLength]->deleteLater();
    lbltxtFields.insert(Box::RowLength, rowLength);
    place(grid, 3, 0, rowLength, length);
    grid->setColumnStretch(1, 1);
}

void T422Form::buildCliche(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    // The fourth text and its label were created by buildTexts and only find their place here.
    grid->addWidget(lbltxtFields[kTextLabels[3]], 0, 0, Qt::AlignTop);
    grid->addWidget(txtFieldsRTF[3], 0, 1);
    QGroupBox *totals = addFrame(Frame::Totals);
    auto *t = new QGridLayout(totals);
    boxRow(t, 0, Box::Total1, 6);
    boxRow(t, 1, Box::Total2, 6);
    boxRow(t, 2, Box::Total3, 6);
    boxRow(t, 3, Box::Total5, 6);
    grid->addWidget(totals, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

void T422Form::build()
{
    QWidget *pages[5];
    for (QWidget *&page : pages) {
        page = new QWidget;
        // The tabs start without a caption; SetCaptions names them by their index, so the order of
        // the pages must match kTabCaptions.
        SSTab1->addTab(page, QString());
    }
    buildMain(pages[0]);
    buildDetail(pages[1]);
    buildPrint(pages[2]);
    buildTexts(pages[3]);
    buildCliche(pages[4]);
    // A null name for the send button leaves a variant window without one. The right is given as
    // the control name of a menu item, the form in which the rights of the main window are keyed.
    buildFrame({.elimina = false,
                .send = isVariant() ? nullptr : "cmdSend",
                .sendRight = "mnuComunicazione(0)",
                .sendNeedsRow = true,
                .pageKeys = true,
                .flagsOnly = false});
    // Collected only after all the pages are built, so that every box, option and text is in the
    // maps by then. The drop-down lists are left out and do not get the page keys.
    QList<QWidget *> keyed;
    for (QLineEdit *box : std::as_const(txtFields))
        keyed.append(box);
    for (QRadioButton *option : std::as_const(opnAttivo))
        keyed.append(option);
    for (QTextEdit *text : txtFieldsRTF)
        keyed.append(text);
    for (QWidget *w : std::as_const(keyed))
        usePageKeys({w});
}

void T422Form::SetCaptions()
{
    const int picture = isVariant() ? kVariantPicture : kPicture;
    setWindowTitle(LoadResString(isVariant() ? kStrVariantCaption : kStrCaption));
    setWindowIcon(ResIcon(picture));
    Image1->setPixmap(ResIcon(picture).pixmap(48, 48));
    applyCaptions(kBoxCaptions, kListCaptions, kOptionCaptions, kFrameCaptions);
    // The variant captions come second on purpose, as they overwrite some of those just applied.
    if (isVariant()) {
        applyCaptions(kVariantBoxCaptions, {}, {}, {});
        cmdClose->setText(LoadResString(kStrReturn));
        // Esc goes back to the base product, once no edit is left to cancel.
        KeyboardRules::setEscapeButton(this, cmdClose);
    } else {
        cmdCustomer->setText(LoadResString(613));
        cmdSubPlu->setText(LoadResString(616));
    }
    for (int i = 0; i < 6; ++i)
        SSTab1->setTabText(i, LoadResString(kTabCaptions[i]));
    // Replaces the caption that the loop has just given to the first tab.
    if (isVariant())
        SSTab1->setTabText(0, LoadResString(kStrVariantTab));
}

void T422Form::setFind()
{
    m_find = std::make_unique<CFind>();
    const auto s = [](int n) { return LoadResString(n); };
    // Sets the columns the user can search by. The last argument is "0" for the code and the price
    // and "1" for the description and the article. A variant window leaves out the article, which
    // is the same for all its rows.
    if (isVariant()) {
        m_find->Add(QStringLiteral("CodPlu"), s(kStrBaseCode), QStringLiteral("0"));
        m_find->Add(QStringLiteral("DesPlu"), s(kStrBaseDescription), QStringLiteral("1"));
        m_find->Add(QStringLiteral("PzUnita"), s(609), QStringLiteral("0"));
    } else {
        m_find->Add(QStringLiteral("CodPlu"), s(606), QStringLiteral("0"));
        m_find->Add(QStringLiteral("DesPlu"), s(608), QStringLiteral("1"));
        m_find->Add(QStringLiteral("PzUnita"), s(609), QStringLiteral("0"));
        m_find->Add(QStringLiteral("CodArticolo"), QStringLiteral("Articolo"), QStringLiteral("1"));
    }
    m_find->setDataControl(this);
}

// ---- PluEditor --------------------------------------------------------------

QTextDocument &T422Form::textLine(int line)
{
    // The rules get the document itself and not a copy. What they write shows in the box at once
    // and raises textChanged, which marks the record as edited unless fLoading is set.
    return *txtFieldsRTF[line]->document();
}

int T422Form::currentCode() const
{
    // The shown key of a variant window is the customer, so the product code has to come from the
    // base product there.
    return isVariant() ? m_base->codPlu : shownKey();
}

void T422Form::showStored(int codPlu)
{
    // A variant's row is keyed by its customer.
    showKey(isVariant() ? listValue(List::Customer).toInt() : codPlu);
}

// ---- showing a product ------------------------------------------------------

void T422Form::LoadRecord()
{
    {
        // Keeps the texts filled below from marking the record as edited. The block around it ends
        // the flag as soon as the inputs are filled.
        const products::ScopedFlag loading(fLoading);
        // A position below 0 means that no row is shown, and an empty record stands in for it.
        // Binding it to a const reference keeps that temporary record alive to the end of the
        // block.
        const QSqlRecord &record = position() >= 0 ? m_list->record(position()) : QSqlRecord();
        if (record.isEmpty())
            m_rules->showEmpty();
        else
            m_rules->showStored(record);
        if (isVariant())
            cmbFields[List::Customer]->setEnabled(record.isEmpty());
    }
    // The code of a stored product is its key.
    if (!isVariant())
        txtFields[Box::Code]->setReadOnly(position() >= 0);
}

void T422Form::SetDefaults()
{
    // Defaults are no edit by the user, so they must not mark the record as changed.
    const products::ScopedFlag loading(fLoading);
    m_rules->SetDefaults();
    if (!isVariant())
        txtFields[Box::Code]->setReadOnly(false);
}

void T422Form::SaveRecord()
{
    // The code of a new product stays open during the save, so that it can still be corrected if
    // the save is refused.
    if (!isVariant() && fNewRecord)
        txtFields[Box::Code]->setReadOnly(false);
    // Applica breaks the article lines at the row length before they are
    // stored, so no line reaches the label longer than that.
    if (const int rowLength = T422Rules::rowLengthOf(boxText(Box::RowLength)); rowLength > 0)
        m_rules->WrapTexts(rowLength);
    // Saves after the wrapping, so the broken lines are what is stored. A row length of 0 leaves
    // the texts as they were typed.
    m_rules->SaveRecord();
}

T422Base T422Form::baseProduct()
{
    T422Base base;
    base.codReparto = m_department.codReparto;
    base.codPlu = currentCode();
    // Copies every box, list, option and text of the window, so the window that gets the result
    // does not depend on later edits here.
    base.values = products::PluValues(*this, kAllBoxes, kAllLists, kAllOptions, kTextBoxes);
    return base;
}

// ---- commands ---------------------------------------------------------------

void T422Form::cmdAdd_Click()
{
    EditorFrame::cmdAdd_Click();
    // Comes after the frame's own step, so that the keyboard ends up here. A variant starts at its
    // price because its code is read-only.
    txtFields[isVariant() ? Box::Price : Box::Code]->setFocus();
}

void T422Form::cmbSend_Click()
{
    // Set before the test below, so the tree is marked as out of date even when nothing is sent.
    fTreeDirty = true;
    // Without a stored row, or without a service to send with, there is nothing to do.
    if (position() < 0 || !m_services.send)
        return;
    m_services.send(m_department.codReparto, QString::number(currentCode()));
}

void T422Form::Stampa(int destination)
{
    // The department of this window, whichever was chosen since.
    if (m_services.print)
        m_services.print(m_department.codReparto, destination);
}

void T422Form::open(QWidget *window)
{
    // Back from the window, the keyboard is here again where it was: this
    // window, disabled while the other is open, is passed over when it
    // closes, so it takes the keyboard once the other has gone.
    const QPointer<QWidget> focus = focusWidget();
    // The form takes no input while the other window is open, so the product that window was
    // started from cannot be edited or left meanwhile.
    setEnabled(false);
    // The form is enabled again only when the other window is destroyed; closing alone is not
    // enough, so that window has to be deleted on closing. Naming this form as the receiver drops
    // the connection if the form goes first.
    connect(window, &QObject::destroyed, this, [this, focus] {
        setEnabled(true);
        QMetaObject::invokeMethod(
            this,
            [this, focus] {
                // A window opened meanwhile from here keeps the keyboard.
                if (!isEnabled())
                    return;
                // Inside the main window's work area its frame has to be made the active one; a
                // form that stands alone is activated directly.
                if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame->mdiArea())
                    frame->mdiArea()->setActiveSubWindow(frame);
                else
                    activateWindow();
                // The input that had the keyboard may have been deleted or disabled meanwhile; the
                // guarded pointer is null in the first case.
                if (focus && focus->isEnabled())
                    focus->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    });
    if (m_services.show) {
        m_services.show(window);
    } else {
        // Makes closing delete the window, which is what enables this form again.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
}

void T422Form::cmdCustomer_Click()
{
    // The variants start from the stored base product.
    if (!m_rules->SaveRecord())
        return;
    // The new window gets its own copy of the values and shares the same services.
    open(new T422Form(baseProduct(), m_services));
}

void T422Form::cmdSubPlu_Click()
{
    // Unlike cmdCustomer_Click, this does not save by itself: a new, edited or missing product is
    // refused with a message, and the user has to save first.
    if (fNewRecord || changed() || position() < 0) {
        Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrSaveFirst), LoadResString(kStrAttention));
        return;
    }
    open(new T422RangeForm(baseProduct()));
}

void T422Form::optionClicked(int index)
{
    // A click on the chosen button keeps it chosen and runs its reaction again.
    setOption(index, true);
    // The choice is already set in the form when the rules react to it, so they read the new
    // state.
    m_rules->select(index);
    m_rules->optionChosen(index);
}

void T422Form::leaveBox(int index)
{
    // The row length is not checked by the rules' ValidateField but by a test and message of its
    // own.
    if (index == Box::RowLength)
        checkRowLength();
    else
        m_rules->ValidateField(index);
}

bool T422Form::checkRowLength()
{
    // A result of 0 means that the length is accepted. Otherwise the user is told and the keyboard
    // goes back to the box.
    if (T422Rules::rowLengthRefusal(boxText(Box::RowLength)) == 0)
        return true;
    Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrRowLength), LoadResString(kStrAttention));
    focusBox(Box::RowLength);
    return false;
}

bool T422Form::CheckText(int index)
{
    QTextEdit *text = txtFieldsRTF[index];
    // An empty message means that the text is accepted. A refused text takes the keyboard back and
    // leaves the description as it was.
    if (const QString message = T422Rules::textRefusal(index, text->toPlainText()); !message.isEmpty()) {
        Notifier::current().message(Notifier::Kind::Warning, message, LoadResString(kStrAttention));
        refocusInput(text);
        return false;
    }
    // Only the first text feeds the description box, which shows its first line with a limit of 30
    // characters.
    if (index == 0)
        setBoxText(Box::Description, UlvoConstant::FirstLine(plainLine(textLine(0)), kDescriptionLength));
    return true;
}

bool T422Form::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < kTextBoxes; ++i) {
        if (watched != txtFieldsRTF[i])
            continue;
        // The check runs only when the keyboard goes on to another input, not each time the box
        // loses it.
        if (event->type() == QEvent::FocusOut && leavesForAnInput(event))
            run([this, i] { CheckText(i); });
    }
    // The event is passed on whatever the check said, so the box still handles its own loss of the
    // keyboard.
    return PluWindow::eventFilter(watched, event);
}

// ---- summary tree -----------------------------------------------------------

void T422Form::FillTree()
{
    // Painting is held back while the nodes change and is switched on again at the end.
    TreeView1->setUpdatesEnabled(false);
    // The node that takes the rows: the one fillTreeTop gives for base products, while for
    // variants a node for the base product is put in between.
    QTreeWidgetItem *parent = fillTreeTop(m_department, QLatin1String(isVariant() ? "m1" : "g"));
    const QString sign = currencySign();
    QList<QTreeWidgetItem *> nodes;
    QTreeWidgetItem *selected = nullptr;
    if (isVariant()) {
        const products::PluValues &b = m_base->values;
        const int state = stateOf(b);
        // Code 12 with the description "Ham" reads "12 - Ham", followed by the currency sign, the
        // price and, unless the product is active, its state.
        QTreeWidgetItem *product =
            treeNode(QStringLiteral("g"),
                     b.boxText(Box::Code) + QStringLiteral(" - ") + b.boxText(Box::Description).left(kTreeTextLength)
                         + sign + priceOf(b.boxText(Box::Price)) + stateSuffix(state),
                     products::PluTree::pictureOf(state));
        parent->addChild(product);
        product->setExpanded(true);
        parent = product;
        // A new record has no node yet. Its empty text matches no key, since a number never gives
        // an empty one, and so nothing is selected.
        const QString shown = fNewRecord ? QString() : listValue(List::Customer);
        T422Lists::readVariantTree(shared().gDatabase, m_department.codReparto, m_base->codPlu, [&](const T422Lists::T422TreeRow &row) {
            const QString key = QString::number(row.key);
            const int picture =
                row.fAttivo == stored(PluState::Active) ? kVariantPicture : products::PluTree::pictureOf(row.fAttivo);
            // A variant is keyed by its customer: customer 7 gets the node key "/7" and a text
            // that starts with "7 - " and the customer's name.
            QTreeWidgetItem *node = treeNode(
                QLatin1Char('/') + key,
                key + QStringLiteral(" - ") + row.desCliente.left(kTreeTextLength) + QStringLiteral(": ")
                    + row.desPlu.left(kTreeTextLength) + QLatin1Char(' ') + sign
                    + products::formatted(row.pzUnita, shared().gPriceFormat) + stateSuffix(row.fAttivo),
                picture);
            if (key == shown)
                selected = node;
            nodes.append(node);
        });
    } else {
        // Compared as text with the key of each row, so a shown code 12 selects the node "/12".
        const QString shown = fNewRecord ? QString() : boxText(Box::Code);
        T422Lists::readBaseTree(shared().gDatabase, m_department.codReparto, [&](const T422Lists::T422TreeRow &row) {
            const QString key = QString::number(row.key);
            // Keyed by the product code, so that a node names its product however
            // the list has changed since the tree was built.
            QTreeWidgetItem *node =
                treeNode(QLatin1Char('/') + key, products::PluTree::nodeText(row.key, row.desPlu, row.pzUnita, row.fAttivo),
                         products::PluTree::pictureOf(row.fAttivo));
            if (key == shown)
                selected = node;
            nodes.append(node);
        });
    }
    // All rows are added in one step, so the tree is told of one change and not of one for each
    // product.
    parent->addChildren(nodes);
    // An item can become the current one only once it is in the tree, so the selection waits until
    // the nodes have been added.
    if (selected)
        TreeView1->setCurrentItem(selected);
    TreeView1->setUpdatesEnabled(true);
}

} // namespace ulvo::t422
