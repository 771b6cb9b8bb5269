#pragma once
// The network editor: one scale network at a time with its 32 slots, the
// summary tree of every network, and the close road that links the common
// machine departments and then rebuilds the network description, or sends
// the user on to assign the machine departments.
#include "ulvo95/transmission/networkstore.h"
#include "ulvo95/widgets/editorframe.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QTreeWidgetItem;

namespace ulvo::departments {

class frmRete : public EditorFrame
{
    Q_OBJECT
public:
    explicit frmRete(QWidget *parent = nullptr);

    // Opens another child window by name; the main window's by default.
    std::function<void(const QString &)> openWindow;

    void SetDefaults() override;
    void LoadRecord() override;
    void SaveRecord() override;
    void FillTree() override;
    void ApplyFamilyRules();
    void ApplySlotTick(int slot);
    void ShareMasterDepartment();

    int count() const override { return int(m_hosts.size()); }

    // The record as the boxes show it.
    transmission::NetworkRecord shown() const;

    static constexpr int kSlots = transmission::NetworkRecord::kSlots;

    QLineEdit *txtHost = nullptr;
    QLineEdit *txtDescription = nullptr;
    QComboBox *cmbFields[2] = {};      // family, model
    QCheckBox *chkCheck[2] = {};       // receipt collection, data security
    QRadioButton *opnFields[4] = {};   // serial, TCP, UDP, modem
    QComboBox *cmlFields[3] = {};      // port, speed, echo
    QLineEdit *txtTcpAddress = nullptr;
    QLineEdit *txtTcpPort = nullptr;
    QLineEdit *txtUdpAddress = nullptr;
    QLineEdit *txtUdpPort = nullptr;
    QLineEdit *txtModem = nullptr;
    std::array<QCheckBox *, kSlots> chkFields{};
    std::array<QLabel *, kSlots> lblTitolo{};
    std::array<QLineEdit *, kSlots> txtNumScale{};
    std::array<QComboBox *, kSlots> cmbMS{};
    std::array<QLineEdit *, kSlots> txtDesScale{};
    std::array<QLineEdit *, kSlots> txtNumRep{};

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildNetworkTab();
    QWidget *buildSlotsTab();
    void connectEdits();
    void show(const transmission::NetworkRecord &record);
    void showLink(LinkType link);
    void cmdElimina_Click() override;
    void cmdClose_Click() override;
    std::optional<int> rowOfNode(const QTreeWidgetItem *node) const override;
    void family_Click();
    void reload(int host);
    void CloseNetworkEditor();
    bool familySubDepartments() const;

    std::vector<int> m_hosts;
    std::optional<int> m_storedHost;
};

} // namespace ulvo::departments
