/*
 * Edits the small code tables behind the scales: rates, tares, fixed weights, customers, groups,
 * messages and operators. A constant ArchiveSpec describes the window, code range, report and
 * boxes of each table, and a form class on ArchiveForm or ValueForm adds what the spec cannot
 * express. The constructors hand the spec and the store to the base class and then call build().
 * From there showRecord and showDefaults fill the boxes, check finds a reason to refuse them,
 * collect turns them back into a record and treeText names a row. The overrides address boxes by
 * position in txtFields, so they depend on the order of the spec's fields.
 */
#include "ulvo95/tables/tableeditors.h"

#include "resources/strings/ids/tables.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/products/fieldchecks.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/scaletextrule.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace ulvo::tables {

namespace {

// Trasmetti: the stored table to every department of the families in use;
// the outcome is in the transmission log, the wait window shows each run.
std::function<void()> sendAll(transmission::TableSender sender)
{
    // The sender is captured by value because the returned function outlives this call. The
    // progress callback holds wait by reference, so it is valid only until this function returns.
    return [sender] {
        FormWait wait;
        wait.StartForm();
        sender(shared().gDatabase, -1, rq740ol::ScaleFamily::All, [&wait](const QString &job) { wait.Title(job); });
        wait.StopForm();
    };
}

// The value box of a table of a code and one number, as the window shows it:
// rates "#0.00", grams "###,##0" (a stored fraction of a gram shown, never
// rounded away).
ArchiveField rate(const char *name, TextId label)
{
    // The values are positional, so they must follow the member order of ArchiveField.
    return {name, label, BoxKind::Number, 50, 2};
}

// A VAT rate is a percentage of the price: 0 to 100.
ArchiveField percentage(const char *name, TextId label)
{
    // Built on rate() so that both percentage tables share one number format. The discount table
    // uses rate() itself and gets no limits from here.
    ArchiveField field = rate(name, label);
    field.min = 0;
    field.max = 100;
    return field;
}

// sent: the decimals the scales receive of the grams (a tare in tenths).
ArchiveField grams(const char *name, TextId label, int sent)
{
    // The box itself shows no decimals, so the precision sent is kept apart in storedDecimals: 1
    // for tares, 0 for fixed weights.
    ArchiveField field{name, label, BoxKind::Number, 5, 0, true, true};
    field.storedDecimals = sent;
    return field;
}

// The numbers for captions and messages are string resource ids. ValueForm expects the code as the
// first field and the value as the second, here and in the other specs it serves. Designated
// initializers must stay in the declaration order of ArchiveSpec.
const ArchiveSpec kIva = {
    .windowName = "frmIva",
    .caption = 160,
    .icon = 30006,
    .width = 6015,
    .height = 4140,
    .helpId = 7,
    .codeMessage = 165,
    .confirmMessage = 163,
    .refusalMessage = 164,
    .codeMin = 1,
    .codeMax = 9,
    .reportFile = "TabIva.rpt",
    .formulas = {{"00_Titolo", 1150}, {"01_Codice", 1151}, {"02_Valore", 1152}},
    .fields = {{"CodIva", 161, BoxKind::Integer}, percentage("ValoreIva", 162)},
    .send = sendAll(&transmission::SendTaxRates),
};

// The caption has a second use: treeText puts it in front of the rate on each row, so changing the
// id changes the tree as well.
const ArchiveSpec kSconto = {
    .windowName = "frmSconto",
    .caption = 230,
    .icon = 30012,
    .width = 5805,
    .height = 4005,
    .helpId = 10,
    .codeMessage = 235,
    .confirmMessage = 233,
    .refusalMessage = 234,
    .codeMin = 1,
    .codeMax = 9,
    .reportFile = "TabSconto.rpt",
    .formulas = {{"00_Titolo", 1210}, {"01_Codice", 1211}, {"02_Valore", 1212}},
    .fields = {{"CodSconto", 231, BoxKind::Integer}, rate("ValoreSconto", 232)},
    .send = sendAll(&transmission::SendDiscountRates),
};

const ArchiveSpec kTara = {
    .windowName = "frmTara",
    .caption = 240,
    .icon = 30013,
    .width = 5925,
    .height = 4155,
    .helpId = 11,
    .codeMessage = 245,
    .confirmMessage = 243,
    .refusalMessage = 244,
    .codeMin = 1,
    .codeMax = 39,
    .reportFile = "TabTara.rpt",
    // The report's formula fields have no position prefix; the code caption comes first.
    .formulas = {{"F_CODICE", 1241}, {"F_TITOLO", 1240}, {"F_VALORE", 1242}},
    .fields = {{"CodTara", 241, BoxKind::Integer}, grams("ValoreTara", 242, 1)},
    .pageKeys = true,
    .send = sendAll(&transmission::SendStoredTares),
};

// As with the discounts, treeText repeats the caption on each row.
const ArchiveSpec kPesoFisso = {
    .windowName = "frmPesoFisso",
    .caption = 170,
    .icon = 30007,
    .width = 5745,
    .height = 4035,
    .helpId = 12,
    .codeMessage = 175,
    .confirmMessage = 173,
    .refusalMessage = 174,
    .codeMin = 1,
    .codeMax = 39,
    .reportFile = "TabPesoFisso.rpt",
    .formulas = {{"00_Titolo", 1190}, {"01_Codice", 1191}, {"02_Valore", 1192}},
    .fields = {{"CodPesoFisso", 171, BoxKind::Integer, 2}, grams("ValPesoFisso", 172, 0)},
    .send = sendAll(&transmission::SendNetWeights),
};

// codeMax 0 is no upper limit here: codeOpenEnded goes with it. send is an empty function, as
// customers have no transmission of their own in this window.
const ArchiveSpec kCliente = {
    .windowName = "frmCliente",
    .caption = 190,
    .icon = 30009,
    .width = 6090,
    .height = 4065,
    .helpId = 26,
    .codeMessage = 195,
    .confirmMessage = 193,
    .refusalMessage = 194,
    .codeMin = 1,
    .codeMax = 0,
    .codeOpenEnded = true,
    .reportFile = "TabCliente.rpt",
    .formulas = {{"00_Titolo", 1270}, {"01_Codice", 1271}, {"02_Descr", 1272}, {"03_Pagina", 1000}},
    .fields = {{"CodCliente", 191, BoxKind::Integer}, {"DesCliente", 192}},
    .groupNode = false,
    .resetReportOnClose = false,
    .send = {},
};

using namespace ulvo::strings::tables;
// The operator levels run from 0 to kLevels - 1, so 0 to 9. The number is both the item's data and
// what is stored in SecurityLev.
constexpr int kLevels = 10;

// frmGruppoMerc reaches the description as txtFields[1] and HALO as txtFields[2], so a field
// inserted between them would shift both.
const ArchiveSpec kGruppoMerc = {
    .windowName = "frmGruppoMerc",
    .caption = 150,
    .icon = 30003,
    .width = 6015,
    .height = 4305,
    .helpId = 6,
    .codeMessage = 156,
    .confirmMessage = 154,
    .refusalMessage = 155,
    .codeMin = 1,
    .codeMax = kMaxGroupCode,
    .reportFile = "TabGruppoMerc.rpt",
    .formulas = {{"00_Titolo", 1140}, {"01_Codice", 1141}, {"02_Descr", 1142}, {"03_Halo", 1143}, {"04_Pagina", 1000}},
    .fields = {{"CodGruppoMerc", 151, BoxKind::Integer, 2},
               {"DesGruppoMerc", 152, BoxKind::Text, 18},
               {"HALO", 153, BoxKind::Number, 10, 2, true}},
    .positionSeparator = ": ",
    .send = sendAll(&transmission::SendLocalGroups),
};

// With one field in the spec, txtFields holds the code box only. DesMesPub is shown and collected
// by the form itself.
const ArchiveSpec kMesPubblicita = {
    .windowName = "frmMesPubblicita",
    .caption = 520,
    .icon = 30023,
    .width = 7605,
    .height = 4575,
    .helpId = 5,
    .codeMessage = 526,
    .confirmMessage = 524,
    .refusalMessage = 525,
    .codeMin = 1,
    .codeMax = 9,
    .reportFile = "TabMesPubb.rpt",
    .formulas = {{"00_Titolo", 1170}, {"01_Codice", 1171}, {"02_Descr", 1172}, {"03_Pagina", 1000}},
    // The message's box is the window's own (buildExtra).
    .fields = {{"CodMesPub", 521, BoxKind::Integer}},
    .send = sendAll(&transmission::SendScrollMsg),
};

// Sector, state, mode and level are missing from the fields because they are lists and radio
// buttons: buildExtra makes them, and showRecord and collect carry their values.
const ArchiveSpec kOperatore = {
    .windowName = "frmOperatore",
    .caption = 200,
    .icon = 30010,
    .width = 6105,
    .height = 4425,
    .helpId = 13,
    .codeMessage = 228,
    .confirmMessage = 226,
    .refusalMessage = 227,
    .codeMin = 1,
    .codeMax = kMaxOperatorCode,
    .reportFile = "TabOperatore.rpt",
    .formulas = {{"00_Titolo", 1180}, {"01_Codice", 1181}, {"02_Nome", 1182}, {"03_Settore", 1183},
                 {"04_Stato", 1184}, {"05_Modalita", 1185}, {"06_Pagina", 1000}},
    .fields = {{"CodOperatore", 201, BoxKind::Integer},
               {"NomeOperatore", 202, BoxKind::Text, 12},
               {"PIN", 5903, BoxKind::Text, 4}},
    .send = sendAll(&transmission::SendOperators),
};

// A null column comes out as an empty string, so the tree texts and boxes need no null test of
// their own.
QString field(const ArchiveRecord &row, const char *name)
{
    return row.value(QLatin1String(name)).toString();
}

// The find definition of an editor: a numeric code and a text.
CFind *findOf(int codeCaption, const char *codeField, int textCaption, const char *textField)
{
    // Allocated without a parent; both callers pass the result straight to setFind. The field type
    // travels as the enum's number written as text.
    auto *find = new CFind;
    find->Add(QString::fromLatin1(codeField), LoadResString(codeCaption),
              QString::number(int(FindFieldType::Numeric)));
    find->Add(QString::fromLatin1(textField), LoadResString(textCaption), QString::number(int(FindFieldType::Text)));
    return find;
}

// Every line break a text box can hold: a line feed, a carriage return, and
// the paragraph and line separators of the rich-text document.
bool hasLineBreak(const QString &text)
{
    // An empty text has no match, so an empty message is not refused on this ground.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
               c == QChar::LineSeparator;
    });
}

