#pragma once
// The record rules of a store department (table Reparto): the carcass mode,
// the twelve department defaults, the checks of a save and the values read
// back. The department editor applies them; the transmission reads the same
// fields through the department views.
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace ulvo::departments {

inline constexpr int kMaxDepartment = 800;

// Traceability handling, stored in fCarcassa (Non-Preset) and
// fCarcassaOnLine (Preset); a row with both set is Preset.
enum class CarcassMode { None, NonPreset, Preset };
CarcassMode carcassModeOf(const QVariant &fCarcassa, const QVariant &fCarcassaOnLine);

// One of the twelve flag and code pairs, in the order of the tick boxes, of
// the save and of the department defaults file.
struct DepartmentDefault
{
    const char *flag;
    const char *code;
    const char *caption;
    int length;
};
extern const std::array<DepartmentDefault, 12> kDepartmentDefaults;

// The shelf life shown for a stored value: 30 when Null or empty.
qint32 IsNullCarDurata(const QVariant &value);

// What the editor's boxes hold when Applica is pressed.
struct DepartmentInput
{
    QString code;
    QString name;
    std::optional<qint64> sector;  // nothing when no sector is chosen
    std::array<QString, 12> defaultCodes;
};

// The refusal of a save: the message and whether it carries the title
// "Attenzione"; nothing when the row may be written. In order: the code
// (0 to 800), the name or a default code (they reach the scales): the one
// check of scale texts (the text names the field and the character), then
// CR or LF; no sector chosen, sector 0 for a department other than 0.
struct DepartmentRefusal
{
    int message;
    bool titled;
    QString text = {};  // when set, shown instead of message
};
std::optional<DepartmentRefusal> checkDepartment(const DepartmentInput &input);

} // namespace ulvo::departments
