#pragma once
// "Importazione plu da bilancia": the scales of a family, each with a tick
// box. "Importa" chooses the upper ticked scale; "Chiudi" or closing the
// window chooses none.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace ulvo::scambo::import {

class frmImportScale : public QDialog
{
    Q_OBJECT

public:
    frmImportScale(int family, const QString &type, QWidget *parent = nullptr);

    QString sTipoScale;
    int iTiposcale = 0;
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