// Why a text for the scales is refused, naming its field: the one check of
// scale texts, then a line break where the scales keep one line.
std::optional<QString> scaleTextRefusal(const QString &text, int field, bool oneLine)
{
    // An empty string from refusalText means the text passed. This check goes first, so a text
    // with both faults is reported for its characters and not for its line break.
    if (QString refused = ScaleTextRule::refusalText(text, LoadResString(field)); !refused.isEmpty())
        return refused;
    if (oneLine && hasLineBreak(text))
        return LoadResString(kStrLineBreak);
    return std::nullopt;
}

// A box of several lines that takes at most limit characters as they are
// typed or pasted; what the window puts into it is shown whole.
class LimitedText : public QPlainTextEdit
{
public:
    // The limit binds typing and pasting only. setPlainText goes past both overrides, so a longer
    // stored text stays complete and room() can then be negative.
    explicit LimitedText(int limit)
        : m_limit(limit)
    {
        // Tab moves on to the next box instead of being typed into the message.
        setTabChangesFocus(true);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString typed = event->text();
        // Only keys that add a character count. Arrows carry no text, Backspace carries a control
        // character that is not printable, and Ctrl shortcuts are left out, so all of these still
        // work in a full box.
        const bool inserts = !typed.isEmpty() && !(event->modifiers() & Qt::ControlModifier) &&
                             (typed.at(0).isPrint() || typed == QLatin1String("\r") || typed == QLatin1String("\n"));
        // In a full box without a selection room() is 0, less than the 1 character typed, and the
        // key is dropped. With 3 characters selected room() is 3 and the key replaces them.
        // Accepting the event keeps it from travelling on to the parent widget.
        if (inserts && room() < typed.size()) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    // Paste and drop both arrive here. What fits is taken from the front of the text, and data
    // without text is ignored.
    void insertFromMimeData(const QMimeData *source) override
    {
        // The lower bound of 0 matters: QString::left returns the whole string for a negative
        // count, so a box already over its limit would otherwise take the entire paste.
        if (source && source->hasText())
            insertPlainText(source->text().left(std::max<qsizetype>(room(), 0)));
    }

private:
    // The characters the box still takes in place of its selection.
    qsizetype room() const
    {
        // characterCount includes the document's closing paragraph separator, hence the minus 1.
        // With a limit of 50, 48 characters in the box and 3 of them selected, the result is 50 -
        // (49 - 1) + 3 = 5.
        return m_limit - (document()->characterCount() - 1) + textCursor().selectedText().size();
    }

    int m_limit;
};

} // namespace

