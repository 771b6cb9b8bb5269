/*
 * Holds the rules for reading and saving a store department, with no access to the database or the
 * window. The conversions turn stored values, null included, into what is shown. checkDepartment
 * tests the editor's input step by step and returns the first refusal, or nothing when the row may
 * be written.
 */
#include "ulvo95/departments/reparto.h"

#include "resources/strings/ids/departments.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/widgets/scaletextrule.h"

#include <QLocale>

namespace ulvo::departments {

namespace {

using namespace ulvo::strings::departments;
using namespace ulvo::strings::shell;

// A text that reaches the scales: the one check of scale texts, naming the
// field, then a line break, which the one-line field cannot hold.
std::optional<DepartmentRefusal> scaleTextRefusal(const QString &text, const QString &field)
{
    if (QString refused = ScaleTextRule::refusalText(text, field); !refused.isEmpty())
        return DepartmentRefusal{0, true, refused};
    // The line break is tested separately because its refusal has a message of its own.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return DepartmentRefusal{kStrBar, true};
    return std::nullopt;
}

} // namespace

// The position in this table ties each entry to the same index in DepartmentInput::defaultCodes,
// so the order must not change on one side only.
const std::array<DepartmentDefault, 12> kDepartmentDefaults = {{
    {"fFormEtich", "CodFormEtich", "Cod. Formato Etichetta", 2},
    {"fCliche", "CodCliche", "Cod. Cliche Etichetta", 2},
    {"fSecMes", "CodSecMes", "Cod. Secondo Messaggio", 2},
    {"fMesPromo", "CodMesPromo", "Cod. Messaggio Promozionale", 2},
    {"fTabIva1", "CodTabIva1", "Cod. Iva 1", 2},
    {"fTabIva2", "CodTabIva2", "Cod. Iva 2", 2},
    {"fTabBarCode", "CodTabBarCode", "Cod. Barcode", 2},
    {"fTabTara", "CodTabTara", "Cod. Tara", 2},
    {"fTipoData1", "CodTipoData1", "Cod. Data confezione", 2},
    {"fDurata1", "CodDurata1", "Durata confezione", 3},
    {"fTipoData2", "CodTipoData2", "Cod. Data scadenza", 2},
    {"fDurata2", "CodDurata2", "Durata scadenza", 3},
}};

// The online flag is tested first, which makes Preset win when both are set. Null converts to 0
// and counts as not set.
CarcassMode carcassModeOf(const QVariant &fCarcassa, const QVariant &fCarcassaOnLine)
{
    if (fCarcassaOnLine.toLongLong() != 0)
        return CarcassMode::Preset;
    if (fCarcassa.toLongLong() != 0)
        return CarcassMode::NonPreset;
    return CarcassMode::None;
}

// Only null or blank text gives 30. A stored 0 stays 0.
qint32 IsNullCarDurata(const QVariant &value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return 30;
    return qint32(value.toLongLong());
}

std::optional<DepartmentRefusal> checkDepartment(const DepartmentInput &input)
{
    if (!UlvoConstant::IsInRange(input.code, 0, kMaxDepartment))
        return DepartmentRefusal{kStrDepartmentCodeLimits, true};
    if (auto refused = scaleTextRefusal(input.name, LoadResString(kStrName)))
        return refused;
    for (std::size_t i = 0; i < kDepartmentDefaults.size(); ++i) {
        if (auto refused = scaleTextRefusal(input.defaultCodes[i], QString::fromUtf8(kDepartmentDefaults[i].caption)))
            return refused;
    }
    // This must come before the sector is read below, since an empty optional may not be
    // dereferenced.
    if (!input.sector)
        return DepartmentRefusal{kStrCannotSave, false};
    // Department 0 may keep sector 0: code 0 with sector 0 passes, code 5 with sector 0 is
    // refused.
    if (QLocale().toDouble(input.code.trimmed()) != 0 && *input.sector == 0)
        return DepartmentRefusal{kStrSectorZero, true};
    return std::nullopt;
}

} // namespace ulvo::departments
