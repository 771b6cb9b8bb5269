#pragma once
// The new and open dialogs of the import and export windows, over the
// configuration catalogue of their side. "&Ok" hands the configuration to the
// window's load function, which loads it and returns true; the dialog then
// closes. An empty name, a name and type that exist already, or no choice
// made give a message and change nothing. Modal or not is the caller's
// choice (open() or exec()).
#include "scambo/import/configcatalogue.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace ulvo::scambo::import {

using LoadConfig = std::function<bool(const ConfigEntry &)>;

class frmNuovo : public QDialog
{
    Q_OBJECT

public:
    // kind: the window's sTipoForm.
    frmNuovo(ConfigCatalogue &catalogue, int kind, LoadConfig load, QWidget *parent = nullptr);

    QComboBox *cmbTipoConf = nullptr;
    QLineEdit *txtNomeConf = nullptr;

    void cmdOk_Click();

private:
    ConfigCatalogue &m_catalogue;
    int m_kind;
    LoadConfig m_load;
};

class frmApri : public QDialog
{
    Q_OBJECT

public:
    frmApri(ConfigCatalogue &catalogue, int kind, LoadConfig load, QWidget *parent = nullptr);

    QListWidget *lstNome = nullptr;

    void cmdOk_Click();

private:
    LoadConfig m_load;
    std::vector<ConfigEntry> m_entries;
};

} // namespace ulvo::scambo::import
