#pragma once
// "Importazione plu da bilancia": the scales of a family, each with a tick
// box. "Importa" chooses the upper ticked scale; "Chiudi" or closing the
// window chooses none.
#include "ulvo95/core/enums.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace ulvo::scambo::import {

class frmImportScale : public QDialog
{
    Q_OBJECT

public:
    frmImportScale(ScaleFamily family, const QString &type, QWidget *parent = nullptr);

    QString sTipoScale;
    ScaleFamily iTiposcale = ScaleFamily::KL;
    QLabel *lblConfig = nullptr;
    QListWidget *lstListMc = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAnnulla = nullptr;

    // The IdScale chosen, -1 for none.
    int chosen() const { return m_chosen; }
    void cmdOk_Click();

private:
    int m_chosen = -1;
};

} // namespace ulvo::scambo::import
