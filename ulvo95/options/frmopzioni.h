#pragma once
// The options window: the shop's options row, and the switch between single
// and multi-store operation.
#include "ulvo95/core/optionsstore.h"
#include "ulvo95/widgets/childwindow.h"

#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace lotrix {
class MultiStore;
}

namespace ulvo::options {

class frmOpzioni : public QWidget, public EditingChild
{
    Q_OBJECT
public:
    explicit frmOpzioni(QWidget *parent = nullptr);
    ~frmOpzioni() override;

    void LoadRecord();
    // False when the options could not be saved (the user was told).
    bool SaveRecord();
    void SetCaptions();
    void EnableField(QLineEdit *field, QLabel *label, bool enabled);
    void EnableStoreName(bool enabled);
    void LoadStoreMode();
    void MarkChanged();
    void SetButtons(bool enabled, bool isNew, bool changed);

    bool hasUnsavedEdits() const override { return m_changed; }
    bool saveEdits() override;

    QTabWidget *SSTab1 = nullptr;
    QLabel *Image1 = nullptr;
    QGroupBox *fraRegistrazione = nullptr;
    // 0 store name, 1 address, 2 postcode, 3 city, 4 province, 5 store
    // code, 6 euro rate (read only), 7 name of the active store.
    QLineEdit *txtFields[8] = {};
    QLabel *lblLabels[7] = {};
    QGroupBox *frmEsercente = nullptr;
    QRadioButton *opnEserc[2] = {};
    QLabel *lbltxtFields7 = nullptr;
    QPushButton *cmdRun = nullptr;
    QCheckBox *chkAltChiusuraTot = nullptr;
    QCheckBox *chkHideButton = nullptr;
    QCheckBox *chkLastTotalDay = nullptr;
    QCheckBox *chkCheckPromo = nullptr;
    QGroupBox *fraCollScon = nullptr;
    QLabel *lblCollScon = nullptr;
    QRadioButton *chkCollScon[2] = {};
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdAnnulla = nullptr;

private:
    void OpenRecord();
    void opnEserc_Click(int index);
    void cmdRun_Click();
    void cmdUpdate_Click();
    void ActivateMultiStore();
    void RemoveMultiStore();
    void tellSettled();
    lotrix::MultiStore &store();

    std::optional<Opzioni> m_row;  // the options row as loaded
    bool m_isNew = false;
    bool m_changed = false;
    std::unique_ptr<lotrix::MultiStore> m_store;
};

} // namespace ulvo::options
