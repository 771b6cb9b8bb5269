#pragma once
// The editors of the store tables on the archive-form template: VAT rates,
// discounts, stored tares, fixed weights (a code and one number each) and
// customers (a code and a name, never sent to the scales).
#include "ulvo95/tables/tablestores.h"
#include "ulvo95/widgets/archiveform.h"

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

} // namespace ulvo::tables
