/*
 * Runs the editor window for the products of one department, laid out to suit a scale family. The
 * constructor finds the department, builds the tab pages, fills the choice lists and moves to the
 * first product. LoadRecord then fills the window through showRow or showEmpty while fLoading is
 * set, which keeps the stored EAN from being rebuilt. Edits come back through boxEdited,
 * listActivated, optionClicked and textEdited, and fNonPriceChanged remembers whether more than a
 * price was touched. Defaults, saving and general field checks go to the rules object, which uses
 * this window as its editor, so it must exist before a product is shown.
 */
#include "ulvo95/products/pluform.h"

#include "platform/error.h"
#include "platform/locale.h"
#include "platform/richtext.h"
#include "resources/icons/icons.h"
#include "resources/strings/ids/products.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/products/plulist.h"
#include "ulvo95/products/plustore.h"
#include "ulvo95/products/plutext.h"
#include "ulvo95/widgets/scaletextbox.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ulvo::products {

namespace {

using namespace ulvo::strings::products;
using namespace ulvo::strings::shell;
constexpr int kPicture = 30014;
// The length limit handed to FirstLine for the description box. Loading a product and leaving the
// first text line both use it, so the two ways of filling that box agree.
constexpr int kDescriptionLength = 30;
// An end date stored as 1 January 2100 means that there is no end; shownDate turns it into an
// empty text.
const QDate kNoEnd(2100, 1, 1);
const QString kPercentPattern = QStringLiteral("#0.00");

// The price boxes: typing in them is a change of prices only.
const QList<int> kPriceBoxes = {Box::Price, Box::Cost, Box::Margin, Box::PromoPrice1, Box::PromoPrice2};
// Boxes the user never types into.
// The description shows the first line of Testo 1, where the name is typed.
const QList<int> kLockedBoxes = {Box::State,           Box::PriceCopy,       Box::CostCopy,
                                 Box::PromoPrice1Copy, Box::PromoPrice2Copy, Box::PeriodPriceCopy,
                                 Box::CustomerPriceCopy, Box::Description};
// The labels of the three text lines.
const int kTextLabels[3] = {26, 27, 28};

// The frames (frmFields) and the free labels (lblLabels) of the window.
namespace Frame {
// These numbers are the keys of frmFields and of kFrameCaptions, so the layout code, the captions
// and the hiding for the ZT family must agree on them. A frame missing from kFrameCaptions, such
// as Identity, gets no title from that table.
inline constexpr int Counter = 0;
inline constexpr int PerKg = 1;
inline constexpr int Quantity = 2;
inline constexpr int PriceType = 3;
inline constexpr int Prices = 4;
inline constexpr int Group = 5;
inline constexpr int Weighed = 6;
inline constexpr int Packaged = 7;
inline constexpr int Taxes = 8;
inline constexpr int State = 9;
inline constexpr int WeightThresholds = 10;
inline constexpr int PieceThresholds = 11;
inline constexpr int PromoMessage = 12;
inline constexpr int Promotion = 13;
inline constexpr int PromoPrices = 14;
inline constexpr int Discounts = 15;
inline constexpr int FreeGoods = 16;
inline constexpr int Period = 17;
inline constexpr int Identity = 18;
inline constexpr int Label = 19;
inline constexpr int BarCode = 20;
inline constexpr int PackingDate = 21;
inline constexpr int ExpiryDate = 22;
inline constexpr int Carcass = 23;
inline constexpr int Customer = 24;
} // namespace Frame

namespace Label {
// Keys of lblLabels. The object names "lblLabels(1)" and "lblLabels(6)" repeat two of these
// numbers as plain text, so a changed number has to be changed there as well.
inline constexpr int NotActive = 1;
inline constexpr int PromoEndHint = 2;
inline constexpr int Character = 6;
} // namespace Label

// Captions from the string table, by the control they name (the design's
// own words where a label has no ":"); free labels take the text as it is.
const Caption kBoxCaptions[] = {
    {Box::Code, 306}, {Box::Article, 307}, {Box::State, 310}, {Box::Description, 308}, {Box::Quantity, 313},
    {Box::Price, 309}, {Box::Cost, 311}, {Box::Margin, 312}, {Box::FixedWeight, 331}, {Box::ActiveUntil, 326},
    {Box::WeightThreshold1, 343}, {Box::WeightThreshold2, 344}, {Box::PieceThreshold1, 345},
    {Box::PieceThreshold2, 346}, {Box::PromoPrice1, 339}, {Box::PromoPrice2, 340}, {Box::DiscountPercent, 396},
    {Box::FreeWeight, 341}, {Box::FreePieces, 342}, {Box::PackingDuration, 363}, {Box::ExpiryDuration, 364},
    {Box::Ean, 361}, {Box::SubDepartment, 362}, {Box::PromoEnd, 347}, {Box::PeriodPrice, 4726, false},
    {Box::CustomerPrice, 4726, false}, {Box::ArticleEan, 4729, false},
};
const Caption kListCaptions[] = {
    {List::Group, 327}, {List::Tare, 330}, {List::FixedWeight, 331}, {List::Vat1, 328}, {List::Vat2, 329},
    {List::Discount1, 359}, {List::Discount2, 360}, {List::LabelMessage1, 365}, {List::LabelMessage2, 366},
    {List::Period, 4727, false}, {List::Label, kStrLabelFormat}, {List::BarCode, kStrLabelFormat},
};
const Caption kOptionCaptions[] = {
    {Option::ByWeight, 314}, {Option::Packaged, 315}, {Option::Counter, 316}, {Option::Prepack, 317},
    {Option::PerKg, 320}, {Option::PerHg, 321}, {Option::PositivePrice, 322}, {Option::NegativePrice, 323},
    {Option::OpenPrice, 318}, {Option::ClosedPrice, 319}, {Option::Active, 332}, {Option::ToDelete, 334},
    {Option::MessageAlways, 354}, {Option::MessageInPromo, 355}, {Option::PromoNone, 349}, {Option::PromoPrice, 350},
    {Option::PromoDiscount, 351}, {Option::PromoFreeWeight, 352}, {Option::PromoFreePieces, 353},
    {Option::BarCodeYes, 371}, {Option::BarCodeNo, 372}, {Option::PackingNone, 373}, {Option::PackingDays, 374},
    {Option::PackingMonths, 375}, {Option::PackingHour, 376}, {Option::ExpiryNone, 377}, {Option::ExpiryDays, 378},
    {Option::ExpiryMonths, 379}, {Option::ExpiryHour, 380}, {Option::CarcassNo, 4721}, {Option::CarcassYes, 4722},
    {Option::PromoPeriod, 4724}, {Option::PromoCustomer, 4725},
};
const Caption kFrameCaptions[] = {
    {Frame::PriceType, 324}, {Frame::Prices, 325}, {Frame::Weighed, 335}, {Frame::Packaged, 336},
    {Frame::Taxes, 337}, {Frame::State, 338}, {Frame::WeightThresholds, 356}, {Frame::PieceThresholds, 357},
    {Frame::PromoMessage, 358}, {Frame::Promotion, 303}, {Frame::Label, 367}, {Frame::BarCode, 368},
    {Frame::PackingDate, 369}, {Frame::ExpiryDate, 370}, {Frame::Carcass, 4720},
};
// An entry with false is shown without the ":" that SetCaptions otherwise adds. A label listed
// here must have been put into lblLabels by then, because SetCaptions uses the pointer without a
// test.
const Caption kLabelCaptions[] = {
    {Label::NotActive, 333}, {Label::PromoEndHint, 348, false}, {Label::Character, 65423, false},
};

// Tab captions, page 0 to 5.
const int kTabCaptions[] = {301, 302, 303, 304, 305, 65435};

// QTextDocument separates paragraphs with a line feed in its plain text. Both callers pass the
// result on to FirstLine with carriage returns instead: "Ham\nsliced" becomes "Ham\rsliced".
QString plainLine(const QTextDocument &doc)
{
    QString text = doc.toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

// Turns a stored date and time into day/month/year with hours and minutes. "2024-03-05 14:30:00"
// matches the first format and gives "05/03/2024 14:30"; the seconds are dropped.
QString shownDateTime(const QString &stored)
{
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime t = QDateTime::fromString(stored, QLatin1String(format));
        if (t.isValid())
            return t.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    // Reached when no format with a time fits. The first ten characters are read as a date alone,
    // so "2024-03-05" gives "05/03/2024 00:00". An empty or unreadable text gives an empty string.
    const QDate d = QDate::fromString(stored.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 00:00") : QString();
}

// Cuts off a time part by keeping ten characters, so "2024-03-05 00:00:00" gives "05/03/2024". An
// unreadable date and the "no end" date both give an empty text.
QString shownDate(const QString &stored)
{
    const QDate d = QDate::fromString(stored.left(10), Qt::ISODate);
    return !d.isValid() || d == kNoEnd ? QString() : d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The constructor takes this as the window's object name. Families without a case of their own
// share the plain name.
QString PluForm::windowName(ScaleFamily family)
{
    switch (family) {
    case ScaleFamily::VELDRA:
        return QStringLiteral("frmPlu_VELDRA");
    case ScaleFamily::ZT:
        return QStringLiteral("frmPlu_ZT");
    default:
        return QStringLiteral("frmPlu");
    }
}

PluForm::PluForm(ScaleFamily family, int codReparto, PluServices services, QWidget *parent)
    : PluWindow(parent)
    , m_family(PluFamily::of(family))
    , m_services(std::move(services))
{
    // Looked up before anything is built: an unknown department code ends construction with an
    // Error whose message carries the code.
    const std::optional<PluDepartment> department = PluStore::department(shared().gDatabase, codReparto);
    if (!department)
        throw Error(LoadResString(kStrNoDepartment).arg(codReparto));
    setObjectName(windowName(family));
    setAttribute(Qt::WA_DeleteOnClose);
    // The rules receive this window as the editor they work on. They have to exist before the
    // first product is shown, since showRow and showEmpty both call into them.
    m_rules = std::make_unique<PluRules>(shared().gDatabase, *this, m_family, *department);
    m_list = new PluList(shared().gDatabase, codReparto, this);
    setLockedBoxes(kLockedBoxes);
    setTextsTab(kTabTexts);
    // Creates the controls that the following lines reach by number, such as the options in
    // opnAttivo and the lists LoadCombos fills, so it has to run before them.
    build();
    keepOptionGroups();
    setPositionPrefix(department->desReparto + QStringLiteral(" : "));
    // Options the family does not have are greyed once here. setOptionAvailable keeps them greyed
    // when they are asked for later.
    for (const int index : m_family.unavailableOptions)
        opnAttivo[index]->setEnabled(false);
    // The lists are filled before the first product is shown, because setListValue chooses an
    // entry by its code.
    LoadCombos();
    m_list->reload();
    moveTo(0);
    // A department without products opens straight on a new record with the default values, so the
    // user can begin typing at once.
    if (count() == 0) {
        fNewRecord = true;
        m_rules->SetDefaults();
        SetButtons(true, true, false);
    }
    setTextFormat(ScaleTextRule::kPlainSize, Qt::AlignLeft);
    // Captioned first, so that the window opens at least at its layout's size.
    SetCaptions();
    CenterForm(this, 9200, 5500, 0.6);
    fTreeDirty = true;
    // What the steps above put into the controls is not an edit by the user, so the flag starts
    // out clear.
    fNonPriceChanged = false;
    setFind();
}

PluForm::~PluForm() = default;

void PluForm::SetDefaults()
{
    m_rules->SetDefaults();
}

void PluForm::SaveRecord()
{
    m_rules->SaveRecord();
}

// ---- layout ---------------------------------------------------------------

void PluForm::buildMain(QWidget *page)
{
    // addFrame, addBox, addList and addOption also file the new control, and the label of a box or
    // list, under its number. That is how the caption, display and family code can find it later
    // by index.
    auto *grid = new QGridLayout(page);
    QGroupBox *ids = addFrame(Frame::Identity);
    auto *g = new QGridLayout(ids);
    boxRow(g, 0, Box::Code, 6);
    // The box has to be made before the next line, because addBox also creates the label that
    // lbltxtFields is asked for there.
    QLineEdit *article = addBox(Box::Article, 13);
    place(g, 0, 2, lbltxtFields[Box::Article], article);
    QLineEdit *state = addBox(Box::State, 20);
    QLineEdit *description = addBox(Box::Description, 50);
    QFont bold = state->font();
    bold.setBold(true);
    state->setFont(bold);
    description->setFont(bold);
    description->setToolTip(LoadResString(kStrDescriptionIsText1));
    place(g, 1, 0, lbltxtFields[Box::State], state);
    g->addWidget(lbltxtFields[Box::Description], 2, 0);
    g->addWidget(description, 2, 1, 1, 3);
    grid->addWidget(ids, 0, 0, 1, 3);

    auto *unit = new QVBoxLayout;
    unit->addWidget(addOption(Option::ByWeight));
    unit->addWidget(addOption(Option::Packaged));
    grid->addLayout(unit, 1, 0);
    QGroupBox *counter = addFrame(Frame::Counter);
    auto *c = new QVBoxLayout(counter);
    c->addWidget(addOption(Option::Counter));
    c->addWidget(addOption(Option::Prepack));
    grid->addWidget(counter, 1, 1);
    QGroupBox *perKg = addFrame(Frame::PerKg);
    auto *k = new QVBoxLayout(perKg);
    k->addWidget(addOption(Option::PerKg));
    k->addWidget(addOption(Option::PerHg));
    // Starts out greyed. A window without a product chooses PerKg instead, in showEmpty.
    opnAttivo[Option::PerHg]->setEnabled(false);
    grid->addWidget(perKg, 1, 2);

    QGroupBox *quantity = addFrame(Frame::Quantity);
    auto *q = new QGridLayout(quantity);
    boxRow(q, 0, Box::Quantity, 2);
    q->addWidget(addOption(Option::PositivePrice), 1, 0, 1, 2);
    q->addWidget(addOption(Option::NegativePrice), 2, 0, 1, 2);
    grid->addWidget(quantity, 2, 0);
    QGroupBox *priceType = addFrame(Frame::PriceType);
    auto *t = new QVBoxLayout(priceType);
    t->addWidget(addOption(Option::OpenPrice));
    t->addWidget(addOption(Option::ClosedPrice));
    grid->addWidget(priceType, 2, 1);
    QGroupBox *prices = addFrame(Frame::Prices);
    auto *p = new QGridLayout(prices);
    // The extra box on the row is the copy that showPrice fills together with the price. It is one
    // of the locked boxes, so the user types only in the first of the two.
    boxRow(p, 0, Box::Price, 10, addBox(Box::PriceCopy, 14));
    boxRow(p, 1, Box::Cost, 10, addBox(Box::CostCopy, 14));
    boxRow(p, 2, Box::Margin, 6);
    grid->addWidget(prices, 2, 2);
    grid->setRowStretch(3, 1);
}

void PluForm::buildDetail(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    QGroupBox *group = addFrame(Frame::Group);
    auto *g = new QGridLayout(group);
    listRow(g, 0, List::Group);
    grid->addWidget(group, 0, 0, 1, 2);

    QGroupBox *weighed = addFrame(Frame::Weighed);
    auto *w = new QGridLayout(weighed);
    listRow(w, 0, List::Tare);
    grid->addWidget(weighed, 1, 0);

    QGroupBox *packaged = addFrame(Frame::Packaged);
    auto *p = new QGridLayout(packaged);
    // Both ways of entering a fixed weight are created for every family, and the unused one is
    // hidden below. Code that reaches either by its number therefore finds a control.
    QComboBox *fixedList = addList(List::FixedWeight);
    QLineEdit *fixedGrams = addBox(Box::FixedWeight, 10);
    auto *grams = new QLabel;
    grams->setObjectName(QStringLiteral("lbltxtFields(4)"));
    // This label belongs to no box, so it is filed by hand. SetCaptions later writes the unit for
    // grams into number 4.
    lbltxtFields.insert(4, grams);
    if (m_family.fixedWeight == FixedWeightInput::List) {
        place(p, 0, 0, lblcmbFields[List::FixedWeight], fixedList);
        fixedGrams->hide();
        lbltxtFields[Box::FixedWeight]->hide();
        grams->hide();
    } else {
        // The typed form puts the box between its caption and the unit label; the list form above
        // needs neither the box nor the unit.
        place(p, 0, 0, lbltxtFields[Box::FixedWeight], fixedGrams, grams);
        fixedList->hide();
        lblcmbFields[List::FixedWeight]->hide();
    }
    grid->addWidget(packaged, 1, 1);

    QGroupBox *taxes = addFrame(Frame::Taxes);
    auto *t = new QGridLayout(taxes);
    listRow(t, 0, List::Vat1);
    listRow(t, 1, List::Vat2);
    grid->addWidget(taxes, 2, 0);

    QGroupBox *state = addFrame(Frame::State);
    auto *s = new QGridLayout(state);
    s->addWidget(addOption(Option::Active), 0, 0, 1, 2);
    s->addWidget(addOption(Option::ToDelete), 1, 0, 1, 2);
    s->addWidget(addOption(Option::NotActive), 2, 0);
    // The user cannot click this state. It is chosen by the program, for example by showEmpty.
    opnAttivo[Option::NotActive]->setEnabled(false);
    auto *notActive = new QLabel;
    notActive->setObjectName(QStringLiteral("lblLabels(1)"));
    // kOptionCaptions has no entry for this option, so its words come from this separate label,
    // through kLabelCaptions.
    lblLabels.insert(Label::NotActive, notActive);
    s->addWidget(notActive, 2, 1, Qt::AlignLeft);
    QLineEdit *until = addBox(Box::ActiveUntil, 10);
    place(s, 3, 0, lbltxtFields[Box::ActiveUntil], until);
    // The end date is carried but never shown.
    until->hide();
    lbltxtFields[Box::ActiveUntil]->hide();
    grid->addWidget(state, 2, 1);
    grid->setRowStretch(4, 1);
}

void PluForm::buildPromotion(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    QGroupBox *weights = addFrame(Frame::WeightThresholds);
    auto *w = new QGridLayout(weights);
    // Grams take 5 digits and show a thousands dot.
    boxRow(w, 0, Box::WeightThreshold1, 6);
    boxRow(w, 1, Box::WeightThreshold2, 6);
    grid->addWidget(weights, 0, 0);
    QGroupBox *pieces = addFrame(Frame::PieceThresholds);
    auto *p = new QGridLayout(pieces);
    boxRow(p, 0, Box::PieceThreshold1, 3);
    boxRow(p, 1, Box::PieceThreshold2, 3);
    // Starts out greyed, unlike the second piece threshold. showRow and showEmpty still write its
    // value.
    txtFields[Box::PieceThreshold1]->setEnabled(false);
    grid->addWidget(pieces, 0, 1);
    QGroupBox *message = addFrame(Frame::PromoMessage);
    auto *m = new QGridLayout(message);
    m->addWidget(addOption(Option::MessageAlways), 0, 0);
    m->addWidget(addOption(Option::MessageInPromo), 1, 0);
    m->addWidget(addList(List::PromoMessage), 2, 0);
    // kListCaptions has no words for this list, so its label would stand empty. The title of the
    // frame around it says what the list is for.
    lblcmbFields[List::PromoMessage]->hide();
    grid->addWidget(message, 0, 2);

    QGroupBox *promo = addFrame(Frame::Promotion);
    auto *pr = new QGridLayout(promo);
    // The order here is the order on screen, one row for each promotion type. The column with the
    // input frames spans the same number of rows, so a type added here stretches it as well.
    const int types[] = {Option::PromoNone,       Option::PromoPrice,      Option::PromoDiscount,
                         Option::PromoFreeWeight, Option::PromoFreePieces, Option::PromoPeriod,
                         Option::PromoCustomer};
    for (int i = 0; i < int(std::size(types)); ++i)
        pr->addWidget(addOption(types[i]), i, 0);
    auto *inner = new QVBoxLayout;
    QGroupBox *prices = addFrame(Frame::PromoPrices);
    auto *pp = new QGridLayout(prices);
    boxRow(pp, 0, Box::PromoPrice1, 9, addBox(Box::PromoPrice1Copy, 14));
    boxRow(pp, 1, Box::PromoPrice2, 9, addBox(Box::PromoPrice2Copy, 14));
    inner->addWidget(prices);
    QGroupBox *discounts = addFrame(Frame::Discounts);
    auto *d = new QGridLayout(discounts);
    // As with the fixed weight, the two lists and the percentage box are all created, and the
    // family decides which form is visible. showRow and leaveBox test the same setting, so the
    // visible input is the one that gets filled and checked.
    QComboBox *discount1 = addList(List::Discount1);
    QComboBox *discount2 = addList(List::Discount2);
    // 5 characters typed; "100,00" shown.
    QLineEdit *percent = addBox(Box::DiscountPercent, 6);
    if (m_family.discount == DiscountInput::Lists) {
        place(d, 0, 0, lblcmbFields[List::Discount1], discount1);
        place(d, 1, 0, lblcmbFields[List::Discount2], discount2);
        percent->hide();
        lbltxtFields[Box::DiscountPercent]->hide();
    } else {
        place(d, 0, 0, lbltxtFields[Box::DiscountPercent], percent);
        // A braced list in a range-based for needs a single element type, so the box and label
        // pointers are cast to QWidget first.
        for (QWidget *hidden : {static_cast<QWidget *>(discount1), static_cast<QWidget *>(discount2),
                                static_cast<QWidget *>(lblcmbFields[List::Discount1]),
                                static_cast<QWidget *>(lblcmbFields[List::Discount2])})
            hidden->hide();
    }
    inner->addWidget(discounts);
    QGroupBox *free = addFrame(Frame::FreeGoods);
    auto *f = new QGridLayout(free);
    boxRow(f, 0, Box::FreeWeight, 6);
    boxRow(f, 1, Box::FreePieces, 6);
    inner->addWidget(free);
    QGroupBox *period = addFrame(Frame::Period);
    auto *pe = new QGridLayout(period);
    boxRow(pe, 0, Box::PeriodPrice, 9, addBox(Box::PeriodPriceCopy, 14));
    listRow(pe, 1, List::Period);
    inner->addWidget(period);
    QGroupBox *customer = addFrame(Frame::Customer);
    auto *cu = new QGridLayout(customer);
    boxRow(cu, 0, Box::CustomerPrice, 9, addBox(Box::CustomerPriceCopy, 14));
    inner->addWidget(customer);
    pr->addLayout(inner, 0, 1, int(std::size(types)), 1);
    grid->addWidget(promo, 1, 0, 1, 3);
    grid->setRowStretch(2, 1);
}

void PluForm::buildPrint(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    QGroupBox *label = addFrame(Frame::Label);
    auto *l = new QGridLayout(label);
    listRow(l, 0, List::Label);
    listRow(l, 1, List::LabelMessage1);
    listRow(l, 2, List::LabelMessage2);
    grid->addWidget(label, 0, 0, 1, 2);

    QGroupBox *barcode = addFrame(Frame::BarCode);
    auto *b = new QGridLayout(barcode);
    b->addWidget(addOption(Option::BarCodeNo), 0, 0);
    b->addWidget(addOption(Option::BarCodeYes), 1, 0);
    listRow(b, 2, List::BarCode);
    // Room past 14 digits: a code too long is refused with its message, never cut unseen.
    QLineEdit *ean = addBox(Box::Ean, 20);
    QLineEdit *articleEan = addBox(Box::ArticleEan, 13);
    // With an article EAN, both codes stand in the barcode frame, the typed one above the built
    // one. Otherwise the EAN box is placed further down, in the grid below the date frames.
    if (m_family.articleEan) {
        place(b, 3, 0, lbltxtFields[Box::ArticleEan], articleEan);
        place(b, 4, 0, lbltxtFields[Box::Ean], ean);
        // The EAN is built from the article and the format, never typed.
        ean->setReadOnly(true);
    } else {
        articleEan->hide();
        lbltxtFields[Box::ArticleEan]->hide();
    }
    grid->addWidget(barcode, 0, 2);

    // Builds one date frame: four options and a box for the duration. The options are reached as
    // none + i, so the four numbers starting at none must stay consecutive, in the order they
    // should appear.
    const auto dates = [this](int frame, int none, int box) {
        QGroupBox *f = addFrame(frame);
        auto *g = new QGridLayout(f);
        for (int i = 0; i < 4; ++i)
            g->addWidget(addOption(none + i), i, 0, 1, 2);
        boxRow(g, 4, box, 3);
        return f;
    };
    grid->addWidget(dates(Frame::PackingDate, Option::PackingNone, Box::PackingDuration), 1, 0);
    grid->addWidget(dates(Frame::ExpiryDate, Option::ExpiryNone, Box::ExpiryDuration), 1, 1);
    QGroupBox *carcass = addFrame(Frame::Carcass);
    auto *c = new QVBoxLayout(carcass);
    c->addWidget(addOption(Option::CarcassNo));
    c->addWidget(addOption(Option::CarcassYes));
    grid->addWidget(carcass, 1, 2);
    auto *boxes = new QGridLayout;
    // The other half of the choice made in the barcode frame: here the EAN is an ordinary input
    // and has not been placed yet.
    if (!m_family.articleEan)
        place(boxes, 0, 0, lbltxtFields[Box::Ean], ean);
    boxRow(boxes, 1, Box::SubDepartment, 1);
    grid->addLayout(boxes, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);
}

void PluForm::buildTexts(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    m_textTools = new ScaleTextTools(Qt::Vertical);
    // Changes made with the text tools and typing in a line both end in textEdited, so a change of
    // format marks the product as changed just as a new word does.
    connect(m_textTools, &ScaleTextTools::edited, this, [this] { textEdited(); });
    for (int i = 0; i < 3; ++i) {
        auto *line = new ScaleTextEdit;
        line->setObjectName(QStringLiteral("txtFieldsRTF(%1)").arg(i));
        // Lets eventFilter see the focus leave the line, which is the moment its text is checked.
        line->installEventFilter(this);
        connect(line, &ScaleTextEdit::typed, this, [this] { textEdited(); });
        m_textTools->addBox(line);
        txtFieldsRTF[i] = line;
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("lbltxtFields(%1)").arg(kTextLabels[i]));
        lbltxtFields.insert(kTextLabels[i], label);
        grid->addWidget(label, i, 0, Qt::AlignTop);
        grid->addWidget(line, i, 1);
    }
    grid->setColumnStretch(1, 1);
    // In a family with three lines the first gets twice the height share of the others (2:1:1).
    // With two lines the shares are equal.
    grid->setRowStretch(0, m_family.textLines == 2 ? 1 : 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);

    // These members point to the tools' own controls; nothing is copied. A change through either
    // name is seen through the other.
    chkFont = m_textTools->chkFont;
    txtFont = m_textTools->txtFont;
    UpDwFont[0] = m_textTools->UpDwFont[0];
    UpDwFont[1] = m_textTools->UpDwFont[1];
    cmdAlign = m_textTools->cmdAlign;
    m_textTools->lblCharacter->setObjectName(QStringLiteral("lblLabels(6)"));
    // Filed under its number so that SetCaptions can give it its text along with the other free
    // labels.
    lblLabels.insert(Label::Character, m_textTools->lblCharacter);
    grid->addWidget(m_textTools, 0, 2, 3, 1);
    // The third line is hidden but still exists. Loading, emptying and formatting walk through all
    // three lines without asking the family, so removing it would break them. Number 28 is the
    // last entry of kTextLabels.
    if (m_family.textLines == 2) {
        txtFieldsRTF[2]->hide();
        lbltxtFields[28]->hide();
        m_textTools->hide();
    }
}

void PluForm::build()
{
    // kTabSummary serves as the count of the pages built here. The tabs are added without text,
    // and SetCaptions names them afterwards.
    QWidget *pages[kTabSummary];
    for (QWidget *&page : pages) {
        page = new QWidget;
        SSTab1->addTab(page, QString());
    }
    buildMain(pages[0]);
    buildDetail(pages[1]);
    buildPromotion(pages[2]);
    buildPrint(pages[3]);
    buildTexts(pages[4]);
    buildFrame({.elimina = false, .send = "cmdSend", .sendRight = "mnuComunicazione(0)", .sendNeedsRow = true, .pageKeys = false, .flagsOnly = false});
    // Tells Qt that all rows have the same height, so it need not measure every product in a long
    // tree.
    TreeView1->setUniformRowHeights(true);

    // The promotion end is carried through showing and saving, never shown.
    QLineEdit *promoEnd = addBox(Box::PromoEnd, 16);
    auto *promoEndHint = new QLabel;
    // Needed although it is never shown: SetCaptions writes to every label in kLabelCaptions, and
    // this is one of them.
    lblLabels.insert(Label::PromoEndHint, promoEndHint);
    for (QWidget *hidden : {static_cast<QWidget *>(promoEnd), static_cast<QWidget *>(lbltxtFields[Box::PromoEnd]),
                            static_cast<QWidget *>(promoEndHint)}) {
        // These controls stand in no layout. The parent makes the window own and delete them, and
        // keeps them from being windows of their own; hiding them keeps them unseen when the
        // window opens.
        hidden->setParent(this);
        hidden->hide();
    }

    if (m_family.family == ScaleFamily::ZT) {
        // The ZT scales take no promotion, label, barcode or expiry data: the
        // packing date and the EAN move to "Dettaglio", the rest is not shown.
        auto *detail = static_cast<QGridLayout *>(pages[1]->layout());
        // Adding the frame to another layout makes Qt take it out of the print page and give it
        // the detail page as parent. Row 3 is free there: buildDetail uses rows 0 to 2 and puts
        // the stretch on row 4.
        detail->addWidget(frmFields[Frame::PackingDate], 3, 0);
        auto *ean = new QGridLayout;
        ean->addWidget(lbltxtFields[Box::Ean], 0, 0);
        ean->addWidget(txtFields[Box::Ean], 0, 1);
        detail->addLayout(ean, 3, 1);
        for (const int frame : {Frame::Counter, Frame::Packaged, Frame::Label, Frame::BarCode, Frame::ExpiryDate,
                                Frame::Carcass})
            frmFields[frame]->hide();
        for (QWidget *w : {static_cast<QWidget *>(txtFields[Box::SubDepartment]),
                           static_cast<QWidget *>(lbltxtFields[Box::SubDepartment]),
                           static_cast<QWidget *>(cmbFields[List::Vat2]),
                           static_cast<QWidget *>(lblcmbFields[List::Vat2])})
            w->hide();
        // The promotion and print tabs are hidden, not removed. Removing them would shift the
        // numbers of the tabs behind them, which kTabCaptions and kTabTexts rely on.
        SSTab1->setTabVisible(2, false);
        SSTab1->setTabVisible(3, false);
    }
}

void PluForm::SetCaptions()
{
    setWindowTitle(m_family.family == ScaleFamily::ZT       ? LoadResString(kStrZtTitle)
                   : m_family.family == ScaleFamily::VELDRA ? LoadResString(395)
                                                            : LoadResString(300));
    setWindowIcon(ResIcon(kPicture));
    Image1->setPixmap(ResIcon(kPicture).pixmap(48, 48));
    // Works from the tables at the top, matching each text to its control by number. The controls
    // must all exist, so this runs after build.
    applyCaptions(kBoxCaptions, kListCaptions, kOptionCaptions, kFrameCaptions);
    for (const Caption &c : kLabelCaptions)
        lblLabels[c.index]->setText(LoadResString(c.text) + (c.colon ? QStringLiteral(":") : QString()));
    lbltxtFields[4]->setText(LoadResString(kStrGrams));
    // The same PluText::caption names the line in the refusal message of CheckText, so the label
    // and the message use the same words.
    for (int line = 0; line < 3; ++line)
        lbltxtFields[kTextLabels[line]]->setText(PluText::caption(line) + QLatin1Char(':'));
    for (int i = 0; i < 6; ++i)
        SSTab1->setTabText(i, LoadResString(kTabCaptions[i]));
}

void PluForm::setFind()
{
    // Lists the fields a search can use, each by its database column with the caption shown to the
    // user. Where the window has the field too, the caption is mostly the same string number as
    // its label.
    m_find = std::make_unique<CFind>();
    const auto s = [](int n) { return LoadResString(n); };
    m_find->Add(QStringLiteral("CodPlu"), s(306), QStringLiteral("0"));
    m_find->Add(QStringLiteral("DesPlu"), s(308), QStringLiteral("1"));
    m_find->Add(QStringLiteral("PzUnita"), s(309), QStringLiteral("0"));
    m_find->Add(QStringLiteral("PzPrimoPromo"), s(339), QStringLiteral("0"));
    m_find->Add(QStringLiteral("PzSecondoPromo"), s(340), QStringLiteral("0"));
    // Fields with a fixed set of values also pass the texts of their choices: three for fAttivo
    // here, five for TipoPromo below.
    m_find->Add(QStringLiteral("fAttivo"), s(4701), QStringLiteral("3"), s(4702), s(4703), s(4704));
    m_find->Add(QStringLiteral("TipoPromo"), s(4705), QStringLiteral("3"), s(4706), s(4707), s(4708), s(4709),
                s(4710));
    const struct
    {
        const char *field;
        int caption;
    } codes[] = {{"CodGruppo", 4711}, {"CodIva1", 4712},  {"CodIva2", 4713},     {"CodTara", 4714},
                 {"CodPesoFix", 4715}, {"CodMesPromo", 4716}, {"CodEtich-P", 4717}, {"CodMsg1", 4718},
                 {"CodMsg2", 4719}};
    for (const auto &c : codes)
        m_find->Add(QString::fromLatin1(c.field), s(c.caption), QStringLiteral("0"));
    m_find->Add(QStringLiteral("EAN"), s(361), QStringLiteral("1"));
    m_find->Add(QStringLiteral("CodArticolo"), s(307), QStringLiteral("1"));
    m_find->setDataControl(this);
}

void PluForm::LoadCombos()
{
    // Loads just the lists this family uses. The rows are also kept in m_lookups, because
    // rebuildEan needs the mask and length of a barcode format.
    for (const int list : PluLookups::listsOf(m_family)) {
        const QList<LookupRow> rows = PluLookups::rows(shared().gDatabase, list);
        m_lookups.insert(list, rows);
        fillList(list, rows);
    }
}

// ---- PluEditor --------------------------------------------------------------

void PluForm::setListValue(int list, const QString &code)
{
    // The entry is chosen first, since rebuildEan reads the format back from the list.
    PluWindow::setListValue(list, code);
    // A new format rebuilds the EAN, unless a stored product is being shown.
    if (list == List::BarCode && m_family.articleEan && !fLoading)
        rebuildEan();
}

void PluForm::setOptionAvailable(int index, bool available)
{
    // The family has the last word: a request to enable an option it lacks still leaves that
    // option greyed.
    PluWindow::setOptionAvailable(index, available && !m_family.unavailableOptions.contains(index));
}

QTextDocument &PluForm::textLine(int line)
{
    // Hands out the live document of the box, so whatever a caller writes into it is shown at
    // once. The line must be 0, 1 or 2.
    return *txtFieldsRTF[line]->document();
}

void PluForm::setTextFormat(double pointSize, Qt::Alignment alignment)
{
    // The cast holds because buildTexts puts nothing but ScaleTextEdit objects into this array. It
    // must have run before this is called.
    for (QTextEdit *line : txtFieldsRTF)
        static_cast<ScaleTextEdit *>(line)->startFormat(pointSize, alignment);
}

int PluForm::currentCode() const
{
    return shownKey();
}

void PluForm::showStored(int codPlu)
{
    showKey(codPlu);
}

// ---- showing a product ------------------------------------------------------

void PluForm::afterReposition()
{
    // Moving to another product starts the count afresh, so the flag tells about edits made since
    // the product was shown.
    fNonPriceChanged = false;
}

void PluForm::LoadRecord()
{
    // Holds fLoading for the whole call, early returns included. setListValue and rebuildEan test
    // it, so filling the controls cannot replace the EAN that was stored.
    const ScopedFlag loading(fLoading);
    if (position() < 0) {
        showEmpty();
        return;
    }
    const QSqlRecord &record = m_list->record(position());
    // A position can be given and still yield no fields. It is then shown like no product at all,
    // rather than as a row of missing values.
    if (record.isEmpty()) {
        showEmpty();
        return;
    }
    showRow(record);
}

void PluForm::showRow(const QSqlRecord &record)
{
    // Fills the window in stages: plain boxes and lists first, then the options, and last the
    // values whose place depends on the sale unit, the family or the promotion type.
    const PluRow r{record};
    setBoxText(Box::Code, QString::number(r.whole("CodPlu")));
    setBoxText(Box::Article, r.text("CodArticolo"));
    const char *rtf[3] = {"DesPluRTF1", "DesPluRTF2", "DesPluRTF3"};
    for (int i = 0; i < 3; ++i)
        platform::RichText::fromRtf(r.text(rtf[i]), textLine(i));
    // Taken from the first text line rather than from a column of its own, so it has to come after
    // the loop that loads the texts.
    setBoxText(Box::Description, UlvoConstant::FirstLine(plainLine(textLine(0)), kDescriptionLength));
    setBoxText(Box::Quantity, QString::number(r.whole("Quantita")));
    m_rules->showPrice(Box::Price, Box::PriceCopy, r.number("PzUnita"));
    m_rules->showPrice(Box::Cost, Box::CostCopy, r.number("CostoIniziale"));
    setBoxText(Box::Margin, PluRules::format(r.number("PcMargine"), kPercentPattern));
    // The second promotion price has its own column and can be filled for every product. The first
    // waits for the switch below, because PzPrimoPromo serves three promotion types.
    m_rules->showPrice(Box::PromoPrice2, Box::PromoPrice2Copy, r.number("PzSecondoPromo"));
    const struct
    {
        int box;
        const char *column;
    } wholes[] = {{Box::FreeWeight, "PesoLibero"},         {Box::FreePieces, "PezziLiberi"},
                  {Box::WeightThreshold1, "SogliaPeso1"},  {Box::WeightThreshold2, "SogliaPeso2"},
                  {Box::PieceThreshold1, "SogliaPezzi1"},  {Box::PieceThreshold2, "SogliaPezzi2"},
                  {Box::PackingDuration, "DurataData1"},   {Box::ExpiryDuration, "DurataData2"}};
    for (const auto &w : wholes)
        setBoxText(w.box, QString::number(r.whole(w.column)));
    // An EAN never typed shows as none, which its check accepts.
    setBoxText(Box::Ean, r.v("EAN").isNull() ? QStringLiteral("0") : r.text("EAN"));
    if (m_family.articleEan)
        setBoxText(Box::ArticleEan, r.text("EANArticle"));
    setBoxText(Box::SubDepartment, r.text("CodSubRep"));
    setBoxText(Box::PromoEnd, shownDateTime(r.text("PromoDataA")));
    setBoxText(Box::ActiveUntil, shownDate(r.text("DataAttivoA")));
    const struct
    {
        int list;
        const char *column;
    } lists[] = {{List::Group, "CodGruppo"},      {List::Vat1, "CodIva1"},      {List::Vat2, "CodIva2"},
                 {List::PromoMessage, "CodMesPromo"}, {List::Label, "CodEtich-P"}, {List::LabelMessage1, "CodMsg1"},
                 {List::LabelMessage2, "CodMsg2"}, {List::Period, "CodPromoTimePeriod"}};
    for (const auto &l : lists)
        setListValue(l.list, QString::number(r.whole(l.column)));

    // Collects the stored codes so that PluRules can translate them into option numbers in one
    // place.
    PluOptions o;
    o.pesoConfezione = r.whole("Peso-Confezione");
    o.bancoPrepak = r.whole("Banco-Prepak");
    o.fMsgPromo = r.whole("fMsgPromo");
    o.fBarcode = r.whole("fBarcode");
    // A price type other than open is shown, and saved again, as closed.
    o.openClose = r.whole("Open-Close") == 1 ? 1 : 0;
    o.fAttivo = r.whole("fAttivo");
    o.pzKgPos = r.whole("PzKgPos");
    o.tipoPromo = r.whole("TipoPromo");
    o.tipoData1 = r.whole("TipoData1");
    o.tipoData2 = r.whole("TipoData2");
    o.fCarcassPlu = r.whole("fCarcassPLU");
    // Selects without calling optionChosen, so showing a product does not set off the reactions
    // meant for a click.
    for (const int index : PluRules::optionsOf(o))
        m_rules->selectOption(index);
    // A state that is neither active nor marked for deletion is shown as not active, whatever its
    // number.
    setBoxText(Box::State, LoadResString(o.fAttivo == stored(PluState::Active)     ? kStrActive
                                         : o.fAttivo == stored(PluState::ToDelete) ? kStrToDelete
                                                                                   : kStrNotActive));
    // The barcode format is missing from the table of lists above; its code reaches the rules
    // here, together with the options.
    m_rules->applyLoaded(o, r.whole("CodBarCode"));
    // A product sold by weight shows its tare. Any other shows a fixed weight, taken from
    // CodPesoFix or from PesoFissoVal depending on how the family enters it.
    if (o.pesoConfezione == stored(SaleUnit::ByWeight))
        setListValue(List::Tare, QString::number(r.whole("CodTara")));
    else if (m_family.fixedWeight == FixedWeightInput::List)
        setListValue(List::FixedWeight, QString::number(r.whole("CodPesoFix")));
    else
        setBoxText(Box::FixedWeight, QString::number(r.whole("PesoFissoVal")));

    // PzPrimoPromo means a promotion price, a period price or a customer price according to the
    // type, so only the box of the stored type receives it.
    switch (o.tipoPromo) {
    case stored(PromoType::Price):
        m_rules->showPrice(Box::PromoPrice1, Box::PromoPrice1Copy, r.number("PzPrimoPromo"));
        break;
    case stored(PromoType::Discount):
        if (m_family.discount == DiscountInput::Percent) {
            // The percentage is stored in hundredths: 1250 becomes 12.5 and is shown with two
            // decimals.
            setBoxText(Box::DiscountPercent, PluRules::format(r.number("Totale1") / 100, kPercentPattern));
        } else {
            setListValue(List::Discount1, QString::number(r.whole("CodSconto1")));
            setListValue(List::Discount2, QString::number(r.whole("CodSconto2")));
        }
        break;
    case stored(PromoType::ByPeriod):
        m_rules->showPrice(Box::PeriodPrice, Box::PeriodPriceCopy, r.number("PzPrimoPromo"));
        break;
    case stored(PromoType::RegularCustomer):
        m_rules->showPrice(Box::CustomerPrice, Box::CustomerPriceCopy, r.number("PzPrimoPromo"));
        break;
    // The other types need nothing more here; free weight and free pieces were already filled from
    // the table of whole numbers.
    default:
        break;
    }

    m_textTools->showBold();
}

void PluForm::showEmpty()
{
    for (const int b : {Box::Code, Box::Article, Box::Description, Box::PromoEnd, Box::ActiveUntil})
        setBoxText(b, QString());
    for (QTextEdit *line : txtFieldsRTF)
        line->setPlainText(QString());
    setBoxText(Box::Quantity, QStringLiteral("1"));
    // Number boxes and their copies show zero rather than standing blank, so code that reads them
    // as numbers finds one. The quantity above starts at 1 instead.
    for (const int b :
         {Box::Price, Box::PriceCopy, Box::Cost, Box::CostCopy, Box::Margin, Box::PromoPrice1, Box::PromoPrice1Copy,
          Box::PromoPrice2, Box::PromoPrice2Copy, Box::FreeWeight, Box::FreePieces, Box::WeightThreshold1,
          Box::WeightThreshold2, Box::PieceThreshold1, Box::PieceThreshold2, Box::CustomerPrice,
          Box::CustomerPriceCopy, Box::PeriodPrice, Box::PeriodPriceCopy, Box::PackingDuration,
          Box::ExpiryDuration, Box::Ean, Box::SubDepartment})
        setBoxText(b, QStringLiteral("0"));
    setBoxText(Box::State, LoadResString(kStrNotActive));
    for (const int l : {List::Group, List::Vat1, List::Vat2, List::Tare, List::Discount1, List::Discount2,
                        List::PromoMessage, List::Label, List::LabelMessage1, List::LabelMessage2, List::Period})
        setListValue(l, QStringLiteral("0"));
    // One option of each group is chosen before the others are cleared below. Qt ignores a request
    // to uncheck the checked button of an exclusive group, so clearing first could leave the old
    // choice standing.
    for (const int on : {Option::NotActive, Option::ByWeight, Option::Counter, Option::ClosedPrice, Option::PromoNone,
                         Option::MessageInPromo, Option::BarCodeNo, Option::PackingNone, Option::ExpiryNone,
                         Option::PerKg, Option::PositivePrice, Option::CarcassNo})
        setOption(on, true);
    for (const int off :
         {Option::Active, Option::ToDelete, Option::Packaged, Option::Prepack, Option::OpenPrice, Option::PromoPrice,
          Option::PromoDiscount, Option::PromoFreeWeight, Option::PromoFreePieces, Option::PromoCustomer,
          Option::PromoPeriod, Option::MessageAlways, Option::BarCodeYes, Option::PackingDays,
          Option::PackingMonths, Option::PackingHour, Option::ExpiryDays, Option::ExpiryMonths, Option::ExpiryHour,
          Option::NegativePrice, Option::CarcassYes})
        setOption(off, false);
    // Called once the options are set, as applyLoaded is for a stored product.
    m_rules->applyEmpty();
    if (m_family.articleEan)
        setBoxText(Box::ArticleEan, QStringLiteral("0"));
    if (m_family.discount == DiscountInput::Percent)
        setBoxText(Box::DiscountPercent, PluRules::format(0, kPercentPattern));
}

// ---- commands ---------------------------------------------------------------

void PluForm::cmdAdd_Click()
{
    EditorFrame::cmdAdd_Click();
    // Set after the base class has started the new record, so that the user begins with the
    // product code.
    txtFields[Box::Code]->setFocus();
}

void PluForm::cmbSend_Click()
{
    // Set before the test below, so the summary tree is marked for refilling even when nothing is
    // sent.
    fTreeDirty = true;
    // Without a shown product, or when the window was given no send service, the command does
    // nothing. Calling an empty std::function would throw.
    if (position() < 0 || !m_services.send)
        return;
    m_services.send(m_rules->department().codReparto, m_family.family, QString::number(currentCode()));
}

void PluForm::Stampa(int destination)
{
    // The department of this window, whichever was chosen since.
    if (m_services.print)
        m_services.print(m_rules->department().codReparto, destination);
}

void PluForm::optionClicked(int index)
{
    // A click on the chosen button keeps it chosen and runs its reaction again.
    setOption(index, true);
    // The same selection as for a stored product, followed by optionChosen, which runs for a click
    // but not while showRow fills the window.
    m_rules->selectOption(index);
    m_rules->optionChosen(index);
}

void PluForm::boxEdited(int index)
{
    // Typing in Price leaves the flag as it is; typing in Article sets it. Once set, it stays set
    // when a price is edited next, until another product is shown. Either way the product is
    // marked as changed.
    if (!kPriceBoxes.contains(index))
        fNonPriceChanged = true;
    MarkChanged();
}

void PluForm::listActivated(int list)
{
    PluWindow::listActivated(list);
    // No list holds a price directly, so any choice from one counts as more than a price change.
    fNonPriceChanged = true;
    // Covers a format picked by the user; setListValue does the same for a format set by the
    // program.
    if (list == List::BarCode && m_family.articleEan && !fLoading)
        rebuildEan();
}

// ---- summary tree -----------------------------------------------------------

void PluForm::FillTree()
{
    // Painting is held back while the nodes change and is switched on again at the end, so the
    // view redraws once instead of for every step.
    TreeView1->setUpdatesEnabled(false);
    const PluDepartment &d = m_rules->department();
    QTreeWidgetItem *department = fillTreeTop(d, QStringLiteral("g"));
    // Without a product this text is empty and matches no node, so nothing is selected.
    const QString onShow = boxText(Box::Code);
    // The nodes are collected first and added together, which costs the view far less than
    // inserting them one at a time.
    QList<QTreeWidgetItem *> products;
    QTreeWidgetItem *selected = nullptr;
    const QIcon pictures[3] = {ResIcon(PluTree::pictureOf(0)), ResIcon(PluTree::pictureOf(1)),
                               ResIcon(PluTree::pictureOf(2))};
    PluList::readTree(shared().gDatabase, d.codReparto, [&](const PluList::PluTreeRow &row) {
        auto *item = new QTreeWidgetItem;
        const QString code = QString::number(row.codPlu);
        // Keyed by the product code, so that a node names its product however
        // the list has changed since the tree was built.
        item->setData(0, Qt::UserRole, QLatin1Char('/') + code);
        item->setText(0, PluTree::nodeText(row.codPlu, row.desPlu, row.pzUnita, row.fAttivo));
        // States 0 and 1 have their own picture, and every other value takes the third, so an
        // unexpected number cannot reach past the end of the array.
        item->setIcon(0, pictures[row.fAttivo == 0 ? 0 : row.fAttivo == 1 ? 1 : 2]);
        // While a new record is being typed nothing is selected, even if its code happens to equal
        // that of an existing product.
        if (!fNewRecord && code == onShow)
            selected = item;
        products.append(item);
    });
    department->addChildren(products);
    // Done after the nodes have joined the tree, since an item outside it cannot become the
    // current one.
    if (selected)
        TreeView1->setCurrentItem(selected);
    TreeView1->setUpdatesEnabled(true);
}

// ---- text lines -------------------------------------------------------------

void PluForm::leaveBox(int index)
{
    // Two boxes are handled by the window itself, and just for families that use them: the article
    // EAN rebuilds the EAN, and the percentage is checked here. Everything else is left to the
    // rules.
    if (m_family.articleEan && index == Box::ArticleEan)
        rebuildEan();
    else if (m_family.discount == DiscountInput::Percent && index == Box::DiscountPercent)
        checkPercent();
    else
        m_rules->ValidateField(index);
}

bool PluForm::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 3; ++i) {
        if (watched != txtFieldsRTF[i])
            continue;
        // Checks the text line that loses the focus. leavesForAnInput decides whether the move
        // calls for a check. The event is not swallowed: it still goes to the base class, so the
        // box handles its loss of focus as usual.
        if (event->type() == QEvent::FocusOut && leavesForAnInput(event))
            run([this, i] { CheckText(i); });
    }
    return PluWindow::eventFilter(watched, event);
}

void PluForm::textEdited()
{
    MarkChanged();
    // Text is never a price, so any edit of a line sets the flag.
    fNonPriceChanged = true;
}

bool PluForm::CheckText(int index)
{
    QTextEdit *line = txtFieldsRTF[index];
    // An empty message means that the text is accepted. Otherwise the message names the line by
    // its caption, the focus returns to it and the result is false.
    if (const QString message = PluText::refusalText(line->toPlainText(), m_family.textForm, PluText::caption(index));
        !message.isEmpty()) {
        // As the line's check shows it: titled, with no icon.
        Notifier::current().message(Notifier::Kind::Plain, message, LoadResString(kStrAttention));
        refocusInput(line);
        return false;
    }
    // Only the first line feeds the description, and only once it has been accepted, so a refused
    // text does not reach that box.
    if (index == 0)
        setBoxText(Box::Description, UlvoConstant::FirstLine(plainLine(textLine(0)), kDescriptionLength));
    return true;
}

// ---- VELDRA article code ----------------------------------------------------

void PluForm::rebuildEan()
{
    // While a product is being loaded the stored EAN stands; building a new one here would
    // overwrite it.
    if (fLoading)
        return;
    // Uses the rows LoadCombos kept. A code that is not a number reads as 0, and the mask and
    // length are then looked up for format 0.
    const QList<LookupRow> formats = m_lookups.value(List::BarCode);
    const int code = listValue(List::BarCode).toInt();
    // The article code is fitted to the mask and length of the chosen format, and the result
    // replaces whatever the EAN box held.
    setBoxText(Box::Ean, UlvoConstant::FormatCode(boxText(Box::ArticleEan), PluLookups::maskOf(formats, code),
                                                  PluLookups::lengthOf(formats, code)));
}

bool PluForm::checkPercent()
{
    // Read by the user's locale. A text that is not a number gives no value and is refused below.
    const std::optional<double> value = platform::AppLocale::toDouble(boxText(Box::DiscountPercent));
    // The value is rounded to two decimals before the range is tested, so what is tested is
    // exactly what will be shown: 100.004 is tested as 100.00.
    const QString shown = value ? PluRules::format(*value, kPercentPattern) : QString();
    // The test for a value comes first, so the empty text of an unreadable entry never reaches the
    // range check.
    if (value && UlvoConstant::IsInRange(shown, 0, 100)) {
        setBoxText(Box::DiscountPercent, shown);
        return true;
    }
    // Refused without a word: the focus stays in the box.
    focusBox(Box::DiscountPercent);
    return false;
}

} // namespace ulvo::products
