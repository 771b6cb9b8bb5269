#pragma once
// The editors of the store tables on the archive-form template: VAT rates,
// discounts, stored tares, fixed weights (a code and one number each),
// customers (a code and a name, never sent to the scales), merchandise
// groups, advertising messages and operators.
#include "ulvo95/tables/tablestores.h"
#include "ulvo95/widgets/archiveform.h"

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QRadioButton;

namespace ulvo::tables {

// A table of a code and one number: a new row and an empty table show the
// value "0".
class ValueForm : public ArchiveForm
{
    Q_OBJECT
public:
    using ArchiveForm::ArchiveForm;

protected:
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    // The value of a row as its box shows it.
    QString valueText(const ArchiveRecord &row) const;
};

class frmIva : public ValueForm
{
    Q_OBJECT
public:
    explicit frmIva(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

protected:
    QString treeText(const ArchiveRecord &row) const override;

private:
    IvaStore m_store;
};

class frmSconto : public ValueForm
{
    Q_OBJECT
public:
    explicit frmSconto(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

protected:
    QString treeText(const ArchiveRecord &row) const override;

private:
    ScontoStore m_store;
};

// Page Up and Page Down move between the tares.
class frmTara : public ValueForm
{
    Q_OBJECT
public:
    explicit frmTara(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

protected:
    QString treeText(const ArchiveRecord &row) const override;

private:
    TaraStore m_store;
};

class frmPesoFisso : public ValueForm
{
    Q_OBJECT
public:
    explicit frmPesoFisso(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

protected:
    QString treeText(const ArchiveRecord &row) const override;

private:
    PesoFissoStore m_store;
};

// Any code above 0, no upper limit; the rows hang under the root of the tree.
class frmCliente : public ArchiveForm
{
    Q_OBJECT
public:
    explicit frmCliente(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

protected:
    QString treeText(const ArchiveRecord &row) const override;

private:
    ClienteStore m_store;
};

// Codes 1 to 99, a description of 18 characters and the amount HALO, shown
// and read in the price format of the reference currency; searchable.
class frmGruppoMerc : public ArchiveForm
{
    Q_OBJECT
public:
    explicit frmGruppoMerc(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

protected:
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;
    QString treeText(const ArchiveRecord &row) const override;

private:
    GruppoMercStore m_store;
};

// Codes 1 to 9, each a one-line text of at most 128 characters for the
// scales' scrolling display, typed into a box of several lines: a line break
// is refused when the row is applied.
class frmMesPubblicita : public ArchiveForm
{
    Q_OBJECT
public:
    explicit frmMesPubblicita(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

    static constexpr int kMaxChars = 128;
    // txtFields(1): the message.
    QPlainTextEdit *txtText = nullptr;

protected:
    void buildExtra(QGridLayout *tab0) override;
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;
    QString treeText(const ArchiveRecord &row) const override;

private:
    void setText(const QString &text);

    MesPubblicitaStore m_store;
};

// Codes 1 to 99: name, sector, mode (sale or training), connection, security
// level and PIN; searchable. The mode is kept in Stato and the connection in
// Istruzione, as the scales' operator record reads them. The PIN is a text
// of up to four digits that the scales check; the box hides it but while it
// is typed, and no log carries it.
class frmOperatore : public ArchiveForm
{
    Q_OBJECT
public:
    explicit frmOperatore(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

    // Controls beyond the template's, named as the window carries them.
    QComboBox *cmbSettore = nullptr;           // cmbFields(0): the sectors, their codes as item data
    QComboBox *cmbLivello = nullptr;           // cmbxFields(0): "Livello 0" to "Livello 9"
    QGroupBox *fraFlag[2] = {};                // "Modalità", "Stato"
    QRadioButton *opnFlag[4] = {};             // Vendita, Istruzione, Non Collegato, Collegato
    QLineEdit *txtPin() const { return txtFields[2]; }

protected:
    void buildExtra(QGridLayout *tab0) override;
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;
    QString treeText(const ArchiveRecord &row) const override;

private:
    // The value a list holds, or the shown row's stored one when nothing is
    // chosen (a code the list does not offer stays as it is).
    QVariant chosen(const QComboBox *list, const char *field) const;

    OperatoreStore m_store;
};

} // namespace ulvo::tables
