#pragma once
// The model of the Preset carcasses (frmCarcassaOLModel): the ten lines that
// every new Preset carcass starts with and that the dynamic-list window shows
// beside each list. One fixed row (Id 999999), made when the window opens on
// a database without it; "&Cancella" empties the lines, "A&pplica" stores
// them. No summary, no print, nothing to send.
#include "ulvo95/traceability/presetcarcassstore.h"
#include "ulvo95/widgets/editorframe.h"

#include <array>

class QLineEdit;

namespace ulvo {
class Database;
class Notifier;
} // namespace ulvo

namespace ulvo::traceability {

class frmCarcassaOLModel : public EditorFrame
{
    Q_OBJECT
public:
    explicit frmCarcassaOLModel(Database &db, QWidget *parent = nullptr);

    // Where messages go; a message box over this window until one is set.
    void setNotifier(Notifier *notifier) { m_notifier = notifier; }

    int count() const override { return m_rows; }
    void LoadRecord() override;
    // "&Cancella": the ten boxes emptied.
    void SetDefaults() override;
    void SaveRecord() override;
    void FillTree() override {}

    // txtFields(3) to txtFields(12): the model's lines 1 to 10.
    std::array<QLineEdit *, kPresetLines> txtLines{};

protected:
    void run(const std::function<void()> &work) override;

private:
    void message(int text, bool titled);
    void message(const QString &text, bool titled);

    PresetCarcassStore m_store;
    Notifier *m_notifier = nullptr;
    int m_rows = 0;
};

} // namespace ulvo::traceability
