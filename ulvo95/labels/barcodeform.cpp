#include "ulvo95/labels/barcodeform.h"

#include "resources/strings/ids/fieldchecks.h"
#include "resources/strings/ids/labels.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/fieldcheck.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTreeWidgetItem>

#include <algorithm>
#include <iterator>

namespace ulvo::labels {

namespace {

using namespace ulvo::strings::labels;
using namespace ulvo::strings::shell;
using ulvo::strings::fieldchecks::kStrMaskField;

// The legend, one line per mask character; "A" and "I" only on labels.
constexpr int kLegend[] = {284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297};
constexpr int kLabelOnly[] = {285, 289};

// One input position: an ASCII digit or letter, not required, so that an
// incomplete mask can be typed and is refused at the save. Positions are
// shown apart by "." and an empty one as "_".
const QString kPosition = QStringLiteral("n");
const QString kSeparator = QStringLiteral(".");
const QString kBlank = QStringLiteral(";_");

} // namespace

BarCodeForm::BarCodeForm(const ArchiveSpec &spec, const Shape &shape, Database &db, BarCodeStore::Rows rows,
                         const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(spec, m_store, report, parent)
    , m_shape(shape)
    , m_store(db, rows)
{
}

void BarCodeForm::buildExtra(QGridLayout *tab0)
{
    int row = tab0->rowCount();
    cmbFields = new QComboBox;
    cmbFields->setObjectName(QStringLiteral("cmbFields(0)"));
    for (const BarCodeType &type : kBarCodeTypes)
        cmbFields->addItem(QString::fromLatin1(type.text));
    tab0->addWidget(new QLabel(LoadResString(kStrType) + QLatin1Char(':')), row, 0);
    tab0->addWidget(cmbFields, row++, 1);
    mskFields = new QLineEdit;
    mskFields->setObjectName(QStringLiteral("mskFields(0)"));
    // Every position as wide as the others, so that a mask reads as columns.
    mskFields->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The mask's positions take letters of every alphabet: keep to ASCII.
    mskFields->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ -~]*")), mskFields));
    tab0->addWidget(mskFields, row++, 1);
    connect(cmbFields, &QComboBox::activated, this, [this] {
        MarkChanged();
        SetMask();
    });
    connect(mskFields, &QLineEdit::textEdited, this, [this] { MarkChanged(); });

    frmValues = new QGroupBox(LoadResString(kStrLegend));
    frmValues->setObjectName(QStringLiteral("frmValues"));
    auto *legend = new QGridLayout(frmValues);
    for (const int text : kLegend) {
        if (!m_shape.labelLegend && std::find(std::begin(kLabelOnly), std::end(kLabelOnly), text) != std::end(kLabelOnly))
            continue;
        auto *line = new QLabel(LoadResString(text));
        const int i = int(Label2.size());
        legend->addWidget(line, i / 2, i % 2);
        Label2.push_back(line);
    }
    tab0->addWidget(frmValues, row, 0, 1, 2);
}

void BarCodeForm::SetMask()
{
    const int positions = maskPositions(cmbFields->currentIndex());
    if (positions == 0)
        return;
    mskFields->setInputMask(QStringList(positions, kPosition).join(kSeparator) + kBlank);
}

QString BarCodeForm::maskValue() const
{
    // Positions take only digits and letters: anything else is a separator
    // or an empty position.
    QString value;
    for (const QChar c : mskFields->text()) {
        if (c.isLetterOrNumber())
            value += c;
    }
    return value;
}

void BarCodeForm::setMaskValue(const QString &value) const
{
    mskFields->setText(value);
    mskFields->setCursorPosition(0);
}

bool BarCodeForm::CheckMask() const
{
    QString inputMask = mskFields->inputMask();
    inputMask.chop(kBlank.size());
    // (length + 1) / 2: one separator between two positions.
    const int positions = int((inputMask.size() + 1) / 2);
    const QString value = maskValue().toUpper();
    if (value.size() != positions)
        return false;
    setMaskValue(value);
    return true;
}

void BarCodeForm::showFormat(int type, const QString &mask)
{
    cmbFields->setCurrentIndex(maskPositions(type) != 0 ? type : -1);
    SetMask();
    setMaskValue(mask);
}

void BarCodeForm::showRecord(const ArchiveRecord *row)
{
    if (!row) {
        txtFields[0]->setText(QString::fromLatin1(m_shape.emptyCode));
        txtFields[1]->clear();
        showPrintTarget(ReceiptAndTalon);
        showFormat(m_shape.emptyType, QString());
        return;
    }
    ArchiveForm::showRecord(row);
    // The type first, so that the box has the type's positions for the mask.
    const QVariant type = row->value(QStringLiteral("TipoBarCode"));
    cmbFields->setCurrentIndex(type.isNull() || maskPositions(type.toInt()) == 0 ? -1 : type.toInt());
    SetMask();
    showPrintTarget(UlvoConstant::IsNullLng(row->value(QStringLiteral("TipoStampa"))));
    setMaskValue(row->value(QStringLiteral("ValBarCode")).toString());
}

void BarCodeForm::showDefaults()
{
    txtFields[1]->clear();
    showFormat(0, QString());
}

QString BarCodeForm::legendRefusal() const
{
    // The legend's lines say what a position takes: "0-9=Valori" the digits,
    // "C=Controllo finale" the letter C, and so on.
    QString allowed;
    QStringList shown;
    for (const QLabel *line : Label2) {
        const QString character = line->text().section(QLatin1Char('='), 0, 0);
        shown << character;
        allowed += character == QLatin1String("0-9") ? QStringLiteral("0123456789") : character;
    }
    return FieldCheck::legendRefusal(LoadResString(kStrMaskField), maskValue().toUpper(), allowed,
                                     shown.join(QStringLiteral(", ")));
}

std::optional<ArchiveForm::Refusal> BarCodeForm::check() const
{
    if (!UlvoConstant::IsInRange(codeText(), spec().codeMin, spec().codeMax))
        return Refusal{spec().codeMessage};
    if (!CheckMask())
        return Refusal{kStrMaskLength};
    if (QString refused = legendRefusal(); !refused.isEmpty())
        return Refusal{0, true, refused};
    if (txtFields[1]->text().contains(QLatin1Char('|')))
        return Refusal{kStrBar};
    return std::nullopt;
}

ArchiveRecord BarCodeForm::collect() const
{
    ArchiveRecord record = ArchiveForm::collect();
    record.insert(QStringLiteral("TipoBarCode"), cmbFields->currentIndex());
    record.insert(QStringLiteral("ValBarCode"), maskValue());
    record.insert(QStringLiteral("TipoStampa"), printTarget());
    return record;
}

QString BarCodeForm::treeText(const ArchiveRecord &row) const
{
    return row.value(QStringLiteral("CodBarCode")).toString() + QStringLiteral(" - ") +
           row.value(QStringLiteral("DesBarCode")).toString();
}

std::optional<int> BarCodeForm::rowOfNode(const QTreeWidgetItem *node) const
{
    const std::optional<int> row = ArchiveForm::rowOfNode(node);
    if (row && *row == position())
        return std::nullopt;
    return row;
}

} // namespace ulvo::labels