// A null row means there is no record to show: both boxes then read 0 rather than keep the values
// of the previous row.
void ValueForm::showRecord(const ArchiveRecord *row)
{
    if (row) {
        ArchiveForm::showRecord(row);
        return;
    }
    txtFields[0]->setText(QStringLiteral("0"));
    txtFields[1]->setText(QStringLiteral("0"));
}

// Resets the value alone. The code box is left as it is, unlike in the null case of showRecord.
void ValueForm::showDefaults()
{
    txtFields[1]->setText(QStringLiteral("0"));
}

// Formats by the field's own definition, so the decimals in the tree follow the spec and not a
// format repeated here.
QString ValueForm::valueText(const ArchiveRecord &row) const
{
    const ArchiveField &field = spec().fields[1];
    return showValue(field, row.value(QLatin1String(field.name)));
}

// Base classes are constructed before members, so ValueForm receives m_store before it exists and
// may only keep hold of it. build() is called in the body for that reason: by then the store is
// ready and virtual calls reach this class's overrides. The other editors follow the same order.
frmIva::frmIva(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ValueForm(kIva, m_store, report, parent)
    , m_store(db)
{
    build();
}

QString frmIva::treeText(const ArchiveRecord &row) const
{
    return field(row, "CodIva") + QStringLiteral(" - ") + valueText(row) + QStringLiteral(" %");
}

frmSconto::frmSconto(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ValueForm(kSconto, m_store, report, parent)
    , m_store(db)
{
    build();
}

QString frmSconto::treeText(const ArchiveRecord &row) const
{
    return field(row, "CodSconto") + QStringLiteral(" - ") + LoadResString(kSconto.caption) + QLatin1Char(' ') +
           valueText(row) + QStringLiteral(" %");
}

frmTara::frmTara(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ValueForm(kTara, m_store, report, parent)
    , m_store(db)
{
    build();
}

QString frmTara::treeText(const ArchiveRecord &row) const
{
    return field(row, "CodTara") + QStringLiteral(" -  ") + valueText(row) + QStringLiteral(" gr.");
}

frmPesoFisso::frmPesoFisso(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ValueForm(kPesoFisso, m_store, report, parent)
    , m_store(db)
{
    build();
}

QString frmPesoFisso::treeText(const ArchiveRecord &row) const
{
    return field(row, "CodPesoFisso") + QStringLiteral(" - ") + LoadResString(kPesoFisso.caption) +
           QStringLiteral(". ") + valueText(row);
}

// Based on ArchiveForm directly because the second field is a name; ValueForm would put a 0 into
// it when there is no record.
frmCliente::frmCliente(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(kCliente, m_store, report, parent)
    , m_store(db)
{
    build();
}

// The one tree text here without the code: customers are listed by name alone.
QString frmCliente::treeText(const ArchiveRecord &row) const
{
    return row.value(QStringLiteral("DesCliente")).toString();
}

// ---- Merchandise groups ------------------------------------------------------

namespace {

// HALO as the options' price format shows amounts ("1.234,56").
QString haloText(const QVariant &value)
{
    // The format is read from the shared state at each call, so a changed option applies from the
    // next record shown. A null amount converts to 0 and is shown as such.
    return products::formatted(value.toDouble(), shared().gPriceFormat);
}

} // namespace

frmGruppoMerc::frmGruppoMerc(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(kGruppoMerc, m_store, report, parent)
    , m_store(db)
{
    build();
    // The find columns repeat the names and caption ids of the first two fields in kGruppoMerc, so
    // a rename there has to be made here too.
    setFind(findOf(151, "CodGruppoMerc", 152, "DesGruppoMerc"));
}

void frmGruppoMerc::showRecord(const ArchiveRecord *row)
{
    if (!row) {
        txtFields[0]->setText(QStringLiteral("0"));
        showDefaults();
        return;
    }
    ArchiveForm::showRecord(row);
    // Must follow the base call, which fills the boxes from the spec: this replaces its text for
    // HALO with the price format.
    txtFields[2]->setText(haloText(row->value(QStringLiteral("HALO"))));
}

// Leaves the code box untouched; showRecord sets it to 0 itself before calling this for a null
// row.
void frmGruppoMerc::showDefaults()
{
    txtFields[1]->clear();
    txtFields[2]->setText(QStringLiteral("0"));
}

// The first refusal wins, the base form's own checks before the scale text. The ready message goes
// in the refusal's last member, where the PIN check of the operators passes a string id instead.
std::optional<ArchiveForm::Refusal> frmGruppoMerc::check() const
{
    if (auto refusal = ArchiveForm::check())
        return refusal;
    // Only the description is looked at: an amount with "|" is no number.
    if (const auto refused = scaleTextRefusal(txtFields[1]->text(), 152, false))
        return Refusal{0, true, *refused};
    return std::nullopt;
}

ArchiveRecord frmGruppoMerc::collect() const
{
    // The base class collects the boxes first; the rounded HALO then replaces the value it put
    // under the same key.
    ArchiveRecord record = ArchiveForm::collect();
    // An amount, stored as the price format shows it.
    record.insert(QStringLiteral("HALO"), UlvoConstant::RoundPrice(record.value(QStringLiteral("HALO")).toDouble()));
    return record;
}

QString frmGruppoMerc::treeText(const ArchiveRecord &row) const
{
    return field(row, "CodGruppoMerc") + QStringLiteral(" - ") + field(row, "DesGruppoMerc");
}

// ---- Advertising messages ----------------------------------------------------

frmMesPubblicita::frmMesPubblicita(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(kMesPubblicita, m_store, report, parent)
    , m_store(db)
{
    // txtText comes into being in buildExtra, and the other methods use it without a null test, so
    // build() has to run before any of them.
    build();
}

void frmMesPubblicita::buildExtra(QGridLayout *tab0)
{
    txtText = new LimitedText(kMaxChars);
    txtText->setObjectName(QStringLiteral("txtFields(1)"));
    // Fixed pitch, as the scales show the message: one character a cell.
    QFont font;
    // The families are tried in this order. The style hint and the fixed pitch below steer the
    // choice when none of them is installed.
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(14.25);
    txtText->setFont(font);
    // Room for a whole message, wrapped over a few lines.
    txtText->setMinimumHeight(5 * QFontMetrics(font).lineSpacing() + 2 * txtText->frameWidth() +
                              int(2 * txtText->document()->documentMargin()));
    // textChanged fires for setPlainText as well as for typing, which is why setText raises
    // m_loading around it.
    connect(txtText, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });

    auto *caption = new QLabel(LoadResString(522) + QLatin1Char(':'));
    caption->setBuddy(txtText);
    auto *hint = new QLabel(LoadResString(523));
    hint->setObjectName(QStringLiteral("lblLabels(1)"));
    // Read once before anything is added, because each addWidget may raise it. The message goes
    // below the rows already there and the hint one row further down.
    const int row = tab0->rowCount();
    tab0->addWidget(caption, row, 0, Qt::AlignTop);
    tab0->addWidget(txtText, row, 1);
    tab0->addWidget(hint, row + 1, 1);
    // Spare height goes to the message box rather than being spread over the one-line rows.
    tab0->setRowStretch(row, 1);
}

// All program fills of the box go through here. The rollback restores the earlier value of
// m_loading instead of clearing it, so a call made during a larger load does not end that load
// early.
void frmMesPubblicita::setText(const QString &text)
{
    // Filling the box is no edit of the user's.
    const QScopedValueRollback filling(m_loading, true);
    txtText->setPlainText(text);
}

// Does not call the base version: the code and the message are the only two things to show, and
// both are set here, to 0 and empty for a null row.
void frmMesPubblicita::showRecord(const ArchiveRecord *row)
{
    txtFields[0]->setText(row ? field(*row, "CodMesPub") : QStringLiteral("0"));
    setText(row ? field(*row, "DesMesPub") : QString());
}

void frmMesPubblicita::showDefaults()
{
    setText(QString());
}

std::optional<ArchiveForm::Refusal> frmMesPubblicita::check() const
{
    if (auto refusal = ArchiveForm::check())
        return refusal;
    // Enter works in this box, as in any text box of several lines, so a line break can be typed
    // and is turned down only here.
    if (const auto refused = scaleTextRefusal(txtText->toPlainText(), 522, true))
        return Refusal{0, true, *refused};
    return std::nullopt;
}

ArchiveRecord frmMesPubblicita::collect() const
{
    ArchiveRecord record = ArchiveForm::collect();
    // The spec has no field for the message, so without this line the record would lack its text.
    record.insert(QStringLiteral("DesMesPub"), txtText->toPlainText());
    return record;
}

QString frmMesPubblicita::treeText(const ArchiveRecord &row) const
{
    return field(row, "CodMesPub") + QStringLiteral(" -  ") + field(row, "DesMesPub");
}

// ---- Operators ---------------------------------------------------------------

frmOperatore::frmOperatore(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(kOperatore, m_store, report, parent)
    , m_store(db)
{
    build();
    setFind(findOf(201, "CodOperatore", 202, "NomeOperatore"));
}

// Adds the controls that a spec cannot describe, below the rows already in the grid. The sector
// and level lists are filled here because showRecord and showDefaults select entries by looking
// them up.
void frmOperatore::buildExtra(QGridLayout *tab0)
{
    // The PIN shows while it is typed only.
    txtPin()->setEchoMode(QLineEdit::PasswordEchoOnEdit);

    cmbSettore = new QComboBox;
    cmbSettore->setObjectName(QStringLiteral("cmbFields(0)"));
    // The name is shown and the code kept as item data. If no sectors were read the list stays
    // empty and each lookup gives -1, the case chosen() covers.
    run([this] {
        for (const auto &[code, name] : m_store.sectors())
            cmbSettore->addItem(name, code);
    });
    cmbLivello = new QComboBox;
    cmbLivello->setObjectName(QStringLiteral("cmbxFields(0)"));
    for (int level = 0; level < kLevels; ++level)
        cmbLivello->addItem(LoadResString(kStrLevel).arg(level), level);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so filling the
    // window does not mark the record as changed. The same holds for clicked and setChecked on the
    // radio buttons below.
    for (QComboBox *list : {cmbSettore, cmbLivello})
        connect(list, &QComboBox::activated, this, [this] { MarkChanged(); });

    const int captions[4] = {205, 206, 208, 209};
    const int groups[2] = {204, 207};
    auto *flags = new QHBoxLayout;
    for (int g = 0; g < 2; ++g) {
        fraFlag[g] = new QGroupBox(LoadResString(groups[g]));
        fraFlag[g]->setObjectName(QStringLiteral("fraFlag(%1)").arg(g));
        auto *column = new QVBoxLayout(fraFlag[g]);
        // The first box gets buttons 0 and 1, the second 2 and 3. Radio buttons exclude each other
        // within one parent, so the two group boxes are what keeps the pairs independent.
        for (int i = 2 * g; i < 2 * g + 2; ++i) {
            opnFlag[i] = new QRadioButton(LoadResString(captions[i]));
            opnFlag[i]->setObjectName(QStringLiteral("opnFlag(%1)").arg(i));
            column->addWidget(opnFlag[i]);
            connect(opnFlag[i], &QRadioButton::clicked, this, [this] { MarkChanged(); });
        }
        flags->addWidget(fraFlag[g]);
    }

    const int row = tab0->rowCount();
    auto *sector = new QLabel(LoadResString(203) + QLatin1Char(':'));
    sector->setBuddy(cmbSettore);
    auto *level = new QLabel(LoadResString(5902) + QLatin1Char(':'));
    level->setBuddy(cmbLivello);
    tab0->addWidget(sector, row, 0);
    tab0->addWidget(cmbSettore, row, 1);
    tab0->addWidget(level, row + 1, 0);
    tab0->addWidget(cmbLivello, row + 1, 1);
    tab0->addLayout(flags, row + 2, 0, 1, 2);
}

void frmOperatore::showRecord(const ArchiveRecord *row)
{
    if (!row) {
        txtFields[0]->setText(QStringLiteral("0"));
        showDefaults();
        return;
    }
    ArchiveForm::showRecord(row);
    const QVariant sector = row->value(QStringLiteral("CodSettore"));
    // A null sector and a code that the list does not hold both leave the list without a
    // selection; collect then keeps the stored value.
    cmbSettore->setCurrentIndex(sector.isNull() ? -1 : cmbSettore->findData(sector.toLongLong()));
    // Null counts as 0 and any other number as set. collect writes only 0 or 1, so a stored 2
    // becomes 1 on the next save.
    const bool training = row->value(QStringLiteral("Stato")).toLongLong() != 0;
    const bool connected = row->value(QStringLiteral("Istruzione")).toLongLong() != 0;
    opnFlag[training ? 1 : 0]->setChecked(true);
    opnFlag[connected ? 3 : 2]->setChecked(true);
    const QVariant level = row->value(QStringLiteral("SecurityLev"));
    // A null level is shown as level 0 and saved as such. A number outside 0 to 9 is not found and
    // leaves no selection, so it survives a save.
    cmbLivello->setCurrentIndex(level.isNull() ? 0 : cmbLivello->findData(level.toInt()));
}

// A new operator starts with Stato 0, Istruzione 1 and level 0, and with sector 0 if the list has
// it. The code box is not touched.
void frmOperatore::showDefaults()
{
    txtFields[1]->clear();
    txtPin()->clear();
    cmbSettore->setCurrentIndex(cmbSettore->findData(0));
    opnFlag[0]->setChecked(true);
    opnFlag[3]->setChecked(true);
    cmbLivello->setCurrentIndex(0);
}

std::optional<ArchiveForm::Refusal> frmOperatore::check() const
{
    if (auto refusal = ArchiveForm::check())
        return refusal;
    if (const auto refused = scaleTextRefusal(txtFields[1]->text(), 202, false))
        return Refusal{0, true, *refused};
    // Empty or one to four digits, as typed: the scales read it as a code.
    static const QRegularExpression pin(QStringLiteral("^[0-9]{0,4}$"));
    // The box is a text field, so leading zeros survive: "0012" passes and stays four characters,
    // while "12a" is refused.
    if (!pin.match(txtPin()->text()).hasMatch())
        return Refusal{kStrPinRefused};
    return std::nullopt;
}

// Gives the value to store for a list. Without a selection it falls back on what the row already
// holds, so saving another change does not wipe a sector or level the list cannot show.
QVariant frmOperatore::chosen(const QComboBox *list, const char *field) const
{
    if (list->currentIndex() >= 0)
        return list->currentData();
    // A new record must not inherit from whatever row is current, so it gets a null value here.
    const ArchiveRecord *row = isNew() ? nullptr : current();
    return row ? row->value(QLatin1String(field)) : QVariant();
}

// One button of each pair is enough to read, since its partner is its opposite: button 0 stands
// for Stato 0 and button 3 for Istruzione 1, matching the indexes used in showRecord.
ArchiveRecord frmOperatore::collect() const
{
    ArchiveRecord record = ArchiveForm::collect();
    record.insert(QStringLiteral("CodSettore"), chosen(cmbSettore, "CodSettore"));
    record.insert(QStringLiteral("Stato"), opnFlag[0]->isChecked() ? 0 : 1);
    record.insert(QStringLiteral("Istruzione"), opnFlag[3]->isChecked() ? 1 : 0);
    record.insert(QStringLiteral("SecurityLev"), chosen(cmbLivello, "SecurityLev"));
    return record;
}

QString frmOperatore::treeText(const ArchiveRecord &row) const
{
    return field(row, "CodOperatore") + QStringLiteral(" -  ") + field(row, "NomeOperatore");
}

} // namespace ulvo::tables
