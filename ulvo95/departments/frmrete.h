#pragma once
// The network editor: one scale network at a time with its 32 slots, the
// summary tree of every network, and the close road that links the common
// machine departments and then rebuilds the network description, or sends
// the user on to assign the machine departments.
#include "ulvo95/transmission/networkstore.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace ulvo::departments {

class frmRete : public QWidget
{
    Q_OBJECT
public:
    explicit frmRete(QWidget *parent = nullptr);

    // Opens another child window by name; the main window's by default.
    std::function<void(const QString &)> openWindow;

    void MarkChanged();
    void SetButtons(bool enabled, bool isNew, bool changed);
    void SetDefaults();
    void LoadRecord();
    void SaveRecord();
    void FillTree();
    void ApplyFamilyRules();
    void ApplySlotTick(int slot);
    void ShareMasterDepartment();

    // The network list: position (-1 when empty), count, a move.
    int position() const { return m_position; }
    int count() const { return int(m_hosts.size()); }
    void moveTo(int row);
    bool isNew() const { return m_isNew; }
    bool changed() const { return m_changed; }

    // The record as the boxes show it.
    NetworkRecord shown() const;

    static constexpr int kSlots = NetworkRecord::kSlots;

    QTabWidget *SSTab1 = nullptr;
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
    QTreeWidget *TreeView1 = nullptr;
    QWidget *frmCommand = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdElimina = nullptr;
    QPushButton *cmdAnnulla = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdClose = nullptr;
    QLabel *Data1 = nullptr;
    QToolButton *Data1Arrows[4] = {};

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildNetworkTab();
    QWidget *buildSlotsTab();
    void connectEdits();
    void show(const NetworkRecord &record);
    void showLink(LinkType link);
    void cmdElimina_Click();
    void family_Click();
    void SSTab1_Click(int index);
    void reload(int host);
    void CloseNetworkEditor();
    bool familySubDepartments() const;

    std::vector<int> m_hosts;
    std::optional<int> m_storedHost;
    int m_position = -1;
    int m_lastTab = 0;
    bool m_isNew = false;
    bool m_changed = false;
    bool m_loading = false;
};

} // namespace ulvo::departments
