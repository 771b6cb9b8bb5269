#pragma once
// The transcoding windows of the import: "Trascodifica reparti" over the
// department pairs and "Trascodifica Flag" over the values of one flag field
// of a kind. Each edits its table in its grid (a row is stored when the grid
// leaves it or on "Aggiorna"); "&Chiudi" closes it. While an import runs they
// are read only: their edits would fall into the import's transaction.
#include "scambo/import/transcodinggrid.h"
#include "scambo/import/transcodingqueries.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QPushButton;

namespace ulvo::scambo::import {

class TranscodingWindow : public QWidget
{
    Q_OBJECT

public:
    void setReadOnly(bool readOnly);

    TranscodingGrid *grdGrid = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdChiudi = nullptr;

    void cmdUpdate_Click();

protected:
    TranscodingWindow(const ArchiveQueries &queries, const QString &key, QList<GridColumn> columns);
    // The grid below the widgets over it, the buttons at the right.
    void build(QWidget *top);

    std::unique_ptr<ArchiveStore> m_store;
    std::unique_ptr<TranscodingModel> m_model;
};

class frmTrascReparti : public TranscodingWindow
{
    Q_OBJECT

public:
    frmTrascReparti();
};

class frmTrascFlag : public TranscodingWindow
{
    Q_OBJECT

public:
    // kind: sTipoForm of the import window.
    explicit frmTrascFlag(int kind);

    int sTipoForm = 0;
    QString sDesFieldPluDB;
    QString sDesFieldPluTx;
    QComboBox *cmbFlag = nullptr;

    // Shows the rows of a field (the field list's choice).
    void InitializeGrid(const QString &field);

private:
    QList<FlagField> m_fields;
};

} // namespace ulvo::scambo::import
