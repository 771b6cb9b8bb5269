#pragma once
// The keyboard editor "Definizione Tastiera": the keys of one of the seven
// keyboard layouts, each given a function and its parameter in the key
// frame below the tabs, stored under a name and sent to chosen scales. The
// new, open and send dialogs reach it only through its public members.
#include "scambo/keyboard/keyboardstore.h"
#include "scambo/keyboard/keylayout.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ulvo::scambo::keyboard {

class frmDefKeysNew;
class frmDefKeysOpen;
class frmDefKeysTrasm;

class frmDefKeys : public QWidget
{
    Q_OBJECT

public:
    explicit frmDefKeys(QWidget *parent = nullptr);
    ~frmDefKeys() override;

    // Sets up the layout of a keyboard type with an empty key table.
    void ImpostaTastiera(int type);
    // Stores one key setting and gives the key control (of the additional
    // block when fSecondBlock, else of the current main block) its look.
    void LoadTastiera(int KeyPos, const QString &KeyFn, int NumPlu, int NumOper, int NumRep, int NumTara,
                      bool fSecondBlock, int ControlIndex, int CodPannello);
    // The current keyboard type, -1 until the first layout set-up.
    int TipoTastiera() const { return m_type; }
    // The name of the configuration being edited.
    QString sNameConfig;

    // Stores the configuration; a failure is shown and keeps "Salva" on.
    bool SaveConfig();

    // What the window holds, for its dialogs and tests.
    const std::vector<KeySetting> &keyTable() const { return m_keys; }
    int CurrentKey() const { return m_currentKey; }
    // A key control: of the additional block (index 128-255) or of the
    // current main block; nullptr when there is none.
    QPushButton *keyControl(bool additional, int index) const;
    QPushButton *mainKey(MainBlock block, int key) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Field
    {
        QWidget *input;
        QLabel *label;
    };

    void buildKeys();
    QWidget *buildMainBlock(MainBlock block);
    QWidget *buildAdditionalBlock();
    void setAdditionalForm(AdditionalForm form);
    void InitLists();
    void LoadCaptions();
    void SetLayoutCaptions(int type);
    void ShowKey(int keyPos);
    int FindPanelIndex(int code) const;
    void EnableField(const Field &field, bool on);
    void switchFields(int code);
    void chooseMainKey(int key);
    void chooseAdditionalKey(int index);
    void tabChanged(int index);
    void apply();
    void transmit();
    void showNew();
    void showOpen();
    void setLook(QPushButton *key, const QString &caption, const QColor &colour);
    bool additionalInFront() const;

    QTabWidget *m_tabs = nullptr;
    std::vector<QWidget *> m_mainPages;                     // by MainBlock
    std::vector<std::vector<QPushButton *>> m_mainKeys;      // by MainBlock, then key number
    QWidget *m_additionalPage = nullptr;
    QGridLayout *m_additionalGrid = nullptr;
    std::vector<QPushButton *> m_additionalKeys;             // control index - 128
    QFrame *m_coverPanel = nullptr;
    AdditionalForm m_form = AdditionalForm::None;

    QLineEdit *txtKeyPos = nullptr;
    QComboBox *cmbFunction = nullptr;
    QLineEdit *txtNumPlu = nullptr;
    QLineEdit *txtNumOper = nullptr;
    QLineEdit *txtNumRep = nullptr;
    QLineEdit *txtNumTara = nullptr;
    QComboBox *cmbPannello = nullptr;
    Field m_plu{};
    Field m_oper{};
    Field m_rep{};
    Field m_tara{};
    Field m_panel{};
    QPushButton *cmdImposta = nullptr;
    QPushButton *cmdApri = nullptr;
    QPushButton *cmdNuovo = nullptr;
    QPushButton *cmdSalva = nullptr;
    QPushButton *cmdTrasmetti = nullptr;
    QPushButton *cmdChiudi = nullptr;

    int m_type = -1;
    MainBlock m_block = MainBlock::cmdKey;
    int m_currentKey = -1;
    bool m_settingUp = false;
    std::vector<KeySetting> m_keys;

    QPointer<frmDefKeysNew> m_new;
    QPointer<frmDefKeysOpen> m_open;
    QPointer<frmDefKeysTrasm> m_send;
};

} // namespace ulvo::scambo::keyboard
